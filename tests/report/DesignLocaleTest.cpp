// Stored designs read the same under a locale with a decimal comma.
#include "report/DesignStream.h"
#include "report/TfrxReport.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

// Writes a report holding a date and a floating-point variable and checks the stored text keeps a
// decimal point. It then reads that text back under a decimal-comma locale and expects the same
// kinds, the same values and identical rewritten text.
TEST(DesignUnderLocale, NumbersAndDatesReadWithTheirPoint) {
    TfrxReport written;
    written.Variables.Set("signed", Variant(DateTimeValue{43257.75}));
    written.Variables.Set("rate", Variant(2.25));
    const std::string text = WriteDesign(written);
    ASSERT_NE(text.find("d43257.75"), std::string::npos) << text;

    test::ScopedLocale romanian(test::kRomanianLocale);
    // If the locale could not be set, the read would run without the comma and prove nothing.
    ASSERT_TRUE(romanian.Applied());
    TfrxReport read;
    ReadDesignInto(text, read);
    const Variant date = read.Variables.Get("signed");
    EXPECT_EQ(date.GetKind(), Variant::Kind::Date);
    EXPECT_EQ(date.AsDouble(), 43257.75);
    EXPECT_EQ(read.Variables.Get("rate").AsDouble(), 2.25);
    EXPECT_EQ(WriteDesign(read), text);
}

} // namespace
} // namespace cf
