// The run's one error value: made at the driver's boundary from the record file, the report's
// error list and the export's exception; shown in the error box, printed by the batch front end.
#include "driver/BulkExport.h"
#include "driver/ConsentRun.h"
#include "driver/PdfOutputFormat.h"
#include "driver/RunError.h"
#include "driver/Tdm.h"
#include "pdf/TfrxPDFExport.h"
#include "support/RecordingMessageBox.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace cf {
namespace {

namespace fs = std::filesystem;

// The value is built as {stage, record file, record line, messages}. The exit code follows the
// stage: record 1, preparation 3, export 4. The console text is "file: ..." with lines joined by
// "\n", while the box text ends every line with "\r\n".
TEST(RunErrorTest, BoxAndConsoleTextsOfEachStage) {
    const RunError record{
        RunStage::Record, "/r/\x1b[2Jx", {}, {"the record file cannot be opened"}};
    EXPECT_EQ(record.ExitCode(), 1);
    // The ESC byte in the path comes out as the four characters \x1B, so a file name cannot put a
    // terminal control sequence on the console.
    EXPECT_EQ(record.ConsoleText(), "/r/\\x1B[2Jx: the record file cannot be opened");

    const RunError preparation{
        RunStage::Preparation, "/r/2", "Alpha;Beta", {"Memo2: a", "Memo8: b"}};
    EXPECT_EQ(preparation.ExitCode(), 3);
    EXPECT_EQ(preparation.BoxText(), "A aparut urmatoarea eroare:\r\nMemo2: a\r\nMemo8: b\r\n");
    EXPECT_EQ(preparation.ConsoleText(),
              "/r/2: preparation failed\nA aparut urmatoarea eroare:\nMemo2: a\nMemo8: b");

    // ExportError sets no record file, so the console text is only the message; once RecordFile is
    // set, the "file: " prefix appears.
    RunError exported = ExportError("Cannot create file /x.pdf");
    EXPECT_EQ(exported.ExitCode(), 4);
    EXPECT_EQ(exported.ConsoleText(), "Cannot create file /x.pdf");
    exported.RecordFile = "C:\\FIR\\N";
    EXPECT_EQ(exported.ConsoleText(), "C:\\FIR\\N: Cannot create file /x.pdf");
    EXPECT_EQ(exported.BoxText(), "A aparut urmatoarea eroare:\r\nCannot create file /x.pdf\r\n");

    // Constructing the recorder captures boxes instead of showing them. ShowRunError puts the
    // whole box text in a single box titled "Eroare" with the error icon.
    test::RecordingMessageBox box;
    ShowRunError(preparation);
    ASSERT_EQ(box.Messages().size(), 1u);
    EXPECT_EQ(box.Messages()[0].Text, preparation.BoxText());
    EXPECT_EQ(box.Messages()[0].Caption, "Eroare");
    EXPECT_EQ(box.Messages()[0].Icon, MessageIcon::Error);
}

class RunErrorAtTheBoundary : public ::testing::Test {
protected:
    // The drive mapping is set in the constructor and removed in the destructor, so it covers the
    // whole life of the Tdm member too.
    RunErrorAtTheBoundary() { setenv("CONSENTFORM_DRIVE_C", m_drive.Path().c_str(), 1); }
    ~RunErrorAtTheBoundary() override { unsetenv("CONSENTFORM_DRIVE_C"); }

    // Writes the line to the drive's FIR\N and returns the Windows-style path the driver expects.
    std::string Record(const std::string& line) {
        test::WriteFile(m_drive.Path() / "FIR" / "N", line);
        return "C:\\FIR\\N";
    }

    test::TempDir m_drive;
    test::RecordingMessageBox m_box;
    std::unique_ptr<Tdm> m_dm = Tdm::Create();
};

// No record file was written, so the error stops at the record stage: no Vantory folder is created
// and no box is shown.
TEST_F(RunErrorAtTheBoundary, AFileWithoutARecordIsTheRecordStage) {
    const std::optional<RunError> error = PrepareRecordFile(*m_dm, "C:\\FIR\\N");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Stage, RunStage::Record);
    EXPECT_EQ(error->RecordFile, "C:\\FIR\\N");
    EXPECT_EQ(error->Messages, std::vector<std::string>{"the record file cannot be opened"});
    EXPECT_FALSE(fs::exists(m_drive.Path() / "Vantory"));
    EXPECT_TRUE(m_box.Messages().empty());
}

// The preparation's messages stay in the report's list, and the report shows nothing itself: the
// error value carries them, and the GUI's LoadRecordFile shows them in one box, as before.
TEST_F(RunErrorAtTheBoundary, APreparationThatFailsGivesTheReportsMessages) {
    // "Alpha;Beta" has only two fields, so preparation fails with exactly one message from Memo2.
    // The report still uses message-box silent mode, yet PrepareRecordFile itself shows nothing.
    const std::optional<RunError> error = PrepareRecordFile(*m_dm, Record("Alpha;Beta\r\n"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Stage, RunStage::Preparation);
    EXPECT_EQ(error->RecordFile, "C:\\FIR\\N");
    EXPECT_EQ(error->RecordLine, "Alpha;Beta");
    EXPECT_EQ(error->Messages, m_dm->Report().Errors().Lines());
    ASSERT_EQ(error->Messages.size(), 1u);
    EXPECT_EQ(error->Messages[0].rfind("Memo2: ", 0), 0u) << error->Messages[0];
    EXPECT_TRUE(m_box.Messages().empty());
    EXPECT_EQ(m_dm->Report().EngineOptions.NewSilentMode, simMessageBoxes);

    // LoadRecordFile still returns true on this record, but it shows the same messages in one box,
    // with the same text as the error value's BoxText.
    ASSERT_TRUE(LoadRecordFile(*m_dm, "C:\\FIR\\N"));
    ASSERT_EQ(m_box.Messages().size(), 1u);
    EXPECT_EQ(m_box.Messages()[0].Text, error->BoxText());

    // A page whose preparation failed is not exported.
    PdfOutputFormat pdf;
    std::string path;
    // With preparation failed, export returns the preparation error and leaves the output path
    // empty, even though no file name was given.
    const std::optional<RunError> exported = ExportPreparedPage(*m_dm, pdf, {}, path);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->Stage, RunStage::Preparation);
    EXPECT_TRUE(path.empty());
}

TEST_F(RunErrorAtTheBoundary, AnExportThatFailsGivesItsMessageAndShowsNothing) {
    ASSERT_FALSE(PrepareRecordFile(*m_dm, Record("Alpha;Beta;01.02.2018")));
    // A plain file named "blocked" sits where the folder for the output would be, so creating
    // C:\blocked\x.pdf must fail.
    test::WriteFile(m_drive.Path() / "blocked", "a file where the folder should be");
    PdfOutputFormat pdf;
    pdf.SetFlag("--vector-text", "");
    std::string path;
    const std::optional<RunError> error =
        ExportPreparedPage(*m_dm, pdf, "C:\\blocked\\x.pdf", path);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Stage, RunStage::Export);
    ASSERT_EQ(error->Messages.size(), 1u);
    EXPECT_NE(error->Messages[0].find("Cannot create file"), std::string::npos)
        << error->Messages[0];
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(m_box.Messages().empty());

    // The same format then writes to a valid path; the returned path is the real location on the
    // temporary drive, and the file starts with the PDF header.
    const std::optional<RunError> none = ExportPreparedPage(*m_dm, pdf, "C:\\out.pdf", path);
    ASSERT_FALSE(none) << none->ConsoleText();
    EXPECT_EQ(path, (m_drive.Path() / "out.pdf").string());
    EXPECT_EQ(test::ReadFile(m_drive.Path() / "out.pdf").substr(0, 5), "%PDF-");
}

TEST_F(RunErrorAtTheBoundary, APageSelectionThatNamesNoPageIsAnExportError) {
    ASSERT_FALSE(PrepareRecordFile(*m_dm, Record("Alpha;Beta;01.02.2018")));
    PdfOutputFormat pdf;
    // The form has one page, so the range 7-9 selects nothing; this fails at the export stage and
    // writes no file.
    pdf.SetPages("7-9");
    std::string path;
    const std::optional<RunError> error = ExportPreparedPage(*m_dm, pdf, "C:\\out.pdf", path);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Stage, RunStage::Export);
    EXPECT_EQ(error->Messages, std::vector<std::string>{"the page selection \"7-9\" names no page "
                                                        "of the 1-page form; nothing was written"});
    EXPECT_FALSE(fs::exists(m_drive.Path() / "out.pdf"));
}

} // namespace
} // namespace cf
