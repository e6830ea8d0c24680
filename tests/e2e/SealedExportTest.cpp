// The batch front end with --sign: a key that cannot sign, or options that exclude a seal, stop
// the run before anything is written.
#include "e2e/SampleRecordExport.h"
#include "support/TestSigningKeys.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cf {
namespace {

namespace fs = std::filesystem;

// Adds signing to the sample-record fixture. Seal passes the password variable by default, and
// FolderNames lets tests compare the drive before and after.
class SealedExport : public test::SampleRecordExport {
protected:
    // Runs the export with the test password in its variable (unless `env` says otherwise).
    test::RunResult Seal(std::vector<std::string> args,
                         std::vector<std::string> env = {std::string(test::kSignPasswordVariable) +
                                                         "=" + test::kSignPassword}) {
        // Out() is consent.pdf at the top of the drive.
        args.insert(args.end(), {"-o", Out().string()});
        // A caller's env replaces the default entirely, so passing {} runs with no password
        // variable at all.
        env.push_back("CONSENTFORM_DRIVE_C=" + m_drive.Path().string());
        return test::Run(CF_EXPORT_EXE, args, env);
    }
    // The names in the output folder.
    std::vector<std::string> FolderNames() const {
        // Lists the drive's top folder, where Out() lives, so a stray temporary file beside the
        // target would show up.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_drive.Path()))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, so sorting makes the before-and-after
        // comparison meaningful.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Every case must be a usage error with exit 2 and its message prefixed by the program name. It
// must also print nothing on stdout, keep the old target contents and leave the folder unchanged.
TEST_F(SealedExport, AKeyThatCannotSignIsAUsageErrorThatKeepsTheOldFile) {
    const test::TestSigningKeys& k = test::SigningKeys();
    const std::string variable = test::kSignPasswordVariable;
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        std::vector<std::string> Env;
        std::string Message;
    };
    const std::string right = variable + "=" + test::kSignPassword;
    // Covers key files that are missing or a folder, wrong or absent passwords, a file with no
    // private key, an expired certificate, a PEM key of another certificate, an unset password
    // variable, and two option clashes.
    const Case cases[] = {
        {"missing key file",
         {"--sign", (k.Folder / "missing.p12").string(), "--sign-password-env", variable},
         {right},
         "Cannot read the signing key file " + (k.Folder / "missing.p12").string() +
             ": No such file or directory"},
        {"unreadable key file",
         {"--sign", k.Folder.string(), "--sign-password-env", variable},
         {right},
         "Cannot read the signing key file " + k.Folder.string() + ": Is a directory"},
        {"wrong password",
         {"--sign", k.FundP12.string(), "--sign-password-env", variable},
         {variable + "=not the password"},
         "Wrong password for the signing key file " + k.FundP12.string()},
        {"no password given",
         {"--sign", k.FundP12.string()},
         {},
         "Wrong password for the signing key file " + k.FundP12.string()},
        {"certificate without a key",
         {"--sign", k.NoKeyP12.string(), "--sign-password-env", variable},
         {right},
         "The signing key file " + k.NoKeyP12.string() + " holds no private key"},
        {"expired certificate",
         {"--sign", k.ExpiredP12.string(), "--sign-password-env", variable},
         {right},
         "The signing certificate CN = Expired Fund expired on 2018-01-01 00:00:00 UTC"},
        {"PEM key of another certificate",
         {"--sign", k.FundCertificate.string(), "--sign-key", k.OtherKey.string()},
         {},
         "The private key in " + k.OtherKey.string() +
             " does not belong to the certificate CN = CAR Sanatatea, O = CAR Sanatatea"},
        {"password variable not set",
         {"--sign", k.FundP12.string(), "--sign-password-env", "CF_TEST_NO_SUCH_VARIABLE"},
         {},
         "--sign-password-env: the environment variable CF_TEST_NO_SUCH_VARIABLE is not set"},
        {"a password beside the seal",
         {"--sign", k.FundP12.string(), "--sign-password-env", variable, "--user-password", "u"},
         {right},
         "a sealed file cannot be protected: --sign takes no password"},
        {"a key file without its certificate",
         {"--sign-key", k.FundKey.string()},
         {},
         "--sign-key needs --sign, the file of its certificate"},
    };
    // The old contents are written once, before the loop, so a write in any case also fails every
    // later case.
    test::WriteFile(Out(), "the old file");
    // The listing holds FIR and consent.pdf, and every case must leave exactly that.
    const std::vector<std::string> before = FolderNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const test::RunResult r = Seal(c.Args, c.Env);
        EXPECT_EQ(r.ExitCode, 2) << r.Stderr;
        EXPECT_NE(r.Stderr.find("consentform-export: " + c.Message + "\n"), std::string::npos)
            << r.Stderr;
        EXPECT_TRUE(r.Stdout.empty()) << r.Stdout;
        EXPECT_EQ(test::ReadFile(Out()), "the old file");
        EXPECT_EQ(FolderNames(), before);
    }
}

// A sealed form is patched in its temporary file before it takes its name: a target that is no
// file (a device, a pipe) is refused before anything is written to it, with the reason.
TEST_F(SealedExport, ATargetThatIsNotAFileIsRefusedBeforeAnythingIsWritten) {
    const fs::path pipe = m_drive.Path() / "pipe.pdf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A reader waits, so that an export that opened the pipe would write into it, not block.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    struct Case {
        fs::path Target;
        const char* Reason;
    };
    // A device and a FIFO must both be refused with exit 4 and the reason. /dev/null would swallow
    // any bytes, so the message is the only sign of a refusal there.
    for (const Case& c : {Case{"/dev/null", "it is a device"}, Case{pipe, "it is a pipe (FIFO)"}}) {
        SCOPED_TRACE(c.Target.string());
        std::vector<std::string> args = {"--sign",
                                         test::SigningKeys().FundP12.string(),
                                         "--sign-password-env",
                                         test::kSignPasswordVariable,
                                         "-o",
                                         c.Target.string()};
        // Built directly rather than through Seal, which would append a second -o naming Out().
        const test::RunResult r =
            test::Run(CF_EXPORT_EXE, args,
                      {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string(),
                       std::string(test::kSignPasswordVariable) + "=" + test::kSignPassword});
        EXPECT_EQ(r.ExitCode, 4) << r.Stderr;
        EXPECT_NE(r.Stderr.find("Cannot create file " + c.Target.string() + ": " + c.Reason),
                  std::string::npos)
            << r.Stderr;
        EXPECT_EQ(r.Stdout, "");
    }
    // The pipe is still a FIFO, and the non-blocking read gets no byte, so nothing was written
    // into it.
    EXPECT_TRUE(fs::is_fifo(pipe));
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "the pipe was written";
    ::close(reader);
}

} // namespace
} // namespace cf
