// Standard security handler, revision 3 with a 128-bit RC4 key: permissions, keys, encryption.
#include "pdf/PdfProtection.h"

#include "pdf/PdfFormat.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfRc4Stage.h"
#include "pdf/TfrxRC4.h"

namespace cf {

namespace {

// The 32-byte padding string of the standard security handler.
constexpr unsigned char kPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

std::string Md5(std::string_view bytes) {
    return PMD52Str(MD5Buf(bytes.data(), bytes.size()));
}

std::string Rc4(std::string_view key, std::string_view bytes) {
    std::string out(bytes.size(), '\0');
    TfrxRC4 rc4;
    rc4.Start(key.data(), key.size());
    rc4.Crypt(bytes.data(), out.data(), bytes.size());
    return out;
}

std::string XorKey(std::string_view key, unsigned value) {
    std::string out(key);
    for (char& c : out)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ value);
    return out;
}

// The 19 further RC4 passes of revision 3, each under the key XORed with the pass number.
std::string Rc4Rounds(std::string_view key, std::string bytes) {
    for (unsigned i = 1; i <= 19; ++i)
        bytes = Rc4(XorKey(key, i), bytes);
    return bytes;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

std::string HexToBytes(std::string_view hex) {
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(HexValue(hex[i]) * 16 + HexValue(hex[i + 1])));
    return out;
}

} // namespace

std::int32_t PermissionValueOf(TfrxPDFEncBits flags) {
    std::int32_t value = -64;
    if (flags.Contains(ePrint)) value += 4;
    if (flags.Contains(eModify)) value += 8;
    if (flags.Contains(eCopy)) value += 16;
    if (flags.Contains(eAnnot)) value += 32;
    return value;
}

std::string PadPassword(std::string_view password) {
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
    material.push_back(static_cast<char>(n & 0xFF));
    material.push_back(static_cast<char>((n >> 8) & 0xFF));
    material.push_back(static_cast<char>((n >> 16) & 0xFF));
    material.push_back('\0');
    material.push_back('\0');
    return Md5(material);
}

std::string CryptStr(std::string_view source, std::string_view key, bool encrypt, int objNumber) {
    if (!encrypt) return EscapeSpecialChar(source);
    return EscapeSpecialChar(Rc4(ObjectKey(key, objNumber), source));
}

std::string PrepareString(std::u16string_view text, std::string_view key, int objNumber,
                          bool encrypt) {
    if (!encrypt) return "<" + StrToUTF16H(text) + ">";
    return "(" + CryptStr(StrToUTF16(text), key, true, objNumber) + ")";
}

void CryptStream(std::string_view source, PdfSink& target, std::string_view key, int objNumber) {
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
    const std::string id = HexToBytes(documentId);
    const std::string paddedUser = PadPassword(userPassword);

    std::string ownerHash = Md5(PadPassword(ownerPassword));
    for (int i = 0; i < 50; ++i)
        ownerHash = Md5(ownerHash);
    OwnerEntry = Rc4Rounds(ownerHash, Rc4(ownerHash, paddedUser));

    const auto p = static_cast<std::uint32_t>(m_permissionValue);
    std::string material = paddedUser + OwnerEntry;
    for (int i = 0; i < 4; ++i)
        material.push_back(static_cast<char>((p >> (8 * i)) & 0xFF));
    material += id;
    std::string key = Md5(material);
    for (int i = 0; i < 50; ++i)
        key = Md5(key);
    FileKey = key;

    std::string user =
        Md5(std::string(reinterpret_cast<const char*>(kPadding), sizeof kPadding) + id);
    user = Rc4Rounds(FileKey, Rc4(FileKey, user));
    UserEntry = user + std::string(16, '\0');
}

void PdfProtection::WriteEncryptionDictionary(PdfOutput& out) const {
    out.WriteLn("/Encrypt <<");
    out.WriteLn("/Filter /Standard");
    out.WriteLn("/V 2");
    out.WriteLn("/R 3");
    out.WriteLn("/Length 128");
    out.WriteLn("/P " + IntToStr(m_permissionValue));
    out.WriteLn("/O (" + EscapeSpecialChar(OwnerEntry) + ")");
    out.WriteLn("/U (" + EscapeSpecialChar(UserEntry) + ")");
    out.WriteLn(">>");
}

} // namespace cf
