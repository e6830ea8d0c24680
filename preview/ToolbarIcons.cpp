// Toolbar icons painted with plain shapes on a 24-pixel grid.
#include "preview/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace cf {
namespace {

using Drawing = std::function<void(QPainter&)>;

// Shared colours; the drawings take their pens and brushes from these unless they set a colour of
// their own.
const QColor kInk(40, 40, 40);
const QColor kAccent(30, 100, 190);
const QColor kPaper(250, 250, 250);

// A page outline: a 1.2-wide ink border filled with paper colour, so later shapes drawn over it
// sit on the page.
void Sheet(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawRect(r);
}

void Lines(QPainter& p, double left, double right, double top, int count) {
    p.setPen(QPen(kInk, 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + 3 * i), QPointF(right, top + 3 * i));
}

// The lens spans 3.5 to 16.5 on both axes and the handle runs from (15, 15) to the corner. A sign
// holding '-' or '+' draws the horizontal bar, '+' adds the vertical one, and an empty sign
// (FindB) leaves a bare lens.
void Magnifier(QPainter& p, const QString& sign) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
    p.setPen(QPen(kAccent, 2));
    if (sign.contains(u'-') || sign.contains(u'+')) p.drawLine(QPointF(7, 10), QPointF(13, 10));
    if (sign.contains(u'+')) p.drawLine(QPointF(10, 7), QPointF(10, 13));
}

// A filled triangle 7 wide and 14 tall, centred on y 12. With `left` its point is at x and its
// base at x + 7; otherwise the base is at x and the point at x + 7.
void Triangle(QPainter& p, bool left, double x) {
    QPainterPath path;
    if (left) {
        path.moveTo(x + 7, 5);
        path.lineTo(x, 12);
        path.lineTo(x + 7, 19);
    } else {
        path.moveTo(x, 5);
        path.lineTo(x + 7, 12);
        path.lineTo(x, 19);
    }
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPath(path);
}

// A 2.5-wide bar over the same height as Triangle (5 to 19), so bar and arrow line up in the first
// and last page icons.
void Bar(QPainter& p, double x) {
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRect(QRectF(x, 5, 2.5, 14));
}

// Built once on the first call and kept for the process. The keys are the buttons' object names,
// and a name not in the map has no drawing.
const std::map<QString, Drawing>& Drawings() {
    static const std::map<QString, Drawing> drawings = {
        {"PrintB",
         [](QPainter& p) {
             // The paper sheet is drawn first, the printer body over it, then the output sheet
             // over the body; changing this order changes which shape covers which.
             Sheet(p, QRectF(7, 3, 10, 7));
             p.setBrush(QColor(170, 170, 170));
             p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
             Sheet(p, QRectF(7, 14, 10, 7));
             Lines(p, 9, 15, 17, 2);
         }},
        {"OpenB",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.2));
             p.setBrush(QColor(235, 190, 80));
             p.drawRect(QRectF(3, 7, 18, 13));
             p.drawRect(QRectF(3, 5, 7, 2));
         }},
        {"SaveB",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.2));
             p.setBrush(kAccent);
             p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
             p.setBrush(kPaper);
             p.drawRect(QRectF(7, 3, 10, 7));
             p.drawRect(QRectF(6, 13, 12, 8));
         }},
        {"ExportB",
         [](QPainter& p) {
             Sheet(p, QRectF(3, 3, 12, 17));
             Lines(p, 5, 13, 7, 4);
             p.setPen(QPen(kAccent, 2.5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(12, 14), QPointF(21, 14));
             p.drawLine(QPointF(18, 11), QPointF(21, 14));
             p.drawLine(QPointF(18, 17), QPointF(21, 14));
         }},
        {"PdfB",
         [](QPainter& p) {
             Sheet(p, QRectF(4, 2, 16, 20));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(200, 30, 30));
             // The band crosses the whole sheet and reaches past it on both sides; the label is
             // centred in the same rectangle.
             p.drawRect(QRectF(2, 11, 20, 8));
             p.setPen(Qt::white);
             QFont f = p.font();
             // A pixel size keeps the label in the drawing's own units rather than depending on
             // the device's dots per inch.
             f.setPixelSize(7);
             f.setBold(true);
             p.setFont(f);
             p.drawText(QRectF(2, 11, 20, 8), Qt::AlignCenter, "PDF");
         }},
        {"ZoomInB", [](QPainter& p) { Magnifier(p, "+"); }},
        {"ZoomOutB", [](QPainter& p) { Magnifier(p, "-"); }},
        {"FindB", [](QPainter& p) { Magnifier(p, ""); }},
        {"WholePageB",
         [](QPainter& p) {
             Sheet(p, QRectF(6, 2, 12, 20));
             Lines(p, 8, 16, 6, 5);
         }},
        {"PageWidthB",
         [](QPainter& p) {
             Sheet(p, QRectF(2, 6, 20, 16));
             p.setPen(QPen(kAccent, 2));
             p.drawLine(QPointF(4, 12), QPointF(20, 12));
             p.drawLine(QPointF(4, 12), QPointF(7, 9));
             p.drawLine(QPointF(4, 12), QPointF(7, 15));
             p.drawLine(QPointF(20, 12), QPointF(17, 9));
             p.drawLine(QPointF(20, 12), QPointF(17, 15));
         }},
        {"OutlineB",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kAccent);
             // Squares alternate between x 3 and an indented x 8, at y 4, 8.5, 13 and 17.5.
             for (int i = 0; i < 4; ++i)
                 p.drawRect(QRectF(i % 2 ? 8 : 3, 4 + 4.5 * i, 3, 3));
             // Each text line sits at its square's top plus 1.5, which is the middle of the 3-unit
             // square.
             Lines(p, 13, 21, 5.5, 1);
             Lines(p, 13, 21, 10, 1);
             Lines(p, 13, 21, 14.5, 1);
             Lines(p, 13, 21, 19, 1);
         }},
        {"PageSettingsB",
         [](QPainter& p) {
             Sheet(p, QRectF(4, 2, 14, 20));
             p.setPen(QPen(kAccent, 1, Qt::DashLine));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(7, 5, 8, 14));
         }},
        {"FirstB",
         [](QPainter& p) {
             // The bar covers x 5 to 7.5 and the triangle's point is at 9, leaving a gap of 1.5.
             Bar(p, 5);
             Triangle(p, true, 9);
         }},
        {"PriorB", [](QPainter& p) { Triangle(p, true, 8); }},
        {"NextB", [](QPainter& p) { Triangle(p, false, 9); }},
        {"LastB",
         [](QPainter& p) {
             // Mirror of FirstB: the triangle spans 8 to 15 and the bar 16.5 to 19, with the same
             // 1.5 gap.
             Triangle(p, false, 8);
             Bar(p, 16.5);
         }},
        {"FullScreenB",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 2));
             // Each corner is a polyline of two 6-unit arms that meet at a corner of the 24-unit
             // square.
             const QPointF corners[][3] = {{{3, 9}, {3, 3}, {9, 3}},
                                           {{15, 3}, {21, 3}, {21, 9}},
                                           {{21, 15}, {21, 21}, {15, 21}},
                                           {{9, 21}, {3, 21}, {3, 15}}};
             for (const auto& c : corners)
                 p.drawPolyline(c, 3);
         }},
        {"CloseB",
         [](QPainter& p) {
             p.setPen(QPen(QColor(190, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(6, 6), QPointF(18, 18));
             p.drawLine(QPointF(18, 6), QPointF(6, 18));
         }},
    };
    return drawings;
}

} // namespace

QIcon ToolbarIcon(const QString& buttonName) {
    auto it = Drawings().find(buttonName);
    // An unknown name gives a null QIcon, which callers can test with isNull().
    if (it == Drawings().end()) return {};
    QIcon icon;
    // Two pixmaps, 24 and 48 device pixels wide. The device pixel ratio lets the painter use the
    // same 24-unit coordinates for both, so one drawing serves normal and high-density screens.
    for (int scale : {1, 2}) {
        QPixmap pixmap(24 * scale, 24 * scale);
        pixmap.setDevicePixelRatio(scale);
        // A new QPixmap's content is undefined, so it is cleared to transparent before drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        it->second(painter);
        // The painter is ended before the pixmap is handed to the icon, so the pixmap is no longer
        // being painted on.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace cf
