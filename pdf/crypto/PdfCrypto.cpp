// SHA-2 digests and AES of the AES-256 security handler, over OpenSSL's libcrypto.
#include "pdf/crypto/PdfCrypto.h"

#include <algorithm>

#include <openssl/evp.h>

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

// The algorithms, fetched from the library's providers once: the key derivation hashes and
// encrypts short strings a hundred times and more, and a fetch at each call costs more than the
// work. Kept for the life of the process.
const EVP_MD* Digest(int bits) {
    // Function-local statics are initialized once, even under concurrent first calls. A failed
    // fetch leaves a null pointer that every later call reports by throwing; the fetch is not
    // retried.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    static EVP_MD* const sha384 = EVP_MD_fetch(nullptr, "SHA384", nullptr);
    static EVP_MD* const sha512 = EVP_MD_fetch(nullptr, "SHA512", nullptr);
    // Any bits value other than 384 or 512 selects SHA-256.
    const EVP_MD* md = bits == 512 ? sha512 : bits == 384 ? sha384 : sha256;
    if (!md) throw Exception("Encryption failed: EVP_MD_fetch");
    return md;
}

enum class Aes { Cbc128, Cbc256, Ecb256 };

const EVP_CIPHER* Cipher(Aes kind) {
    static EVP_CIPHER* const cbc128 = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    static EVP_CIPHER* const cbc256 = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    static EVP_CIPHER* const ecb256 = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
    const EVP_CIPHER* cipher = kind == Aes::Cbc128 ? cbc128 : kind == Aes::Cbc256 ? cbc256 : ecb256;
    if (!cipher) throw Exception("Encryption failed: EVP_CIPHER_fetch");
    return cipher;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext NewCipherContext() {
    // The unique_ptr frees the context on every path, including when a later Check throws.
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) throw Exception("Encryption failed: EVP_CIPHER_CTX_new");
    return context;
}

// One pass of an AES cipher without padding over whole blocks.
std::string AesNoPadding(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv,
                         std::string_view bytes) {
    // With padding off, a partial last block would only fail inside EVP_EncryptFinal_ex, so the
    // length is checked first and reported with a plainer message.
    if (bytes.size() % 16 != 0) throw Exception("Encryption failed: not whole AES blocks");
    CipherContext context = NewCipherContext();
    // An empty IV passes null, which suits ECB since it uses no IV; for CBC the caller supplies 16
    // bytes.
    Check(EVP_EncryptInit_ex(context.get(), cipher, nullptr, Bytes(key),
                             iv.empty() ? nullptr : Bytes(iv)),
          "EVP_EncryptInit_ex");
    Check(EVP_CIPHER_CTX_set_padding(context.get(), 0), "EVP_CIPHER_CTX_set_padding");
    // Without padding the output is exactly as long as the input, so this size is final. For whole
    // blocks the Final call writes nothing and tail stays 0.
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
    const EVP_MD* md = Digest(bits);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    Check(EVP_Digest(bytes.data(), bytes.size(), digest, &size, md, nullptr), "EVP_Digest");
    return std::string(reinterpret_cast<const char*>(digest), size);
}

std::string AesCbcNoPadding(std::string_view key, std::string_view iv, std::string_view bytes) {
    // A 16-byte key selects AES-128 and any other length selects AES-256. For example, a 32-byte
    // key over 48 bytes gives 48 bytes of AES-256-CBC output.
    return AesNoPadding(Cipher(key.size() == 16 ? Aes::Cbc128 : Aes::Cbc256), key, iv, bytes);
}

std::string Aes256EcbBlock(std::string_view key, std::string_view block) {
    return AesNoPadding(Cipher(Aes::Ecb256), key, {}, block);
}

void AesCbcEncryptor::ContextDeleter::operator()(evp_cipher_ctx_st* context) const {
    EVP_CIPHER_CTX_free(context);
}

evp_cipher_ctx_st* AesCbcEncryptor::NewContext(std::string_view key, std::string_view iv) {
    CipherContext context = NewCipherContext();
    // Padding is left at the EVP default (on), and Final relies on that to add the PKCS#5 block.
    // The raw context is released to the caller, who must free it through ContextDeleter.
    Check(EVP_EncryptInit_ex(context.get(), Cipher(Aes::Cbc256), nullptr, Bytes(key), Bytes(iv)),
          "EVP_EncryptInit_ex");
    return context.release();
}

void AesCbcEncryptor::Update(const char* data, std::size_t length, std::string& out) {
    while (length > 0) {
        // EVP takes int lengths; feed large buffers in pieces.
        const std::size_t piece = std::min<std::size_t>(length, 1 << 20);
        const std::size_t at = out.size();
        // Room for one extra block is reserved because bytes held back from an earlier call can
        // complete a block. For example, 10 held bytes plus a 6-byte piece emit 16 bytes, more
        // than the piece itself.
        out.resize(at + piece + 16);
        int written = 0;
        Check(EVP_EncryptUpdate(m_context.get(), reinterpret_cast<unsigned char*>(out.data()) + at,
                                &written, reinterpret_cast<const unsigned char*>(data),
                                static_cast<int>(piece)),
              "EVP_EncryptUpdate");
        // The string is trimmed to what was written. The bytes short of a whole block stay inside
        // the context until the next Update or Final.
        out.resize(at + static_cast<std::size_t>(written));
        data += piece;
        length -= piece;
    }
}

void AesCbcEncryptor::Final(std::string& out) {
    const std::size_t at = out.size();
    // With padding on, Final always writes one full block: 1 to 16 pad bytes follow the held
    // bytes. So an input that ended on a block boundary still gets 16 bytes of padding.
    out.resize(at + 16);
    int written = 0;
    Check(EVP_EncryptFinal_ex(m_context.get(), reinterpret_cast<unsigned char*>(out.data()) + at,
                              &written),
          "EVP_EncryptFinal_ex");
    out.resize(at + static_cast<std::size_t>(written));
}

} // namespace cf
