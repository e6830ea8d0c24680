// The consent form exported with passwords and withheld permissions by the batch front end,
// opened with qpdf and poppler.
#include "e2e/SampleRecordExport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cf {
namespace {

namespace fs = std::filesystem;

class ProtectedExport : public test::SampleRecordExport {
protected:
    static test::RunResult Tool(const std::string& tool, const std::vector<std::string>& args) {
        return test::Run("/usr/bin/" + tool, args);
    }
};

// The default export, with no --encryption, must carry both passwords and two withheld
// permissions; qpdf has to accept each password without warnings and refuse a wrong or missing
// one.
TEST_F(ProtectedExport, BothPasswordsOpenItAWrongOneDoesNotAndPermissionsHold) {
    auto r = Export(
        {"--user-password", "USER", "--owner-password", "OWNER", "--no-copy", "--no-modify"});
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;

    // Each password is checked on its own, and a WARNING on standard error counts as a failure
    // even when the exit code is zero.
    for (const char* password : {"USER", "OWNER"}) {
        auto check =
            Tool("qpdf", {"--check", std::string("--password=") + password, Out().string()});
        EXPECT_EQ(check.ExitCode, 0) << password << "\n" << check.Stdout << check.Stderr;
        EXPECT_EQ(check.Stderr.find("WARNING"), std::string::npos) << check.Stderr;
    }
    EXPECT_NE(Tool("qpdf", {"--check", "--password=WRONG", Out().string()}).ExitCode, 0);
    // With a user password set, opening without any password has to fail.
    EXPECT_NE(Tool("qpdf", {"--check", Out().string()}).ExitCode, 0);

    auto enc = Tool("qpdf", {"--show-encryption", "--password=USER", Out().string()});
    // Without --encryption the file is written with revision 3 of the standard security handler.
    EXPECT_NE(enc.Stdout.find("R = 3"), std::string::npos) << enc.Stdout;
    // PDF permission bits start from -4 with everything allowed; --no-modify clears 8 and
    // --no-copy clears 16, so -4 - 8 - 16 = -28.
    EXPECT_NE(enc.Stdout.find("P = -28"), std::string::npos) << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("extract for any purpose: not allowed"), std::string::npos)
        << enc.Stdout;
    // Printing stays allowed because only copying and modifying were withheld.
    EXPECT_NE(enc.Stdout.find("print high resolution: allowed"), std::string::npos) << enc.Stdout;

    auto text = Tool("pdftotext", {"-upw", "USER", Out().string(), "-"});
    EXPECT_NE(text.Stdout.find("CONSIMTAMANT DE PRELUCRARE"), std::string::npos) << text.Stdout;
    // The fonts are embedded because the file is protected.
    auto fonts = Tool("pdffonts", {"-upw", "USER", Out().string()});
    // pdffonts prints the font type, encoding and "emb" columns with fixed spacing, so this exact
    // run of spaces is part of the match.
    EXPECT_NE(fonts.Stdout.find("CID TrueType      Identity-H       yes"), std::string::npos)
        << fonts.Stdout;
}

// With only an owner password the user password is empty, so qpdf and pdftotext open the file
// without being given a password, while the permissions still apply.
TEST_F(ProtectedExport, OwnerPasswordAloneOpensWithoutAPasswordUnderItsPermissions) {
    auto r = Export({"--owner-password", "OWNER", "--no-print"});
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    auto check = Tool("qpdf", {"--check", Out().string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Stdout << check.Stderr;
    auto enc = Tool("qpdf", {"--show-encryption", Out().string()});
    // --no-print clears the print bit, worth 4: -4 - 4 = -8.
    EXPECT_NE(enc.Stdout.find("P = -8"), std::string::npos) << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("print high resolution: not allowed"), std::string::npos)
        << enc.Stdout;
    auto text = Tool("pdftotext", {Out().string(), "-"});
    EXPECT_NE(text.Stdout.find("CONSIMTAMANT DE PRELUCRARE"), std::string::npos) << text.Stdout;
}

// One AES-256 export: extra command-line options, the permission line qpdf must show, and the qpdf
// permission labels expected as allowed and as not allowed.
struct Aes256Case {
    const char* Name;
    std::vector<std::string> Options;
    const char* Permissions; // qpdf's "P = " line
    std::vector<std::string> Allowed, Withheld;
    // Only the VectorText case sets this, and then the memo sentences with the record's name are
    // also searched for in pdftotext's output.
    bool BodyAsText = false; // the memos with tags are written as text
};

// Reuses the Tool helper and the export fixture, adding the parameter for each case.
class Aes256Export : public ProtectedExport, public ::testing::WithParamInterface<Aes256Case> {};

// With AES-256 the file opens with either password and no other, qpdf reads revision 6 and
// AESv3 everywhere, poppler extracts the text, and the permissions read back as set.
TEST_P(Aes256Export, OpensWithEitherPasswordOnlyAndKeepsItsPermissions) {
    const Aes256Case& c = GetParam();
    // Both passwords are always given, so every case can be opened with either of them.
    std::vector<std::string> args{"--encryption", "aes256",           "--user-password",
                                  "USER",         "--owner-password", "OWNER"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    auto r = Export(args);
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;

    for (const char* password : {"USER", "OWNER"}) {
        auto check =
            Tool("qpdf", {"--check", std::string("--password=") + password, Out().string()});
        EXPECT_EQ(check.ExitCode, 0) << password << "\n" << check.Stdout << check.Stderr;
        EXPECT_EQ(check.Stderr.find("WARNING"), std::string::npos) << check.Stderr;
    }
    auto wrong = Tool("qpdf", {"--check", "--password=WRONG", Out().string()});
    EXPECT_NE(wrong.ExitCode, 0);
    // Beyond the non-zero exit code, the refusal has to be reported as a wrong password rather
    // than as some other error.
    EXPECT_NE(wrong.Stderr.find("invalid password"), std::string::npos) << wrong.Stderr;
    EXPECT_NE(Tool("qpdf", {"--check", Out().string()}).ExitCode, 0);

    auto enc = Tool("qpdf", {"--show-encryption", "--password=USER", Out().string()});
    // The newline makes sure the match is the revision 6 line itself and not only its start.
    EXPECT_NE(enc.Stdout.find("R = 6\n"), std::string::npos) << enc.Stdout;
    EXPECT_NE(enc.Stdout.find(c.Permissions), std::string::npos) << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("Supplied password is user password"), std::string::npos)
        << enc.Stdout;
    // qpdf reports a method for streams, for strings and for the file as a whole; all three must
    // be AESv3.
    for (const char* method : {"stream", "string", "file"})
        EXPECT_NE(enc.Stdout.find(std::string(method) + " encryption method: AESv3"),
                  std::string::npos)
            << enc.Stdout;
    for (const std::string& allowed : c.Allowed)
        EXPECT_NE(enc.Stdout.find(allowed + ": allowed"), std::string::npos) << enc.Stdout;
    for (const std::string& withheld : c.Withheld)
        EXPECT_NE(enc.Stdout.find(withheld + ": not allowed"), std::string::npos) << enc.Stdout;
    // The key length is checked separately in qpdf's JSON view of the encryption dictionary.
    auto json = Tool("qpdf", {"--json", "--json-key=encrypt", "--password=USER", Out().string()});
    EXPECT_NE(json.Stdout.find("\"bits\": 256"), std::string::npos) << json.Stdout;
    // Opening with OWNER must be recognised as the owner password, just as USER was recognised as
    // the user password at 290.
    auto owner = Tool("qpdf", {"--show-encryption", "--password=OWNER", Out().string()});
    EXPECT_NE(owner.Stdout.find("Supplied password is owner password"), std::string::npos)
        << owner.Stdout;

    for (const char* option : {"-upw", "-opw"}) {
        // The second letter of the option, u or o, chooses which password to pass with it.
        const char* password = option[1] == 'u' ? "USER" : "OWNER";
        auto text = Tool("pdftotext", {option, password, Out().string(), "-"});
        EXPECT_NE(text.Stdout.find("CONSIMTAMANT DE PRELUCRARE"), std::string::npos)
            << option << "\n"
            << text.Stdout << text.Stderr;
        if (c.BodyAsText) {
            for (const char* words :
                 {"Subsemnatul/(a) Ion Popescu,", "Nume si Prenume Ion Popescu"})
                EXPECT_NE(text.Stdout.find(words), std::string::npos)
                    << option << ": " << words << " in\n"
                    << text.Stdout;
        }
    }
    EXPECT_NE(Tool("pdftotext", {"-upw", "WRONG", Out().string(), "-"}).ExitCode, 0);
    auto info = Tool("pdfinfo", {"-upw", "USER", Out().string()});
    // The document information is encrypted too, so reading the author back shows that its string
    // decrypts.
    EXPECT_NE(info.Stdout.find("Author:          ReportPack\n"), std::string::npos) << info.Stdout;
    EXPECT_NE(info.Stdout.find("Encrypted:       yes"), std::string::npos) << info.Stdout;
    EXPECT_NE(info.Stdout.find("algorithm:AES-256"), std::string::npos) << info.Stdout;
    // The fonts are embedded because the file is protected; their streams decrypt.
    auto fonts = Tool("pdffonts", {"-upw", "USER", Out().string()});
    // The font streams are encrypted too; pdffonts showing them as embedded CID TrueType means
    // they decrypted.
    EXPECT_NE(fonts.Stdout.find("CID TrueType      Identity-H       yes"), std::string::npos)
        << fonts.Stdout;
    // The page renders as the unprotected one does.
    auto page = Tool("mutool", {"draw", "-p", "USER", "-o", (m_drive.Path() / "p.png").string(),
                                Out().string(), "1"});
    EXPECT_EQ(page.ExitCode, 0) << page.Stderr;
    // mutool can exit 0 while still reporting problems, so any "error" on standard error also
    // fails the test.
    EXPECT_EQ(page.Stderr.find("error"), std::string::npos) << page.Stderr;
}

// Per-case permission values from the all-allowed -4: printing removes 4 and annotations 32,
// giving -40; copying 16 and modifying 8 give -28; modifying alone gives -12.
INSTANTIATE_TEST_SUITE_P(
    Options, Aes256Export,
    ::testing::Values(Aes256Case{"AllPermissions",
                                 {},
                                 "P = -4\n",
                                 {"print high resolution", "modify other",
                                  "extract for any purpose", "modify annotations"},
                                 {}},
                      Aes256Case{"Uncompressed",
                                 {"--uncompressed", "--no-print", "--no-annot"},
                                 "P = -40\n",
                                 {"extract for any purpose", "modify other"},
                                 {"print high resolution", "modify annotations"}},
                      Aes256Case{"OutlineNoCopy",
                                 {"--outline", "--no-copy", "--no-modify"},
                                 "P = -28\n",
                                 {"print high resolution", "modify annotations"},
                                 {"extract for any purpose", "modify other"}},
                      Aes256Case{"VectorText",
                                 {"--vector-text", "--no-modify"},
                                 "P = -12\n",
                                 {"print high resolution", "extract for any purpose"},
                                 {"modify other"},
                                 true}),
    [](const auto& info) { return std::string(info.param.Name); });

// An unknown cipher name is a usage error, exit code 2, reported before any output file is
// created.
TEST_F(ProtectedExport, AnUnknownCipherIsAUsageError) {
    auto r = Export({"--encryption", "des", "--user-password", "x"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Stderr.find("--encryption takes rc4|aes256"), std::string::npos) << r.Stderr;
    EXPECT_FALSE(fs::exists(Out()));
}

} // namespace
} // namespace cf
