// Computing values: system variables first, report variables evaluated as expressions, errors
// prefixed with the current object, and inline display formats under any process locale.
#include "platform/Exception.h"
#include "report/TfrxReport.h"
#include "report/frxDisplayFormat.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace cf {
namespace {

// Each test gets a fresh report, and SetVariable stores a value in that report's own variable
// list.
class CalcTest : public ::testing::Test {
protected:
    void SetVariable(const std::string& name, const Variant& value) {
        m_report.Variables.Set(name, value);
    }
    TfrxReport m_report;
};

// The report variables would evaluate to "mine". The lookups use other letter cases and still get
// the system values, so names match regardless of case and system variables win.
TEST_F(CalcTest, SystemVariablesComeBeforeReportVariables) {
    SetVariable("Page#", Variant("\"mine\""));
    SetVariable("Line", Variant("\"mine\""));
    // No prepared page yet: the physical page number is the current index (-1) plus one.
    EXPECT_EQ(m_report.Calc("page#"), Variant(0));
    // The report's own "Line" is shadowed in the same way.
    EXPECT_EQ(m_report.Calc("LINE"), Variant(0));
}

// A string variable's value is evaluated again as an expression, so "1 + 2" gives 3. The quoted
// literal with a doubled backslash evaluates to text with one backslash. "chain" evaluates to
// "literal" and then to that literal's result.
TEST_F(CalcTest, AStringValueIsItselfAnExpression) {
    SetVariable("sum", Variant("1 + 2"));
    SetVariable("literal", Variant("\"A\\\\B\""));
    SetVariable("chain", Variant("literal"));
    EXPECT_EQ(m_report.Calc("sum"), Variant(3));
    EXPECT_EQ(m_report.Calc("LITERAL"), Variant("A\\B"));
    EXPECT_EQ(m_report.Calc("chain"), Variant("A\\B"));
}

// The narrow string holding a line break comes back unevaluated, and the number comes back
// unchanged. The wide string "\"w\"" is still evaluated, giving w.
TEST_F(CalcTest, AStringWithALineBreakAndOtherValuesAreTakenAsTheyAre) {
    SetVariable("lines", Variant("first\r\nsecond"));
    SetVariable("number", Variant(5));
    SetVariable("wide", Variant(std::u16string(u"\"w\"")));
    EXPECT_EQ(m_report.Calc("lines"), Variant("first\r\nsecond"));
    EXPECT_EQ(m_report.Calc("number"), Variant(5));
    EXPECT_EQ(m_report.Calc("wide"), Variant("w"));
}

// An error reads "<CurObject>: Eroare in expresie '<expr>': <parser message>". It is both thrown
// and added to Errors(), where Text() ends each line with \r\n.
TEST_F(CalcTest, AnExpressionErrorIsPrefixedWithTheCurrentObjectAndListed) {
    m_report.CurObject = "Memo2";
    try {
        m_report.Calc("param3");
        FAIL() << "an undeclared name must not evaluate";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Memo2: Eroare in expresie 'param3': Undeclared identifier: 'param3'");
    }
    ASSERT_EQ(m_report.Errors().Count(), 1u);
    EXPECT_EQ(m_report.Errors().Text(),
              "Memo2: Eroare in expresie 'param3': Undeclared identifier: 'param3'\r\n");
    // With no current object the message starts directly with "Eroare in expresie".
    m_report.CurObject.clear();
    EXPECT_THROW(m_report.Calc("\"open"), Exception);
    EXPECT_EQ(m_report.Errors().Lines()[0].rfind("Eroare in expresie '\"open': ", 0), 0u)
        << m_report.Errors().Text();
}

// A variable that names itself, and the two-step cycle a -> b -> a, each throw and each add one
// entry to Errors(), giving 2.
TEST_F(CalcTest, AVariableNamingItselfEndsInAnError) {
    SetVariable("self", Variant("self"));
    SetVariable("a", Variant("b"));
    SetVariable("b", Variant("a"));
    EXPECT_THROW(m_report.Calc("self"), Exception);
    EXPECT_THROW(m_report.Calc("a"), Exception);
    EXPECT_EQ(m_report.Errors().Count(), 2u) << m_report.Errors().Text();
    // The guard unwinds: an ordinary lookup works afterwards.
    SetVariable("ok", Variant("\"fine\""));
    EXPECT_EQ(m_report.Calc("ok"), Variant("fine"));
}

// Text is what follows the '#'. Kind, FormatStr and DecimalSeparator are what ParseInlineFormat
// should produce from it.
struct InlineFormatCase {
    const char* Name;
    std::string Text; // what follows the '#'
    TfrxFormatKind Kind;
    std::string FormatStr, DecimalSeparator;
};

class InlineFormat : public ::testing::TestWithParam<InlineFormatCase> {};

TEST_P(InlineFormat, FirstLetterChoosesTheKind) {
    const InlineFormatCase& c = GetParam();
    TfrxFormat f = ParseInlineFormat(c.Text);
    EXPECT_EQ(f.Kind, c.Kind);
    EXPECT_EQ(f.FormatStr, c.FormatStr);
    EXPECT_EQ(f.DecimalSeparator, c.DecimalSeparator);
}

// The first letter picks the kind in either case (B/b, N/n), and both D and t give fkDateTime. For
// numbers the separator characters become '.' in FormatStr. For example, "%2-2.1f" gives "%2.2.1f"
// with the last separator, ".", as DecimalSeparator, and FormatValue later rejects that format.
INSTANTIATE_TEST_SUITE_P(
    Cases, InlineFormat,
    ::testing::Values(InlineFormatCase{"boolean", "BYes,No", fkBoolean, "Yes,No", ""},
                      InlineFormatCase{"boolean_lower", "bda,nu", fkBoolean, "da,nu", ""},
                      InlineFormatCase{"date", "Ddd.mm.yyyy", fkDateTime, "dd.mm.yyyy", ""},
                      InlineFormatCase{"time", "thh:nn", fkDateTime, "hh:nn", ""},
                      InlineFormatCase{"number_comma", "n%2,2f", fkNumeric, "%2.2f", ","},
                      InlineFormatCase{"number_last_separator", "N%2-2.1f", fkNumeric, "%2.2.1f",
                                       "."},
                      InlineFormatCase{"number_dash", "n%2-2f", fkNumeric, "%2.2f", "-"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The TfrxFormat is built by hand here, so FormatValue is tested apart from the parser.
struct FormatValueCase {
    const char* Name;
    Variant Value;
    TfrxFormatKind Kind;
    std::string FormatStr, DecimalSeparator;
    std::string Text;
};

class FormatValueTest : public ::testing::TestWithParam<FormatValueCase> {};

TEST_P(FormatValueTest, FormatsByKind) {
    const FormatValueCase& c = GetParam();
    TfrxFormat f;
    f.Kind = c.Kind;
    f.FormatStr = c.FormatStr;
    f.DecimalSeparator = c.DecimalSeparator;
    auto text = FormatValue(c.Value, f);
    // FormatValue gives no value when it cannot take the format, so the case must first yield
    // text.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.Text);
}

// "float" formats as 2.50 and then swaps '.' for ',', giving "2,50". With no separator set, the
// picture keeps "," and "." as the C locale gives them. The boolean format "da,nu" gives its first
// part for true and its second for false.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatValueTest,
    ::testing::Values(
        FormatValueCase{"float", Variant(2.5), fkNumeric, "%2.2f", ",", "2,50"},
        FormatValueCase{"integer", Variant(42), fkNumeric, "%5d", "", "   42"},
        FormatValueCase{"picture", Variant(1234.5), fkNumeric, "#,##0.00", "", "1,234.50"},
        FormatValueCase{"boolean_true", Variant(true), fkBoolean, "da,nu", "", "da"},
        FormatValueCase{"boolean_false", Variant(false), fkBoolean, "da,nu", "", "nu"},
        // 43257.5 is 6 June 2018, noon.
        FormatValueCase{"date", Variant(43257.5), fkDateTime, "dd.mm.yyyy hh:nn", "",
                        "06.06.2018 12:00"}),
    [](const auto& info) { return std::string(info.param.Name); });

// C-style formats and pictures give what the C library gives in the "C" locale (the expected
// texts are its output), and a format the formatter cannot take falls back.
struct NumberFormatCase {
    // An empty Text means FormatValue must reject the format.
    const char* Format;
    Variant Value;
    std::optional<std::string> Text;
};

// Gives gtest a readable name for failing cases: the format and the value as a double.
void PrintTo(const NumberFormatCase& c, std::ostream* os) {
    *os << '"' << c.Format << "\" of " << c.Value.AsDouble();
}

class NumberFormat : public ::testing::TestWithParam<NumberFormatCase> {};

// No separators are set, so the result is the formatter's own text and can be compared with C
// output.
std::optional<std::string> FormatNumber(const NumberFormatCase& c) {
    TfrxFormat f;
    f.Kind = fkNumeric;
    f.FormatStr = c.Format;
    return FormatValue(c.Value, f);
}

TEST_P(NumberFormat, AsTheCLibraryInTheCLocale) {
    EXPECT_EQ(FormatNumber(GetParam()), GetParam().Text) << GetParam().Format;
}

// The same under a locale with a decimal comma and a "." thousands separator: the process
// locale is never asked.
TEST_P(NumberFormat, TheSameUnderARomanianLocale) {
    // Applied() is asserted so that the test cannot pass merely because the locale is not
    // installed.
    test::ScopedLocale romanian(test::kRomanianLocale);
    ASSERT_TRUE(romanian.Applied());
    EXPECT_EQ(FormatNumber(GetParam()), GetParam().Text) << GetParam().Format;
}

const double kInf = std::numeric_limits<double>::infinity();

// Worked cases: "%.0f" rounds 2.5 to 2 and 3.5 to 4 (halves go to even). "%u" of -1 gives 2^64-1.
// "%.0d" of 0 prints nothing. "%05f" pads inf with spaces, not zeros. The picture "0.0" drops the
// minus sign of -0.04, while "%f" keeps it on -0.0.
INSTANTIATE_TEST_SUITE_P(
    DisplayFormat, NumberFormat,
    ::testing::Values(
        NumberFormatCase{"%2.2f", Variant(1234.5), "1234.50"},
        NumberFormatCase{"%f", Variant(-0.0), "-0.000000"},
        NumberFormatCase{"%.0f", Variant(2.5), "2"}, NumberFormatCase{"%.0f", Variant(3.5), "4"},
        // A "#" anywhere makes the format a picture.
        NumberFormatCase{"%#.0f", Variant(3.0), "3.0"},
        NumberFormatCase{"%+.3f", Variant(3.14159), "+3.142"},
        NumberFormatCase{"% .1f", Variant(2.25), " 2.2"},
        NumberFormatCase{"%-8.2f|", Variant(1.5), "1.50    |"},
        NumberFormatCase{"%08.2f", Variant(-1.5), "-0001.50"},
        NumberFormatCase{"%e", Variant(1234.5), "1.234500e+03"},
        NumberFormatCase{"%.2E", Variant(0.000123), "1.23E-04"},
        NumberFormatCase{"%.0e", Variant(15000.0), "2e+04"},
        NumberFormatCase{"%10.3e", Variant(1e300), "1.000e+300"},
        NumberFormatCase{"%g", Variant(1234.5), "1234.5"},
        NumberFormatCase{"%g", Variant(0.0001), "0.0001"},
        NumberFormatCase{"%g", Variant(0.00001), "1e-05"},
        NumberFormatCase{"%g", Variant(123456789.0), "1.23457e+08"},
        NumberFormatCase{"%g", Variant(100000.0), "100000"},
        NumberFormatCase{"%g", Variant(1000000.0), "1e+06"},
        NumberFormatCase{"%g", Variant(0.0), "0"}, NumberFormatCase{"%.10g", Variant(0.1), "0.1"},
        NumberFormatCase{"%G", Variant(1e-10), "1E-10"},
        NumberFormatCase{"%.3g", Variant(99.96), "100"},
        NumberFormatCase{"%f", Variant(1e20), "100000000000000000000.000000"},
        NumberFormatCase{"Total: %.1f lei", Variant(12.34), "Total: 12.3 lei"},
        NumberFormatCase{"%.1f%%", Variant(99.44), "99.4%"},
        NumberFormatCase{"%f", Variant(kInf), "inf"},
        NumberFormatCase{"%E", Variant(-kInf), "-INF"},
        NumberFormatCase{"%05f", Variant(kInf), "  inf"},
        NumberFormatCase{"%5d", Variant(42), "   42"},
        NumberFormatCase{"%-5d|", Variant(42), "42   |"},
        NumberFormatCase{"%05d", Variant(-42), "-0042"},
        NumberFormatCase{"%.3d", Variant(7), "007"}, NumberFormatCase{"%+d", Variant(7), "+7"},
        NumberFormatCase{"% d", Variant(5), " 5"}, NumberFormatCase{"%u", Variant(42), "42"},
        NumberFormatCase{"%u", Variant(-1), "18446744073709551615"},
        NumberFormatCase{"%.0d", Variant(0), ""},
        NumberFormatCase{"%8.3d", Variant(-7), "    -007"},
        NumberFormatCase{"#,##0.00", Variant(1234.5), "1,234.50"},
        NumberFormatCase{"#,##0.00", Variant(-1234567.891), "-1,234,567.89"},
        NumberFormatCase{"#,##0", Variant(1234567.5), "1,234,568"},
        NumberFormatCase{"0.000", Variant(-1.0005), "-1.000"},
        NumberFormatCase{"0.0", Variant(-0.04), "0.0"}, NumberFormatCase{"0", Variant(-0.4), "0"},
        // Not formats it takes: two conversions, a conversion of another kind, a bad one.
        NumberFormatCase{"%f %f", Variant(1.0), std::nullopt},
        NumberFormatCase{"%x", Variant(1.0), std::nullopt},
        NumberFormatCase{"%2.2.1f", Variant(1.0), std::nullopt}));

// The separators a format names replace "." and "," of the formatted number, under any locale.
TEST(DisplayFormatSeparators, FollowTheFormatNotTheLocale) {
    test::ScopedLocale romanian(test::kRomanianLocale);
    ASSERT_TRUE(romanian.Applied());
    // The parsed ',' replaces the '.' of "1234.50". The locale's own comma plays no part.
    TfrxFormat f = ParseInlineFormat("N%2,2f");
    EXPECT_EQ(FormatValue(Variant(1234.5), f), "1234,50");
    f = TfrxFormat{};
    f.Kind = fkNumeric;
    f.FormatStr = "#,##0.00";
    // Both separators are replaced, so the C-style "1,234,567.50" becomes "1.234.567,50".
    f.ThousandSeparator = ".";
    f.DecimalSeparator = ",";
    EXPECT_EQ(FormatValue(Variant(1234567.5), f), "1.234.567,50");
}

} // namespace
} // namespace cf
