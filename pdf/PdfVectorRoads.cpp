// The line road and the shape roads: lines with arrowheads and the seven shapes as paths.
#include "pdf/PdfPageContent.h"

#include <cmath>

#include "pdf/PdfFormat.h"
#include "pdf/PdfPageContext.h"
#include "pdf/PdfPath.h"
#include "pdf/PdfSink.h"
#include "pdf/PdfUnits.h"
#include "report/TfrxLineView.h"
#include "report/TfrxShapeView.h"

namespace cf {
namespace {

// Dash pattern, stroke colour and line width of the view's frame.
void WritePen(PdfSink& out, PdfPageContext& page, const TfrxFrame& frame) {
    out.WriteLn(PdfDashPattern(frame.Style(), frame.Width()));
    out.WriteLn(page.Color(frame.Color()) + " RG");
    out.WriteLn(frFloat2Str(frame.Width() * kPointsPerPixel) + " w");
}

// An arrowhead with its tip at (tipX, tipY), pointing along the unit vector (ux, uy).
void WriteArrow(PdfSink& out, PdfPageContext& page, const TfrxCustomLineView& line, double tipX,
                double tipY, double ux, double uy) {
    const double length = line.ArrowLength * kPointsPerPixel,
                 half = line.ArrowWidth * kPointsPerPixel;
    const double backX = tipX - ux * length, backY = tipY - uy * length;
    // Each head repeats the line's dash pattern before its own path.
    out.WriteLn(PdfDashPattern(line.Frame.Style(), line.Frame.Width()));
    out.Write(PdfMove(backX - uy * half, backY + ux * half));
    out.Write(PdfLine(tipX, tipY));
    out.Write(PdfLine(backX + uy * half, backY - ux * half));
    if (line.ArrowSolid) {
        out.WriteLn("1 j");
        out.WriteLn(page.Color(line.Frame.Color()) + " rg");
        out.WriteLn("b");
    } else {
        out.WriteLn("S");
    }
}

std::string Curve(double x1, double y1, double x2, double y2, double x3, double y3) {
    return PdfPoint(x1, y1) + " " + PdfPoint(x2, y2) + " " + PdfPoint(x3, y3) + " c\r\n";
}

} // namespace

void WriteLinePath(PdfPageContext& page, TfrxView& view, PdfViewEdges& e) {
    const auto& line = static_cast<const TfrxCustomLineView&>(view);
    PdfSink& out = page.Content();
    WritePen(out, page, line.Frame);
    out.WriteLn(e.xl + " " + e.yt + " m");
    out.WriteLn(e.xr + " " + e.yb + " l");
    out.WriteLn("S");
    if (!line.ArrowStart && !line.ArrowEnd) return;
    const double x0 = page.X(page.Left(line)), y0 = page.Y(page.Top(line));
    const double x1 = page.X(page.Left(line) + line.Width());
    const double y1 = page.Y(page.Top(line) + line.Height());
    const double length = std::hypot(x1 - x0, y1 - y0);
    if (length == 0) return; // a point has no direction to point an arrow along
    const double ux = (x1 - x0) / length, uy = (y1 - y0) / length;
    if (line.ArrowStart) WriteArrow(out, page, line, x0, y0, -ux, -uy);
    if (line.ArrowEnd) WriteArrow(out, page, line, x1, y1, ux, uy);
}

void WriteShapePath(PdfPageContext& page, TfrxView& view, PdfViewEdges& e) {
    const auto& shape = static_cast<const TfrxShapeView&>(view);
    PdfSink& out = page.Content();
    WritePen(out, page, shape.Frame);
    // Every shape but the diagonals sets its fill colour (a transparent one as white) and is
    // filled, or only stroked when the colour is transparent.
    const bool fills = shape.Shape != skDiagonal1 && shape.Shape != skDiagonal2;
    if (fills) out.WriteLn(page.Color(shape.Color) + " rg");
    const bool filled = fills && shape.Color != clTransparent;

    const double xl = page.X(page.Left(shape)), yt = page.Y(page.Top(shape));
    const double xr = page.X(page.Left(shape) + shape.Width());
    const double yb = page.Y(page.Top(shape) + shape.Height());
    const double xm = page.X(page.Left(shape) + shape.Width() / 2);
    const double ym = page.Y(page.Top(shape) + shape.Height() / 2);
    switch (shape.Shape) {
    case skRectangle:
        out.WriteLn(e.xl + " " + e.yb + " ");
        out.WriteLn(e.ws + " " + e.hs + " re");
        break;
    case skRoundRectangle: {
        const double r = (shape.Curve == 0 ? 7.48 : shape.Curve * 3.74) * kPointsPerPixel;
        const double k = r / 2;
        out.Write(PdfMove(xl + r, yt));
        out.Write(PdfLine(xr - r, yt));
        out.Write(Curve(xr - k, yt, xr, yt - k, xr, yt - r));
        out.Write(PdfLine(xr, yb + r));
        out.Write(Curve(xr, yb + k, xr - k, yb, xr - r, yb));
        out.Write(PdfLine(xl + r, yb));
        out.Write(Curve(xl + k, yb, xl, yb + k, xl, yb + r));
        out.Write(PdfLine(xl, yt - r));
        out.Write(Curve(xl, yt - k, xl + k, yt, xl + r, yt));
        break;
    }
    case skDiagonal1:
        out.WriteLn(e.xl + " " + e.yb + " m");
        out.WriteLn(e.xr + " " + e.yt + " l");
        break;
    case skDiagonal2:
        out.WriteLn(e.xl + " " + e.yt + " m");
        out.WriteLn(e.xr + " " + e.yb + " l");
        break;
    case skDiamond:
        out.WriteLn(PdfPoint(xm, yt) + " m " + PdfPoint(xr, ym) + " l " + PdfPoint(xm, yb) + " l " +
                    PdfPoint(xl, ym) + " l " + PdfPoint(xm, yt) + " l");
        break;
    case skTriangle:
        out.WriteLn(PdfPoint(xm, yt) + " m " + PdfPoint(xr, yb) + " l " + PdfPoint(xl, yb) + " l " +
                    PdfPoint(xm, yt) + " l");
        break;
    case skEllipse: {
        // Four quarter arcs; the control points lie 0.5522847498 of the half axes from the
        // ends of each arc.
        const double rx = (xr - xl) / 2, ry = (yt - yb) / 2;
        const double near = 0.4477152502, far = 1.5522847498;
        out.Write(PdfMove(xr, ym));
        out.Write(Curve(xr, yb + far * ry, xl + far * rx, yt, xm, yt));
        out.Write(Curve(xl + near * rx, yt, xl, yb + far * ry, xl, ym));
        out.Write(Curve(xl, yb + near * ry, xl + near * rx, yb, xm, yb));
        out.Write(Curve(xl + far * rx, yb, xr, yb + near * ry, xr, ym));
        break;
    }
    }
    out.WriteLn(filled ? "B" : "S");
}

} // namespace cf
