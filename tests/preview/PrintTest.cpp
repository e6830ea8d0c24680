// Printing the prepared consent page on a PDF-format QPrinter, read back with poppler.
#include "PreviewFixture.h"
#include "driver/ConsentRun.h"
#include "driver/Tdm.h"
#include "preview/PreviewPrinter.h"
#include "report/TfrxPreviewPages.h"

#include <QPrinter>

#include <gtest/gtest.h>

namespace cf {
namespace {

namespace fs = std::filesystem;

class Printing : public test::PreviewTest {};

// Writes one record, prepares the consent form and prints its single prepared page to a PDF file.
// Poppler's tools then read the file back to check the page count, the paper size and the text.
TEST_F(Printing, PdfPrinterGetsTheConsentPageWithItsText) {
    WriteRecord("CAR Unirea;Ion Popescu;01.02.2018\r\n");
    const fs::path out = test::ArtifactDir() / "printed.pdf";
    fs::remove(out);
    RunConsentForm([&](Tdm& dm) {
        // pdfinfo is later expected to report exactly one page, so the prepared pages are checked
        // for one page first.
        ASSERT_EQ(dm.rp->PreviewPages().Count(), 1);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(out.string()));
        // The printer takes its paper and orientation from the prepared page, and that is what
        // lets pdfinfo report A4.
        printer.setPageLayout(PageLayoutOf(*dm.rp->PreviewPages().GetPage(0)));
        PrintPreparedPages(*dm.rp, printer);
    });
    ASSERT_TRUE(fs::is_regular_file(out));
    const test::RunResult info = test::Run("/usr/bin/pdfinfo", {out.string()});
    // The newline right after "1" keeps a count such as 10 from matching too.
    EXPECT_NE(info.Stdout.find("Pages:           1\n"), std::string::npos) << info.Stdout;
    EXPECT_NE(info.Stdout.find("(A4)"), std::string::npos) << info.Stdout;
    const test::RunResult text = test::Run("/usr/bin/pdftotext", {out.string(), "-"});
    ASSERT_EQ(text.ExitCode, 0) << text.Stderr;
    for (const char* expected :
         {"CONSIMTAMANT DE PRELUCRARE", "Ion Popescu", "CAR Unirea", "01.02.2018", "Semnatura:"})
        EXPECT_NE(text.Stdout.find(expected), std::string::npos) << expected << "\n" << text.Stdout;
    // Rendered for a look.
    test::Run("/usr/bin/pdftoppm", {"-png", "-r", "60", "-singlefile", out.string(),
                                    (test::ArtifactDir() / "printed-page").string()});
}

// The left edge (in points) of the first word `word` that pdftotext finds on the page.
double WordLeft(const fs::path& pdf, const std::string& word) {
    // With -bbox, each word comes out as an element whose attributes, xMin among them, come before
    // its text. So the last xMin=" before ">word</word>" belongs to that word. A missing word
    // gives -1, which the caller's ASSERT_GT rejects.
    const test::RunResult r = test::Run("/usr/bin/pdftotext", {"-bbox", pdf.string(), "-"});
    const std::string tag = ">" + word + "</word>";
    const size_t at = r.Stdout.find(tag);
    if (at == std::string::npos) return -1;
    const size_t x = r.Stdout.rfind("xMin=\"", at);
    // The offset 6 skips the length of xMin=" and std::stod stops at the closing quote.
    return std::stod(r.Stdout.substr(x + 6));
}

TEST_F(Printing, PageSetupMarginsMoveAndShrinkThePage) {
    WriteRecord("CAR Unirea;Ion Popescu;01.02.2018\r\n");
    const fs::path plain = Drive() / "plain.pdf", margins = Drive() / "margins.pdf";
    RunConsentForm([&](Tdm& dm) {
        for (const fs::path& out : {plain, margins}) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(out.string()));
            QPageLayout layout = PageLayoutOf(*dm.rp->PreviewPages().GetPage(0));
            // Only the second file gets a margin, and only on the left, so any shift between the
            // two files comes from that margin alone.
            if (out == margins) layout.setMargins(QMarginsF(30, 0, 0, 0));
            printer.setPageLayout(layout);
            PrintPreparedPages(*dm.rp, printer);
        }
    });
    const double left = WordLeft(plain, "CONSIMTAMANT");
    const double moved = WordLeft(margins, "CONSIMTAMANT");
    ASSERT_GT(left, 0);
    // 30 mm is 85 points; the page is shrunk to the 180 mm left: x' = 85 + x * 180 / 210.
    EXPECT_NEAR(moved, 85.04 + left * 180 / 210, 2);
}

} // namespace
} // namespace cf
