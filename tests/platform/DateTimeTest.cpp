// Day counts since 30 December 1899 to calendar dates and times.
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cf {
namespace {

// One row of the table: a day count and the calendar date and time fields it must decode to,
// compared field by field.
struct DateCase {
    double Days;
    long long Year;
    int Month, Day, Hour, Minute, Second;
};

class DecodeDateTimeTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DecodeDateTimeTest, GivesTheCalendarDateAndTime) {
    const DateCase& c = GetParam();
    const CivilDateTime t = DecodeDateTime(c.Days);
    EXPECT_EQ(t.Year, c.Year);
    EXPECT_EQ(t.Month, c.Month);
    EXPECT_EQ(t.Day, c.Day);
    EXPECT_EQ(t.Hour, c.Hour);
    EXPECT_EQ(t.Minute, c.Minute);
    EXPECT_EQ(t.Second, c.Second);
}

// 0 is the epoch itself and -1 the day before it; 2 is 1 January 1900 and 60 is 28 February 1900.
// A negative fraction counts back from midnight, so -0.25 is six hours before 30 December, 18:00
// on the 29th. 0.6296663542 of a day is 54403 seconds, 15:06:43.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeDateTimeTest,
    ::testing::Values(DateCase{0, 1899, 12, 30, 0, 0, 0}, DateCase{-1, 1899, 12, 29, 0, 0, 0},
                      DateCase{2, 1900, 1, 1, 0, 0, 0}, DateCase{60, 1900, 2, 28, 0, 0, 0},
                      DateCase{43257.6296663542, 2018, 6, 6, 15, 6, 43},
                      DateCase{43270.5, 2018, 6, 19, 12, 0, 0},
                      // a fraction that rounds to a whole day is the next midnight
                      DateCase{43257.9999999, 2018, 6, 7, 0, 0, 0},
                      DateCase{-0.25, 1899, 12, 29, 18, 0, 0}));

// Date must hold only whole days and Time only the fraction, so that Value adds the two back into
// one day count.
TEST(LocalNowTest, DateIsWholeDaysAndTimeAFractionOfOne) {
    const LocalDateTime now = LocalNow();
    EXPECT_EQ(now.Date, std::floor(now.Date));
    EXPECT_GT(now.Date, 46000); // after 2025
    EXPECT_GE(now.Time, 0);
    EXPECT_LT(now.Time, 1);
    EXPECT_EQ(now.Value().Days, now.Date + now.Time);
}

} // namespace
} // namespace cf
