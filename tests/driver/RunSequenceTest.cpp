// The run sequence on a temporary drive: record file to variables, output folder and file name.
#include "driver/ConsentRun.h"
#include "driver/Tdm.h"
#include "report/TfrxPreviewPages.h"
#include "support/RecordingMessageBox.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace cf {
namespace {

namespace fs = std::filesystem;

// What the run hands to the preview: the variables and the preset file name.
struct SeenByPreview {
    // The variables are copied in order, as name and value, at the moment the preview is called;
    // Shown tells whether it was called at all.
    std::vector<std::pair<std::string, Variant>> Variables;
    std::string FileName;
    bool Shown = false;
};

class RunSequence : public ::testing::Test {
protected:
    // The drive mapping is set for the whole fixture, so C:\FIR\N and C:\Vantory resolve inside
    // m_drive.
    RunSequence() { setenv("CONSENTFORM_DRIVE_C", m_drive.Path().c_str(), 1); }
    ~RunSequence() override { unsetenv("CONSENTFORM_DRIVE_C"); }

    void WriteRecord(const std::string& bytes) {
        test::WriteFile(m_drive.Path() / "FIR" / "N", bytes);
    }
    fs::path Vantory() const { return m_drive.Path() / "Vantory"; }

    // RunConsentForm runs the whole sequence and calls the callback in place of the preview,
    // handing it the loaded Tdm. The callback records what it would show, and Run returns the exit
    // code.
    int Run(SeenByPreview& seen) {
        return RunConsentForm([&](Tdm& dm) {
            seen.Shown = true;
            for (int i = 0; i < dm.rp->Variables.Count(); ++i)
                seen.Variables.emplace_back(dm.rp->Variables.Items(i).Name,
                                            dm.rp->Variables.Items(i).Value);
            seen.FileName = dm.frxPDFExport1->FileName;
        });
    }

    test::TempDir m_drive;
    test::RecordingMessageBox m_box;
};

using Vars = std::vector<std::pair<std::string, Variant>>;

// With no record file, the run returns exit code 1 before calling the preview, creating the output
// folder or showing any box.
TEST_F(RunSequence, MissingRecordEndsWithOneBeforeAnythingElse) {
    SeenByPreview seen;
    EXPECT_EQ(Run(seen), 1);
    EXPECT_FALSE(seen.Shown);
    EXPECT_FALSE(fs::exists(Vantory()));
    EXPECT_TRUE(m_box.Messages().empty());
}

struct RecordCase {
    std::string Name;
    std::string Record;
    Vars Variables;
    std::string FileName;
    // ErrorBoxes is the number of boxes the first preparation shows for the record.
    size_t ErrorBoxes;
};

class RecordRuns : public RunSequence, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordRuns, FillVariablesInOrderAndPresetTheFileName) {
    WriteRecord(GetParam().Record);
    SeenByPreview seen;
    // The exit code is 0 even when preparation reports an error; EmptyRecord shows one box and
    // still reaches the preview.
    ASSERT_EQ(Run(seen), 0);
    EXPECT_TRUE(seen.Shown);
    EXPECT_EQ(seen.Variables, GetParam().Variables);
    EXPECT_EQ(seen.FileName, GetParam().FileName);
    EXPECT_TRUE(fs::is_directory(Vantory()));
    // The first preparation runs before the preview; a missing field is reported there.
    EXPECT_EQ(m_box.Messages().size(), GetParam().ErrorBoxes);
}

// The file name is taken from the second field: "Beta Gamma" gives Halvor_Beta Gamma.pdf, and a
// five-field record still uses "b". An empty record gives the single variable param1 holding a
// blank. An empty second field gives the variable a blank but gives the file name nothing, so the
// file is Halvor_.pdf.
INSTANTIATE_TEST_SUITE_P(Records, RecordRuns,
                         ::testing::Values(RecordCase{"ThreeFields",
                                                      "Alpha;Beta Gamma;01.02.2018\r\n",
                                                      {{"param1", Variant("\"Alpha\"")},
                                                       {"param2", Variant("\"Beta Gamma\"")},
                                                       {"param3", Variant("\"01.02.2018\"")}},
                                                      "C:\\Vantory\\Halvor_Beta Gamma.pdf",
                                                      0},
                                           RecordCase{"FiveFields",
                                                      "a;b;c;d;e",
                                                      {{"param1", Variant("\"a\"")},
                                                       {"param2", Variant("\"b\"")},
                                                       {"param3", Variant("\"c\"")},
                                                       {"param4", Variant("\"d\"")},
                                                       {"param5", Variant("\"e\"")}},
                                                      "C:\\Vantory\\Halvor_b.pdf",
                                                      0},
                                           RecordCase{"EmptyRecord",
                                                      "",
                                                      {{"param1", Variant("\" \"")}},
                                                      "C:\\Vantory\\Halvor_.pdf",
                                                      1},
                                           RecordCase{"QuotedAndEmptyFields",
                                                      "A\\B;;say \"hi\"",
                                                      {{"param1", Variant("\"A\\\\B\"")},
                                                       {"param2", Variant("\" \"")},
                                                       {"param3", Variant("\"say ''hi''\"")}},
                                                      "C:\\Vantory\\Halvor_.pdf",
                                                      0}),
                         [](const auto& info) { return info.param.Name; });

// An output folder that already exists is reused; a file already in it keeps its contents after
// the run.
TEST_F(RunSequence, ExistingOutputFolderAndItsFilesStay) {
    fs::create_directories(Vantory());
    test::WriteFile(Vantory() / "old.pdf", "kept");
    WriteRecord("Alpha;Beta;01.02.2018");
    SeenByPreview seen;
    ASSERT_EQ(Run(seen), 0);
    EXPECT_EQ(test::ReadFile(Vantory() / "old.pdf"), "kept");
}

// LoadRecord clears the variables before filling them, so the stale entry is gone, param1 comes
// first, and the count equals the three fields.
TEST_F(RunSequence, VariablesHeldBeforeTheRunAreGone) {
    WriteRecord("Alpha;Beta;01.02.2018");
    std::unique_ptr<Tdm> dm = Tdm::Create();
    dm->rp->Variables.Add().Name = "stale";
    ASSERT_TRUE(LoadRecord(*dm));
    ASSERT_EQ(dm->rp->Variables.Count(), 3);
    EXPECT_EQ(dm->rp->Variables.Items(0).Name, "param1");
    // The first preparation already holds the filled page.
    EXPECT_EQ(dm->rp->PreviewPages().Count(), 1);
}

// The name goes between C:\Vantory\Halvor_ and .pdf. Each slash or backslash becomes an
// underscore, so "..\..\x" turns into a plain name with no separators and stays inside the folder.
TEST(OutputFileNameTest, SlashesOfTheNameCannotLeaveTheOutputFolder) {
    const std::pair<std::string, std::string> cases[] = {
        {"Beta Gamma", "C:\\Vantory\\Halvor_Beta Gamma.pdf"},
        {"", "C:\\Vantory\\Halvor_.pdf"},
        {"A/B", "C:\\Vantory\\Halvor_A_B.pdf"},
        {"..\\..\\x", "C:\\Vantory\\Halvor_.._.._x.pdf"},
        // Everything else stays exactly as read: quotes, spaces, bytes of the code page.
        {" say \"hi\" \xC8\x98", "C:\\Vantory\\Halvor_ say \"hi\" \xC8\x98.pdf"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(OutputFileName(name), file) << name;
}

} // namespace
} // namespace cf
