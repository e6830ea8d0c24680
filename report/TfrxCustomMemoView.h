// The text object: its lines, expression and layout settings, and the print-time steps.
#pragma once

#include "platform/Canvas.h"
#include "platform/Variant.h"
#include "report/TfrxFormat.h"
#include "report/TfrxHighlight.h"
#include "report/TfrxStretcheable.h"

#include <string>
#include <vector>

namespace cf {

class TfrxDrawText;

class TfrxCustomMemoView : public TfrxStretcheable {
public:
    TfrxCustomMemoView();
    const char* ClassName() const override { return "TfrxCustomMemoView"; }

    // The lines of the text.
    std::vector<std::u16string> Memo;
    // The lines joined, each followed by CR LF.
    std::u16string Text() const;
    // Splits at CR LF, CR, LF and U+2028.
    void SetText(std::u16string_view text);

    bool AllowExpressions = true;
    std::string ExpressionDelimiters = "[,]";
    bool AllowHTMLTags = false;
    TfrxHAlign HAlign = haLeft;
    TfrxVAlign VAlign = vaTop;
    bool WordWrap = true;
    bool WordBreak = false;
    bool Wysiwyg = true;
    bool Clipped = true;
    bool AutoWidth = false;
    Extended GapX = 2;
    Extended GapY = 1;
    Extended LineSpacing = 2;
    Extended CharSpacing = 0;
    Extended ParagraphGap = 0;
    int Rotation = 0;
    bool RTLReading = false;
    bool Underlines = false;
    bool UseDefaultCharset = false;
    bool HideZeros = false;
    bool SuppressRepeated = false;
    bool FirstParaBreak = false;
    bool LastParaBreak = false;
    TfrxFormat DisplayFormat;
    TfrxHighlight Highlight;
    TfrxCustomMemoView* FlowTo = nullptr;
    std::string Style;

    // Run-time state.
    Variant Value;      // value of the last evaluated expression
    Variant LastValue;  // last printed value, for SuppressRepeated
    int TotalPages = 0; // for the text macros
    int CopyNo = 0;

    // Whether the text holds "[TotalPages#]" or "[CopyName#]", which preparation leaves for
    // the drawing or export that knows the page count.
    bool HasPageMacros() const;
    // Puts TotalPages in place of "[TotalPages#]" and the copy name (none is ever set) in place
    // of "[CopyName#]".
    void ExpandPageMacros();
    // The lines a drawing with the options shows: Memo with the page macros put in place (the
    // options' page count, or TotalPages).
    std::vector<std::u16string> DrawnMemo(const TfrxDrawOptions& options) const;

    void BeforePrint() override;
    void GetData() override;
    void AfterPrint() override;
    std::u16string GetComponentText() override { return Text(); }

    // Layout (drawing and measuring).
    void BeginDraw(Canvas& canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                   Extended offsetY, const TfrxDrawOptions& options = {}) override;
    void Draw(Canvas& canvas, Extended scaleX, Extended scaleY, Extended offsetX, Extended offsetY,
              const TfrxDrawOptions& options = {}) override;
    TColor DrawnColor() const override { return Highlight.Active ? Highlight.Color : Color; }
    // Feeds the memo's settings into the options' layout engine (or DrawTextEngine()) and lays
    // Memo out as it stands.
    void SetDrawParams(Canvas& canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                       Extended offsetY, const TfrxDrawOptions& options = {});
    Extended CalcHeight() override;
    virtual Extended CalcWidth();
    Extended AdjustCalcHeight();
    Extended AdjustCalcWidth(const TfrxDrawOptions& options = {});
    std::u16string WrapText(bool wrapWords);
    void InitPart() override;
    Extended DrawPart() override;
    // The text DrawPart left for the next part (empty when all of it was kept).
    const std::u16string& RemainingPart() const { return m_partText; }

    // The layout engine of the memo's report; a memo outside any report has one of its thread.
    TfrxDrawText& DrawTextEngine() const;
    // The font the text is laid out in: the highlight's while it is active.
    const TFont& LayoutFont() const { return Highlight.Active ? Highlight.Font : Font(); }
    // Configures `engine` for the memo's text, the one sequence every caller of the layout
    // uses: charset use, LayoutFont, options and gaps, then the scales and both rectangles, then
    // the text (Memo, or the lines given), which it wraps.
    void SetUpLayout(TfrxDrawText& engine, Extended scaleX, Extended scaleY,
                     const TRect& layoutRect, const TRect& deviceRect) const;
    void SetUpLayout(TfrxDrawText& engine, Extended scaleX, Extended scaleY,
                     const TRect& layoutRect, const TRect& deviceRect,
                     const std::vector<std::u16string>& lines) const;
    // The text rectangle of the box (x, y)-(x1, y1) at the given scales: the box less the frame
    // sides (as wide as the options draw them) and the gaps, its right and bottom one pixel
    // beyond the gap.
    TRect TextRectIn(int x, int y, int x1, int y1, Extended scaleX, Extended scaleY,
                     const TfrxDrawOptions& options = {}) const;

protected:
    // Text rectangle computed by BeginDraw.
    int m_textLeft = 0, m_textTop = 0, m_textRight = 0, m_textBottom = 0;
    // Text still to print when the memo is split across pages.
    std::u16string m_partText;

private:
    // SetDrawParams with the lines to lay out.
    void LayOut(Canvas& canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                Extended offsetY, const TfrxDrawOptions& options,
                const std::vector<std::u16string>& lines);

    std::vector<std::u16string> m_savedMemo;
};

class TfrxMemoView : public TfrxCustomMemoView {
public:
    const char* ClassName() const override { return "TfrxMemoView"; }
};

} // namespace cf
