// Frame lines of text and picture views, and the dash patterns of lines.
#include "pdf/PdfPageContent.h"

#include "pdf/PdfFormat.h"
#include "pdf/PdfPageContext.h"
#include "pdf/PdfSink.h"
#include "pdf/PdfUnits.h"
#include "report/TfrxFrame.h"

namespace cf {

// Turns frame line styles into PDF dash patterns and strokes a frame's sides as lines.
// WriteFrameLines sets the stroke colour once. Then, for each side in the frame's type, it writes
// that side's dash pattern from PdfDashPattern, its width in points and a move-line-stroke path
// along the shared view edges.
std::string PdfDashPattern(TfrxFrameStyle style, Extended width) {
    // For width 1, d is "6 " and p is "2 ", so fsDot gives "[2 6 ] 0 d".
    const std::string d = frFloat2Str(width * 6) + " ";
    const std::string p = frFloat2Str(width * 2) + " ";
    switch (style) {
    case fsDash:
        return "[" + d + "] 0 d";
    case fsDot:
        return "[" + p + d + "] 0 d";
    case fsDashDot:
        return "[" + d + d + p + d + "] 0 d";
    case fsDashDotDot:
        return "[" + d + d + p + d + p + d + "] 0 d";
    // These styles fall through to the solid pattern "[] 0 d".
    case fsSolid:
    case fsDouble:
    case fsAltDot:
    case fsSquare:
        break;
    }
    return "[] 0 d";
}

void WriteFrameLines(PdfPageContext& page, const TfrxFrame& frame, const PdfViewEdges& e) {
    // With no sides or a transparent colour, nothing is written, not even the colour.
    if (frame.Typ.Empty() || frame.Color() == clTransparent) return;
    PdfSink& out = page.Content();
    out.WriteLn(page.Color(frame.Color()) + " RG");
    // Every side is stroked in the frame's colour; the side lines give style and width.
    auto side = [&](const TfrxFrameLine& line, const std::string& x0, const std::string& y0,
                    const std::string& x1, const std::string& y1) {
        // Each side sets its own dash pattern, because the previous side may have left a different
        // one in effect.
        out.WriteLn(PdfDashPattern(line.Style, line.Width));
        out.WriteLn(frFloat2Str(line.Width * kPointsPerPixel) + " w");
        out.WriteLn(x0 + " " + y0 + " m");
        out.WriteLn(x1 + " " + y1 + " l");
        out.WriteLn("S");
    };
    if (frame.Typ.Contains(ftTop)) side(frame.TopLine, e.xl, e.yt, e.xr, e.yt);
    if (frame.Typ.Contains(ftRight)) side(frame.RightLine, e.xr, e.yt, e.xr, e.yb);
    if (frame.Typ.Contains(ftBottom)) side(frame.BottomLine, e.xl, e.yb, e.xr, e.yb);
    if (frame.Typ.Contains(ftLeft)) side(frame.LeftLine, e.xl, e.yt, e.xl, e.yb);
}

} // namespace cf
