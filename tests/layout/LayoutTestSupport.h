// Test helpers for the layout: a canvas that records text runs, and engine set-up shortcuts.
#pragma once

#include "platform/Canvas.h"
#include "platform/CodePage.h"
#include "platform/FontFace.h"
#include "platform/FontResolver.h"
#include "report/TfrxDrawText.h"

#include <numeric>
#include <string>
#include <vector>

namespace cf::test {

struct RecordedRun {
    int X = 0, Y = 0;
    unsigned Options = 0;
    bool HasClip = false;
    TRect Clip;
    std::u16string Text;
    std::vector<int> Advances;
    CanvasFont Font;
    // Right end of the run in device pixels: its start plus the sum of its per-character advances.
    int End() const { return X + std::accumulate(Advances.begin(), Advances.end(), 0); }
};

// Records every text run; measures like every canvas (the font services).
class RecordingCanvas : public Canvas {
public:
    // Defaults to a 96-per-inch screen canvas. Drawing calls other than FillRect, LineTo and
    // TextOut do nothing.
    explicit RecordingCanvas(int ppi = 96, bool printer = false) : m_ppi(ppi), m_printer(printer) {}
    int PixelsPerInchX() const override { return m_ppi; }
    int PixelsPerInchY() const override { return m_ppi; }
    bool IsPrinter() const override { return m_printer; }
    void FillRect(const TRect& r) override { Fills.push_back(r); }
    void MoveTo(int, int) override {}
    // Lines are only counted; their coordinates are not kept.
    void LineTo(int, int) override { ++Lines; }
    void Polyline(const TPoint*, int) override {}
    void Rectangle(const TRect&) override {}
    void Ellipse(const TRect&) override {}
    void SaveClip() override {}
    void RestoreClip() override {}
    void IntersectClip(const TRect&) override {}
    void TextOut(int x, int y, unsigned options, const TRect* clip, std::u16string_view text,
                 const int* advances) override {
        RecordedRun run;
        run.X = x;
        run.Y = y;
        run.Options = options;
        run.HasClip = clip != nullptr;
        if (clip) run.Clip = *clip;
        run.Text = std::u16string(text);
        // The font is copied at the moment of the call, so a later SetFont does not change runs
        // already recorded.
        run.Font = Font();
        if (advances) {
            // Caller-supplied advances are copied, one per character.
            run.Advances.assign(advances, advances + text.size());
        } else {
            std::vector<int> ext(text.size());
            PartialExtents(text, ext.data());
            for (size_t i = 0; i < ext.size(); ++i)
                run.Advances.push_back(ext[i] - (i ? ext[i - 1] : 0));
        }
        Runs.push_back(run);
    }

    std::vector<RecordedRun> Runs;
    std::vector<TRect> Fills;
    int Lines = 0;

private:
    int m_ppi;
    bool m_printer;
};

inline TFont MakeFont(const std::string& name, int height, TFontStyles style = 0,
                      int charset = DEFAULT_CHARSET) {
    TFont font;
    font.SetName(name);
    font.SetHeight(height);
    font.SetStyle(style);
    font.SetCharset(charset);
    return font;
}

// Sum of the hinted advances of a text in a family and style at an em of `em` pixels.
inline long NaturalWidth(const std::string& family, TFontStyles style, std::u16string_view text,
                         int em) {
    // The result is in the same units as `em`. The tests pass 108 and divide by 6.25 to get
    // pixels.
    return FontResolver::Instance().Face(family, style).TextExtent(text, em);
}

// Sets the engine up the way a memo does at scale 1: font, options, gaps and one rectangle.
struct EngineSetup {
    // The defaults match the consent body: Times New Roman at -17 pixels, line spacing 2, and a
    // layout 704 pixels wide.
    TFont Font = MakeFont("Times New Roman", -17);
    bool WordWrap = true, Tags = true, RTL = false, WordBreak = false, Clipped = true,
         Wysiwyg = true;
    int Rotation = 0;
    Extended ParagraphGap = 0, CharSpacing = 0, LineSpacing = 2;
    Extended Scale = 1;
    TRect Layout{0, 0, 704, 300};
    // Equal to Layout at scale 1. Tests that change Scale also widen this rectangle to Scale times
    // the layout width.
    TRect Device{0, 0, 704, 300};

    // Font, options, gaps and dimensions are set before the text, which is given last.
    void Apply(TfrxDrawText& engine, const std::vector<std::u16string>& lines) const {
        engine.SetFont(Font);
        engine.SetOptions(WordWrap, Tags, RTL, WordBreak, Clipped, Wysiwyg, Rotation);
        engine.SetGaps(ParagraphGap, CharSpacing, LineSpacing);
        // The one Scale value is passed for both the horizontal and the vertical scale.
        engine.SetDimensions(Scale, Scale, 1, Layout, Device);
        engine.SetText(lines);
    }
};

// Wrapped lines joined by '|'.
inline std::string JoinLines(const TfrxDrawText& engine) {
    std::string out;
    for (size_t i = 0; i < engine.WrappedLines().size(); ++i) {
        // A separator goes before every line except the first. No lines give "", and two lines "a"
        // and "b" give "a|b".
        if (i) out += '|';
        out += WideToUtf8(engine.WrappedLines()[i]);
    }
    return out;
}

} // namespace cf::test
