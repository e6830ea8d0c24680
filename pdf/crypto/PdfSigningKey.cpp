// The key that seals a PDF: reading a PKCS#12 file or PEM files, and checking what was read.
#include "pdf/crypto/PdfSigningKey.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>

#include "pdf/crypto/detail/OpenSsl.h"
#include "platform/Exception.h"

namespace cf {

void PdfSigningKey::KeyDeleter::operator()(evp_pkey_st* key) const noexcept {
    EVP_PKEY_free(key);
}

void PdfSigningKey::CertificateDeleter::operator()(x509_st* certificate) const noexcept {
    X509_free(certificate);
}

namespace {

// Who owns the legacy provider once it was loaded: the process, until it ends.
using Provider = std::unique_ptr<OSSL_PROVIDER, ssl::Deleter<OSSL_PROVIDER_unload>>;

std::string ReadKeyFile(const std::string& path) {
    struct Closer {
        void operator()(std::FILE* f) const noexcept { std::fclose(f); }
    };
    // The Closer runs fclose on every path out, including the exceptions thrown while reading.
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw Exception("Cannot read the signing key file " + path + ": " + std::strerror(errno));
    std::string bytes;
    char buffer[16384];
    std::size_t n;
    // fread returns 0 both at end of file and on an error; the ferror check after the loop tells
    // the two apart.
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.append(buffer, n);
        // Once more than 16 MiB has been read, the file is refused without reading the rest, which
        // also keeps the int cast in MemoryBio in range.
        if (bytes.size() > (std::size_t(16) << 20))
            throw Exception("The signing key file " + path + " is too large to be a key file");
    }
    if (std::ferror(file.get()))
        throw Exception("Cannot read the signing key file " + path + ": " + std::strerror(errno));
    return bytes;
}

ssl::Bio MemoryBio(const std::string& bytes) {
    // The memory BIO reads the string in place, so bytes must outlive the returned BIO.
    return ssl::Bio(ssl::Checked(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())),
                                 "BIO_new_mem_buf"));
}

bool IsPem(const std::string& bytes) {
    // Any PEM armour line marks the input as PEM, whether it starts with a certificate or a key;
    // everything else is taken as PKCS#12 DER.
    return bytes.find("-----BEGIN ") != std::string::npos;
}

// The time as "2026-12-13 09:00:00 UTC".
std::string TimeText(const ASN1_TIME* time) {
    std::tm tm{};
    // ASN1_TIME_to_tm yields UTC fields, so the label is appended and no conversion is made.
    if (!ASN1_TIME_to_tm(time, &tm)) return "an unreadable date";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return text;
}

std::string Subject(X509* certificate) {
    ssl::Bio bio(ssl::Checked(BIO_new(BIO_s_mem()), "BIO_new"));
    // The one-line form is used with the escaping of high bytes removed, so a UTF-8 subject prints
    // its letters instead of escape sequences.
    X509_NAME_print_ex(bio.get(), X509_get_subject_name(certificate), 0,
                       XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // A negative size from the BIO gives an empty string instead of a huge length.
    return std::string(data, static_cast<std::size_t>(size > 0 ? size : 0));
}

// Gives the password to the PEM reader, and notes that the key was encrypted.
struct PemPassword {
    const std::string* Password;
    bool Asked = false;
};

// The PEM reader calls this only for an encrypted key, so Asked tells a missing password apart
// from a wrong one. A password longer than the reader's buffer returns -1, which makes the read
// fail.
int GivePemPassword(char* buffer, int size, int /*rwflag*/, void* data) {
    auto* p = static_cast<PemPassword*>(data);
    p->Asked = true;
    const int length = static_cast<int>(p->Password->size());
    if (length > size) return -1;
    std::memcpy(buffer, p->Password->data(), static_cast<std::size_t>(length));
    return length;
}

// The key and certificates of a PKCS#12 file.
struct Contents {
    ssl::Pkey Key;
    ssl::Cert Certificate; // the one that belongs to the key, when the file says which
    ssl::CertStack Others;
};

Contents ReadPkcs12(const std::string& bytes, const std::string& path,
                    const std::string& password) {
    ssl::Bio bio = MemoryBio(bytes);
    ssl::Pkcs12 p12(d2i_PKCS12_bio(bio.get(), nullptr));
    if (!p12) {
        ERR_clear_error();
        throw Exception("The signing key file " + path + " is neither a PKCS#12 nor a PEM file");
    }
    // The file's checksum tells a wrong password apart from a damaged file. An empty password
    // is tried both as empty and as none, as the programs that write these files differ.
    if (PKCS12_mac_present(p12.get()) &&
        PKCS12_verify_mac(p12.get(), password.c_str(), static_cast<int>(password.size())) != 1 &&
        !(password.empty() && PKCS12_verify_mac(p12.get(), nullptr, 0) == 1)) {
        ERR_clear_error();
        throw Exception("Wrong password for the signing key file " + path);
    }
    Contents c;
    // Kept as a lambda so that the same parse can run again after the legacy provider is loaded.
    // PKCS12_parse hands over whatever it returned, so the results are put into c at once, even on
    // failure.
    auto parse = [&] {
        EVP_PKEY* key = nullptr;
        X509* certificate = nullptr;
        STACK_OF(X509)* others = nullptr;
        const int ok = PKCS12_parse(p12.get(), password.c_str(), &key, &certificate, &others);
        c.Key.reset(key);
        c.Certificate.reset(certificate);
        c.Others.reset(others);
        return ok == 1;
    };
    if (parse()) return c;
    // Files written with the ciphers of older programs (RC2, single DES) need the library's
    // legacy provider, loaded once for the process when it is installed.
    static const Provider legacy(OSSL_PROVIDER_try_load(nullptr, "legacy", 1));
    ERR_clear_error();
    // When the legacy provider cannot be loaded, the first parse failure stands.
    if (!legacy || !parse()) ssl::Fail("Cannot open the signing key file " + path);
    return c;
}

ssl::CertStack ReadPemCertificates(const std::string& bytes) {
    ssl::CertStack certificates(ssl::Checked(sk_X509_new_null(), "sk_X509_new_null"));
    ssl::Bio bio = MemoryBio(bytes);
    // The reader skips PEM blocks that are not certificates, such as a key block, and returns null
    // at the end of the input.
    while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        if (!sk_X509_push(certificates.get(), certificate)) {
            // After a failed push the stack does not own the certificate, so it is freed here.
            X509_free(certificate);
            ssl::Fail("sk_X509_push");
        }
    }
    ERR_clear_error(); // the end of the file
    return certificates;
}

ssl::Pkey ReadPemKey(const std::string& bytes, const std::string& path,
                     const std::string& password) {
    ssl::Bio bio = MemoryBio(bytes);
    PemPassword given{&password};
    // This also works on a file that holds certificates first, because the reader skips any block
    // that is not a private key.
    ssl::Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, GivePemPassword, &given));
    if (key) return key;
    ERR_clear_error();
    if (given.Asked)
        throw Exception(password.empty()
                            ? "The private key in " + path + " is encrypted: give its password"
                            : "Wrong password for the private key in " + path);
    // Neither a key nor a password prompt means the input held no key block. Load then reports the
    // missing key.
    return nullptr;
}

} // namespace

std::unique_ptr<PdfSigningKey> PdfSigningKey::Load(const std::string& certificateFile,
                                                   const std::string& keyFile,
                                                   const std::string& password, std::time_t now) {
    const std::string bytes = ReadKeyFile(certificateFile);
    Contents c;
    std::string keyPath = keyFile.empty() ? certificateFile : keyFile;
    // A separate key file or PEM armour selects the PEM path: certificates come from the
    // certificate file, and the key comes from the key file, or from the same bytes when no key
    // file is given.
    if (!keyFile.empty() || IsPem(bytes)) {
        c.Others = ReadPemCertificates(bytes);
        c.Key = ReadPemKey(keyFile.empty() ? bytes : ReadKeyFile(keyFile), keyPath, password);
        if (sk_X509_num(c.Others.get()) == 0)
            throw Exception("The signing key file " + certificateFile + " holds no certificate");
    } else {
        c = ReadPkcs12(bytes, certificateFile, password);
    }
    // This check also catches a PKCS#12 file that holds only certificates.
    if (!c.Key) throw Exception("The signing key file " + keyPath + " holds no private key");

    // The signer's certificate is the one that belongs to the key; the rest is its chain.
    if (!c.Certificate && c.Others) {
        for (int i = 0; i < sk_X509_num(c.Others.get()); ++i) {
            X509* candidate = sk_X509_value(c.Others.get(), i);
            if (X509_check_private_key(candidate, c.Key.get()) == 1) {
                c.Certificate.reset(sk_X509_delete(c.Others.get(), i));
                break;
            }
        }
        // Each mismatching candidate leaves an error in the queue, so the queue is cleared.
        ERR_clear_error();
    }
    if (!c.Certificate) {
        // This separates the case of no certificates at all from that of certificates where none
        // matches the key.
        if (!c.Others || sk_X509_num(c.Others.get()) == 0)
            throw Exception("The signing key file " + certificateFile + " holds no certificate");
        throw Exception("The private key in " + keyPath + " does not belong to the certificate " +
                        Subject(sk_X509_value(c.Others.get(), 0)));
    }
    // This also checks a certificate that PKCS#12 named without any matching here, so a file
    // pairing a key with a foreign certificate is refused.
    if (X509_check_private_key(c.Certificate.get(), c.Key.get()) != 1) {
        ERR_clear_error();
        throw Exception("The private key in " + keyPath + " does not belong to the certificate " +
                        Subject(c.Certificate.get()));
    }
    // Only RSA and EC keys pass; any other type is refused here with its type name, for example
    // Ed25519.
    if (!EVP_PKEY_is_a(c.Key.get(), "RSA") && !EVP_PKEY_is_a(c.Key.get(), "EC"))
        throw Exception(std::string("The signing key in ") + keyPath + " is of type " +
                        EVP_PKEY_get0_type_name(c.Key.get()) + "; an RSA or EC key can sign");

    const std::string subject = Subject(c.Certificate.get());
    const ASN1_TIME* notBefore = X509_get0_notBefore(c.Certificate.get());
    const ASN1_TIME* notAfter = X509_get0_notAfter(c.Certificate.get());
    // The dates are compared with the caller's now, not the clock, so a given time always gives
    // the same result. X509_cmp_time returns 0 when it cannot compare, and the two tests below
    // count that as expired or as not yet valid.
    if (X509_cmp_time(notAfter, &now) <= 0)
        throw Exception("The signing certificate " + subject + " expired on " + TimeText(notAfter));
    if (X509_cmp_time(notBefore, &now) >= 0)
        throw Exception("The signing certificate " + subject + " is not valid before " +
                        TimeText(notBefore));
    // Key usage is enforced only when the certificate carries the extension; a certificate without
    // it passes.
    if ((X509_get_extension_flags(c.Certificate.get()) & EXFLAG_KUSAGE) &&
        !(X509_get_key_usage(c.Certificate.get()) & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)))
        throw Exception("The signing certificate " + subject +
                        " may not sign documents: its key usage allows neither digital "
                        "signatures nor non-repudiation");

    std::unique_ptr<PdfSigningKey> key(new PdfSigningKey);
    // Ownership moves from the ssl wrappers to the key's own deleters, which free the objects with
    // the same library calls.
    key->m_key.reset(c.Key.release());
    key->m_certificate.reset(c.Certificate.release());
    if (c.Others)
        while (sk_X509_num(c.Others.get()) > 0)
            key->m_chain.emplace_back(sk_X509_shift(c.Others.get()));
    return key;
}

std::string PdfSigningKey::SubjectName() const {
    return Subject(m_certificate.get());
}

} // namespace cf
