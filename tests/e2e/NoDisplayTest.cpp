// The program with a display it cannot reach: a line that says why, exit code 1, no file.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace cf {
namespace {

namespace fs = std::filesystem;

struct DisplayCase {
    const char* Name;
    std::vector<std::string> Environment;
    const char* Why; // a word of the reason shown
};

class UnreachableDisplay : public ::testing::TestWithParam<DisplayCase> {
protected:
    test::TempDir m_drive;
};

TEST_P(UnreachableDisplay, SaysWhyAndExitsOne) {
    test::WriteFile(m_drive.Path() / "FIR" / "N", "Alpha;Beta;01.02.2018\r\n");
    std::vector<std::string> env = {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string(),
                                    "CONSENTFORM_CLOSE_PREVIEW=1", "DISPLAY=",
                                    "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=",
                                    "XDG_RUNTIME_DIR=" + m_drive.Path().string()};
    env.insert(env.end(), GetParam().Environment.begin(), GetParam().Environment.end());
    const test::RunResult r = test::Run(CF_GUI_EXE, {}, env);
    EXPECT_EQ(r.ExitCode, 1) << r.Stderr;
    EXPECT_NE(r.Stderr.find("consentform: no display to show the form on: "), std::string::npos)
        << r.Stderr;
    EXPECT_NE(r.Stderr.find(GetParam().Why), std::string::npos) << r.Stderr;
    EXPECT_TRUE(r.Stdout.empty()) << r.Stdout;
    EXPECT_FALSE(fs::exists(m_drive.Path() / "Vantory")) << "the run went on without a display";
}

INSTANTIATE_TEST_SUITE_P(
    Displays, UnreachableDisplay,
    ::testing::Values(
        // An X display with no server behind it.
        DisplayCase{"NoXServer", {"DISPLAY=:97", "QT_QPA_PLATFORM=xcb"},
                    "could not connect to display :97"},
        // A Wayland socket nobody listens on.
        DisplayCase{"DeadWaylandSocket",
                    {"WAYLAND_DISPLAY=dead-socket", "QT_QPA_PLATFORM=wayland"},
                    "WAYLAND_DISPLAY=dead-socket"},
        // A platform Qt does not have.
        DisplayCase{"UnknownPlatform", {"QT_QPA_PLATFORM=nosuchplatform"}, "nosuchplatform"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace cf
