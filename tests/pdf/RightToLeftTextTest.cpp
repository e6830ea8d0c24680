// Names that read right to left: their glyphs stand left to right as they show, each naming its
// own letter, so that readers give the text back in reading order. Checked with pdftotext and
// pdf.js on the text road and the vector road, tagged and not, protected and not.
#include "pdf/PdfReadingOrder.h"
#include "pdf/PdfTestTools.h"
#include "pdf/TfrxPDFExport.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace cf {
namespace {

namespace fs = std::filesystem;

TEST(ReadingOrder, VisualOrderReversesEachLevelFromTheHighest) {
    struct Case {
        const char* Label;
        std::vector<std::uint8_t> Levels;
        std::vector<int> Order;
    };
    const Case cases[] = {
        {"left to right", {0, 0, 0}, {0, 1, 2}},
        {"right to left", {1, 1, 1}, {2, 1, 0}},
        {"a name inside a sentence", {0, 0, 1, 1, 1, 0}, {0, 1, 4, 3, 2, 5}},
        {"two names", {1, 1, 0, 1, 1}, {1, 0, 2, 4, 3}},
        {"digits inside a name", {1, 1, 2, 2, 1}, {4, 2, 3, 1, 0}},
        {"nothing", {}, {}},
    };
    std::vector<int> order;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        VisualOrder(c.Levels, order);
        EXPECT_EQ(order, c.Order);
        bool odd = false;
        for (std::uint8_t level : c.Levels)
            odd = odd || (level & 1);
        EXPECT_EQ(AnyRightToLeft(c.Levels), odd);
    }
}

// A memo on a page of its own, exported with the options of a case.
class RightToLeftText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureGuiApplication(); }

    struct Options {
        const char* Label;
        bool Accessible = false;
        std::string Password;
    };

    // The memo shows `text` in DejaVu Sans, which has Hebrew and Arabic letters; with `tags` it
    // holds a tag and takes the vector road, else the text road.
    fs::path Export(const std::u16string& text, bool tags, const Options& options) {
        const fs::path file = m_dir.Path() / ("form" + std::to_string(++m_count) + ".pdf");
        TfrxPDFExport pdf;
        test::FixDocumentIdentity(pdf);
        pdf.VectorText = true;
        pdf.Accessible = options.Accessible;
        pdf.Title = u"Numele garantului";
        pdf.UserPassword = options.Password;
        pdf.Encryption = TfrxPDFEncryption::AES256;
        pdf.FileName = file.string();
        TfrxReportPage page;
        page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 10;
        EXPECT_TRUE(pdf.Start());
        pdf.StartPage(page, 0);
        TfrxMemoView memo;
        memo.Name = "Memo1";
        memo.SetBounds(40, 40, 600, 40);
        memo.AllowHTMLTags = true;
        memo.Memo = {(tags ? u"<b>Numele garantului:</b> " : u"Numele garantului: ") + text};
        memo.SetFont(test::MakeFont("DejaVu Sans", 0, -16));
        pdf.AddObject(memo);
        pdf.FinishPage(page, 0);
        pdf.Finish();
        return file;
    }

    // What pdftotext gives, without the marks it sets around text that reads right to left and
    // with runs of white space as one space.
    static std::string PdftotextLine(const fs::path& file, const std::string& password) {
        std::vector<std::string> args = {"-enc", "UTF-8"};
        if (!password.empty()) args.insert(args.end(), {"-upw", password});
        args.insert(args.end(), {file.string(), "-"});
        const test::RunResult r = test::RunPdfTool("pdftotext", args);
        EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
        return test::Squeezed(WithoutBidiMarks(r.Stdout));
    }

    // What pdf.js reads from the page.
    static std::string PdfJsLine(const fs::path& file, const std::string& password) {
        const std::string pdfjs =
            "/usr/local/share/consentform-tests/pdfjs/node_modules/pdfjs-dist";
        EXPECT_TRUE(fs::exists(pdfjs + "/legacy/build/pdf.mjs"))
            << "pdf.js is missing: scripts/install-deps.sh installs it";
        std::vector<std::string> args = {CF_SOURCE_DIR "/tests/pdf/pdfjs_text.mjs", pdfjs,
                                         file.string()};
        if (!password.empty()) args.push_back(password);
        const test::RunResult r = test::Run("/usr/bin/node", args);
        EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
        return test::Squeezed(r.Stdout);
    }

    static std::string WithoutBidiMarks(const std::string& text) {
        // U+200E, U+200F and U+202A to U+202E in UTF-8: E2 80 8E/8F, E2 80 AA..AE.
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i + 2 < text.size() && text[i] == '\xE2' && text[i + 1] == '\x80') {
                const auto c = static_cast<unsigned char>(text[i + 2]);
                if (c == 0x8E || c == 0x8F || (c >= 0xAA && c <= 0xAE)) {
                    i += 2;
                    continue;
                }
            }
            out += text[i];
        }
        return out;
    }

    test::TempDir m_dir;
    int m_count = 0;
};

TEST_F(RightToLeftText, ReadersGetTheNameInReadingOrderOnEveryRoad) {
    struct Name {
        const char* Label;
        std::u16string Text;
        std::string Utf8;
        std::vector<bool> Tags; // the roads: the text road (false), the vector road (true)
    };
    // Arabic letters join, and the layout's advances of letters measured one by one leave a gap
    // inside a word on the vector road, which readers take for a space: Arabic is read on the
    // text road, which shapes the line as a whole.
    const Name names[] = {
        {"Hebrew",
         u"\u05D3\u05D5\u05D3 \u05DB\u05D4\u05DF",
         "\u05D3\u05D5\u05D3 \u05DB\u05D4\u05DF",
         {false, true}},
        {"Arabic",
         u"\u0645\u062D\u0645\u062F \u0639\u0644\u064A",
         "\u0645\u062D\u0645\u062F \u0639\u0644\u064A",
         {false}},
    };
    const Options settings[] = {{"plain", false, ""},
                                {"accessible", true, ""},
                                {"protected", false, "user"},
                                {"both", true, "user"}};
    for (const Name& name : names)
        for (const bool tags : name.Tags)
            for (const Options& options : settings) {
                SCOPED_TRACE(std::string(name.Label) + ", " + (tags ? "vector road" : "text road") +
                             ", " + options.Label);
                const fs::path file = Export(name.Text, tags, options);
                const std::string* password =
                    options.Password.empty() ? nullptr : &options.Password;
                std::string details;
                EXPECT_TRUE(test::QpdfCheck(file, &details, password)) << details;
                EXPECT_EQ(PdftotextLine(file, options.Password), "Numele garantului: " + name.Utf8);
                EXPECT_EQ(PdfJsLine(file, options.Password), "Numele garantului: " + name.Utf8);
            }
}

} // namespace
} // namespace cf
