// The document structure written by TfrxPDFExport: empty documents, pages, font resources,
// information, catalog, outline, cross-reference table, trailer and protection, checked byte
// for byte where it matters and with qpdf and poppler on every file.
#include "pdf/TfrxPDFExport.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/IShellOpener.h"
#include "pdf/PdfDocumentWriter.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfPageContext.h"
#include "pdf/PdfTestTools.h"
#include "pdf/TfrxMD5.h"
#include "platform/Exception.h"
#include "report/TfrxLineView.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"

namespace cf {
namespace {

const char* const kGuid = test::kFixedGuid;

// The fixed clock makes every run stamp the same creation and modification time, so byte-for-byte
// comparisons hold. tm_year counts from 1900 and tm_mon from zero, so tm_mon 5 is written as month
// 06 in the D: stamp.
std::tm FixedClock() {
    std::tm t{};
    t.tm_year = 2018 - 1900;
    t.tm_mon = 5;
    t.tm_mday = 27;
    t.tm_hour = 15;
    t.tm_min = 45;
    t.tm_sec = 30;
    return t;
}

// A simple font record for the tests: a standard Helvetica font written under its number.
class HelveticaFont : public PdfDocumentFont {
public:
    // Writes one complete indirect object under the number the fonts list reserved. PlaceObject
    // comes first so the xref entry records the offset where the header begins, which
    // ExpectXrefMatchesObjects checks.
    void WriteObjects(PdfDocumentWriter& writer) override {
        writer.PlaceObject(ObjectNumber);
        writer.WriteLn(ObjNumber(ObjectNumber));
        writer.WriteLn("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
        writer.WriteLn("endobj");
        ++Written;
    }
    // Counts WriteObjects calls, so a test can see how many times the font was written.
    int Written = 0;
};

// The cast holds only because the record just added is a HelveticaFont. The returned reference
// points into the writer's fonts list and lives as long as that list does.
HelveticaFont& AddFont(TfrxPDFExport& pdf) {
    return static_cast<HelveticaFont&>(pdf.Writer().Fonts().Add(std::make_unique<HelveticaFont>()));
}

// Each test writes out.pdf into its own temporary directory, with a fixed GUID and time and the
// dialog turned off. Tests that call Export more than once overwrite the same file each time.
class PdfExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        pdf.FixedGuid = kGuid;
        pdf.FixedTime = FixedClock();
        pdf.ShowDialog = false;
        pdf.FileName = (dir.Path() / "out.pdf").string();
    }

    // Exports count empty A4 pages; onPage runs between StartPage and FinishPage.
    void Export(int count, const std::function<void(int)>& onPage = {}) {
        // ASSERT_TRUE returns from Export without calling Finish when Start fails; it does not
        // stop the calling test.
        ASSERT_TRUE(pdf.Start());
        for (int i = 0; i < count; ++i) {
            TfrxReportPage page;
            pdf.StartPage(page, i);
            if (onPage) onPage(i);
            pdf.FinishPage(page, i);
        }
        pdf.Finish();
    }

    std::string Bytes() const { return test::ReadFile(dir.Path() / "out.pdf"); }
    std::filesystem::path File() const { return dir.Path() / "out.pdf"; }

    void ExpectQpdfClean(const std::string* password = nullptr) {
        std::string details;
        EXPECT_TRUE(test::QpdfCheck(File(), &details, password)) << details;
    }

    // Every xref entry names the offset where its object's header begins.
    void ExpectXrefMatchesObjects() {
        const std::string bytes = Bytes();
        // The offset after startxref is parsed from 11 bytes further on, the length of
        // "startxref\r\n". rfind takes the last such keyword.
        const auto startxref = bytes.rfind("startxref\r\n");
        ASSERT_NE(startxref, std::string::npos);
        const auto xrefAt = std::stoll(bytes.substr(startxref + 11));
        ASSERT_EQ(bytes.compare(static_cast<std::size_t>(xrefAt), 6, "xref\r\n"), 0);
        // Skips the 6-byte "xref\r\n". The subsection line then reads "0 N"; parsing from at + 2
        // skips the "0 " and yields N, the entry count that includes free object 0.
        std::size_t at = static_cast<std::size_t>(xrefAt) + 6;
        const auto lineEnd = bytes.find("\r\n", at);
        const int count = std::stoi(bytes.substr(at + 2, lineEnd - at - 2));
        at = lineEnd + 2;
        EXPECT_EQ(bytes.substr(at, 20), "0000000000 65535 f\r\n");
        // Each entry is exactly 20 bytes: a 10-digit offset, a space, a 5-digit generation, a
        // space, "n" and CRLF, so 10+1+5+1+1+2 = 20. Entry n therefore starts at at + 20*n.
        for (int n = 1; n < count; ++n) {
            const std::string line = bytes.substr(at + 20 * static_cast<std::size_t>(n), 20);
            ASSERT_EQ(line.substr(10), " 00000 n\r\n") << "entry " << n;
            const auto offset = std::stoul(line.substr(0, 10));
            const std::string header = std::to_string(n) + " 0 obj\r\n";
            EXPECT_EQ(bytes.compare(offset, header.size(), header), 0) << "object " << n;
        }
        // The trailer must follow the last entry directly, so the count in the subsection line
        // matches the entries written.
        EXPECT_EQ(bytes.substr(at + 20 * static_cast<std::size_t>(count), 9), "trailer\r\n");
    }

    test::TempDir dir;
    TfrxPDFExport pdf;
};

// Joins the lines with the CRLF ends the writer uses, including after the last line.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

// The information dictionary as written with no title set. Empty fields are written as a bare
// UTF-16 byte-order mark, and both dates come from FixedClock.
const std::string kDefaultInfo = Lines(
    {"<<", "/Title <FEFF>", "/Author <FEFF005200650070006F00720074005000610063006B>",
     "/Subject "
     "<FEFF005200650070006F00720074005000610063006B00200050004400460020006500780070006F00720074>",
     "/Keywords <FEFF>", "/Creator <FEFF>", "/Producer <FEFF>", "/CreationDate (D:20180627154530)",
     "/ModDate (D:20180627154530)", ">>", "endobj"});

// Objects follow the header with no gaps: tree, information, then catalog. Each offset is the
// previous one plus the size of the object before it. The xref table starts right after the
// catalog, and startxref gives that offset. /Size 4 counts free object 0 and the three objects.
TEST_F(PdfExportTest, DocumentWithoutPagesByteForByte) {
    Export(0);
    const std::string id = MD5String(kGuid);
    const std::string header = "%PDF-1.5\r\n";
    const std::string tree =
        Lines({"1 0 obj", "<<", "/Type /Pages", "/Kids []", "/Count 0", ">>", "endobj"});
    const std::string info = "2 0 obj\r\n" + kDefaultInfo;
    const std::string catalog =
        Lines({"3 0 obj", "<<", "/Type /Catalog", "/Pages 1 0 R", "/PageMode /UseNone",
               "/ViewerPreferences <<", "/PrintScaling /None", ">>", ">>", "endobj"});
    const auto treeAt = header.size();
    const auto infoAt = treeAt + tree.size();
    const auto catalogAt = infoAt + info.size();
    const auto xrefAt = catalogAt + catalog.size();
    const std::string expected =
        header + tree + info + catalog +
        Lines({"xref", "0 4", "0000000000 65535 f", PrepXrefPos(treeAt) + " 00000 n",
               PrepXrefPos(infoAt) + " 00000 n", PrepXrefPos(catalogAt) + " 00000 n", "trailer",
               "<<", "/Size 4", "/Root 3 0 R", "/Info 2 0 R", "/ID [<" + id + "><" + id + ">]",
               ">>", "startxref", std::to_string(xrefAt), "%%EOF"});
    EXPECT_EQ(Bytes(), expected);
    // The tree starts right after the 10-byte "%PDF-1.5\r\n" header.
    EXPECT_EQ(treeAt, 10u);
    ExpectQpdfClean();
}

// One empty page gives object 1 for the page tree, 2 for the content stream and 3 for the page.
// With compression, /Length counts the 8 compressed bytes and /Length1 the 0 bytes of the
// uncompressed content.
TEST_F(PdfExportTest, EmptyPageCompressedIsTheZeroByteZlibStream) {
    pdf.Title = u"Consent";
    Export(1);
    const std::string bytes = Bytes();
    EXPECT_NE(
        bytes.find("2 0 obj\r\n<< /Filter /FlateDecode /Length 8 /Length1 0 >>\r\nstream\r\n" +
                   std::string("\x78\x01\x03\x00\x00\x00\x00\x01", 8) +
                   "\r\nendstream\r\nendobj\r\n"),
        std::string::npos);
    EXPECT_NE(bytes.find(Lines({"3 0 obj", "<<", "/Type /Page", "/Parent 1 0 R",
                                "/MediaBox [0 0 595.50 842.25 ]", "/Resources <<", "/Font << >>",
                                "/XObject <<", ">>", "/ProcSet [/PDF /Text /ImageC ]", ">>",
                                "/Contents 2 0 R", ">>", "endobj"})),
              std::string::npos);
    EXPECT_NE(bytes.find(Lines({"1 0 obj", "<<", "/Type /Pages", "/Kids [3 0 R ]", "/Count 1"})),
              std::string::npos);
    // Text fields are written as hex UTF-16 with a FEFF byte-order mark, one 4-digit group per
    // character of the title.
    EXPECT_NE(bytes.find("/Title <FEFF0043006F006E00730065006E0074>\r\n"), std::string::npos);
    // Setting a title adds /DisplayDocTitle true ahead of /PrintScaling. The untitled catalog in
    // DocumentWithoutPagesByteForByte has no such line.
    EXPECT_NE(
        bytes.find("/ViewerPreferences <<\r\n/DisplayDocTitle true\r\n/PrintScaling /None\r\n>>"),
        std::string::npos);
    ExpectQpdfClean();
    ExpectXrefMatchesObjects();

    const auto info = test::RunPdfTool("pdfinfo", {File().string()}).Stdout;
    EXPECT_NE(info.find("Title:           Consent\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          ReportPack\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Subject:         ReportPack PDF export\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       595.5 x 842.25 pts (A4)"), std::string::npos) << info;
    EXPECT_NE(info.find("CreationDate:    Wed Jun 27 15:45:30 2018"), std::string::npos) << info;
}

TEST_F(PdfExportTest, EmptyPageUncompressed) {
    // Uncompressed, an empty content stream has only /Length 0 and no /Filter, and endstream
    // follows the stream line directly.
    pdf.Compressed = false;
    Export(1);
    EXPECT_NE(Bytes().find("2 0 obj\r\n<< /Length 0 >>\r\nstream\r\nendstream\r\nendobj\r\n"),
              std::string::npos);
    ExpectQpdfClean();
}

TEST_F(PdfExportTest, ContentStreamIsWrittenAndDeflated) {
    const std::string content = "BT\r\n/F0 24 Tf\r\n72 720 Td\r\n(Consent form) Tj\r\nET\r\n";
    // Both modes reuse the same export object and file. Whether deflated or not, qpdf must decode
    // object 2 back to exactly the bytes that were written.
    for (bool compressed : {false, true}) {
        pdf.Compressed = compressed;
        Export(1, [&](int) {
            AddFont(pdf);
            pdf.Writer().PageContent().Write(content);
        });
        const std::string bytes = Bytes();
        if (!compressed)
            EXPECT_NE(bytes.find("<< /Length " + std::to_string(content.size()) +
                                 " >>\r\nstream\r\n" + content + "endstream\r\n"),
                      std::string::npos);
        else
            EXPECT_NE(
                bytes.find(" /Length1 " + std::to_string(content.size()) + " >>\r\nstream\r\n"),
                std::string::npos);
        ExpectQpdfClean();
        EXPECT_EQ(test::QpdfStreamData(File(), 2), content) << "compressed " << compressed;
        auto text = test::RunPdfTool("pdftotext", {File().string(), "-"});
        EXPECT_NE(text.Stdout.find("Consent form"), std::string::npos) << text.Stdout;
    }
}

// Fonts are numbered when first added, within the page that adds them. A page's /Font dictionary
// lists every font reserved so far, so pages 2 and 4 list fonts they never added.
TEST_F(PdfExportTest, FontsAreListedFromThePageThatFirstUsesThem) {
    HelveticaFont* first = nullptr;
    HelveticaFont* second = nullptr;
    Export(4, [&](int i) {
        if (i == 0) first = &AddFont(pdf);
        if (i == 2) second = &AddFont(pdf);
        pdf.Writer().PageContent().Write("BT\r\n/F0 12 Tf\r\n72 720 Td\r\n(page " +
                                         std::to_string(i + 1) + ") Tj\r\nET\r\n");
    });
    ASSERT_TRUE(first && second);
    const std::string bytes = Bytes();
    // Page i's objects: content, newly reserved fonts, page.
    // 2 content, 3 F0, 4 page | 5, 6 | 7 content, 8 F1, 9 page | 10, 11.
    auto pageObject = [&](int n) {
        const auto at = bytes.find("\r\n" + std::to_string(n) + " 0 obj\r\n<<\r\n/Type /Page\r\n");
        EXPECT_NE(at, std::string::npos) << "page object " << n;
        return bytes.substr(at, bytes.find("endobj", at) - at);
    };
    // The page with index 1 added no font but still names F0, because the list carries over from
    // page 0.
    EXPECT_NE(pageObject(4).find("/Font << /F0 3 0 R >>\r\n"), std::string::npos);
    EXPECT_NE(pageObject(6).find("/Font << /F0 3 0 R >>\r\n"), std::string::npos);
    EXPECT_NE(pageObject(9).find("/Font << /F0 3 0 R /F1 8 0 R >>\r\n"), std::string::npos);
    EXPECT_NE(pageObject(11).find("/Font << /F0 3 0 R /F1 8 0 R >>\r\n"), std::string::npos);
    EXPECT_NE(pageObject(9).find("/Contents 7 0 R\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("/Kids [4 0 R 6 0 R 9 0 R 11 0 R ]\r\n/Count 4\r\n"), std::string::npos);
    // /Size 14 covers objects 0 to 13. Information is 12 and the catalog 13, after the 11 objects
    // of the pages and fonts.
    EXPECT_NE(bytes.find("/Size 14\r\n/Root 13 0 R\r\n/Info 12 0 R\r\n"), std::string::npos);
    // Fonts are written once, at the end, before the page tree.
    EXPECT_LT(bytes.find("\r\n8 0 obj\r\n<< /Type /Font"), bytes.find("\r\n1 0 obj\r\n"));
    EXPECT_GT(bytes.find("\r\n3 0 obj\r\n"), bytes.find("\r\n11 0 obj\r\n"));
    ExpectQpdfClean();
    ExpectXrefMatchesObjects();
    auto text = test::RunPdfTool("pdftotext", {File().string(), "-"});
    for (int i = 1; i <= 4; ++i)
        EXPECT_NE(text.Stdout.find("page " + std::to_string(i)), std::string::npos) << text.Stdout;
}

// Whatever the page's annots buffer holds is placed verbatim between /MediaBox and /Resources,
// wrapped in /Annots [ ].
TEST_F(PdfExportTest, LinkAnnotationReferencesGoIntoThePage) {
    pdf.Compressed = false;
    Export(1, [&](int) {
        // Called inside the page, so the annotation takes number 2 ahead of the page's content and
        // page objects.
        const int n = pdf.Writer().NewObject();
        pdf.Writer().WriteLn(ObjNumber(n));
        pdf.Writer().WriteLn(
            "<< /Type /Annot /Subtype /Link /Rect [0 0 100 100] /Border [0 0 0] /A << "
            "/URI " +
            PdfString(u"http://example.org/") + " >> >>");
        pdf.Writer().WriteLn("endobj");
        pdf.Writer().PageAnnots().Write(ObjNumberRef(n) + "\r\n");
    });
    EXPECT_NE(
        Bytes().find("/MediaBox [0 0 595.50 842.25 ]\r\n/Annots [\r\n2 0 R\r\n]\r\n/Resources <<"),
        std::string::npos);
    ExpectQpdfClean();
    ExpectXrefMatchesObjects();
}

// Links into the document name the object of the page they lead to, whether it comes before or
// after the page of the link; a link to a page that was not exported has no destination.
TEST_F(PdfExportTest, InternalLinksNameTheTargetPageObject) {
    TfrxReport report;
    // The anchor "end" points at page index 2, offset 100. "#end" resolves to page 3's object; the
    // offset lowers the destination from 842.25 to 767.25, that is 842.25 − 0.75 × 100.
    report.PreviewPages().Anchors = {{"end", 2, 100}};
    pdf.Report = &report;
    pdf.Compressed = false;
    // Page 1 links forward to pages 3 and 5, page 2 to an anchor, and page 3 back to page 1. Only
    // three pages exist, so "@5" has no target.
    const std::vector<std::vector<std::string>> urls = {{"@3", "@5"}, {"#end"}, {"@1"}};
    Export(3, [&](int i) {
        for (const std::string& url : urls[static_cast<std::size_t>(i)]) {
            TfrxLineView line;
            line.SetBounds(10, 10, 50, 0);
            line.URL = url;
            pdf.AddObject(line);
        }
    });
    // 2, 3 links | 4 content, 5 page | 6 link | 7, 8 | 9 link | 10, 11 | 1 tree | 12 info
    const std::string bytes = Bytes();
    EXPECT_NE(bytes.find("/Kids [5 0 R 8 0 R 11 0 R ]\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("/Annots [\r\n2 0 R \r\n3 0 R \r\n]\r\n"), std::string::npos);
    // Link objects use bare LF line ends inside and CRLF only after endobj. The rect agrees with a
    // 0.75 scale on SetBounds(10, 10, 50, 0): 7.50 = 0.75 × 10, 834.75 = 842.25 − 7.5 and 45 =
    // 0.75 × 60.
    auto link = [](int n, const std::string& dest) {
        return std::to_string(n) +
               " 0 obj\n<< /Type /Annot\n/Subtype /Link\n/Rect [7.50 834.75 45 834.75]\n"
               "/Border [16 16 0]\n" +
               dest + ">>\nendobj\r\n";
    };
    // A forward link already names object 11 for page 3, before that page is exported.
    EXPECT_NE(bytes.find(link(2, "/Dest [11 0 R /XYZ null 842.25 null]\n")), std::string::npos)
        << bytes;
    // The link to the missing fifth page is still written, but with no /Dest.
    EXPECT_NE(bytes.find(link(3, "")), std::string::npos);
    EXPECT_NE(bytes.find(link(6, "/Dest [11 0 R /XYZ null 767.25 null]\n")), std::string::npos);
    EXPECT_NE(bytes.find(link(9, "/Dest [5 0 R /XYZ null 842.25 null]\n")), std::string::npos);
    ExpectQpdfClean();

    // As qpdf reads the file: the pages' objects, and the page each destination names.
    const std::string pages = test::RunPdfTool("qpdf", {"--show-pages", File().string()}).Stdout;
    EXPECT_NE(pages.find("page 1: 5 0 R\n"), std::string::npos) << pages;
    EXPECT_NE(pages.find("page 3: 11 0 R\n"), std::string::npos) << pages;
    EXPECT_NE(test::QpdfShowObject(File(), 2).find("/Dest [ 11 0 R /XYZ null 842.25 null ]"),
              std::string::npos);
    EXPECT_NE(test::QpdfShowObject(File(), 9).find("/Dest [ 5 0 R /XYZ null 842.25 null ]"),
              std::string::npos);
}

// The page colour becomes a stroked and filled rectangle written when the page starts, before any
// object content.
TEST_F(PdfExportTest, PageColourFillsThePrintableArea) {
    pdf.Compressed = false;
    ASSERT_TRUE(pdf.Start());
    TfrxReportPage page;
    page.Color = clYellow;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 10;
    pdf.StartPage(page, 0);
    EXPECT_EQ(pdf.Page().MarginShiftX(), 0.5);
    EXPECT_EQ(pdf.Page().MarginShiftY(), 0.5);
    // clYellow gives 1 1 0 for both the stroke (RG) and fill (rg) colour. Each margin of 10 moves
    // an edge 28.35 points in, for example 595.50 − 28.35 = 567.15 and 842.25 − 28.35 = 813.90.
    // The final B fills and strokes the path.
    EXPECT_EQ(pdf.Writer().PageContent().Bytes(),
              "0 w\r\n1 1 0 RG\r\n1 1 0 rg\r\n28.35 28.35 m\r\n"
              "567.15 28.35 l\r\n567.15 813.90 l\r\n28.35 813.90 l\r\n"
              "B\r\n");
    pdf.FinishPage(page, 0);
    pdf.Finish();
    ExpectQpdfClean();
}

struct ViewerCase {
    // Each flag set to true writes its line; PrintScaling does the reverse, and only false writes
    // /PrintScaling /None.
    bool HideToolbar, HideMenubar, HideWindowUI, FitWindow, CenterWindow, PrintScaling;
    const char* Preferences;
};

class ViewerPreferencesTest : public PdfExportTest,
                              public ::testing::WithParamInterface<ViewerCase> {};

// The expected text starts at /PageMode and ends at endobj, so the preferences must appear in
// exactly the order listed, with nothing else between them.
TEST_P(ViewerPreferencesTest, LinesInTheirOrder) {
    const auto& c = GetParam();
    pdf.HideToolbar = c.HideToolbar;
    pdf.HideMenubar = c.HideMenubar;
    pdf.HideWindowUI = c.HideWindowUI;
    pdf.FitWindow = c.FitWindow;
    pdf.CenterWindow = c.CenterWindow;
    pdf.PrintScaling = c.PrintScaling;
    Export(0);
    EXPECT_NE(Bytes().find(std::string("/PageMode /UseNone\r\n/ViewerPreferences <<\r\n") +
                           c.Preferences + ">>\r\n>>\r\nendobj\r\n"),
              std::string::npos)
        << Bytes();
    ExpectQpdfClean();
}

// The second case shows that all defaults except PrintScaling leave the dictionary empty, writing
// "/ViewerPreferences <<" directly followed by ">>".
INSTANTIATE_TEST_SUITE_P(
    Table, ViewerPreferencesTest,
    ::testing::Values(
        ViewerCase{false, false, false, false, false, false, "/PrintScaling /None\r\n"},
        ViewerCase{false, false, false, false, false, true, ""},
        ViewerCase{true, false, false, false, false, true, "/HideToolbar true\r\n"},
        ViewerCase{true, true, true, true, true, false,
                   "/HideToolbar true\r\n/HideMenubar true\r\n/HideWindowUI true\r\n"
                   "/FitWindow true\r\n/CenterWindow true\r\n/PrintScaling /None\r\n"},
        ViewerCase{false, false, true, false, true, true,
                   "/HideWindowUI true\r\n/CenterWindow true\r\n"}));

TEST_F(PdfExportTest, TwoRunsHaveDifferentIdentifiers) {
    // With no fixed GUID, GetID produces a fresh GUID in braces: 36 characters plus 2 braces is
    // 38, with the version 4 digit and the 8 to B variant digit the regex requires.
    pdf.FixedGuid.clear();
    const std::regex guidForm(
        "\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
    const std::string guid = pdf.GetID();
    EXPECT_EQ(guid.size(), 38u);
    EXPECT_TRUE(std::regex_match(guid, guidForm)) << guid;

    Export(0);
    const std::string firstId = pdf.DocumentID();
    const std::string first = Bytes();
    Export(0);
    const std::string second = Bytes();
    // DocumentID is 32 lowercase hex digits and appears twice in /ID. The second run gets a new
    // one, and its file does not contain the first.
    EXPECT_TRUE(std::regex_match(firstId, std::regex("[0-9a-f]{32}"))) << firstId;
    EXPECT_NE(firstId, pdf.DocumentID());
    EXPECT_NE(first.find("/ID [<" + firstId + "><" + firstId + ">]"), std::string::npos);
    EXPECT_EQ(second.find(firstId), std::string::npos);
}

TEST_F(PdfExportTest, NoFileNameWritesNothing) {
    pdf.FileName.clear();
    // Without a file name, Start returns false before creating anything, so the directory stays
    // empty.
    EXPECT_FALSE(pdf.Start());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(PdfExportTest, DefaultPathCompletesABareFileName) {
    pdf.FileName = "bare.pdf";
    pdf.DefaultPath = dir.Path().string();
    Export(0);
    // A bare file name is joined to DefaultPath with a backslash, and FileName is updated to the
    // full path.
    EXPECT_EQ(pdf.FileName, dir.Path().string() + "\\bare.pdf");
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "bare.pdf"));
}

TEST_F(PdfExportTest, AFileThatCannotBeCreatedRaisesTheFrameworkMessage) {
    // The parent directory "missing" does not exist, so Start cannot create the file and throws.
    pdf.FileName = (dir.Path() / "missing" / "x.pdf").string();
    try {
        pdf.Start();
        FAIL() << "Start succeeded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + pdf.FileName);
    }
}

// A stream buffer that takes a few bytes and then refuses, as a full disk does.
class FullAfter : public std::streambuf {
public:
    // No put area is set, so every character goes through overflow. The stream takes room
    // characters and then refuses each one.
    explicit FullAfter(std::size_t room) : m_room(room) {}

protected:
    int_type overflow(int_type c) override {
        // Returning eof makes the ostream fail, which the export must turn into an Exception. An
        // eof argument is refused as well.
        if (m_room == 0 || traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::eof();
        --m_room;
        return c;
    }

private:
    std::size_t m_room;
};

TEST_F(PdfExportTest, AWriteErrorIsReportedNotSwallowed) {
    // 100 bytes are not enough for three pages, so the write fails partway.
    FullAfter full(100);
    std::ostream stream(&full);
    pdf.Stream = &stream;
    // Export runs inside EXPECT_THROW, so the throw from Start, a page or Finish is caught here.
    // The export is then reused with its own file to show that a failed run leaves it ready for
    // another.
    EXPECT_THROW(Export(3), Exception);
    // The export is idle again and can run once more.
    pdf.Stream = nullptr;
    pdf.FileName = (dir.Path() / "out.pdf").string();
    Export(1);
    ExpectQpdfClean();
}

TEST_F(PdfExportTest, CallerStreamStaysOpenAndOffsetsCountFromItsPosition) {
    std::ostringstream stream;
    stream << "prefix";
    pdf.Stream = &stream;
    pdf.FileName.clear();
    Export(1);
    const std::string written = stream.str();
    // The 6-byte prefix stays in front, and the header is written right after it.
    ASSERT_EQ(written.substr(0, 16), "prefix%PDF-1.5\r\n");
    EXPECT_EQ(written.substr(written.size() - 7), "%%EOF\r\n");
    stream << "more"; // still usable
    EXPECT_TRUE(stream.good());
    // Offsets are positions in the stream: the first object follows the 6-byte prefix.
    EXPECT_NE(written.find("0000000016 00000 n\r\n"), std::string::npos);
    // The file holds the prefix too, so the offsets counted from the stream's start match
    // positions in the file.
    test::WriteFile(File(), written.substr(0));
    ExpectXrefMatchesObjects();
}

class RecordingOpener : public IShellOpener {
public:
    explicit RecordingOpener(std::vector<std::string>& opened) : m_opened(opened) {}
    // Records the path instead of opening it, so the test can count what the export would open.
    void Open(const std::string& fileName) override { m_opened.push_back(fileName); }

private:
    std::vector<std::string>& m_opened;
};

TEST_F(PdfExportTest, OpenAfterExportHandsTheFileToTheDesktop) {
    std::vector<std::string> opened;
    // The opener is static and shared across exports, so it is reset at the end of the test.
    TfrxPDFExport::SetShellOpener(std::make_unique<RecordingOpener>(opened));
    Export(0);
    EXPECT_TRUE(opened.empty());
    pdf.OpenAfterExport = true;
    Export(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], File().string());
    std::ostringstream stream;
    pdf.Stream = &stream;
    Export(0);
    // Output to a caller's stream has no file to open, even with OpenAfterExport set.
    EXPECT_EQ(opened.size(), 1u) << "a caller's stream is not opened";
    TfrxPDFExport::SetShellOpener(nullptr);
}

TEST_F(PdfExportTest, ProtectedExportOpensWithThePasswordsOnly) {
    pdf.UserPassword = "USER";
    pdf.OwnerPassword = "OWNER";
    // Print alone permits printing and nothing else. /P -60 is the signed value qpdf and the
    // trailer both report for it.
    pdf.SetProtectionFlags({ePrint});
    pdf.Title = u"Consent";
    // "\\\\" in C++ becomes two backslashes in the content, which a PDF string reads as one
    // escaped backslash, so pdftotext shows a single one.
    const std::string content =
        "BT\r\n/F0 24 Tf\r\n72 720 Td\r\n(Secret (text) \\\\ here) Tj\r\nET\r\n";
    for (bool compressed : {true, false}) {
        pdf.Compressed = compressed;
        Export(2, [&](int) {
            // Only the first page adds the font; the second page reuses it from the list.
            if (pdf.Writer().Fonts().Entries().empty()) AddFont(pdf);
            pdf.Writer().PageContent().Write(content);
        });
        const std::string user = "USER", owner = "OWNER", wrong = "nope";
        ExpectQpdfClean(&user);
        ExpectQpdfClean(&owner);
        std::string details;
        EXPECT_FALSE(test::QpdfCheck(File(), &details, &wrong));
        // Both the wrong password and no password must fail, because a user password is set.
        EXPECT_FALSE(test::QpdfCheck(File(), &details));
        ExpectXrefMatchesObjects();

        auto enc =
            test::RunPdfTool("qpdf", {"--show-encryption", "--password=USER", File().string()});
        EXPECT_NE(enc.Stdout.find("R = 3\nP = -60\n"), std::string::npos) << enc.Stdout;
        const std::string bytes = Bytes();
        EXPECT_NE(bytes.find("/Encrypt <<\r\n/Filter /Standard\r\n/V 2\r\n/R 3\r\n/Length "
                             "128\r\n/P -60\r\n/O ("),
                  std::string::npos);
        // Content and strings, including the dates in the information dictionary, are encrypted,
        // so none of them appears in plain text.
        EXPECT_EQ(bytes.find("Secret"), std::string::npos) << "content in clear";
        EXPECT_EQ(bytes.find("D:2018"), std::string::npos) << "date in clear";
        EXPECT_EQ(test::QpdfStreamData(File(), 2, "USER"), content);

        auto text = test::RunPdfTool("pdftotext", {"-upw", "USER", File().string(), "-"});
        EXPECT_NE(text.Stdout.find("Secret (text) \\ here"), std::string::npos) << text.Stdout;
        auto info = test::RunPdfTool("pdfinfo", {"-upw", "USER", File().string()}).Stdout;
        EXPECT_NE(info.find("Title:           Consent\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Author:          ReportPack\n"), std::string::npos) << info;
        EXPECT_NE(info.find("CreationDate:    Wed Jun 27 15:45:30 2018"), std::string::npos)
            << info;
        EXPECT_NE(info.find("Encrypted:       yes (print:yes copy:no change:no addNotes:no"),
                  std::string::npos)
            << info;
    }
}

// AES-256: the streams grow by the IV and the padding and /Length counts what is written;
// strings (information, link address) are encrypted too, and the file declares the extension.
TEST_F(PdfExportTest, Aes256ExportOpensWithThePasswordsOnly) {
    // AES-256 raises the header to 1.7 and declares extension level 8, with /V 5 /R 6 and a
    // 256-bit key.
    pdf.UserPassword = "USER";
    pdf.OwnerPassword = "OWNER";
    pdf.Encryption = TfrxPDFEncryption::AES256;
    pdf.SetProtectionFlags({ePrint, eAnnot});
    pdf.Title = u"Consent";
    const std::string content =
        "BT\r\n/F0 24 Tf\r\n72 720 Td\r\n(Secret (text) \\\\ here) Tj\r\nET\r\n";
    for (bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "compressed" : "uncompressed");
        pdf.Compressed = compressed;
        Export(2, [&](int i) {
            if (pdf.Writer().Fonts().Entries().empty()) AddFont(pdf);
            pdf.Writer().PageContent().Write(content);
            // The link on the second page lets the test show that the link's URI string is
            // encrypted too.
            if (i == 1) pdf.AddLink("http://example.org/consent", "10 10 100 40");
        });
        const std::string user = "USER", owner = "OWNER", wrong = "nope";
        ExpectQpdfClean(&user);
        ExpectQpdfClean(&owner);
        std::string details;
        EXPECT_FALSE(test::QpdfCheck(File(), &details, &wrong));
        EXPECT_FALSE(test::QpdfCheck(File(), &details));
        ExpectXrefMatchesObjects();

        const std::string bytes = Bytes();
        EXPECT_EQ(bytes.rfind("%PDF-1.7\r\n", 0), 0u);
        EXPECT_NE(bytes.find("/Extensions << /ADBE << /BaseVersion /1.7 /ExtensionLevel 8 >> >>"),
                  std::string::npos);
        EXPECT_NE(bytes.find("/V 5\r\n/R 6\r\n/Length 256\r\n"), std::string::npos);
        EXPECT_EQ(bytes.find("Secret"), std::string::npos) << "content in clear";
        EXPECT_EQ(bytes.find("example.org"), std::string::npos) << "address in clear";
        EXPECT_EQ(bytes.find("D:2018"), std::string::npos) << "date in clear";
        EXPECT_EQ(test::QpdfStreamData(File(), 2, "USER"), content);
        // "endstream" stands on its own line after the binary data, outside /Length.
        const std::regex stream(R"(/Length (\d+)[^\r]*\r\nstream\r\n)");
        int streams = 0;
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), stream);
             it != std::sregex_iterator(); ++it, ++streams) {
            const auto length = std::stoul((*it)[1].str());
            const auto data = static_cast<std::size_t>(it->position() + it->length());
            // An encrypted stream's length is a whole number of 16-byte AES blocks. Its data must
            // end exactly at /Length, with CRLF endstream right after it.
            EXPECT_EQ(length % 16, 0u);
            EXPECT_EQ(bytes.substr(data + length, 11), "\r\nendstream") << "at " << data;
        }
        // Only the two page content streams exist; the font is a plain dictionary with no stream.
        EXPECT_EQ(streams, 2);

        auto text = test::RunPdfTool("pdftotext", {"-upw", "USER", File().string(), "-"});
        EXPECT_NE(text.Stdout.find("Secret (text) \\ here"), std::string::npos) << text.Stdout;
        auto info = test::RunPdfTool("pdfinfo", {"-upw", "USER", File().string()}).Stdout;
        EXPECT_NE(info.find("Title:           Consent\n"), std::string::npos) << info;
        EXPECT_NE(info.find("CreationDate:    Wed Jun 27 15:45:30 2018"), std::string::npos)
            << info;
        EXPECT_NE(info.find("Encrypted:       yes (print:yes copy:no change:no addNotes:yes "
                            "algorithm:AES-256)"),
                  std::string::npos)
            << info;
        // Object 5 is the link annotation; with the user password qpdf shows its URI decrypted.
        const std::string annot = test::QpdfShowObject(File(), 5, "USER");
        EXPECT_NE(annot.find("/URI (http://example.org/consent)"), std::string::npos) << annot;
    }
}

TEST_F(PdfExportTest, ProtectionSideEffectsOutliveTheRun) {
    pdf.UserPassword = "only";
    pdf.EmbeddedFonts = false;
    Export(0);
    // With only a user password, the run copies it into OwnerPassword and forces embedded fonts
    // on. Both changes stay on the export after the run.
    EXPECT_TRUE(pdf.EncryptionOn());
    EXPECT_EQ(pdf.OwnerPassword, "only");
    EXPECT_TRUE(pdf.EmbeddedFonts);
    auto enc = test::RunPdfTool("qpdf", {"--show-encryption", "--password=only", File().string()});
    EXPECT_NE(enc.Stdout.find("Supplied password is owner password"), std::string::npos)
        << enc.Stdout;

    pdf.UserPassword.clear();
    pdf.OwnerPassword = "owner";
    // With EmbedFontsIfProtected false, protection no longer forces embedding, so EmbeddedFonts
    // stays false.
    pdf.EmbedFontsIfProtected = false;
    Export(0);
    EXPECT_FALSE(pdf.EmbeddedFonts);
    // Only an owner password is set, so the file is encrypted but opens without a password.
    ExpectQpdfClean(); // no user password: opens without one

    pdf.OwnerPassword.clear();
    pdf.EmbeddedFonts = true;
    Export(0);
    // With both passwords empty, encryption is off and nothing is written for /Encrypt.
    EXPECT_FALSE(pdf.EncryptionOn());
    EXPECT_TRUE(pdf.EmbeddedFonts) << "unprotected runs leave embedding alone";
    EXPECT_EQ(Bytes().find("/Encrypt"), std::string::npos);
}

class PdfOutlineTest : public PdfExportTest {
protected:
    // Outlines are on and compression off, so outline objects and destinations can be found as
    // plain text.
    void SetUp() override {
        PdfExportTest::SetUp();
        pdf.Report = &report;
        pdf.Outline = true;
        pdf.Compressed = false;
    }

    // Exports the pages whose indices are listed (the others are not selected).
    void ExportSelected(int pageCount, const std::vector<int>& selected) {
        // Pages not selected are skipped entirely. They take no object numbers, and outline items
        // pointing at them are dropped.
        ASSERT_TRUE(pdf.Start());
        for (int i = 0; i < pageCount; ++i) {
            if (std::find(selected.begin(), selected.end(), i) == selected.end()) continue;
            TfrxReportPage page;
            pdf.StartPage(page, i);
            pdf.FinishPage(page, i);
        }
        pdf.Finish();
    }

    TfrxReport report;
};

TEST_F(PdfOutlineTest, EmptyOutlineWritesNoOutlineObject) {
    ExportSelected(1, {0});
    const std::string bytes = Bytes();
    // With outlines on, the page mode is /UseOutlines even when no item exists; only the /Outlines
    // object and reference are left out.
    EXPECT_NE(bytes.find("/PageMode /UseOutlines\r\n/ViewerPreferences <<"), std::string::npos);
    EXPECT_EQ(bytes.find("/Outlines"), std::string::npos);
    ExpectQpdfClean();
}

TEST_F(PdfOutlineTest, ItemsInPreOrderWithDestinations) {
    using Item = TfrxPreviewPages::OutlineItem;
    auto& outline = report.PreviewPages().Outline;
    outline = {
        Item{"Chapter 1", 0, 100, {Item{"Section 1.1", 0, 400, {}}, Item{"Section 1.2", 1, 0, {}}}},
        Item{"Chapter 2", 1, 50, {}}};
    ExportSelected(2, {0, 1});
    const std::string bytes = Bytes();
    // 2,3 page 1 | 4,5 page 2 | 1 tree | 6 info | 7 root, 8 ch1, 9 s1.1, 10 s1.2, 11 ch2 | 12
    // catalog
    EXPECT_NE(bytes.find(Lines({"7 0 obj", "<<", "/Type /Outlines", "/Count 2", "/First 8 0 R",
                                "/Last 11 0 R", ">>", "endobj", "8 0 obj", "<<"})),
              std::string::npos);
    EXPECT_NE(bytes.find(Lines({"/Parent 7 0 R", "/Next 11 0 R", "/First 9 0 R", "/Last 10 0 R",
                                "/Count 2", "/Dest [3 0 R /XYZ 0 767 0]"})),
              std::string::npos);
    EXPECT_NE(bytes.find(Lines({"/Parent 8 0 R", "/Next 10 0 R", "/Dest [3 0 R /XYZ 0 542 0]"})),
              std::string::npos);
    EXPECT_NE(bytes.find(Lines({"/Parent 8 0 R", "/Prev 9 0 R", "/Dest [5 0 R /XYZ 0 842 0]"})),
              std::string::npos);
    EXPECT_NE(bytes.find(Lines({"/Parent 7 0 R", "/Prev 8 0 R", "/Dest [5 0 R /XYZ 0 805 0]"})),
              std::string::npos);
    EXPECT_NE(bytes.find("/Outlines 7 0 R\r\n"), std::string::npos);
    ExpectQpdfClean();
    ExpectXrefMatchesObjects();
    auto json = test::RunPdfTool("qpdf", {"--json", "--json-key=outlines", File().string()});
    EXPECT_NE(json.Stdout.find("\"title\": \"Section 1.2\""), std::string::npos) << json.Stdout;
}

TEST_F(PdfOutlineTest, ItemsOnPagesNotExportedAreLeftOutWithTheirChildren) {
    using Item = TfrxPreviewPages::OutlineItem;
    auto& outline = report.PreviewPages().Outline;
    outline = {Item{"On page 1", 0, 0, {Item{"Below, on page 2", 1, 0, {}}}},
               Item{"On page 2", 1, 10, {Item{"Also page 2", 1, 20, {}}}},
               Item{"On page 3", 2, 0, {}}};
    // Only page index 1 is exported, so it takes objects 2 and 3, and every destination names page
    // object 3.
    ExportSelected(3, {1}); // the selection "2"
    const std::string bytes = Bytes();
    // Titles are written only as hex UTF-16, so no title appears as plain text. The hex searches
    // below are what show an item is absent.
    EXPECT_EQ(bytes.find("On page 1"), std::string::npos) << "hex titles only";
    // 2,3 page | 1 tree | 4 info | 5 root, 6 "On page 2", 7 "Also page 2" | 8 catalog
    EXPECT_NE(bytes.find(Lines(
                  {"5 0 obj", "<<", "/Type /Outlines", "/Count 1", "/First 6 0 R", "/Last 6 0 R"})),
              std::string::npos);
    // 835 rounds 842.25 − 7.5 and 827 rounds 842.25 − 15, for offsets 10 and 20.
    EXPECT_NE(bytes.find("/Title <FEFF" + StrToHex(u"On page 2") +
                         ">\r\n/Parent 5 0 R\r\n/First 7 0 R\r\n"
                         "/Last 7 0 R\r\n/Count 1\r\n/Dest [3 0 R /XYZ 0 835 0]\r\n"),
              std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find("/Title <FEFF" + StrToHex(u"Also page 2") +
                         ">\r\n/Parent 6 0 R\r\n"
                         "/Dest [3 0 R /XYZ 0 827 0]\r\n"),
              std::string::npos);
    EXPECT_EQ(bytes.find(StrToHex(u"On page 3")), std::string::npos);
    // This child sits on an exported page but is dropped with its parent, whose page was not
    // exported.
    EXPECT_EQ(bytes.find(StrToHex(u"Below, on page 2")), std::string::npos);
    ExpectQpdfClean();
    ExpectXrefMatchesObjects();
}

} // namespace
} // namespace cf
