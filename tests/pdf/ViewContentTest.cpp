// Page content of single views: the road each takes, exact fragments of the text, line, shape,
// frame and link writers, and qpdf's check of documents with every kind of view.
#include "pdf/PdfDocumentWriter.h"
#include "pdf/PdfPageContext.h"
#include "pdf/TfrxPDFExport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pdf/PdfPageContent.h"
#include "pdf/PdfTestTools.h"
#include "platform/Exception.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxLineView.h"
#include "report/TfrxPage.h"
#include "report/TfrxPictureView.h"
#include "report/TfrxShapeView.h"

namespace cf {
namespace {

TEST(DashPatternTest, FollowsStyleAndWidth) {
    struct Row {
        TfrxFrameStyle style;
        Extended width;
        const char* pattern;
    };
    const Row rows[] = {
        {fsSolid, 1, "[] 0 d"},
        {fsDash, 1, "[6 ] 0 d"},
        {fsDot, 1, "[2 6 ] 0 d"},
        {fsDashDot, 2, "[12 12 4 12 ] 0 d"},
        {fsDashDotDot, 0.5, "[3 3 1 3 1 3 ] 0 d"},
        {fsDouble, 1, "[] 0 d"},
        {fsAltDot, 1, "[] 0 d"},
        {fsSquare, 3, "[] 0 d"},
        {fsDash, 1.25, "[7.50 ] 0 d"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PdfDashPattern(row.style, row.width), row.pattern) << int(row.style);
}

// One A4 page with 10 mm margins (the consent page's), views written one at a time.
class ViewContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureGuiApplication(); }
    void SetUp() override {
        pdf.FixedGuid = "{6F9619FF-8B86-4011-B42D-00C04FC964FF}";
        pdf.FileName = (dir.Path() / "views.pdf").string();
        page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 10;
        ASSERT_TRUE(pdf.Start());
        pdf.StartPage(page, 0);
    }
    void TearDown() override {
        pdf.FinishPage(page, 0);
        pdf.Finish();
        std::string details;
        EXPECT_TRUE(test::QpdfCheck(dir.Path() / "views.pdf", &details)) << details;
    }

    // The content the view adds to the page.
    std::string Content(TfrxView& view) {
        const std::size_t before = pdf.Writer().PageContent().Bytes().size();
        pdf.AddObject(view);
        return pdf.Writer().PageContent().Bytes().substr(before);
    }

    std::unique_ptr<TfrxMemoView> Memo(const std::u16string& text) {
        auto memo = std::make_unique<TfrxMemoView>();
        memo->SetBounds(100, 100, 200, 60);
        memo->Memo = {text};
        return memo;
    }

    test::TempDir dir;
    TfrxPDFExport pdf;
    TfrxReportPage page;
};

bool IsPicture(const std::string& content) {
    return content.find("\r\nBI\r\n") != std::string::npos;
}
bool IsText(const std::string& content) {
    return content.find(" Tf\r\n") != std::string::npos;
}

TEST_F(ViewContentTest, MemosTakeTheTextRoadUnlessTagsNeedDrawing) {
    struct Row {
        const char16_t* text;
        bool allowTags;
        bool exportTags;
        TBrushStyle brush;
        bool picture;
    };
    const Row rows[] = {
        {u"plain", true, true, bsSolid, false},
        {u"a<b", true, true, bsClear, true}, // a "<" that is no tag still needs drawing
        {u"<i>x</i>", true, false, bsSolid, false},
        {u"<i>x</i>", false, true, bsSolid, false},
        {u"hatched", false, true, bsCross, true},
    };
    for (const Row& row : rows) {
        auto memo = Memo(row.text);
        memo->AllowHTMLTags = row.allowTags;
        pdf.HTMLTags = row.exportTags;
        memo->BrushStyle = row.brush;
        const std::string content = Content(*memo);
        EXPECT_EQ(IsPicture(content), row.picture) << content;
        EXPECT_EQ(IsText(content), !row.picture) << content;
    }
}

TEST_F(ViewContentTest, PictureScaleFollowsTheBrush) {
    auto solid = Memo(u"<b>x</b>");
    solid->AllowHTMLTags = true;
    EXPECT_NE(Content(*solid).find("/W 603\r\n/H 183\r\n"), std::string::npos); // 3 x + 3
    auto hatched = Memo(u"x");
    hatched->BrushStyle = bsHorizontal;
    EXPECT_NE(Content(*hatched).find("/W 201\r\n/H 61\r\n"), std::string::npos); // 1 x + 1
}

TEST_F(ViewContentTest, TextRoadFragments) {
    // haBlock is placed like haLeft; haRight with character spacing moves right by it.
    auto left = Memo(u"Abc");
    auto block = Memo(u"Abc");
    block->HAlign = haBlock;
    const std::string leftText = Content(*left);
    EXPECT_EQ(Content(*block), leftText);
    auto right = Memo(u"Abc");
    right->HAlign = haRight;
    right->CharSpacing = 2;
    const std::string rightText = Content(*right);
    EXPECT_NE(rightText.find("1.50 Tc\r\n"), std::string::npos);
    EXPECT_EQ(leftText.find(" Tc\r\n"), std::string::npos);

    // A transparent font colour writes black text and a white underline.
    auto underlined = Memo(u"Abc");
    TFont font = underlined->Font();
    font.SetColor(clTransparent);
    font.SetStyle(fsUnderline);
    underlined->SetFont(font);
    const std::string u = Content(*underlined);
    EXPECT_NE(u.find("0 0 0 rg\r\n"), std::string::npos);
    EXPECT_NE(u.find("ET\r\n1 1 1 RG\r\n0.80 w\r\n"), std::string::npos) << u;

    // No lines: clip and state only, no font.
    auto empty = Memo(u"");
    empty->Memo.clear();
    EXPECT_EQ(Content(*empty), test::WithCrLf("q\n74.75 721 151.50 46.50 re\nW\nn\nQ\n"));
}

TEST_F(ViewContentTest, FrameShadowBackgroundAndRotation) {
    auto memo = Memo(u"Abc");
    memo->Color = clRed;
    memo->Frame.Typ = {ftTop, ftLeft};
    memo->Frame.SetStyle(fsDash);
    memo->Frame.DropShadow = true;
    const std::string content = Content(*memo);
    const std::string expected = test::WithCrLf(R"(q
74.75 721 151.50 46.50 re
W
n
0 0 0 rg
0 0 0 RG
222.50 721.75 3 42 re
B
78.50 721.75 147 3 re
B
1 0 0 rg
75.50 724.75 147 42 re
f
0 0 0 RG
[6 ] 0 d
0.75 w
75.50 766.75 m
222.50 766.75 l
S
[6 ] 0 d
0.75 w
75.50 766.75 m
75.50 724.75 l
S
/F0 10 Tf
)");
    EXPECT_EQ(content.substr(0, expected.size()), expected);

    // A frame without colour, or with colour but no sides, writes no lines.
    auto noColor = Memo(u"Abc");
    noColor->Frame.Typ = {ftTop};
    noColor->Frame.SetColor(clTransparent);
    auto noSides = Memo(u"Abc");
    EXPECT_EQ(Content(*noColor).find(" RG\r\n"), std::string::npos);
    EXPECT_EQ(Content(*noSides).find(" RG\r\n"), std::string::npos);

    auto turned = Memo(u"Abc");
    turned->Rotation = 90;
    // Turned about the middle of the box: X(200), Y(130).
    const std::string turnedText = Content(*turned);
    EXPECT_NE(turnedText.find("\r\n0.00 1 -1 0.00 150.50 744.25 cm\r\n"), std::string::npos)
        << turnedText;
}

TEST_F(ViewContentTest, LineAndShapePaths) {
    // A line from (100, 100) to (140, 100) pixels with its arrowheads; each head repeats the
    // line's dash pattern, a solid one is closed and filled.
    struct LineRow {
        TfrxFrameStyle style;
        bool arrowStart, arrowEnd, solid;
        const char* content;
    };
    const LineRow lines[] = {
        {fsSolid, false, true, true, R"([] 0 d
0 0 0 RG
0.75 w
75.50 766.75 m
105.50 766.75 l
S
[] 0 d
90.50 770.50 m
105.50 766.75 l
90.50 763 l
1 j
0 0 0 rg
b
)"},
        {fsDash, true, false, false, R"([6 ] 0 d
0 0 0 RG
0.75 w
75.50 766.75 m
105.50 766.75 l
S
[6 ] 0 d
90.50 763 m
75.50 766.75 l
90.50 770.50 l
S
)"},
    };
    for (const LineRow& row : lines) {
        TfrxLineView line;
        line.SetBounds(100, 100, 40, 0);
        line.Frame.SetStyle(row.style);
        line.ArrowStart = row.arrowStart;
        line.ArrowEnd = row.arrowEnd;
        line.ArrowSolid = row.solid;
        EXPECT_EQ(Content(line), test::WithCrLf(row.content)) << int(row.style);
    }

    TfrxShapeView shape;
    shape.SetBounds(100, 100, 40, 20);
    shape.Color = clBlue;
    EXPECT_EQ(Content(shape),
              test::WithCrLf("[] 0 d\n0 0 0 RG\n0.75 w\n0 0 1 rg\n75.50 751.75 \n30 15 re\nB\n"));
    shape.Shape = skDiagonal1;
    EXPECT_EQ(Content(shape),
              test::WithCrLf("[] 0 d\n0 0 0 RG\n0.75 w\n75.50 751.75 m\n105.50 766.75 l\nS\n"));
    shape.Shape = skTriangle;
    shape.Color = clTransparent;
    // A transparent shape still sets its fill colour (as white) and is only stroked.
    EXPECT_EQ(Content(shape),
              test::WithCrLf("[] 0 d\n0 0 0 RG\n0.75 w\n1 1 1 rg\n90.50 766.75 m 105.50 751.75 l "
                   "75.50 751.75 l 90.50 766.75 l\nS\n"));
}

TEST_F(ViewContentTest, PageBackgroundOnlyWithBackground) {
    TfrxPictureView background;
    background.Name = "_pagebackground";
    background.SetBounds(0, 0, 100, 100);
    EXPECT_EQ(Content(background), "");
    pdf.Background = true;
    EXPECT_TRUE(IsPicture(Content(background)));
    TfrxPictureView empty;
    empty.SetBounds(0, 0, 0, 100);
    EXPECT_EQ(Content(empty), "");
}

TEST_F(ViewContentTest, UrlsBecomeLinkAnnotations) {
    auto memo = Memo(u"x");
    memo->URL = "http://example.com/a(b)";
    Content(*memo);
    memo->URL = "#nowhere";
    Content(*memo);
    memo->URL = "@1";
    Content(*memo);
    EXPECT_EQ(pdf.Writer().PageAnnots().Bytes(), "2 0 R\r\n3 0 R \r\n");
    memo->URL = "@x";
    EXPECT_THROW(Content(*memo), Exception);
}

// Documents of every kind of view, each checked by qpdf (in TearDown) and by poppler.
TEST_F(ViewContentTest, EveryKindOfViewGivesAValidDocument) {
    auto memo = Memo(u"Framed, shadowed, turned and underlined");
    memo->Frame.Typ = {ftLeft, ftRight, ftTop, ftBottom};
    memo->Frame.DropShadow = true;
    memo->Rotation = 30;
    memo->Underlines = true;
    TFont font = memo->Font();
    font.SetStyle(fsUnderline | fsStrikeOut);
    memo->SetFont(font);
    memo->URL = "https://example.com/";
    pdf.AddObject(*memo);
    TfrxLineView line;
    line.SetBounds(50, 300, 200, 100);
    line.ArrowStart = line.ArrowEnd = true;
    line.URL = "@1";
    pdf.AddObject(line);
    for (int kind = skRectangle; kind <= skDiagonal2; ++kind) {
        TfrxShapeView shape;
        shape.SetBounds(50 + kind * 90, 500, 80, 50);
        shape.Shape = static_cast<TfrxShapeKind>(kind);
        shape.Color = clYellow;
        shape.Frame.SetStyle(static_cast<TfrxFrameStyle>(kind));
        pdf.AddObject(shape);
    }
    auto picture = Memo(u"<i>drawn</i>");
    picture->AllowHTMLTags = true;
    picture->Frame.Typ = {ftBottom};
    picture->SetTop(700);
    pdf.AddObject(*picture);
    EXPECT_EQ(picture->Frame.Width(), 1) << "the frame width is restored";
}

// A memo on the text road whose letters its font lacks: each stretch of them is shown in the
// record of the face that has them, and the memo's font is selected again after it; the file
// gives the letters back as text, in fonts embedded with their Unicode maps.
TEST(TextRoadLetters, AreShownInTheFontThatHasThem) {
    test::EnsureGuiApplication();
    test::TempDir dir;
    TfrxPDFExport pdf;
    pdf.FixedGuid = "{6F9619FF-8B86-4011-B42D-00C04FC964FF}";
    pdf.FileName = (dir.Path() / "letters.pdf").string();
    pdf.EmbeddedFonts = true;
    TfrxReportPage page;
    ASSERT_TRUE(pdf.Start());
    pdf.StartPage(page, 0);
    TfrxMemoView memo;
    memo.SetBounds(100, 100, 400, 60);
    memo.Memo = {u"Ion \u738B\u5C0F\u660E Pop", u"\u0645\u062D\u0645\u062F"};
    const std::size_t before = pdf.Writer().PageContent().Bytes().size();
    pdf.AddObject(memo);
    const std::string content = pdf.Writer().PageContent().Bytes().substr(before);
    pdf.FinishPage(page, 0);
    pdf.Finish();

    // The memo's font /F0, the CJK face /F1, the Arabic one /F2.
    EXPECT_NE(content.find("> Tj\r\n/F1 10 Tf\r\n<"), std::string::npos) << content;
    EXPECT_NE(content.find("> Tj\r\n/F0 10 Tf\r\n<"), std::string::npos) << content;
    EXPECT_NE(content.find("Td\r\n/F2 10 Tf\r\n<"), std::string::npos) << content;
    EXPECT_NE(content.find("> Tj\r\n/F0 10 Tf\r\nET"), std::string::npos) << content;

    const std::string file = (dir.Path() / "letters.pdf").string();
    std::string details;
    EXPECT_TRUE(test::QpdfCheck(file, &details)) << details;
    const std::string text = test::RunPdfTool("pdftotext", {"-enc", "UTF-8", file, "-"}).Stdout;
    EXPECT_NE(text.find("Ion \xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E Pop"), std::string::npos) << text;
    const std::string fonts = test::RunPdfTool("pdffonts", {file}).Stdout;
    for (const char* family : {"WenQuanYi Micro Hei ", "DejaVu Sans "}) {
        const auto at = fonts.find(std::string("\n") + family);
        ASSERT_NE(at, std::string::npos) << family << "\n" << fonts;
        const std::string line = fonts.substr(at + 1, fonts.find('\n', at + 1) - at - 1);
        EXPECT_NE(line.find(" CID TrueType "), std::string::npos) << line;
        EXPECT_NE(line.find(" yes no  yes "), std::string::npos) << line; // embedded, whole
    }
}

} // namespace
} // namespace cf
