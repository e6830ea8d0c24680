// The batch front end draws the consent form's bitmaps on its own raster canvas and loads the Qt
// canvas only for a drawing that needs it: here, text that fontconfig says must not be
// antialiased.
#include "SampleRecordExport.h"

#include <gtest/gtest.h>

#include <string>

namespace cf {
namespace {

class QtCanvasModule : public test::SampleRecordExport {
protected:
    // Exports with the dynamic loader naming every library it loads on standard error.
    test::RunResult ExportNamingLibraries(std::vector<std::string> env) {
        env.insert(env.end(), {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string(), "LD_DEBUG=files"});
        return test::Run(CF_EXPORT_EXE, {"-o", Out().string()}, env);
    }
    void ExpectAForm(const test::RunResult& run) {
        ASSERT_EQ(run.ExitCode, 0)
            << run.Stderr.substr(run.Stderr.size() > 2000 ? run.Stderr.size() - 2000 : 0);
        EXPECT_EQ(test::ReadFile(Out()).substr(0, 5), "%PDF-");
        const test::RunResult check = test::Run("/usr/bin/qpdf", {"--check", Out().string()});
        EXPECT_EQ(check.ExitCode, 0) << check.Stdout;
        const test::RunResult images = test::Run("/usr/bin/pdfimages", {"-list", Out().string()});
        EXPECT_NE(images.Stdout.find(" jpeg "), std::string::npos) << images.Stdout;
    }
    static bool Loaded(const test::RunResult& run, const std::string& library) {
        return run.Stderr.find("file=" + library) != std::string::npos ||
               run.Stderr.find("/" + library) != std::string::npos;
    }
};

#ifndef CF_QT_LINKED
TEST_F(QtCanvasModule, TheConsentFormIsDrawnWithoutQt) {
    const test::RunResult run = ExportNamingLibraries({});
    ExpectAForm(run);
    EXPECT_TRUE(Loaded(run, "libc.so.6")) << "the loader named no libraries";
    EXPECT_FALSE(Loaded(run, "consentform-qt.so"));
    EXPECT_FALSE(Loaded(run, "libQt6Gui.so"));
#ifdef CF_STATIC_TEXT
    for (const char* library : {"libharfbuzz.so", "libharfbuzz-subset.so", "libfreetype.so",
                                "libglib-2.0.so", "libpng16.so"})
        EXPECT_FALSE(Loaded(run, library)) << library;
#endif
#ifdef CF_STATIC_DEFLATE
    EXPECT_FALSE(Loaded(run, "libisal.so"));
#endif
}
#endif

TEST_F(QtCanvasModule, TextWithoutAntialiasingIsDrawnByTheQtCanvas) {
    const std::string config = (m_drive.Path() / "fonts.conf").string();
    test::WriteFile(config, R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="font"><edit name="antialias" mode="assign"><bool>false</bool></edit></match>
</fontconfig>
)");
    const test::RunResult run = ExportNamingLibraries({"FONTCONFIG_FILE=" + config});
    ExpectAForm(run);
#ifndef CF_QT_LINKED
    EXPECT_TRUE(Loaded(run, "consentform-qt.so"));
    EXPECT_TRUE(Loaded(run, "libQt6Gui.so"));
#endif
}

} // namespace
} // namespace cf
