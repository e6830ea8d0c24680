// The batch front end carries no cryptography of its own: an AES-256 file or a seal loads the
// cryptography module, and every other file is written without it.
#include "SampleRecordExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace cf {
namespace {

class CryptoModule : public test::SampleRecordExport {
protected:
    // Exports with the dynamic loader naming every library it loads on standard error.
    test::RunResult ExportNamingLibraries(const std::string& program,
                                          std::vector<std::string> args) {
        args.insert(args.end(), {"-o", Out().string()});
        return test::Run(program, args,
                         {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string(), "LD_DEBUG=files"});
    }
    static bool Loaded(const test::RunResult& run) {
        return run.Stderr.find("consentform-crypto.so") != std::string::npos;
    }
    static std::string Tail(const std::string& text) {
        return text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    }
};

TEST_F(CryptoModule, OnlyAnAes256FileLoadsIt) {
    struct Case {
        std::vector<std::string> Args;
        bool Loads;
    };
    for (const Case& c : std::vector<Case>{
             {{}, false},
             {{"--vector-text"}, false},
             {{"--user-password", "u", "--owner-password", "o"}, false}, // RC4, the program's own
             {{"--encryption", "aes256", "--user-password", "u", "--owner-password", "o"}, true},
         }) {
        SCOPED_TRACE(testing::PrintToString(c.Args));
        const test::RunResult run = ExportNamingLibraries(CF_EXPORT_EXE, c.Args);
        ASSERT_EQ(run.ExitCode, 0) << Tail(run.Stderr);
        const test::RunResult check =
            test::Run("/usr/bin/qpdf", {"--check", "--password=u", Out().string()});
        EXPECT_EQ(check.ExitCode, 0) << check.Stdout << check.Stderr;
#ifndef CF_CRYPTO_LINKED
        EXPECT_NE(run.Stderr.find("libc.so.6"), std::string::npos)
            << "the loader named no libraries";
        EXPECT_EQ(Loaded(run), c.Loads);
#endif
    }
}

#ifndef CF_CRYPTO_LINKED
TEST_F(CryptoModule, TheProgramHoldsNoLibcrypto) {
    const test::RunResult symbols = test::Run("/usr/bin/nm", {"--defined-only", CF_EXPORT_EXE});
    ASSERT_EQ(symbols.ExitCode, 0) << symbols.Stderr;
    ASSERT_NE(symbols.Stdout.find("RunExport"), std::string::npos) << "nm listed no symbols";
    for (const char* symbol : {" EVP_EncryptInit_ex", " OPENSSL_init_crypto", " RAND_bytes"})
        EXPECT_EQ(symbols.Stdout.find(symbol), std::string::npos) << symbol;
}

TEST_F(CryptoModule, AProgramWithoutItSaysSoAndWritesNothing) {
    // A copy of the program in a folder without the module (nor the installation's library
    // folder beside it).
    const test::TempDir folder;
    const std::filesystem::path program = folder.Path() / "bin" / "consentform-export";
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(CF_EXPORT_EXE, program);

    const test::RunResult plain = ExportNamingLibraries(program.string(), {"--vector-text"});
    EXPECT_EQ(plain.ExitCode, 0) << Tail(plain.Stderr);
    std::filesystem::remove(Out());

    const test::RunResult run = ExportNamingLibraries(
        program.string(), {"--vector-text", "--encryption", "aes256", "--user-password", "u"});
    EXPECT_EQ(run.ExitCode, 4);
    EXPECT_NE(run.Stderr.find("Cannot load the cryptography module consentform-crypto.so (not "
                              "found beside the program"),
              std::string::npos)
        << Tail(run.Stderr);
    EXPECT_FALSE(std::filesystem::exists(Out()));
}
#endif

} // namespace
} // namespace cf
