// A program that knows the library only as an installed package.

#include "appframe/application.h"
#include "base/dates.h"
#include "base/preferences.h"
#include "dialogs/merge_files.h"

#include <iostream>
#include <type_traits>

int main()
{
    const knApplication application("Outside", "OU", "1.2.3", "1.0");
    xpref_put_string(kn::PrefStore::General, "General", "Date Style", "1");
    xd_read_date_format();
    std::cout << KNGetApplication()->Abbr() << ' ' << application.Version().String(true) << ' '
              << kn::DateText({3, 5, 1999}, {.longForm = true}) << '\n';
    // The members of a merged set come from the application's own choice of them.
    static_assert(std::is_constructible_v<knafmAskFile, short, const CString&, short>);
    const knafmFileInfo member(R"(C:\Books\DON2026.CHD)", 7);
    std::cout << member.FileName().c_str() << ' ' << member.FileNum() << '\n';
}
