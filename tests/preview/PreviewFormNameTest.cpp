// The preview names the form it shows: title, export preset and print job follow the report
// shown, also one opened from a prepared-report file; a failed preparation exports nothing;
// page setup keeps the form's paper; an export says where the file went.
#include "ModalDialogPresser.h"
#include "PreviewFixture.h"
#include "driver/Tdm.h"
#include "pdf/TfrxPDFExport.h"
#include "platform/Variant.h"
#include "preview/PreparedReportFile.h"
#include "preview/TfrxPreviewForm.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QRadioButton>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace cf {
namespace {

namespace fs = std::filesystem;

// Fixture with the temporary drive; each test runs the consent form with its preview open.
class PreviewFormName : public test::PreviewTest {};

// Saves the prepared report shown through the save button.
void SaveShown(TfrxPreviewForm& form, const fs::path& file) {
    // The watcher is set up before the action is triggered, because the file dialog opens from
    // inside the trigger.
    test::NextModalDialog save("Save", [&](QWidget& dialog) {
        // "fileNameEdit" is the name field of Qt's own file dialog; a full path typed there
        // chooses both the folder and the file name.
        dialog.findChild<QLineEdit*>("fileNameEdit")
            ->setText(QString::fromStdString(file.string()));
    });
    form.findChild<QAction*>("SaveB")->trigger();
    // Fails the test when no dialog opened, so a disabled button cannot pass unnoticed.
    ASSERT_TRUE(save.Appeared());
}

// Opens a prepared report through the open button.
void OpenFile(TfrxPreviewForm& form, const fs::path& file) {
    test::NextModalDialog open("Open", [&](QWidget& dialog) {
        dialog.findChild<QLineEdit*>("fileNameEdit")
            ->setText(QString::fromStdString(file.string()));
    });
    form.findChild<QAction*>("OpenB")->trigger();
    ASSERT_TRUE(open.Appeared());
}

TEST_F(PreviewFormName, TheTitleNamesTheFormShown) {
    WriteRecord("CAR Unirea;Ion Popescu;01.02.2018\r\n");
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        // The shown name is "Halvor_" followed by the record's second field, and the title is
        // "Previzualizare - " followed by that name.
        EXPECT_EQ(form.windowTitle(), "Previzualizare - Halvor_Ion Popescu");
        EXPECT_EQ(form.ShownName(), "Halvor_Ion Popescu");
    });
}

TEST_F(PreviewFormName, AnotherGuarantorsPreparedReportKeepsItsOwnName) {
    const fs::path cfp = Drive() / "popescu.cfp";
    WriteRecord("CAR Unirea;Ion Popescu;01.02.2018\r\n");
    // The first run only saves its prepared report, which the second run opens.
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) { SaveShown(form, cfp); });
    ASSERT_TRUE(fs::is_regular_file(cfp));

    // Another run, another guarantor: the clerk opens the first one's form and exports it.
    WriteRecord("CAR Unirea;Maria Ionescu;03.04.2019\r\n");
    RunWithPreview([&](TfrxPreviewForm& form, Tdm& dm) {
        EXPECT_EQ(form.windowTitle(), "Previzualizare - Halvor_Maria Ionescu");
        OpenFile(form, cfp);
        // After the file is opened, the title follows the file, not the current run's record.
        EXPECT_EQ(form.windowTitle(), "Previzualizare - Halvor_Ion Popescu");
        // The record's fields came with the form.
        EXPECT_EQ(dm.rp->Variables.Get("param2").AsAnsi(), "\"Ion Popescu\"");
        EXPECT_EQ(dm.rp->Variables.Get("param3").AsAnsi(), "\"01.02.2018\"");

        // Two dialogs in turn: the PDF options, closed with "OkB", then the save dialog, whose
        // folder and suggested name are checked.
        test::NextModalDialog options("OkB");
        test::NextModalDialog save("Save", [&](QWidget& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            ASSERT_TRUE(files);
            EXPECT_EQ(files->directory().absolutePath().toStdString(), Vantory().string());
            EXPECT_EQ(files->findChild<QLineEdit*>("fileNameEdit")->text(),
                      "Halvor_Ion Popescu.pdf");
        });
        form.findChild<QAction*>("PdfB")->trigger();
        EXPECT_TRUE(save.Appeared());

        // The print job is named the same.
        test::NextModalDialog print("Cancel");
        // The print dialog is cancelled, but the printer's document name is already set from the
        // shown form.
        form.findChild<QAction*>("PrintB")->trigger();
        EXPECT_TRUE(print.Appeared());
        EXPECT_EQ(form.Printer().docName(), "Halvor_Ion Popescu");
    });
    // Only the opened form's PDF is written; the current record gets none.
    EXPECT_TRUE(fs::is_regular_file(Vantory() / "Halvor_Ion Popescu.pdf"));
    EXPECT_FALSE(fs::exists(Vantory() / "Halvor_Maria Ionescu.pdf"));
}

TEST_F(PreviewFormName, APreparedReportWithoutARecordPresetsNoName) {
    // A file of the first version: pages only. Its export must not take this run's name.
    WriteRecord("CAR Unirea;Maria Ionescu;03.04.2019\r\n");
    const fs::path cfp = Drive() / "old.cfp";
    RunWithPreview([&](TfrxPreviewForm& form, Tdm& dm) {
        SavePreparedReport(dm.rp->PreviewPages(), cfp.string());
        std::string bytes = test::ReadFile(cfp);
        const size_t pages = bytes.find("page ");
        ASSERT_NE(pages, std::string::npos);
        // The file is rewritten as the version-1 header followed by everything from the first
        // "page " on, so whatever the saved file held between its header and its pages is dropped.
        test::WriteFile(cfp, "ConsentForm prepared report 1\r\n" + bytes.substr(pages));
        OpenFile(form, cfp);
        ASSERT_EQ(form.PageCount(), 1);
        // With no record in the file, the title is the bare word, without a name.
        EXPECT_EQ(form.windowTitle(), "Previzualizare");
        test::NextModalDialog options("OkB");
        // The save dialog offers an empty name and is cancelled, so Vantory stays empty.
        test::NextModalDialog save("Cancel", [&](QWidget& dialog) {
            EXPECT_EQ(dialog.findChild<QLineEdit*>("fileNameEdit")->text(), "");
        });
        form.ExportQuick();
        EXPECT_TRUE(save.Appeared());
    });
    EXPECT_TRUE(fs::is_empty(Vantory()));
}

// Print, export and quick export are off, with the reason in their tooltips.
void ExpectOutputOff(TfrxPreviewForm& form, bool off) {
    // Checked both ways: when on, each action is enabled and its tooltip lacks the reason text.
    for (const char* name : {"PrintB", "ExportB", "PdfB"}) {
        auto* action = form.findChild<QAction*>(name);
        ASSERT_TRUE(action) << name;
        EXPECT_EQ(action->isEnabled(), !off) << name;
        EXPECT_EQ(action->toolTip().contains("nu a putut fi pregatit"), off)
            << name << ": " << action->toolTip().toStdString();
    }
}

TEST_F(PreviewFormName, AFailedPreparationTurnsPrintAndExportOff) {
    // The record has no date field, so the preparation fails; the two "OK" watchers are set up
    // before the run for message boxes that come up during it.
    WriteRecord("CAR Unirea;Ion Popescu\r\n");
    test::NextModalDialog first("OK");
    test::NextModalDialog second("OK");
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        EXPECT_TRUE(form.PreparationFailed());
        ExpectOutputOff(form, true);
        // Neither the keys nor the commands reach a dialog (the watcher fails on any).
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        form.ExportQuick();
        form.Print();
        form.findChild<QMenu*>("ExportPopup")->actions()[0]->trigger();
        // Lets work queued by the clicks and triggers run while the form is still open.
        QApplication::processEvents();
    });
    EXPECT_TRUE(first.Appeared());
    EXPECT_TRUE(second.Appeared());
    EXPECT_TRUE(fs::is_empty(Vantory()));
}

TEST_F(PreviewFormName, AGoodFormOpenedAfterAFailedRunCanBeExportedAgain) {
    const fs::path good = Drive() / "good.cfp";
    WriteRecord("CAR Unirea;Ion Popescu;01.02.2018\r\n");
    RunWithPreview([&](TfrxPreviewForm& form, Tdm& dm) {
        EXPECT_FALSE(form.PreparationFailed());
        ExpectOutputOff(form, false);
        SaveShown(form, good);
        // A preparation inside the window that ends with errors.
        form.ProgressStart(TfrxProgressType::ptRunning, 0);
        dm.rp->Errors().Add("Memo2: Eroare in expresie");
        form.ProgressStop(TfrxProgressType::ptRunning, 0);
        dm.rp->Errors().Clear();
        EXPECT_TRUE(form.PreparationFailed());
        ExpectOutputOff(form, true);
        // Opening a good prepared report clears the failed state and turns output back on.
        OpenFile(form, good);
        EXPECT_FALSE(form.PreparationFailed());
        ExpectOutputOff(form, false);
    });
}

TEST_F(PreviewFormName, TheStatusLineSaysWhereTheExportWent) {
    WriteRecord("CAR Unirea;Ion Popescu;01.02.2018\r\n");
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        {
            test::NextModalDialog options("OkB");
            test::NextModalDialog save("Save");
            form.ExportQuick();
        }
        const fs::path pdf = Vantory() / "Halvor_Ion Popescu.pdf";
        EXPECT_TRUE(fs::is_regular_file(pdf));
        // The message gives the full path of the written file.
        EXPECT_EQ(form.StatusText().toStdString(), "Salvat: " + pdf.string());
        // For a few seconds.
        auto* timer = form.findChild<QTimer*>("StatusTimer");
        ASSERT_TRUE(timer);
        // A single-shot timer, already running, removes the message after 3 to 10 seconds.
        EXPECT_TRUE(timer->isActive());
        EXPECT_TRUE(timer->isSingleShot());
        EXPECT_GE(timer->interval(), 3000);
        EXPECT_LE(timer->interval(), 10000);
        // A cancelled export says nothing.
        form.findChild<QLabel*>("StatusL")->clear();
        // The options dialog is cancelled, so no save dialog follows and nothing is written.
        test::NextModalDialog cancel("CancelB");
        form.ExportQuick();
        EXPECT_TRUE(cancel.Appeared());
        EXPECT_EQ(form.StatusText(), "");
    });
}

TEST_F(PreviewFormName, PageSetupKeepsTheFormsPaperAndOrientation) {
    WriteRecord("CAR Unirea;Ion Popescu;01.02.2018\r\n");
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        int disabled = 0;
        // Counts the controls found greyed: every radio button and each paper-size control that
        // exists.
        test::NextModalDialog setup("OK", [&](QWidget& dialog) {
            test::SaveArtifact(dialog.grab().toImage(), "page-setup.png");
            // What does not apply to the form is offered greyed; a landscape choice is forced
            // anyway, and a margin is set.
            for (auto* radio : dialog.findChildren<QRadioButton*>()) {
                EXPECT_FALSE(radio->isEnabled()) << radio->objectName().toStdString();
                ++disabled;
            }
            for (const char* name : {"pageSizeCombo", "pageWidth", "pageHeight"})
                if (auto* paper = dialog.findChild<QWidget*>(name)) {
                    EXPECT_FALSE(paper->isEnabled()) << name;
                    ++disabled;
                }
            if (auto* landscape = dialog.findChild<QRadioButton*>("landscape"))
                landscape->setChecked(true);
            auto* left = dialog.findChild<QDoubleSpinBox*>("leftMargin");
            ASSERT_TRUE(left);
            EXPECT_TRUE(left->isEnabled());
            left->setValue(20);
        });
        form.findChild<QAction*>("PageSettingsB")->trigger();
        EXPECT_TRUE(setup.Appeared());
        // At least six controls must have been greyed.
        EXPECT_GE(disabled, 6);
        const QPageLayout layout = form.Printer().pageLayout();
        // Despite the landscape choice and OK, the printer keeps portrait A4; only the margin is
        // taken from the dialog.
        EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
        EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
        // The margins chosen stay.
        EXPECT_NEAR(layout.margins(QPageLayout::Millimeter).left(), 20, 0.5);
    });
}

} // namespace
} // namespace cf
