// The consent form with its tagged memos written as text: what the PDF readers find in the file
// (fonts, images, text in reading order), its size, and how its page renders next to the page
// of the same record with the memos as pictures.
#include "pdf/TfrxPDFExport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "driver/ConsentRun.h"
#include "driver/Tdm.h"
#include "layout/ConsentMemos.h"
#include "platform/FontResolver.h"
#include "pdf/ConsentExport.h"
#include "pdf/PdfTestTools.h"
#include "report/TfrxPreviewPages.h"

namespace cf {
namespace {

struct Record {
    const char* label;
    std::string line; // as the record file holds it (UTF-8)
    std::string fund, name, date;
};

// A fund name so long that the body no longer fits the page and goes on to a second one, the
// signature block after it.
const std::string& LongFund() {
    static const std::string name = test::FundNameOfLength(700);
    return name;
}

// The sample record and four more: long names that wrap (short of pushing the body into the
// signature block), Romanian letters and quotes, names with apostrophes and an ampersand, and
// a fund name so long that the form takes two pages.
const std::vector<Record>& Records() {
    static const std::vector<Record> records = {
        {"sample", "ALFA IFN;Popescu Stefan;01.02.2018", "ALFA IFN", "Popescu Stefan",
         "01.02.2018"},
        {"long names",
         "CASA DE AJUTOR RECIPROC A SALARIATILOR DIN TARGU MURES IFN;Constantinescu-Dumitrescu "
         "Alexandru Maximilian Bartolomeu;31.12.2019",
         "CASA DE AJUTOR RECIPROC A SALARIATILOR DIN TARGU MURES IFN",
         "Constantinescu-Dumitrescu Alexandru Maximilian Bartolomeu", "31.12.2019"},
        {"diacritics", "CAR „Înfrățirea” Brașov;Ștefănescu Țică Ioana-Măriuță;15.03.2021",
         "CAR „Înfrățirea” Brașov", "Ștefănescu Țică Ioana-Măriuță", "15.03.2021"},
        {"apostrophes", "D'Artagnan & Fiii IFN;O'Neil-Smith Ion;07.11.2000",
         "D'Artagnan & Fiii IFN", "O'Neil-Smith Ion", "07.11.2000"},
        {"two pages", LongFund() + ";Popescu Stefan;01.02.2018", LongFund(), "Popescu Stefan",
         "01.02.2018"},
    };
    return records;
}

// The declaration of the body memo with a record's fields, tags removed.
std::string Declaration(const Record& r) {
    return "Subsemnatul/(a) " + r.name + ", in calitate de girant la " + r.fund +
           ", imi exprim in mod expres acordul ca " + r.fund +
           " sa prelucreze datele cu caracter personal, puse la dispozitie prin adeverinta. " +
           r.fund +
           " colecteaza datele cu caracter personal de la girantii sai in scopul realizarii "
           "obiectului de activitate, respectiv oferirea de servicii specifice CAR. Astfel se "
           "analizeaza solvabilitatea riscului de creditare si gradul de indatorare pentru a "
           "putea genera oferte personalizate de servicii si produse. Subsemnatul " +
           r.name + " imi exprim acordul ca " + r.fund +
           " sa prelucreze informatiile din formularul prezentat precum si din actele anexe care "
           "constituie dosarul de imprumut cat si cele din BIROUL DE CREDIT, ANAF, ARHIVA "
           "ELECTRONICA si a altor baze de date a autoritatilor publice, necesare pentru "
           "acordarea imprumutului solicitat. Declar ca mi-au fost comunicate drepturile pe care "
           "le am conform legii pentru protectia datelor. Declar pe propria raspundere ca toate "
           "datele furnizate sunt reale, exacte si complete.";
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class ConsentVectorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureGuiApplication(); }

    std::filesystem::path Export(const Record& record,
                                 const std::function<void(TfrxPDFExport&)>& settings) {
        const std::filesystem::path file =
            dir.Path() / ("consent" + std::to_string(++m_count) + ".pdf");
        test::ExportConsent(dir.Path(), record.line, file, settings);
        return file;
    }

    test::TempDir dir;

private:
    int m_count = 0;
};

void VectorEmbedded(TfrxPDFExport& pdf) {
    pdf.VectorText = true;
    pdf.EmbeddedFonts = true;
}

TEST_F(ConsentVectorTest, IsSmallHasNoImageAndSubsetFontsOfThreeStyles) {
    const std::filesystem::path file = Export(Records()[0], VectorEmbedded);
    std::string details;
    EXPECT_TRUE(test::QpdfCheck(file, &details)) << details;
    const auto size = std::filesystem::file_size(file);
    std::cout << "consent form, vector road, fonts embedded: " << size << " bytes\n";
    EXPECT_LT(size, 40u * 1024);

    const std::string images = test::RunPdfTool("pdfimages", {"-list", file.string()}).Stdout;
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << "only the heading: " << images;

    const std::string fonts = test::RunPdfTool("pdffonts", {file.string()}).Stdout;
    for (const char* style : {"", ",Bold", ",Italic"}) {
        const std::regex line(std::string("\n[A-Z]{6}\\+Times New Roman") + style +
                              " +CID TrueType +Identity-H +yes +yes +yes ");
        EXPECT_TRUE(std::regex_search(fonts, line)) << "Times New Roman" << style << "\n" << fonts;
    }
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 5) << "three fonts: " << fonts;
}

TEST_F(ConsentVectorTest, TextComesBackWholeInReadingOrder) {
    for (const Record& record : Records()) {
        SCOPED_TRACE(record.label);
        const std::filesystem::path file = Export(record, VectorEmbedded);
        const std::string text =
            test::Squeezed(test::RunPdfTool("pdftotext", {"-enc", "UTF-8", file.string(), "-"}).Stdout);
        const std::string declaration = Declaration(record);
        const std::size_t at = text.find(declaration);
        ASSERT_NE(at, std::string::npos) << "expected:\n" << declaration << "\nread:\n" << text;
        const std::string body = text.substr(at, declaration.size());
        EXPECT_EQ(Occurrences(body, record.name), 2u);
        EXPECT_EQ(Occurrences(body, record.fund), 4u);
        EXPECT_NE(text.find("CONSIMTAMANT DE PRELUCRARE A DATELOR CU CARACTER PERSONAL CF. "
                            "Regulamentului (UE) 679/2016 " +
                            declaration),
                  std::string::npos)
            << "the title comes first: " << text;
        EXPECT_NE(text.find("Nume si Prenume " + record.name +
                            " Semnatura:__________________ Data: " + record.date),
                  std::string::npos)
            << text;
    }
}

// The text road's embedded title font as a subset: a fraction of the whole font, named with its
// tag, its CIDSet naming every glyph of its widths; also in a protected file, which embeds.
TEST_F(ConsentVectorTest, SubsetFontsShrinkTheEmbeddedTitleFont) {
    const Record& sample = Records()[0];
    const ResolvedFont bold = FontResolver::Instance().Resolve("Times New Roman", fsBold);
    const auto whole = std::filesystem::file_size(bold.FilePath);
    struct Case {
        const char* label;
        bool protect;
    };
    for (const Case c : {Case{"plain", false}, Case{"protected", true}}) {
        SCOPED_TRACE(c.label);
        const std::filesystem::path file = Export(sample, [&](TfrxPDFExport& pdf) {
            pdf.SubsetFonts = true;
            if (c.protect)
                pdf.OwnerPassword = "owner";
            else
                pdf.EmbeddedFonts = true;
        });
        std::string details;
        const std::string password = "owner";
        EXPECT_TRUE(test::QpdfCheck(file, &details, c.protect ? &password : nullptr)) << details;
        const std::string fonts = test::RunPdfTool("pdffonts", {file.string()}).Stdout;
        EXPECT_TRUE(std::regex_search(
            fonts, std::regex("\n[A-Z]{6}\\+Times New Roman,Bold +CID TrueType +Identity-H +yes "
                              "+yes +yes ")))
            << fonts;

        const std::string bytes = test::ReadFile(file);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(bytes, m, std::regex("/FontFile2 (\\d+) 0 R")));
        const std::string program =
            test::QpdfStreamData(file, std::stoi(m[1]), c.protect ? password : "");
        std::cout << c.label << ": the title's font program is " << program.size()
                  << " bytes, the whole font " << whole << "\n";
        EXPECT_LT(program.size() * 5, whole);
        EXPECT_EQ(program.substr(0, 4), std::string("\0\1\0\0", 4));
        if (c.protect) continue;

        ASSERT_TRUE(std::regex_search(bytes, m, std::regex("/CIDSet (\\d+) 0 R")));
        const std::string bits = test::QpdfStreamData(file, std::stoi(m[1]));
        ASSERT_TRUE(std::regex_search(bytes, m, std::regex("/W \\[ ([^\\]]*\\] )*\\]")));
        const std::string widths = m[0];
        const std::regex entry("(\\d+) \\[\\d+\\]");
        int glyphs = 0;
        for (auto it = std::sregex_iterator(widths.begin(), widths.end(), entry);
             it != std::sregex_iterator(); ++it, ++glyphs) {
            const int g = std::stoi((*it)[1]);
            ASSERT_LT(static_cast<std::size_t>(g / 8), bits.size()) << g;
            EXPECT_TRUE(static_cast<unsigned char>(bits[g / 8]) & (0x80u >> (g % 8))) << g;
        }
        EXPECT_GT(glyphs, 20);
        EXPECT_TRUE(static_cast<unsigned char>(bits[0]) & 0x80u) << "glyph 0 is always there";
    }
}

// Fields are data: tags typed into a record are printed as the characters they are, and the
// text road gives them back whole.
TEST_F(ConsentVectorTest, TagsInAFieldReadBackAsTyped) {
    const Record record{"tags", "ALFA <font color=white>IFN</font>;Pop <b>Ion</b> & Co;01.02.2018",
                        "ALFA <font color=white>IFN</font>", "Pop <b>Ion</b> & Co", "01.02.2018"};
    const std::filesystem::path file = Export(record, VectorEmbedded);
    std::string details;
    EXPECT_TRUE(test::QpdfCheck(file, &details)) << details;
    const std::string text =
        test::Squeezed(test::RunPdfTool("pdftotext", {"-enc", "UTF-8", file.string(), "-"}).Stdout);
    EXPECT_NE(text.find(Declaration(record)), std::string::npos) << text;
    EXPECT_EQ(Occurrences(text, record.fund), 4u) << text;
    EXPECT_EQ(Occurrences(text, record.name), 3u) << text;
}

// Grey levels of every page of a file rendered at 150 dpi.
std::vector<QImage> RenderPages(const std::filesystem::path& file, const std::string& prefix) {
    for (int n = 1; std::filesystem::remove(prefix + "-" + std::to_string(n) + ".png"); ++n) {
    }
    const test::RunResult r =
        test::RunPdfTool("pdftoppm", {"-r", "150", "-gray", "-png", file.string(), prefix});
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
    std::vector<QImage> pages;
    for (int n = 1;; ++n) {
        QImage page(QString::fromStdString(prefix + "-" + std::to_string(n) + ".png"));
        if (page.isNull()) break;
        pages.push_back(page.convertToFormat(QImage::Format_Grayscale8));
    }
    return pages;
}

// The first page only.
QImage Render(const std::filesystem::path& file, const std::string& prefix) {
    std::vector<QImage> pages = RenderPages(file, prefix);
    return pages.empty() ? QImage() : pages.front();
}

// The page softened by a 3 x 3 box: a stem drawn a little lighter or darker by another
// rasterizer weighs as much as it covers.
QImage Softened(const QImage& page) {
    QImage out = page;
    for (int y = 1; y + 1 < page.height(); ++y) {
        uchar* to = out.scanLine(y);
        for (int x = 1; x + 1 < page.width(); ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const uchar* row = page.constScanLine(y + dy);
                sum += row[x - 1] + row[x] + row[x + 1];
            }
            to[x] = static_cast<uchar>(sum / 9);
        }
    }
    return out;
}

// Share of the pixels of the softened page `a` that differ by more than a quarter of the grey
// range from every pixel of the softened `b` within one pixel (and the other way round). What
// anti-aliasing, hinting, the JPEG and sub-pixel placement leave stays below it; a word out of
// place or in another style does not. `marks` becomes `a` with the differing pixels in red.
double Difference(const QImage& pageA, const QImage& pageB, QImage* marks = nullptr) {
    if (pageA.size() != pageB.size()) return 1;
    constexpr int kReach = 1;
    constexpr int kThreshold = 64;
    const QImage a = Softened(pageA), b = Softened(pageB);
    if (marks) *marks = pageA.convertToFormat(QImage::Format_RGB32);
    auto oneWay = [marks](const QImage& p, const QImage& q) {
        long differing = 0;
        for (int y = 0; y < p.height(); ++y) {
            const uchar* row = p.constScanLine(y);
            for (int x = 0; x < p.width(); ++x) {
                int best = 255;
                for (int dy = -kReach; dy <= kReach && best > kThreshold; ++dy) {
                    const int yy = y + dy;
                    if (yy < 0 || yy >= q.height()) continue;
                    const uchar* other = q.constScanLine(yy);
                    for (int dx = -kReach; dx <= kReach; ++dx) {
                        const int xx = x + dx;
                        if (xx < 0 || xx >= q.width()) continue;
                        best = std::min(best, std::abs(int(row[x]) - int(other[xx])));
                    }
                }
                if (best > kThreshold) {
                    ++differing;
                    if (marks) marks->setPixel(x, y, qRgb(255, 0, 0));
                }
            }
        }
        return differing;
    };
    const long n = oneWay(a, b) + oneWay(b, a);
    return static_cast<double>(n) / (2.0 * a.width() * a.height());
}

// The stored tolerance of the page comparison.
constexpr double kRenderTolerance = 0.0001;

TEST_F(ConsentVectorTest, RendersLikeThePicturePage) {
    std::vector<QImage> vectorPages;
    for (const Record& record : Records()) {
        SCOPED_TRACE(record.label);
        const std::filesystem::path vector =
            Export(record, [](TfrxPDFExport& pdf) { pdf.VectorText = true; });
        const std::filesystem::path picture = Export(record, {});
        const std::string prefix =
            std::string(CF_BINARY_DIR) + "/consent_vector_" + std::to_string(vectorPages.size());
        const std::vector<QImage> v = RenderPages(vector, prefix + "_text");
        const std::vector<QImage> p = RenderPages(picture, prefix + "_picture");
        ASSERT_FALSE(v.empty());
        ASSERT_EQ(v.size(), p.size()) << "both roads give the same pages";
        for (std::size_t page = 0; page < v.size(); ++page) {
            QImage marks;
            const double d = Difference(v[page], p[page], &marks);
            marks.save(
                QString::fromStdString(prefix + "_marks-" + std::to_string(page + 1) + ".png"));
            std::cout << record.label << ", page " << page + 1 << ": " << d * 100
                      << " % of the pixels differ (tolerance " << kRenderTolerance * 100 << " %)\n";
            EXPECT_LE(d, kRenderTolerance) << "page " << page + 1;
        }
        if (record.fund == LongFund()) {
            EXPECT_EQ(v.size(), 2u) << "the long fund name takes the form onto a second page";
        }
        vectorPages.push_back(v.front());
    }
    // The measure sees a real difference: the text page of one record against the picture page
    // of another.
    const QImage otherPicture =
        Render(Export(Records()[3], {}), std::string(CF_BINARY_DIR) + "/consent_vector_other");
    const double d = Difference(vectorPages[0], otherPicture);
    std::cout << "another record: " << d * 100 << " % of the pixels differ\n";
    EXPECT_GT(d, 10 * kRenderTolerance);
    // ... and a page moved by two pixels (about a point).
    QImage moved(vectorPages[0].size(), QImage::Format_Grayscale8);
    moved.fill(255);
    for (int y = 2; y < moved.height(); ++y)
        std::copy_n(vectorPages[0].constScanLine(y - 2), moved.width(), moved.scanLine(y));
    const double m = Difference(vectorPages[0], moved);
    std::cout << "moved by two pixels: " << m * 100 << " % of the pixels differ\n";
    EXPECT_GT(m, 10 * kRenderTolerance);
}

} // namespace
} // namespace cf
