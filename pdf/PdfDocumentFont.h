// What the document writer needs of a font of the document's font table.
#pragma once

#include <string>

namespace cf {

class PdfDocumentWriter;

// The writer reserves the main object number when the first page using the font is finished,
// lists the font in every later page's resources and has the font write its objects when the
// document is finished. A memo font's record (TfrxPDFFont) writes them with PdfFontWriter.
class PdfDocumentFont {
public:
    virtual ~PdfDocumentFont() = default;

    // Writes the font's objects through the writer, the main one under ObjectNumber.
    virtual void WriteObjects(PdfDocumentWriter& writer) = 0;

    std::string ResourceName; // "/F" + position in the table
    int ObjectNumber = 0;
    bool ObjectNumberReserved = false;
};

} // namespace cf
