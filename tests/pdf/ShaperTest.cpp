// Shaping: bidi levels and script runs of a line, visual order of runs, glyphs of one run.
#include "platform/Shaper.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FontResolver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cf {
namespace {

std::string ScriptName(hb_script_t s) {
    char tag[5] = {};
    hb_tag_to_string(hb_script_to_iso15924_tag(s), tag);
    return tag;
}

// "position:level:script" per item, closing item left out; "-" when itemizing failed.
std::string Describe(const std::vector<ScriptItem>& items) {
    if (items.empty()) return "-";
    std::string out;
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += std::to_string(items[i].CharPos) + ":" +
               std::to_string(items[i].Analysis.BidiLevel) + ":" +
               ScriptName(items[i].Analysis.Script);
    }
    return out;
}

struct ItemizeCase {
    const char* Name;
    const char* TextUtf8;
    bool Rtl;
    int MaxItems; // 0: two per unit
    const char* Expected;
};

void PrintTo(const ItemizeCase& c, std::ostream* os) {
    *os << c.Name;
}

const ItemizeCase kItemizeCases[] = {
    {"Latin", "Hello world", false, 0, "0:0:Latn"},
    {"HebrewInLeftToRight", "שלום", false, 0, "0:1:Hebr"},
    // The space after the Hebrew word sits between right-to-left and left-to-right text at the
    // paragraph level; it keeps the script before it.
    {"MixedLeftToRight", "abc שלום def", false, 0, "0:0:Latn 4:1:Hebr 8:0:Hebr 9:0:Latn"},
    {"MixedRightToLeft", "שלום abc", true, 0, "0:1:Hebr 5:2:Latn"},
    {"LatinInRightToLeftParagraph", "abc", true, 0, "0:2:Latn"},
    {"DigitsInRightToLeftParagraph", "123", true, 0, "0:2:Zyyy"},
    {"LatinThenCyrillic", "abcабв", false, 0, "0:0:Latn 3:0:Cyrl"},
    // A leading neutral takes the first real script after it.
    {"LeadingPunctuation", "(abc)", false, 0, "0:0:Latn"},
    // A surrogate pair stays inside one run; positions count UTF-16 units.
    {"SurrogatePair",
     "A\xF0\x9F\x98\x80"
     "B",
     false, 0, "0:0:Latn"},
    {"ArabicInRightToLeft", "مرحبا", true, 0, "0:1:Arab"},
    // Left-to-right lines whose levels are not all 0: a right-to-left mark, Arabic digits, an
    // embedding and an isolate, each inside Latin text; digits and brackets alone keep level 0.
    {"DatesAndBrackets", "01.02.2018 (a) [b]", false, 0, "0:0:Latn"},
    {"RightToLeftMark", "a\u200Fb", false, 0, "0:0:Latn 1:1:Latn 2:0:Latn"},
    {"ArabicDigits", "a \u0661\u0662 b", false, 0, "0:0:Latn 2:2:Arab 4:0:Arab 5:0:Latn"},
    {"Embedding", "a\u202Bb\u202Cc", false, 0, "0:0:Latn 2:2:Latn 4:0:Latn"},
    {"Isolate", "a\u2067b\u2069c", false, 0, "0:0:Latn 2:2:Latn 3:0:Latn"},
    {"Empty", "", false, 0, "-"},
    // Four runs and the closing item do not fit into two slots.
    {"TooManyItems", "abc שלום def", false, 2, "-"},
};

class ShaperItemizeTest : public ::testing::TestWithParam<ItemizeCase> {};

TEST_P(ShaperItemizeTest, CutsAtLevelAndScriptChanges) {
    const ItemizeCase& c = GetParam();
    const std::u16string text = Utf8ToWide(c.TextUtf8);
    const int maxItems = c.MaxItems ? c.MaxItems : static_cast<int>(2 * text.size());
    const std::vector<ScriptItem> items = Shaper::Itemize(text, c.Rtl, maxItems);
    EXPECT_EQ(Describe(items), c.Expected);
    if (!items.empty()) {
        EXPECT_EQ(items.back().CharPos, static_cast<int>(text.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ShaperItemizeTest, ::testing::ValuesIn(kItemizeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct LayoutCase {
    std::vector<std::uint8_t> Levels;
    std::vector<int> VisualToLogical;
};

class ShaperLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ShaperLayoutTest, OrdersRunsFromTheirLevels) {
    EXPECT_EQ(Shaper::Layout(GetParam().Levels), GetParam().VisualToLogical);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShaperLayoutTest,
                         ::testing::Values(LayoutCase{{}, {}}, LayoutCase{{0}, {0}},
                                           LayoutCase{{1}, {0}}, LayoutCase{{0, 1, 0}, {0, 1, 2}},
                                           LayoutCase{{1, 1}, {1, 0}}, LayoutCase{{1, 2}, {1, 0}},
                                           LayoutCase{{1, 2, 1}, {2, 1, 0}},
                                           LayoutCase{{0, 1, 2, 1, 0}, {0, 3, 2, 1, 4}},
                                           LayoutCase{{2, 2, 1}, {2, 0, 1}},
                                           LayoutCase{{0, 2, 2, 0}, {0, 1, 2, 3}},
                                           LayoutCase{{1, 3, 3, 1}, {3, 2, 1, 0}},
                                           LayoutCase{{1, 3, 2, 1}, {3, 1, 2, 0}}));

class ShaperShapeTest : public ::testing::Test {
protected:
    ShaperShapeTest() {
        const ResolvedFont font = FontResolver::Instance().Resolve("Times New Roman", fsBold);
        m_shaper = std::make_unique<Shaper>(font.FilePath, font.FaceIndex);
    }
    struct Result {
        std::vector<std::uint16_t> Glyphs;
        std::vector<std::int32_t> Advances;
    };
    Result Shape(const std::u16string& run, ScriptAnalysis analysis, std::size_t room = 0) {
        Result r;
        r.Glyphs.assign(room ? room : 3 * run.size(), 0xFFFF);
        r.Advances.assign(r.Glyphs.size(), -1);
        const int n = m_shaper->Shape(run, analysis, r.Glyphs, r.Advances);
        r.Glyphs.resize(static_cast<std::size_t>(n));
        r.Advances.resize(static_cast<std::size_t>(n));
        return r;
    }
    std::unique_ptr<Shaper> m_shaper;
};

// Glyph indices and hmtx advances of Liberation Serif Bold (2048 units per em): A 36 and V 57,
// each 1479 units → 722.17 → 722; space 3, 512 → 250.
TEST_F(ShaperShapeTest, LatinGlyphsWithTheirOwnAdvances) {
    EXPECT_EQ(m_shaper->UnitsPerEm(), 2048);
    const Result r = Shape(u"AV A", {0, HB_SCRIPT_LATIN});
    EXPECT_EQ(r.Glyphs, (std::vector<std::uint16_t>{36, 57, 3, 36}));
    // "AV" is a kerning pair of the font; advances stay unkerned.
    EXPECT_EQ(r.Advances, (std::vector<std::int32_t>{722, 722, 250, 722}));
}

// שלום: shin 1305 (1450 → 708), lamed 1292 (958 → 468), vav 1285 (524 → 256), final mem 1293
// (1278 → 624); a right-to-left run comes out in visual order, the last letter first.
TEST_F(ShaperShapeTest, RightToLeftRunInVisualOrder) {
    const Result r = Shape(u"\u05E9\u05DC\u05D5\u05DD", {1, HB_SCRIPT_HEBREW});
    EXPECT_EQ(r.Glyphs, (std::vector<std::uint16_t>{1293, 1285, 1292, 1305}));
    EXPECT_EQ(r.Advances, (std::vector<std::int32_t>{624, 256, 468, 708}));
}

// "≮" is not in the font: it is drawn as "<" (31) with a combining long solidus (762).
TEST_F(ShaperShapeTest, ACharacterDrawnWithTwoGlyphs) {
    const Result r = Shape(u"\u226E", {0, HB_SCRIPT_COMMON});
    EXPECT_EQ(r.Glyphs, (std::vector<std::uint16_t>{31, 762}));
}

TEST_F(ShaperShapeTest, ResultIsCutToTheArrays) {
    const Result r = Shape(u"ABCD", {0, HB_SCRIPT_LATIN}, 2);
    EXPECT_EQ(r.Glyphs, (std::vector<std::uint16_t>{36, 37}));
    EXPECT_EQ(Shape(u"", {0, HB_SCRIPT_LATIN}, 4).Glyphs.size(), 0u);
}

// A run shaped before (by this shaper or another of the same face) comes back as it was shaped,
// cut to the arrays at hand; the same letters in another direction or script are their own run.
TEST_F(ShaperShapeTest, ARunShapedAgainGivesTheSameGlyphs) {
    const std::u16string hebrew = u"\u05E9\u05DC\u05D5\u05DD";
    const Result first = Shape(hebrew, {1, HB_SCRIPT_HEBREW});
    const ResolvedFont font = FontResolver::Instance().Resolve("Times New Roman", fsBold);
    Shaper other(font.FilePath, font.FaceIndex);
    std::vector<std::uint16_t> glyphs(8);
    std::vector<std::int32_t> advances(8);
    std::vector<std::uint32_t> clusters(8, 99);
    ASSERT_EQ(other.Shape(hebrew, {1, HB_SCRIPT_HEBREW}, glyphs, advances, clusters), 4);
    glyphs.resize(4);
    advances.resize(4);
    EXPECT_EQ(glyphs, first.Glyphs);
    EXPECT_EQ(advances, first.Advances);
    EXPECT_EQ(clusters, (std::vector<std::uint32_t>{3, 2, 1, 0, 99, 99, 99, 99}));
    EXPECT_EQ(Shape(hebrew, {1, HB_SCRIPT_HEBREW}, 2).Glyphs,
              (std::vector<std::uint16_t>{1293, 1285}));
    EXPECT_EQ(Shape(hebrew, {0, HB_SCRIPT_HEBREW}).Glyphs,
              (std::vector<std::uint16_t>{1305, 1292, 1285, 1293}));
    EXPECT_EQ(Shape(u"AV A", {0, HB_SCRIPT_LATIN}).Glyphs,
              Shape(u"AV A", {0, HB_SCRIPT_LATIN}).Glyphs);
}

// A bulk run shapes each record's own words once and the form's fixed text again and again: the
// kept runs are thinned many times over here, and every answer stays the first one.
TEST_F(ShaperShapeTest, RunsStayRightWhileTheKeptRunsAreThinned) {
    const std::u16string fixed = u"Subsemnatul declar";
    const Result first = Shape(fixed, {0, HB_SCRIPT_LATIN});
    for (int i = 0; i < 5000; ++i) {
        const std::u16string once = u"Guarantor " + Utf8ToWide(std::to_string(i));
        const Result shaped = Shape(once, {0, HB_SCRIPT_LATIN});
        ASSERT_EQ(shaped.Glyphs.size(), once.size()) << i;
        if (i % 97 == 0) {
            const Result again = Shape(fixed, {0, HB_SCRIPT_LATIN});
            ASSERT_EQ(again.Glyphs, first.Glyphs) << i;
            ASSERT_EQ(again.Advances, first.Advances) << i;
        }
    }
    EXPECT_EQ(Shape(u"Guarantor 17", {0, HB_SCRIPT_LATIN}).Glyphs,
              Shape(u"Guarantor 17", {0, HB_SCRIPT_LATIN}).Glyphs);
}

TEST(ShaperTest, MissingFontFileIsAnError) {
    EXPECT_THROW(Shaper("/nonexistent/font.ttf", 0), cf::Exception);
}

} // namespace
} // namespace cf
