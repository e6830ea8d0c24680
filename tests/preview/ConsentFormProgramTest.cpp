// The consentform program itself, run under the offscreen platform and closed by the test hook.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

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

// The window as it opens on a laptop's and on a desktop's screen: maximized, as the template
// asks, the toolbar above the page. The pictures are left in the artifacts folder.
TEST_F(ConsentFormProgram, OpensMaximizedOnTheScreensOfTheOffice) {
    test::WriteFile(m_drive.Path() / "FIR" / "N", "CAR Unirea;Ion Popescu;01.02.2018\r\n");
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        const std::string size =
            std::to_string(screen.width()) + "x" + std::to_string(screen.height());
        const fs::path config = m_drive.Path() / ("screen-" + size + ".json");
        test::WriteFile(config, "{\"windowFrameMargins\": false, \"screens\": [{\"name\": "
                                "\"screen\", \"x\": 0, \"y\": 0, "
                                "\"width\": " +
                                    std::to_string(screen.width()) +
                                    ", \"height\": " + std::to_string(screen.height()) +
                                    ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
        const fs::path shot =
            fs::path(CF_BINARY_DIR) / "preview-artifacts" / ("preview-start-" + size + ".png");
        fs::create_directories(shot.parent_path());
        fs::remove(shot);
        const test::RunResult r =
            test::Run(CF_GUI_EXE, {},
                      {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string(),
                       "CONSENTFORM_CLOSE_PREVIEW=1", "CONSENTFORM_PREVIEW_SHOT=" + shot.string(),
                       "QT_QPA_PLATFORM=offscreen:configfile=" + config.string(),
                       "XDG_CONFIG_HOME=" + (m_drive.Path() / ("config-" + size)).string()});
        EXPECT_EQ(r.ExitCode, 0) << size;
        const QImage image(QString::fromStdString(shot.string()));
        ASSERT_FALSE(image.isNull()) << size;
        EXPECT_EQ(image.size(), screen) << size;
        // The paper is white in the middle of the window, with the title's ink on it.
        EXPECT_EQ(image.pixel(screen.width() / 2, 100) & 0xFFFFFF, 0xFFFFFFu) << size;
        int dark = 0;
        for (int y = 200; y < 300; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) ++dark;
        EXPECT_GT(dark, 300) << size;
    }
}

} // namespace
} // namespace cf
