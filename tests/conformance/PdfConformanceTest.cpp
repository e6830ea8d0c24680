// The consent PDF in every option combination that matters, read back by qpdf and poppler; the
// default document rendered by pdftoppm and compared with the reference rendering in
// tests/conformance/reference/ (CF_REGENERATE_REFERENCE=1 writes it anew, see make_reference.sh).
#include "driver/ConsentRun.h"
#include "driver/Tdm.h"
#include "report/TfrxPreviewPages.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBox.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <iterator>
#include <regex>
#include <sstream>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace cf {
namespace {

namespace fs = std::filesystem;

// PdfCase and PrintTo are declared up front so that googletest, which looks PrintTo up by
// argument-dependent lookup in the same namespace, prints a case by its name.
struct PdfCase;
void PrintTo(const PdfCase& c, std::ostream* os);

// Describes one export configuration. A default-constructed PdfCase is the "default" document that
// the rendering comparison uses.
struct PdfCase {
    std::string Name = "default";
    bool Compressed = true;
    bool Embedded = false;
    // An empty password means none. A case sets the owner password alone, or both passwords, never
    // the user password alone.
    std::string UserPassword, OwnerPassword;
    bool Outline = false;
    // A viewer preference switched on, and the catalog entry it must give.
    bool TfrxPDFExport::*Preference = nullptr;
    // Raw catalog text expected in the file when Preference is set. "/PrintScaling" is checked
    // differently in the test.
    std::string PreferenceKey;
};

// Prints only the name, which is also the parameterised test's name.
void PrintTo(const PdfCase& c, std::ostream* os) {
    *os << c.Name;
}

// The nested loops give 2 × 2 × 3 × 2 = 24 option combinations, and the six preferences add 6, for
// 30 cases. For example, uncompressed, embedded, protection 2 and outline give
// "uncompressed_embedded_user_outline".
std::vector<PdfCase> Cases() {
    std::vector<PdfCase> cases;
    for (bool compressed : {true, false})
        for (bool embedded : {false, true})
            for (int protection : {0, 1, 2})
                for (bool outline : {false, true}) {
                    PdfCase c;
                    c.Compressed = compressed;
                    c.Embedded = embedded;
                    if (protection == 1) c.OwnerPassword = "owner";
                    if (protection == 2) c.UserPassword = "user", c.OwnerPassword = "owner";
                    c.Outline = outline;
                    c.Name = std::string(compressed ? "compressed" : "uncompressed") +
                             (embedded ? "_embedded" : "") +
                             (protection == 1   ? "_owner"
                              : protection == 2 ? "_user"
                                                : "") +
                             (outline ? "_outline" : "");
                    cases.push_back(c);
                }
    // Pairs each viewer preference member with the catalog text it must produce. PrintScaling's
    // key carries no value.
    const std::pair<bool TfrxPDFExport::*, const char*> preferences[] = {
        {&TfrxPDFExport::HideToolbar, "/HideToolbar true"},
        {&TfrxPDFExport::HideMenubar, "/HideMenubar true"},
        {&TfrxPDFExport::HideWindowUI, "/HideWindowUI true"},
        {&TfrxPDFExport::FitWindow, "/FitWindow true"},
        {&TfrxPDFExport::CenterWindow, "/CenterWindow true"},
        {&TfrxPDFExport::PrintScaling, "/PrintScaling"}};
    for (const auto& [field, key] : preferences) {
        PdfCase c;
        c.Preference = field;
        c.PreferenceKey = key;
        // key + 1 skips the slash, and substr cuts at the first space. "/HideToolbar true" becomes
        // "preference_HideToolbar". For "/PrintScaling", find returns npos, so the whole name is
        // kept. Preference cases otherwise keep the default options.
        c.Name = std::string("preference_") + (key + 1);
        c.Name = c.Name.substr(0, c.Name.find(' '));
        cases.push_back(c);
    }
    return cases;
}

class PdfConformance : public ::testing::TestWithParam<PdfCase> {
protected:
    // One application object, message box recorder and prepared data module serve every case. Each
    // test only re-exports the same prepared pages.
    static void SetUpTestSuite() {
        test::EnsureGuiApplication();
        s_box = std::make_unique<test::RecordingMessageBox>();
        s_dm = Tdm::Create();
        PrepareRecordLine(*s_dm, "ALFA;Ștefan Țăranu-Popescu;01.02.2018");
    }
    // The data module is released before the message box, the reverse of their creation.
    static void TearDownTestSuite() {
        s_dm.reset();
        s_box.reset();
    }

    // Writes the consent PDF with the case's options; the raw file bytes.
    fs::path Write(const PdfCase& c) {
        // EXPECT rather than ASSERT, because googletest's ASSERT macros can only be used in
        // functions returning void.
        EXPECT_TRUE(s_dm->rp->Errors().Empty()) << s_dm->rp->Errors().Text();
        // The data module's export, with the design's settings; every option of a case is set.
        TfrxPDFExport& pdf = *s_dm->frxPDFExport1;
        pdf.ShowDialog = false;
        pdf.Compressed = c.Compressed;
        pdf.EmbeddedFonts = c.Embedded;
        pdf.UserPassword = c.UserPassword;
        pdf.OwnerPassword = c.OwnerPassword;
        pdf.Outline = c.Outline;
        // The export object is shared by all cases, so every preference is reset before the case's
        // own one is switched on. Otherwise a preference left over from an earlier case would leak
        // into the next.
        for (bool TfrxPDFExport::*field :
             {&TfrxPDFExport::HideToolbar, &TfrxPDFExport::HideMenubar,
              &TfrxPDFExport::HideWindowUI, &TfrxPDFExport::FitWindow, &TfrxPDFExport::CenterWindow,
              &TfrxPDFExport::PrintScaling})
            pdf.*field = false;
        if (c.Preference) pdf.*c.Preference = true;
        // Each file is named after its case inside the fixture's per-test temporary directory.
        const fs::path path = m_dir.Path() / (c.Name + ".pdf");
        pdf.OpenAfterExport = false;
        pdf.FileName = path.string();
        EXPECT_TRUE(s_dm->rp->PreviewPages().Export(&pdf));
        return path;
    }

    static std::unique_ptr<test::RecordingMessageBox> s_box;
    static std::unique_ptr<Tdm> s_dm;
    test::TempDir m_dir;
};

std::unique_ptr<test::RecordingMessageBox> PdfConformance::s_box;
std::unique_ptr<Tdm> PdfConformance::s_dm;

TEST_P(PdfConformance, ReadersAcceptTheDocument) {
    const PdfCase& c = GetParam();
    const fs::path path = Write(c);
    const std::string raw = test::ReadFile(path);
    ASSERT_EQ(raw.substr(0, 5), "%PDF-");

    std::vector<std::string> password;
    // The owner password, when any, lets qpdf open protected files for --check.
    if (!c.OwnerPassword.empty()) password.push_back("--password=" + c.OwnerPassword);
    std::vector<std::string> check = password;
    check.insert(check.end(), {"--check", path.string()});
    auto qpdf = test::Run("/usr/bin/qpdf", check);
    EXPECT_EQ(qpdf.ExitCode, 0) << qpdf.Stdout << qpdf.Stderr;
    EXPECT_EQ(qpdf.Stderr, "");

    // Encrypted exactly when a password was given; the user password opens a protected file.
    auto encrypted = test::Run("/usr/bin/qpdf", {"--is-encrypted", path.string()});
    // The test expects exit code 0 from --is-encrypted for an encrypted file and 2 for a plain
    // one. Encryption is tied to the owner password, which every protected case sets.
    EXPECT_EQ(encrypted.ExitCode, c.OwnerPassword.empty() ? 2 : 0);
    std::vector<std::string> text = {"-enc", "UTF-8"};
    if (!c.UserPassword.empty()) text.insert(text.end(), {"-upw", c.UserPassword});
    text.insert(text.end(), {path.string(), "-"});
    auto poppler = test::Run("/usr/bin/pdftotext", text);
    EXPECT_EQ(poppler.ExitCode, 0) << poppler.Stderr;
    // With a user password set, a wrong one must be refused.
    if (!c.UserPassword.empty()) {
        auto refused = test::Run("/usr/bin/pdftotext", {"-upw", "wrong", path.string(), "-"});
        EXPECT_NE(refused.ExitCode, 0);
    }
    auto info = test::Run("/usr/bin/pdfinfo",
                          c.UserPassword.empty()
                              ? std::vector<std::string>{path.string()}
                              : std::vector<std::string>{"-upw", c.UserPassword, path.string()});
    // The prepared report has exactly one page, of A4 size.
    EXPECT_TRUE(std::regex_search(info.Stdout, std::regex(R"(\nPages: +1\n)"))) << info.Stdout;
    EXPECT_TRUE(
        std::regex_search(info.Stdout, std::regex(R"(\nPage size: +595\.5 x 842\.25 pts \(A4\))")))
        << info.Stdout;

    // Catalog entries stay readable in the raw file (only strings and streams are encrypted).
    EXPECT_EQ(raw.find("/FlateDecode") != std::string::npos, c.Compressed);
    // The outline page mode appears exactly when the outline option is on.
    EXPECT_EQ(raw.find("/PageMode /UseOutlines") != std::string::npos, c.Outline);
    // "/PrintScaling" alone is skipped here because the file normally contains "/PrintScaling
    // /None", so its presence would prove nothing. The next check covers that case instead.
    if (c.Preference && c.PreferenceKey != "/PrintScaling") {
        EXPECT_NE(raw.find(c.PreferenceKey), std::string::npos);
    }
    // "/PrintScaling /None" must appear in every case except the one that switches PrintScaling
    // on.
    EXPECT_EQ(raw.find("/PrintScaling /None") != std::string::npos,
              c.PreferenceKey != "/PrintScaling");

    // The page's text: the title takes the text road, the other memos are pictures.
    ASSERT_NE(poppler.Stdout.find_first_not_of(" \f\r\n"), std::string::npos)
        << "poppler finds no text on the page";
    EXPECT_NE(poppler.Stdout.find("CONSIMTAMANT DE PRELUCRARE A DATELOR"), std::string::npos)
        << poppler.Stdout;
    auto fonts = test::Run("/usr/bin/pdffonts",
                           c.UserPassword.empty()
                               ? std::vector<std::string>{path.string()}
                               : std::vector<std::string>{"-upw", c.UserPassword, path.string()});
    // Protected documents embed their fonts (EmbedFontsIfProtected). The "emb" column is the
    // fifth from the end of a font's line.
    const std::string embedded = c.Embedded || !c.OwnerPassword.empty() ? "yes" : "no";
    std::istringstream lines(fonts.Stdout);
    int fontCount = 0;
    for (std::string line; std::getline(lines, line);) {
        // Skips pdffonts' heading line and its dashed rule.
        if (line.rfind("name", 0) == 0 || line.rfind("----", 0) == 0) continue;
        std::istringstream words(line);
        std::vector<std::string> word{std::istream_iterator<std::string>(words), {}};
        ASSERT_GE(word.size(), 6u) << line;
        // Counted from the end, so font names containing spaces do not shift the column.
        EXPECT_EQ(word[word.size() - 5], embedded) << line;
        ++fontCount;
    }
    EXPECT_GE(fontCount, 1) << fonts.Stdout;
    // The two memos with tags are the page's pictures: 2123 pixels wide, JPEG.
    auto images =
        test::Run("/usr/bin/pdfimages",
                  c.UserPassword.empty()
                      ? std::vector<std::string>{"-list", path.string()}
                      : std::vector<std::string>{"-list", "-upw", c.UserPassword, path.string()});
    // Four lines: pdfimages -list prints two heading lines, then one line per picture, for the two
    // pictures.
    EXPECT_EQ(std::count(images.Stdout.begin(), images.Stdout.end(), '\n'), 4) << images.Stdout;
    EXPECT_TRUE(
        std::regex_search(images.Stdout, std::regex(" image +2123 +[0-9]+ +rgb +3 +8 +jpeg ")))
        << images.Stdout;
}

// Each case's name becomes its test name, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Options, PdfConformance, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.Name; });

// The default document rendered by poppler against the stored reference.
TEST_F(PdfConformance, DefaultRenderingMatchesTheReference) {
    const fs::path pdf = Write(PdfCase{});
    const fs::path reference =
        fs::path(CF_SOURCE_DIR) / "tests/conformance/reference/consent_default.png";
    // The page is rendered at 50 dpi in grey. -singlefile writes page.png without a page-number
    // suffix.
    auto render = test::Run("/usr/bin/pdftoppm", {"-r", "50", "-gray", "-png", "-singlefile",
                                                  pdf.string(), (m_dir.Path() / "page").string()});
    ASSERT_EQ(render.ExitCode, 0) << render.Stderr;
    const fs::path rendered = m_dir.Path() / "page.png";
    // When regenerating, the fresh rendering replaces the reference and is then compared against
    // itself below.
    if (std::getenv("CF_REGENERATE_REFERENCE")) {
        // The new reference is then read back and checked like any other.
        fs::create_directories(reference.parent_path());
        fs::copy_file(rendered, reference, fs::copy_options::overwrite_existing);
        std::printf("reference rendering written to %s\n", reference.c_str());
    }
    QImage got(QString::fromStdString(rendered.string()));
    ASSERT_FALSE(got.isNull());
    got = got.convertToFormat(QImage::Format_Grayscale8);
    // Counts dark pixels to reject a blank rendering before comparing.
    int inked = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            inked += got.constScanLine(y)[x] < 128;
    ASSERT_GT(inked, 0) << "the rendered page is blank";

    QImage want(QString::fromStdString(reference.string()));
    ASSERT_FALSE(want.isNull())
        << "no reference rendering; run tests/conformance/make_reference.sh";
    want = want.convertToFormat(QImage::Format_Grayscale8);
    // The pixel loops index both images by the same coordinates, so the sizes must match.
    ASSERT_EQ(got.size(), want.size());
    // Anti-aliasing may move edges by a pixel: small differences are allowed, and a few large
    // ones; a moved or missing word gives many.
    long total = 0;
    int large = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            // Per-pixel grey difference. The mean over all pixels must stay under 1.5 levels, and
            // differences above 96 must cover under 0.2% of pixels. An A4 page at 50 dpi is about
            // 414 × 585 pixels, so under about 480 strongly differing pixels.
            const int d = std::abs(got.constScanLine(y)[x] - want.constScanLine(y)[x]);
            total += d;
            large += d > 96;
        }
    const double pixels = double(got.width()) * got.height();
    EXPECT_LT(total / pixels, 1.5);
    EXPECT_LT(large, pixels * 0.002) << large << " pixels differ strongly";
}

} // namespace
} // namespace cf
