// PDF/A-1b chosen in the options dialog of the preview's quick export: the password fields go
// off with the reason shown, and the file written is an archive file without protection.
#include "ModalDialogPresser.h"
#include "PreviewFixture.h"
#include "driver/Tdm.h"
#include "pdf/TfrxPDFExport.h"
#include "preview/TfrxPreviewForm.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace cf {
namespace {

namespace fs = std::filesystem;

// The fixture adds nothing to the preview test base; it only gives this export test its own suite
// name.
class ArchiveExportDialog : public test::PreviewTest {};

TEST_F(ArchiveExportDialog, PdfaTurnsThePasswordsOffAndWritesAnArchiveFile) {
    // One record is enough for the preview to open with a page, which the quick export then writes
    // to the PDF path built on the next line.
    WriteRecord("CAR Unirea;Ion Popescu;01.02.2018\r\n");
    const fs::path pdf = Vantory() / "Halvor_Ion Popescu.pdf";
    RunWithPreview([&](TfrxPreviewForm& form, Tdm& dm) {
        // Pressers answer modal dialogs in the order they were made, so this one takes the PDF
        // options dialog and the one made below takes the save dialog that opens after it.
        test::NextModalDialog options("OkB", [](QWidget& dialog) {
            auto* owner = dialog.findChild<QLineEdit*>("OwnPassE");
            auto* user = dialog.findChild<QLineEdit*>("UserPassE");
            auto* pdfa = dialog.findChild<QCheckBox*>("PDFACB");
            auto* reason = dialog.findChild<QLabel*>("PDFAReasonL");
            ASSERT_TRUE(owner && user && pdfa && reason);
            // The passwords are typed before PDF/A is checked, so the export checks below show
            // that typed passwords are dropped from the file and not only greyed in the form.
            owner->setText("owner");
            user->setText("user");
            EXPECT_TRUE(owner->isEnabled() && user->isEnabled());
            EXPECT_TRUE(reason->isHidden());
            // click() toggles the box as a user's click would, so the form's reaction to PDF/A has
            // already run when the next checks look at the edits and the label.
            pdfa->click();
            EXPECT_FALSE(owner->isEnabled());
            EXPECT_FALSE(user->isEnabled());
            EXPECT_FALSE(reason->isHidden());
            EXPECT_EQ(reason->text(), "No passwords: a PDF/A file cannot be protected.");
        });
        test::NextModalDialog save("Save");
        // Both dialogs open and are answered inside this trigger, so Appeared() can be asserted
        // right after it returns.
        form.findChild<QAction*>("PdfB")->trigger();
        EXPECT_TRUE(options.Appeared());
        EXPECT_TRUE(save.Appeared());
        // The export component must carry what the form read back: PDF/A on and both passwords
        // empty, even though text was typed into them.
        EXPECT_TRUE(dm.frxPDFExport1->PDFA);
        EXPECT_TRUE(dm.frxPDFExport1->UserPassword.empty());
        EXPECT_TRUE(dm.frxPDFExport1->OwnerPassword.empty());
    });
    // The file is checked after the preview run has ended, with outside tools that do not share
    // the program's PDF code.
    ASSERT_TRUE(fs::is_regular_file(pdf));
    const test::RunResult encryption =
        test::Run("/usr/bin/qpdf", {"--show-encryption", pdf.string()});
    // qpdf prints this line only for a file with no encryption dictionary, so a leftover password
    // would make the search fail.
    EXPECT_NE(encryption.Stdout.find("File is not encrypted"), std::string::npos)
        << encryption.Stdout << encryption.Stderr;
    const test::RunResult verdict =
        test::Run(CF_SOURCE_DIR "/scripts/pdfa-validate.sh", {pdf.string()});
    // The script must both exit with 0 and print the verdict line, so a validator that cannot run
    // at all still fails the test.
    EXPECT_EQ(verdict.ExitCode, 0) << verdict.Stdout << verdict.Stderr;
    EXPECT_NE(verdict.Stdout.find("is a valid PDF/A-1b file"), std::string::npos) << verdict.Stdout;
}

} // namespace
} // namespace cf
