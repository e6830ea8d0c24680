// The detached CMS signature: its signed attributes read back, and openssl verifying it.
#include "pdf/crypto/PdfCmsSigner.h"
#include "pdf/crypto/PdfCrypto.h"
#include "pdf/crypto/PdfSigningKey.h"
#include "platform/Exception.h"
#include "support/TestSigningKeys.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <openssl/cms.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace cf {
namespace {

namespace fs = std::filesystem;

// Deleter for the unique_ptr that owns the parsed CMS structure.
struct CmsFree {
    void operator()(CMS_ContentInfo* cms) const { CMS_ContentInfo_free(cms); }
};

std::shared_ptr<const PdfSigningKey> Key(const fs::path& file) {
    return PdfSigningKey::Load(file.string(), "", test::kSignPassword);
}

// Returns the DER of the first value of the signed attribute with this NID, or an empty string
// when the attribute is absent. i2d_ASN1_TYPE allocates the buffer because der starts null, and
// the buffer is freed after it is copied.
std::string AttributeDer(CMS_SignerInfo* si, int nid) {
    const int at = CMS_signed_get_attr_by_NID(si, nid, -1);
    if (at < 0) return {};
    ASN1_TYPE* value = X509_ATTRIBUTE_get0_type(CMS_signed_get_attr(si, at), 0);
    unsigned char* der = nullptr;
    const int length = i2d_ASN1_TYPE(value, &der);
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return out;
}

// SHA-256 of the certificate's DER encoding; the result is 32 bytes.
std::string CertificateSha256(X509* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    X509_digest(certificate, EVP_sha256(), digest, &size);
    return std::string(reinterpret_cast<const char*>(digest), size);
}

class CmsSigner : public ::testing::Test {
protected:
    // Signs the content given in two parts, as the two ranges of a file around its hole.
    std::string SignParts(const PdfCmsSigner& signer) {
        const std::string_view content(m_content);
        // The content is split at byte 10; the messageDigest check later shows that the signature
        // covers the two parts joined together.
        const std::array<std::string_view, 2> parts = {content.substr(0, 10), content.substr(10)};
        return signer.Sign(parts);
    }
    // `openssl cms -verify` of the detached signature over `content` against the test root.
    test::RunResult Verify(const std::string& der, const std::string& content) {
        // -binary stops openssl from translating line endings, which matters because the content
        // holds CR LF.
        test::WriteFile(m_dir.Path() / "sig.der", der);
        test::WriteFile(m_dir.Path() / "content.bin", content);
        return test::Run("/usr/bin/openssl",
                         {"cms", "-verify", "-binary", "-inform", "DER", "-in",
                          (m_dir.Path() / "sig.der").string(), "-content",
                          (m_dir.Path() / "content.bin").string(), "-CAfile",
                          test::SigningKeys().CaCertificate.string(), "-out", "/dev/null"});
    }

    const std::string m_content = "%PDF-1.5\r\n... the signed bytes of a file ...\r\n%%EOF\r\n";
    test::TempDir m_dir;
};

TEST_F(CmsSigner, SignedAttributesAreContentTypeDigestAndSigningCertificateWithoutTime) {
    const PdfCmsSigner signer(Key(test::SigningKeys().FundP12));
    const std::string der = SignParts(signer);
    // The estimate from MaxSize must leave at least 1000 bytes to spare.
    EXPECT_LE(der.size() + 1000, signer.MaxSize());

    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    std::unique_ptr<CMS_ContentInfo, CmsFree> cms(
        d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size())));
    ASSERT_TRUE(cms);
    EXPECT_EQ(OBJ_obj2nid(CMS_get0_type(cms.get())), NID_pkcs7_signed);
    EXPECT_EQ(OBJ_obj2nid(CMS_get0_eContentType(cms.get())), NID_pkcs7_data);
    ASSERT_NE(CMS_get0_content(cms.get()), nullptr);
    // A detached signature still has a content slot, but that slot holds null instead of the
    // content.
    EXPECT_EQ(*CMS_get0_content(cms.get()), nullptr) << "the content is not detached";

    STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
    ASSERT_EQ(sk_CMS_SignerInfo_num(signers), 1);
    CMS_SignerInfo* si = sk_CMS_SignerInfo_value(signers, 0);
    X509_ALGOR* digestAlgorithm = nullptr;
    CMS_SignerInfo_get0_algs(si, nullptr, nullptr, &digestAlgorithm, nullptr);
    const ASN1_OBJECT* digestOid = nullptr;
    X509_ALGOR_get0(&digestOid, nullptr, nullptr, digestAlgorithm);
    EXPECT_EQ(OBJ_obj2nid(digestOid), NID_sha256);

    // Exactly the three attributes, and no signing time.
    EXPECT_EQ(CMS_signed_get_attr_count(si), 3);
    EXPECT_EQ(CMS_signed_get_attr_by_NID(si, NID_pkcs9_signingTime, -1), -1);
    EXPECT_EQ(AttributeDer(si, NID_pkcs9_contentType),
              std::string("\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x07\x01", 11));
    // 0x04 0x20 is the DER OCTET STRING header for 32 bytes, followed by the SHA-256 of the whole
    // content.
    EXPECT_EQ(AttributeDer(si, NID_pkcs9_messageDigest), "\x04\x20" + Sha2(256, m_content));
    // signing-certificate-v2 names the signer's certificate by its SHA-256.
    const std::string essCertificate = AttributeDer(si, NID_id_smime_aa_signingCertificateV2);
    ASSERT_FALSE(essCertificate.empty());
    std::unique_ptr<PdfSigningKey> fund =
        PdfSigningKey::Load(test::SigningKeys().FundP12.string(), "", test::kSignPassword);
    // The signer's certificate hash is looked for anywhere inside the attribute's DER.
    EXPECT_NE(essCertificate.find(CertificateSha256(fund->Certificate())), std::string::npos);

    // The signer's certificate and the root travel with the signature.
    STACK_OF(X509)* certificates = CMS_get1_certs(cms.get());
    // CMS_get1_certs returns a new stack of counted references, so both the stack and its
    // certificates are freed here.
    EXPECT_EQ(sk_X509_num(certificates), 2);
    sk_X509_pop_free(certificates, X509_free);

    // The openssl program reads the same.
    test::WriteFile(m_dir.Path() / "sig.der", der);
    const test::RunResult printed =
        test::Run("/usr/bin/openssl", {"cms", "-cmsout", "-print", "-inform", "DER", "-in",
                                       (m_dir.Path() / "sig.der").string()});
    ASSERT_EQ(printed.ExitCode, 0) << printed.Stderr;
    EXPECT_NE(printed.Stdout.find("id-smime-aa-signingCertificateV2"), std::string::npos)
        << printed.Stdout;
    EXPECT_NE(printed.Stdout.find("messageDigest"), std::string::npos);
    // The openssl printout must not show a signing time either.
    EXPECT_EQ(printed.Stdout.find("signingTime"), std::string::npos) << printed.Stdout;
}

TEST_F(CmsSigner, OpensslVerifiesTheSignatureOverTheContentAndNotOverAChangedByte) {
    for (const fs::path& file : {test::SigningKeys().FundP12, test::SigningKeys().EcP12}) {
        SCOPED_TRACE(file.filename().string());
        const PdfCmsSigner signer(Key(file));
        const std::string der = SignParts(signer);
        EXPECT_LE(der.size(), signer.MaxSize());

        const test::RunResult good = Verify(der, m_content);
        EXPECT_EQ(good.ExitCode, 0) << good.Stderr;
        EXPECT_NE(good.Stderr.find("Verification successful"), std::string::npos) << good.Stderr;

        std::string changed = m_content;
        // Flipping the low bit of byte 20 changes the second part, past the split at 10.
        changed[20] ^= 1;
        const test::RunResult bad = Verify(der, changed);
        EXPECT_NE(bad.ExitCode, 0);
        EXPECT_NE(bad.Stderr.find("Verification failure"), std::string::npos) << bad.Stderr;
    }
}

TEST_F(CmsSigner, SigningADigestEqualsSigningItsContentAndNeedsSha256) {
    const PdfCmsSigner signer(Key(test::SigningKeys().FundP12));
    // RSA PKCS#1 v1.5 signatures are deterministic, and so is the rest without a signing time.
    EXPECT_EQ(signer.SignDigest(Sha2(256, m_content)), SignParts(signer));
    // A 9-byte input is not a SHA-256 digest, so SignDigest throws.
    EXPECT_THROW(signer.SignDigest("too short"), Exception);
}

} // namespace
} // namespace cf
