// Standard security handler: revision 3 with a 128-bit RC4 key, or revision 6 with AES-256;
// permissions, keys, encryption.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pdf/TfrxMD5.h"
#include "report/frxEnums.h"

namespace cf {

class PdfOutput;
class PdfSink;

enum TfrxPDFEncBit : std::uint8_t { ePrint, eModify, eCopy, eAnnot };
using TfrxPDFEncBits = TSet<TfrxPDFEncBit>;

inline constexpr TfrxPDFEncBits kAllPDFEncBits{ePrint, eModify, eCopy, eAnnot};

// The cipher of a protected document: RC4 with a 128-bit key (revision 3), or AES-256 in CBC
// mode (revision 6, strings and streams under the file key with a random IV each).
enum class TfrxPDFEncryption : std::uint8_t { RC4, AES256 };

// The "/P" value: -64 plus 4, 8, 16, 32 for print, modify, copy and annotations.
std::int32_t PermissionValueOf(TfrxPDFEncBits flags);

// The password's first 32 bytes, completed from the standard padding string.
std::string PadPassword(std::string_view password);
// The 16 digest bytes as a byte string.
std::string PMD52Str(const TfrxMD5Digest& digest);
// The RC4 key of one object's strings and streams: MD5 of the file key, the three low bytes of
// the object number (least significant first) and generation 0.
std::string ObjectKey(std::string_view fileKey, int objNumber);
// Without encrypt the source escaped for a literal string; with encrypt the source encrypted
// under the object's key and then escaped. The result goes between "(" and ")".
std::string CryptStr(std::string_view source, std::string_view key, bool encrypt, int objNumber);
// A text string of the document: "<FEFF...>" without encryption; with encryption the UTF-16
// bytes (FE FF first) encrypted under the object's key, escaped, between "(" and ")".
std::string PrepareString(std::u16string_view text, std::string_view key, int objNumber,
                          bool encrypt);
// Appends source encrypted under the object's key to target; the length does not change.
void CryptStream(std::string_view source, PdfSink& target, std::string_view key, int objNumber);

// Revision 6's hash of a password (its UTF-8 bytes, at most 127) with an 8-byte salt and, for
// the owner password, the 48-byte user entry: SHA-256, then rounds of AES-128-CBC and
// SHA-256/384/512 until the last byte of a round's cipher text allows an end (at least 64).
std::string HardenedHash(std::string_view password, std::string_view salt,
                         std::string_view userEntry);
// A password of the system code page as revision 6 takes it: UTF-8, its first 127 bytes (a
// letter that reaches beyond them is cut, as the readers cut it).
inline constexpr std::size_t kAes256PasswordBytes = 127;
std::string Aes256Password(std::string_view password);

// A password of the system code page as revision 3 takes it: in PDFDocEncoding, the encoding the
// readers turn a typed password into. Throws cf::Exception (Rc4PasswordProblem's message) when a
// letter has no code there.
std::string Rc4Password(std::string_view password);
// Why the password cannot protect a file with RC4 (a letter PDFDocEncoding lacks, named with its
// U+ code), or empty when it can; Rc4PasswordLetter names only the letter: "ș" (U+0219).
std::string Rc4PasswordProblem(std::string_view password);
std::string Rc4PasswordLetter(std::string_view password);

// Appends source encrypted with the method to target: under the object's key (RC4), or under
// the file key with a fresh random IV, padded (AES-256).
void EncryptStream(TfrxPDFEncryption method, std::string_view source, PdfSink& target,
                   std::string_view fileKey, int objNumber);

// The byte count of n bytes once the method has encrypted them (RC4 keeps it, AES adds the IV
// and the padding).
std::int64_t EncryptedLength(TfrxPDFEncryption method, std::int64_t n);

// The protection state of one export: permissions and the keys of the current run.
class PdfProtection {
public:
    PdfProtection() { SetProtectionFlags(kAllPDFEncBits); }

    TfrxPDFEncBits ProtectionFlags() const { return m_flags; }
    // Stores the flags and recomputes PermissionValue.
    void SetProtectionFlags(TfrxPDFEncBits flags);
    std::int32_t PermissionValue() const { return m_permissionValue; }

    // Revision 3: derives FileKey, OwnerEntry and UserEntry from the passwords (system code
    // page, hashed as Rc4Password gives them; throws as it does). ownerPassword must already
    // have been replaced by the user password when it was empty; documentId is the 32
    // hexadecimal digits of /ID.
    void PrepareKeys(std::string_view ownerPassword, std::string_view userPassword,
                     std::string_view documentId);
    // Revision 6: a random 32-byte FileKey and the entries /O, /U (48 bytes each), /OE, /UE
    // (32 bytes each) and /Perms (16 bytes), with fresh random salts. The passwords are in the
    // system code page; ownerPassword must already have been replaced as for PrepareKeys.
    void PrepareKeysAes256(std::string_view ownerPassword, std::string_view userPassword);

    // The method of the keys prepared last.
    TfrxPDFEncryption Method() const { return m_method; }

    // A text string of object objNumber encrypted, with its delimiters: "(...)" escaped under
    // RC4, "<...>" hexadecimal (IV and cipher text) under AES-256.
    std::string EncryptString(std::string_view bytes, int objNumber) const;
    // Appends source encrypted for object objNumber to target; it grows by EncryptedLength.
    void EncryptStream(std::string_view source, PdfSink& target, int objNumber) const;
    std::int64_t EncryptedLength(std::int64_t n) const { return cf::EncryptedLength(m_method, n); }

    // The "/Encrypt << ... >>" lines of the trailer dictionary.
    void WriteEncryptionDictionary(PdfOutput& out) const;

    std::string FileKey;       // 16 bytes (RC4) or 32 bytes (AES-256)
    std::string OwnerEntry;    // "/O": 32 bytes (RC4) or 48 bytes (AES-256)
    std::string UserEntry;     // "/U": 32 bytes (RC4) or 48 bytes (AES-256)
    std::string OwnerKeyEntry; // "/OE", AES-256 only: 32 bytes
    std::string UserKeyEntry;  // "/UE", AES-256 only: 32 bytes
    std::string PermsEntry;    // "/Perms", AES-256 only: 16 bytes

private:
    TfrxPDFEncryption m_method = TfrxPDFEncryption::RC4;
    TfrxPDFEncBits m_flags;
    std::int32_t m_permissionValue = -4;
};

} // namespace cf
