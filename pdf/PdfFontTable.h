// The fonts of one PDF document: the records the pages name, in the order first used.
#pragma once

#include <memory>
#include <vector>

#include "pdf/PdfDocumentFont.h"

namespace cf {

class TFont;
struct ResolvedFont;
class TfrxPDFFont;

class PdfFontTable {
public:
    PdfFontTable();
    ~PdfFontTable();
    PdfFontTable(const PdfFontTable&) = delete;
    PdfFontTable& operator=(const PdfFontTable&) = delete;

    // The record of a memo font, created on first use: one per exact, case-sensitive family
    // name and whole style set (size and colour do not count). Its resource name is "/F" and
    // its position in the table.
    TfrxPDFFont& Lookup(const TFont& font);
    // The record of one face (another font's, drawing letters a memo font lacks), created on
    // first use: one per font file and face.
    TfrxPDFFont& LookupFace(const ResolvedFont& face);
    // Adds a font that is not a record of a memo font (a document's own standard font).
    PdfDocumentFont& Add(std::unique_ptr<PdfDocumentFont> font);

    // Every font, in the order added.
    const std::vector<std::unique_ptr<PdfDocumentFont>>& Entries() const { return m_entries; }
    std::size_t Size() const { return m_entries.size(); }
    void Clear();

private:
    std::vector<std::unique_ptr<PdfDocumentFont>> m_entries;
    // The records of memo fonts among the entries, as Lookup searches them.
    std::vector<TfrxPDFFont*> m_records;
};

} // namespace cf
