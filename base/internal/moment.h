// Today's date and the time of day as one moment.
#pragma once

#include "base/dates.h"

namespace kn {

// A date and a time of one reading of the clock, so that the two never tell of a moment a day apart where
// midnight passes between them.
struct Moment {
    x_date_type date;
    x_time_type time;
};
Moment Now();

} // namespace kn
