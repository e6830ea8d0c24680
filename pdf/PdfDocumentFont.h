// What the document writer needs of a font record of the export's font table.
#pragma once

#include <string>

namespace cf {

class TfrxPDFExport;

// The font record (TfrxPDFFont) derives from this. The document writer reserves the main
// object number when the first page using the font is finished, lists the font in every later
// page's resources and asks the record to write its objects when the document is finished.
class PdfDocumentFont {
public:
    virtual ~PdfDocumentFont() = default;

    // Writes the font's objects, the main one under ObjectNumber (TfrxPDFExport::WriteFont).
    virtual void WriteObjects(TfrxPDFExport& pdf) = 0;

    std::string ResourceName; // "/F" + position in the table
    int ObjectNumber = 0;
    bool ObjectNumberReserved = false;
};

} // namespace cf
