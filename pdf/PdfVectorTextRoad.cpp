// The vector road: a memo with tags drawn by its own drawing code as PDF text and paths.
#include "pdf/PdfPageContent.h"

#include <cmath>

#include "pdf/PdfCanvas.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfPageContext.h"
#include "pdf/PdfSink.h"
#include "pdf/PdfStructure.h"
#include "pdf/PdfUnits.h"
#include "report/TfrxCustomMemoView.h"
#include "report/frxRound.h"

namespace cf {
namespace {

// Device pixels per report pixel: the grid the picture road draws memos on, so that both roads
// put every glyph on the same pixel.
constexpr int kScale = 3;

} // namespace

void WriteMemoVector(PdfPageContext& page, TfrxView& view, PdfViewEdges& edges) {
    auto& memo = static_cast<TfrxCustomMemoView&>(view);
    PdfSink& out = page.Content();
    if (page.Tagged())
        page.Structure().BeginMemo(memo.Name, (memo.LayoutFont().Style() & fsBold) != 0,
                                   PdfTextOnOneLine(memo.Memo, memo.AllowHTMLTags));
    {
        // The memo's top-left corner lands on device pixel (0, 0), up to rounding; device pixels
        // become points at 0.75 / kScale, y upwards.
        const int offsetX = -Round(page.Left(memo) * kScale);
        const int offsetY = -Round(page.Top(memo) * kScale);
        const double unit = kPointsPerPixel / kScale;
        out.WriteLn("q");
        out.WriteLn(frFloat2Str(unit) + " 0 0 " + frFloat2Str(-unit) + " " +
                    frFloat2Str(page.X(-static_cast<double>(offsetX) / kScale)) + " " +
                    frFloat2Str(page.Y(-static_cast<double>(offsetY) / kScale)) + " cm");
        PdfCanvas canvas(page, out);
        memo.Draw(canvas, kScale, kScale, offsetX, offsetY, page.DrawOptions());
        canvas.Finish();
        out.WriteLn("Q");
    }
    page.MarkArtifact();
    WriteFrameLines(page, memo.Frame, edges);
    page.EndMark();
}

} // namespace cf
