// QPainter implementation of the canvas; text runs are glyph runs at the advances handed in.
#include "platform/qt/QtCanvas.h"

#include "platform/Exception.h"
#include "platform/FontFace.h"
#include "platform/TextApplication.h"
#include "platform/Utf16.h"

#include <QBrush>
#include <QCoreApplication>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPen>

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace cf {
namespace {

// Builds the QColor from ColorToRGB's value, with red in the low byte, green in the next and blue
// in the third, so 0x00FF8000 gives QColor(0x00, 0x80, 0xFF).
QColor ToQColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

bool IsNoColor(TColor color) {
    return color == clNone;
}

// Raw fonts loaded from their files, shared by every canvas of the process (each memo's bitmap,
// each form of a bulk run) and given up with the application object they were loaded under. The
// table itself is never destroyed: raw fonts must not outlive Qt's font engines at exit.
using RawFontTable = std::map<std::pair<std::string, int>, QRawFont>;
std::mutex g_rawFontsMutex;
RawFontTable* const g_rawFonts = new RawFontTable;

// Runs as a Qt post routine when the application object goes away; emptying the table makes the
// next LoadedRawFont register the routine again for any later application object.
void ForgetRawFonts() {
    std::lock_guard lock(g_rawFontsMutex);
    g_rawFonts->clear();
}

QRawFont LoadedRawFont(const std::string& file, int emPixels) {
    std::lock_guard lock(g_rawFontsMutex);
    // The table also stays empty after loads that fail, so this branch can run many times;
    // removing before adding keeps a single registration of the routine.
    if (g_rawFonts->empty()) { // once per application object
        qRemovePostRoutine(ForgetRawFonts);
        qAddPostRoutine(ForgetRawFonts);
    }
    auto key = std::make_pair(file, emPixels);
    if (auto it = g_rawFonts->find(key); it != g_rawFonts->end()) return it->second;
    QRawFont raw(QString::fromStdString(file), emPixels, QFont::PreferDefaultHinting);
    // Invalid fonts are not cached, so a later call retries the file; the caller decides what an
    // invalid result means.
    if (raw.isValid()) g_rawFonts->emplace(std::move(key), raw);
    return raw;
}

Qt::BrushStyle ToQtBrush(CanvasBrush style) {
    switch (style) {
    case CanvasBrush::Solid:
        return Qt::SolidPattern;
    case CanvasBrush::Clear:
        return Qt::NoBrush;
    case CanvasBrush::Horizontal:
        return Qt::HorPattern;
    case CanvasBrush::Vertical:
        return Qt::VerPattern;
    case CanvasBrush::FDiagonal:
        return Qt::FDiagPattern;
    case CanvasBrush::BDiagonal:
        return Qt::BDiagPattern;
    case CanvasBrush::Cross:
        return Qt::CrossPattern;
    case CanvasBrush::DiagCross:
        return Qt::DiagCrossPattern;
    }
    // Fallback for a value outside the listed styles.
    return Qt::NoBrush;
}

Qt::PenStyle ToQtPen(CanvasPen style) {
    switch (style) {
    case CanvasPen::Solid:
        return Qt::SolidLine;
    case CanvasPen::Dash:
        return Qt::DashLine;
    case CanvasPen::Dot:
        return Qt::DotLine;
    case CanvasPen::DashDot:
        return Qt::DashDotLine;
    case CanvasPen::DashDotDot:
        return Qt::DashDotDotLine;
    case CanvasPen::Clear:
        return Qt::NoPen;
    }
    return Qt::SolidLine;
}

// QRect takes a width, not a right edge: Left 10, Top 5, Width() 20 gives a QRect whose right() is
// 29.
QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

} // namespace

QtCanvas::QtCanvas(QPainter& painter, bool isPrinter, int pixelsPerInchX, int pixelsPerInchY)
    : m_painter(painter), m_isPrinter(isPrinter), m_ppiX(pixelsPerInchX), m_ppiY(pixelsPerInchY) {
    QPaintDevice* device = painter.device();
    // A resolution of 0 or below falls back to the device's logical resolution, or to 96 when the
    // painter has no device.
    if (m_ppiX <= 0) m_ppiX = device ? device->logicalDpiX() : 96;
    if (m_ppiY <= 0) m_ppiY = device ? device->logicalDpiY() : 96;
    // Antialiasing is off so lines and shape edges fall on whole pixels.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

QtCanvas::~QtCanvas() {
    // Restores every clip level SaveClip left open, so the caller's painter gets back its own
    // saved state.
    while (m_savedClips > 0)
        RestoreClip();
}

QPen QtCanvas::MakePen() const {
    // A clear style or clNone colour gives no pen at all, so outlines and lines are skipped.
    if (PenStyle() == CanvasPen::Clear || IsNoColor(PenColor())) return QPen(Qt::NoPen);
    QPen pen(ToQColor(PenColor()));
    // Width 0 is Qt's cosmetic one-pixel pen, used for any width of 1 or less.
    pen.setWidth(PenWidth() <= 1 ? 0 : PenWidth());
    pen.setStyle(ToQtPen(PenStyle()));
    // Flat caps and miter joins keep the stroke from reaching past the given end points.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QBrush QtCanvas::MakeBrush() const {
    if (BrushStyle() == CanvasBrush::Clear || IsNoColor(BrushColor())) return QBrush(Qt::NoBrush);
    return QBrush(ToQColor(BrushColor()), ToQtBrush(BrushStyle()));
}

void QtCanvas::FillRect(const TRect& rect) {
    QBrush brush = MakeBrush();
    // No brush, or an empty or inverted rectangle, draws nothing.
    if (brush.style() == Qt::NoBrush || rect.Width() <= 0 || rect.Height() <= 0) return;
    m_painter.fillRect(ToQRect(rect), brush);
}

void QtCanvas::MoveTo(int x, int y) {
    m_penPos = QPoint(x, y);
}

void QtCanvas::LineTo(int x, int y) {
    m_painter.setPen(MakePen());
    m_painter.drawLine(m_penPos, QPoint(x, y));
    // The pen position moves to the end point so that successive LineTo calls draw a connected
    // path.
    m_penPos = QPoint(x, y);
}

void QtCanvas::Polyline(const TPoint* points, int count) {
    // Fewer than two points draw nothing and leave the pen position where it was.
    if (count < 2) return;
    m_painter.setPen(MakePen());
    for (int i = 1; i < count; ++i)
        m_painter.drawLine(QPoint(points[i - 1].X, points[i - 1].Y),
                           QPoint(points[i].X, points[i].Y));
    m_penPos = QPoint(points[count - 1].X, points[count - 1].Y);
}

void QtCanvas::Rectangle(const TRect& rect) {
    m_painter.setPen(MakePen());
    m_painter.setBrush(MakeBrush());
    // The outline lies inside the rectangle: right and bottom are exclusive.
    m_painter.drawRect(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
    // The brush is cleared again so the painter does not keep this fill after the call.
    m_painter.setBrush(Qt::NoBrush);
}

void QtCanvas::Ellipse(const TRect& rect) {
    m_painter.setPen(MakePen());
    m_painter.setBrush(MakeBrush());
    // Same inset as Rectangle: a rectangle 10 wide is drawn as an ellipse in a QRect 9 wide.
    m_painter.drawEllipse(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
    m_painter.setBrush(Qt::NoBrush);
}

// The cache is kept per canvas and keyed by file and em size; references into the std::map stay
// valid as entries are added, so TextOut can hold the result.
const QRawFont& QtCanvas::RawFont(const ResolvedFont& resolved, int emPixels) {
    const std::string& file = resolved.FilePath;
    auto key = std::make_pair(file, emPixels);
    auto it = m_rawFonts.find(key);
    if (it != m_rawFonts.end()) return it->second;
    QRawFont raw;
    if (m_isPrinter) {
        // A font of the font database keeps its file name, so a PDF printer embeds it with a
        // ToUnicode map and the printed text stays text; a font loaded from bytes would be
        // printed as outlines. Taken only when it is the very face resolved.
        QFont font(QString::fromStdString(resolved.Family));
        font.setPixelSize(emPixels);
        font.setBold((resolved.Style & fsBold) != 0);
        font.setItalic((resolved.Style & fsItalic) != 0);
        // No font merging, so the raw font comes from one face only.
        font.setStyleStrategy(QFont::NoFontMerging);
        QRawFont fromDatabase = QRawFont::fromFont(font);
        // The database font is used only when its family, boldness (weight DemiBold or more) and
        // italic state all match the resolved face; otherwise the file itself is loaded.
        if (fromDatabase.isValid() &&
            fromDatabase.familyName() == QString::fromStdString(resolved.Family) &&
            (fromDatabase.weight() >= QFont::DemiBold) == ((resolved.Style & fsBold) != 0) &&
            (fromDatabase.style() != QFont::StyleNormal) == ((resolved.Style & fsItalic) != 0))
            raw = fromDatabase;
    }
    if (!raw.isValid()) raw = LoadedRawFont(file, emPixels);
    // Thrown when neither the database nor the file gives a valid font; nothing is cached then.
    if (!raw.isValid()) throw Exception("Cannot load font file " + file);
    return m_rawFonts.emplace(key, raw).first->second;
}

void QtCanvas::TextOut(int x, int y, unsigned options, const TRect* clip, std::u16string_view text,
                       const int* advances) {
    if (text.empty()) return;
    // A missing application object is started here first; if there is still none, text cannot be
    // drawn.
    if (!QGuiApplication::instance()) StartApplicationForText();
    if (!QGuiApplication::instance())
        throw Exception("Text output needs a running application object");
    FontFace& face = Face();
    const int em = FontEmPixels();
    const CanvasFont& font = Font();
    const QRawFont& raw = RawFont(face.Font(), em);
    const FaceMetrics metrics = face.Metrics(em);

    // From here on, advances holds one entry per UTF-16 unit of the text, as the loop below
    // indexes it.
    advances = RunAdvances(text, advances);

    m_glyphs.clear();
    m_positions.clear();
    // Letters the font lacks are drawn by the faces of other fonts, each a glyph run of its own.
    m_others.clear();
    // pen sums the advances of all the units before each glyph: "ab" with advances {7, 8} puts a
    // at 0 and b at 7, and ends at 15. The final sum is the run width used for the background and
    // the lines.
    qreal pen = 0;
    for (size_t i = 0; i < text.size();) {
        const Utf16CodePoint c = CodePointAt(text, i);
        // Spaces and no-break spaces get no glyph; they only move the pen.
        if (c.Value != u' ' && c.Value != 0xA0) {
            FontFace& drawing = face.DrawingFace(c.Value);
            if (&drawing == &face) {
                m_glyphs.push_back(face.GlyphIndex(c.Value));
                m_positions.emplace_back(pen, 0);
            } else {
                // The entry for a face is created the first time it draws a letter; each face gets
                // its own positions in run coordinates.
                OtherFaceRun& run = m_others[&drawing];
                run.Glyphs.push_back(drawing.GlyphIndex(c.Value));
                run.Positions.emplace_back(pen, 0);
            }
        }
        // A surrogate pair adds the advances of both of its units to the pen.
        for (const size_t end = i + c.Units; i < end; ++i)
            pen += advances[i];
    }

    // Clip, translation, rotation and pen stay local to this call; restore undoes them.
    m_painter.save();
    if ((options & ETO_CLIPPED) && clip) m_painter.setClipRect(ToQRect(*clip), Qt::IntersectClip);
    m_painter.translate(x, y);
    // Orientation is in tenths of a degree, counterclockwise. Qt rotates clockwise with y pointing
    // down, hence the sign: 900 gives rotate(-90), so the text runs upward.
    if (font.Orientation != 0) m_painter.rotate(-font.Orientation / 10.0);
    if (!BackgroundTransparent() && !IsNoColor(BrushColor()))
        m_painter.fillRect(QRectF(0, 0, pen, metrics.Height), ToQColor(BrushColor()));
    const QColor color = ToQColor(font.Color == clNone ? clBlack : font.Color);
    if (!m_glyphs.empty()) {
        QGlyphRun run;
        run.setRawFont(raw);
        run.setRawData(m_glyphs.data(), m_positions.data(), static_cast<int>(m_glyphs.size()));
        m_painter.setPen(color);
        // y is the top of the line, so the baseline lies Ascent below it.
        m_painter.drawGlyphRun(QPointF(0, metrics.Ascent), run);
    }
    for (auto& [other, glyphs] : m_others) {
        QGlyphRun run;
        // Loading another face's font can throw as well; by then the painter state is saved but
        // not yet restored.
        run.setRawFont(RawFont(other->Font(), em));
        run.setRawData(glyphs.Glyphs.data(), glyphs.Positions.data(),
                       static_cast<int>(glyphs.Glyphs.size()));
        m_painter.setPen(color);
        m_painter.drawGlyphRun(QPointF(0, metrics.Ascent), run);
    }
    if (font.Style & fsUnderline)
        m_painter.fillRect(
            QRectF(0, metrics.Ascent + metrics.UnderlinePosition - metrics.UnderlineThickness / 2.0,
                   pen, metrics.UnderlineThickness),
            color);
    if (font.Style & fsStrikeOut)
        m_painter.fillRect(
            QRectF(0, metrics.Ascent - metrics.StrikeoutPosition, pen, metrics.UnderlineThickness),
            color);
    m_painter.restore();
}

void QtCanvas::SaveClip() {
    // The whole painter state is saved; the count lets RestoreClip ignore calls with nothing saved
    // and lets the destructor unwind.
    m_painter.save();
    ++m_savedClips;
}

void QtCanvas::RestoreClip() {
    if (m_savedClips == 0) return;
    m_painter.restore();
    --m_savedClips;
}

void QtCanvas::IntersectClip(const TRect& rect) {
    // Narrows the current clip; only a matching RestoreClip widens it again.
    m_painter.setClipRect(ToQRect(rect), Qt::IntersectClip);
}

} // namespace cf
