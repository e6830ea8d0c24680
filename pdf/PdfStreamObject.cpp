// Stream objects: dictionary, filtered and encrypted data, end of the object.
#include "pdf/PdfStreamObject.h"

#include <string>

#include "pdf/PdfDeflateStage.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfMemorySink.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfProtection.h"

namespace cf {
namespace {

std::string Dictionary(PdfStreamKind kind, bool compressed, std::size_t written,
                       std::size_t given) {
    const std::string length = IntToStr(static_cast<std::int64_t>(written));
    const std::string length1 = IntToStr(static_cast<std::int64_t>(given));
    if (kind == PdfStreamKind::Plain)
        return compressed ? "<< /Length " + length + " /Filter /FlateDecode >>"
                          : "<< /Length " + length + " >>";
    if (kind == PdfStreamKind::Metadata)
        return "<< /Type /Metadata /Subtype /XML /Length " + length + " >>";
    if (kind == PdfStreamKind::RgbProfile)
        return compressed ? "<< /N 3 /Length " + length + " /Filter /FlateDecode >>"
                          : "<< /N 3 /Length " + length + " >>";
    if (kind == PdfStreamKind::PageContent)
        return compressed
                   ? "<< /Filter /FlateDecode /Length " + length + " /Length1 " + length1 + " >>"
                   : "<< /Length " + length + " >>";
    return compressed
               ? "<< /Length " + length + "  /Filter /FlateDecode /Length1 " + length1 + " >>"
               : "<< /Length " + length + " /Length1 " + length1 + " >>";
}

bool EndOfLineAfter(PdfStreamKind kind, const PdfStreamSettings& settings,
                    std::string_view written) {
    if (settings.EndOfLineAfterData) return true;
    switch (kind) {
    case PdfStreamKind::PageContent:
        return settings.Compressed || (!written.empty() && written.back() != '\n');
    case PdfStreamKind::FontFile:
    case PdfStreamKind::Plain:
    case PdfStreamKind::Metadata:
    case PdfStreamKind::RgbProfile:
        return true;
    case PdfStreamKind::ToUnicode:
        return false;
    }
    return true;
}

} // namespace

void WriteStreamObject(PdfOutput& out, const PdfStreamSettings& settings, PdfStreamKind kind,
                       int objNumber, std::string_view data) {
    std::string deflated;
    std::string_view written = data;
    // An XMP packet stays in clear for the readers that look for it, unless the document is
    // encrypted: then every stream is (a packet in clear would need /EncryptMetadata false,
    // which revision 3 of the security handler does not have).
    const bool metadata = kind == PdfStreamKind::Metadata;
    const bool inClear = metadata && !settings.EncryptionOn;
    const bool compressed = settings.Compressed && !metadata;
    if (compressed) {
        deflated = frxDeflateStream(data);
        written = deflated;
    }
    // Encrypted first, so that /Length is the length of what is written also for a cipher
    // that changes it.
    PdfMemorySink encrypted;
    if (settings.EncryptionOn && !inClear) {
        EncryptStream(settings.Encryption, written, encrypted, settings.FileKey, objNumber);
        written = encrypted.Bytes();
    }
    out.WriteLn(ObjNumber(objNumber));
    out.WriteLn(Dictionary(kind, compressed, written.size(), data.size()));
    out.WriteLn("stream");
    out.Write(written);
    if (EndOfLineAfter(kind, settings, written)) out.WriteLn("");
    out.WriteLn("endstream");
    out.WriteLn("endobj");
}

} // namespace cf
