// The vector road of memos with tags: which memos take it, and the operators the PDF canvas
// writes for text runs, clipping, decorations and paths.
#include "pdf/PdfCanvas.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "pdf/PdfDocumentWriter.h"
#include "pdf/PdfMemorySink.h"
#include "pdf/PdfPageContent.h"
#include "pdf/PdfPageContext.h"
#include "pdf/PdfTestTools.h"
#include "pdf/TfrxPDFExport.h"
#include "pdf/TfrxPDFFont.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPage.h"

namespace cf {
namespace {

std::string Crlf(const std::string& text) {
    return std::regex_replace(text, std::regex("\n"), "\r\n");
}

// One A4 page with 10 mm margins, memos written one at a time with the vector road on.
class VectorContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureGuiApplication(); }
    void SetUp() override {
        test::FixDocumentIdentity(pdf);
        pdf.VectorText = true;
        pdf.EmbeddedFonts = true;
        pdf.FileName = (dir.Path() / "vector.pdf").string();
        page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 10;
        ASSERT_TRUE(pdf.Start());
        pdf.StartPage(page, 0);
    }
    void TearDown() override {
        pdf.FinishPage(page, 0);
        pdf.Finish();
        std::string details;
        EXPECT_TRUE(test::QpdfCheck(dir.Path() / "vector.pdf", &details)) << details;
    }

    std::string Content(TfrxView& view) {
        const std::size_t before = pdf.Writer().PageContent().Bytes().size();
        pdf.AddObject(view);
        return pdf.Writer().PageContent().Bytes().substr(before);
    }

    std::unique_ptr<TfrxMemoView> Memo(const std::u16string& text) {
        auto memo = std::make_unique<TfrxMemoView>();
        memo->SetBounds(100, 100, 200, 60);
        memo->Memo = {text};
        memo->AllowHTMLTags = true;
        memo->SetFont(test::MakeFont("Times New Roman", 0, -16));
        return memo;
    }

    test::TempDir dir;
    TfrxPDFExport pdf;
    TfrxReportPage page;
};

TEST_F(VectorContentTest, MemosThatNeedTheirTagsDrawnTakeTheVectorRoad) {
    struct Row {
        const char16_t* text;
        bool exportTags;
        TBrushStyle brush;
        const char* road;
    };
    const Row rows[] = {
        {u"<i>x</i> y", true, bsClear, "vector"},
        {u"a<b", true, bsSolid, "vector"},
        {u"plain", true, bsSolid, "text"},
        {u"<i>x</i>", false, bsSolid, "text"},
        {u"<i>hatched</i>", true, bsCross, "picture"},
    };
    for (const Row& row : rows) {
        auto memo = Memo(row.text);
        pdf.HTMLTags = row.exportTags;
        memo->BrushStyle = row.brush;
        const std::string content = Content(*memo);
        const bool picture = content.find("\r\nBI\r\n") != std::string::npos;
        const bool text = content.find("> Tj\r\n") != std::string::npos;
        const bool vector = content.find(">] TJ\r\n") != std::string::npos;
        EXPECT_EQ(picture, std::string(row.road) == "picture") << content;
        EXPECT_EQ(text, std::string(row.road) == "text") << content;
        EXPECT_EQ(vector, std::string(row.road) == "vector") << content;
    }
}

TEST_F(VectorContentTest, MemoIsDrawnOnThePictureGridInsideItsOwnState) {
    auto memo = Memo(u"<i>Ab</i> c");
    memo->Color = clYellow;
    memo->Frame.Typ = {ftBottom};
    // Device pixels at three per report pixel, y downwards, from the memo's corner; the fill,
    // then the text clipped to the memo's text rectangle (gaps of 2 and 1 pixels, right and
    // bottom one pixel beyond), the italic run and the regular one at an em of 3 x 16 pixels;
    // the frame's bottom line after the memo's state, as on the other roads.
    EXPECT_EQ(Content(*memo), Crlf(R"(q
0.25 0 0 -0.25 75.50 766.75 cm
1 1 0 rg
0 0 600 180 re f
q
6 3 589 175 re W n
BT
/F0 48 Tf
0 0 0 rg
1 0 0 -1 6 46 Tm
[<0024>7<0045>] TJ
/F1 48 Tf
1 0 0 -1 59 46 Tm
[<00030046>] TJ
ET
Q
Q
0 0 0 RG
[] 0 d
0.75 w
75.50 721.75 m
225.50 721.75 l
S
)"));

    ASSERT_EQ(pdf.Writer().Fonts().Entries().size(), 2u);
    auto* first = dynamic_cast<TfrxPDFFont*>(pdf.Writer().Fonts().Entries()[0].get());
    auto* second = dynamic_cast<TfrxPDFFont*>(pdf.Writer().Fonts().Entries()[1].get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->FontCopy.Style(), fsItalic);
    EXPECT_EQ(second->FontCopy.Style(), 0);
    // "Ab" in italics, " c" upright: each glyph recorded with its own character.
    EXPECT_EQ(first->GlyphUnicodes, (std::vector<char32_t>{u'A', u'b'}));
    EXPECT_EQ(second->GlyphUnicodes, (std::vector<char32_t>{u' ', u'c'}));
}

TEST_F(VectorContentTest, EveryStyleOfTheTagsHasAFontRecord) {
    auto memo = Memo(u"a <i>b</i> <b>c</b> <u>d</u> <b><i>e</i></b> <sub>2</sub>");
    Content(*memo);
    std::vector<std::pair<TFontStyles, std::string>> records;
    for (const auto& entry : pdf.Writer().Fonts().Entries()) {
        const auto* record = dynamic_cast<TfrxPDFFont*>(entry.get());
        ASSERT_NE(record, nullptr);
        records.emplace_back(record->FontCopy.Style(), record->ResourceName);
    }
    const std::vector<std::pair<TFontStyles, std::string>> expected = {
        {0, "/F0"},           {fsItalic, "/F1"},          {fsBold, "/F2"},
        {fsUnderline, "/F3"}, {fsBold | fsItalic, "/F4"},
    };
    EXPECT_EQ(records, expected);
}

// The canvas by itself, on a memory stream.
class PdfCanvasTest : public VectorContentTest {
protected:
    void SetFont(TFontStyles style, TColor color) {
        CanvasFont font;
        font.Name = "Times New Roman";
        font.Height = -52;
        font.Style = style;
        font.Color = color;
        canvas->SetFont(font);
    }
    void SetUp() override {
        VectorContentTest::SetUp();
        canvas = std::make_unique<PdfCanvas>(pdf.Page(), out);
    }
    PdfMemorySink out;
    std::unique_ptr<PdfCanvas> canvas;
};

TEST_F(PdfCanvasTest, TextRunPutsEveryGlyphAtItsAdvance) {
    SetFont(0, clRed);
    // "A" is 722 thousandths wide; the next glyph is to start 30 pixels on, which is
    // 30 / 52 em = 576.92 thousandths: the position moves back by 145.
    const int advances[] = {30, 40, 10};
    canvas->TextOut(10, 20, 0, nullptr, u"AV.", advances);
    canvas->Finish();
    // Then "V" (722) leaves the position at 1299, and "." is to start at 70 / 52 em = 1346.15:
    // forward by 47. The baseline lies the font's ascent (46 pixels at this em) below y.
    EXPECT_EQ(out.Bytes(), Crlf("BT\n/F0 52 Tf\n1 0 0 rg\n1 0 0 -1 10 66 Tm\n"
                                "[<0024>145<0039>-47<0011>] TJ\nET\n"));
}

TEST_F(PdfCanvasTest, ClippedRunsShareOneClipAndDecorationsFollowTheRun) {
    SetFont(fsUnderline, clBlack);
    const TRect clip{0, 0, 100, 50};
    const int advances[] = {20, 20};
    canvas->TextOut(0, 0, ETO_CLIPPED, &clip, u"ab", advances);
    canvas->TextOut(40, 0, ETO_CLIPPED, &clip, u"cd", advances);
    canvas->Finish();
    // One clip for both runs; each run underlined along its 40 pixels, 3 pixels thick,
    // centred 4 pixels below the baseline (46 pixels below the top at this em).
    EXPECT_EQ(out.Bytes(), Crlf(R"(q
0 0 100 50 re W n
BT
/F0 52 Tf
0 0 0 rg
1 0 0 -1 0 46 Tm
[<0044>59<0045>] TJ
ET
0 48.50 m 40 48.50 l 40 51.50 l 0 51.50 l h f
BT
1 0 0 -1 40 46 Tm
[<0046>59<0047>] TJ
ET
40 48.50 m 80 48.50 l 80 51.50 l 40 51.50 l h f
Q
)"));
}

TEST_F(PdfCanvasTest, FillsAndLinesArePaths) {
    canvas->SetBrush(clBlue, CanvasBrush::Solid);
    canvas->FillRect(TRect{1, 2, 11, 22});
    canvas->SetPen(clRed, 3, CanvasPen::Dash);
    canvas->MoveTo(0, 5);
    canvas->LineTo(30, 5);
    canvas->SetPen(clRed, 0, CanvasPen::Solid);
    canvas->LineTo(30, 40);
    canvas->SetBrush(clBlue, CanvasBrush::Clear);
    canvas->FillRect(TRect{0, 0, 5, 5}); // nothing
    canvas->Finish();
    EXPECT_EQ(out.Bytes(), Crlf(R"(0 0 1 rg
1 2 10 20 re f
1 0 0 RG
3 w
[12 6] 0 d
0.50 5.50 m 30.50 5.50 l S
1 w
[] 0 d
30.50 5.50 m 30.50 40.50 l S
)"));
}

} // namespace
} // namespace cf
