// Drawing of lines and shapes on a canvas, as the preview and printing show them.
#include "report/TfrxLineView.h"
#include "report/TfrxShapeView.h"
#include "report/frxRound.h"

#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>

namespace cf {
namespace {

// The canvas pens follow the frame styles up to fsDashDotDot; a double line is drawn single
// and the remaining dotted styles as dots.
CanvasPen PenForStyle(TfrxFrameStyle style) {
    // The cast depends on the frame styles up to fsDashDotDot and CanvasPen listing those styles
    // in the same order.
    if (style <= fsDashDotDot) return static_cast<CanvasPen>(style);
    return style == fsDouble ? CanvasPen::Solid : CanvasPen::Dot;
}

void SelectFramePen(Canvas& canvas, const TfrxFrame& frame, Extended width, Extended scale) {
    // The pen width is the frame width scaled horizontally and rounded, with a floor of 1: a width
    // of 0.2 at scale 1 rounds to 0 and is drawn 1 pixel wide. A frame colour of clNone gives a
    // clear pen, so nothing is stroked.
    canvas.SetPen(frame.Color(), std::max(1, Round(width * scale)),
                  frame.Color() == clNone ? CanvasPen::Clear : PenForStyle(frame.Style()));
}

} // namespace

void TfrxCustomLineView::Draw(Canvas& canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                              Extended offsetY, const TfrxDrawOptions& options) {
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY, options);
    SelectFramePen(canvas, Frame, DrawnFrameWidth(options), scaleX);
    canvas.MoveTo(m_x, m_y);
    canvas.LineTo(m_x1, m_y1);
    // The arrowheads need the line's unit direction, which a zero-length line does not have, so no
    // arrow is drawn for it.
    const double length = std::hypot(m_x1 - m_x, m_y1 - m_y);
    if (length == 0) return;
    const double ux = (m_x1 - m_x) / length, uy = (m_y1 - m_y) / length;
    auto arrow = [&](int tipX, int tipY, double dirX, double dirY) {
        // Example at scale 1 with ArrowLength 20 and ArrowWidth 5: a tip at (100,0) pointing along
        // (1,0) gives a back point of (80,0) and wing points (80,5) and (80,-5).
        const double backX = tipX - dirX * ArrowLength * scaleX;
        const double backY = tipY - dirY * ArrowLength * scaleY;
        const TPoint points[3] = {
            {Round(backX - dirY * ArrowWidth * scaleX), Round(backY + dirX * ArrowWidth * scaleY)},
            {tipX, tipY},
            {Round(backX + dirY * ArrowWidth * scaleX), Round(backY - dirX * ArrowWidth * scaleY)}};
        canvas.Polyline(points, 3);
    };
    // The start head points away from the line, so it uses the reversed direction.
    if (ArrowStart) arrow(m_x, m_y, -ux, -uy);
    if (ArrowEnd) arrow(m_x1, m_y1, ux, uy);
}

void TfrxShapeView::Draw(Canvas& canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                         Extended offsetY, const TfrxDrawOptions& options) {
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY, options);
    SelectFramePen(canvas, Frame, DrawnFrameWidth(options), scaleX);
    // A fill colour of clNone gives a clear brush, which leaves closed shapes unfilled.
    canvas.SetBrush(Color, Color == clNone ? CanvasBrush::Clear : CanvasBrush::Solid);
    const TRect box{m_x, m_y, m_x1, m_y1};
    // Integer division truncates the midpoint, so an odd width or height puts it half a pixel
    // toward the top-left.
    const int midX = (m_x + m_x1) / 2, midY = (m_y + m_y1) / 2;
    switch (Shape) {
    case skRectangle:
    case skRoundRectangle:
        canvas.Rectangle(box);
        break;
    case skEllipse:
        canvas.Ellipse(box);
        break;
    case skTriangle: {
        // The last point repeats the first, so the outline closes.
        const TPoint points[4] = {{midX, m_y}, {m_x1, m_y1}, {m_x, m_y1}, {midX, m_y}};
        canvas.Polyline(points, 4);
        break;
    }
    case skDiamond: {
        const TPoint points[5] = {
            {midX, m_y}, {m_x1, midY}, {midX, m_y1}, {m_x, midY}, {midX, m_y}};
        canvas.Polyline(points, 5);
        break;
    }
    // skDiagonal1 runs from bottom-left to top-right; skDiagonal2 runs from top-left to
    // bottom-right.
    case skDiagonal1:
        canvas.MoveTo(m_x, m_y1);
        canvas.LineTo(m_x1, m_y);
        break;
    case skDiagonal2:
        canvas.MoveTo(m_x, m_y);
        canvas.LineTo(m_x1, m_y1);
        break;
    }
}

} // namespace cf
