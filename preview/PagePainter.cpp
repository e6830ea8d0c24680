// Prepared page drawing: the page origin moves to the margins for the time of the drawing.
#include "preview/PagePainter.h"

#include "report/TfrxBand.h"
#include "report/TfrxPage.h"
#include "report/TfrxView.h"
#include "report/frxUnits.h"

namespace cf {
namespace {

double MarginLeft(const TfrxReportPage& page, int pageIndex) {
    const bool mirrored = page.MirrorMargins && pageIndex % 2 == 1;
    return (mirrored ? page.RightMargin : page.LeftMargin) * fr01cm;
}

// Puts the page origin at the margins and back, so the views' absolute positions are on paper.
class MarginOrigin {
public:
    MarginOrigin(TfrxReportPage& page, int pageIndex)
        : m_page(page), m_left(page.Left()), m_top(page.Top()) {
        m_page.SetLeft(MarginLeft(page, pageIndex));
        m_page.SetTop(page.TopMargin * fr01cm);
    }
    ~MarginOrigin() {
        m_page.SetLeft(m_left);
        m_page.SetTop(m_top);
    }
    MarginOrigin(const MarginOrigin&) = delete;
    MarginOrigin& operator=(const MarginOrigin&) = delete;

private:
    TfrxReportPage& m_page;
    Extended m_left, m_top;
};

void DrawObject(TfrxComponent& object, Canvas& canvas, double scale, double offsetX, double offsetY,
                bool printing) {
    if (!object.Visible()) return;
    if (dynamic_cast<TfrxBand*>(&object)) {
        for (TfrxComponent* child : object.Objects())
            DrawObject(*child, canvas, scale, offsetX, offsetY, printing);
        return;
    }
    auto* view = dynamic_cast<TfrxView*>(&object);
    if (!view || (printing && !view->Printable)) return;
    view->Draw(canvas, scale, scale, offsetX, offsetY);
}

} // namespace

void DrawPreparedPage(TfrxReportPage& page, int pageIndex, Canvas& canvas, double scale,
                      double offsetX, double offsetY, bool printing) {
    MarginOrigin origin(page, pageIndex);
    for (TfrxComponent* object : page.Objects())
        DrawObject(*object, canvas, scale, offsetX, offsetY, printing);
}

void DrawViewOnPaper(TfrxReportPage& page, int pageIndex, TfrxView& view, Canvas& canvas) {
    MarginOrigin origin(page, pageIndex);
    view.Draw(canvas, 1, 1, 0, 0);
}

PaperRect ViewRectOnPaper(const TfrxReportPage& page, int pageIndex, const TfrxView& view) {
    // Absolute positions below the page are relative to the page's own origin (0, 0).
    const double pageLeft = page.Left(), pageTop = page.Top();
    return PaperRect{view.AbsLeft() - pageLeft + MarginLeft(page, pageIndex),
                     view.AbsTop() - pageTop + page.TopMargin * fr01cm, view.Width(),
                     view.Height()};
}

} // namespace cf
