// Standard security handler: revision 3 with a 128-bit RC4 key, or revision 6 with AES-256;
// permissions, keys, encryption.
#include "pdf/PdfProtection.h"

#include "pdf/PdfAesStage.h"
#include "pdf/crypto/PdfCrypto.h"
#include "pdf/PdfDocEncoding.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfRc4Stage.h"
#include "pdf/TfrxRC4.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"

#include <cstdio>

namespace cf {

namespace {

// The 32-byte padding string of the standard security handler.
constexpr unsigned char kPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// The 16 digest bytes come back as a binary string, not hexadecimal.
std::string Md5(std::string_view bytes) {
    return PMD52Str(MD5Buf(bytes.data(), bytes.size()));
}

// Each call starts a new key schedule, and the output has the input's length. RC4 is symmetric, so
// the same call would also undo the encryption.
std::string Rc4(std::string_view key, std::string_view bytes) {
    std::string out(bytes.size(), '\0');
    TfrxRC4 rc4;
    rc4.Start(key.data(), key.size());
    rc4.Crypt(bytes.data(), out.data(), bytes.size());
    return out;
}

// Each byte of the key is XORed with value. In Rc4Rounds, value is 1 to 19, so only the low five
// bits of each byte can change.
std::string XorKey(std::string_view key, unsigned value) {
    std::string out(key);
    for (char& c : out)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ value);
    return out;
}

// The 19 further RC4 passes of revision 3, each under the key XORed with the pass number.
std::string Rc4Rounds(std::string_view key, std::string bytes) {
    // The callers do pass 0 with the unchanged key, which is the same as XOR 0. Together that
    // makes 20 RC4 passes.
    for (unsigned i = 1; i <= 19; ++i)
        bytes = Rc4(XorKey(key, i), bytes);
    return bytes;
}

// A character that is not a hexadecimal digit counts as 0.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

std::string HexToBytes(std::string_view hex) {
    std::string out;
    out.reserve(hex.size() / 2);
    // An odd last digit is dropped. For example, "0A1" gives the single byte 0x0A.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(HexValue(hex[i]) * 16 + HexValue(hex[i + 1])));
    return out;
}

std::string HexBytes(std::string_view bytes) {
    // Each byte becomes two uppercase digits, high nibble first. For example, 0x3C becomes "3C".
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 0xF]);
    }
    return out;
}

} // namespace

std::string HardenedHash(std::string_view password, std::string_view salt,
                         std::string_view userEntry) {
    // For the user password, userEntry is empty, so K starts as SHA-256 of the password and salt
    // alone.
    std::string k = Sha2(256, std::string(password) + std::string(salt) + std::string(userEntry));
    std::string block;
    for (int round = 1;; ++round) {
        block.clear();
        // The block is 64 repetitions of password, K and userEntry. Its length is 64 times a whole
        // number, so it is always a multiple of 16 and fits AES-CBC without padding.
        for (int i = 0; i < 64; ++i) {
            block += password;
            block += k;
            block += userEntry;
        }
        // The AES-128 key is the first 16 bytes of K and the IV the next 16, which K always has,
        // being 32, 48 or 64 bytes long.
        const std::string e = AesCbcNoPadding(std::string_view(k).substr(0, 16),
                                              std::string_view(k).substr(16, 16), block);
        // The first 16 bytes as a big-endian number modulo 3 equal their sum modulo 3.
        unsigned sum = 0;
        // 256 leaves remainder 1 when divided by 3, so every byte's place weight is 1 modulo 3 and
        // adding the bytes is enough.
        for (int i = 0; i < 16; ++i)
            sum += static_cast<unsigned char>(e[i]);
        // A sum that leaves remainder 0 picks SHA-256, remainder 1 picks SHA-384 and remainder 2
        // picks SHA-512.
        k = Sha2(sum % 3 == 0 ? 256 : sum % 3 == 1 ? 384 : 512, e);
        // From round 64 on, the loop ends once the last cipher byte is at most round − 32. At
        // round 64 that means a byte of 32 or less. The bound grows by one each round, so round
        // 287 always ends it.
        if (round >= 64 && static_cast<unsigned char>(e.back()) <= round - 32) break;
    }
    // Only the first 32 bytes of the final K are the hash, whatever SHA variant produced K.
    return k.substr(0, 32);
}

std::string Aes256Password(std::string_view password) {
    // Cut at 127 bytes as the readers cut, even inside a letter: a password cut anywhere else
    // would not be the one they hash.
    std::string utf8 = WideToUtf8(AnsiToWide(password));
    if (utf8.size() > kAes256PasswordBytes) utf8.resize(kAes256PasswordBytes);
    return utf8;
}

std::string Rc4PasswordLetter(std::string_view password) {
    // A result of 0 means every letter has a PDFDocEncoding code, and the empty string then
    // reports no problem.
    const char32_t missing = FirstWithoutPdfDocCode(AnsiToWide(password));
    if (missing == 0) return {};
    char code[16];
    // The code is uppercase with at least four digits. For example, 0x219 gives "U+0219".
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing));
    if (missing < 0xA0) return code; // a control character is named by its code only
    std::u16string wide;
    // Letters above U+FFFF become a surrogate pair. For example, U+1F600 gives 0xF600 after
    // subtracting 0x10000, so 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (missing < 0x10000) {
        wide.push_back(static_cast<char16_t>(missing));
    } else {
        wide.push_back(static_cast<char16_t>(0xD800 + ((missing - 0x10000) >> 10)));
        wide.push_back(static_cast<char16_t>(0xDC00 + ((missing - 0x10000) & 0x3FF)));
    }
    return "\"" + WideToUtf8(wide) + "\" (" + code + ")";
}

std::string Rc4PasswordProblem(std::string_view password) {
    const std::string letter = Rc4PasswordLetter(password);
    if (letter.empty()) return {};
    return "RC4 protection takes only passwords whose letters PDFDocEncoding has (those of "
           "ISO Latin-1 and a few more); " +
           letter + " is not one of them: use AES-256 encryption for this password";
}

std::string Rc4Password(std::string_view password) {
    // The check runs first, so ToPdfDocEncoding only ever sees letters it can encode.
    if (std::string problem = Rc4PasswordProblem(password); !problem.empty())
        throw Exception(problem);
    return ToPdfDocEncoding(AnsiToWide(password));
}

std::int64_t EncryptedLength(TfrxPDFEncryption method, std::int64_t n) {
    // RC4 is a stream cipher, so the length stays n.
    if (method == TfrxPDFEncryption::RC4) return n;
    return static_cast<std::int64_t>(AesEncryptedSize(static_cast<std::size_t>(n)));
}

std::int32_t PermissionValueOf(TfrxPDFEncBits flags) {
    // -64 has every bit from 64 upward set and the six low bits clear, so the additions only set
    // bits 3 to 6. For example, print and copy give -64 + 4 + 16 = -44, and all four give -4.
    std::int32_t value = -64;
    if (flags.Contains(ePrint)) value += 4;
    if (flags.Contains(eModify)) value += 8;
    if (flags.Contains(eCopy)) value += 16;
    if (flags.Contains(eAnnot)) value += 32;
    return value;
}

std::string PadPassword(std::string_view password) {
    // Longer passwords are cut to 32 bytes. An empty password gives the whole padding string, and
    // a 5-byte password is followed by the first 27 padding bytes.
    std::string out(password.substr(0, 32));
    out.append(reinterpret_cast<const char*>(kPadding), 32 - out.size());
    return out;
}

std::string PMD52Str(const TfrxMD5Digest& digest) {
    return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

std::string ObjectKey(std::string_view fileKey, int objNumber) {
    std::string material(fileKey);
    auto n = static_cast<std::uint32_t>(objNumber);
    // The object number's three low bytes go in least significant first, followed by two zero
    // bytes for generation 0.
    material.push_back(static_cast<char>(n & 0xFF));
    material.push_back(static_cast<char>((n >> 8) & 0xFF));
    material.push_back(static_cast<char>((n >> 16) & 0xFF));
    material.push_back('\0');
    material.push_back('\0');
    return Md5(material);
}

std::string CryptStr(std::string_view source, std::string_view key, bool encrypt, int objNumber) {
    // Without encryption, the object number and key play no part.
    if (!encrypt) return EscapeSpecialChar(source);
    return EscapeSpecialChar(Rc4(ObjectKey(key, objNumber), source));
}

std::string PrepareString(std::u16string_view text, std::string_view key, int objNumber,
                          bool encrypt) {
    // Unencrypted text is written as hexadecimal. Encrypted bytes are arbitrary, so they go into
    // an escaped literal string instead.
    if (!encrypt) return "<" + StrToUTF16H(text) + ">";
    return "(" + CryptStr(StrToUTF16(text), key, true, objNumber) + ")";
}

void CryptStream(std::string_view source, PdfSink& target, std::string_view key, int objNumber) {
    // The stage is finished before it leaves scope, so the target has received all of the
    // encrypted bytes when the function returns.
    PdfRc4Stage stage(target, ObjectKey(key, objNumber));
    stage.Write(source);
    stage.Finish();
}

void PdfProtection::SetProtectionFlags(TfrxPDFEncBits flags) {
    m_flags = flags;
    m_permissionValue = PermissionValueOf(flags);
}

void PdfProtection::PrepareKeys(std::string_view ownerPassword, std::string_view userPassword,
                                std::string_view documentId) {
    // Resetting the AES-256-only entries keeps an earlier PrepareKeysAes256 on this object from
    // leaving /OE, /UE or /Perms behind.
    m_method = TfrxPDFEncryption::RC4;
    OwnerKeyEntry.clear();
    UserKeyEntry.clear();
    PermsEntry.clear();
    const std::string id = HexToBytes(documentId);
    // Rc4Password throws here for a letter without a code, after m_method and the AES entries have
    // already been reset.
    const std::string paddedUser = PadPassword(Rc4Password(userPassword));

    // The owner hash is the MD5 of the padded owner password followed by 50 more MD5 rounds. Its
    // 16 bytes become the RC4 key for /O.
    std::string ownerHash = Md5(PadPassword(Rc4Password(ownerPassword)));
    for (int i = 0; i < 50; ++i)
        ownerHash = Md5(ownerHash);
    // /O is the padded user password after 20 RC4 passes under the owner hash, so it is 32 bytes
    // long.
    OwnerEntry = Rc4Rounds(ownerHash, Rc4(ownerHash, paddedUser));

    const auto p = static_cast<std::uint32_t>(m_permissionValue);
    std::string material = paddedUser + OwnerEntry;
    // The permission value goes in as 4 bytes, low byte first. For example, -4 (0xFFFFFFFC) gives
    // FC FF FF FF.
    for (int i = 0; i < 4; ++i)
        material.push_back(static_cast<char>((p >> (8 * i)) & 0xFF));
    material += id;
    std::string key = Md5(material);
    for (int i = 0; i < 50; ++i)
        key = Md5(key);
    // FileKey is the whole 16-byte digest after 50 further MD5 rounds. /U below depends on it, so
    // this order must stay.
    FileKey = key;

    std::string user =
        Md5(std::string(reinterpret_cast<const char*>(kPadding), sizeof kPadding) + id);
    // /U is the MD5 of the padding and the ID, passed 20 times through RC4 under the file key,
    // then filled to 32 bytes with zeros.
    user = Rc4Rounds(FileKey, Rc4(FileKey, user));
    UserEntry = user + std::string(16, '\0');
}

void PdfProtection::PrepareKeysAes256(std::string_view ownerPassword,
                                      std::string_view userPassword) {
    // Each call draws a new file key and new salts, so two calls with the same passwords give
    // different entries.
    m_method = TfrxPDFEncryption::AES256;
    const std::string owner = Aes256Password(ownerPassword);
    const std::string user = Aes256Password(userPassword);
    const std::string zeroIv(16, '\0');
    FileKey = RandomBytes(32);

    // Validation salt and key salt of each password, 8 bytes each.
    const std::string salts = RandomBytes(32);
    // The 32 random bytes are split in this order: user validation salt, user key salt, owner
    // validation salt, owner key salt.
    const std::string_view userValidation = std::string_view(salts).substr(0, 8);
    const std::string_view userKey = std::string_view(salts).substr(8, 8);
    const std::string_view ownerValidation = std::string_view(salts).substr(16, 8);
    const std::string_view ownerKey = std::string_view(salts).substr(24, 8);

    // /U is the 32-byte hash followed by both 8-byte user salts, 48 bytes in all.
    UserEntry = HardenedHash(user, userValidation, {});
    UserEntry += userValidation;
    UserEntry += userKey;
    // /UE is the 32-byte file key encrypted with AES-256-CBC under the user key hash with a zero
    // IV. The key is exactly two blocks, so no padding is needed.
    UserKeyEntry = AesCbcNoPadding(HardenedHash(user, userKey, {}), zeroIv, FileKey);

    // The owner hashes take the full 48-byte /U, so /U must be complete before these lines run.
    OwnerEntry = HardenedHash(owner, ownerValidation, UserEntry);
    OwnerEntry += ownerValidation;
    OwnerEntry += ownerKey;
    OwnerKeyEntry = AesCbcNoPadding(HardenedHash(owner, ownerKey, UserEntry), zeroIv, FileKey);

    // The permissions as 8 bytes (the upper 32 bits set), "T" (metadata is encrypted), "adb"
    // and 4 random bytes, under the file key.
    const auto p = static_cast<std::uint32_t>(m_permissionValue);
    std::string perms;
    for (int i = 0; i < 4; ++i)
        perms.push_back(static_cast<char>((p >> (8 * i)) & 0xFF));
    // Bytes 4 to 7 are set to 0xFF.
    perms.append(4, '\xFF');
    perms += "Tadb";
    perms += RandomBytes(4);
    // The 16 bytes are exactly one AES block, encrypted in ECB mode under the file key.
    PermsEntry = Aes256EcbBlock(FileKey, perms);
}

std::string PdfProtection::EncryptString(std::string_view bytes, int objNumber) const {
    // Under AES-256, objNumber plays no part: the output is the IV and cipher text in hexadecimal.
    if (m_method == TfrxPDFEncryption::AES256)
        return "<" + HexBytes(AesEncrypt(FileKey, bytes)) + ">";
    return "(" + CryptStr(bytes, FileKey, true, objNumber) + ")";
}

void EncryptStream(TfrxPDFEncryption method, std::string_view source, PdfSink& target,
                   std::string_view fileKey, int objNumber) {
    // Only RC4 uses the object number, to derive the object's key. AES-256 encrypts every stream
    // under the file key itself.
    if (method == TfrxPDFEncryption::RC4) {
        CryptStream(source, target, fileKey, objNumber);
        return;
    }
    PdfAesStage stage(target, fileKey);
    stage.Write(source);
    stage.Finish();
}

void PdfProtection::EncryptStream(std::string_view source, PdfSink& target, int objNumber) const {
    cf::EncryptStream(m_method, source, target, FileKey, objNumber);
}

void PdfProtection::WriteEncryptionDictionary(PdfOutput& out) const {
    // The revision 6 entries are written as hexadecimal strings.
    if (m_method == TfrxPDFEncryption::AES256) {
        out.WriteLn("/Encrypt <<");
        out.WriteLn("/Filter /Standard");
        out.WriteLn("/V 5");
        out.WriteLn("/R 6");
        out.WriteLn("/Length 256");
        out.WriteLn("/CF << /StdCF << /Type /CryptFilter /CFM /AESV3 /AuthEvent /DocOpen "
                    "/Length 32 >> >>");
        out.WriteLn("/StmF /StdCF");
        out.WriteLn("/StrF /StdCF");
        out.WriteLn("/P " + IntToStr(m_permissionValue));
        out.WriteLn("/O <" + HexBytes(OwnerEntry) + ">");
        out.WriteLn("/U <" + HexBytes(UserEntry) + ">");
        out.WriteLn("/OE <" + HexBytes(OwnerKeyEntry) + ">");
        out.WriteLn("/UE <" + HexBytes(UserKeyEntry) + ">");
        out.WriteLn("/Perms <" + HexBytes(PermsEntry) + ">");
        out.WriteLn(">>");
        return;
    }
    out.WriteLn("/Encrypt <<");
    out.WriteLn("/Filter /Standard");
    out.WriteLn("/V 2");
    out.WriteLn("/R 3");
    out.WriteLn("/Length 128");
    out.WriteLn("/P " + IntToStr(m_permissionValue));
    // The revision 3 entries are written as escaped literal strings instead.
    out.WriteLn("/O (" + EscapeSpecialChar(OwnerEntry) + ")");
    out.WriteLn("/U (" + EscapeSpecialChar(UserEntry) + ")");
    out.WriteLn(">>");
}

} // namespace cf
