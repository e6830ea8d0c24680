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
class PdfStructure;
class TFont;
struct ResolvedFont;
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
    // The document's font record of another font's face, for the letters a memo font lacks.
    TfrxPDFFont& FontOfFace(const ResolvedFont& face);

    const PdfOptions& Options() const;
    // The document is an archive file (PDF/A).
    bool ArchiveOn() const;

    // The layout engine of the export's run.
    TfrxDrawText& Layout() { return *m_draw.Layout; }
    // How the roads have a view draw itself: with the run's layout engine, on paper, the frame
    // left to the export's own lines.
    const TfrxDrawOptions& DrawOptions() const { return m_draw; }
    // Tagged pages (an accessible file). What the roads write next is marked as an artifact
    // (MarkArtifact) or as content of a structure element (MarkContent, each sequence with the
    // page's next MCID), until EndMark or the next mark; a mark that is already open stays.
    // The roads close what they opened before "Q", "ET" or any "q", so that marked content and
    // the graphics states nest. Untagged, the three write nothing.
    bool Tagged() const { return m_structure != nullptr; }
    PdfStructure& Structure() { return *m_structure; }
    void MarkArtifact();
    void MarkContent(int element);
    void EndMark();

private:
    PdfDocumentWriter& m_writer;
    TfrxDrawOptions m_draw;
    double m_pageHeight;
    double m_marginShiftX;
    double m_marginShiftY;
    PdfStructure* m_structure;
    enum class Mark : unsigned char { None, Artifact, Content } m_mark = Mark::None;
    int m_markElement = -1;
};

} // namespace cf
