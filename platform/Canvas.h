// The device canvas the report draws on: brush, pen, shapes, fonts and positioned text runs.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

class FontFace;

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

struct TPoint {
    int X = 0, Y = 0;
};

// Brush styles in the order of the framework's TBrushStyle, so the values convert directly.
enum class CanvasBrush : std::uint8_t {
    Solid,
    Clear,
    Horizontal,
    Vertical,
    FDiagonal,
    BDiagonal,
    Cross,
    DiagCross
};

enum class CanvasPen : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Clear };

// A canvas font: a framework font as the device sees it, with the angle of its baseline.
struct CanvasFont {
    std::string Name = "Arial";
    // Negative: em in device pixels; positive: cell height (ascent + descent).
    int Height = -13;
    TFontStyles Style = 0;
    TColor Color = clBlack;
    int Charset = 1; // DEFAULT_CHARSET
    // Angle of the baseline in tenths of a degree, counter-clockwise.
    int Orientation = 0;
    bool operator==(const CanvasFont&) const = default;
};

// Options of TextOut.
inline constexpr unsigned ETO_CLIPPED = 0x0004;
inline constexpr unsigned ETO_RTLREADING = 0x0080;

// Abstract canvas. Measuring is the same on every canvas (the font services at the font's pixel
// size), drawing is the implementation's. Coordinates are device pixels, y downwards.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int PixelsPerInchX() const = 0;
    virtual int PixelsPerInchY() const = 0;
    virtual bool IsPrinter() const { return false; }

    // Held while a caller measures or draws on a canvas that others may share.
    std::recursive_mutex& Lock() { return m_lock; }

    // Brush: fills of FillRect, Rectangle and Ellipse. A hatch paints only its lines.
    void SetBrush(TColor color, CanvasBrush style) {
        m_brushColor = color;
        m_brushStyle = style;
    }
    TColor BrushColor() const { return m_brushColor; }
    CanvasBrush BrushStyle() const { return m_brushStyle; }

    // Pen: outlines and lines. Width in device pixels (0 draws one pixel).
    void SetPen(TColor color, int width, CanvasPen style) {
        m_penColor = color;
        m_penWidth = width;
        m_penStyle = style;
    }
    TColor PenColor() const { return m_penColor; }
    int PenWidth() const { return m_penWidth; }
    CanvasPen PenStyle() const { return m_penStyle; }

    // Fills with the brush, no outline; right and bottom are exclusive.
    virtual void FillRect(const TRect& rect) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Polyline(const TPoint* points, int count) = 0;
    // Filled with the brush and outlined with the pen.
    virtual void Rectangle(const TRect& rect) = 0;
    virtual void Ellipse(const TRect& rect) = 0;

    // Transparent background: text cells are not filled before text is written.
    void SetBackgroundTransparent(bool transparent) { m_transparent = transparent; }
    bool BackgroundTransparent() const { return m_transparent; }

    void SetFont(const CanvasFont& font);
    const CanvasFont& Font() const { return m_font; }
    void SetFontStyle(TFontStyles style);
    void SetFontHeight(int height);
    void SetFontColor(TColor color);

    // The font's em in device pixels.
    int FontEmPixels();
    // The face the current font resolves to (never null once measured).
    FontFace& Face();

    // Running extents of a text in the current font, saturating at 32767 as GDI's partial
    // extents do; `extents` holds text.size() entries. Returns the last extent.
    int PartialExtents(std::u16string_view text, int* extents);
    // Width (unsaturated sum of advances) of a text in the current font.
    long TextWidth(std::u16string_view text);
    // Cell height of the current font (tmHeight).
    int TextHeight();

    // Writes a run with its top-left corner at (x, y) (along the font's orientation). `advances`
    // gives the distance from each character to the next (null: the font's own advances);
    // with ETO_CLIPPED, nothing outside `clip` is painted.
    virtual void TextOut(int x, int y, unsigned options, const TRect* clip,
                         std::u16string_view text, const int* advances) = 0;

    // The layout's structure of the text it draws: a wrapped line follows, which begins a
    // paragraph (a source line of the text) or continues the one before. A device that keeps
    // the text's structure (a tagged PDF page) follows it; the others need not.
    virtual void BeginTextLine(bool paragraphStart) { (void)paragraphStart; }

    // Clip region stack: IntersectClip narrows the current clip until the matching RestoreClip.
    virtual void SaveClip() = 0;
    virtual void RestoreClip() = 0;
    virtual void IntersectClip(const TRect& rect) = 0;

protected:
    // Called after the font changed in any way.
    virtual void FontChanged() {}

    // The advances of a run for TextOut: those handed in, or else the current font's own (the
    // second half of a surrogate pair advances nothing), valid until the next call.
    const int* RunAdvances(std::u16string_view text, const int* advances);

private:
    std::recursive_mutex m_lock;
    CanvasFont m_font;
    FontFace* m_face = nullptr;
    int m_emPixels = 0;
    TColor m_brushColor = clWhite;
    CanvasBrush m_brushStyle = CanvasBrush::Solid;
    TColor m_penColor = clBlack;
    int m_penWidth = 1;
    CanvasPen m_penStyle = CanvasPen::Solid;
    bool m_transparent = false;
    std::vector<int> m_ownAdvances;
};

} // namespace cf
