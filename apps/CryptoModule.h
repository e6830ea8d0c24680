// The batch front end's cryptography: libcrypto and the code over it (the AES-256 protection and
// the seal) are a module that the program loads the first time a file is protected with AES-256
// or sealed. A run that needs neither, the default file among them, starts without relocating
// libcrypto's tables.
//
// The program's side defines the functions of pdf/crypto that reach libcrypto, each one passing
// the call to the module, which runs the same function of its own copy of pdf/crypto. What they
// take and give crosses as it is (the module is built from the same headers by the same compiler,
// and both sides allocate from the C library's heap); an exception does not cross: the module
// catches it and the program raises cf::Exception with its message.
#pragma once

#include <cstddef>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct evp_cipher_ctx_st;
struct evp_pkey_st;
struct x509_st;

namespace cf {

class AesCbcEncryptor;
class PdfCmsSigner;
class PdfSigningKey;

// One entry for each such function. An entry that can fail returns false with the message of the
// exception in `error`.
struct CryptoModuleCalls {
    // sizeof (CryptoModuleCalls) as the module was built: a module of another build is refused.
    std::size_t Size;
    bool (*Sha2)(int bits, std::string_view bytes, std::string& out, std::string& error);
    bool (*AesCbcNoPadding)(std::string_view key, std::string_view iv, std::string_view bytes,
                            std::string& out, std::string& error);
    bool (*Aes256EcbBlock)(std::string_view key, std::string_view block, std::string& out,
                           std::string& error);
    bool (*NewAesContext)(std::string_view key, std::string_view iv, evp_cipher_ctx_st*& out,
                          std::string& error);
    bool (*EncryptorUpdate)(AesCbcEncryptor& encryptor, const char* data, std::size_t length,
                            std::string& out, std::string& error);
    bool (*EncryptorFinal)(AesCbcEncryptor& encryptor, std::string& out, std::string& error);
    void (*FreeAesContext)(evp_cipher_ctx_st* context);
    bool (*LoadSigningKey)(const std::string& certificateFile, const std::string& keyFile,
                           const std::string& password, std::time_t now,
                           std::unique_ptr<PdfSigningKey>& out, std::string& error);
    bool (*SubjectName)(const PdfSigningKey& key, std::string& out, std::string& error);
    void (*FreeKey)(evp_pkey_st* key);
    void (*FreeCertificate)(x509_st* certificate);
    bool (*Sign)(const PdfCmsSigner& signer, std::span<const std::string_view> parts,
                 std::string& out, std::string& error);
    bool (*SignDigest)(const PdfCmsSigner& signer, std::string_view sha256, std::string& out,
                       std::string& error);
};

// The module's entry point (a C name, found with dlsym).
using CryptoModuleEntry = const CryptoModuleCalls* (*)();
inline constexpr const char* kCryptoModuleEntry = "cf_export_crypto_calls";
inline constexpr const char* kCryptoModuleName = "consentform-crypto.so";

} // namespace cf

extern "C" const cf::CryptoModuleCalls* cf_export_crypto_calls();
