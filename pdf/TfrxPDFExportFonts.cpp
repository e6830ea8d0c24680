// The export's font table: looking fonts up by family and style, and writing their objects.
#include "pdf/TfrxPDFExport.h"

#include "pdf/PdfFontWriter.h"
#include "pdf/PdfFormat.h"
#include "pdf/TfrxPDFFont.h"
#include "platform/Font.h"

namespace cf {

TfrxPDFFont& TfrxPDFExport::LookupFont(const TFont& font) {
    std::vector<std::unique_ptr<PdfDocumentFont>>& table = FontTable();
    // Exact, case-sensitive family name and the whole style set; size and colour do not count.
    for (const std::unique_ptr<PdfDocumentFont>& entry : table) {
        auto* record = dynamic_cast<TfrxPDFFont*>(entry.get());
        if (record && record->FontCopy.Name() == font.Name() &&
            record->FontCopy.Style() == font.Style())
            return *record;
    }
    auto record = std::make_unique<TfrxPDFFont>(font);
    TfrxPDFFont& added = *record;
    table.push_back(std::move(record));
    added.ResourceName = "/F" + IntToStr(static_cast<std::int64_t>(table.size() - 1));
    return added;
}

void TfrxPDFExport::WriteFont(TfrxPDFFont& font) {
    PdfFontWriteSettings settings;
    settings.Compressed = Compressed;
    // An archive file embeds every font, as a subset.
    settings.EmbeddedFonts = EmbeddedFonts || ArchiveOn();
    settings.SubsetFonts = SubsetFonts || VectorText || ArchiveOn();
    settings.Archive = ArchiveOn();
    settings.EncryptionOn = EncryptionOn();
    settings.Encryption = Protection().Method();
    settings.FileKey = FileKey();
    settings.EndOfLineAfterData = EndOfLineAfterData();
    PdfFontWriter(OutputStream(), XRefTable(), std::move(settings)).WriteFont(font);
}

void TfrxPDFFont::WriteObjects(TfrxPDFExport& pdf) {
    pdf.WriteFont(*this);
}

} // namespace cf
