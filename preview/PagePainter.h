// Draws a prepared page's objects on a canvas, as the preview and the printer show them.
#pragma once

#include "platform/Canvas.h"

namespace cf {

class TfrxReportPage;
class TfrxView;

// Draws the objects of `page` (the children of its bands, and views lying on it) at `scale`
// device pixels per report pixel, the paper's top-left corner at (offsetX, offsetY). The
// objects are placed inside the page's margins; `pageIndex` picks the mirrored margins of odd
// pages. With `printing`, objects that are not Printable are left out.
void DrawPreparedPage(TfrxReportPage& page, int pageIndex, Canvas& canvas, double scale,
                      double offsetX, double offsetY, bool printing);

// Draws one view of `page` at 100 %, placed on the paper as DrawPreparedPage places it.
void DrawViewOnPaper(TfrxReportPage& page, int pageIndex, TfrxView& view, Canvas& canvas);

// The box of a view on the paper, in report pixels, as DrawPreparedPage places it.
struct PaperRect {
    double Left = 0, Top = 0, Width = 0, Height = 0;
};
PaperRect ViewRectOnPaper(const TfrxReportPage& page, int pageIndex, const TfrxView& view);

} // namespace cf
