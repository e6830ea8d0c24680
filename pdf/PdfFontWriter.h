// Writes the PDF objects of one font record: program, descriptor, ToUnicode map, CID fonts.
#pragma once

#include <string>
#include <string_view>

#include "pdf/PdfProtection.h"

#include "pdf/PdfStreamObject.h"

namespace cf {

class PdfOutput;
class PdfXRef;
class TfrxPDFFont;

// The export settings the font objects depend on, read when the document is finished.
struct PdfFontWriteSettings {
    bool Compressed = true;
    bool EmbeddedFonts = false;
    bool EncryptionOn = false;
    std::string FileKey;
    // Embedded programs hold only the used glyphs (ids kept), named with a subset tag.
    bool SubsetFonts = false;
    TfrxPDFEncryption Encryption = TfrxPDFEncryption::RC4;
    // Every stream's data followed by an end of line that /Length does not count.
    bool EndOfLineAfterData = false;
    // An archive file: the CID font says in so many words that it maps CIDs to glyphs by
    // identity.
    bool Archive = false;
};

class PdfFontWriter {
public:
    // out and xref belong to the export and must outlive the writer.
    PdfFontWriter(PdfOutput& out, PdfXRef& xref, PdfFontWriteSettings settings);

    // Writes, drawing their numbers in this order: the font program (only when embedding), the
    // CIDSet (only for a subset), the descriptor, the ToUnicode CMap, the CIDSystemInfo and the
    // CIDFontType2 font; then the Type0 font under the record's reserved ObjectNumber, whose xref
    // entry is put right.
    void WriteFont(TfrxPDFFont& font);

    // The CMap text of the record's glyphs (every line ends with CR LF).
    static std::string ToUnicodeCMap(const TfrxPDFFont& font, std::string_view fontName);
    // "/W [ g [w] ... ]" of the record's glyphs.
    static std::string WidthsLine(const TfrxPDFFont& font);
    // 50 + the square of weight / 65, rounded to the nearest integer (ties to even).
    static int StemV(int weight);

private:
    int NewObject();
    PdfStreamSettings StreamSettings() const;
    // A literal string of object objNumber: "(text)", or encrypted as the document's strings are.
    std::string LiteralString(std::string_view text, int objNumber) const;
    void WriteDescriptor(const TfrxPDFFont& font, const std::string& name, int programObject,
                         const std::string& fontName, int cidSetObject);

    PdfOutput& m_out;
    PdfXRef& m_xref;
    PdfFontWriteSettings m_settings;
};

} // namespace cf
