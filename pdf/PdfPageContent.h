// The roads a view takes into a page's content stream: text, picture, line, shapes, frame lines.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "report/frxEnums.h"
#include "report/frxUnits.h"

namespace cf {

class PdfSink;
class TfrxCustomLineView;
class TfrxCustomMemoView;
class TfrxFrame;
class TfrxPDFExport;
class TfrxShapeView;
class TfrxView;

// The view's box on the page as PDF number texts, computed once per view and shared by every
// road: left, top, right, bottom, width and height. The text road moves the right and bottom
// edges (and the sizes) in by the drop shadow.
struct PdfViewEdges {
    std::string xl, yt, xr, yb, ws, hs;
};

// Report pixels on the current page to PDF coordinates (points, origin bottom left).
double PdfX(const TfrxPDFExport& pdf, Extended x);
double PdfY(const TfrxPDFExport& pdf, Extended y);

PdfViewEdges ViewEdges(const TfrxPDFExport& pdf, const TfrxView& view);

// The writer's own lock around memo text output, shared by every export of the process. The
// layout object holds the memo's settings between its calls, so the layout lock is taken first.
std::mutex& PdfTextLock();

// The "d" operator of a line of style and width (pixels): "[...] 0 d", without CR LF.
std::string PdfDashPattern(TfrxFrameStyle style, Extended width);

// The frame's sides as stroked paths along the edges; nothing without sides or colour.
void WriteFrameLines(TfrxPDFExport& pdf, const TfrxFrame& frame, const PdfViewEdges& edges);

// A memo as text lines in a font of the font table, with clip, shadow, background, frame,
// rotation, ruled lines and underline or strike-out, inside "q" ... "Q".
void WriteMemoText(TfrxPDFExport& pdf, TfrxCustomMemoView& memo, PdfViewEdges& edges);

// A memo with tags drawn by its own drawing code as text and paths, each glyph where the layout
// puts it, with the frame lines after it.
void WriteMemoVector(TfrxPDFExport& pdf, TfrxCustomMemoView& memo, const PdfViewEdges& edges);

// Any view drawn by its own drawing code into a bitmap, embedded as an inline JPEG image.
void WritePicture(TfrxPDFExport& pdf, TfrxView& view, const PdfViewEdges& edges);

// A line from the top-left to the bottom-right corner, with its arrowheads.
void WriteLinePath(TfrxPDFExport& pdf, const TfrxCustomLineView& line, const PdfViewEdges& edges);

// The path of a shape, stroked, or filled and stroked when it has a colour.
void WriteShapePath(TfrxPDFExport& pdf, const TfrxShapeView& shape, const PdfViewEdges& edges);

} // namespace cf
