// String literals of C++Script: escapes, joining, the bytes they stand for, and malformed ones.
#include "ScriptTestHelpers.h"

#include "platform/script/TfsScript.h"

#include <gtest/gtest.h>

#include <string>

namespace cf {
namespace {

// One literal and the exact bytes it must evaluate to. Label is also the generated test name, so
// it must be unique and a valid identifier.
struct LiteralCase {
    const char* Label;
    std::string Source;   // the literal as written in the script
    std::string Expected; // the bytes of the string it gives
};

std::ostream& operator<<(std::ostream& os, const LiteralCase& c) {
    return os << c.Label;
}

class StringLiteral : public ::testing::TestWithParam<LiteralCase> {};

// Index 0 is used directly because each case compiles into a new script, which makes the function
// name fr3f0.
TEST_P(StringLiteral, EvaluatesToTheExactBytes) {
    TfsScript script;
    ASSERT_TRUE(script.Compile(test::ExpressionProgram(0, GetParam().Source)))
        << script.ErrorPos() << " " << script.ErrorMsg();
    Variant v = script.CallFunction("fr3f0");
    // The kind is asserted first, so a non-text result stops with its description before its bytes
    // are read.
    ASSERT_EQ(v.GetKind(), Variant::Kind::AnsiString) << test::Describe(v);
    EXPECT_EQ(*v.AnsiPtr(), GetParam().Expected) << test::Describe(v);
}

// The escape letters n, r and x work in either case. Any other escaped character stands for
// itself, so \t gives "t". \x reads every following hex digit and keeps the low 8 bits: "\x141" is
// 0x141, whose low byte is 0x41 "A". In the long case the digits end at "z" with low byte 0x42
// "B". With no digits \x adds nothing. A raw tab is accepted, and adjacent literals join across
// spaces, line breaks and comments.
INSTANTIATE_TEST_SUITE_P(
    Escapes, StringLiteral,
    ::testing::Values(
        LiteralCase{"plain", R"("ALFA")", "ALFA"}, LiteralCase{"empty", R"("")", ""},
        LiteralCase{"space", R"(" ")", " "}, LiteralCase{"lf_lower", R"("a\nb")", "a\nb"},
        LiteralCase{"lf_upper", R"("a\Nb")", "a\nb"}, LiteralCase{"cr_lower", R"("a\rb")", "a\rb"},
        LiteralCase{"cr_upper", R"("a\Rb")", "a\rb"}, LiteralCase{"backslash", R"("A\\B")", "A\\B"},
        LiteralCase{"two_backslashes", R"("\\\\")", "\\\\"},
        LiteralCase{"escaped_quote", R"("say \"hi\"")", "say \"hi\""},
        LiteralCase{"other_escape_is_itself", R"("\q\!\ ")", "q! "},
        LiteralCase{"t_is_not_tab", R"("\t")", "t"}, LiteralCase{"hex", R"("\x41")", "A"},
        LiteralCase{"hex_upper_x", R"("\X41")", "A"},
        LiteralCase{"hex_mixed_case_digits", R"("\xfF")", "\xFF"},
        LiteralCase{"hex_one_digit", R"("\x4z")", "\x04z"},
        LiteralCase{"hex_low_8_bits", R"("\x141")", "A"},
        LiteralCase{"hex_many_digits", R"("\x0000000004142z")", "Bz"},
        LiteralCase{"hex_without_digits", R"("\x")", ""},
        LiteralCase{"hex_without_digits_before_text", R"("a\xgh")", "agh"},
        LiteralCase{"hex_zero_byte", R"("a\x0b")", std::string("a\x0b", 2)},
        LiteralCase{"hex_nul", R"("\x00")", std::string(1, '\0')},
        LiteralCase{"apostrophes_stay", R"("''")", "''"},
        LiteralCase{"apostrophe_in_word", R"("it's")", "it's"},
        LiteralCase{"tab_allowed", "\"a\tb\"", "a\tb"},
        LiteralCase{"high_bytes_stand_for_themselves", "\"\x80\xC8\xE9\xFF\"", "\x80\xC8\xE9\xFF"},
        LiteralCase{"adjacent_with_space", R"("a" "b")", "ab"},
        LiteralCase{"adjacent_doubled_quote", R"("a""b")", "ab"},
        LiteralCase{"adjacent_across_lines", "\"a\"\r\n\t\"b\"", "ab"},
        LiteralCase{"adjacent_with_comment", R"("a" /* c */ "b")", "ab"},
        LiteralCase{"brackets_are_plain", R"("[param2]")", "[param2]"},
        LiteralCase{"delimiters_inside", R"x("a;b}{c)")x", "a;b}{c)"},
        LiteralCase{"quoted_field_with_backslash", R"("C:\\FIR\\N")", "C:\\FIR\\N"}),
    [](const ::testing::TestParamInfo<LiteralCase>& info) { return info.param.Label; });

struct BadLiteralCase {
    const char* Label;
    std::string Source;
};

std::ostream& operator<<(std::ostream& os, const BadLiteralCase& c) {
    return os << c.Label;
}

class BadStringLiteral : public ::testing::TestWithParam<BadLiteralCase> {};

// Every malformed literal must be reported at its opening quote, whatever the fault is.
TEST_P(BadStringLiteral, FailsToCompileAtTheOpeningQuote) {
    TfsScript script;
    EXPECT_FALSE(script.Compile(test::ExpressionProgram(0, GetParam().Source)));
    EXPECT_EQ(script.ErrorMsg(), "Unterminated string");
    // "Variant fr3f0() { return " is 25 bytes: the literal starts in column 26.
    EXPECT_EQ(script.ErrorPos(), "1:26");
    // A failed compile must not leave the wrapper function defined.
    EXPECT_FALSE(script.HasFunction("fr3f0"));
}

// The rejected cases are raw bytes below 0x20 other than tab (CR, LF and NUL included), a quote
// closed only by a backslash, and a backslash before a line break, which does not continue the
// literal.
INSTANTIATE_TEST_SUITE_P(Malformed, BadStringLiteral,
                         ::testing::Values(BadLiteralCase{"unterminated", "\"abc"},
                                           BadLiteralCase{"escaped_closing_quote", "\"abc\\\""},
                                           BadLiteralCase{"control_byte_01", "\"a\x01"
                                                                             "b\""},
                                           BadLiteralCase{"control_byte_1f", "\"a\x1f"
                                                                             "b\""},
                                           BadLiteralCase{"raw_lf", "\"a\nb\""},
                                           BadLiteralCase{"raw_cr", "\"a\rb\""},
                                           BadLiteralCase{"nul_byte", std::string("\"a\0b\"", 5)},
                                           BadLiteralCase{"escaped_lf", "\"a\\\nb\""}),
                         [](const ::testing::TestParamInfo<BadLiteralCase>& info) {
                             return info.param.Label;
                         });

// "{ " is 2 bytes, so the quote sits in column 3. The trailing backslash consumes the end of the
// text, and no closing quote follows.
TEST(StringLiteralEnd, BackslashAtEndOfTextIsUnterminated) {
    TfsScript script;
    EXPECT_FALSE(script.Compile("{ \"abc\\"));
    EXPECT_EQ(script.ErrorMsg(), "Unterminated string");
    EXPECT_EQ(script.ErrorPos(), "1:3");
}

TEST(StringLiteralEnd, QuoteEndsTheLiteralEvenWhenDoubled) {
    // "a""b" is two literals joined, never a literal holding a quote; so "a"" is a complete
    // literal followed by the start of an unterminated one.
    TfsScript script;
    EXPECT_FALSE(script.Compile("Variant f() { return \"a\"\"; } {}"));
    EXPECT_EQ(script.ErrorMsg(), "Unterminated string");
    // "Variant f() { return " is 21 bytes. The first literal fills columns 22 to 24, so the third
    // quote, which opens the unterminated literal, is in column 25.
    EXPECT_EQ(script.ErrorPos(), "1:25");
}

} // namespace
} // namespace cf
