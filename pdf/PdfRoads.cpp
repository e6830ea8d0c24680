// The rule that chooses a view's road, and the view's box that every road shares.
#include "pdf/PdfPageContent.h"

#include "pdf/PdfFormat.h"
#include "pdf/PdfOptions.h"
#include "pdf/PdfPageContext.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxLineView.h"
#include "report/TfrxShapeView.h"
#include "report/TfrxView.h"

namespace cf {
namespace {

// Tags allowed on the memo and in the export, and a "<" somewhere in its text: only the layout
// engine's own drawing shows the memo as it is meant.
bool NeedsTagDrawing(const TfrxCustomMemoView& memo, const PdfOptions& options) {
    if (!memo.AllowHTMLTags || !options.HTMLTags) return false;
    for (const std::u16string& line : memo.Memo)
        if (line.find(u'<') != std::u16string::npos) return true;
    return false;
}

} // namespace

PdfViewEdges ViewEdges(const PdfPageContext& page, const TfrxView& view) {
    const Extended left = page.Left(view), top = page.Top(view);
    return PdfViewEdges{frFloat2Str(page.X(left)),
                        frFloat2Str(page.Y(top)),
                        frFloat2Str(page.X(left + view.Width())),
                        frFloat2Str(page.Y(top + view.Height())),
                        frFloat2Str(PdfPageContext::Points(view.Width())),
                        frFloat2Str(PdfPageContext::Points(view.Height()))};
}

PdfRoad ChooseRoad(const TfrxView& view, const PdfOptions& options) {
    const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(&view);
    // Hatched fills are drawn only by the view's own drawing.
    const bool plainBrush = view.BrushStyle == bsSolid || view.BrushStyle == bsClear;
    if (memo && plainBrush && !NeedsTagDrawing(*memo, options)) return &WriteMemoText;
    if (memo && plainBrush && options.VectorRoad()) return &WriteMemoVector;
    if (dynamic_cast<const TfrxCustomLineView*>(&view)) return &WriteLinePath;
    if (dynamic_cast<const TfrxShapeView*>(&view)) return &WriteShapePath;
    if ((view.Name != "_pagebackground" || options.Background) && view.Height() > 0 &&
        view.Width() > 0)
        return &WritePicture;
    return nullptr;
}

} // namespace cf
