// The picture road: a view drawn by its own drawing code on a bitmap, embedded as inline JPEG.
#include "pdf/PdfPageContent.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "pdf/PdfFormat.h"
#include "pdf/PdfJpegEncoder.h"
#include "pdf/PdfOptions.h"
#include "pdf/PdfPageContext.h"
#include "pdf/PdfSink.h"
#include "pdf/PdfUnits.h"
#include "platform/Bitmap.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxLineView.h"
#include "report/TfrxShapeView.h"
#include "report/frxRound.h"

namespace cf {
namespace {

// How far the painted area reaches beyond the view's box on the near side: none when it has
// the box's size or starts with it, all of the excess when it ends with it, half otherwise.
Extended Shift(Extended realSize, Extended size, Extended start, Extended realStart,
               Extended realEnd) {
    if (realSize == size || start == realStart) return 0;
    if (start + size == realEnd) return realSize - size;
    return (realSize - size) / 2;
}

} // namespace

void WritePicture(PdfPageContext& page, TfrxView& view, PdfViewEdges& edges) {
    PdfSink& out = page.Content();
    {
        const Extended left = page.Left(view), top = page.Top(view);
        // The painted area: the view's box (frame and shadow are drawn as lines of their own).
        const TfrxReportComponent::Bounds real{left, top, left + view.Width(), top + view.Height()};
        const Extended dx = real.Right - real.Left, dy = real.Bottom - real.Top;
        const Extended h = Shift(dx, view.Width(), left, real.Left, real.Right);
        const Extended v = Shift(dy, view.Height(), top, real.Top, real.Bottom);

        const bool plainBrush = view.BrushStyle == bsSolid || view.BrushStyle == bsClear;
        const bool memo = dynamic_cast<TfrxCustomMemoView*>(&view) != nullptr;
        const int s = (page.Options().PrintOptimized || memo) && plainBrush ? 3 : 1;

        // A bitmap with s spare columns and rows, white where the view paints nothing.
        const int width = Round(s * dx) + s, height = Round(s * dy) + s;
        const std::unique_ptr<TBitmap> bitmap = MakeBitmap(width, height);
        // The scale does the rest of the resolution.
        bitmap->Paint([&](Canvas& canvas) {
            view.Draw(canvas, s, s, -Round((left - h) * s), -Round((top - v) * s),
                      page.DrawOptions());
        });

        const std::string a = dx == 0 ? "1" : frFloat2Str(dx * kPointsPerPixel);
        const std::string b = dy == 0 ? "1" : frFloat2Str(dy * kPointsPerPixel);
        out.WriteLn("q");
        out.WriteLn(a + " 0 0 " + b + " " + frFloat2Str(page.X(left - h)) + " " +
                    frFloat2Str(page.Y(top - v + dy)) + " cm");
        out.WriteLn("BI");
        out.WriteLn("/W " + IntToStr(width));
        out.WriteLn("/H " + IntToStr(height));
        out.WriteLn("/CS /RGB");
        out.WriteLn("/BPC 8");
        // Archive files may not ask readers to interpolate.
        if (!page.ArchiveOn()) out.WriteLn("/I true");
        out.WriteLn("/F [/DCT]");
        out.WriteLn("ID");
        const bool vector = dynamic_cast<TfrxCustomLineView*>(&view) != nullptr ||
                            dynamic_cast<TfrxShapeView*>(&view) != nullptr;
        // The bitmap's 32-bit pixels go to the encoder as they lie in memory, each row as it is
        // made; the cells that nothing was drawn on are known to be white without their pixels,
        // and the ones only greys were drawn on to hold greys.
        EncodeJpeg(
            width, height, vector ? 95 : 90, out,
            std::endian::native == std::endian::little ? JpegPixels::Bgrx : JpegPixels::Xrgb,
            [&bitmap](int row) { return bitmap->Row(row); },
            [&bitmap](int top, CellKind* kinds) {
                bitmap->CellKinds(top, std::min(kJpegCell, bitmap->Height() - top), kJpegCell,
                                  kinds);
            });
        out.WriteLn("");
        out.WriteLn("EI");
        out.WriteLn("Q");
    }
    WriteFrameLines(page, view.Frame, edges);
}

} // namespace cf
