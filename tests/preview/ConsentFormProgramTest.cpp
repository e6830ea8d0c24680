// The consentform program itself, run under the offscreen platform and closed by the test hook.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cf {
namespace {

namespace fs = std::filesystem;

class ConsentFormProgram : public ::testing::Test {
protected:
    test::RunResult Run() {
        return test::Run(CF_GUI_EXE, {"ignored", "arguments"},
                         {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string(),
                          "CONSENTFORM_CLOSE_PREVIEW=1", "QT_QPA_PLATFORM=offscreen",
                          "XDG_CONFIG_HOME=" + (m_drive.Path() / "config").string()});
    }
    test::TempDir m_drive;
};

TEST_F(ConsentFormProgram, ClosedPreviewEndsWithZeroAndLeavesTheRecordAlone) {
    const fs::path record = m_drive.Path() / "FIR" / "N";
    const std::string line = "CAR Unirea;Ion Popescu;01.02.2018\r\n";
    test::WriteFile(record, line);
    const auto before = fs::last_write_time(record);
    const test::RunResult r = Run();
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Stdout, "");
    EXPECT_EQ(r.Stderr, "");
    EXPECT_EQ(test::ReadFile(record), line);
    EXPECT_EQ(fs::last_write_time(record), before);
    EXPECT_TRUE(fs::is_directory(m_drive.Path() / "Vantory"));
    EXPECT_TRUE(fs::is_empty(m_drive.Path() / "Vantory"));
    // The window kept its settings under the "ReportPack" organisation.
    EXPECT_TRUE(fs::exists(m_drive.Path() / "config" / "ReportPack" / "Preview.conf"));
}

TEST_F(ConsentFormProgram, MissingRecordEndsWithOneAndNoWindow) {
    const test::RunResult r = Run();
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Stdout, "");
    EXPECT_EQ(r.Stderr, "");
    EXPECT_FALSE(fs::exists(m_drive.Path() / "Vantory"));
    EXPECT_FALSE(fs::exists(m_drive.Path() / "config"));
}

} // namespace
} // namespace cf
