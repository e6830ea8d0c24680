// The batch front end's side of the cryptography module: the functions of pdf/crypto that reach
// libcrypto, each passing its call to the module, which is loaded at the first call.
#include "CryptoModule.h"
#include "ModuleLoader.h"

#include "pdf/crypto/PdfCmsSigner.h"
#include "pdf/crypto/PdfCrypto.h"
#include "pdf/crypto/PdfSigningKey.h"
#include "platform/Exception.h"

#include <utility>

namespace cf {
namespace {

// The table pointer is set once, on the first call from any wrapper, and the language makes that
// first setting safe across threads. If the lambda throws, the static stays unset and the next
// call tries the load again.
const CryptoModuleCalls& Calls() {
    static const CryptoModuleCalls* const calls = [] {
        // LoadModuleEntry raises cf::Exception when neither folder yields the entry, so the
        // pointer cast here is never null.
        const auto entry = reinterpret_cast<CryptoModuleEntry>(
            LoadModuleEntry(kCryptoModuleName, kCryptoModuleEntry, "cryptography module"));
        const CryptoModuleCalls* given = entry();
        // The module writes its own sizeof into Size, so a table built with more or fewer entries
        // reports another size. It is refused before any of its entries is called, and a null
        // table is refused the same way.
        if (!given || given->Size != sizeof(CryptoModuleCalls))
            throw Exception(std::string("Cannot load the cryptography module ") +
                            kCryptoModuleName + ": it belongs to another build of the program");
        return given;
    }();
    // The reference stays valid for the whole process because the loader never closes the module.
    return *calls;
}

// Makes the call through the module's entry, raising what the module caught.
template <auto Entry, class... Args> void Call(Args&&... args) {
    // Each call gets a fresh error string, so a message left by an earlier failure cannot reach
    // this one.
    std::string error;
    // Entry is a pointer to a member of function-pointer type, and Calls().*Entry picks that
    // function from the table. For example, Sha2(256, bytes) calls the table's Sha2(256, bytes,
    // out, error); when it returns false, the message the module caught is raised as
    // cf::Exception.
    if (!(Calls().*Entry)(std::forward<Args>(args)..., error)) throw Exception(error);
}

} // namespace

std::string Sha2(int bits, std::string_view bytes) {
    std::string out;
    // The module fills out through the reference. If the call throws, the return below is never
    // reached.
    Call<&CryptoModuleCalls::Sha2>(bits, bytes, out);
    return out;
}

std::string AesCbcNoPadding(std::string_view key, std::string_view iv, std::string_view bytes) {
    std::string out;
    Call<&CryptoModuleCalls::AesCbcNoPadding>(key, iv, bytes, out);
    return out;
}

std::string Aes256EcbBlock(std::string_view key, std::string_view block) {
    std::string out;
    Call<&CryptoModuleCalls::Aes256EcbBlock>(key, block, out);
    return out;
}

evp_cipher_ctx_st* AesCbcEncryptor::NewContext(std::string_view key, std::string_view iv) {
    evp_cipher_ctx_st* context = nullptr;
    // The context starts null and is set by the module only on success; a failure raises instead
    // of returning null.
    Call<&CryptoModuleCalls::NewAesContext>(key, iv, context);
    return context;
}

void AesCbcEncryptor::Update(const char* data, std::size_t length, std::string& out) {
    // The object is passed by reference, and the module runs its own AesCbcEncryptor::Update on
    // this same object.
    Call<&CryptoModuleCalls::EncryptorUpdate>(*this, data, length, out);
}

void AesCbcEncryptor::Final(std::string& out) {
    Call<&CryptoModuleCalls::EncryptorFinal>(*this, out);
}

// A context, key or certificate exists only once the module was loaded.
void AesCbcEncryptor::ContextDeleter::operator()(evp_cipher_ctx_st* context) const {
    Calls().FreeAesContext(context);
}

std::unique_ptr<PdfSigningKey> PdfSigningKey::Load(const std::string& certificateFile,
                                                   const std::string& keyFile,
                                                   const std::string& password, std::time_t now) {
    std::unique_ptr<PdfSigningKey> key;
    // On success the module hands over the key it made; on failure the exception leaves key
    // unreturned.
    Call<&CryptoModuleCalls::LoadSigningKey>(certificateFile, keyFile, password, now, key);
    return key;
}

std::string PdfSigningKey::SubjectName() const {
    std::string out;
    Call<&CryptoModuleCalls::SubjectName>(*this, out);
    return out;
}

void PdfSigningKey::KeyDeleter::operator()(evp_pkey_st* key) const noexcept {
    // A key exists only after a successful load, so Calls() returns the cached table here and does
    // not load anything.
    Calls().FreeKey(key);
}

void PdfSigningKey::CertificateDeleter::operator()(x509_st* certificate) const noexcept {
    Calls().FreeCertificate(certificate);
}

std::string PdfCmsSigner::Sign(std::span<const std::string_view> parts) const {
    std::string out;
    // The string views point into the program's memory, and the module reads them only during this
    // call.
    Call<&CryptoModuleCalls::Sign>(*this, parts, out);
    return out;
}

std::string PdfCmsSigner::SignDigest(std::string_view sha256) const {
    std::string out;
    Call<&CryptoModuleCalls::SignDigest>(*this, sha256, out);
    return out;
}

} // namespace cf
