// The key that seals a PDF: a private key, its certificate and the certificates of its chain,
// read from a PKCS#12 file or from PEM files and checked before anything is signed.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct evp_pkey_st;
struct x509_st;

namespace cf {

class PdfSigningKey {
public:
    // Reads the key. `certificateFile` is a PKCS#12 file (key, certificate and chain under one
    // password) or a PEM file with the certificate first and the certificates of its chain after
    // it; `keyFile` names the PEM private key, or is empty when the PEM file itself holds the key.
    // `password` opens the PKCS#12 file or an encrypted PEM key. Paths are host paths.
    //
    // Raises cf::Exception with the reason when a file is missing or cannot be read, the password
    // is wrong, there is no private key or no certificate, the key does not belong to the
    // certificate, the certificate may not sign documents, or it is not valid at `now` (expired,
    // or not valid yet).
    static std::unique_ptr<PdfSigningKey> Load(const std::string& certificateFile,
                                               const std::string& keyFile,
                                               const std::string& password, std::time_t now);
    static std::unique_ptr<PdfSigningKey> Load(const std::string& certificateFile,
                                               const std::string& keyFile,
                                               const std::string& password) {
        return Load(certificateFile, keyFile, password, std::time(nullptr));
    }

    struct KeyDeleter {
        void operator()(evp_pkey_st* key) const noexcept;
    };
    struct CertificateDeleter {
        void operator()(x509_st* certificate) const noexcept;
    };
    using KeyHandle = std::unique_ptr<evp_pkey_st, KeyDeleter>;
    using CertificateHandle = std::unique_ptr<x509_st, CertificateDeleter>;

    // Owned by this object and valid as long as it lives. The library's objects are only read,
    // so one key may sign on several threads at once.
    evp_pkey_st* Key() const { return m_key.get(); }
    x509_st* Certificate() const { return m_certificate.get(); }
    // The other certificates of the file (issuers, up to the root when the file has it).
    const std::vector<CertificateHandle>& Chain() const { return m_chain; }

    // The certificate's subject as one line ("CN=..., O=...").
    std::string SubjectName() const;

private:
    PdfSigningKey() = default;

    KeyHandle m_key;
    CertificateHandle m_certificate;
    std::vector<CertificateHandle> m_chain;
};

} // namespace cf
