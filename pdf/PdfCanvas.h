// A canvas that writes PDF content operators: memos draw their text and paths onto a page.
#pragma once

#include "platform/Canvas.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cf {

class PdfSink;
class PdfPageContext;
class TfrxPDFFont;

// Coordinates are device pixels, y downwards, as on every canvas; the caller writes the matrix
// that puts them onto the page ("cm") and encloses the output in "q" ... "Q". Text runs are
// written in the font records of the export's font table (one per family and style set), each
// glyph at the advance the caller hands in, so the page shows the text exactly where the layout
// put it and readers get it back as text. Fills and lines are paths in the brush and pen.
// Every operator line ends with CR LF. On a tagged page, text runs are marked as content of the
// paragraph the layout puts them in, and everything else as an artifact.
class PdfCanvas : public Canvas {
public:
    // page and out belong to the caller and must outlive the canvas.
    PdfCanvas(PdfPageContext& page, PdfSink& out, int pixelsPerInch = 96);
    ~PdfCanvas() override;
    PdfCanvas(const PdfCanvas&) = delete;
    PdfCanvas& operator=(const PdfCanvas&) = delete;

    int PixelsPerInchX() const override { return m_ppi; }
    int PixelsPerInchY() const override { return m_ppi; }

    void FillRect(const TRect& rect) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(const TPoint* points, int count) override;
    void Rectangle(const TRect& rect) override;
    void Ellipse(const TRect& rect) override;
    void TextOut(int x, int y, unsigned options, const TRect* clip, std::u16string_view text,
                 const int* advances) override;
    // Tagged pages: the text runs that follow belong to a new paragraph or the one before.
    void BeginTextLine(bool paragraphStart) override;
    void SaveClip() override;
    void RestoreClip() override;
    void IntersectClip(const TRect& rect) override;

    // Ends the open text object and restores every graphics state the canvas saved, so that
    // the caller's "Q" matches its "q". Drawing afterwards starts afresh.
    void Finish();

private:
    // What the content has set in the current graphics state; unknown after "Q".
    struct State {
        std::optional<TColor> Fill, Stroke;
        int LineWidth = -1;
        int Dash = -1;
        const TfrxPDFFont* Font = nullptr;
        int FontSize = 0;
    };

    void Line(std::string_view text);
    void EndText();
    void Push();
    void Pop();
    void SetFill(TColor color);
    bool SetStroke(); // false when the pen draws nothing
    void StrokeLine(int x0, int y0, int x1, int y1);
    void Hatch(const TRect& rect);
    void AppendNumber(double v);
    void AppendInt(long v);

    PdfPageContext& m_page;
    PdfSink& m_out;
    int m_ppi;
    TPoint m_penPos;
    bool m_inText = false;
    // The clip rectangle of the text runs in effect (inside its own "q"), when there is one.
    std::optional<TRect> m_textClip;
    std::vector<State> m_states{State{}};
    int m_savedClips = 0;
    // The last font record looked up and the canvas font it was for.
    TfrxPDFFont* m_font = nullptr;
    std::string m_fontName;
    TFontStyles m_fontStyle = 0;
    // Scratch of the current run, reused between runs.
    std::string m_line;
    std::vector<int> m_glyphs;
    std::vector<int> m_partGlyphs;
    // The record that writes each character of the current run.
    std::vector<TfrxPDFFont*> m_records;
    // The bidi level of each character of the run and the order they show in.
    std::vector<std::uint8_t> m_levels;
    std::vector<int> m_order;
};

} // namespace cf
