// The roads a view takes into a page's content stream (text, vector text, line, shape,
// picture), the one rule that chooses among them, and what the roads share.
#pragma once

#include <string>

#include "report/frxEnums.h"
#include "report/frxUnits.h"

namespace cf {

class PdfPageContext;
class TfrxFrame;
class TfrxView;
struct PdfOptions;

// The view's box on the page as PDF number texts, computed once per view and shared by every
// road: left, top, right, bottom, width and height. The text road moves the right and bottom
// edges (and the sizes) in by the drop shadow.
struct PdfViewEdges {
    std::string xl, yt, xr, yb, ws, hs;
};

PdfViewEdges ViewEdges(const PdfPageContext& page, const TfrxView& view);

// A road writes one view into the page's content stream. A new road is a source file that
// defines its function, its declaration below and its line in ChooseRoad.
using PdfRoad = void (*)(PdfPageContext& page, TfrxView& view, PdfViewEdges& edges);

// A memo as text lines in a font of the font table, with clip, shadow, background, frame,
// rotation, ruled lines and underline or strike-out, inside "q" ... "Q".
void WriteMemoText(PdfPageContext& page, TfrxView& memo, PdfViewEdges& edges);
// A memo with tags drawn by its own drawing code as text and paths, each glyph where the layout
// puts it, with the frame lines after it.
void WriteMemoVector(PdfPageContext& page, TfrxView& memo, PdfViewEdges& edges);
// A line from the top-left to the bottom-right corner, with its arrowheads.
void WriteLinePath(PdfPageContext& page, TfrxView& line, PdfViewEdges& edges);
// The path of a shape, stroked, or filled and stroked when it has a colour.
void WriteShapePath(PdfPageContext& page, TfrxView& shape, PdfViewEdges& edges);
// Any view drawn by its own drawing code into a bitmap, embedded as an inline JPEG image.
void WritePicture(PdfPageContext& page, TfrxView& view, PdfViewEdges& edges);

// The road a view takes under the options, or nullptr when it leaves nothing on the page. Each
// road receives only the views this function gives it.
PdfRoad ChooseRoad(const TfrxView& view, const PdfOptions& options);

// The "d" operator of a line of style and width (pixels): "[...] 0 d", without CR LF.
std::string PdfDashPattern(TfrxFrameStyle style, Extended width);

// The frame's sides as stroked paths along the edges; nothing without sides or colour.
void WriteFrameLines(PdfPageContext& page, const TfrxFrame& frame, const PdfViewEdges& edges);

} // namespace cf
