// PDF content operators for the canvas: paths in the pen and brush, text runs glyph by glyph.
#include "pdf/PdfCanvas.h"

#include "pdf/PdfFormat.h"
#include "pdf/PdfPageContent.h"
#include "pdf/PdfPageContext.h"
#include "pdf/PdfReadingOrder.h"
#include "pdf/PdfSink.h"
#include "pdf/PdfStructure.h"
#include "pdf/TfrxPDFFont.h"
#include "platform/FontFace.h"
#include "platform/Shaper.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <charconv>

#include <cmath>
#include <mutex>

namespace cf {
namespace {

// Dash lengths in pen widths, as the picture road's painter draws the pen styles.
std::string_view DashOf(CanvasPen style) {
    switch (style) {
    case CanvasPen::Dash:
        return "[4 2] 0 d";
    case CanvasPen::Dot:
        return "[1 2] 0 d";
    case CanvasPen::DashDot:
        return "[4 2 1 2] 0 d";
    case CanvasPen::DashDotDot:
        return "[4 2 1 2 1 2] 0 d";
    case CanvasPen::Solid:
    case CanvasPen::Clear:
        break;
    }
    return "[] 0 d";
}

// Bézier handle length of a quarter ellipse, in radii.
constexpr double kKappa = 0.5522847498;

// Whether the character at i belongs to a run of two or more underscores: a blank to sign on.
bool InBlank(std::u16string_view text, std::size_t i) {
    if (text[i] != u'_') return false;
    return (i > 0 && text[i - 1] == u'_') || (i + 1 < text.size() && text[i + 1] == u'_');
}

bool HasInk(std::u16string_view text) {
    for (char16_t c : text)
        if (c != u' ' && c != 0xA0) return true;
    return false;
}

} // namespace

PdfCanvas::PdfCanvas(PdfPageContext& page, PdfSink& out, int pixelsPerInch)
    : m_page(page), m_out(out), m_ppi(pixelsPerInch) {}

PdfCanvas::~PdfCanvas() = default;

void PdfCanvas::Line(std::string_view text) {
    m_out.WriteLn(text);
}

void PdfCanvas::AppendNumber(double v) {
    m_line += frFloat2Str(v);
}

void PdfCanvas::AppendInt(long v) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, v);
    m_line.append(digits, result.ptr);
}

void PdfCanvas::EndText() {
    if (!m_inText) return;
    m_page.EndMark();
    Line("ET");
    m_inText = false;
}

void PdfCanvas::Push() {
    EndText();
    m_page.EndMark();
    Line("q");
    m_states.push_back(m_states.back());
}

void PdfCanvas::Pop() {
    EndText();
    m_page.EndMark();
    Line("Q");
    m_states.pop_back();
    if (m_states.empty()) m_states.emplace_back();
}

void PdfCanvas::Finish() {
    EndText();
    m_page.EndMark();
    if (m_textClip) {
        Pop();
        m_textClip.reset();
    }
    while (m_savedClips > 0) {
        Pop();
        --m_savedClips;
    }
}

void PdfCanvas::SetFill(TColor color) {
    State& s = m_states.back();
    if (s.Fill == color) return;
    s.Fill = color;
    Line(m_page.Color(ColorToRGB(color)) + " rg");
}

bool PdfCanvas::SetStroke() {
    if (PenStyle() == CanvasPen::Clear || PenColor() == clNone) return false;
    State& s = m_states.back();
    const TColor color = PenColor();
    if (s.Stroke != color) {
        s.Stroke = color;
        Line(m_page.Color(ColorToRGB(color)) + " RG");
    }
    const int width = std::max(1, PenWidth());
    if (s.LineWidth != width) {
        s.LineWidth = width;
        Line(IntToStr(width) + " w");
    }
    const int dash = static_cast<int>(PenStyle()) * 1000 + width;
    if (s.Dash != dash) {
        s.Dash = dash;
        std::string pattern(DashOf(PenStyle()));
        if (width != 1 && PenStyle() != CanvasPen::Solid) {
            // The lengths are in pen widths.
            std::string scaled = "[";
            long v = 0;
            for (char c : pattern.substr(1, pattern.find(']') - 1) + " ") {
                if (c >= '0' && c <= '9') {
                    v = v * 10 + (c - '0');
                } else if (v > 0) {
                    scaled += IntToStr(v * width) + " ";
                    v = 0;
                }
            }
            scaled.back() = ']';
            pattern = scaled + " 0 d";
        }
        Line(pattern);
    }
    return true;
}

void PdfCanvas::StrokeLine(int x0, int y0, int x1, int y1) {
    // A line of odd width covers the pixels on its right and below, as on a bitmap: its centre
    // lies half a pixel inside.
    const double half = std::max(1, PenWidth()) % 2 == 1 ? 0.5 : 0;
    m_line.clear();
    AppendNumber(x0 + half);
    m_line += ' ';
    AppendNumber(y0 + half);
    m_line += " m ";
    AppendNumber(x1 + half);
    m_line += ' ';
    AppendNumber(y1 + half);
    m_line += " l S";
    Line(m_line);
}

void PdfCanvas::FillRect(const TRect& rect) {
    if (BrushStyle() == CanvasBrush::Clear || BrushColor() == clNone || rect.Width() <= 0 ||
        rect.Height() <= 0)
        return;
    EndText();
    if (BrushStyle() != CanvasBrush::Solid) {
        Hatch(rect);
        return;
    }
    m_page.MarkArtifact();
    SetFill(BrushColor());
    m_line.clear();
    AppendInt(rect.Left);
    m_line += ' ';
    AppendInt(rect.Top);
    m_line += ' ';
    AppendInt(rect.Width());
    m_line += ' ';
    AppendInt(rect.Height());
    m_line += " re f";
    Line(m_line);
}

void PdfCanvas::Hatch(const TRect& rect) {
    // Hairlines eight pixels apart in the brush colour, clipped to the rectangle.
    constexpr int kStep = 8;
    const CanvasBrush style = BrushStyle();
    Push();
    m_page.MarkArtifact();
    Line(IntToStr(rect.Left) + " " + IntToStr(rect.Top) + " " + IntToStr(rect.Width()) + " " +
         IntToStr(rect.Height()) + " re W n");
    Line(m_page.Color(ColorToRGB(BrushColor())) + " RG");
    Line("1 w");
    Line("[] 0 d");
    State& s = m_states.back();
    s.Stroke = BrushColor();
    s.LineWidth = 1;
    s.Dash = static_cast<int>(CanvasPen::Solid) * 1000 + 1;
    const int w = rect.Width(), h = rect.Height();
    auto line = [&](double x0, double y0, double x1, double y1) {
        m_line.clear();
        AppendNumber(x0);
        m_line += ' ';
        AppendNumber(y0);
        m_line += " m ";
        AppendNumber(x1);
        m_line += ' ';
        AppendNumber(y1);
        m_line += " l";
        Line(m_line);
    };
    if (style == CanvasBrush::Horizontal || style == CanvasBrush::Cross)
        for (int y = rect.Top - rect.Top % kStep; y < rect.Bottom; y += kStep)
            line(rect.Left, y + 0.5, rect.Right, y + 0.5);
    if (style == CanvasBrush::Vertical || style == CanvasBrush::Cross)
        for (int x = rect.Left - rect.Left % kStep; x < rect.Right; x += kStep)
            line(x + 0.5, rect.Top, x + 0.5, rect.Bottom);
    if (style == CanvasBrush::FDiagonal || style == CanvasBrush::DiagCross)
        for (int k = -h - (rect.Left % kStep); k < w; k += kStep)
            line(rect.Left + k, rect.Top, rect.Left + k + h, rect.Bottom);
    if (style == CanvasBrush::BDiagonal || style == CanvasBrush::DiagCross)
        for (int k = -(rect.Left % kStep); k < w + h; k += kStep)
            line(rect.Left + k, rect.Top, rect.Left + k - h, rect.Bottom);
    Line("S");
    Pop();
}

void PdfCanvas::MoveTo(int x, int y) {
    m_penPos = TPoint{x, y};
}

void PdfCanvas::LineTo(int x, int y) {
    EndText();
    m_page.MarkArtifact();
    if (SetStroke()) StrokeLine(m_penPos.X, m_penPos.Y, x, y);
    m_penPos = TPoint{x, y};
}

void PdfCanvas::Polyline(const TPoint* points, int count) {
    if (count < 2) return;
    EndText();
    m_page.MarkArtifact();
    if (SetStroke()) {
        const double half = std::max(1, PenWidth()) % 2 == 1 ? 0.5 : 0;
        m_line.clear();
        for (int i = 0; i < count; ++i) {
            AppendNumber(points[i].X + half);
            m_line += ' ';
            AppendNumber(points[i].Y + half);
            m_line += i == 0 ? " m " : " l ";
        }
        m_line += 'S';
        Line(m_line);
    }
    m_penPos = points[count - 1];
}

void PdfCanvas::Rectangle(const TRect& rect) {
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    EndText();
    m_page.MarkArtifact();
    FillRect(rect);
    if (!SetStroke()) return;
    // The outline lies inside the rectangle (right and bottom are exclusive).
    const double half = std::max(1, PenWidth()) / 2.0;
    m_line.clear();
    AppendNumber(rect.Left + half);
    m_line += ' ';
    AppendNumber(rect.Top + half);
    m_line += ' ';
    AppendNumber(rect.Width() - 2 * half);
    m_line += ' ';
    AppendNumber(rect.Height() - 2 * half);
    m_line += " re S";
    Line(m_line);
}

void PdfCanvas::Ellipse(const TRect& rect) {
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    EndText();
    m_page.MarkArtifact();
    const bool fill = BrushStyle() == CanvasBrush::Solid && BrushColor() != clNone;
    if (fill) SetFill(BrushColor());
    const bool stroke = SetStroke();
    if (!fill && !stroke) return;
    const double rx = rect.Width() / 2.0, ry = rect.Height() / 2.0;
    const double cx = rect.Left + rx, cy = rect.Top + ry;
    const double kx = rx * kKappa, ky = ry * kKappa;
    auto point = [this](double x, double y) {
        AppendNumber(x);
        m_line += ' ';
        AppendNumber(y);
        m_line += ' ';
    };
    m_line.clear();
    point(cx + rx, cy);
    m_line += "m ";
    point(cx + rx, cy + ky), point(cx + kx, cy + ry), point(cx, cy + ry);
    m_line += "c ";
    point(cx - kx, cy + ry), point(cx - rx, cy + ky), point(cx - rx, cy);
    m_line += "c ";
    point(cx - rx, cy - ky), point(cx - kx, cy - ry), point(cx, cy - ry);
    m_line += "c ";
    point(cx + kx, cy - ry), point(cx + rx, cy - ky), point(cx + rx, cy);
    m_line += "c ";
    m_line += fill && stroke ? "b" : fill ? "f" : "s";
    Line(m_line);
}

void PdfCanvas::TextOut(int x, int y, unsigned options, const TRect* clip, std::u16string_view text,
                        const int* advances) {
    if (text.empty()) return;

    // Clipping: the runs of a memo share one rectangle, set once in a state of its own.
    std::optional<TRect> wanted;
    if ((options & ETO_CLIPPED) && clip) wanted = *clip;
    if (wanted != m_textClip) {
        EndText();
        if (m_textClip) Pop();
        m_textClip = wanted;
        if (wanted) {
            Push();
            m_page.MarkArtifact();
            Line(IntToStr(wanted->Left) + " " + IntToStr(wanted->Top) + " " +
                 IntToStr(wanted->Width()) + " " + IntToStr(wanted->Height()) + " re W n");
        }
    }

    FontFace& face = Face();
    const int em = FontEmPixels();
    const CanvasFont& font = Font();
    const FaceMetrics metrics = face.Metrics(em);
    advances = RunAdvances(text, advances);

    {
        // The font table and its glyph lists are the writer's, of this run alone.
        if (!m_font || m_fontName != font.Name || m_fontStyle != font.Style) {
            TFont key;
            key.SetName(font.Name);
            key.SetStyle(font.Style);
            key.SetCharset(font.Charset);
            key.SetColor(font.Color);
            m_font = &m_page.Font(key);
            m_fontName = font.Name;
            m_fontStyle = font.Style;
        }
    }
    // The record of each character: the memo font's, or that of another font's face for a letter
    // the memo font lacks. Runs of one record are remapped (and written) together.
    m_records.assign(text.size(), m_font);
    bool others = false;
    for (std::size_t i = 0; i < text.size();) {
        const Utf16CodePoint c = CodePointAt(text, i);
        FontFace& drawing = face.DrawingFace(c.Value);
        if (&drawing != &face) {
            TfrxPDFFont* record = &m_page.FontOfFace(drawing.Font());
            for (std::size_t k = 0; k < c.Units; ++k)
                m_records[i + k] = record;
            others = true;
        }
        i += c.Units;
    }
    auto recordEnd = [this](std::size_t from) {
        std::size_t to = from + 1;
        while (to < m_records.size() && m_records[to] == m_records[from])
            ++to;
        return to;
    };
    if (!others) {
        m_font->RemapCharacters(text, m_glyphs);
    } else {
        m_glyphs.assign(text.size(), -1);
        for (std::size_t from = 0; from < text.size();) {
            const std::size_t to = recordEnd(from);
            m_records[from]->RemapCharacters(text.substr(from, to - from), m_partGlyphs);
            std::copy(m_partGlyphs.begin(), m_partGlyphs.end(), m_glyphs.begin() + from);
            from = to;
        }
    }

    // A character without a glyph of its own (a control character, or one no font has) shows
    // nothing: the missing-glyph box is never written.
    std::replace(m_glyphs.begin(), m_glyphs.end(), 0, -1);

    // The order the characters show in. Characters that read right to left (odd bidi levels in
    // a paragraph that reads left to right) show in the order of their levels, each glyph with
    // its own character's advance: the glyphs stand left to right as they show, and each names
    // its own character, so that readers give the text back in reading order.
    // Every letter that reads right to left, and every mark of direction, lies at U+0590 or
    // above: a run without such units is not itemized at all.
    const bool mayReadRightToLeft =
        std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x0590; });
    m_levels.assign(text.size(), 0);
    if (mayReadRightToLeft) {
        const std::vector<ScriptItem> items =
            Shaper::Itemize(text, false, static_cast<int>(2 * text.size() + 1));
        for (std::size_t k = 0; k + 1 < items.size(); ++k)
            std::fill(m_levels.begin() + items[k].CharPos,
                      m_levels.begin() + items[k + 1].CharPos, items[k].Analysis.BidiLevel);
    }
    const bool reordered = mayReadRightToLeft && AnyRightToLeft(m_levels);
    if (reordered) VisualOrder(m_levels, m_order);
    // The character shown at place v.
    auto at = [&](std::size_t v) { return reordered ? static_cast<std::size_t>(m_order[v]) : v; };

    const TColor color = font.Color == clNone ? clBlack : font.Color;
    const double angle = font.Orientation * M_PI / 1800;
    const double co = std::cos(angle), si = std::sin(angle);
    // The baseline's origin lies the ascent below the run's top-left corner.
    const double bx = x + metrics.Ascent * si, by = y + metrics.Ascent * co;

    if (!m_inText) {
        // A tagged run's marks open inside the text object, and what was open outside ends.
        m_page.EndMark();
        Line("BT");
        m_inText = true;
    }
    auto selectFont = [&](TfrxPDFFont* record) {
        State& s = m_states.back();
        if (s.Font != record || s.FontSize != em) {
            s.Font = record;
            s.FontSize = em;
            Line(record->ResourceName + " " + IntToStr(em) + " Tf");
        }
    };
    selectFont(m_records[0]);
    SetFill(color);

    // Writes the characters shown at places [from, to), all of one record, as one text run
    // whose origin lies `start` device pixels along the baseline from the run's; returns the pen
    // position after them. A space glyph, when given, comes first and moves nothing.
    auto writeRun = [&](std::size_t from, std::size_t to, long start, int space) -> long {
        TfrxPDFFont* record = m_records[at(from)];
        selectFont(record);
        m_line.clear();
        if (font.Orientation == 0) {
            m_line += "1 0 0 -1 ";
        } else {
            // Text space turned with the baseline, its y axis up from the baseline.
            for (double v : {co, -si, -si, -co}) {
                m_line += frFloat2Str(v, 4);
                m_line += ' ';
            }
        }
        AppendNumber(bx + start * co);
        m_line += ' ';
        AppendNumber(by - start * si);
        m_line += " Tm";
        Line(m_line);

        // Each glyph where the advances before it put it: the text position is moved by the
        // difference between that place and where the widths of the glyphs before would leave
        // it, in thousandths of the em and without letting the rounding add up along the run.
        m_line.assign("[<");
        bool anyGlyph = false;
        double target = 0; // thousandths of the em from the run's origin
        double current = 0;
        long pen = 0; // device pixels
        const double perPixel = 1000.0 / em;
        if (space >= 0) {
            const auto glyph = static_cast<std::uint16_t>(space);
            AppendHex4(m_line, glyph);
            current += record->RecordedWidth(glyph);
            anyGlyph = true;
        }
        for (std::size_t v = from; v < to; ++v) {
            const std::size_t i = at(v);
            target = pen * perPixel;
            pen += advances[i];
            const int g = m_glyphs[i];
            if (g < 0) continue;
            const long shift = anyGlyph ? std::lround(current - target) : 0;
            if (shift != 0) {
                m_line += '>';
                AppendInt(shift);
                m_line += '<';
                current -= static_cast<double>(shift);
            }
            const auto glyph = static_cast<std::uint16_t>(g);
            AppendHex4(m_line, glyph);
            current += record->RecordedWidth(glyph);
            anyGlyph = true;
        }
        m_line += ">] TJ";
        if (anyGlyph) Line(m_line);
        return start + pen;
    };

    long pen = 0;
    if (!m_page.Tagged()) {
        for (std::size_t from = 0; from < text.size();) {
            std::size_t to = from + 1;
            while (to < text.size() && m_records[at(to)] == m_records[at(from)])
                ++to;
            pen = writeRun(from, to, pen, -1);
            from = to;
        }
    } else {
        // Tagged: the run goes to its paragraph's content, in parts where it holds a blank to
        // sign on, which is an artifact; a run of spaces belongs to a paragraph begun before.
        PdfStructure& structure = m_page.Structure();
        std::size_t from = 0;
        while (from < text.size()) {
            const bool blank = InBlank(text, at(from));
            std::size_t to = from + 1;
            bool ink = HasInk(text.substr(at(from), 1));
            std::size_t last = at(from); // the part's last character in reading order
            while (to < text.size() && InBlank(text, at(to)) == blank &&
                   m_records[at(to)] == m_records[at(from)]) {
                ink = ink || HasInk(text.substr(at(to), 1));
                last = std::max(last, at(to));
                ++to;
            }
            const int element = blank ? -1
                                : ink ? structure.TextElement()
                                      : structure.OpenTextElement();
            int space = -1;
            if (element < 0) {
                m_page.MarkArtifact();
            } else {
                m_page.MarkContent(element);
                if (structure.TakeSpaceDue()) {
                    std::vector<int> glyph;
                    m_records[at(from)]->RemapCharacters(u" ", glyph);
                    if (!glyph.empty()) space = glyph[0];
                }
            }
            pen = writeRun(from, to, pen, space);
            if (element >= 0) structure.ContentWritten(element, text[last]);
            from = to;
        }
    }

    if (font.Style & (fsUnderline | fsStrikeOut)) {
        // Bars along the baseline, as wide as the run.
        EndText();
        m_page.MarkArtifact();
        auto bar = [&](double below, double thickness) {
            // Corners in the run's frame (along, below the baseline), turned with the baseline.
            auto point = [&](double a, double b) {
                AppendNumber(bx + a * co + b * si);
                m_line += ' ';
                AppendNumber(by - a * si + b * co);
                m_line += ' ';
            };
            m_line.clear();
            point(0, below);
            m_line += "m ";
            point(static_cast<double>(pen), below);
            m_line += "l ";
            point(static_cast<double>(pen), below + thickness);
            m_line += "l ";
            point(0, below + thickness);
            m_line += "l h f";
            Line(m_line);
        };
        const double thickness = metrics.UnderlineThickness;
        if (font.Style & fsUnderline) bar(metrics.UnderlinePosition - thickness / 2, thickness);
        if (font.Style & fsStrikeOut) bar(-metrics.StrikeoutPosition, thickness);
    }
}

void PdfCanvas::BeginTextLine(bool paragraphStart) {
    if (m_page.Tagged()) m_page.Structure().TextLine(paragraphStart);
}

void PdfCanvas::SaveClip() {
    if (m_textClip) {
        Pop();
        m_textClip.reset();
    }
    Push();
    ++m_savedClips;
}

void PdfCanvas::RestoreClip() {
    if (m_savedClips == 0) return;
    if (m_textClip) {
        Pop();
        m_textClip.reset();
    }
    Pop();
    --m_savedClips;
}

void PdfCanvas::IntersectClip(const TRect& rect) {
    if (m_textClip) {
        EndText();
        Pop();
        m_textClip.reset();
    }
    EndText();
    m_page.MarkArtifact();
    Line(IntToStr(rect.Left) + " " + IntToStr(rect.Top) + " " + IntToStr(rect.Width()) + " " +
         IntToStr(rect.Height()) + " re W n");
}

} // namespace cf
