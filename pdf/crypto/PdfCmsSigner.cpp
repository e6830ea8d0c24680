// The detached CMS SignedData of a sealed PDF, without a signing-time attribute.
#include "pdf/crypto/PdfCmsSigner.h"

#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>

#include "pdf/crypto/PdfSigningKey.h"
#include "pdf/crypto/detail/OpenSsl.h"
#include "platform/Exception.h"

namespace cf {
namespace {

// A stack of the signer's attributes that does not own them.
using AttributeView =
    std::unique_ptr<STACK_OF(X509_ATTRIBUTE), ssl::ViewStackDeleter<STACK_OF(X509_ATTRIBUTE)>>;

// The DER of the signed attributes as CMS signs them: a SET OF in DER order (the encoding of the
// SignerInfo orders its [0] IMPLICIT SET the same way).
std::string SignedAttributesDer(CMS_SignerInfo* si) {
    // The stack only borrows the attributes, which stay owned by si, so dropping the view frees
    // none of them.
    AttributeView attributes(ssl::Checked(sk_X509_ATTRIBUTE_new_null(), "sk_new"));
    for (int i = 0; i < CMS_signed_get_attr_count(si); ++i)
        if (!sk_X509_ATTRIBUTE_push(attributes.get(), CMS_signed_get_attr(si, i)))
            ssl::Fail("sk_X509_ATTRIBUTE_push");
    unsigned char* der = nullptr;
    // The SET OF template gives the attributes the universal SET tag, which is what the signature
    // covers, not the [0] tag they carry inside the SignerInfo; the library allocates der, and
    // owned frees it on every exit.
    const int length = ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(attributes.get()), &der,
                                     ASN1_ITEM_rptr(PKCS7_ATTR_SIGN));
    ssl::Buffer owned(der);
    if (length <= 0) ssl::Fail("Cannot encode the signed attributes");
    return std::string(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
}

std::string SignBytes(EVP_PKEY* key, const std::string& bytes) {
    // EVP_DigestSign hashes with SHA-256 and signs in one step for RSA and EC keys alike, so it is
    // given the whole attribute DER rather than a digest of it.
    ssl::MdContext context(ssl::Checked(EVP_MD_CTX_new(), "EVP_MD_CTX_new"));
    ssl::Check(EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key),
               "EVP_DigestSignInit");
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The first call with a null buffer only reports the largest possible size. The second call
    // writes the signature and sets size to the real length, which for ECDSA can be a few bytes
    // shorter; the resize trims to that length.
    std::size_t size = 0;
    ssl::Check(EVP_DigestSign(context.get(), nullptr, &size, data, bytes.size()), "EVP_DigestSign");
    std::string signature(size, '\0');
    ssl::Check(EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()),
                              &size, data, bytes.size()),
               "EVP_DigestSign");
    signature.resize(size);
    return signature;
}

} // namespace

// The parts are hashed in order as one stream, so the signed byte ranges of a file need not be
// joined first. The result is the same as SignDigest of the SHA-256 of their concatenation.
std::string PdfCmsSigner::Sign(std::span<const std::string_view> parts) const {
    ssl::MdContext context(ssl::Checked(EVP_MD_CTX_new(), "EVP_MD_CTX_new"));
    ssl::Check(EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr), "EVP_DigestInit_ex");
    for (std::string_view part : parts)
        ssl::Check(EVP_DigestUpdate(context.get(), part.data(), part.size()), "EVP_DigestUpdate");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    ssl::Check(EVP_DigestFinal_ex(context.get(), digest, &size), "EVP_DigestFinal_ex");
    return SignDigest(std::string_view(reinterpret_cast<const char*>(digest), size));
}

std::string PdfCmsSigner::SignDigest(std::string_view sha256) const {
    // Only a 32-byte value is accepted, because the message-digest attribute and the SHA-256
    // signer both assume a SHA-256 digest.
    if (sha256.size() != kDigestSize) throw Exception("A signature needs a SHA-256 digest");
    const std::string failed = "Cannot sign the document";
    // This keeps errors queued by earlier calls from being mixed with any that this signing
    // raises.
    ERR_clear_error();

    // An empty SignedData whose content (id-data) stays outside it.
    ssl::Cms cms(
        CMS_sign(nullptr, nullptr, nullptr, nullptr, CMS_PARTIAL | CMS_DETACHED | CMS_BINARY));
    if (!cms) ssl::Fail(failed + ": CMS_sign");

    // The signer with its certificate, the digest and signature algorithms and the
    // signing-certificate-v2 attribute; not signed yet.
    X509* certificate = m_key->Certificate();
    CMS_SignerInfo* si = CMS_add1_signer(cms.get(), certificate, m_key->Key(), EVP_sha256(),
                                         CMS_PARTIAL | CMS_BINARY | CMS_NOSMIMECAP | CMS_CADES);
    if (!si) ssl::Fail(failed + ": CMS_add1_signer");
    // CMS_add1_signer has already put the signer's own certificate in the SignedData, so chain
    // entries equal to it are skipped rather than added twice.
    for (const auto& other : m_key->Chain())
        if (X509_cmp(other.get(), certificate) != 0 && CMS_add1_cert(cms.get(), other.get()) != 1)
            ssl::Fail(failed + ": CMS_add1_cert");

    // The message digest is the caller's SHA-256, and it alone binds the signature to the
    // document's bytes. Both attributes must be in place before the signing step below, because
    // adding one later would change the DER that was signed.
    if (CMS_signed_add1_attr_by_NID(si, NID_pkcs9_contentType, V_ASN1_OBJECT,
                                    OBJ_nid2obj(NID_pkcs7_data), -1) != 1 ||
        CMS_signed_add1_attr_by_NID(si, NID_pkcs9_messageDigest, V_ASN1_OCTET_STRING, sha256.data(),
                                    static_cast<int>(sha256.size())) != 1)
        ssl::Fail(failed + ": CMS_signed_add1_attr_by_NID");

    // This step replaces CMS_SignerInfo_sign: the signature over the attribute DER goes straight
    // into the SignerInfo's signature octet string.
    const std::string signature = SignBytes(m_key->Key(), SignedAttributesDer(si));
    if (ASN1_STRING_set(CMS_SignerInfo_get0_signature(si), signature.data(),
                        static_cast<int>(signature.size())) != 1)
        ssl::Fail(failed + ": ASN1_STRING_set");

    // With the content detached, the size of this DER depends only on the key, the chain and the
    // signature length, which is what the constructor's trial signature measures.
    unsigned char* der = nullptr;
    const int length = i2d_CMS_ContentInfo(cms.get(), &der);
    ssl::Buffer owned(der);
    if (length <= 0) ssl::Fail(failed + ": i2d_CMS_ContentInfo");
    return std::string(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
}

} // namespace cf
