// The preview window on the real consent report: the run inside it, export, find, zoom.
#include "ModalDialogPresser.h"
#include "PreviewFixture.h"
#include "driver/Tdm.h"
#include "preview/PageView.h"
#include "preview/TfrxPreviewForm.h"
#include "preview/TfrxProgress.h"
#include "report/TfrxBand.h"
#include "report/TfrxPage.h"
#include "report/TfrxReport.h"
#include "report/TfrxPreviewPages.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace cf {
namespace {

namespace fs = std::filesystem;

// The name part of this record appears in the window title, in the preset file name and in the
// find tests.
constexpr const char* kRecord = "CAR Unirea;Ion Popescu;01.02.2018\r\n";

class PreviewWindow : public test::PreviewTest {};

TEST_F(PreviewWindow, OpensModallyAndPreparesInside) {
    WriteRecord(kRecord);
    const int exitCode = RunWithPreview([&](TfrxPreviewForm& form, Tdm& dm) {
        EXPECT_TRUE(form.isModal());
        EXPECT_EQ(QApplication::activeModalWidget(), &form);
        // The pages of the run before the window were discarded; those shown come from the
        // preparation that the report's timer started inside the window.
        EXPECT_EQ(form.PreparationsDone(), 1);
        // The report's timer is off again, so it cannot start another preparation.
        EXPECT_FALSE(dm.rp->Timer().Enabled());
        ASSERT_EQ(form.PageCount(), 1);
        EXPECT_EQ(form.PageNo(), 1);
        // At least one paint shows that the page was drawn on screen, not only prepared.
        EXPECT_GT(form.View().PaintCount(), 0);
        EXPECT_EQ(form.windowTitle(), "Previzualizare - Halvor_Ion Popescu");

        // Toolbar of PreviewOptions.Buttons: designer and tools stay hidden.
        for (const char* name :
             {"PrintB", "OpenB", "SaveB", "ExportB", "PdfB", "ZoomInB", "FindB", "OutlineB",
              "PageSettingsB", "FirstB", "NextB", "FullScreenB", "CloseB"}) {
            // Each button listed must exist and be visible; a missing one fails the assertion and
            // ends the callback.
            auto* action = form.findChild<QAction*>(name);
            ASSERT_TRUE(action) << name;
            EXPECT_TRUE(action->isVisible()) << name;
        }
        // There is no report designer and no tools menu in this program.
        for (const char* name : {"EditB", "ToolsB"})
            EXPECT_FALSE(form.findChild<QAction*>(name));
        auto* popup = form.findChild<QMenu*>("ExportPopup");
        ASSERT_TRUE(popup);
        // The export drop-down holds only the PDF entry.
        ASSERT_EQ(popup->actions().size(), 1);
        EXPECT_EQ(popup->actions()[0]->text(), "PDF file...");
        // The right-click menu repeats the buttons, the export drop-down among them.
        std::unique_ptr<QMenu> menu = form.BuildContextMenu();
        // Separators are skipped and the rest collected by object name; that is how toolbar
        // buttons and menu entries are matched as the same actions.
        QStringList items;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) items << a->objectName();
        for (const char* name : {"PrintB", "ExportB", "PdfB", "ZoomInB", "FindB", "NextB"})
            EXPECT_TRUE(items.contains(name)) << name;
        // The toolbar's ExportB carries this very popup, so both places list the same exports.
        EXPECT_EQ(form.findChild<QAction*>("ExportB")->menu(), popup);

        // The page is drawn: text in the title's and the body's places on the paper.
        const QImage shot = form.grab().toImage();
        // The whole window is saved as a picture to look at; the checks below use the page view
        // alone.
        test::SaveArtifact(shot, "preview-consent.png");
        const QImage page = form.View().grab().toImage();
        // The rectangles are in page view pixels, shifted by the border around the paper; the
        // first two counts are lower bounds, and the area below the text must have no dark pixel
        // at all.
        const int b = PageView::kBorder;
        EXPECT_GT(test::DarkPixels(page, QRect(b + 38, b + 215, 660, 45)), 300) << "title";
        EXPECT_GT(test::DarkPixels(page, QRect(b + 45, b + 420, 700, 200)), 2000) << "body";
        EXPECT_EQ(test::DarkPixels(page, QRect(b + 40, b + 1000, 700, 80)), 0) << "below";
    });
    // The window's run must end with exit code 0.
    EXPECT_EQ(exitCode, 0);
}

TEST_F(PreviewWindow, QuickPdfWithTheDialogsConfirmedWritesThePresetFile) {
    WriteRecord(kRecord);
    // The quick export must write exactly this name in the output folder without any name being
    // typed.
    const fs::path pdf = Vantory() / "Halvor_Ion Popescu.pdf";
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        // Both watchers exist before the trigger, so they are waiting when the dialogs appear in
        // turn: options first, then the file dialog.
        test::NextModalDialog options("OkB", [](QWidget& dialog) {
            auto* tabs = dialog.findChild<QTabWidget*>();
            ASSERT_TRUE(tabs);
            EXPECT_EQ(tabs->currentWidget()->objectName(), "ExportPage");
            // The options dialog opens on the export tab with all pages chosen.
            EXPECT_TRUE(dialog.findChild<QRadioButton*>("AllRB")->isChecked());
            test::SaveArtifact(dialog.grab().toImage(), "pdf-options-dialog.png");
        });
        test::NextModalDialog save("Save", [&](QWidget& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            ASSERT_TRUE(files);
            EXPECT_EQ(files->objectName(), "SaveDialog1");
            // The file dialog starts in the output folder with the preset name and one PDF filter;
            // its default suffix adds .pdf to a typed name that has no suffix.
            EXPECT_EQ(files->directory().absolutePath().toStdString(), Vantory().string());
            EXPECT_EQ(files->findChild<QLineEdit*>("fileNameEdit")->text(),
                      "Halvor_Ion Popescu.pdf");
            EXPECT_EQ(files->nameFilters(), QStringList{"Adobe PDF file (*.pdf)"});
            EXPECT_EQ(files->defaultSuffix(), "pdf");
        });
        form.findChild<QAction*>("PdfB")->trigger();
        EXPECT_TRUE(options.Appeared());
        EXPECT_TRUE(save.Appeared());
        // The form is enabled again once the export is over.
        EXPECT_TRUE(form.isEnabled());
    });
    ASSERT_TRUE(fs::is_regular_file(pdf));
    // qpdf --check validates the structure of the written file; its output is printed if it fails.
    const test::RunResult check = test::Run("/usr/bin/qpdf", {"--check", pdf.string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Stdout << check.Stderr;
    // A 60 dpi picture of the file is kept with the artifacts; its result is not checked.
    test::Run("/usr/bin/pdftoppm", {"-png", "-r", "60", "-singlefile", pdf.string(),
                                    (test::ArtifactDir() / "quick-export").string()});
}

// "Text as text (selectable)" on the options dialog writes the tagged memos as text; the
// export keeps the choice, so the dialog shows it again on the next export.
TEST_F(PreviewWindow, TextAsTextBoxTurnsTheVectorRoadOnAndIsKept) {
    WriteRecord(kRecord);
    const fs::path pdf = Vantory() / "Halvor_Ion Popescu.pdf";
    RunWithPreview([&](TfrxPreviewForm& form, Tdm& dm) {
        {
            test::NextModalDialog options("OkB", [](QWidget& dialog) {
                auto* box = dialog.findChild<QCheckBox*>("VectorTextCB");
                ASSERT_TRUE(box);
                EXPECT_EQ(box->text(), "Text as text (selectable)");
                EXPECT_FALSE(box->isChecked());
                EXPECT_EQ(box->parentWidget()->objectName(), "GroupQuality");
                // click() goes the same way as a mouse press and sends the clicked signal, which
                // setChecked would not.
                box->click();
            });
            test::NextModalDialog save("Save");
            form.findChild<QAction*>("PdfB")->trigger();
            EXPECT_TRUE(options.Appeared());
            EXPECT_TRUE(save.Appeared());
        }
        // The choice is stored on the PDF export component, which is why the next options dialog
        // shows the box already checked.
        EXPECT_TRUE(dm.frxPDFExport1->VectorText);
        // The second export is opened only to read the box and is then cancelled, so the file from
        // the first one stays.
        test::NextModalDialog again("CancelB", [](QWidget& dialog) {
            auto* box = dialog.findChild<QCheckBox*>("VectorTextCB");
            ASSERT_TRUE(box);
            EXPECT_TRUE(box->isChecked());
        });
        form.findChild<QAction*>("PdfB")->trigger();
        EXPECT_TRUE(again.Appeared());
    });
    ASSERT_TRUE(fs::is_regular_file(pdf));
    const test::RunResult images = test::Run("/usr/bin/pdfimages", {"-list", pdf.string()});
    // pdfimages -list prints two header lines and one line per image, so two newlines mean no
    // images: the text was not drawn as pictures.
    EXPECT_EQ(std::count(images.Stdout.begin(), images.Stdout.end(), '\n'), 2) << images.Stdout;
    // The body phrases can be read back as text only if the memos were written as text.
    const test::RunResult text = test::Run("/usr/bin/pdftotext", {pdf.string(), "-"});
    for (const char* words :
         {"Subsemnatul/(a) Ion Popescu,", "girant la CAR Unirea,", "Nume si Prenume Ion Popescu"})
        EXPECT_NE(text.Stdout.find(words), std::string::npos) << words << " in\n" << text.Stdout;
}

TEST_F(PreviewWindow, SavedPreparedReportOpensAgainThroughTheToolbar) {
    WriteRecord(kRecord);
    // A path with no extension: the save dialog is given it bare, so the program must add .cfp
    // itself, while opening types the full name.
    const QString file = QString::fromStdString((Drive() / "consent").string());
    auto typeName = [&](QWidget& dialog) {
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(file + ".cfp");
    };
    RunWithPreview([&](TfrxPreviewForm& form, Tdm& dm) {
        {
            test::NextModalDialog save("Save", [&](QWidget& dialog) {
                auto* files = qobject_cast<QFileDialog*>(&dialog);
                ASSERT_TRUE(files);
                EXPECT_EQ(files->nameFilters(), QStringList{"Raport pregatit (*.cfp)"});
                files->findChild<QLineEdit*>("fileNameEdit")->setText(file);
            });
            form.findChild<QAction*>("SaveB")->trigger();
        }
        ASSERT_TRUE(fs::is_regular_file(file.toStdString() + ".cfp"));
        // Clearing the pages and turning to page 1 leaves the form with no pages, so any page
        // after Open must come from the file.
        dm.rp->PreviewPages().Clear();
        form.SetPageNo(1);
        EXPECT_EQ(form.PageCount(), 0);
        {
            test::NextModalDialog open("Open", typeName);
            form.findChild<QAction*>("OpenB")->trigger();
        }
        ASSERT_EQ(form.PageCount(), 1);
        // The find succeeds only if the loaded pages carry the record's text.
        EXPECT_TRUE(form.Find("Ion Popescu"));
    });
}

TEST_F(PreviewWindow, ExistingFileIsReplacedWithoutAQuestion) {
    WriteRecord(kRecord);
    const fs::path pdf = Vantory() / "Halvor_Ion Popescu.pdf";
    fs::create_directories(Vantory());
    // A file with other content already stands at the preset path, and only the two usual dialogs
    // are answered.
    test::WriteFile(pdf, "old");
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        test::NextModalDialog options("OkB");
        test::NextModalDialog save("Save");
        // ExportQuick is called directly rather than through the button.
        form.ExportQuick();
    });
    // A PDF file starts with %PDF-, so the old content has been replaced.
    EXPECT_EQ(test::ReadFile(pdf).substr(0, 5), "%PDF-");
}

// Cancelling either dialog writes nothing.
struct CancelCase {
    const char* Name;
    // The buttons to press, in the order their dialogs appear; each entry gets its own watcher.
    std::vector<const char*> Presses;
};

class PreviewCancel : public test::PreviewTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(PreviewCancel, WritesNothing) {
    WriteRecord(kRecord);
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        // The watchers are kept as owned pointers in a vector, so that all of them are alive
        // before the export starts.
        std::vector<std::unique_ptr<test::NextModalDialog>> presses;
        for (const char* button : GetParam().Presses)
            presses.push_back(std::make_unique<test::NextModalDialog>(button));
        // The export starts from the first entry of the drop-down here, not from the quick button.
        form.findChild<QMenu*>("ExportPopup")->actions()[0]->trigger();
    });
    // The folder has to exist, so the empty check really means nothing was written into it.
    EXPECT_TRUE(fs::exists(Vantory()));
    EXPECT_TRUE(fs::is_empty(Vantory()));
}

// Cancel on the options dialog stops there; OK and then Cancel goes on to the file dialog first
// and stops at it.
INSTANTIATE_TEST_SUITE_P(Dialogs, PreviewCancel,
                         ::testing::Values(CancelCase{"OptionsDialog", {"CancelB"}},
                                           CancelCase{"SaveDialog", {"OkB", "Cancel"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PreviewWindow, TwoFieldRecordShowsTheErrorBoxTwiceAndAnEmptyPage) {
    // The record lacks its third field; each of the two errors is expected to mention param3.
    WriteRecord("CAR Unirea;Ion Popescu\r\n");
    // The two error boxes are each answered with OK; their watchers are set up before the run
    // begins.
    test::NextModalDialog first("OK");
    test::NextModalDialog second("OK");
    int objects = -1;
    RunWithPreview([&](TfrxPreviewForm& form, Tdm& dm) {
        ASSERT_EQ(form.PageCount(), 1);
        // The object count is read inside the run and checked after it has ended.
        objects = static_cast<int>(dm.rp->PreviewPages().GetPage(0)->Objects().size());
        const QImage page = form.View().grab().toImage();
        // Inside a 20-pixel margin the page must have no dark pixel: nothing was printed on it.
        EXPECT_EQ(test::DarkPixels(page, page.rect().adjusted(20, 20, -20, -20)), 0);
    });
    EXPECT_EQ(objects, 0);
    for (const test::NextModalDialog* box : {&first, &second}) {
        EXPECT_TRUE(box->Appeared());
        EXPECT_EQ(box->Title(), "Eroare");
        EXPECT_EQ(box->Icon(), QMessageBox::Critical);
        // Each box text must start with the fixed heading, CRLF and the memo name Memo2.
        EXPECT_TRUE(box->Text().startsWith("A aparut urmatoarea eroare:\r\nMemo2: "))
            << box->Text().toStdString();
        EXPECT_TRUE(box->Text().contains("param3")) << box->Text().toStdString();
    }
}

TEST_F(PreviewWindow, FindShowsTheGuarantorsName) {
    WriteRecord(kRecord);
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        // The lower-case search finds the name written in mixed case, so the search ignores case.
        ASSERT_TRUE(form.Find("ion popescu"));
        const QRect hit = form.View().HighlightRect();
        EXPECT_FALSE(hit.isEmpty());
        // The highlight must lie within the page view.
        EXPECT_TRUE(form.View().rect().contains(hit));
        // The first line of the body (its top at 384.89 + 37.8 on paper), one line high.
        EXPECT_NEAR(hit.top(), PageView::kBorder + 423, 3);
        // A height between 15 and 30 pixels means one line, not the whole memo.
        EXPECT_GT(hit.height(), 15);
        EXPECT_LT(hit.height(), 30);
        EXPECT_TRUE(form.StatusText().contains("Ion Popescu"));
        // The name stands twice in the body and once in the signature block; the hits follow
        // each other down the page and then start again.
        int top = hit.top();
        // Each FindNext must land more than 20 pixels lower, so the hits keep moving down the
        // page.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(form.FindNext());
            EXPECT_GT(form.View().HighlightRect().top(), top + 20) << i;
            top = form.View().HighlightRect().top();
        }
        // The third hit lies lower than the border plus 725 + 37 on paper, in the signature block.
        EXPECT_GT(top, PageView::kBorder + 725 + 37);
        test::SaveArtifact(form.grab().toImage(), "preview-find.png");
        // A fourth FindNext wraps back to the first hit, with exactly the same rectangle.
        ASSERT_TRUE(form.FindNext());
        EXPECT_EQ(form.View().HighlightRect(), hit);

        // A failed find clears the highlight and says so in the status text.
        EXPECT_FALSE(form.Find("Maria Ionescu"));
        EXPECT_TRUE(form.View().HighlightRect().isEmpty());
        EXPECT_TRUE(form.StatusText().contains("nu a fost gasit"));
    });
}

TEST_F(PreviewWindow, PrintButtonPrintsThroughThePrintDialog) {
    WriteRecord(kRecord);
    const fs::path out = Drive() / "printed.pdf";
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        // The form's printer writes to a PDF file, so printing needs no real printer and its
        // output can be read back.
        QPrinter& printer = form.Printer();
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(out.string()));
        {
            test::NextModalDialog cancel("Cancel");
            form.findChild<QAction*>("PrintB")->trigger();
        }
        // Cancelling the print dialog writes nothing.
        EXPECT_FALSE(fs::exists(out));
        {
            test::NextModalDialog setup("Cancel");
            // The page settings dialog is opened and cancelled between the two prints.
            form.findChild<QAction*>("PageSettingsB")->trigger();
        }
        // This watcher stays alive to the end of the callback, so the trigger after it goes
        // through and prints.
        test::NextModalDialog print("Print");
        form.findChild<QAction*>("PrintB")->trigger();
        EXPECT_TRUE(form.isEnabled());
    });
    ASSERT_TRUE(fs::is_regular_file(out));
    // pdftotext reads the name back out of the printed file.
    const test::RunResult text = test::Run("/usr/bin/pdftotext", {out.string(), "-"});
    EXPECT_NE(text.Stdout.find("Ion Popescu"), std::string::npos) << text.Stdout;
}

TEST_F(PreviewWindow, OutlinePanelAndFullScreen) {
    WriteRecord(kRecord);
    RunWithPreview([&](TfrxPreviewForm& form, Tdm& dm) {
        auto* tree = form.findChild<QTreeWidget*>("OutlineTree");
        ASSERT_TRUE(tree);
        EXPECT_FALSE(tree->isVisible()); // OutlineVisible is off in the template
        // The outline a preparation leaves is shown once the preparation ends.
        form.ProgressStart(TfrxProgressType::ptRunning, 0);
        dm.rp->PreviewPages().Outline = {{"Consimtamant", 0, 0, {{"Semnatura", 0, 700, {}}}}};
        form.ProgressStop(TfrxProgressType::ptRunning, 0);
        // The template keeps the tree hidden, so it shows only after OutlineB; a second trigger
        // hides it again.
        form.findChild<QAction*>("OutlineB")->trigger();
        EXPECT_TRUE(tree->isVisible());
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), "Consimtamant");
        EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "Semnatura");
        form.findChild<QAction*>("OutlineB")->trigger();
        EXPECT_FALSE(tree->isVisible());

        // FullScreenB toggles, so two triggers bring the window back to how it was.
        form.findChild<QAction*>("FullScreenB")->trigger();
        EXPECT_TRUE(form.isFullScreen());
        form.findChild<QAction*>("FullScreenB")->trigger();
        EXPECT_FALSE(form.isFullScreen());
    });
}

TEST_F(PreviewWindow, APreparationBlocksClosingAndExporting) {
    WriteRecord(kRecord);
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        // A running preparation is begun by hand, with no report work behind it.
        form.ProgressStart(TfrxProgressType::ptRunning, 0);
        // While it runs, close() is refused and the window stays visible.
        form.close();
        EXPECT_TRUE(form.isVisible());
        form.ExportQuick(); // no dialog may open: the watcher would fail the test
        // Queued events are let run, so anything that ExportQuick posted has its chance before the
        // checks.
        QApplication::processEvents();
        form.ProgressStop(TfrxProgressType::ptRunning, 0);
        // Stopping counts as the second preparation after the one done at opening, and the page
        // count stays one.
        EXPECT_EQ(form.PreparationsDone(), 2);
        EXPECT_EQ(form.PageCount(), 1);
    });
}

TEST_F(PreviewWindow, ExportProgressDisablesThePreviewAndCancelStopsBetweenPages) {
    WriteRecord(kRecord);
    RunWithPreview([&](TfrxPreviewForm& form, Tdm& dm) {
        // Export progress puts up a TfrxProgress child and disables the form.
        form.ProgressStart(TfrxProgressType::ptExporting, 0);
        auto* progress = form.findChild<TfrxProgress*>();
        ASSERT_TRUE(progress);
        EXPECT_FALSE(form.isEnabled());
        form.Progress(TfrxProgressType::ptExporting, 1);
        // A Progress call with a page number puts that number into the message.
        EXPECT_EQ(progress->Message(), "Exportare pagina 1");
        EXPECT_FALSE(dm.rp->Terminated);
        {
            // Cancelling asks for confirmation, answered Yes; Terminated is checked only after the
            // next page has been reported.
            test::NextModalDialog yes("Yes");
            test::FindButton(*progress, "CancelB")->click();
        }
        form.Progress(TfrxProgressType::ptExporting, 2);
        EXPECT_TRUE(dm.rp->Terminated);
        form.ProgressStop(TfrxProgressType::ptExporting, 0);
        // Stopping removes the progress widget and enables the form again.
        EXPECT_FALSE(form.findChild<TfrxProgress*>());
        EXPECT_TRUE(form.isEnabled());
        dm.rp->Terminated = false;
    });
}

TEST_F(PreviewWindow, ZoomChangesTheDrawnSize) {
    WriteRecord(kRecord);
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        EXPECT_DOUBLE_EQ(form.Zoom(), 1.0);
        const QSize at100 = form.View().size();
        const QRect text100 = test::DarkBounds(form.View().grab().toImage());
        form.SetZoom(2);
        const QSize at200 = form.View().size();
        const QRect text200 = test::DarkBounds(form.View().grab().toImage());
        // kBorder lies on both sides and does not scale; only the paper does. A width of 800 with
        // a border of 10 gives paper 780, so at zoom 2 the width should be 1560 + 20 = 1580.
        const int b = 2 * PageView::kBorder;
        EXPECT_NEAR(at200.width() - b, 2 * (at100.width() - b), 2);
        EXPECT_NEAR(at200.height() - b, 2 * (at100.height() - b), 2);
        // The drawing follows: the inked area doubles.
        EXPECT_NEAR(text200.width(), 2 * text100.width(), 8);
        EXPECT_NEAR(text200.height(), 2 * text100.height(), 8);
        form.ZoomOut();
        // ZoomOut goes down 0.25 from 2.
        EXPECT_DOUBLE_EQ(form.Zoom(), 1.75);
        // Fitting the whole page needs a zoom below 1, and then the view is no taller than the
        // scroll area.
        form.ZoomWholePage();
        EXPECT_LT(form.Zoom(), 1.0);
        EXPECT_LE(form.View().height(), form.findChild<QWidget*>("PreviewScroll")->height());
    });
}

// A design the engine cannot run (a band on the page) is reported once, and the preview that
// the report opened for it closes by itself instead of showing nothing.
TEST_F(PreviewWindow, ADesignTheEngineCannotRunClosesThePreviewAfterItsError) {
    // The report is built in code, with an empty script and a page that holds a TfrxNullBand
    // directly.
    TfrxReport report;
    report.ScriptLanguage = "C++Script";
    report.ScriptText = {"{", "}"};
    auto* page = report.CreateChild<TfrxReportPage>();
    page->Name = "Page1";
    page->CreateChild<TfrxNullBand>()->Name = "Band1";
    // Exactly one box is expected, and this watcher answers it with OK.
    test::NextModalDialog box("OK");
    // Should the window stay open, close it after a while so the test fails instead of hanging.
    bool stayedOpen = false;
    QTimer::singleShot(8000, [&] {
        // Only a preview form that is the active modal widget is closed; reject() ends its modal
        // loop so that ShowReport can return.
        if (auto* form = qobject_cast<TfrxPreviewForm*>(QApplication::activeModalWidget())) {
            stayedOpen = true;
            form->reject();
        }
    });
    // The call returns once the preview has closed; the 8000 ms timer matters only if the preview
    // did not close by itself.
    report.ShowReport(true);
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(box.Appeared());
    EXPECT_TRUE(box.Text().contains("Band Band1 is not supported")) << box.Text().toStdString();
    // No page was prepared for the design.
    EXPECT_EQ(report.PreviewPages().Count(), 0);
}

} // namespace
} // namespace cf
