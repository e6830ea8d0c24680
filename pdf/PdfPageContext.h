// What a road gets to write one view into the current page: the content stream, the mapping of
// report pixels to points, colours, fonts, and the layout engine and options a view is drawn
// with.
#pragma once

#include <string>

#include "pdf/PdfUnits.h"
#include "platform/Color.h"
#include "report/TfrxDrawOptions.h"
#include "report/frxUnits.h"

namespace cf {

class PdfDocumentWriter;
class PdfSink;
class TFont;
class TfrxDrawText;
class TfrxPDFFont;
struct PdfOptions;

class PdfPageContext {
public:
    // writer and layout must outlive the context. pageHeight is in points; the margin shifts
    // are the points the page's content moves right and down; (pageLeft, pageTop) is where the
    // page's origin lies on paper, in pixels (its margins).
    PdfPageContext(PdfDocumentWriter& writer, TfrxDrawText& layout, double pageHeight,
                   double marginShiftX, double marginShiftY, Extended pageLeft, Extended pageTop);

    // The page's content stream.
    PdfSink& Content();

    // Where a view lies on paper, in report pixels.
    Extended Left(const TfrxComponent& view) const { return m_draw.Left(view); }
    Extended Top(const TfrxComponent& view) const { return m_draw.Top(view); }
    // Report pixels on paper to PDF coordinates (points, origin bottom left), and lengths.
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

    // The layout engine of the export's run.
    TfrxDrawText& Layout() { return *m_draw.Layout; }
    // How the roads have a view draw itself: with the run's layout engine, on paper, the frame
    // left to the export's own lines.
    const TfrxDrawOptions& DrawOptions() const { return m_draw; }

private:
    PdfDocumentWriter& m_writer;
    TfrxDrawOptions m_draw;
    double m_pageHeight;
    double m_marginShiftX;
    double m_marginShiftY;
};

} // namespace cf
