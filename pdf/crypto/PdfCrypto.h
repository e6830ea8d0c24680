// SHA-2 digests and AES of the AES-256 security handler, over OpenSSL's libcrypto, and its random
// bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/RandomBytes.h"

struct evp_cipher_ctx_st;

namespace cf {

// The digest of bytes with SHA-256, SHA-384 or SHA-512 (bits 256, 384 or 512).
std::string Sha2(int bits, std::string_view bytes);

// AES in CBC mode without padding; the key is 16 or 32 bytes, the IV 16 bytes and the length of
// bytes a multiple of 16. Raises cf::Exception on a library failure.
std::string AesCbcNoPadding(std::string_view key, std::string_view iv, std::string_view bytes);
// AES-256 of one 16-byte block in ECB mode.
std::string Aes256EcbBlock(std::string_view key, std::string_view block);

// Bytes from the kernel's cryptographically secure generator: keys, salts and IVs need no
// generator of the library's own, whose set-up costs almost as much as the key derivation.
inline std::string RandomBytes(std::size_t count) {
    std::string out(count, '\0');
    RandomBytes(out.data(), count);
    return out;
}

// Encrypts everything written to it with AES-256 in CBC mode and PKCS#5 padding under one key:
// the 16-byte IV first, then the cipher text, the last (padded) block when finished. Used by
// the encryption stage and for strings.
class AesCbcEncryptor {
public:
    // key: 32 bytes; iv: 16 bytes.
    AesCbcEncryptor(std::string_view key, std::string_view iv) : m_context(NewContext(key, iv)) {}

    // Appends the cipher text of the bytes that make whole blocks so far to out.
    void Update(const char* data, std::size_t length, std::string& out);
    // Appends the last block, padded.
    void Final(std::string& out);

    // A cipher context set up for AES-256-CBC with the key and IV, and its release.
    static evp_cipher_ctx_st* NewContext(std::string_view key, std::string_view iv);
    struct ContextDeleter {
        void operator()(evp_cipher_ctx_st* context) const;
    };

private:
    std::unique_ptr<evp_cipher_ctx_st, ContextDeleter> m_context;
};

// The size of length bytes once encrypted: the IV, the data and its padding (1 to 16 bytes).
constexpr std::size_t AesEncryptedSize(std::size_t length) {
    return 16 + (length / 16 + 1) * 16;
}

// IV ‖ AES-256-CBC(bytes, padded) with a fresh random IV.
inline std::string AesEncrypt(std::string_view key, std::string_view bytes) {
    std::string out = RandomBytes(16);
    out.reserve(AesEncryptedSize(bytes.size()));
    AesCbcEncryptor encryptor(key, out);
    encryptor.Update(bytes.data(), bytes.size(), out);
    encryptor.Final(out);
    return out;
}

} // namespace cf
