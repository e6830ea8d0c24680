// Fonts in written documents: the font table of an export, and the files as PDF readers see them.
#include "pdf/TfrxPDFExport.h"

#include "pdf/PdfDocumentWriter.h"
#include "pdf/PdfFontTable.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfTestTools.h"
#include "pdf/TfrxPDFFont.h"
#include "platform/CodePage.h"
#include "platform/FontData.h"
#include "report/TfrxPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

namespace cf {
namespace {

using test::MakeFont;

TFont TitleFont() {
    TFont font = MakeFont("Times New Roman", fsBold, -20);
    font.SetCharset(EASTEUROPE_CHARSET);
    return font;
}

TEST(FontTableTest, RecordsAreKeyedByExactFamilyAndWholeStyleSet) {
    PdfFontTable table;
    TfrxPDFFont& title = table.Lookup(TitleFont());
    EXPECT_EQ(title.ResourceName, "/F0");
    // Another size, colour and charset of the same typeface: the same record.
    TFont other = MakeFont("Times New Roman", fsBold, -40);
    other.SetColor(clRed);
    EXPECT_EQ(&table.Lookup(other), &title);
    EXPECT_EQ(title.FontCopy.Color(), clBlack); // the record keeps what created it
    EXPECT_EQ(title.FontCopy.Charset(), EASTEUROPE_CHARSET);

    TfrxPDFFont& arial = table.Lookup(MakeFont("Arial", 0, -13));
    TfrxPDFFont& lower = table.Lookup(MakeFont("arial", 0, -13));
    TfrxPDFFont& underlined = table.Lookup(MakeFont("Arial", fsUnderline, -13));
    TfrxPDFFont& plainSerif = table.Lookup(MakeFont("Times New Roman", 0, -20));
    EXPECT_EQ(arial.ResourceName, "/F1");
    EXPECT_EQ(lower.ResourceName, "/F2");
    EXPECT_EQ(underlined.ResourceName, "/F3");
    EXPECT_EQ(plainSerif.ResourceName, "/F4");
    EXPECT_EQ(&table.Lookup(MakeFont("Arial", fsUnderline, -8)), &underlined);
    // A plain and an underlined font of one family share the PDF name.
    EXPECT_EQ(arial.GetFontName(), underlined.GetFontName());
    ASSERT_EQ(table.Entries().size(), 5u);
    EXPECT_EQ(table.Entries()[3].get(), &underlined);
    table.Clear();
    EXPECT_TRUE(table.Entries().empty());
}

// Writes documents through a test-only page content: positioned lines in table fonts.
class FontPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::FixDocumentIdentity(pdf);
        pdf.ShowDialog = false;
        pdf.FileName = File().string();
    }
    std::filesystem::path File() const { return dir.Path() / "fonts.pdf"; }

    // One "BT ... Tj ET" line in the font's record, the way the page content writes text.
    void Line(const TFont& font, int size, int x, int y, const std::u16string& text,
              bool rtl = false) {
        TfrxPDFFont& record = pdf.Writer().Fonts().Lookup(font);
        pdf.Writer().PageContent().Write(
            record.ResourceName + " " + std::to_string(size) + " Tf\r\n" + "BT\r\n" +
            std::to_string(x) + " " + std::to_string(y) + " Td\r\n<" +
            StrToHex(record.RemapString(text, rtl)) + "> Tj\r\nET\r\n");
    }

    void Export(int pages, const std::function<void(int)>& onPage) {
        ASSERT_TRUE(pdf.Start());
        for (int i = 0; i < pages; ++i) {
            TfrxReportPage page; // A4 by default
            pdf.StartPage(page, i);
            onPage(i);
            pdf.FinishPage(page, i);
        }
        pdf.Finish();
    }

    std::string Text(const std::string& password = "") const {
        std::vector<std::string> args;
        if (!password.empty()) args = {"-upw", password};
        args.push_back(File().string());
        args.push_back("-");
        return test::RunPdfTool("pdftotext", args).Stdout;
    }

    std::string Fonts(const std::string& password = "") const {
        std::vector<std::string> args;
        if (!password.empty()) args = {"-upw", password};
        args.push_back(File().string());
        return test::RunPdfTool("pdffonts", args).Stdout;
    }

    void ExpectQpdfClean(const std::string* password = nullptr) {
        std::string details;
        EXPECT_TRUE(test::QpdfCheck(File(), &details, password)) << details;
    }

    test::TempDir dir;
    TfrxPDFExport pdf;
};

const std::u16string kTitle =
    u"CONSIMTAMANT DE PRELUCRARE A DATELOR CU CARACTER PERSONAL CF. Regulamentului (UE) "
    u"679/2016";

struct DocumentCase {
    const char* Name;
    bool Compressed;
    bool Embedded;
};

class FontDocumentTest : public FontPdfTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(FontDocumentTest, ReadersSeeTheCompositeFontAndTheText) {
    pdf.Compressed = GetParam().Compressed;
    pdf.EmbeddedFonts = GetParam().Embedded;
    Export(1, [&](int) {
        Line(TitleFont(), 15, 40, 780, kTitle.substr(0, 58));
        Line(TitleFont(), 15, 40, 760, kTitle.substr(58));
        Line(TitleFont(), 12, 40, 730, u"\u0102\u00CE\u0218\u021A \u0103\u00EE\u0219\u021B");
    });
    ExpectQpdfClean();

    const std::string bytes = test::ReadFile(File());
    // One page: content 2, font 3, page 4, then the font's objects and the rest.
    const std::string first = GetParam().Embedded ? "5" : "";
    EXPECT_NE(bytes.find("/Font << /F0 3 0 R >>\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("/FontFile2") != std::string::npos, GetParam().Embedded);
    const int descriptor = GetParam().Embedded ? 6 : 5;
    EXPECT_NE(bytes.find("\r\n" + std::to_string(descriptor) +
                         " 0 obj\r\n<<\r\n/Type /FontDescriptor\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("\r\n3 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type0\r\n"
                         "/BaseFont /Times#20New#20Roman,Bold\r\n/Encoding /Identity-H\r\n"),
              std::string::npos);
    EXPECT_EQ(bytes.find("begincmap") != std::string::npos, !GetParam().Compressed);

    // name  type  encoding  emb sub uni object ID
    const std::string fonts = Fonts();
    const std::regex row(std::string(R"(Times New Roman,Bold\s+CID TrueType\s+Identity-H\s+)") +
                         (GetParam().Embedded ? "yes" : "no") + R"(\s+no\s+yes\s+3\s+0)");
    EXPECT_TRUE(std::regex_search(fonts, row)) << fonts;

    const std::string text = Text();
    EXPECT_NE(text.find(WideToUtf8(kTitle.substr(0, 57))), std::string::npos) << text;
    EXPECT_NE(text.find("Regulamentului (UE) 679/2016"), std::string::npos) << text;
    EXPECT_NE(text.find("ĂÎȘȚ ăîșț"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Settings, FontDocumentTest,
                         ::testing::Values(DocumentCase{"PlainNotEmbedded", false, false},
                                           DocumentCase{"CompressedNotEmbedded", true, false},
                                           DocumentCase{"PlainEmbedded", false, true},
                                           DocumentCase{"CompressedEmbedded", true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The whole font file is embedded, and the reader gets it back unchanged.
TEST_F(FontPdfTest, EmbeddedProgramIsTheWholeFontFile) {
    pdf.EmbeddedFonts = true;
    Export(1, [&](int) { Line(TitleFont(), 15, 40, 780, u"CONSIMTAMANT"); });
    ExpectQpdfClean();
    const ResolvedFont face = FontResolver::Instance().Resolve("Times New Roman", fsBold);
    const std::vector<std::uint8_t> file = FontData::ReadFile(face.FilePath).value();
    EXPECT_EQ(test::QpdfStreamData(File(), 5), std::string(file.begin(), file.end()));
}

// Two fonts, the second first used on page 3, each written once with every glyph of the run;
// a Hebrew line set right to left extracts as the word it was.
TEST_F(FontPdfTest, FontsOfSeveralPages) {
    const TFont sans = MakeFont("Arial", fsItalic, -16);
    const std::u16string shalom = u"\u05E9\u05DC\u05D5\u05DD";
    Export(3, [&](int i) {
        Line(TitleFont(), 15, 40, 780, u"PAGE " + Utf8ToWide(std::to_string(i + 1)));
        if (i == 2) {
            Line(sans, 12, 40, 700, u"Second font");
            Line(sans, 12, 40, 680, shalom, true);
        }
    });
    ExpectQpdfClean();
    const std::string fonts = Fonts();
    EXPECT_NE(fonts.find("Times New Roman,Bold"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("Arial,Italic"), std::string::npos) << fonts;
    const std::string text = Text();
    for (const char* s : {"PAGE 1", "PAGE 2", "PAGE 3", "Second font"})
        EXPECT_NE(text.find(s), std::string::npos) << s << " in " << text;
    EXPECT_NE(text.find(WideToUtf8(shalom)), std::string::npos) << text;
    // Glyphs of all pages are in the one widths array: P 51, A 36, G 42, E 40, space 3, digits.
    const std::string bytes = test::ReadFile(File());
    const auto w = bytes.find("/BaseFont /Times#20New#20Roman,Bold\r\n/CIDSystemInfo");
    ASSERT_NE(w, std::string::npos);
    const std::string widths = bytes.substr(bytes.find("/W [", w), 90);
    EXPECT_EQ(widths.substr(0, widths.find("]\r\n") + 1),
              "/W [ 51 [611] 36 [722] 42 [778] 40 [667] 3 [250] 20 [500] 21 [500] 22 [500] ]");
}

// With protection the font streams are encrypted; readers with the password get them back.
TEST_F(FontPdfTest, ProtectedDocumentWithEmbeddedFont) {
    pdf.UserPassword = "USER";
    pdf.OwnerPassword = "OWNER";
    pdf.EmbeddedFonts = false; // protection embeds anyway (EmbedFontsIfProtected)
    Export(1, [&](int) { Line(TitleFont(), 15, 40, 780, u"CONSIMTAMANT DE PRELUCRARE"); });
    const std::string user = "USER";
    ExpectQpdfClean(&user);
    const std::string bytes = test::ReadFile(File());
    EXPECT_NE(bytes.find("/FontFile2 5 0 R"), std::string::npos);
    // Its CIDSystemInfo strings are encrypted like every other string.
    EXPECT_NE(bytes.find("/Supplement 0"), std::string::npos);
    EXPECT_EQ(bytes.find("/Registry (Adobe)"), std::string::npos);
    EXPECT_NE(Text("USER").find("CONSIMTAMANT DE PRELUCRARE"), std::string::npos);
    EXPECT_NE(Fonts("USER").find("yes no  yes"), std::string::npos) << Fonts("USER");
    EXPECT_NE(test::QpdfStreamData(File(), 7, "USER").find("/CMapName /Times#20New#20Roman+Bold"),
              std::string::npos);
}

} // namespace
} // namespace cf
