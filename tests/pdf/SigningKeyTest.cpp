// Reading the sealing key: PKCS#12 and PEM files, and every reason a key cannot sign.
#include "pdf/crypto/PdfSigningKey.h"
#include "platform/Exception.h"
#include "support/TestSigningKeys.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <openssl/x509.h>

#include <filesystem>
#include <string>

namespace cf {
namespace {

namespace fs = std::filesystem;

// An empty key path turns into an empty string, which the rows use when the first file holds the
// key itself; the password defaults to the one the test keys were made with.
std::unique_ptr<PdfSigningKey> Load(const fs::path& file, const fs::path& key = {},
                                    const std::string& password = test::kSignPassword) {
    return PdfSigningKey::Load(file.string(), key.string(), password);
}

// Joins the subject of each chain certificate in OpenSSL's one-line form, each followed by a
// semicolon, so a chain of just the test root reads "/CN=Consentform Test CA/O=Consentform Test;"
// and no chain reads as empty; X509_NAME_oneline cuts a longer name to the 256-byte buffer.
std::string ChainSubjects(const PdfSigningKey& key) {
    std::string subjects;
    for (const auto& c : key.Chain()) {
        char line[256];
        X509_NAME_oneline(X509_get_subject_name(c.get()), line, sizeof line);
        subjects += std::string(line) + ";";
    }
    return subjects;
}

// Every form must give the same subject and a private key that is not null; X509_check_private_key
// returns 1 only when that key matches the certificate's public key.
TEST(SigningKey, ReadsTheKeyCertificateAndChainInEachForm) {
    const test::TestSigningKeys& k = test::SigningKeys();
    // Key stays empty when File carries the private key itself.
    struct Case {
        const char* Name;
        fs::path File;
        fs::path Key;
        const char* Subject;
    };
    const Case cases[] = {
        {"PKCS#12", k.FundP12, {}, "CN = CAR Sanatatea, O = CAR Sanatatea"},
        {"PEM key and certificate with the chain in one file",
         k.FundPem,
         {},
         "CN = CAR Sanatatea, O = CAR Sanatatea"},
        {"PEM certificate and encrypted PEM key", k.FundCertificate, k.FundEncryptedKey,
         "CN = CAR Sanatatea, O = CAR Sanatatea"},
        {"PKCS#12 with an EC key", k.EcP12, {}, "CN = CAR Sanatatea EC, O = CAR Sanatatea"},
    };
    // SCOPED_TRACE names the form in any failure; ASSERT_NO_THROW ends the whole test on a failed
    // load, so the checks below never read a null key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<PdfSigningKey> key;
        ASSERT_NO_THROW(key = Load(c.File, c.Key));
        EXPECT_EQ(key->SubjectName(), c.Subject);
        ASSERT_NE(key->Key(), nullptr);
        EXPECT_EQ(X509_check_private_key(key->Certificate(), key->Key()), 1);
        // The PEM certificate file without the root has no chain.
        EXPECT_EQ(ChainSubjects(*key),
                  c.File == k.FundCertificate ? "" : "/CN=Consentform Test CA/O=Consentform Test;");
    }
    // A PEM key that is not encrypted needs no password, and takes none.
    EXPECT_NO_THROW(Load(k.FundCertificate, k.FundKey, ""));
}

// Each row must throw cf::Exception with exactly its message; a wrong and an empty password on a
// PKCS#12 file give the same message, while an encrypted PEM key tells the two apart.
TEST(SigningKey, RefusesEachKeyThatCannotSignWithItsReason) {
    const test::TestSigningKeys& k = test::SigningKeys();
    // The scratch folder holds a text file that is neither PKCS#12 nor PEM.
    test::TempDir scratch;
    const fs::path notAKey = scratch.Path() / "notes.txt";
    test::WriteFile(notAKey, "not a key file\n");
    struct Case {
        const char* Name;
        fs::path File;
        fs::path Key;
        std::string Password;
        std::string Message;
    };
    // A folder given as the file fails on reading with the system's message, while a readable file
    // of the wrong kind fails on its format.
    const Case cases[] = {
        {"missing file",
         k.Folder / "missing.p12",
         {},
         test::kSignPassword,
         "Cannot read the signing key file " + (k.Folder / "missing.p12").string() +
             ": No such file or directory"},
        {"unreadable file (a folder)",
         k.Folder,
         {},
         test::kSignPassword,
         "Cannot read the signing key file " + k.Folder.string() + ": Is a directory"},
        {"neither PKCS#12 nor PEM",
         notAKey,
         {},
         test::kSignPassword,
         "The signing key file " + notAKey.string() + " is neither a PKCS#12 nor a PEM file"},
        {"wrong password",
         k.FundP12,
         {},
         "wrong",
         "Wrong password for the signing key file " + k.FundP12.string()},
        {"no password for a protected file",
         k.FundP12,
         {},
         "",
         "Wrong password for the signing key file " + k.FundP12.string()},
        {"wrong password for a PEM key", k.FundCertificate, k.FundEncryptedKey, "wrong",
         "Wrong password for the private key in " + k.FundEncryptedKey.string()},
        {"encrypted PEM key without a password", k.FundCertificate, k.FundEncryptedKey, "",
         "The private key in " + k.FundEncryptedKey.string() + " is encrypted: give its password"},
        {"certificate without a key",
         k.NoKeyP12,
         {},
         test::kSignPassword,
         "The signing key file " + k.NoKeyP12.string() + " holds no private key"},
        {"PEM certificate without a key",
         k.FundCertificate,
         {},
         test::kSignPassword,
         "The signing key file " + k.FundCertificate.string() + " holds no private key"},
        {"key of another certificate", k.FundCertificate, k.OtherKey, "",
         "The private key in " + k.OtherKey.string() +
             " does not belong to the certificate CN = CAR Sanatatea, O = CAR Sanatatea"},
        {"key file without a certificate",
         k.OtherKey,
         {},
         "",
         "The signing key file " + k.OtherKey.string() + " holds no certificate"},
        {"expired certificate",
         k.ExpiredP12,
         {},
         test::kSignPassword,
         "The signing certificate CN = Expired Fund expired on 2018-01-01 00:00:00 UTC"},
        {"certificate not valid yet",
         k.FutureP12,
         {},
         test::kSignPassword,
         "The signing certificate CN = Future Fund is not valid before 2098-01-01 00:00:00 UTC"},
        {"certificate that may not sign",
         k.EnciphermentP12,
         {},
         test::kSignPassword,
         "The signing certificate CN = Encipher Fund may not sign documents: its key usage "
         "allows neither digital signatures nor non-repudiation"},
    };
    // A load that returns is reported as "loaded"; exceptions of other types are not caught here
    // and fail the test through gtest.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // try and catch rather than EXPECT_THROW, since the message text is compared too.
        try {
            Load(c.File, c.Key, c.Password);
            ADD_FAILURE() << "loaded";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
}

// Load takes the time to check validity at: the expired certificate passes at a time before its
// end, while the fund certificate is refused at that same time.
TEST(SigningKey, ValidityIsCheckedAtTheGivenTime) {
    const test::TestSigningKeys& k = test::SigningKeys();
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from zero; timegm reads the fields as UTC, so the time
    // does not depend on the machine's zone.
    when.tm_year = 2017 - 1900;
    when.tm_mon = 5;
    when.tm_mday = 1;
    const std::time_t in2017 = timegm(&when);
    EXPECT_NO_THROW(PdfSigningKey::Load(k.ExpiredP12.string(), "", test::kSignPassword, in2017));
    EXPECT_THROW(PdfSigningKey::Load(k.FundP12.string(), "", test::kSignPassword, in2017),
                 Exception);
}

} // namespace
} // namespace cf
