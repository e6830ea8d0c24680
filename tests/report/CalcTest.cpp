// Computing values: system variables first, report variables evaluated as expressions, errors
// prefixed with the current object, and inline display formats.
#include "platform/Exception.h"
#include "report/TfrxReport.h"
#include "report/frxDisplayFormat.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

class CalcTest : public ::testing::Test {
protected:
    void SetVariable(const std::string& name, const Variant& value) {
        m_report.Variables.Set(name, value);
    }
    TfrxReport m_report;
};

TEST_F(CalcTest, SystemVariablesComeBeforeReportVariables) {
    SetVariable("Page#", Variant("\"mine\""));
    SetVariable("Line", Variant("\"mine\""));
    // No prepared page yet: the physical page number is the current index (-1) plus one.
    EXPECT_EQ(m_report.Calc("page#"), Variant(0));
    EXPECT_EQ(m_report.Calc("LINE"), Variant(0));
}

TEST_F(CalcTest, AStringValueIsItselfAnExpression) {
    SetVariable("sum", Variant("1 + 2"));
    SetVariable("literal", Variant("\"A\\\\B\""));
    SetVariable("chain", Variant("literal"));
    EXPECT_EQ(m_report.Calc("sum"), Variant(3));
    EXPECT_EQ(m_report.Calc("LITERAL"), Variant("A\\B"));
    EXPECT_EQ(m_report.Calc("chain"), Variant("A\\B"));
}

TEST_F(CalcTest, AStringWithALineBreakAndOtherValuesAreTakenAsTheyAre) {
    SetVariable("lines", Variant("first\r\nsecond"));
    SetVariable("number", Variant(5));
    SetVariable("wide", Variant(std::u16string(u"\"w\"")));
    EXPECT_EQ(m_report.Calc("lines"), Variant("first\r\nsecond"));
    EXPECT_EQ(m_report.Calc("number"), Variant(5));
    EXPECT_EQ(m_report.Calc("wide"), Variant("w"));
}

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
    m_report.CurObject.clear();
    EXPECT_THROW(m_report.Calc("\"open"), Exception);
    EXPECT_EQ(m_report.Errors().Lines()[0].rfind("Eroare in expresie '\"open': ", 0), 0u)
        << m_report.Errors().Text();
}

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
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.Text);
}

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

} // namespace
} // namespace cf
