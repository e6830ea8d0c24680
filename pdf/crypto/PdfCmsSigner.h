// The signature of a sealed PDF: a detached CMS SignedData over the file's signed bytes, as the
// baseline profile of PAdES (B-B) has it.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace cf {

class PdfSigningKey;

// The SignedData carries the SHA-256 digest of the content, the signer's certificate and the
// certificates of its chain, and three signed attributes: content-type (id-data), message-digest
// and signing-certificate-v2 (RFC 5035, the SHA-256 of the signer's certificate with its issuer
// and serial number). It has no signing-time attribute: the time of a PAdES signature is the
// signature dictionary's /M.
//
// The library's one-call signing (and CMS_SignerInfo_sign behind it) adds a signing time to
// every signer with signed attributes. So the SignerInfo is built with CMS_add1_signer
// (CMS_PARTIAL, CMS_CADES for the signing certificate, no S/MIME capabilities), the two other
// attributes are added to it, and the DER of the attribute set (what CMS signs) is signed here
// with EVP_DigestSign and put in as the SignerInfo's signature.
class PdfCmsSigner {
public:
    // Makes one trial signature to learn the size of the signatures this key gives.
    explicit PdfCmsSigner(std::shared_ptr<const PdfSigningKey> key) : m_key(std::move(key)) {
        const std::size_t trial = SignDigest(std::string(kDigestSize, '\0')).size();
        m_maxSize = (trial + kSpareBytes + 255) / 256 * 256;
    }

    const PdfSigningKey& Key() const { return *m_key; }

    // The DER of the SignedData whose content is the bytes of `parts` one after the other.
    std::string Sign(std::span<const std::string_view> parts) const;
    // The same, given the content's SHA-256 digest (32 bytes).
    std::string SignDigest(std::string_view sha256) const;

    // A size in bytes that no signature of this key exceeds, with room to spare: what the
    // signature dictionary's /Contents reserves.
    std::size_t MaxSize() const { return m_maxSize; }

    // The size of a SHA-256 digest.
    static constexpr std::size_t kDigestSize = 32;

private:
    // Room beyond the trial signature's size: an ECDSA signature varies by a few bytes, and a
    // reader's repair of the file must not find the hole too tight.
    static constexpr std::size_t kSpareBytes = 1024;

    std::shared_ptr<const PdfSigningKey> m_key;
    std::size_t m_maxSize = 0;
};

} // namespace cf
