// Date-time values as days since 30 December 1899, to and from the civil calendar.
#include "platform/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace cf {
namespace {

using namespace std::chrono;

// 1899-12-30, day 0 of the framework's date-time values.
constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};

} // namespace

CivilDateTime DecodeDateTime(double days) {
    const double whole = std::floor(days);
    long long seconds = std::llround((days - whole) * 86400.0);
    long long dayCount = static_cast<long long>(whole);
    if (seconds >= 86400) { // a fraction that rounds up to the next midnight
        seconds -= 86400;
        ++dayCount;
    }
    const year_month_day date{kEpoch + sys_days::duration{dayCount}};
    CivilDateTime out;
    out.Year = static_cast<int>(date.year());
    out.Month = static_cast<int>(static_cast<unsigned>(date.month()));
    out.Day = static_cast<int>(static_cast<unsigned>(date.day()));
    out.Hour = static_cast<int>(seconds / 3600);
    out.Minute = static_cast<int>(seconds / 60 % 60);
    out.Second = static_cast<int>(seconds % 60);
    return out;
}

LocalDateTime LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const sys_days date{year{local.tm_year + 1900} /
                        month{static_cast<unsigned>(local.tm_mon + 1)} /
                        day{static_cast<unsigned>(local.tm_mday)}};
    LocalDateTime out;
    out.Date = static_cast<double>((date - kEpoch).count());
    out.Time = (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) / 86400.0;
    return out;
}

} // namespace cf
