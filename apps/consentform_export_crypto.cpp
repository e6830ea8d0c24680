// The cryptography module of the batch front end: its own copy of pdf/crypto and libcrypto, and
// the table through which the program calls them.
#include "CryptoModule.h"

#include "pdf/crypto/PdfCmsSigner.h"
#include "pdf/crypto/PdfCrypto.h"
#include "pdf/crypto/PdfSigningKey.h"

#include <exception>

namespace cf {
namespace {

// Runs the call, turning an exception into false and its message.
template <class Call> bool Guarded(std::string& error, Call&& call) noexcept {
    // Being noexcept, this function lets no exception cross back into the program; errors travel
    // only through the bool and the error string.
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        // The message is copied into the program's string, and the program's Call raises it as
        // cf::Exception.
        error = e.what();
    } catch (...) {
        // An exception that is not a std::exception has no message, so a fixed text stands in for
        // it.
        error = "unknown error";
    }
    return false;
}

// Aggregate initialisation fills the entries in the order CryptoModuleCalls declares them, so each
// lambda must stay at its member's position. Lambdas without captures convert to plain function
// pointers.
const CryptoModuleCalls kCalls{
    sizeof(CryptoModuleCalls),
    [](int bits, std::string_view bytes, std::string& out, std::string& error) {
        // out is assigned only after Sha2 returns; if Sha2 throws, the caller's string is left as
        // it was.
        return Guarded(error, [&] { out = Sha2(bits, bytes); });
    },
    [](std::string_view key, std::string_view iv, std::string_view bytes, std::string& out,
       std::string& error) {
        return Guarded(error, [&] { out = AesCbcNoPadding(key, iv, bytes); });
    },
    [](std::string_view key, std::string_view block, std::string& out, std::string& error) {
        return Guarded(error, [&] { out = Aes256EcbBlock(key, block); });
    },
    [](std::string_view key, std::string_view iv, evp_cipher_ctx_st*& out, std::string& error) {
        // If NewContext throws, the caller's pointer keeps the null it started with.
        return Guarded(error, [&] { out = AesCbcEncryptor::NewContext(key, iv); });
    },
    [](AesCbcEncryptor& encryptor, const char* data, std::size_t length, std::string& out,
       std::string& error) { return Guarded(error, [&] { encryptor.Update(data, length, out); }); },
    [](AesCbcEncryptor& encryptor, std::string& out, std::string& error) {
        // Final writes into out directly, so output already appended before an exception stays
        // there.
        return Guarded(error, [&] { encryptor.Final(out); });
    },
    [](evp_cipher_ctx_st* context) { AesCbcEncryptor::ContextDeleter()(context); },
    [](const std::string& certificateFile, const std::string& keyFile, const std::string& password,
       std::time_t now, std::unique_ptr<PdfSigningKey>& out, std::string& error) {
        // On failure the caller's unique_ptr is not assigned and remains empty.
        return Guarded(error,
                       [&] { out = PdfSigningKey::Load(certificateFile, keyFile, password, now); });
    },
    [](const PdfSigningKey& key, std::string& out, std::string& error) {
        // The key object was made by the module's own PdfSigningKey::Load and is only borrowed
        // here.
        return Guarded(error, [&] { out = key.SubjectName(); });
    },
    [](evp_pkey_st* key) { PdfSigningKey::KeyDeleter()(key); },
    [](x509_st* certificate) { PdfSigningKey::CertificateDeleter()(certificate); },
    [](const PdfCmsSigner& signer, std::span<const std::string_view> parts, std::string& out,
       std::string& error) { return Guarded(error, [&] { out = signer.Sign(parts); }); },
    [](const PdfCmsSigner& signer, std::string_view sha256, std::string& out, std::string& error) {
        // The digest view is read during the call only, and the signature is moved into the
        // caller's string.
        return Guarded(error, [&] { out = signer.SignDigest(sha256); });
    },
};

} // namespace
} // namespace cf

// The C name and default visibility let dlsym find this entry. The table is static, so the
// returned address stays valid while the module is loaded.
extern "C" __attribute__((visibility("default"))) const cf::CryptoModuleCalls*
cf_export_crypto_calls() {
    return &cf::kCalls;
}
