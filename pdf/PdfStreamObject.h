// Writes one stream object: its dictionary with the lengths and filter, its data deflated and
// encrypted on the way, and the end of the object.
#pragma once

#include <string_view>

#include "pdf/PdfProtection.h"

namespace cf {

class PdfOutput;

// The kinds of stream the file holds; each keeps its own dictionary layout and end of data.
enum class PdfStreamKind {
    // "<< /Filter /FlateDecode /Length z /Length1 n >>" or "<< /Length n >>"; the data is
    // followed by an end of line when compressed, or when it does not end with one.
    PageContent,
    // "<< /Length z  /Filter /FlateDecode /Length1 n >>" or "<< /Length n /Length1 n >>"; the
    // data is always followed by an end of line.
    FontFile,
    // As FontFile, but "endstream" follows the data directly (the plain map text ends with
    // CR LF of its own).
    ToUnicode,
    // "<< /Length z /Filter /FlateDecode >>" or "<< /Length n >>"; the data is always followed by
    // an end of line (a font subset's CIDSet).
    Plain,
    // "<< /Type /Metadata /Subtype /XML /Length n >>": an XMP packet, which readers look for in
    // clear, so written as given (only encrypted in an encrypted document); followed by an end
    // of line.
    Metadata,
    // "<< /N 3 /Length z /Filter /FlateDecode >>" or "<< /N 3 /Length n >>": an RGB colour
    // profile; followed by an end of line.
    RgbProfile,
};

// What the stream objects of one document share.
struct PdfStreamSettings {
    // Deflate the data ("/FlateDecode").
    bool Compressed = true;
    // Encrypt the data with the method: under the object's key derived from FileKey (RC4), or
    // under FileKey itself with a fresh IV (AES-256). FileKey must outlive the writing.
    bool EncryptionOn = false;
    TfrxPDFEncryption Encryption = TfrxPDFEncryption::RC4;
    std::string_view FileKey;
    // Follow every stream's data with an end of line that /Length does not count, whatever its
    // kind, as files that must be readable without /Length require.
    bool EndOfLineAfterData = false;
};

// Writes "objNumber 0 obj", the dictionary, "stream", the data (deflated, then encrypted, as the
// settings ask), the end of line its kind or the settings ask for, "endstream" and "endobj".
// /Length counts the bytes written between "stream" and that end of line; /Length1 the bytes
// of `data` as given.
void WriteStreamObject(PdfOutput& out, const PdfStreamSettings& settings, PdfStreamKind kind,
                       int objNumber, std::string_view data);

} // namespace cf
