// What a road gets to write one view into the current page: the content stream, the mapping of
// report pixels to points, colours and fonts.
#pragma once

#include <string>

#include "pdf/PdfUnits.h"
#include "platform/Color.h"
#include "report/frxUnits.h"

namespace cf {

class PdfDocumentWriter;
class PdfSink;
class TFont;
class TfrxPDFFont;
struct PdfOptions;

class PdfPageContext {
public:
    // writer must outlive the context. pageHeight is in points; the margin shifts are the
    // points the page's content moves right and down.
    PdfPageContext(PdfDocumentWriter& writer, double pageHeight, double marginShiftX,
                   double marginShiftY);

    // The page's content stream.
    PdfSink& Content();

    // Report pixels on the page to PDF coordinates (points, origin bottom left), and lengths.
    double X(Extended x) const { return x * kPointsPerPixel + m_marginShiftX; }
    double Y(Extended y) const { return (m_pageHeight - m_marginShiftY) - y * kPointsPerPixel; }
    static double Points(Extended length) { return length * kPointsPerPixel; }
    double MarginShiftX() const { return m_marginShiftX; }
    double MarginShiftY() const { return m_marginShiftY; }

    // The operands of "rg" / "RG" for a colour.
    std::string Color(TColor color);
    // The document's font record of a memo font.
    TfrxPDFFont& Font(const TFont& font);

    const PdfOptions& Options() const;
    // The document is an archive file (PDF/A).
    bool ArchiveOn() const;

private:
    PdfDocumentWriter& m_writer;
    double m_pageHeight;
    double m_marginShiftX;
    double m_marginShiftY;
};

} // namespace cf
