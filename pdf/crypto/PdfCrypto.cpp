// SHA-2 digests, AES and random bytes of the AES-256 security handler, over OpenSSL's libcrypto.
#include "pdf/crypto/PdfCrypto.h"

#include <algorithm>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/Exception.h"

namespace cf {
namespace {

const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Turns a libcrypto status (1 is success) into an exception naming the call.
void Check(int status, const char* call) {
    if (status != 1) throw Exception(std::string("Encryption failed: ") + call);
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext NewCipherContext() {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) throw Exception("Encryption failed: EVP_CIPHER_CTX_new");
    return context;
}

// One pass of an AES cipher without padding over whole blocks.
std::string AesNoPadding(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv,
                         std::string_view bytes) {
    if (bytes.size() % 16 != 0) throw Exception("Encryption failed: not whole AES blocks");
    CipherContext context = NewCipherContext();
    Check(EVP_EncryptInit_ex(context.get(), cipher, nullptr, Bytes(key),
                             iv.empty() ? nullptr : Bytes(iv)),
          "EVP_EncryptInit_ex");
    Check(EVP_CIPHER_CTX_set_padding(context.get(), 0), "EVP_CIPHER_CTX_set_padding");
    std::string out(bytes.size(), '\0');
    int written = 0;
    Check(EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                            Bytes(bytes), static_cast<int>(bytes.size())),
          "EVP_EncryptUpdate");
    int tail = 0;
    Check(EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(out.data()) + written,
                              &tail),
          "EVP_EncryptFinal_ex");
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

} // namespace

std::string Sha2(int bits, std::string_view bytes) {
    const EVP_MD* md = bits == 512 ? EVP_sha512() : bits == 384 ? EVP_sha384() : EVP_sha256();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    Check(EVP_Digest(bytes.data(), bytes.size(), digest, &size, md, nullptr), "EVP_Digest");
    return std::string(reinterpret_cast<const char*>(digest), size);
}

std::string AesCbcNoPadding(std::string_view key, std::string_view iv, std::string_view bytes) {
    const EVP_CIPHER* cipher = key.size() == 16 ? EVP_aes_128_cbc() : EVP_aes_256_cbc();
    return AesNoPadding(cipher, key, iv, bytes);
}

std::string Aes256EcbBlock(std::string_view key, std::string_view block) {
    return AesNoPadding(EVP_aes_256_ecb(), key, {}, block);
}

std::string RandomBytes(std::size_t count) {
    std::string out(count, '\0');
    Check(RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)),
          "RAND_bytes");
    return out;
}

void AesCbcEncryptor::ContextDeleter::operator()(evp_cipher_ctx_st* context) const {
    EVP_CIPHER_CTX_free(context);
}

evp_cipher_ctx_st* AesCbcEncryptor::NewContext(std::string_view key, std::string_view iv) {
    CipherContext context = NewCipherContext();
    Check(EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, Bytes(key), Bytes(iv)),
          "EVP_EncryptInit_ex");
    return context.release();
}

void AesCbcEncryptor::Update(const char* data, std::size_t length, std::string& out) {
    while (length > 0) {
        // EVP takes int lengths; feed large buffers in pieces.
        const std::size_t piece = std::min<std::size_t>(length, 1 << 20);
        const std::size_t at = out.size();
        out.resize(at + piece + 16);
        int written = 0;
        Check(EVP_EncryptUpdate(m_context.get(), reinterpret_cast<unsigned char*>(out.data()) + at,
                                &written, reinterpret_cast<const unsigned char*>(data),
                                static_cast<int>(piece)),
              "EVP_EncryptUpdate");
        out.resize(at + static_cast<std::size_t>(written));
        data += piece;
        length -= piece;
    }
}

void AesCbcEncryptor::Final(std::string& out) {
    const std::size_t at = out.size();
    out.resize(at + 16);
    int written = 0;
    Check(EVP_EncryptFinal_ex(m_context.get(), reinterpret_cast<unsigned char*>(out.data()) + at,
                              &written),
          "EVP_EncryptFinal_ex");
    out.resize(at + static_cast<std::size_t>(written));
}

} // namespace cf
