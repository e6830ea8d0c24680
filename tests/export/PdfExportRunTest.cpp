// The PDF export driven end to end on a three-page report: page selection, failures,
// cancelling, and the options dialog's logic, each file checked with qpdf.
#include "pdf/TfrxPDFExport.h"
#include "pdf/TfrxPDFExportDialog.h"
#include "pdf/PdfTestTools.h"
#include "platform/DrivePath.h"
#include "platform/Exception.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"
#include "ThreePageReport.h"
#include "support/RecordingMessageBox.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace cf {
namespace {

namespace fs = std::filesystem;

// qpdf prints the page count followed by a newline, which std::stoi stops at. A failed run gives
// -1, so a missing or unreadable file fails every page-count assertion below, including the one
// expecting zero pages.
int PageCountOf(const fs::path& file) {
    test::RunResult r = test::RunPdfTool("qpdf", {"--show-npages", file.string()});
    return r.ExitCode == 0 ? std::stoi(r.Stdout) : -1;
}

// Text of each page of a file, as pdftotext reads it.
std::string TextOfPage(const fs::path& file, int page) {
    const std::string n = std::to_string(page);
    // Passing the same number to -f and -l limits pdftotext to that one page. The output file "-"
    // sends the text to stdout, where RunPdfTool captures it.
    return test::RunPdfTool("pdftotext", {"-f", n, "-l", n, file.string(), "-"}).Stdout;
}

// Cancels the export the way the progress window does: when asked to show page `at`.
class CancelAtPage : public IProgressListener {
public:
    CancelAtPage(TfrxReport& report, int at) : m_report(report), m_at(at) {}
    void ProgressStart(TfrxProgressType, int) override {}
    // Only ptExporting steps are matched, so other progress kinds with the same value do nothing.
    // Setting Terminated stops the export without an exception, which is why the cancel test still
    // expects Export to return true and no message.
    void Progress(TfrxProgressType type, int value) override {
        if (type == TfrxProgressType::ptExporting && value == m_at) m_report.Terminated = true;
    }
    void ProgressStop(TfrxProgressType, int) override {}

private:
    TfrxReport& m_report;
    int m_at;
};

// An export whose second page fails in its memo.
class FailingOnPageTwo : public TfrxPDFExport {
public:
    void ExportObject(TfrxComponent& c) override {
        // m_memos is incremented only for objects named Memo1, because && short-circuits. With one
        // such memo per page, the first page exports normally and the throw happens on page two's
        // memo.
        if (c.Name == "Memo1" && ++m_memos == 2) throw Exception("page two failed");
        TfrxPDFExport::ExportObject(c);
    }

private:
    int m_memos = 0;
};

class ThreePagePdf : public ::testing::Test {
protected:
    void SetUp() override {
        // The memo text includes [Page#], so each prepared page reads "Pagina 1", "Pagina 2" or
        // "Pagina 3". The page tests find pages by that text.
        TfrxMemoView& memo = test::DesignThreePages(m_report, u"Pagina [Page#]");
        memo.SetLeft(20);
        memo.SetTop(20);
        memo.SetWidth(300);
        memo.SetHeight(30);
        // Every test in this fixture assumes exactly three prepared pages, so a failure here stops
        // the test before any export.
        ASSERT_TRUE(m_report.PrepareReport(true));
        ASSERT_EQ(m_report.PreviewPages().Count(), 3);
    }

    // Sets the export up to run without a dialog into out.pdf.
    void SetUpExport(TfrxPDFExport& pdf, const std::string& pages = "") {
        pdf.Report = &m_report;
        pdf.ShowDialog = false;
        pdf.ShowProgress = true;
        pdf.FileName = Out().string();
        // An empty selection exports all pages, as the first case of the selection test shows.
        pdf.PageNumbers = pages;
    }
    // Runs it.
    bool Export(TfrxPDFExport& pdf, const std::string& pages = "") {
        SetUpExport(pdf, pages);
        // Exceptions thrown while parsing the selection are not caught here. They reach the
        // caller, as the invalid-selection test expects.
        return m_report.PreviewPages().Export(&pdf);
    }
    // Every export in the fixture writes to the same path, so each loop case overwrites the
    // previous file.
    fs::path Out() const { return m_dir.Path() / "out.pdf"; }

    test::TempDir m_dir;
    test::RecordingMessageBox m_box;
    TfrxReport m_report;
};

TEST_F(ThreePagePdf, SelectionsWriteTheChosenPagesInPageOrder) {
    struct Case {
        std::string Selection;
        std::vector<std::string> PageTexts;
    };
    // Pages are written in page order whatever the selection order, so "3,1" gives pages 1 then 3.
    // "2-" runs to the last page. The reversed range "5-3" yields all three pages, and "7" yields
    // a valid document with no pages.
    for (const Case& c :
         {Case{"", {"Pagina 1", "Pagina 2", "Pagina 3"}}, Case{"2-", {"Pagina 2", "Pagina 3"}},
          Case{"3,1", {"Pagina 1", "Pagina 3"}}, Case{"5-3", {"Pagina 1", "Pagina 2", "Pagina 3"}},
          Case{"7", {}}}) {
        TfrxPDFExport pdf;
        ASSERT_TRUE(Export(pdf, c.Selection)) << c.Selection;
        std::string details;
        EXPECT_TRUE(test::QpdfCheck(Out(), &details)) << c.Selection << "\n" << details;
        ASSERT_EQ(PageCountOf(Out()), static_cast<int>(c.PageTexts.size())) << c.Selection;
        for (size_t i = 0; i < c.PageTexts.size(); ++i)
            EXPECT_NE(TextOfPage(Out(), static_cast<int>(i) + 1).find(c.PageTexts[i]),
                      std::string::npos)
                << c.Selection << " page " << i + 1;
    }
    // No selection in the table shows a message, including the out-of-range ones.
    EXPECT_TRUE(m_box.Messages().empty());
}

TEST_F(ThreePagePdf, InvalidSelectionFailsBeforeAnythingIsWritten) {
    TfrxPDFExport pdf;
    try {
        // The empty item between the two commas fails integer conversion, with the empty text
        // quoted in the error message.
        Export(pdf, "1,,3");
        ADD_FAILURE() << "no conversion error";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "'' is not a valid integer value");
    }
    EXPECT_FALSE(fs::exists(Out()));
}

TEST_F(ThreePagePdf, MissingFolderReportsTheFileThatCouldNotBeCreated) {
    TfrxPDFExport pdf;
    pdf.Report = &m_report;
    pdf.ShowDialog = false;
    const fs::path target = m_dir.Path() / "missing" / "x.pdf";
    pdf.FileName = target.string();
    // No output folder is created, so ExportShowingErrors catches the failure and shows it in one
    // message box instead of throwing. The missing folder must still not exist afterwards.
    EXPECT_FALSE(test::ExportShowingErrors(m_report, pdf));
    ASSERT_EQ(m_box.Messages().size(), 1u);
    const std::string& text = m_box.Messages()[0].Text;
    // rfind starting at position 0 can only match at the start of the text, so this is a prefix
    // check.
    EXPECT_EQ(text.rfind("A aparut urmatoarea eroare:\r\nCannot create file ", 0), 0u) << text;
    EXPECT_NE(text.find("x.pdf"), std::string::npos) << text;
    EXPECT_EQ(m_box.Messages()[0].Caption, "Eroare");
    EXPECT_FALSE(fs::exists(target.parent_path()));
}

TEST_F(ThreePagePdf, ErrorOnPageTwoLeavesAFinishedFileAndIsReported) {
    FailingOnPageTwo pdf;
    SetUpExport(pdf);
    // The exception from page two is shown once, with its text after the fixed prefix and a
    // trailing CRLF, and the export reports failure.
    EXPECT_FALSE(test::ExportShowingErrors(m_report, pdf));
    ASSERT_EQ(m_box.Messages().size(), 1u);
    EXPECT_EQ(m_box.Messages()[0].Text, "A aparut urmatoarea eroare:\r\npage two failed\r\n");
    std::string details;
    EXPECT_TRUE(test::QpdfCheck(Out(), &details)) << details;
    // The page that failed is finished too; it holds what was written before the failure.
    EXPECT_EQ(PageCountOf(Out()), 2);
    EXPECT_NE(TextOfPage(Out(), 1).find("Pagina 1"), std::string::npos);
    EXPECT_EQ(TextOfPage(Out(), 2).find("Pagina"), std::string::npos);
}

TEST_F(ThreePagePdf, CancelBeforePageTwoFinishesQuietly) {
    // Page 1 is exported in full and the export stops once progress reaches page 2.
    CancelAtPage cancel(m_report, 2);
    m_report.ProgressListener = &cancel;
    TfrxPDFExport pdf;
    EXPECT_TRUE(Export(pdf));
    // cancel is a local, so it is detached here and the report holds no pointer to it once it goes
    // out of scope.
    m_report.ProgressListener = nullptr;
    EXPECT_TRUE(m_box.Messages().empty());
    std::string details;
    EXPECT_TRUE(test::QpdfCheck(Out(), &details)) << details;
    // The second page was started, got its background only, and was finished.
    ASSERT_EQ(PageCountOf(Out()), 2);
    EXPECT_NE(TextOfPage(Out(), 1).find("Pagina 1"), std::string::npos);
    EXPECT_EQ(TextOfPage(Out(), 2).find("Pagina"), std::string::npos);
}

// The options dialog as a script: what the user changes and which buttons confirm.
class ScriptedDialog : public TfrxPDFExportDialog {
public:
    // Change edits the controls, Options is what the options dialog returns, and SaveConfirmed
    // with ChosenFile drives the save dialog. Seen and SeenSave record what each dialog opened
    // with, and Shown counts how often the options dialog ran.
    struct Script {
        std::function<void(ControlStates&)> Change;
        TModalResult Options = mrOk;
        bool SaveConfirmed = true;
        std::string ChosenFile;
        ControlStates Seen;
        SaveDialogSettings SeenSave;
        int Shown = 0;
    };
    explicit ScriptedDialog(Script& script) : m_script(script) {}
    TModalResult ExecuteOptions() override {
        ++m_script.Shown;
        // Seen is copied before Change runs, so tests see the state the dialog opened with rather
        // than the user's edits.
        m_script.Seen = Controls;
        if (m_script.Change) m_script.Change(Controls);
        return m_script.Options;
    }
    bool ExecuteSave() override {
        m_script.SeenSave = SaveDialog1;
        // With an empty ChosenFile, the preset file name is kept.
        if (m_script.SaveConfirmed && !m_script.ChosenFile.empty())
            SaveDialog1.FileName = m_script.ChosenFile;
        return m_script.SaveConfirmed;
    }

private:
    Script& m_script;
};

class ExportDialog : public ThreePagePdf {
protected:
    void SetUp() override {
        ThreePagePdf::SetUp();
        // The factory lambda captures this. TearDown clears it, so no later test builds a dialog
        // bound to a destroyed fixture.
        TfrxPDFExportDialog::SetFactory(
            [this] { return std::make_unique<ScriptedDialog>(m_script); });
        // m_pdf lives in the fixture, so options set in one Export carry over to the next run in
        // the same test.
        m_pdf.Report = &m_report;
        m_pdf.ShowDialog = true;
        m_pdf.FileName = Out().string();
    }
    void TearDown() override { TfrxPDFExportDialog::SetFactory({}); }

    bool Export() { return test::ExportShowingErrors(m_report, m_pdf); }
    std::string FileBytes() const { return test::ReadFile(Out()); }

    ScriptedDialog::Script m_script;
    TfrxPDFExport m_pdf;
};

TEST_F(ExportDialog, ControlsShowTheOptionsAndTheSaveDialogThePresetName) {
    m_pdf.Outline = true; // overwritten by the report's OutlineVisible before the dialog
    m_pdf.OverwritePrompt = false;
    ASSERT_TRUE(Export());
    const auto& c = m_script.Seen;
    EXPECT_TRUE(c.CompressedCB);
    EXPECT_FALSE(c.EmbeddedCB);
    EXPECT_FALSE(c.OutlineCB);
    EXPECT_FALSE(c.OutlineCBEnabled);
    EXPECT_TRUE(c.AllRB);
    EXPECT_TRUE(c.PrintCB && c.CopyCB && c.ModCB && c.AnnotCB);
    EXPECT_EQ(c.AuthorE, u"ReportPack");
    EXPECT_EQ(c.SubjectE, u"ReportPack PDF export");
    // The save dialog opens with the export's FileName and OverwritePrompt, and with the .pdf
    // default extension.
    EXPECT_EQ(m_script.SeenSave.FileName, Out().string());
    EXPECT_FALSE(m_script.SeenSave.OverwritePrompt);
    EXPECT_EQ(m_script.SeenSave.DefaultExt, ".pdf");
    EXPECT_FALSE(m_pdf.Outline);
    EXPECT_TRUE(test::QpdfCheck(Out()));
}

TEST_F(ExportDialog, CancelledOptionsOrSaveDialogWriteNothingButChoicesStay) {
    // Cancelling the options dialog ends the run before the save dialog, and no file is written.
    m_script.Options = mrCancel;
    EXPECT_FALSE(Export());
    EXPECT_FALSE(fs::exists(Out()));

    m_script.Options = mrOk;
    m_script.SaveConfirmed = false;
    m_script.Change = [](TfrxPDFExportDialog::ControlStates& c) {
        c.CompressedCB = false;
        c.TitleE = u"Acord";
        c.PrintCB = false;
    };
    // Even though the save dialog is cancelled, the options changed in the first dialog are
    // already copied into m_pdf, as the checks below show.
    EXPECT_FALSE(Export());
    EXPECT_FALSE(fs::exists(Out()));
    EXPECT_FALSE(m_pdf.Compressed);
    EXPECT_EQ(m_pdf.Title, u"Acord");
    EXPECT_FALSE(m_pdf.ProtectionFlags().Contains(ePrint));
    EXPECT_TRUE(m_box.Messages().empty());
}

TEST_F(ExportDialog, UncheckingCompressedHoldsForThisAndLaterExports) {
    m_script.Change = [](TfrxPDFExportDialog::ControlStates& c) { c.CompressedCB = false; };
    ASSERT_TRUE(Export());
    // Uncompressed content streams keep the BT text operator readable in the raw bytes, and no
    // /FlateDecode filter appears.
    EXPECT_NE(FileBytes().find("BT"), std::string::npos);
    EXPECT_EQ(FileBytes().find("/FlateDecode"), std::string::npos);

    // The next run shows the kept choice and the user leaves it.
    m_script.Change = {};
    ASSERT_TRUE(Export());
    // The kept choice shows as an unchecked box when the dialog opens, and the file again has no
    // Flate filter.
    EXPECT_FALSE(m_script.Seen.CompressedCB);
    EXPECT_EQ(FileBytes().find("/FlateDecode"), std::string::npos);
    EXPECT_TRUE(test::QpdfCheck(Out()));
}

TEST_F(ExportDialog, PageChoicesAndTheChosenFileAreTakenOver) {
    const fs::path chosen = m_dir.Path() / "chosen.pdf";
    m_script.ChosenFile = chosen.string();
    m_script.Change = [](TfrxPDFExportDialog::ControlStates& c) {
        c.AllRB = false;
        c.PageNumbersRB = true;
        c.PageNumbersE = "2";
    };
    ASSERT_TRUE(Export());
    // The save dialog's chosen name replaces FileName, and the page edit text becomes PageNumbers.
    // Selection "2" gives a one-page file holding "Pagina 2".
    EXPECT_EQ(m_pdf.FileName, chosen.string());
    EXPECT_EQ(m_pdf.PageNumbers, "2");
    EXPECT_EQ(PageCountOf(chosen), 1);
    EXPECT_NE(TextOfPage(chosen, 1).find("Pagina 2"), std::string::npos);

    // The next dialog opens on the kept selection; choosing the current page exports the page
    // the preview shows.
    m_report.PreviewPages().CurPreviewPage = 3;
    m_script.Change = [](TfrxPDFExportDialog::ControlStates& c) {
        c.PageNumbersRB = false;
        c.CurPageRB = true;
    };
    ASSERT_TRUE(Export());
    // The dialog reopened with the page-number choice and its text "2" from the previous run.
    EXPECT_TRUE(m_script.Seen.PageNumbersRB);
    EXPECT_EQ(m_script.Seen.PageNumbersE, "2");
    EXPECT_EQ(PageCountOf(chosen), 1);
    EXPECT_NE(TextOfPage(chosen, 1).find("Pagina 3"), std::string::npos);
}

TEST(PageNumberEdit, AcceptsDigitsCommaDashAndBackspaceOnly) {
    // The accepted set includes backspace. Space, semicolon, letters, dot, plus and slash are
    // rejected.
    for (char16_t c : std::u16string(u"0123456789,-\b"))
        EXPECT_TRUE(TfrxPDFExportDialog::AcceptsPageNumberChar(c));
    for (char16_t c : std::u16string(u" ;a.+/"))
        EXPECT_FALSE(TfrxPDFExportDialog::AcceptsPageNumberChar(c));
}

} // namespace
} // namespace cf
