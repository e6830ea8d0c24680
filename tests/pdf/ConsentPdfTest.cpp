// The consent form as PDF: the file's objects in order, the page content of its three memos,
// and the file as qpdf and poppler read and render it.
#include "pdf/TfrxPDFExport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <zlib.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "driver/ConsentRun.h"
#include "driver/Tdm.h"
#include "pdf/ConsentExport.h"
#include "pdf/PdfTestTools.h"
#include "report/TfrxPreviewPages.h"

namespace cf {
namespace {

// Exports the consent form of one record with the template's settings, as the batch front end
// does, with a fixed document identifier and time; settings change the export's options.
class ConsentPdfTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureGuiApplication(); }

    std::filesystem::path Export(const std::function<void(TfrxPDFExport&)>& settings = {}) {
        const std::filesystem::path file =
            dir.Path() / ("consent" + std::to_string(++m_count) + ".pdf");
        test::ExportConsent(dir.Path(), "ALFA IFN;Popescu Stefan;01.02.2018", file, settings);
        return file;
    }

    test::TempDir dir;

private:
    int m_count = 0;
};

// The file with the bytes that vary masked: stream data, lengths, dates, the identifier and
// the offsets of the cross-reference table and of startxref.
std::string Skeleton(std::string bytes) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t s; (s = bytes.find("stream\r\n", at)) != std::string::npos;) {
        if (s > 0 && bytes[s - 1] == 'd') { // "endstream"
            out += bytes.substr(at, s + 8 - at);
            at = s + 8;
            continue;
        }
        const std::size_t e = bytes.find("endstream", s);
        out += bytes.substr(at, s + 8 - at) + "<data>\r\n";
        at = e;
    }
    out += bytes.substr(at);
    out = std::regex_replace(out, std::regex("/Length1? \\d+"), "/Length N");
    out = std::regex_replace(out, std::regex("\\(D:\\d{14}\\)"), "(D:date)");
    out = std::regex_replace(out, std::regex("/ID \\[<[0-9a-f]{32}><[0-9a-f]{32}>\\]"), "/ID [id]");
    out = std::regex_replace(out, std::regex("\\d{10} 00000 n"), "offset 00000 n");
    out = std::regex_replace(out, std::regex("startxref\r\n\\d+"), "startxref\r\nN");
    return out;
}

const char* const kConsentSkeleton = R"pdf(%PDF-1.5
2 0 obj
<< /Filter /FlateDecode /Length N /Length N >>
stream
<data>
endstream
endobj
4 0 obj
<<
/Type /Page
/Parent 1 0 R
/MediaBox [0 0 595.50 842.25 ]
/Resources <<
/Font << /F0 3 0 R >>
/XObject <<
>>
/ProcSet [/PDF /Text /ImageC ]
>>
/Contents 2 0 R
>>
endobj
5 0 obj
<<
/Type /FontDescriptor
/FontName /Times#20New#20Roman,Bold
/FontFamily /Times#20New#20Roman,Bold
/Flags 32
/FontBBox [-544 -303 1344 1008 ]
/ItalicAngle 0
/Ascent 677
/Descent -216
/Leading 107
/CapHeight 1107
/StemV 166
/AvgWidth 576
/MxWidth 1389
/MissingWidth 576
>>
endobj
6 0 obj
<< /Length N  /Filter /FlateDecode /Length N >>
stream
<data>
endstream
endobj
7 0 obj
<<
/Registry (Adobe) /Ordering (Identity) /Supplement 0
>>
endobj
8 0 obj
<<
/Type /Font
/Subtype /CIDFontType2
/BaseFont /Times#20New#20Roman,Bold
/CIDSystemInfo 7 0 R
/FontDescriptor 5 0 R
/W [ 38 [722] 50 [778] 49 [722] 54 [556] 44 [389] 48 [944] 55 [667] 36 [722] 3 [250] 39 [722] 40 [667] 51 [611] 53 [722] 47 [667] 56 [722] 41 [611] 17 [250] 72 [444] 74 [500] 88 [556] 79 [278] 68 [500] 80 [833] 81 [556] 87 [333] 76 [278] 11 [333] 12 [333] 25 [500] 26 [500] 28 [500] 18 [278] 21 [500] 19 [500] 20 [500] ]
>>
endobj
3 0 obj
<<
/Type /Font
/Subtype /Type0
/BaseFont /Times#20New#20Roman,Bold
/Encoding /Identity-H
/DescendantFonts [8 0 R]
/ToUnicode 6 0 R
>>
endobj
1 0 obj
<<
/Type /Pages
/Kids [4 0 R ]
/Count 1
>>
endobj
9 0 obj
<<
/Title <FEFF>
/Author <FEFF005200650070006F00720074005000610063006B>
/Subject <FEFF005200650070006F00720074005000610063006B00200050004400460020006500780070006F00720074>
/Keywords <FEFF>
/Creator <FEFF>
/Producer <FEFF>
/CreationDate (D:date)
/ModDate (D:date)
>>
endobj
10 0 obj
<<
/Type /Catalog
/Pages 1 0 R
/PageMode /UseNone
/ViewerPreferences <<
/PrintScaling /None
>>
>>
endobj
xref
0 11
0000000000 65535 f
offset 00000 n
offset 00000 n
offset 00000 n
offset 00000 n
offset 00000 n
offset 00000 n
offset 00000 n
offset 00000 n
offset 00000 n
offset 00000 n
trailer
<<
/Size 11
/Root 10 0 R
/Info 9 0 R
/ID [id]
>>
startxref
N
%%EOF
)pdf";

TEST_F(ConsentPdfTest, HasTheTenObjectsInOrder) {
    const std::filesystem::path file = Export();
    EXPECT_EQ(Skeleton(test::ReadFile(file)), test::WithCrLf(kConsentSkeleton));
    std::string details;
    EXPECT_TRUE(test::QpdfCheck(file, &details)) << details;
}

// The decoded content stream of the consent page.
std::string ConsentContent(const std::filesystem::path& file) {
    return test::QpdfStreamData(file, 2);
}

TEST_F(ConsentPdfTest, TitleIsWrittenAsTextAndTheOtherMemosAsPictures) {
    const std::string content = ConsentContent(Export());
    // The title: clipped, bold Times at 15 points, black, two centred lines.
    const std::string title = test::WithCrLf(R"(q
33.77 645.00 497.56 35.52 re
W
n
/F0 15 Tf
0 0 0 rg
BT
48.87 665.38 Td
<0026003200310036002C00300037002400300024003100370003002700280003003300350028002F0038002600350024003500280003002400030027002400370028002F00320035000300260038000300260024003500240026003700280035> Tj
ET
BT
126.63 648.88 Td
<0033002800350036003200310024002F0003002600290011000300350048004A0058004F004400500048005100570058004F0058004C0003000B00380028000C00030019001A001C00120015001300140019> Tj
ET
Q
)");
    ASSERT_EQ(content.substr(0, title.size()), title);

    // Body and signature block: inline JPEGs 2123 pixels wide, scaled to the memo's box; the
    // image's bottom edge plus its height gives the memo's top on the page.
    const std::regex picture(
        "q\r\n530\\.(08|09) 0 0 ([0-9.]+) (34\\.52|37\\.52) ([0-9.]+) cm\r\nBI\r\n/W 2123\r\n/H "
        "(\\d+)\r\n/CS /RGB\r\n/BPC 8\r\n/I true\r\n/F \\[/DCT\\]\r\nID\r\n\xFF\xD8");
    struct Expected {
        const char* width;
        const char* left;
        double top; // pixels
    };
    const Expected memos[] = {{"08", "34.52", 422.68522}, {"09", "37.52", 763.46506}};
    auto at = content.cbegin() + static_cast<std::ptrdiff_t>(title.size());
    for (const Expected& memo : memos) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(at, content.cend(), m, picture)) << memo.left;
        EXPECT_EQ(m.position(0), 0) << "the pictures follow one another";
        EXPECT_EQ(m[1], memo.width);
        EXPECT_EQ(m[3], memo.left);
        const double b = std::stod(m[2]), y = std::stod(m[4]);
        const double height = b / 0.75;
        EXPECT_NEAR(y, 841.75 - (memo.top + height) * 0.75, 0.011);
        EXPECT_NEAR(std::stoi(m[5]), std::nearbyint(3 * height) + 3, 1);
        const auto end = content.find(
            "\r\nEI\r\nQ\r\n", static_cast<std::size_t>(m.position(0) + (at - content.cbegin())));
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(content.substr(end - 2, 2), "\xFF\xD9") << "the JPEG data ends the image";
        at = content.cbegin() + static_cast<std::ptrdiff_t>(end + 9);
    }
    EXPECT_EQ(at, content.cend()) << "no frame lines and no page background";
}

TEST_F(ConsentPdfTest, ReadersSeeOneFontTheTitleAndTwoImages) {
    struct Case {
        bool embedded;
        bool compressed;
    };
    for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.embedded ? "embedded" : "not embedded") +
                     (c.compressed ? ", compressed" : ", uncompressed"));
        const std::filesystem::path file = Export([&](TfrxPDFExport& pdf) {
            pdf.EmbeddedFonts = c.embedded;
            pdf.Compressed = c.compressed;
        });
        std::string details;
        EXPECT_TRUE(test::QpdfCheck(file, &details)) << details;

        const std::string fonts = test::RunPdfTool("pdffonts", {file.string()}).Stdout;
        const std::regex fontLine("\nTimes New Roman,Bold +CID TrueType +Identity-H +(yes|no) ");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(fonts, m, fontLine)) << fonts;
        EXPECT_EQ(m[1], c.embedded ? "yes" : "no");
        EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 3) << "one font: " << fonts;

        const std::string text = test::RunPdfTool("pdftotext", {file.string(), "-"}).Stdout;
        EXPECT_NE(text.find("CONSIMTAMANT DE PRELUCRARE A DATELOR CU CARACTER\nPERSONAL CF. "
                            "Regulamentului (UE) 679/2016"),
                  std::string::npos)
            << text;

        const std::string images = test::RunPdfTool("pdfimages", {"-list", file.string()}).Stdout;
        const std::regex imageLine("\n +1 +\\d +image +2123 +\\d+ +rgb +3 +8 +jpeg ");
        const auto count = std::distance(
            std::sregex_iterator(images.begin(), images.end(), imageLine), std::sregex_iterator());
        EXPECT_EQ(count, 2) << images;
    }
}

// The raw data of every stream object of a file, by object number, as its /Length gives it.
std::map<int, std::string> RawStreams(const std::string& bytes) {
    std::map<int, std::string> streams;
    const std::regex object("(\\d+) 0 obj\r\n");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), object);
         it != std::sregex_iterator(); ++it) {
        const std::size_t start = static_cast<std::size_t>(it->position(0));
        const std::size_t end = bytes.find("endobj", start);
        const std::size_t data = bytes.find("stream\r\n", start);
        if (data == std::string::npos || data > end) continue;
        const std::string dictionary = bytes.substr(start, data - start);
        std::smatch length;
        if (!std::regex_search(dictionary, length, std::regex("/Length (\\d+)"))) continue;
        streams[std::stoi((*it)[1])] = bytes.substr(data + 8, std::stoul(length[1]));
    }
    return streams;
}

// Each deflated stream of the form (page content of JPEG pictures and text, font program,
// ToUnicode map) inflates to exactly the bytes the uncompressed file holds in its place.
TEST_F(ConsentPdfTest, CompressedStreamsInflateToTheUncompressedBytes) {
    auto exportWith = [&](bool compressed) {
        return RawStreams(test::ReadFile(Export([&](TfrxPDFExport& pdf) {
            pdf.EmbeddedFonts = true;
            pdf.Compressed = compressed;
        })));
    };
    const std::map<int, std::string> deflated = exportWith(true), plain = exportWith(false);
    ASSERT_EQ(deflated.size(), 3u) << "content, font program, ToUnicode map";
    ASSERT_EQ(plain.size(), deflated.size());
    for (const auto& [number, z] : deflated) {
        SCOPED_TRACE("object " + std::to_string(number));
        ASSERT_EQ(plain.count(number), 1u);
        const std::string& expected = plain.at(number);
        ASSERT_GE(z.size(), 6u);
        EXPECT_EQ(z.substr(0, 2), "\x78\x01");
        std::string inflated(expected.size() + 1, '\0');
        uLongf size = static_cast<uLongf>(inflated.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                             reinterpret_cast<const Bytef*>(z.data()),
                             static_cast<uLong>(z.size())),
                  Z_OK);
        inflated.resize(size);
        EXPECT_EQ(inflated.size(), expected.size());
        EXPECT_TRUE(inflated == expected) << "the inflated bytes differ";
    }
    EXPECT_GT(plain.at(2).size(), 400'000u) << "the page content holds the two JPEG pictures";
}

// Renders the page at 100 dpi into the build folder (consent_page-1.png, to be looked at) and
// checks where ink lies: the title's band, the body, nothing above the title or below the form.
TEST_F(ConsentPdfTest, RendersTheFormWhereTheMemosAre) {
    const std::filesystem::path file = Export();
    const std::string prefix = std::string(CF_BINARY_DIR) + "/consent_page";
    ASSERT_EQ(test::RunPdfTool("pdftoppm", {"-r", "100", "-png", file.string(), prefix}).ExitCode,
              0);
    QImage page(QString::fromStdString(prefix + "-1.png"));
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(page.width(), 828); // 595.5 points at 100 dpi, rounded up
    // Share of dark pixels in a band of rows (pixels at 100 dpi).
    auto ink = [&](int top, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128) ++dark;
        return static_cast<double>(dark) / ((bottom - top) * page.width());
    };
    const int title = static_cast<int>(215.98 / 96 * 100);
    const int body = static_cast<int>(422.69 / 96 * 100);
    EXPECT_EQ(ink(0, title - 5), 0.0);
    EXPECT_GT(ink(title, title + 48), 0.02);
    EXPECT_EQ(ink(title + 55, body - 5), 0.0);
    EXPECT_GT(ink(body, body + 180), 0.02);
    EXPECT_EQ(ink(950, page.height()), 0.0);
}

} // namespace
} // namespace cf
