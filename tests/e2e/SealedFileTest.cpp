// Sealed files as a reader checks them offline: poppler's pdfsig with a trust store that holds
// the test root finds the signature valid and trusted over the whole file, on both roads, as an
// archive file and in bulk; one changed byte makes it invalid; qpdf, pdftotext and PDFBox
// Preflight read the sealed files as they read the others.
#include "e2e/SampleRecordExport.h"
#include "support/TestSigningKeys.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace cf {
namespace {

namespace fs = std::filesystem;

class SealedFile : public test::SampleRecordExport {
protected:
    static void SetUpTestSuite() {
        // An NSS trust store holding the test root, as certutil makes one.
        s_nss = std::make_unique<test::TempDir>();
        const std::string db = "sql:" + s_nss->Path().string();
        const test::RunResult created =
            test::Run("/usr/bin/certutil", {"-N", "-d", db, "--empty-password"});
        ASSERT_EQ(created.ExitCode, 0) << created.Stderr;
        const test::RunResult added = test::Run(
            "/usr/bin/certutil", {"-A", "-d", db, "-n", "Consentform Test CA", "-t", "CT,C,C", "-i",
                                  test::SigningKeys().CaCertificate.string()});
        ASSERT_EQ(added.ExitCode, 0) << added.Stderr;
    }
    static void TearDownTestSuite() { s_nss.reset(); }

    static std::vector<std::string> SealArgs(std::vector<std::string> args = {}) {
        args.insert(args.end(),
                    {"--sign", test::SigningKeys().FundP12.string(), "--sign-password-env",
                     test::kSignPasswordVariable, "--sign-reason", "Acordul garantului",
                     "--sign-location", "Ia\xc8\x99i"});
        return args;
    }
    test::RunResult Seal(std::vector<std::string> args, const fs::path& out) {
        args.insert(args.end(), {"-o", out.string()});
        return test::Run(CF_EXPORT_EXE, args,
                         {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string(),
                          std::string(test::kSignPasswordVariable) + "=" + test::kSignPassword});
    }
    // pdfsig with the trust store, online checks left on: the test certificates name no
    // responder, so nothing goes out (with -no-ocsp pdfsig 22.12 reports even a trusted chain as
    // "Unknown issue with Certificate").
    static test::RunResult PdfSig(const fs::path& file) {
        return test::Run("/usr/bin/pdfsig",
                         {"-nssdir", "sql:" + s_nss->Path().string(), file.string()});
    }
    static void ExpectValidSeal(const fs::path& file) {
        const test::RunResult r = PdfSig(file);
        EXPECT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
        for (const char* line : {"Digital Signature Info of:", "Signature #1:",
                                 "- Signer Certificate Common Name: CAR Sanatatea",
                                 "- Signature Type: ETSI.CAdES.detached",
                                 "- Signature Validation: Signature is Valid.",
                                 "- Certificate Validation: Certificate is Trusted.",
                                 "- Total document signed", "- Signing Hash Algorithm: SHA-256"})
            EXPECT_NE(r.Stdout.find(line), std::string::npos) << line << " in\n" << r.Stdout;
        EXPECT_EQ(r.Stdout.find("Signature #2"), std::string::npos) << r.Stdout;
        const test::RunResult check = test::Run("/usr/bin/qpdf", {"--check", file.string()});
        EXPECT_EQ(check.ExitCode, 0) << check.Stdout << check.Stderr;
    }
    static std::string Text(const fs::path& file) {
        return test::Run("/usr/bin/pdftotext", {file.string(), "-"}).Stdout;
    }

    static std::unique_ptr<test::TempDir> s_nss;
};

std::unique_ptr<test::TempDir> SealedFile::s_nss;

TEST_F(SealedFile, EachRoadIsSealedValidTrustedWholeAndReadsAsBefore) {
    const std::vector<std::vector<std::string>> roads = {
        {}, {"--vector-text"}, {"--embed-fonts", "--outline"}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.empty() ? "picture road" : road[0]);
        const fs::path plain = m_drive.Path() / "plain.pdf";
        const fs::path sealed = m_drive.Path() / "sealed.pdf";
        ASSERT_EQ(Seal(road, plain).ExitCode, 0);
        const test::RunResult r = Seal(SealArgs(road), sealed);
        ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
        EXPECT_EQ(r.Stdout, sealed.string() + "\n");
        ExpectValidSeal(sealed);
        const test::RunResult dump = PdfSig(sealed);
        EXPECT_NE(dump.Stdout.find("- Signature Field Name: Signature1"), std::string::npos)
            << dump.Stdout;
        EXPECT_EQ(Text(sealed), Text(plain));
        EXPECT_FALSE(Text(sealed).empty());
    }
}

TEST_F(SealedFile, OneChangedByteOfTheSignedRangeMakesTheSignatureInvalid) {
    const fs::path sealed = m_drive.Path() / "sealed.pdf";
    ASSERT_EQ(Seal(SealArgs({"--vector-text"}), sealed).ExitCode, 0);
    ExpectValidSeal(sealed);
    // The version in the header, which every reader still parses.
    std::string bytes = test::ReadFile(sealed);
    ASSERT_EQ(bytes.substr(0, 8), "%PDF-1.5");
    bytes[7] = '4';
    const fs::path changed = m_drive.Path() / "changed.pdf";
    test::WriteFile(changed, bytes);
    const test::RunResult r = PdfSig(changed);
    EXPECT_NE(r.Stdout.find("- Signature Validation: Digest Mismatch."), std::string::npos)
        << r.Stdout;
    EXPECT_EQ(r.Stdout.find("Signature is Valid."), std::string::npos) << r.Stdout;
}

TEST_F(SealedFile, ASealedArchiveFileStaysPdfA1b) {
    const fs::path picture = m_drive.Path() / "picture.pdf";
    const fs::path vector = m_drive.Path() / "vector.pdf";
    ASSERT_EQ(Seal(SealArgs({"--pdfa"}), picture).ExitCode, 0);
    ASSERT_EQ(Seal(SealArgs({"--pdfa", "--vector-text"}), vector).ExitCode, 0);
    ExpectValidSeal(picture);
    ExpectValidSeal(vector);
    const test::RunResult preflight =
        test::Run(CF_SOURCE_DIR "/scripts/pdfa-validate.sh", {picture.string(), vector.string()});
    EXPECT_EQ(preflight.ExitCode, 0) << preflight.Stdout << preflight.Stderr;
}

TEST_F(SealedFile, InBulkEveryFormIsSealed) {
    const fs::path records = m_drive.Path() / "records";
    test::WriteFile(records / "a", "CAR Sanatatea;Ana Ionescu;01.02.2018\r\n");
    test::WriteFile(records / "b", "CAR Sanatatea;Mihai Vasile;02.02.2018\r\n");
    const fs::path out = m_drive.Path() / "out";
    fs::create_directories(out);
    std::vector<std::string> args = SealArgs({"--vector-text", "--jobs", "2"});
    args.insert(args.end(), {(records / "a").string(), (records / "b").string()});
    const test::RunResult r = Seal(args, out);
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    for (const char* name : {"Halvor_Ana Ionescu.pdf", "Halvor_Mihai Vasile.pdf"}) {
        SCOPED_TRACE(name);
        ExpectValidSeal(out / name);
    }
}

} // namespace
} // namespace cf
