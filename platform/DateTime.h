// Date-time values as days since 30 December 1899, to and from the civil calendar.
#pragma once

#include "platform/Variant.h"

namespace cf {

// A day count split into its calendar date and its time of day (seconds rounded).
struct CivilDateTime {
    long long Year = 1899;
    int Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0;
    bool HasTime() const { return Hour != 0 || Minute != 0 || Second != 0; }
};

CivilDateTime DecodeDateTime(double days);

// The local date and time now; the date is whole days, the time the fraction of a day.
struct LocalDateTime {
    double Date = 0;
    double Time = 0;
    DateTimeValue Value() const { return DateTimeValue{Date + Time}; }
};
LocalDateTime LocalNow();

} // namespace cf
