// Passwords with letters beyond ASCII, and long ones, open the file in qpdf, mutool and pdf.js.
#include "e2e/SampleRecordExport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace cf {
namespace {

namespace fs = std::filesystem;

struct PasswordCase {
    const char* Name;
    const char* Encryption;
    std::string Password;
};

// pdf.js opens the file with the password (exit 0), refuses it (3), or is missing (77).
int PdfJsOpens(const fs::path& pdf, const std::string& password) {
    return test::Run("/usr/bin/env", {"node", CF_SOURCE_DIR "/tests/support/pdfjs-open.cjs",
                                      pdf.string(), password})
        .ExitCode;
}

bool PdfJsInstalled() {
    static const bool installed = [] {
        const auto r = test::Run("/usr/bin/env", {"node", CF_SOURCE_DIR "/tests/support/pdfjs-open.cjs"});
        return r.ExitCode != 77 && r.ExitCode != 127;
    }();
    return installed;
}

class PasswordLetters : public test::SampleRecordExport,
                        public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordLetters, TheTypedPasswordOpensTheFileInEveryReader) {
    const PasswordCase& c = GetParam();
    auto r = Export({"--encryption", c.Encryption, "--user-password", c.Password});
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    const std::string file = Out().string();

    auto qpdf = test::Run("/usr/bin/qpdf", {"--check", "--password=" + c.Password, file});
    EXPECT_EQ(qpdf.ExitCode, 0) << qpdf.Stdout << qpdf.Stderr;
    EXPECT_NE(qpdf.Stdout.find("Supplied password is user password"), std::string::npos)
        << qpdf.Stdout;
    EXPECT_NE(test::Run("/usr/bin/qpdf", {"--check", "--password=wrong", file}).ExitCode, 0);

    auto mutool = test::Run("/usr/bin/mutool",
                            {"draw", "-p", c.Password, "-F", "txt", "-o", "-", file, "1"});
    EXPECT_EQ(mutool.ExitCode, 0) << mutool.Stderr;
    EXPECT_NE(mutool.Stdout.find("CONSIMTAMANT"), std::string::npos) << mutool.Stderr;
    EXPECT_EQ(mutool.Stderr.find("cannot authenticate"), std::string::npos) << mutool.Stderr;

    // scripts/install-deps.sh installs pdf.js; without it this reader's view is unchecked.
    ASSERT_TRUE(PdfJsInstalled()) << "pdf.js is not installed (scripts/install-deps.sh)";
    EXPECT_EQ(PdfJsOpens(Out(), c.Password), 0);
    EXPECT_EQ(PdfJsOpens(Out(), "wrong"), 3);
}

std::string Repeated(const std::string& letter, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += letter;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Passwords, PasswordLetters,
    ::testing::Values(
        // â has a code of PDFDocEncoding (0xE2): RC4 hashes that byte.
        PasswordCase{"Rc4Latin1", "rc4", "p\xC3\xA2ss"},
        PasswordCase{"Aes256Romanian", "aes256", "u\xC8\x99\xC4\x83"},
        // 65 two-byte letters, 130 bytes: the readers cut inside the 64th, after byte 127.
        PasswordCase{"Aes256CutInsideALetter", "aes256", Repeated("\xC4\x83", 65)}),
    [](const auto& info) { return std::string(info.param.Name); });

// ș and ă have no code in PDFDocEncoding: no RC4 hash of them opens the file in every reader,
// so the password is refused before anything is written.
using RecordPasswords = test::SampleRecordExport;

TEST_F(RecordPasswords, Rc4PasswordWithLettersPdfDocEncodingLacksIsAUsageError) {
    for (const char* option : {"--user-password", "--owner-password"}) {
        auto r = Export({option, "u\xC8\x99\xC4\x83"});
        EXPECT_EQ(r.ExitCode, 2) << option;
        EXPECT_NE(r.Stderr.find("\"\xC8\x99\" (U+0219) is not one of them: use AES-256"),
                  std::string::npos)
            << r.Stderr;
        EXPECT_TRUE(r.Stdout.empty());
        EXPECT_FALSE(fs::exists(Out()));
    }
}

} // namespace
} // namespace cf

namespace cf {
namespace {

// The strings of the font's CIDSystemInfo are encrypted like every other string: decrypted by a
// reader they read "Adobe" and "Identity", and mutool finds nothing to warn about.
class ProtectedFontNames : public test::SampleRecordExport,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(ProtectedFontNames, DecryptToTheirNames) {
    auto r = Export({"--encryption", GetParam(), "--user-password", "USER", "--vector-text"});
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    const std::string plain = (m_drive.Path() / "plain.pdf").string();
    auto decrypt = test::Run("/usr/bin/qpdf", {"--password=USER", "--decrypt", "--qdf",
                                               "--object-streams=disable", Out().string(), plain});
    ASSERT_EQ(decrypt.ExitCode, 0) << decrypt.Stderr;
    // qpdf's QDF form writes the dictionary's keys one a line, in order.
    const std::string bytes = test::ReadFile(plain);
    const std::string systemInfo =
        "<<\n  /Ordering (Identity)\n  /Registry (Adobe)\n  /Supplement 0\n>>";
    std::size_t found = 0;
    for (std::size_t at = 0; (at = bytes.find(systemInfo, at)) != std::string::npos; ++at)
        ++found;
    EXPECT_EQ(found, 3u) << "one for each style of the form's font";
    auto show = test::Run("/usr/bin/mutool", {"draw", "-p", "USER", "-F", "txt", "-o", "/dev/null",
                                              Out().string()});
    EXPECT_EQ(show.ExitCode, 0) << show.Stderr;
    EXPECT_EQ(show.Stderr.find("invalid string"), std::string::npos) << show.Stderr;
}

INSTANTIATE_TEST_SUITE_P(Ciphers, ProtectedFontNames, ::testing::Values("rc4", "aes256"));

} // namespace
} // namespace cf
