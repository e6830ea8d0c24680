// The memo text layout engine: tags, widths at 600 per inch, wrapping, and drawing on a device.
#pragma once

#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/MeasureCanvas.h"
#include "report/TfrxHTMLTagsList.h"
#include "report/frxEnums.h"
#include "report/frxUnits.h"

#include <string>
#include <string_view>
#include <vector>

namespace cf {

// Paragraph flags of a wrapped line.
inline constexpr int frxFirstLine = 1;
inline constexpr int frxLastLine = 2;

// Adds k unit steps of `step` to the entries lo..hi of `values`, halving the range each time.
void SpreadSteps(int k, int lo, int hi, int step, int* values);

// The layout object holds a memo's settings between its calls. Whoever lays text out owns one
// and hands it to the code that draws (a report has one for preparing and drawing its memos, a
// PDF export one for its run); nothing else shares it.
class TfrxDrawText {
public:
    TfrxDrawText();
    TfrxDrawText(const TfrxDrawText&) = delete;
    TfrxDrawText& operator=(const TfrxDrawText&) = delete;

    void SetFont(const TFont& font);
    void SetOptions(bool wordWrap, bool htmlTags, bool rtlReading, bool wordBreak, bool clipped,
                    bool wysiwyg, int rotation);
    void SetGaps(Extended paragraphGap, Extended charSpacing, Extended lineSpacing);
    void SetDimensions(Extended scaleX, Extended scaleY, Extended printScale,
                       const TRect& layoutRect, const TRect& deviceRect);
    // Parses tags and wraps the lines.
    void SetText(const std::vector<std::u16string>& lines);
    void SetParaBreaks(bool firstParaBreak, bool lastParaBreak);
    std::u16string DeleteTags(std::u16string_view text);

    // Draws the wrapped lines into DeviceRect. Consumes the run markers of the attribute lists.
    void DrawText(Canvas& canvas, TfrxHAlign hAlign, TfrxVAlign vAlign);
    Extended CalcHeight();
    Extended CalcWidth();
    Extended LineHeight();
    Extended TextHeight();
    // The wrapped lines, each followed by CR LF.
    std::u16string GetWrappedText() const;

    // Splitting across pages.
    Extended UnusedSpace();
    // The source text of the lines that fit into LayoutRect.
    std::u16string GetInBoundsText();
    // Drops the lines that do not fit and returns their source text, prefixed with the tags
    // that restore the style of its first character; `paraBreak` tells whether the kept text
    // ends inside a paragraph.
    std::u16string GetOutBoundsText(bool& paraBreak);

    bool IsPrinter(const Canvas& canvas) const { return canvas.IsPrinter(); }

    // State of the last SetText.
    const std::vector<std::u16string>& WrappedLines() const { return m_lines; }
    const std::vector<int>& LineFlags() const { return m_lineFlags; }
    const std::u16string& PlainText() const { return m_plainText; }
    TfrxHTMLTagsList& TagsList() { return m_tags; }
    Canvas& MeasuringCanvas() { return m_canvas; }
    int FontSize() const { return m_fontSize; }
    const TRect& LayoutRect() const { return m_layoutRect; }
    const TRect& DeviceRect() const { return m_deviceRect; }

    bool UseDefaultCharset = false;

    static constexpr int kLayoutResolution = 600;
    static constexpr int kScreenResolution = 96;
    // Layout units per report pixel.
    static constexpr Extended kLayoutFactor = 6.25;

private:
    // Measures the characters of `text` with the attributes of `tags` on `canvas`: width per
    // character (running sums when `running`), each plus `spacing`, reduced for sub- and
    // superscripts. Returns the sum.
    long CharWidths(Canvas& canvas, std::u16string_view text, TfrxHTMLTags& tags, int spacing,
                    int* widths, bool running);
    // Running extents of `text` from the canvas, restarted where the measurement saturates.
    void RunningExtents(Canvas& canvas, std::u16string_view text, int* extents);
    // The text as the canvas writes it: through the code page of its font's charset, or as is.
    std::u16string_view OutputText(const Canvas& canvas, std::u16string_view text,
                                   std::u16string& buffer) const;
    void WrapLine(std::u16string line, int fullLimit, int firstLimit, int spacing);
    void AddLine(std::u16string_view text, bool hyphenated = false);
    // Syllable split of the word that overflows; the end (exclusive, absolute) of the part moved
    // onto the finished line, or -1.
    int HyphenPoint(std::u16string_view line, int wordStart, int overflow) const;
    void OutputLine(Canvas& canvas, int index, double x, double y, int dx, TfrxHAlign align);
    int DeviceFontHeight(const Canvas& canvas, int pointSize, int ppi) const;
    int InBoundsLines() const;
    Extended MeasuringTextHeight() const;
    TPoint ToDevice(double x, double y) const;

    MeasureCanvas m_canvas{kLayoutResolution};
    int m_fontSize = 0;
    TfrxHTMLTagsList m_tags;
    Extended m_charSpacing = 0, m_lineSpacing = 0, m_paragraphGap = 0;
    unsigned m_options = 0;
    TRect m_layoutRect, m_deviceRect;
    Extended m_scaleX = 1, m_scaleY = 1, m_printScale = 1;
    std::u16string m_plainText;
    int m_rotation = 0;
    bool m_rtlReading = false, m_wordWrap = true, m_wordBreak = false, m_wysiwyg = true;
    std::vector<std::u16string> m_lines;
    std::vector<int> m_lineFlags;
    // Lines that end in a hyphen the syllable split added.
    std::vector<bool> m_lineHyphenated;

    // Width arrays, grown to the longest line met and reused (no fixed line length limit).
    std::vector<int> m_widths;
    std::vector<int> m_layoutWidths;
    std::vector<int> m_gapSteps;
    std::vector<TfrxHTMLTagsList::Cut> m_cuts;
    std::u16string m_converted, m_convertedMeasure, m_convertedOutput;

    // Placement of the text block for drawing: origin and unit vectors along and across lines.
    double m_originX = 0, m_originY = 0, m_alongX = 1, m_alongY = 0, m_acrossX = 0, m_acrossY = 1;
};

} // namespace cf
