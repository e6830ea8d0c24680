// Drawing and measuring of views and memos through the layout engine.
#include "report/TfrxCustomMemoView.h"

#include "platform/Canvas.h"
#include "report/TfrxDrawText.h"
#include "report/TfrxReport.h"
#include "report/frxRound.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace cf {
namespace {

// The box both layout rectangles get when the memo sizes itself to its text.
constexpr TRect kAutoWidthBox{0, 0, 10000, 10000};

// fsDouble is drawn as a single solid line, and fsAltDot and fsSquare as plain dots; any value
// outside the switch also gets a solid pen.
CanvasPen PenOf(TfrxFrameStyle style) {
    switch (style) {
    case fsSolid:
    case fsDouble:
        return CanvasPen::Solid;
    case fsDash:
        return CanvasPen::Dash;
    case fsDot:
    case fsAltDot:
    case fsSquare:
        return CanvasPen::Dot;
    case fsDashDot:
        return CanvasPen::DashDot;
    case fsDashDotDot:
        return CanvasPen::DashDotDot;
    }
    return CanvasPen::Solid;
}

} // namespace

void TfrxView::BeginDraw(Canvas&, Extended scaleX, Extended scaleY, Extended offsetX,
                         Extended offsetY, const TfrxDrawOptions& options) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_offsetX = offsetX;
    m_offsetY = offsetY;
    // The position comes from the options rather than directly from Left and Top, and each edge is
    // rounded from its own unrounded sum: left 10.4 and width 20.4 at scale 1 give m_x 10 and m_x1
    // 31, a width of 21.
    const Extended left = options.Left(*this), top = options.Top(*this);
    m_x = Round(offsetX + scaleX * left);
    m_y = Round(offsetY + scaleY * top);
    m_x1 = Round(offsetX + scaleX * (left + Width()));
    m_y1 = Round(offsetY + scaleY * (top + Height()));
    // The shadow fits inside the object's size: the box shrinks by the scaled shadow width, and
    // DrawFrame paints the shadow in the strip that this frees.
    if (Frame.DropShadow) {
        m_x1 -= Round(scaleX * Frame.ShadowWidth);
        m_y1 -= Round(scaleY * Frame.ShadowWidth);
    }
    m_dx = m_x1 - m_x;
    m_dy = m_y1 - m_y;
}

void TfrxView::DrawBackground(Canvas& canvas) {
    const TRect box{m_x, m_y, m_x1, m_y1};
    const TColor color = DrawnColor();
    // clNone skips the fill and leaves what lies underneath visible; a pattern brush other than
    // bsSolid or bsClear is then laid over the fill in the frame color.
    if (color != clNone) {
        canvas.SetBrush(color, CanvasBrush::Solid);
        canvas.FillRect(box);
    }
    if (BrushStyle != bsSolid && BrushStyle != bsClear) {
        canvas.SetBrush(Frame.Color(), static_cast<CanvasBrush>(BrushStyle));
        canvas.FillRect(box);
    }
}

void TfrxView::DrawFrame(Canvas& canvas, const TfrxDrawOptions& options) {
    if (Frame.DropShadow) {
        const int sx = Round(m_scaleX * Frame.ShadowWidth);
        const int sy = Round(m_scaleY * Frame.ShadowWidth);
        canvas.SetBrush(Frame.ShadowColor, CanvasBrush::Solid);
        // The right strip starts sy below the top, and the bottom strip starts sx right of the
        // left edge, so the shadow looks offset down and to the right.
        canvas.FillRect(TRect{m_x1, m_y + sy, m_x1 + sx, m_y1 + sy});
        canvas.FillRect(TRect{m_x + sx, m_y1, m_x1 + sx, m_y1 + sy});
    }
    // The shadow above is drawn even when this returns early, that is, when no side is set, the
    // color is clNone or the drawn width is 0.
    if (Frame.Typ.Empty() || Frame.Color() == clNone || DrawnFrameWidth(options) == 0) return;
    auto side = [&](const TfrxFrameLine& line, Extended scale, int x0, int y0, int x1, int y1) {
        // The pen width is the line's width at the scale across it, at least one pixel: horizontal
        // sides use scaleY and vertical sides scaleX.
        canvas.SetPen(Frame.Color(), std::max(1, Round(line.Width * scale)), PenOf(line.Style));
        canvas.MoveTo(x0, y0);
        canvas.LineTo(x1, y1);
    };
    if (Frame.Typ.Contains(ftTop)) side(Frame.TopLine, m_scaleY, m_x, m_y, m_x1, m_y);
    if (Frame.Typ.Contains(ftRight)) side(Frame.RightLine, m_scaleX, m_x1, m_y, m_x1, m_y1);
    if (Frame.Typ.Contains(ftBottom)) side(Frame.BottomLine, m_scaleY, m_x, m_y1, m_x1, m_y1);
    if (Frame.Typ.Contains(ftLeft)) side(Frame.LeftLine, m_scaleX, m_x, m_y, m_x, m_y1);
}

void TfrxView::Draw(Canvas& canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                    Extended offsetY, const TfrxDrawOptions& options) {
    // The background goes first so that the frame lines stay on top of it.
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY, options);
    DrawBackground(canvas);
    DrawFrame(canvas, options);
}

// A memo lays out through its report's engine; the report is prepared and drawn on one thread.
TfrxDrawText& TfrxCustomMemoView::DrawTextEngine() const {
    if (TfrxReport* report = Report()) return report->Layout();
    // thread_local gives each thread its own engine for memos outside a report, so setting it up
    // on one thread does not disturb another.
    thread_local TfrxDrawText withoutReport;
    return withoutReport;
}

TRect TfrxCustomMemoView::TextRectIn(int x, int y, int x1, int y1, Extended scaleX, Extended scaleY,
                                     const TfrxDrawOptions& options) const {
    const Extended fw = DrawnFrameWidth(options);
    // Each set side gives up half the drawn frame width: with width 3 at scale 1, x moves by
    // Round(1) = 1 and x1 by Round(1.5) = 2, and GapX 2 then leaves the text from x+3 to x1-2-2+1
    // = x1-3.
    if (Frame.Typ.Contains(ftLeft)) x += Round((scaleX * fw - 1) / 2);
    if (Frame.Typ.Contains(ftRight)) x1 -= Round(scaleX * fw / 2);
    if (Frame.Typ.Contains(ftTop)) y += Round((scaleY * fw - 1) / 2);
    if (Frame.Typ.Contains(ftBottom)) y1 -= Round(scaleY * fw / 2);
    const int gx = Round(scaleX * GapX), gy = Round(scaleY * GapY);
    return TRect{x + gx, y + gy, x1 - gx + 1, y1 - gy + 1};
}

void TfrxCustomMemoView::BeginDraw(Canvas& canvas, Extended scaleX, Extended scaleY,
                                   Extended offsetX, Extended offsetY,
                                   const TfrxDrawOptions& options) {
    // The base call must run first, because TextRectIn reads the m_x to m_y1 box that it sets.
    TfrxView::BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY, options);
    const TRect text = TextRectIn(m_x, m_y, m_x1, m_y1, scaleX, scaleY, options);
    m_textLeft = text.Left;
    m_textTop = text.Top;
    m_textRight = text.Right;
    m_textBottom = text.Bottom;
}

void TfrxCustomMemoView::SetUpLayout(TfrxDrawText& engine, Extended scaleX, Extended scaleY,
                                     const TRect& layoutRect, const TRect& deviceRect) const {
    SetUpLayout(engine, scaleX, scaleY, layoutRect, deviceRect, Memo);
}

void TfrxCustomMemoView::SetUpLayout(TfrxDrawText& engine, Extended scaleX, Extended scaleY,
                                     const TRect& layoutRect, const TRect& deviceRect,
                                     const std::vector<std::u16string>& lines) const {
    engine.UseDefaultCharset = UseDefaultCharset;
    engine.SetFont(LayoutFont());
    engine.SetOptions(WordWrap, AllowHTMLTags, RTLReading, WordBreak, Clipped, Wysiwyg, Rotation);
    engine.SetGaps(ParagraphGap, CharSpacing, LineSpacing);
    // Output is not scaled for a printer beyond its resolution.
    const Extended printScale = 1;
    // printScale stays 1, so only scaleX and scaleY size the output.
    engine.SetDimensions(scaleX, scaleY, printScale, layoutRect, deviceRect);
    engine.SetText(lines);
}

void TfrxCustomMemoView::SetDrawParams(Canvas& canvas, Extended scaleX, Extended scaleY,
                                       Extended offsetX, Extended offsetY,
                                       const TfrxDrawOptions& options) {
    LayOut(canvas, scaleX, scaleY, offsetX, offsetY, options, Memo);
}

void TfrxCustomMemoView::LayOut(Canvas& canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                                Extended offsetY, const TfrxDrawOptions& options,
                                const std::vector<std::u16string>& lines) {
    // An engine passed in the options takes precedence over the report's engine or the thread's
    // own engine.
    TfrxDrawText& engine = options.Layout ? *options.Layout : DrawTextEngine();
    // The text is measured at scale 1 in the 10000-unit box, then gaps, frame and shadow are
    // added; Left moves so right-aligned text keeps its right edge and centered text its center:
    // width 100 growing to 140 with haCenter moves Left by -20.
    if (AutoWidth) {
        SetUpLayout(engine, 1, 1, kAutoWidthBox, kAutoWidthBox);
        const Extended oldWidth = Width();
        const Extended newWidth = engine.CalcWidth() + AdjustCalcWidth(options);
        if (HAlign == haRight)
            SetLeft(Left() + oldWidth - newWidth);
        else if (HAlign == haCenter)
            SetLeft(Left() + (oldWidth - newWidth) / 2);
        SetWidth(newWidth);
    }

    // BeginDraw runs twice, first at the requested scale and offset for the device rectangle, then
    // at scale 1 with no offset for the layout rectangle in report units; the second call leaves
    // the box at scale 1.
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY, options);
    const TRect deviceRect{m_textLeft, m_textTop, m_textRight, m_textBottom};
    BeginDraw(canvas, 1, 1, 0, 0, options);
    const TRect layoutRect{m_textLeft, m_textTop, m_textRight, m_textBottom};
    SetUpLayout(engine, scaleX, scaleY, layoutRect, deviceRect, lines);
    // The paragraph flags, which DrawPart keeps up to date, are passed after the text is set.
    engine.SetParaBreaks(FirstParaBreak, LastParaBreak);
}

void TfrxCustomMemoView::Draw(Canvas& canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                              Extended offsetY, const TfrxDrawOptions& options) {
    TfrxDrawText& engine = options.Layout ? *options.Layout : DrawTextEngine();
    // LayOut gets the copy with the macros expanded, and under AutoWidth it may resize and move
    // the memo before the box is computed.
    LayOut(canvas, scaleX, scaleY, offsetX, offsetY, options, DrawnMemo(options));
    // LayOut left the box at scale 1; this call restores it at the drawing scale before the
    // background, frame and underlines use it.
    TfrxView::BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY, options);
    DrawBackground(canvas);
    DrawFrame(canvas, options);
    if (Underlines && Rotation == 0) {
        canvas.SetPen(Frame.Color(), std::max(1, Round(DrawnFrameWidth(options) * scaleX)),
                      CanvasPen::Solid);
        const Extended lineHeight = engine.LineHeight();
        // The first rule lies one line height below m_y + (GapY - LineSpacing + 1) * scaleY: GapY
        // 1, LineSpacing 2 and line height 15 at scale 1 give rules at m_y+15, m_y+30 and so on
        // until one reaches m_y1; a line height of 0 draws none.
        const Extended top = m_y + (GapY - LineSpacing + 1) * scaleY;
        for (int j = 1; lineHeight > 0; ++j) {
            const int y = Round(top + j * lineHeight * scaleY);
            if (y >= m_y1) break;
            canvas.MoveTo(m_x, y);
            canvas.LineTo(m_x1, y);
        }
    }
    // The text is drawn last, over the background, frame and underlines.
    engine.DrawText(canvas, HAlign, VAlign);
}

Extended TfrxCustomMemoView::CalcHeight() {
    TfrxDrawText& engine = DrawTextEngine();
    TRect rect = kAutoWidthBox;
    if (!AutoWidth) {
        // Without AutoWidth the height is measured against the memo's own text rectangle at scale
        // 1 on the engine's measuring canvas; with AutoWidth the 10000-unit box is used instead.
        BeginDraw(engine.MeasuringCanvas(), 1, 1, 0, 0);
        rect = TRect{m_textLeft, m_textTop, m_textRight, m_textBottom};
    }
    SetUpLayout(engine, 1, 1, rect, rect);
    // The gap, frame and shadow allowance is added before the result is rounded.
    return Round(engine.CalcHeight() + AdjustCalcHeight());
}

Extended TfrxCustomMemoView::CalcWidth() {
    TfrxDrawText& engine = DrawTextEngine();
    SetUpLayout(engine, 1, 1, kAutoWidthBox, kAutoWidthBox);
    return Round(engine.CalcWidth() + AdjustCalcWidth());
}

Extended TfrxCustomMemoView::AdjustCalcHeight() {
    // This uses Frame.Width(), because no options reach this method: GapY 1 with a top and bottom
    // of width 2 gives 2 + 0.5 + 1 = 3.5.
    Extended result = 2 * GapY;
    const Extended fw = Frame.Width();
    if (Frame.Typ.Contains(ftTop)) result += (fw - 1) / 2;
    if (Frame.Typ.Contains(ftBottom)) result += fw / 2;
    if (Frame.DropShadow) result += Frame.ShadowWidth;
    return result;
}

Extended TfrxCustomMemoView::AdjustCalcWidth(const TfrxDrawOptions& options) {
    Extended result = 2 * GapX;
    const Extended fw = DrawnFrameWidth(options);
    // The same halving of the frame width as TextRectIn, applied to the left and right sides.
    if (Frame.Typ.Contains(ftLeft)) result += (fw - 1) / 2;
    if (Frame.Typ.Contains(ftRight)) result += fw / 2;
    if (Frame.DropShadow) result += Frame.ShadowWidth;
    return result;
}

std::u16string TfrxCustomMemoView::WrapText(bool wrapWords) {
    TfrxDrawText& engine = DrawTextEngine();
    if (!wrapWords) {
        engine.SetOptions(WordWrap, AllowHTMLTags, RTLReading, WordBreak, Clipped, Wysiwyg,
                          Rotation);
        // Without word wrapping the engine only takes this memo's options and strips tags from the
        // joined text; no rectangles or text are laid out.
        return engine.DeleteTags(Text());
    }
    SetDrawParams(engine.MeasuringCanvas(), 1, 1, 0, 0);
    return engine.GetWrappedText();
}

void TfrxCustomMemoView::InitPart() {
    // Splitting starts from the whole text, with both paragraph flags cleared.
    m_partText = Text();
    FirstParaBreak = false;
    LastParaBreak = false;
}

Extended TfrxCustomMemoView::DrawPart() {
    TfrxDrawText& engine = DrawTextEngine();
    // Each call lays out what the part before left: the part that fits stays in Memo, and the
    // overflow goes back into m_partText for the next call.
    SetText(m_partText);
    // This part continues a paragraph when the part before ended inside one.
    FirstParaBreak = LastParaBreak;
    SetDrawParams(engine.MeasuringCanvas(), 1, 1, 0, 0);
    const std::u16string kept = engine.GetInBoundsText();
    bool paraBreak = false;
    std::u16string rest = engine.GetOutBoundsText(paraBreak);
    const Extended unused = engine.UnusedSpace();
    m_partText = std::move(rest);
    SetText(kept);
    LastParaBreak = paraBreak;
    // When the engine reports no unused space, the memo's full Height is returned instead.
    return unused == 0 ? Height() : unused;
}

} // namespace cf
