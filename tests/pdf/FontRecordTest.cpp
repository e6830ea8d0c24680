// Font records of the PDF export: the em-sized copy, metrics, names, glyph strings and program.
#include "pdf/TfrxPDFFont.h"

#include "pdf/PdfTestTools.h"
#include "platform/CodePage.h"
#include "platform/FontData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cf {
namespace {

using test::MakeFont;

TFont TitleFont() {
    TFont font = MakeFont("Times New Roman", fsBold);
    font.SetCharset(EASTEUROPE_CHARSET);
    font.SetColor(clRed);
    return font;
}

TEST(FontRecordTest, CopyHasAnEmOfThousandPixelsAndKeepsTheRest) {
    TfrxPDFFont record(TitleFont());
    EXPECT_EQ(record.FontCopy.Size(), 750);
    EXPECT_EQ(record.FontCopy.Height(), -1000);
    EXPECT_EQ(record.FontCopy.Name(), "Times New Roman");
    EXPECT_EQ(record.FontCopy.Style(), fsBold);
    EXPECT_EQ(record.FontCopy.Charset(), EASTEUROPE_CHARSET);
    EXPECT_EQ(record.FontCopy.Color(), clRed);
    EXPECT_TRUE(record.UsedGlyphs.empty());
    EXPECT_TRUE(record.GlyphWidths.empty());
    EXPECT_TRUE(record.GlyphUnicodes.empty());
    EXPECT_FALSE(record.ObjectNumberReserved);
    EXPECT_EQ(record.FontProgramSize, 0);
    // Metrics at the em of 1000: Liberation Serif Bold's 1825 + 443 units of 2048 → 891 + 216.
    ASSERT_TRUE(record.Metrics);
    EXPECT_EQ(record.Metrics->otmTextMetrics.tmHeight, 1107);
    EXPECT_EQ(record.Metrics->otmTextMetrics.tmWeight, 700);
    EXPECT_EQ(record.Metrics->otmTextMetrics.tmCharSet, EASTEUROPE_CHARSET);
}

TEST(FontRecordTest, EmSizeInPointsForTheUsualResolutions) {
    EXPECT_EQ(TfrxPDFFont::EmSizeInPoints(96), 750);
    EXPECT_EQ(TfrxPDFFont::EmSizeInPoints(120), 600);
    EXPECT_EQ(TfrxPDFFont::EmSizeInPoints(144), 500);
    EXPECT_EQ(TfrxPDFFont::EmSizeInPoints(192), 375);
}

struct NameCase {
    const char* Family; // bytes in the ANSI code page
    TFontStyles Style;
    const char* Expected;
};

class FontNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FontNameTest, EscapesAndSuffixes) {
    TfrxPDFFont record(MakeFont(GetParam().Family, GetParam().Style));
    EXPECT_EQ(record.GetFontName(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FontNameTest,
    ::testing::Values(NameCase{"Times New Roman", fsBold, "Times#20New#20Roman,Bold"},
                      NameCase{"Times New Roman", fsBold | fsItalic,
                               "Times#20New#20Roman,BoldItalic"},
                      NameCase{"Times New Roman", fsItalic, "Times#20New#20Roman,Italic"},
                      NameCase{"Arial", 0, "Arial"},
                      // Underline and strike-out do not show in the name.
                      NameCase{"Arial", fsUnderline | fsStrikeOut, "Arial"},
                      NameCase{"A(b)%<c>[d]{e}/f", 0, "A#28b#29#25#3Cc#3E#5Bd#5D#7Be#7D#2Ff"},
                      NameCase{"Fonte\xE2\x9A", fsBold, "Fonte#E2#9A,Bold"},
                      // A "#" of the family is escaped too, so the name reads back as it was.
                      NameCase{"No#1", 0, "No#231"}, NameCase{"Tab\tName", 0, "Tab#09Name"}));

// Glyphs of Liberation Serif Bold at an em of 1000: C 38 (722), A 36 (722), T 55 (667),
// space 3 (250), B 37 (667).
TEST(FontRecordTest, RemapStringRecordsGlyphsByFirstUse) {
    TfrxPDFFont record(TitleFont());
    EXPECT_EQ(record.RemapString(u"CAT ACT", false), (std::u16string{38, 36, 55, 3, 36, 38, 55}));
    EXPECT_EQ(record.UsedGlyphs, (std::vector<std::uint16_t>{38, 36, 55, 3}));
    EXPECT_EQ(record.GlyphWidths, (std::vector<std::int32_t>{722, 722, 667, 250}));
    EXPECT_EQ(record.GlyphUnicodes, (std::vector<char32_t>{'C', 'A', 'T', ' '}));

    // A later line adds only what is new.
    EXPECT_EQ(record.RemapString(u"TAB", false), (std::u16string{55, 36, 37}));
    EXPECT_EQ(record.UsedGlyphs, (std::vector<std::uint16_t>{38, 36, 55, 3, 37}));
    EXPECT_EQ(record.GlyphWidths, (std::vector<std::int32_t>{722, 722, 667, 250, 667}));
    EXPECT_EQ(record.GlyphUnicodes, (std::vector<char32_t>{'C', 'A', 'T', ' ', 'B'}));

    // An empty line gives nothing and records nothing.
    EXPECT_EQ(record.RemapString(u"", false), u"");
    EXPECT_EQ(record.UsedGlyphs.size(), 5u);
}

// A right-to-left line whose glyph count equals its length: the glyph at visual position i
// stands for the character at logical position L − 1 − i.
TEST(FontRecordTest, RightToLeftLineInVisualOrder) {
    TfrxPDFFont record(TitleFont());
    const std::u16string shalom = u"\u05E9\u05DC\u05D5\u05DD";
    EXPECT_EQ(record.RemapString(shalom, true), (std::u16string{1293, 1285, 1292, 1305}));
    EXPECT_EQ(record.GlyphUnicodes, (std::vector<char32_t>{0x05DD, 0x05D5, 0x05DC, 0x05E9}));
    EXPECT_EQ(record.GlyphWidths, (std::vector<std::int32_t>{624, 256, 468, 708}));

    // Hebrew then Latin in a right-to-left paragraph: the Latin run stands left of the Hebrew.
    TfrxPDFFont mixed(TitleFont());
    EXPECT_EQ(mixed.RemapString(shalom + u" AB", true),
              (std::u16string{36, 37, 3, 1293, 1285, 1292, 1305}));
}

// Each glyph stands for the character it was shaped from, whatever the direction of its run
// and of the paragraph: a Hebrew name in a line that reads left to right, Latin letters in one
// that reads right to left.
TEST(FontRecordTest, EachGlyphNamesTheCharacterItWasShapedFrom) {
    const std::u16string shalom = u"\u05E9\u05DC\u05D5\u05DD";
    TfrxPDFFont ltr(TitleFont());
    EXPECT_EQ(ltr.RemapString(u"AB " + shalom, false),
              (std::u16string{36, 37, 3, 1293, 1285, 1292, 1305}));
    EXPECT_EQ(ltr.GlyphUnicodes,
              (std::vector<char32_t>{'A', 'B', ' ', 0x05DD, 0x05D5, 0x05DC, 0x05E9}));

    TfrxPDFFont rtl(TitleFont());
    rtl.RemapString(shalom + u" AB", true);
    EXPECT_EQ(rtl.GlyphUnicodes,
              (std::vector<char32_t>{'A', 'B', ' ', 0x05DD, 0x05D5, 0x05DC, 0x05E9}));

    // Drawn character by character: entry i is the glyph of character i.
    TfrxPDFFont drawn(TitleFont());
    std::vector<int> glyphs;
    drawn.RemapCharacters(u"AB " + shalom, glyphs);
    EXPECT_EQ(glyphs, (std::vector<int>{36, 37, 3, 1305, 1292, 1285, 1293}));
    EXPECT_EQ(drawn.GlyphUnicodes,
              (std::vector<char32_t>{'A', 'B', ' ', 0x05DD, 0x05D5, 0x05DC, 0x05E9}));
}

// When the glyph count differs from the line's length, every glyph first seen in that line gets
// the font's default character (31 for these fonts) as its Unicode value.
TEST(FontRecordTest, GlyphCountOtherThanLengthGivesTheDefaultCharacter) {
    TfrxPDFFont record(TitleFont());
    // "A", then a surrogate pair the font has no glyph for: 2 glyphs for 3 units.
    EXPECT_EQ(record.RemapString(u"A\U0001F600", false), (std::u16string{36, 0}));
    EXPECT_EQ(record.GlyphUnicodes, (std::vector<char32_t>{31, 31}));
    // "≮" drawn as "<" with a combining stroke: 2 glyphs for 1 unit.
    EXPECT_EQ(record.RemapString(u"\u226E", false), (std::u16string{31, 762}));
    EXPECT_EQ(record.UsedGlyphs, (std::vector<std::uint16_t>{36, 0, 31, 762}));
    EXPECT_EQ(record.GlyphUnicodes, (std::vector<char32_t>{31, 31, 31, 31}));
    EXPECT_EQ(record.GlyphWidths, (std::vector<std::int32_t>{722, 778, 570, 0}));
    // A glyph keeps what its first use recorded, even in a later one-to-one line.
    record.RemapString(u"AB", false);
    EXPECT_EQ(record.GlyphUnicodes, (std::vector<char32_t>{31, 31, 31, 31, 'B'}));
}

// The result of one line never holds more than 3 glyphs per UTF-16 unit, and a line of several
// runs is cut where the caller's arrays end, not written past them.
TEST(FontRecordTest, GlyphIndicesStayWithinTheArrays) {
    TfrxPDFFont record(TitleFont());
    PdfFontDevice& dc = *record.MeasureBitmap;
    const std::u16string line = u"abc \u05E9\u05DC\u05D5\u05DD def";
    std::vector<std::uint16_t> glyphs(3 * line.size());
    std::vector<std::int32_t> widths(3 * line.size());
    const int all = record.GetGlyphIndices(dc, line, glyphs, widths, false);
    ASSERT_EQ(all, static_cast<int>(line.size()));

    std::vector<std::uint16_t> few(7, 0xEEEE);
    std::vector<std::int32_t> fewWidths(7, -1);
    const int cut = record.GetGlyphIndices(dc, line, std::span(few).first(5),
                                           std::span(fewWidths).first(5), false);
    EXPECT_EQ(cut, 5);
    EXPECT_TRUE(std::equal(few.begin(), few.begin() + 5, glyphs.begin()));
    EXPECT_EQ(few[5], 0xEEEE); // untouched past the end
    EXPECT_EQ(fewWidths[5], -1);

    for (const char16_t* text : {u"\u226E\u226E\u226F", u"A", u"\u05D1\u05BC", u"a\u0301\u0302"}) {
        const std::u16string s(text);
        std::vector<std::uint16_t> g(3 * s.size() + 8);
        std::vector<std::int32_t> w(g.size());
        const int n = record.GetGlyphIndices(dc, s, g, w, false);
        EXPECT_GT(n, 0);
        EXPECT_LE(n, static_cast<int>(3 * s.size())) << WideToUtf8(s);
    }
    EXPECT_EQ(record.GetGlyphIndices(dc, u"", glyphs, widths, false), 0);
}

TEST(FontRecordTest, ItemizeAndLayoutHandRunsInVisualOrder) {
    TfrxPDFFont record(TitleFont());
    const std::u16string line = u"ab \u05E9\u05DC cd";
    auto runs = record.Itemize(line, false, static_cast<int>(2 * line.size()));
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0]->RunText, u"ab ");
    EXPECT_EQ(runs[1]->RunText, u"\u05E9\u05DC");
    EXPECT_EQ(runs[1]->RunAnalysis.BidiLevel, 1);
    EXPECT_EQ(runs[2]->RunText, u" ");
    EXPECT_EQ(runs[3]->RunText, u"cd");
    // Right-to-left paragraph: "ab" and "cd" are raised to level 2, the space after "ab" stays
    // at the paragraph level in a run of its own (Latin script, level 1), and the order reverses.
    auto visual =
        record.Layout(record.Itemize(line, true, 2 * static_cast<int>(line.size())), true);
    std::u16string order;
    for (const auto& run : visual)
        order += run->RunText + u"|";
    EXPECT_EQ(order, u"cd|\u05E9\u05DC | |ab|");
    EXPECT_TRUE(record.Itemize(line, false, 2).empty());
}

// A measuring context whose fonts answer no outline metrics, except "Arial" when allowed.
class NoMetricsDevice : public PdfFontDevice {
public:
    explicit NoMetricsDevice(bool arialHasMetrics) : m_arialHasMetrics(arialHasMetrics) {}
    std::optional<OutlineMetrics> GetOutlineTextMetrics() override {
        ++Requests;
        if (m_arialHasMetrics && SelectedFont().Name() == "Arial")
            return PdfFontDevice::GetOutlineTextMetrics();
        return std::nullopt;
    }
    int Requests = 0;

private:
    bool m_arialHasMetrics;
};

TEST(FontRecordTest, FontWithoutOutlineMetricsTakesThemFromArial) {
    auto device = std::make_unique<NoMetricsDevice>(true);
    NoMetricsDevice* dc = device.get();
    TfrxPDFFont record(TitleFont(), std::move(device));
    EXPECT_EQ(dc->Requests, 2);
    ASSERT_TRUE(record.Metrics);
    // Liberation Sans at an em of 1000: 905 + 212.
    EXPECT_EQ(record.Metrics->otmTextMetrics.tmHeight, 1117);
    EXPECT_EQ(record.Metrics->otmTextMetrics.tmWeight, 700);
    EXPECT_EQ(record.FontCopy.Name(), "Times New Roman");
    // Glyphs still come from the memo's family: Liberation Serif Bold's "A" is 722 wide (the
    // sans serif one would be 667).
    record.RemapString(u"A", false);
    EXPECT_EQ(record.GlyphWidths, (std::vector<std::int32_t>{722}));
    EXPECT_EQ(record.GetFontName(), "Times#20New#20Roman,Bold");
}

TEST(FontRecordTest, NoMetricsAtAllLeavesMetricsEmpty) {
    TfrxPDFFont record(TitleFont(), std::make_unique<NoMetricsDevice>(false));
    EXPECT_FALSE(record.Metrics);
    EXPECT_EQ(record.RemapString(u"A\U0001F600", false), (std::u16string{36, 0}));
    EXPECT_EQ(record.GlyphUnicodes, (std::vector<char32_t>{0x1F, 0x1F}));
}

// A measuring context that serves fixed font data.
class DataDevice : public PdfFontDevice {
public:
    std::optional<std::vector<std::uint8_t>> Collection;
    std::optional<std::vector<std::uint8_t>> Whole;
    std::vector<std::uint32_t> Asked;
    std::optional<std::vector<std::uint8_t>> GetFontData(std::uint32_t table) override {
        Asked.push_back(table);
        return table == FontData::kCollection ? Collection : Whole;
    }
};

TEST(FontRecordTest, FontFileIsTheWholeFile) {
    TfrxPDFFont record(TitleFont());
    record.GetFontFile();
    const ResolvedFont face = FontResolver::Instance().Resolve("Times New Roman", fsBold);
    const auto file = FontData::ReadFile(face.FilePath);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(record.FontProgram, *file);
    EXPECT_EQ(record.FontProgramSize, static_cast<int>(file->size()));
}

TEST(FontRecordTest, FontFileOfACollectionIsTheCollection) {
    auto device = std::make_unique<DataDevice>();
    DataDevice* dc = device.get();
    std::vector<std::uint8_t> ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1,
                                     0,   0,   0,   16,  0, 1, 0, 0, 0, 0, 0, 0};
    dc->Collection = ttc;
    dc->Whole = std::vector<std::uint8_t>{0, 1, 0, 0};
    TfrxPDFFont record(TitleFont(), std::move(device));
    record.GetFontFile();
    EXPECT_EQ(record.FontProgram, ttc);
    EXPECT_EQ(record.FontProgramSize, static_cast<int>(ttc.size()));
    EXPECT_EQ(dc->Asked, (std::vector<std::uint32_t>{FontData::kCollection}));

    // Not in a collection: the whole file is asked for next.
    dc->Collection.reset();
    dc->Asked.clear();
    record.GetFontFile();
    EXPECT_EQ(record.FontProgram, (std::vector<std::uint8_t>{0, 1, 0, 0}));
    EXPECT_EQ(dc->Asked, (std::vector<std::uint32_t>{FontData::kCollection, FontData::kWholeFile}));

    // Something that is not a TrueType program (a CFF font here) gives no program at all.
    dc->Whole = std::vector<std::uint8_t>{'O', 'T', 'T', 'O', 0, 0};
    record.GetFontFile();
    EXPECT_TRUE(record.FontProgram.empty());
    EXPECT_EQ(record.FontProgramSize, 0);
}

// The subset cut from the font file the record shapes with is the one cut from the program
// GetFontFile reads, of the record's own face: a memo font's, and a bound face that is the
// second face of a collection.
TEST(FontRecordTest, SubsetFontFileCutsTheProgramGetFontFileReads) {
    const std::optional<ResolvedFont> hei = FontResolver::Instance().ResolveCovering(U'\u6587', 0);
    ASSERT_TRUE(hei.has_value());
    ASSERT_TRUE(FontData::Read(hei->FilePath, 1, FontData::kCollection).has_value())
        << hei->FilePath << " is not a collection of two faces";
    ResolvedFont mono = *hei;
    mono.FaceIndex = 1;
    struct Case {
        const char* Name;
        std::unique_ptr<TfrxPDFFont> Record;
        std::u16string Text;
        int FaceIndex;
    };
    Case cases[] = {
        {"memo font", std::make_unique<TfrxPDFFont>(TitleFont()), u"CONSIMTAMANT \u0102\u0218", 0},
        {"second face of a collection", std::make_unique<TfrxPDFFont>(mono), u"\u6587\u6CC9 AB", 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrxPDFFont& record = *c.Record;
        record.RemapString(c.Text, false);
        ASSERT_FALSE(record.UsedGlyphs.empty());
        const std::optional<PdfFontSubset> subset = record.SubsetFontFile();
        ASSERT_TRUE(subset.has_value());
        EXPECT_TRUE(record.FontProgram.empty()); // nothing of the file is copied
        EXPECT_EQ(record.FontProgramFaceIndex, c.FaceIndex);

        record.GetFontFile();
        ASSERT_GT(record.FontProgramSize, 0);
        EXPECT_EQ(record.FontProgramFaceIndex, c.FaceIndex);
        const std::optional<PdfFontSubset> expected =
            frxSubsetFont(record.FontProgram, record.FontProgramFaceIndex, record.UsedGlyphs);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(subset->Program, expected->Program);
        EXPECT_EQ(subset->Glyphs, expected->Glyphs);
    }
}

// A record bound to a file of the test's (its metrics are not asked for).
std::unique_ptr<TfrxPDFFont> RecordOfFile(const std::string& path) {
    ResolvedFont face;
    face.FilePath = path;
    face.Family = "Test Face";
    auto device = std::make_unique<NoMetricsDevice>(false);
    device->BindFace(face);
    auto record = std::make_unique<TfrxPDFFont>(TitleFont(), std::move(device));
    record->BoundFace = face;
    return record;
}

// No subset comes from a file that is no TrueType program or cannot be cut; GetFontFile still
// reads the whole program of one that is TrueType, which is then embedded as it is.
TEST(FontRecordTest, NoSubsetOfWhatIsNoTrueTypeProgram) {
    const test::TempDir dir;
    const std::string sfnt = std::string("\0\1\0\0", 4) + std::string(60, '\x7F');
    struct Case {
        const char* Name;
        std::optional<std::string> Bytes; // none: no file at all
        bool WholeProgram;
    } cases[] = {
        {"CFF outlines", "OTTO" + std::string(60, '\0'), false},
        {"TrueType header over junk", sfnt, true},
        {"empty file", std::string(), false},
        {"missing file", std::nullopt, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = (dir.Path() / ("face" + std::to_string(n++) + ".ttf")).string();
        if (c.Bytes) test::WriteFile(path, *c.Bytes);
        const std::unique_ptr<TfrxPDFFont> record = RecordOfFile(path);
        EXPECT_FALSE(record->SubsetFontFile().has_value());
        EXPECT_TRUE(record->FontProgram.empty());
        record->GetFontFile();
        EXPECT_EQ(record->FontProgramSize, c.WholeProgram ? static_cast<int>(c.Bytes->size()) : 0);
    }
}

TEST(FontRecordTest, CleanupEmptiesTheRecord) {
    TfrxPDFFont record(TitleFont());
    record.RemapString(u"AB", false);
    record.GetFontFile();
    record.Cleanup();
    EXPECT_TRUE(record.UsedGlyphs.empty());
    EXPECT_TRUE(record.GlyphWidths.empty());
    EXPECT_TRUE(record.GlyphUnicodes.empty());
    EXPECT_TRUE(record.FontProgram.empty());
    EXPECT_EQ(record.FontProgramSize, 0);
    EXPECT_FALSE(record.Metrics);
    EXPECT_FALSE(record.MeasureBitmap);
    EXPECT_EQ(record.RemapString(u"AB", false), u""); // nothing left to measure with
}

} // namespace
} // namespace cf
