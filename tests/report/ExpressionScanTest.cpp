// Finding bracketed expressions in text and replacing them: depth, quote states, unclosed spans.
#include "report/frxExpressions.h"

#include <gtest/gtest.h>

#include <string>

namespace cf {
namespace {

// Table-driven checks of ExpandExpressions, which finds each span between an opening and a closing
// delimiter and replaces it with what a callback returns. Direct checks of FindExpression and
// SplitDelimiters follow. Each case wraps the found expression in braces, so the expected text
// shows exactly which characters were taken. The cases cover nesting of the same delimiters,
// delimiters hidden in single or double quotes, unclosed spans and multi-character delimiters.
struct ScanCase {
    const char* Name;
    std::u16string Text;
    std::u16string Open, Close;
    // The text with every expression e replaced by "{" e "}".
    std::u16string Expanded;
};

class ExpressionScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ExpressionScan, ReplacesEachBracketedExpression) {
    const ScanCase& c = GetParam();
    std::u16string result =
        ExpandExpressions(c.Text, c.Open, c.Close, [&](const std::u16string& expression) {
            return u"{" + expression + u"}";
        });
    EXPECT_EQ(result, c.Expanded);
}

// In closing_in_double_quotes the first ] lies inside double quotes, so the span ends at the
// second one. An opening delimiter that is the text's last character starts no span and is left as
// it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionScan,
    ::testing::Values(
        ScanCase{"no_delimiter", u"plain text\r\n", u"[", u"]", u"plain text\r\n"},
        ScanCase{"one", u"a [x] b", u"[", u"]", u"a {x} b"},
        ScanCase{"at_start", u"[x]", u"[", u"]", u"{x}"},
        ScanCase{"adjacent", u"[a][b]", u"[", u"]", u"{a}{b}"},
        ScanCase{"nested_belongs_to_outer", u"[a[b]c]d", u"[", u"]", u"{a[b]c}d"},
        ScanCase{"closing_in_double_quotes", u"[\"]\" + x]!", u"[", u"]", u"{\"]\" + x}!"},
        ScanCase{"closing_in_single_quotes", u"['a]'] z", u"[", u"]", u"{'a]'} z"},
        ScanCase{"apostrophe_inside_double_quotes", u"[\"it's]\"]", u"[", u"]", u"{\"it's]\"}"},
        ScanCase{"double_quote_inside_single_quotes", u"['say \"]'] z", u"[", u"]",
                 u"{'say \"]'} z"},
        ScanCase{"opening_in_quotes_does_not_nest", u"[\"[\"] z", u"[", u"]", u"{\"[\"} z"},
        // Unclosed: the span runs to the end, the expression loses the text's last character.
        ScanCase{"unclosed", u"ab[cdef", u"[", u"]", u"ab{cde}"},
        ScanCase{"unclosed_before_line_break", u"ab[cd\r\n", u"[", u"]", u"ab{cd\r}"},
        ScanCase{"unclosed_one_character_after", u"a[b", u"[", u"]", u"a{}"},
        ScanCase{"opening_as_last_character", u"abc[", u"[", u"]", u"abc["},
        ScanCase{"opening_alone", u"[", u"[", u"]", u"["},
        ScanCase{"after_a_replacement_at_the_end", u"[a][", u"[", u"]", u"{a}["},
        ScanCase{"stray_closing", u"a]b", u"[", u"]", u"a]b"},
        ScanCase{"long_delimiters", u"x<%a%>y<%b%>", u"<%", u"%>", u"x{a}y{b}"},
        ScanCase{"long_delimiters_nested", u"<%a<%b%>c%>", u"<%", u"%>", u"{a<%b%>c}"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The callback turns a into [b], yet the result keeps that [b] literally and the callback runs
// only twice, so scanning resumes after the original expression rather than over the replacement.
TEST(ExpressionScanTest, InsertedTextIsNeverScannedAgain) {
    int calls = 0;
    std::u16string result = ExpandExpressions(u"[a] [b]", u"[", u"]", [&](const std::u16string& e) {
        ++calls;
        return e == u"a" ? std::u16string(u"[b]") : std::u16string(u"B");
    });
    EXPECT_EQ(result, u"[b] B");
    EXPECT_EQ(calls, 2);
}

TEST(ExpressionScanTest, FindReportsTheSpanOfTheExpression) {
    ExpressionSpan span;
    // In xx[a[b]]yy the opening [ is at index 2 and the outer ] at index 7, so Begin points at the
    // opening delimiter and End is one past the closing one.
    ASSERT_TRUE(FindExpression(u"xx[a[b]]yy", 2, u"[", u"]", span));
    EXPECT_EQ(span.Begin, 2u);
    EXPECT_EQ(span.End, 8u);
    EXPECT_EQ(span.Text, u"a[b]");
    // Starting at index 1, where an x stands, finds nothing even though an expression follows, so
    // the opening delimiter must sit exactly at the start position.
    EXPECT_FALSE(FindExpression(u"xx[a]", 1, u"[", u"]", span));
}

TEST(ExpressionScanTest, DelimitersSplitAtTheFirstComma) {
    std::u16string open, close;
    SplitDelimiters(u"[,]", open, close);
    EXPECT_EQ(open, u"[");
    EXPECT_EQ(close, u"]");
    SplitDelimiters(u"<%,%>,", open, close);
    EXPECT_EQ(open, u"<%");
    EXPECT_EQ(close, u"%>,");
    // A closing part of 300 characters comes back cut to 255.
    SplitDelimiters(u"<," + std::u16string(300, u'>'), open, close);
    EXPECT_EQ(close.size(), 255u);
}

} // namespace
} // namespace cf
