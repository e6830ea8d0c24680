// Standard security handler, revision 3 with a 128-bit RC4 key: permissions, keys, encryption.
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

// The protection state of one export: permissions and the keys of the current run.
class PdfProtection {
public:
    PdfProtection() { SetProtectionFlags(kAllPDFEncBits); }

    TfrxPDFEncBits ProtectionFlags() const { return m_flags; }
    // Stores the flags and recomputes PermissionValue.
    void SetProtectionFlags(TfrxPDFEncBits flags);
    std::int32_t PermissionValue() const { return m_permissionValue; }

    // Derives FileKey, OwnerEntry and UserEntry. ownerPassword must already have been replaced
    // by the user password when it was empty; documentId is the 32 hexadecimal digits of /ID.
    void PrepareKeys(std::string_view ownerPassword, std::string_view userPassword,
                     std::string_view documentId);

    // The "/Encrypt << ... >>" lines of the trailer dictionary.
    void WriteEncryptionDictionary(PdfOutput& out) const;

    std::string FileKey;    // 16 bytes
    std::string OwnerEntry; // 32 bytes, "/O"
    std::string UserEntry;  // 32 bytes, "/U"

private:
    TfrxPDFEncBits m_flags;
    std::int32_t m_permissionValue = -4;
};

} // namespace cf
