// Outline text metrics against values worked out by hand from the Liberation fonts' tables.
#include "platform/OutlineMetrics.h"

#include "platform/CodePage.h"
#include "platform/FontData.h"
#include "platform/FontResolver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace cf {
namespace {

std::int32_t Be16(const std::vector<std::uint8_t>& t, std::size_t at, bool isSigned) {
    const int v = (t[at] << 8) | t[at + 1];
    return isSigned && v >= 0x8000 ? v - 0x10000 : v;
}

std::vector<std::uint8_t> Table(const ResolvedFont& font, char a, char b, char c, char d) {
    auto bytes = FontData::Read(font.FilePath, font.FaceIndex, FontTableTag(a, b, c, d));
    EXPECT_TRUE(bytes.has_value()) << font.FilePath << " has no table " << a << b << c << d;
    return bytes.value_or(std::vector<std::uint8_t>(128, 0));
}

// The inputs of the hand computation below, read straight from the file's table bytes, so that
// the expected values are tied to the font that is actually installed.
TEST(OutlineMetricsTest, TitleFontTablesHoldTheValuesTheExpectationsStartFrom) {
    const ResolvedFont font = FontResolver::Instance().Resolve("Times New Roman", fsBold);
    ASSERT_NE(font.FilePath.find("LiberationSerif-Bold"), std::string::npos) << font.FilePath;
    const auto os2 = Table(font, 'O', 'S', '/', '2');
    const auto hhea = Table(font, 'h', 'h', 'e', 'a');
    const auto head = Table(font, 'h', 'e', 'a', 'd');
    EXPECT_EQ(Be16(head, 18, false), 2048); // unitsPerEm
    EXPECT_EQ(Be16(head, 36, true), -1114); // xMin
    EXPECT_EQ(Be16(head, 38, true), -621);  // yMin
    EXPECT_EQ(Be16(head, 40, true), 2753);  // xMax
    EXPECT_EQ(Be16(head, 42, true), 2064);  // yMax
    EXPECT_EQ(Be16(os2, 2, true), 1180);    // xAvgCharWidth
    EXPECT_EQ(Be16(os2, 4, false), 700);    // usWeightClass
    EXPECT_EQ(Be16(os2, 62, false), 0x20);  // fsSelection: bold
    EXPECT_EQ(Be16(os2, 68, true), 1387);   // sTypoAscender
    EXPECT_EQ(Be16(os2, 70, true), -442);   // sTypoDescender
    EXPECT_EQ(Be16(os2, 72, true), 307);    // sTypoLineGap
    EXPECT_EQ(Be16(os2, 74, false), 1825);  // usWinAscent
    EXPECT_EQ(Be16(os2, 76, false), 443);   // usWinDescent
    EXPECT_EQ(Be16(os2, 88, true), 1341);   // sCapHeight
    EXPECT_EQ(Be16(os2, 90, false), 0);     // usDefaultChar
    EXPECT_EQ(Be16(os2, 92, false), 32);    // usBreakChar
    EXPECT_EQ(Be16(hhea, 4, true), 1825);   // ascender
    EXPECT_EQ(Be16(hhea, 6, true), -443);   // descender
    EXPECT_EQ(Be16(hhea, 8, true), 87);     // lineGap
    EXPECT_EQ(Be16(hhea, 10, false), 2845); // advanceWidthMax
}

struct MetricsCase {
    const char* Name;
    const char* Family;
    TFontStyles Style;
    int Height;
    int Charset;
    // Expected values.
    int tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading;
    int tmAveCharWidth, tmMaxCharWidth, tmWeight;
    int tmPitchAndFamily, tmCharSet, tmItalic;
    int otmAscent, otmDescent, otmItalicAngle;
    MetricRect FontBox;
    unsigned otmfsSelection, otmsCapEmHeight;
};

void PrintTo(const MetricsCase& c, std::ostream* os) {
    *os << c.Name;
}

// Every length is the table value × size / 2048 (or × 22 / 2268 for a cell height of 22,
// ascent + descent = 1825 + 443), rounded to the nearest integer. Liberation Serif Bold at the
// title's size (height −20, 15 points), worked out:
//   tmAscent  1825 × 20 / 2048 = 17.82 → 18      tmDescent 443 × 20 / 2048 = 4.33 → 4
//   tmHeight  18 + 4 = 22, tmInternalLeading 22 − 20 = 2
//   tmExternalLeading: hhea lineGap 87 less (win height 2268 − hhea height 2268) = 87 → 0.85 → 1
//   tmAveCharWidth 1180 × 20 / 2048 = 11.52 → 12    tmMaxCharWidth 2845 × 20 / 2048 = 27.78 → 28
//   otmAscent 1387 → 13.54 → 14, otmDescent −442 → −4.32 → −4
//   FontBox xMin −1114 → −10.88 → −11, yMax 2064 → 20.16 → 20, xMax 2753 → 26.88 → 27,
//           yMin −621 → −6.06 → −6
//   otmsCapEmHeight 1341 → 13.10 → 13
// At an em of 1000 (height −1000) the same tables give 891, 216, 1107, 107, 42, 576, 1389,
// 677, −216, box −544 1008 1344 −303, cap height 655.
// Pitch and family: panose Latin text with a cove serif → FF_ROMAN 0x10, plus TrueType 4,
// vector 2 and variable pitch 1 = 0x17; Liberation Sans has a sans serif style → 0x27.
const MetricsCase kMetricsCases[] = {
    {"TitleSerifBold20",
     "Times New Roman",
     fsBold,
     -20,
     EASTEUROPE_CHARSET, //
     22,
     18,
     4,
     2,
     1,
     12,
     28,
     700,
     0x17,
     238,
     0,
     14,
     -4,
     0,
     {-11, 20, 27, -6},
     0x20,
     13},
    {"SerifBoldEm1000",
     "Times New Roman",
     fsBold,
     -1000,
     DEFAULT_CHARSET, //
     1107,
     891,
     216,
     107,
     42,
     576,
     1389,
     700,
     0x17,
     0,
     0,
     677,
     -216,
     0,
     {-544, 1008, 1344, -303},
     0x20,
     655},
    // A cell height of 22 pixels: em 2048 × 22 / 2268 = 19.87 → 20, so internal leading 2.
    {"SerifBoldCell22",
     "Times New Roman",
     fsBold,
     22,
     DEFAULT_CHARSET, //
     22,
     18,
     4,
     2,
     1,
     11,
     28,
     700,
     0x17,
     0,
     0,
     13,
     -4,
     0,
     {-11, 20, 27, -6},
     0x20,
     13},
    // Liberation Serif Italic: post italicAngle −16.333° → −163 tenths; xAvgCharWidth 1098 → 536,
    // advanceWidthMax 2618 → 1278, sTypoAscender 1422 → 694, box xMax 2635 → 1287, yMax 2009 → 981.
    {"SerifItalicEm1000",
     "Times New Roman",
     fsItalic,
     -1000,
     DEFAULT_CHARSET, //
     1107,
     891,
     216,
     107,
     42,
     536,
     1278,
     400,
     0x17,
     0,
     255,
     694,
     -216,
     -163,
     {-544, 981, 1287, -303},
     0x01,
     655},
    // Liberation Sans: win 1854/434 → 905/212, hhea lineGap 67 → 33, avg 1187 → 580,
    // max 2740 → 1338, typo 1491/−431 → 728/−210, box −1114 2007 2666 −621 → −544 980 1302 −303,
    // cap height 1409 → 688.
    {"SansRegularEm1000",
     "Arial",
     0,
     -1000,
     DEFAULT_CHARSET, //
     1117,
     905,
     212,
     117,
     33,
     580,
     1338,
     400,
     0x27,
     0,
     0,
     728,
     -210,
     0,
     {-544, 980, 1302, -303},
     0x00,
     688},
};

class OutlineMetricsTableTest : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(OutlineMetricsTableTest, MatchesHandComputedValues) {
    const MetricsCase& c = GetParam();
    FontResolver& resolver = FontResolver::Instance();
    FtFacePtr face = resolver.OpenFace(resolver.Resolve(c.Family, c.Style));
    const std::optional<OutlineMetrics> m =
        OutlineMetrics::Get(face.get(), c.Height, c.Style, c.Charset);
    ASSERT_TRUE(m.has_value());
    const TextMetric& tm = m->otmTextMetrics;
    EXPECT_EQ(tm.tmHeight, c.tmHeight);
    EXPECT_EQ(tm.tmAscent, c.tmAscent);
    EXPECT_EQ(tm.tmDescent, c.tmDescent);
    EXPECT_EQ(tm.tmInternalLeading, c.tmInternalLeading);
    EXPECT_EQ(tm.tmExternalLeading, c.tmExternalLeading);
    EXPECT_EQ(tm.tmAveCharWidth, c.tmAveCharWidth);
    EXPECT_EQ(tm.tmMaxCharWidth, c.tmMaxCharWidth);
    EXPECT_EQ(tm.tmWeight, c.tmWeight);
    EXPECT_EQ(tm.tmPitchAndFamily, c.tmPitchAndFamily);
    EXPECT_EQ(tm.tmCharSet, c.tmCharSet);
    EXPECT_EQ(tm.tmItalic, c.tmItalic);
    // usDefaultChar 0 and usBreakChar 32: the ANSI form reports 31 as default and 30 as first.
    EXPECT_EQ(tm.tmDefaultChar, 31);
    EXPECT_EQ(tm.tmBreakChar, 32);
    EXPECT_EQ(tm.tmFirstChar, 30);
    EXPECT_EQ(tm.tmLastChar, 255);
    EXPECT_EQ(m->otmEMSquare, 2048u);
    EXPECT_EQ(m->otmAscent, c.otmAscent);
    EXPECT_EQ(m->otmDescent, c.otmDescent);
    EXPECT_EQ(m->otmItalicAngle, c.otmItalicAngle);
    EXPECT_EQ(m->otmrcFontBox.left, c.FontBox.left);
    EXPECT_EQ(m->otmrcFontBox.top, c.FontBox.top);
    EXPECT_EQ(m->otmrcFontBox.right, c.FontBox.right);
    EXPECT_EQ(m->otmrcFontBox.bottom, c.FontBox.bottom);
    EXPECT_EQ(m->otmfsSelection, c.otmfsSelection);
    EXPECT_EQ(m->otmsCapEmHeight, c.otmsCapEmHeight);
    EXPECT_EQ(m->otmMacAscent, c.tmAscent);    // hhea ascender equals usWinAscent here
    EXPECT_EQ(m->otmMacDescent, -c.tmDescent); // and the descender −usWinDescent
}

INSTANTIATE_TEST_SUITE_P(Liberation, OutlineMetricsTableTest, ::testing::ValuesIn(kMetricsCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The remaining fields of the title font at its size: typo line gap 307 → 3, mac line gap 87 → 1,
// x-height 940 → 9, strike-out 102/530 → 1/5, underline thickness 195 → 2 and position −28 → 0.
TEST(OutlineMetricsTest, TitleFontSecondaryFields) {
    FontResolver& resolver = FontResolver::Instance();
    FtFacePtr face = resolver.OpenFace(resolver.Resolve("Times New Roman", fsBold));
    const auto m = OutlineMetrics::Get(face.get(), -20, fsBold, EASTEUROPE_CHARSET);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->otmLineGap, 3u);
    EXPECT_EQ(m->otmMacLineGap, 1u);
    EXPECT_EQ(m->otmsXHeight, 9u);
    EXPECT_EQ(m->otmsStrikeoutSize, 1u);
    EXPECT_EQ(m->otmsStrikeoutPosition, 5);
    EXPECT_EQ(m->otmsUnderscoreSize, 2);
    EXPECT_EQ(m->otmsUnderscorePosition, 0);
    EXPECT_EQ(m->otmusMinimumPPEM, 8u);
    EXPECT_EQ(m->otmfsType, 0u);
    EXPECT_EQ(m->otmPanoseNumber[0], 2); // Latin text
    EXPECT_EQ(m->otmpFamilyName, "Liberation Serif");
    EXPECT_EQ(m->otmpStyleName, "Bold");
}

// A bold request served by a regular face is emboldened: weight 700 and the bold selection bit.
// Underline and strike-out come from the logical font alone.
TEST(OutlineMetricsTest, SimulatedBoldAndLogicalDecorations) {
    FontResolver& resolver = FontResolver::Instance();
    FtFacePtr regular = resolver.OpenFace(resolver.Resolve("Times New Roman", 0));
    const auto plain = OutlineMetrics::Get(regular.get(), -1000, 0, DEFAULT_CHARSET);
    const auto bold = OutlineMetrics::Get(regular.get(), -1000, fsBold | fsUnderline | fsStrikeOut,
                                          DEFAULT_CHARSET);
    ASSERT_TRUE(plain && bold);
    EXPECT_EQ(plain->otmTextMetrics.tmWeight, 400);
    EXPECT_EQ(plain->otmfsSelection, 0u);
    EXPECT_EQ(plain->otmTextMetrics.tmUnderlined, 0);
    EXPECT_EQ(bold->otmTextMetrics.tmWeight, 700);
    EXPECT_EQ(bold->otmfsSelection, 0x20u | 0x02u | 0x10u);
    EXPECT_EQ(bold->otmTextMetrics.tmUnderlined, 255);
    EXPECT_EQ(bold->otmTextMetrics.tmStruckOut, 255);
    // Lengths are those of the face, not of a bolder one.
    EXPECT_EQ(bold->otmTextMetrics.tmAscent, plain->otmTextMetrics.tmAscent);
}

struct FtFaceFromMemory {
    std::vector<std::uint8_t> Bytes; // must outlive the face
    FtFacePtr Face;
};

FtFaceFromMemory OpenFromMemory(std::vector<std::uint8_t> bytes) {
    FtFaceFromMemory result{std::move(bytes), nullptr};
    FT_Face face = nullptr;
    const FT_Error error =
        FT_New_Memory_Face(FontResolver::Instance().Library(), result.Bytes.data(),
                           static_cast<FT_Long>(result.Bytes.size()), 0, &face);
    EXPECT_EQ(error, 0);
    result.Face.reset(face);
    return result;
}

// Faces without outline metrics answer nothing, the cue for falling back to another family.
TEST(OutlineMetricsTest, FacesWithoutOutlineMetricsGiveNone) {
    EXPECT_FALSE(OutlineMetrics::Get(nullptr, -1000, 0, DEFAULT_CHARSET).has_value());

    const std::string bdf =
        "STARTFONT 2.1\nFONT -test-fixed-medium-r-normal--8-80-75-75-c-80-"
        "iso10646-1\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES "
        "2\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR "
        "A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\nFF\n81\n"
        "81\n81\n81\n81\n81\nFF\nENDCHAR\nENDFONT\n";
    FtFaceFromMemory bitmap = OpenFromMemory(std::vector<std::uint8_t>(bdf.begin(), bdf.end()));
    ASSERT_TRUE(bitmap.Face);
    EXPECT_FALSE(OutlineMetrics::Get(bitmap.Face.get(), -1000, 0, DEFAULT_CHARSET).has_value());

    // The title font with its OS/2 table renamed in the table directory.
    const ResolvedFont font = FontResolver::Instance().Resolve("Times New Roman", fsBold);
    std::vector<std::uint8_t> file = FontData::ReadFile(font.FilePath).value();
    const std::size_t numTables = std::size_t(Be16(file, 4, false));
    bool renamed = false;
    for (std::size_t i = 0; i < numTables; ++i) {
        std::uint8_t* tag = file.data() + 12 + 16 * i;
        if (std::memcmp(tag, "OS/2", 4) == 0) {
            tag[3] = 'X';
            renamed = true;
        }
    }
    ASSERT_TRUE(renamed);
    FtFaceFromMemory noOs2 = OpenFromMemory(std::move(file));
    ASSERT_TRUE(noOs2.Face);
    EXPECT_FALSE(OutlineMetrics::Get(noOs2.Face.get(), -1000, 0, DEFAULT_CHARSET).has_value());
}

} // namespace
} // namespace cf
