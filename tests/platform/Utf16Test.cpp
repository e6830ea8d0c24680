// UTF-16 units read as code points, and the measuring that walks them.
#include "platform/Utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FontFace.h"
#include "platform/FontResolver.h"

namespace cf {
namespace {

struct DecodeCase {
    const char* Name;
    std::u16string Text;
    // Code points in order, read from unit 0 on.
    std::vector<char32_t> CodePoints;
    // Units each one takes.
    std::vector<std::size_t> Units;
};

class CodePointAtTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(CodePointAtTest, JoinsPairsAndKeepsLoneSurrogates) {
    const DecodeCase& c = GetParam();
    std::vector<char32_t> points;
    std::vector<std::size_t> units;
    for (std::size_t i = 0; i < c.Text.size();) {
        const Utf16CodePoint p = CodePointAt(c.Text, i);
        points.push_back(p.Value);
        units.push_back(p.Units);
        i += p.Units;
    }
    EXPECT_EQ(points, c.CodePoints);
    EXPECT_EQ(units, c.Units);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodePointAtTest,
    ::testing::Values(DecodeCase{"Basic", u"aȘ", {U'a', U'Ș'}, {1, 1}},
                      DecodeCase{"Pair", u"\U0001D400x", {0x1D400, U'x'}, {2, 1}},
                      DecodeCase{"LastPlane", u"\U0010FFFF", {0x10FFFF}, {2}},
                      DecodeCase{"HighAtTheEnd", u"a\xD835", {U'a', 0xD835}, {1, 1}},
                      DecodeCase{"HighBeforeALetter", u"\xD835z", {0xD835, U'z'}, {1, 1}},
                      DecodeCase{"LoneLow", u"\xDC00q", {0xDC00, U'q'}, {1, 1}},
                      DecodeCase{"HighThenPair", u"\xD800\xD800\xDC00", {0xD800, 0x10000}, {1, 2}},
                      DecodeCase{"PairThenLow", u"\xD800\xDC00\xDC00", {0x10000, 0xDC00}, {2, 1}},
                      DecodeCase{"BeforeTheSurrogates", u"\xD7FF\xE000", {0xD7FF, 0xE000}, {1, 1}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.Name; });

// Measuring goes by code points: both halves of a pair end where the pair ends, and a pair
// measures as its code point does, whether the pair or the code point is measured.
TEST(Utf16Measuring, PairsMeasureAsOneCodePoint) {
    FontFace& face = FontResolver::Instance().Face("Times New Roman", 0);
    const int em = 100;
    const std::u16string text = u"a\U0001D400b";
    int extents[4] = {};
    face.PartialExtents(text, em, extents);
    const int a = face.Advance(U'a', em), math = face.Advance(0x1D400, em);
    EXPECT_EQ(extents[0], a);
    EXPECT_EQ(extents[1], a + math);
    EXPECT_EQ(extents[2], a + math);
    EXPECT_EQ(extents[3], a + math + face.Advance(U'b', em));
    EXPECT_EQ(face.TextExtent(text, em), extents[3]);
    // A lone half measures as its own (missing) glyph.
    EXPECT_EQ(face.TextExtent(u"\xD835", em), face.Advance(0xD835, em));
}

} // namespace
} // namespace cf
