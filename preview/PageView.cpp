// Paints the paper and draws the page through the canvas at the zoom, so text stays vector.
#include "preview/PageView.h"

#include "platform/qt/QtCanvas.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"

#include <QPainter>

#include <cmath>

namespace cf {
namespace {

// A4 in report pixels, about 3.78 per millimetre. It is used when the preview has no page at the
// current index, so the view still has a size.
constexpr double kA4Width = 793.7013, kA4Height = 1122.5204; // 210 x 297 mm

} // namespace

PageView::PageView(TfrxReport& report, QWidget* parent) : QWidget(parent), m_report(report) {
    setObjectName("PageView");
    // paintEvent fills the whole widget itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    UpdateSize();
}

void PageView::SetPage(int index) {
    m_page = index;
    // The highlight is in the previous page's paper coordinates, so it is dropped on a page
    // change.
    m_highlight.reset();
    UpdateSize();
    update();
}

void PageView::SetZoom(double zoom) {
    m_zoom = zoom;
    UpdateSize();
    update();
}

QSizeF PageView::PaperSize() const {
    TfrxReportPage* page = m_report.PreviewPages().GetPage(m_page);
    if (!page) return QSizeF(kA4Width, kA4Height);
    return QSizeF(page->Width(), page->Height());
}

void PageView::SetHighlight(std::optional<PaperRect> rect) {
    m_highlight = rect;
    update();
}

QRect PageView::HighlightRect() const {
    if (!m_highlight) return {};
    const PaperRect& r = *m_highlight;
    // Paper coordinates times the zoom, shifted by the border. Example: Left 100 at zoom 1.5 gives
    // x = kBorder + 150.
    return QRect(static_cast<int>(std::lround(kBorder + r.Left * m_zoom)),
                 static_cast<int>(std::lround(kBorder + r.Top * m_zoom)),
                 static_cast<int>(std::lround(r.Width * m_zoom)),
                 static_cast<int>(std::lround(r.Height * m_zoom)));
}

void PageView::UpdateSize() {
    const QSizeF paper = PaperSize();
    // A fixed size lets an enclosing scroll area scroll over the whole page. Example: A4 at zoom 1
    // gives 794 + 2·kBorder by 1123 + 2·kBorder pixels.
    setFixedSize(static_cast<int>(std::lround(paper.width() * m_zoom)) + 2 * kBorder,
                 static_cast<int>(std::lround(paper.height() * m_zoom)) + 2 * kBorder);
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    // The paper rectangle is derived from the widget's size, so it matches the rounding UpdateSize
    // used.
    const QRect paper(kBorder, kBorder, width() - 2 * kBorder, height() - 2 * kBorder);
    // The shadow is drawn first, 3 pixels down and right; the white paper then covers all of it
    // but that offset edge.
    painter.fillRect(paper.translated(3, 3), Qt::darkGray);
    painter.fillRect(paper, Qt::white);
    painter.setPen(Qt::black);
    // QPainter draws a QRect outline one pixel wider and taller, so widening it by one at the
    // top-left puts the frame just outside the paper on all four sides.
    painter.drawRect(paper.adjusted(-1, -1, 0, 0));
    if (TfrxReportPage* page = m_report.PreviewPages().GetPage(m_page)) {
        painter.save();
        // The clip keeps objects that reach past the paper from painting over the border and
        // shadow.
        painter.setClipRect(paper);
        {
            // The inner block destroys the canvas before painter.restore(). Drawing at zoom
            // through the canvas keeps text as vector text.
            QtCanvas canvas(painter, false, 96, 96);
            // The border offset puts the paper's corner at (kBorder, kBorder). With printing
            // false, objects that are not Printable are still shown.
            DrawPreparedPage(*page, m_page, canvas, m_zoom, kBorder, kBorder, false);
        }
        painter.restore();
    }
    if (m_highlight) {
        // Antialiasing is switched off so the highlight's edges fall on whole pixels.
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QRect box = HighlightRect();
        painter.fillRect(box, QColor(255, 230, 0, 70));
        painter.setPen(QPen(QColor(230, 120, 0), 2));
        painter.drawRect(box);
    }
    // Counts finished paints and signals each one to listeners.
    ++m_paintCount;
    emit Painted();
}

} // namespace cf
