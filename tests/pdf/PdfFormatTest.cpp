// Number, string, colour and path forms of the PDF writer, byte for byte.
#include "pdf/PdfFormat.h"

#include <gtest/gtest.h>

#include <string>

#include "pdf/PdfColorCache.h"
#include "pdf/PdfPath.h"
#include "platform/Exception.h"
#include "support/ScopedLocale.h"

namespace cf {
namespace {

struct FloatCase {
    double Value;
    const char* Text;
};

class Float2StrTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(Float2StrTest, WritesTheNumberForm) {
    EXPECT_EQ(frFloat2Str(GetParam().Value, 2), GetParam().Text) << GetParam().Value;
}

// Reading the rows: a whole value is written with no decimals (595, -3), and any other gets
// exactly two, rounded half away from zero (0.125 gives 0.13, -0.125 gives -0.13). A negative that
// rounds to zero loses its sign (-0.004 gives 0.00). Rounding works on the stored binary value, so
// 2.675 and 1.005, stored just below the half, round down. 11.999 rounds to 12 yet is written
// 12.00, so the whole-number test is made on the input, not on the rounded result.
INSTANTIATE_TEST_SUITE_P(
    Table, Float2StrTest,
    ::testing::Values(
        FloatCase{0, "0"}, FloatCase{-0.0, "0"}, FloatCase{1.0, "1"}, FloatCase{595, "595"},
        FloatCase{-3, "-3"}, FloatCase{0.5, "0.50"}, FloatCase{595.5, "595.50"},
        FloatCase{842.25, "842.25"}, FloatCase{0.125, "0.13"}, FloatCase{-0.125, "-0.13"},
        FloatCase{11.999, "12.00"}, FloatCase{-0.5, "-0.50"},
        FloatCase{2.675, "2.67"}, // binary 2.67499999999999982236431605997495353221893310546875
        FloatCase{1.005, "1.00"}, // binary 1.00499999999999989341858963598497211933135986328125
        FloatCase{0.004, "0.00"}, FloatCase{-0.004, "0.00"},
        FloatCase{0.005, "0.01"},    // binary 0.005000000000000000104
        FloatCase{99.995, "100.00"}, // binary 99.99500000000000454
        FloatCase{-99.995, "-100.00"}, FloatCase{99.9949, "99.99"}, FloatCase{1e-300, "0.00"},
        FloatCase{123456789.125, "123456789.13"}, FloatCase{1234567890123.0, "1234567890123"},
        FloatCase{128.0 / 255.0, "0.50"}, FloatCase{1.0 / 255.0, "0.00"},
        FloatCase{794 * 0.75, "595.50"}, FloatCase{1123 * 0.75, "842.25"}));

// With zero digits, 2.5 and -2.5 become 3 and -3, away from zero. Infinity and NaN are both
// written as 0. 1e19 is past the signed 64-bit range, yet it still comes out as all its digits.
TEST(Float2Str, OtherDigitCountsAndNonFiniteValues) {
    EXPECT_EQ(frFloat2Str(3.14159, 3), "3.142");
    EXPECT_EQ(frFloat2Str(2.5, 0), "3");
    EXPECT_EQ(frFloat2Str(-2.5, 0), "-3");
    EXPECT_EQ(frFloat2Str(1.0 / 0.0), "0");
    EXPECT_EQ(frFloat2Str(0.0 / 0.0), "0");
    EXPECT_EQ(frFloat2Str(1e19), "10000000000000000000");
}

// The ASSERT stops the test when the locale cannot be set on the machine, so the checks only pass
// with the decimal comma in force. The call without a digit count writes two decimals.
TEST(Float2Str, IgnoresTheGlobalLocale) {
    // A locale with a decimal comma.
    test::ScopedLocale romanian(test::kRomanianLocale);
    ASSERT_TRUE(romanian.Applied());
    EXPECT_EQ(frFloat2Str(1234.5), "1234.50");
    EXPECT_EQ(frFloat2Str(-0.125, 3), "-0.125");
}

// Xref offsets are ten digits, padded with zeros on the left. 9999999999 is the largest that fits;
// 10000000000 and any negative offset throw instead of being written at another width.
TEST(ObjectForms, HeadersReferencesAndXrefOffsets) {
    EXPECT_EQ(ObjNumber(2), "2 0 obj");
    EXPECT_EQ(ObjNumberRef(12), "12 0 R");
    EXPECT_EQ(IntToStr(-64), "-64");
    EXPECT_EQ(PrepXrefPos(10), "0000000010");
    EXPECT_EQ(PrepXrefPos(0), "0000000000");
    EXPECT_EQ(PrepXrefPos(2147483647), "2147483647");
    EXPECT_EQ(PrepXrefPos(9999999999LL), "9999999999");
    EXPECT_THROW(PrepXrefPos(10000000000LL), Exception);
    EXPECT_THROW(PrepXrefPos(-1), Exception);
}

// StrToHex writes each UTF-16 unit as four upper-case hex digits, high byte first, so "Ab" gives
// 0041 then 0062. StrToUTF16H puts the FEFF mark in front, and StrToUTF16 gives the same as raw
// bytes. The expected strings are built with an explicit length because they hold zero bytes.
TEST(TextStrings, HexAndUtf16Forms) {
    EXPECT_EQ(StrToHex(u"Ab"), "00410062");
    EXPECT_EQ(StrToHex(u""), "");
    EXPECT_EQ(StrToHex(u"\u0103\uFFFF"), "0103FFFF");
    EXPECT_EQ(StrToUTF16H(u""), "FEFF");
    EXPECT_EQ(StrToUTF16H(u"Consent"), "FEFF0043006F006E00730065006E0074");
    EXPECT_EQ(StrToUTF16(u""), std::string("\xFE\xFF"));
    EXPECT_EQ(StrToUTF16(u"A\u0219"), std::string("\xFE\xFF\x00\x41\x02\x19", 6));
}

TEST(TextStrings, EscapeSpecialChar) {
    // Backslash, both parentheses, CR and LF each get a backslash in front, with CR and LF written
    // as r and n.
    EXPECT_EQ(EscapeSpecialChar("a(b)\\c\r"), "a\\(b\\)\\\\c\\r");
    EXPECT_EQ(EscapeSpecialChar("\n"), "\\n");
    // Bytes 0 and 128..255 pass unchanged.
    const std::string raw("x\0\x80\xFFy", 5);
    EXPECT_EQ(EscapeSpecialChar(raw), raw);
    EXPECT_EQ(EscapeSpecialChar(""), "");
}

struct PdfStringCase {
    std::u16string Text;
    const char* Written;
};

class PdfStringTest : public ::testing::TestWithParam<PdfStringCase> {};

TEST_P(PdfStringTest, ChoosesLiteralOrHex) {
    EXPECT_EQ(PdfString(GetParam().Text), GetParam().Written);
}

// In this table the literal form is kept for printable ASCII with balanced parentheses, including
// : / ? = and ~. A closing parenthesis before its opener, an unmatched opener, a backslash, a tab,
// 0x7F or a unit above 0x7F switches the whole string to the hex form. The empty string is written
// as ().
INSTANTIATE_TEST_SUITE_P(
    Table, PdfStringTest,
    ::testing::Values(PdfStringCase{u"a(b)c", "(a(b)c)"}, PdfStringCase{u"", "()"},
                      PdfStringCase{u"http://x.org/?a=1", "(http://x.org/?a=1)"},
                      PdfStringCase{u"a)b(", "<0061002900620028>"},
                      PdfStringCase{u"(a", "<00280061>"}, PdfStringCase{u"\u00e9", "<00E9>"},
                      PdfStringCase{u"a\\b", "<0061005C0062>"},
                      PdfStringCase{u"a\tb", "<006100090062>"}, PdfStringCase{u"~", "(~)"},
                      PdfStringCase{u"\x7f", "<007F>"}));

struct ColorCase {
    TColor Color;
    const char* Fill;     // PdfColor
    const char* Operands; // GetPDFColor
};

class ColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorTest, FillAndStrokeOperands) {
    EXPECT_EQ(PdfColor(GetParam().Color), GetParam().Fill);
    // A fresh cache per case, so GetPDFColor computes the text instead of returning a remembered
    // one.
    PdfColorCache cache;
    EXPECT_EQ(cache.GetPDFColor(GetParam().Color), GetParam().Operands);
}

// The low byte is the first operand: 0x80C80A gives 10/255, 200/255 and 128/255. The two writers
// differ only on 10/255 ≈ 0.0392, which PdfColor writes as 0.03 and GetPDFColor as 0.04. 128/255 ≈
// 0.502 gives 0.50 in both.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorTest,
    ::testing::Values(ColorCase{clBlack, "0 0 0", "0 0 0"}, ColorCase{clWhite, "1 1 1", "1 1 1"},
                      ColorCase{clRed, "1 0 0", "1 0 0"}, ColorCase{clBlue, "0 0 1", "0 0 1"},
                      ColorCase{0x80C80A, "0.03 0.78 0.50", "0.04 0.78 0.50"},
                      ColorCase{0x010180, "0.50 0.00 0.00", "0.50 0.00 0.00"},
                      ColorCase{clGray, "0.50 0.50 0.50", "0.50 0.50 0.50"},
                      // A system colour (the window colour) resolves through the platform.
                      ColorCase{static_cast<TColor>(0x80000005), "1 1 1", "1 1 1"}));

// The cache starts at colour 0 with the text "0 0 0". Black and white are answered without
// changing LastColor. clTransparent, written as white, does replace it.
TEST(ColorCache, RemembersTheLastColourButNotBlackOrWhite) {
    PdfColorCache cache;
    EXPECT_EQ(cache.LastColor, 0);
    EXPECT_EQ(cache.LastColorText, "0 0 0");
    EXPECT_EQ(cache.GetPDFColor(clRed), "1 0 0");
    EXPECT_EQ(cache.LastColor, clRed);
    EXPECT_EQ(cache.GetPDFColor(clBlack), "0 0 0");
    EXPECT_EQ(cache.GetPDFColor(clWhite), "1 1 1");
    EXPECT_EQ(cache.LastColor, clRed);
    // A stale cached text is what comes back for the cached colour.
    cache.LastColorText = "cached";
    EXPECT_EQ(cache.GetPDFColor(clRed), "cached");
    EXPECT_EQ(cache.GetPDFColor(clTransparent), "1 1 1");
    EXPECT_EQ(cache.LastColor, clTransparent);
}

TEST(PathWriters, OperatorsEndWithCrLf) {
    EXPECT_EQ(PdfPoint(1.5, -2), "1.50 -2");
    EXPECT_EQ(PdfMove(0, 0.125), "0 0.13 m\r\n");
    EXPECT_EQ(PdfLine(10, 20), "10 20 l\r\n");
    EXPECT_EQ(PdfSetLineWidth(0.5), "0.50 w\r\n");
    EXPECT_EQ(PdfSetLineColor(clRed), "1 0 0 RG\r\n");
    EXPECT_EQ(PdfSetColor(0x808080), "0.50 0.50 0.50 rg\r\n");
    EXPECT_EQ(PdfFill(), "B\r\n");
    // PdfFillRect sets a zero line width and the same colour for stroke (RG) and fill (rg). It
    // then traces (x1,y1), (x2,y1), (x2,y2), (x1,y2) and ends with B. Every number takes the
    // two-decimal form, so 813.9 becomes 813.90.
    EXPECT_EQ(PdfFillRect(28.35, 28.35, 567.15, 813.9, clYellow), "0 w\r\n"
                                                                  "1 1 0 RG\r\n"
                                                                  "1 1 0 rg\r\n"
                                                                  "28.35 28.35 m\r\n"
                                                                  "567.15 28.35 l\r\n"
                                                                  "567.15 813.90 l\r\n"
                                                                  "28.35 813.90 l\r\n"
                                                                  "B\r\n");
}

} // namespace
} // namespace cf
