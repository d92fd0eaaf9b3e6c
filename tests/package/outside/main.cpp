// A program that knows the library only as an installed package.

#include "appframe/application.h"
#include "base/dates.h"
#include "base/preferences.h"

#include <iostream>

int main()
{
    const knApplication application("Outside", "OU", "1.2.3", "1.0");
    xpref_put_string(kn::PrefStore::General, "General", "Date Style", "1");
    xd_read_date_format();
    std::cout << KNGetApplication()->Abbr() << ' ' << application.Version().String(true) << ' '
              << kn::DateText({3, 5, 1999}, {.longForm = true}) << '\n';
}
