// Printing: one QPainter over the printer, one canvas, each page drawn at printer resolution.
#include "preview/PreviewPrinter.h"

#include "platform/Exception.h"
#include "platform/qt/QtCanvas.h"
#include "preview/PagePainter.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace cf {

QPageLayout PageLayoutOf(const TfrxReportPage& page) {
    const bool landscape = page.Orientation() == poLandscape;
    // The paper is given upright; landscape pages hold width and height swapped.
    const double w = landscape ? page.PaperHeight() : page.PaperWidth();
    const double h = landscape ? page.PaperWidth() : page.PaperHeight();
    return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void PrintPreparedPages(TfrxReport& report, QPrinter& printer, int fromPage, int toPage) {
    TfrxPreviewPages& pages = report.PreviewPages();
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? std::min(toPage, pages.Count()) - 1 : pages.Count() - 1;
    if (first > last) return;
    printer.setFullPage(true);

    report.Terminated = false;
    report.InternalOnProgressStart(TfrxProgressType::ptPrinting);
    struct ProgressStop {
        TfrxReport& Report;
        ~ProgressStop() { Report.InternalOnProgressStop(TfrxProgressType::ptPrinting); }
    } stop{report};

    QPainter painter;
    const int dpi = printer.resolution();
    std::unique_ptr<QtCanvas> canvas;
    for (int i = first; i <= last; ++i) {
        report.InternalOnProgress(TfrxProgressType::ptPrinting, i + 1);
        if (report.Terminated) break;
        TfrxReportPage* page = pages.GetPage(i);
        if (!page) continue;
        if (!canvas) {
            if (!painter.begin(&printer)) throw Exception("The printer could not be started");
            canvas = std::make_unique<QtCanvas>(painter, true, dpi, dpi);
        } else {
            printer.newPage();
        }
        // The page at its real size inside the printer's margins (none unless page setup chose
        // some), shrunk only when it does not fit there. Full-page mode puts the painter's
        // origin at the paper's corner, so the margins are applied here.
        const QPageLayout layout = printer.pageLayout();
        const QRect room = layout.fullRectPixels(dpi).marginsRemoved(layout.marginsPixels(dpi));
        const double realScale = dpi / 96.0;
        const double fit = std::min(room.width() / (page->Width() * realScale),
                                    room.height() / (page->Height() * realScale));
        // Text on a printer is laid out at the printer's resolution, so the page is drawn at
        // its real scale and the painter moves and shrinks it.
        painter.save();
        painter.translate(room.topLeft());
        if (fit < 1) painter.scale(fit, fit);
        DrawPreparedPage(*page, i, *canvas, realScale, 0, 0, true);
        painter.restore();
    }
    canvas.reset();
    if (painter.isActive()) painter.end();
}

} // namespace cf
