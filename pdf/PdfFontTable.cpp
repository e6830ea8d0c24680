// The fonts of one PDF document: looking memo fonts up by family and style.
#include "pdf/PdfFontTable.h"

#include "pdf/PdfFormat.h"
#include "pdf/TfrxPDFFont.h"
#include "platform/Font.h"

namespace cf {

PdfFontTable::PdfFontTable() = default;
PdfFontTable::~PdfFontTable() = default;

// A linear search over the records: bound-face records are skipped, so a face record never answers
// a family lookup. A new record goes through Add, which names it, and is then listed in m_records
// too.
TfrxPDFFont& PdfFontTable::Lookup(const TFont& font) {
    for (TfrxPDFFont* record : m_records)
        if (!record->BoundFace && record->FontCopy.Name() == font.Name() &&
            record->FontCopy.Style() == font.Style())
            return *record;
    auto record = std::make_unique<TfrxPDFFont>(font);
    TfrxPDFFont& added = *record;
    // The reference is taken before the move: the record lives on the heap, so it stays valid once
    // m_entries owns it.
    Add(std::move(record));
    m_records.push_back(&added);
    return added;
}

TfrxPDFFont& PdfFontTable::LookupFace(const ResolvedFont& face) {
    for (TfrxPDFFont* record : m_records)
        if (record->BoundFace && record->BoundFace->FilePath == face.FilePath &&
            record->BoundFace->FaceIndex == face.FaceIndex)
            return *record;
    auto record = std::make_unique<TfrxPDFFont>(face);
    TfrxPDFFont& added = *record;
    Add(std::move(record));
    m_records.push_back(&added);
    return added;
}

PdfDocumentFont& PdfFontTable::Add(std::unique_ptr<PdfDocumentFont> font) {
    // The name comes from the count before the push: the first entry is "/F0", the third "/F2".
    font->ResourceName = "/F" + IntToStr(static_cast<std::int64_t>(m_entries.size()));
    m_entries.push_back(std::move(font));
    return *m_entries.back();
}

// m_records holds pointers into m_entries, so both are cleared together, and numbering starts
// again at "/F0".
void PdfFontTable::Clear() {
    m_records.clear();
    m_entries.clear();
}

} // namespace cf
