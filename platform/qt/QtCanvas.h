// The canvas over a QPainter: paints a QImage, a widget or a QPrinter the same way.
#pragma once

#include "platform/Canvas.h"
#include "platform/FontResolver.h"

#include <QPainter>
#include <QPoint>
#include <QRawFont>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace cf {

// Draws on a painter that the caller owns and keeps active while the canvas is used. Text needs
// a running QGuiApplication (Qt loads raw fonts through its platform font database).
class QtCanvas : public Canvas {
public:
    // Resolution 0 takes the paint device's logical resolution.
    explicit QtCanvas(QPainter& painter, bool isPrinter = false, int pixelsPerInchX = 0,
                      int pixelsPerInchY = 0);
    ~QtCanvas() override;

    int PixelsPerInchX() const override { return m_ppiX; }
    int PixelsPerInchY() const override { return m_ppiY; }
    bool IsPrinter() const override { return m_isPrinter; }

    void FillRect(const TRect& rect) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(const TPoint* points, int count) override;
    void Rectangle(const TRect& rect) override;
    void Ellipse(const TRect& rect) override;
    void TextOut(int x, int y, unsigned options, const TRect* clip, std::u16string_view text,
                 const int* advances) override;
    void SaveClip() override;
    void RestoreClip() override;
    void IntersectClip(const TRect& rect) override;

private:
    QPen MakePen() const;
    QBrush MakeBrush() const;
    const QRawFont& RawFont(const ResolvedFont& resolved, int emPixels);

    QPainter& m_painter;
    bool m_isPrinter;
    int m_ppiX, m_ppiY;
    QPoint m_penPos;
    int m_savedClips = 0;
    std::map<std::pair<std::string, int>, QRawFont> m_rawFonts;
    // Scratch buffers of the current run, reused between runs.
    std::vector<quint32> m_glyphs;
    std::vector<QPointF> m_positions;
    // The glyphs of the current run that other fonts' faces draw, by face.
    struct OtherFaceRun {
        std::vector<quint32> Glyphs;
        std::vector<QPointF> Positions;
    };
    std::map<const FontFace*, OtherFaceRun> m_others;
};

} // namespace cf
