// Printing the consent form through the print dialog to a real CUPS queue (cups-pdf), and the
// printed file read back: its job name, its text, and its page against the exported PDF's.
#include "CupsSpooler.h"
#include "ModalDialogPresser.h"
#include "PreviewFixture.h"
#include "driver/Tdm.h"
#include "preview/TfrxPreviewForm.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace cf {
namespace {

namespace fs = std::filesystem;

constexpr int kJobWaitMs = 120000;
// Rendering resolution of the comparison, dots per inch.
constexpr const char* kCompareDpi = "50";

class SpoolerPrint : public test::PreviewTest {};

// The page rendered grey at the comparison resolution.
QImage Render(const fs::path& pdf, const std::string& name) {
    const fs::path stem = test::ArtifactDir() / name;
    const test::RunResult r =
        test::Run("/usr/bin/pdftoppm",
                  {"-gray", "-r", kCompareDpi, "-png", "-singlefile", pdf.string(), stem.string()});
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
    return QImage(QString::fromStdString(stem.string() + ".png"))
        .convertToFormat(QImage::Format_Grayscale8);
}

// Share of the pixels whose grey differs by more than a third of the scale, after both pages
// are smoothed by one pixel (text drawn by different roads differs at its edges).
double MismatchShare(const QImage& a, const QImage& b) {
    const QSize size(a.width() / 2, a.height() / 2);
    const QImage sa = a.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage sb = b.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    long differing = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (std::abs(qGray(sa.pixel(x, y)) - qGray(sb.pixel(x, y))) > 85) ++differing;
    return static_cast<double>(differing) / (size.width() * size.height());
}

TEST_F(SpoolerPrint, TheConsentFormPrintedThroughCupsMatchesItsPdf) {
    test::CupsSpooler spooler;
    // The spooler of its own needs root (as the tests run in CI); any reason it cannot start
    // (no root, a missing package, a daemon that does not come up) is a failure.
    ASSERT_FALSE(spooler.NeedsRoot()) << "printing through CUPS needs root: " << spooler.Error();
    ASSERT_TRUE(spooler.Error().empty()) << spooler.Error();
    WriteRecord("CAR Unirea;Ion Popescu;01.02.2018\r\n");
    const fs::path exported = Vantory() / "Halvor_Ion Popescu.pdf";
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        // The export, for the comparison.
        {
            test::NextModalDialog options("OkB");
            test::NextModalDialog save("Save");
            form.findChild<QAction*>("PdfB")->trigger();
        }
        // The print dialog's road: the spooler's queue is the printer offered.
        QPrinter& printer = form.Printer();
        EXPECT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
        printer.setPrinterName(QString::fromStdString(spooler.Queue()));
        QString offered;
        {
            test::NextModalDialog print("Print", [&](QWidget& dialog) {
                if (auto* printers = dialog.findChild<QComboBox*>("printers"))
                    offered = printers->currentText();
            });
            form.findChild<QAction*>("PrintB")->trigger();
            EXPECT_TRUE(print.Appeared());
        }
        EXPECT_EQ(offered.toStdString(), spooler.Queue());
    });
    ASSERT_TRUE(fs::is_regular_file(exported));

    // The job goes through the spooler's filters and cups-pdf's Ghostscript.
    fs::path printed;
    const bool done = QTest::qWaitFor(
        [&] {
            if (spooler.ActiveJobs() != 0) return false;
            for (const auto& entry : fs::directory_iterator(spooler.Out()))
                if (entry.path().extension() == ".pdf") printed = entry.path();
            return !printed.empty();
        },
        kJobWaitMs);
    ASSERT_TRUE(done) << "no printed file in " << spooler.Out() << "\n" << spooler.Log();
    std::printf("printed file: %s\n", printed.c_str());
    fs::copy_file(printed, test::ArtifactDir() / "spooler-printed.pdf",
                  fs::copy_options::overwrite_existing);

    // The job is named after the form: cups-pdf names its file after the job's title.
    EXPECT_EQ(printed.filename().string().rfind("Halvor_Ion_Popescu", 0), 0) << printed;
    const test::RunResult check = test::Run("/usr/bin/qpdf", {"--check", printed.string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Stdout << check.Stderr;
    const test::RunResult info = test::Run("/usr/bin/pdfinfo", {printed.string()});
    EXPECT_NE(info.Stdout.find("Halvor_Ion Popescu"), std::string::npos) << info.Stdout;
    EXPECT_NE(info.Stdout.find("Pages:           1\n"), std::string::npos) << info.Stdout;
    EXPECT_NE(info.Stdout.find("(A4)"), std::string::npos) << info.Stdout;
    const test::RunResult text = test::Run("/usr/bin/pdftotext", {printed.string(), "-"});
    ASSERT_EQ(text.ExitCode, 0) << text.Stderr;
    for (const char* expected : {"CONSIMTAMANT DE PRELUCRARE A DATELOR CU CARACTER\nPERSONAL CF. "
                                 "Regulamentului (UE) 679/2016",
                                 "Subsemnatul/(a) Ion Popescu, in calitate de girant la CAR Unirea",
                                 "Nume si Prenume Ion Popescu", "Data: 01.02.2018"})
        EXPECT_NE(text.Stdout.find(expected), std::string::npos) << expected << "\n" << text.Stdout;

    // The printed page is the exported page: same paper, ink in the same places.
    const QImage print = Render(printed, "spooler-printed");
    const QImage pdf = Render(exported, "spooler-exported");
    ASSERT_EQ(print.size(), pdf.size());
    const QRect inkPrint = test::DarkBounds(print), inkPdf = test::DarkBounds(pdf);
    for (const auto& [edge, a, b] : {std::tuple{"left", inkPrint.left(), inkPdf.left()},
                                     std::tuple{"top", inkPrint.top(), inkPdf.top()},
                                     std::tuple{"right", inkPrint.right(), inkPdf.right()},
                                     std::tuple{"bottom", inkPrint.bottom(), inkPdf.bottom()}})
        EXPECT_NEAR(a, b, 3) << edge;
    const double mismatch = MismatchShare(print, pdf);
    std::printf("printed against exported: ink %dx%d+%d+%d against %dx%d+%d+%d, %.4f of the "
                "pixels differ\n",
                inkPrint.width(), inkPrint.height(), inkPrint.left(), inkPrint.top(),
                inkPdf.width(), inkPdf.height(), inkPdf.left(), inkPdf.top(), mismatch);
    EXPECT_LT(mismatch, 0.01);
}

} // namespace
} // namespace cf
