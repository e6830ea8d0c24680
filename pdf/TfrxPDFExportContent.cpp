// Page content of the views: each view's link, then the road it takes into the page's stream.
#include "pdf/TfrxPDFExport.h"

#include "pdf/PdfFormat.h"
#include "pdf/PdfPageContent.h"
#include "pdf/PdfUnits.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxLineView.h"
#include "report/TfrxShapeView.h"
#include "report/TfrxView.h"

namespace cf {

double PdfX(const TfrxPDFExport& pdf, Extended x) {
    return x * kPointsPerPixel + pdf.MarginShiftX();
}

double PdfY(const TfrxPDFExport& pdf, Extended y) {
    return (pdf.PageHeight() - pdf.MarginShiftY()) - y * kPointsPerPixel;
}

PdfViewEdges ViewEdges(const TfrxPDFExport& pdf, const TfrxView& view) {
    const Extended left = view.AbsLeft(), top = view.AbsTop();
    return PdfViewEdges{frFloat2Str(PdfX(pdf, left)),
                        frFloat2Str(PdfY(pdf, top)),
                        frFloat2Str(PdfX(pdf, left + view.Width())),
                        frFloat2Str(PdfY(pdf, top + view.Height())),
                        frFloat2Str(view.Width() * kPointsPerPixel),
                        frFloat2Str(view.Height() * kPointsPerPixel)};
}

namespace {

// A memo is written as PDF text unless it would need the layout engine's tag rendering: tags
// allowed on the memo and in the export, and a "<" somewhere in its text.
bool TakesTextRoad(const TfrxPDFExport& pdf, const TfrxCustomMemoView& memo) {
    if (memo.BrushStyle != bsSolid && memo.BrushStyle != bsClear) return false;
    if (!memo.AllowHTMLTags || !pdf.HTMLTags) return true;
    for (const std::u16string& line : memo.Memo)
        if (line.find(u'<') != std::u16string::npos) return false;
    return true;
}

} // namespace

void TfrxPDFExport::AddObject(TfrxView& view) {
    PdfViewEdges edges = ViewEdges(*this, view);
    if (!view.URL.empty())
        AddLink(view.URL, edges.xl + " " + edges.yb + " " + edges.xr + " " + edges.yt);

    auto* memo = dynamic_cast<TfrxCustomMemoView*>(&view);
    if (memo && TakesTextRoad(*this, *memo)) {
        WriteMemoText(*this, *memo, edges);
    } else if (memo && VectorText && (memo->BrushStyle == bsSolid || memo->BrushStyle == bsClear)) {
        // Tags and all, as text: the memo's own drawing on a canvas that writes PDF.
        WriteMemoVector(*this, *memo, edges);
    } else if (auto* line = dynamic_cast<TfrxCustomLineView*>(&view)) {
        WriteLinePath(*this, *line, edges);
    } else if (auto* shape = dynamic_cast<TfrxShapeView*>(&view)) {
        WriteShapePath(*this, *shape, edges);
    } else if ((view.Name != "_pagebackground" || Background) && view.Height() > 0 &&
               view.Width() > 0) {
        WritePicture(*this, view, edges);
    }
}

} // namespace cf
