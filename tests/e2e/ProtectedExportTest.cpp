// The consent form exported with passwords and withheld permissions by the batch front end,
// opened with qpdf and poppler.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cf {
namespace {

namespace fs = std::filesystem;

class ProtectedExport : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(m_drive.Path() / "FIR" / "N", "CAR Sanatatea;Ion Popescu;01.02.2018\r\n");
    }
    test::RunResult Export(std::vector<std::string> args) {
        args.insert(args.end(), {"-o", Out().string()});
        return test::Run(CF_EXPORT_EXE, args, {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string()});
    }
    static test::RunResult Tool(const std::string& tool, const std::vector<std::string>& args) {
        return test::Run("/usr/bin/" + tool, args);
    }
    fs::path Out() const { return m_drive.Path() / "consent.pdf"; }

    test::TempDir m_drive;
};

TEST_F(ProtectedExport, BothPasswordsOpenItAWrongOneDoesNotAndPermissionsHold) {
    auto r = Export(
        {"--user-password", "USER", "--owner-password", "OWNER", "--no-copy", "--no-modify"});
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;

    for (const char* password : {"USER", "OWNER"}) {
        auto check =
            Tool("qpdf", {"--check", std::string("--password=") + password, Out().string()});
        EXPECT_EQ(check.ExitCode, 0) << password << "\n" << check.Stdout << check.Stderr;
        EXPECT_EQ(check.Stderr.find("WARNING"), std::string::npos) << check.Stderr;
    }
    EXPECT_NE(Tool("qpdf", {"--check", "--password=WRONG", Out().string()}).ExitCode, 0);
    EXPECT_NE(Tool("qpdf", {"--check", Out().string()}).ExitCode, 0);

    auto enc = Tool("qpdf", {"--show-encryption", "--password=USER", Out().string()});
    EXPECT_NE(enc.Stdout.find("R = 3"), std::string::npos) << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("P = -28"), std::string::npos) << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("extract for any purpose: not allowed"), std::string::npos)
        << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("print high resolution: allowed"), std::string::npos) << enc.Stdout;

    auto text = Tool("pdftotext", {"-upw", "USER", Out().string(), "-"});
    EXPECT_NE(text.Stdout.find("CONSIMTAMANT DE PRELUCRARE"), std::string::npos) << text.Stdout;
    // The fonts are embedded because the file is protected.
    auto fonts = Tool("pdffonts", {"-upw", "USER", Out().string()});
    EXPECT_NE(fonts.Stdout.find("CID TrueType      Identity-H       yes"), std::string::npos)
        << fonts.Stdout;
}

TEST_F(ProtectedExport, OwnerPasswordAloneOpensWithoutAPasswordUnderItsPermissions) {
    auto r = Export({"--owner-password", "OWNER", "--no-print"});
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    auto check = Tool("qpdf", {"--check", Out().string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Stdout << check.Stderr;
    auto enc = Tool("qpdf", {"--show-encryption", Out().string()});
    EXPECT_NE(enc.Stdout.find("P = -8"), std::string::npos) << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("print high resolution: not allowed"), std::string::npos)
        << enc.Stdout;
    auto text = Tool("pdftotext", {Out().string(), "-"});
    EXPECT_NE(text.Stdout.find("CONSIMTAMANT DE PRELUCRARE"), std::string::npos) << text.Stdout;
}

} // namespace
} // namespace cf
