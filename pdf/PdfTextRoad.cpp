// The text road: a memo's wrapped lines written as PDF text in a composite font.
#include "pdf/PdfPageContent.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "pdf/PdfFormat.h"
#include "pdf/PdfPageContext.h"
#include "pdf/PdfPath.h"
#include "pdf/PdfSink.h"
#include "pdf/PdfStructure.h"
#include "pdf/PdfUnits.h"
#include "pdf/TfrxPDFFont.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxDrawText.h"
#include "report/frxRound.h"
#include "platform/FontFace.h"
#include "platform/Utf16.h"

namespace cf {
namespace {

// The wrapped lines of GetWrappedText, each of which ends with CR LF.
std::vector<std::u16string_view> SplitWrapped(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(u"\r\n", at);
        if (end == std::u16string_view::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Whether a line shows anything but spaces.
bool HasInk(std::u16string_view line) {
    for (char16_t c : line)
        if (c != u' ' && c != 0xA0) return true;
    return false;
}

struct RotationCentre {
    double co = 1, si = 0, cx = 0, cy = 0;
};

RotationCentre CentreOf(const PdfPageContext& page, const TfrxCustomMemoView& m, int r) {
    RotationCentre c;
    const double a = r * std::numbers::pi / 180;
    c.co = std::cos(a);
    c.si = std::sin(a);
    const Extended left = page.Left(m), top = page.Top(m);
    if (r == 90 || r == 180 || r == 270) {
        c.cx = page.X(left + m.Width() / 2);
        c.cy = page.Y(top + m.Height() / 2);
        return c;
    }
    const bool across = (r >= 45 && r <= 89) || (r >= 91 && r <= 135) || (r >= 225 && r <= 269) ||
                        (r >= 271 && r <= 315);
    const Extended p = across ? m.Height() : m.Width();
    const Extended q = across ? m.Width() : m.Height();
    c.cx = page.X(left + (p * c.co + q * c.si) * 0.5);
    c.cy = page.Y(top + (p * c.si + q * c.co) * 0.5);
    return c;
}

// Everything the line positions need, fixed before the first line.
struct LinePlacement {
    const PdfPageContext* page = nullptr;
    const TfrxCustomMemoView* memo = nullptr;
    int size = 0;      // font size in whole points
    Extended boxW = 0; // memo box less the shadow width
    Extended boxH = 0;
    Extended lineH = 0; // baseline to baseline, pixels
    int count = 0;      // wrapped lines, empty ones included
    int rotation = 0;
};

// Baseline origin of line i of width w (pixels), in PDF units; dx is the extra shift of
// right-aligned lines.
void LinePosition(const LinePlacement& lp, int i, Extended w, double dx, double& x, double& y) {
    const TfrxCustomMemoView& m = *lp.memo;
    const int n = lp.count;
    const Extended lh = lp.lineH;
    if (lp.rotation <= 0) {
        const Extended pg = i == 0 ? m.ParagraphGap : 0;
        const Extended start = lp.page->Left(m) + m.GapX + lp.size * 0.01 + m.GapX / 2 + pg;
        const Extended avail = lp.boxW - 2 * m.GapX - pg;
        switch (m.HAlign) {
        case haRight:
            x = lp.page->X(start + avail - w) + dx;
            break;
        case haCenter:
            x = lp.page->X(start + (avail - w) / 2) + dx;
            break;
        case haLeft:
        case haBlock:
            x = lp.page->X(start) + dx;
            break;
        }
        const Extended top = lp.page->Top(m) + m.GapY - lp.size * 0.1;
        const Extended availH = lp.boxH - 2 * m.GapY;
        switch (m.VAlign) {
        case vaTop:
            y = lp.page->Y(top + (i + 1) * lh);
            break;
        case vaBottom:
            y = lp.page->Y(top + availH - (n - i - 1) * lh);
            break;
        case vaCenter:
            y = lp.page->Y(top + (availH - n * lh) / 2 + (i + 1) * lh);
            break;
        }
        return;
    }
    // Rotated: relative to the centre of the rotation, with the box turned on its side for
    // the steep angles.
    const int r = lp.rotation;
    const bool turned = (r > 44 && r < 136) || (r > 224 && r <= 315);
    const Extended a = turned ? lp.boxH : lp.boxW;
    const Extended b = turned ? lp.boxW : lp.boxH;
    Extended u = -a / 2;
    if (m.HAlign == haRight)
        u = a / 2 - w;
    else if (m.HAlign == haCenter)
        u = -w / 2;
    Extended v = (i + 1) * lh - b / 2;
    if (m.VAlign == vaBottom)
        v = b / 2 - (n - i - 1) * lh;
    else if (m.VAlign == vaCenter)
        v = (i + 1) * lh - n * lh / 2;
    x = u * kPointsPerPixel + dx;
    y = -v * kPointsPerPixel + lp.size * 0.4;
}

// Shows one line in the memo's font record. Letters the memo font lacks are shown in the
// records of the faces that draw them, each stretch in its own font; the memo's font is
// selected again after the line.
void ShowLine(PdfPageContext& page, PdfSink& out, TfrxPDFFont& memoFont, FontFace& face, int size,
              std::u16string_view line, bool rtl) {
    std::vector<std::pair<std::size_t, TfrxPDFFont*>> parts; // start and record of each stretch
    for (std::size_t i = 0; i < line.size();) {
        const Utf16CodePoint c = CodePointAt(line, i);
        FontFace& drawing = face.DrawingFace(c.Value);
        TfrxPDFFont* record = &drawing == &face ? &memoFont : &page.FontOfFace(drawing.Font());
        if (parts.empty() || parts.back().second != record) parts.emplace_back(i, record);
        i += c.Units;
    }
    if (parts.empty() || (parts.size() == 1 && parts[0].second == &memoFont)) {
        out.WriteLn("<" + StrToHex(memoFont.RemapString(line, rtl)) + "> Tj");
        return;
    }
    const TfrxPDFFont* selected = &memoFont;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const auto [from, record] = parts[k];
        const std::size_t to = k + 1 < parts.size() ? parts[k + 1].first : line.size();
        if (record != selected) {
            out.WriteLn(record->ResourceName + " " + IntToStr(size) + " Tf");
            selected = record;
        }
        out.WriteLn("<" + StrToHex(record->RemapString(line.substr(from, to - from), rtl)) +
                    "> Tj");
    }
    if (selected != &memoFont) out.WriteLn(memoFont.ResourceName + " " + IntToStr(size) + " Tf");
}

void WriteDecoration(PdfSink& out, const std::string& color, int size, double x, double y,
                     Extended w) {
    out.WriteLn(color + " RG");
    out.WriteLn(frFloat2Str(size * 0.08) + " w");
    out.WriteLn(frFloat2Str(x) + " " + frFloat2Str(y) + " m");
    out.WriteLn(frFloat2Str(w * kPointsPerPixel + x) + " " + frFloat2Str(y) + " l");
    out.WriteLn("S");
}

} // namespace

void WriteMemoText(PdfPageContext& page, TfrxView& view, PdfViewEdges& e) {
    const auto& m = static_cast<const TfrxCustomMemoView&>(view);
    PdfSink& out = page.Content();
    const Extended left = page.Left(m), top = page.Top(m);
    const Extended boxW = m.Width() - m.Frame.ShadowWidth;
    const Extended boxH = m.Height() - m.Frame.ShadowWidth;

    out.WriteLn("q");
    // Tagged, the text is the memo's content and everything else an artifact.
    page.MarkArtifact();
    // Clip to the box widened by the frame width on every side.
    const Extended f = m.Frame.Width();
    out.WriteLn(PdfPoint(page.X(left - f), page.Y(top + m.Height() + f)) + " " +
                frFloat2Str((2 * f + m.Width()) * kPointsPerPixel) + " " +
                frFloat2Str((2 * f + m.Height()) * kPointsPerPixel) + " re");
    out.WriteLn("W");
    out.WriteLn("n");

    if (m.Frame.DropShadow) {
        e.xr = frFloat2Str(page.X(left + boxW));
        e.yb = frFloat2Str(page.Y(top + boxH));
        e.ws = frFloat2Str(boxW * kPointsPerPixel);
        e.hs = frFloat2Str(boxH * kPointsPerPixel);
        const Extended s = m.Frame.ShadowWidth;
        const std::string c = page.Color(m.Frame.ShadowColor);
        out.WriteLn(c + " rg");
        out.WriteLn(c + " RG");
        out.WriteLn(PdfPoint(page.X(left + boxW), page.Y(top + boxH + s)) + " " +
                    frFloat2Str(s * kPointsPerPixel) + " " + frFloat2Str(boxH * kPointsPerPixel) +
                    " re");
        out.WriteLn("B");
        out.WriteLn(PdfPoint(page.X(left + s), page.Y(top + boxH + s)) + " " +
                    frFloat2Str(boxW * kPointsPerPixel) + " " + frFloat2Str(s * kPointsPerPixel) +
                    " re");
        out.WriteLn("B");
    }

    {
        TfrxDrawText& engine = page.Layout();
        // An active highlight gives the text its font and the box its colour.
        const TFont& font = m.LayoutFont();
        const TColor fill = m.DrawnColor();
        // The text rectangle in whole pixels, inside the frame sides and the gaps of the
        // memo's own box (its shadow included).
        const TRect rect = m.TextRectIn(Round(left), Round(top), Round(left + m.Width()),
                                        Round(top + m.Height()), 1, 1);
        m.SetUpLayout(engine, 1, 1, rect, rect, m.DrawnMemo(page.DrawOptions()));
        const Extended lineH = engine.LineHeight();

        if (fill != clTransparent) {
            out.WriteLn(page.Color(fill) + " rg");
            out.WriteLn(e.xl + " " + e.yb + " " + e.ws + " " + e.hs + " re");
            out.WriteLn("f");
        }
        WriteFrameLines(page, m.Frame, e);

        const int r = m.Rotation;
        if (r > 0) {
            const RotationCentre c = CentreOf(page, m, r);
            out.WriteLn(frFloat2Str(c.co) + " " + frFloat2Str(c.si) + " " + frFloat2Str(-c.si) +
                        " " + frFloat2Str(c.co) + " " + frFloat2Str(c.cx) + " " +
                        frFloat2Str(c.cy) + " cm");
        }

        if (m.Underlines && lineH > 0) {
            const int rules = static_cast<int>(std::trunc(m.Height() / lineH));
            for (int k = 1; k <= rules; ++k) {
                const std::string y = frFloat2Str(page.Y(top + m.GapY + 1 + k * lineH));
                out.WriteLn(page.Color(m.Frame.Color()) + " RG");
                out.WriteLn(frFloat2Str(m.Frame.Width() * kPointsPerPixel) + " w");
                out.WriteLn(e.xl + " " + y + " m");
                out.WriteLn(e.xr + " " + y + " l");
                out.WriteLn("S");
            }
        }

        const std::u16string wrapped = engine.GetWrappedText();
        const std::vector<std::u16string_view> lines = SplitWrapped(wrapped);
        // Measuring each line below lays out again: the paragraph flags are kept first.
        std::vector<int> lineFlags;
        if (page.Tagged()) {
            lineFlags = engine.LineFlags();
            page.Structure().BeginMemo(m.Name, (font.Style() & fsBold) != 0, PdfTextOnOneLine(m.Memo, false));
        }
        if (!lines.empty()) {
            TfrxPDFFont& pdfFont = page.Font(font);
            FontFace& face = FontResolver::Instance().Face(font.Name(), font.Style());
            const int size = font.Size();
            out.WriteLn(pdfFont.ResourceName + " " + IntToStr(size) + " Tf");
            const TColor textColor = font.Color() == clTransparent ? 0 : font.Color();
            out.WriteLn(page.Color(textColor) + " rg");
            const double cs = m.CharSpacing * kPointsPerPixel;
            if (cs != 0) out.WriteLn(frFloat2Str(cs) + " Tc");
            const double du = size * 0.12, ds = size * 0.28;
            // Widths are measured without the paragraph gap.
            engine.SetGaps(0, m.CharSpacing, m.LineSpacing);

            LinePlacement lp{&page, &m, size, boxW, boxH, lineH, static_cast<int>(lines.size()), r};
            std::vector<std::u16string> single(1);
            for (int i = 0; i < lp.count; ++i) {
                const std::u16string_view line = lines[static_cast<std::size_t>(i)];
                if (line.empty()) continue;
                single[0].assign(line);
                engine.SetText(single);
                const Extended w = engine.CalcWidth();
                const double dx = m.HAlign == haRight ? cs : 0;
                double x = 0, y = 0;
                LinePosition(lp, i, w, dx, x, y);
                if (page.Tagged()) {
                    PdfStructure& structure = page.Structure();
                    const auto at = static_cast<std::size_t>(i);
                    structure.TextLine(at < lineFlags.size() && (lineFlags[at] & frxFirstLine));
                    if (HasInk(line))
                        page.MarkContent(structure.TextElement());
                    else
                        page.MarkArtifact();
                }
                out.WriteLn("BT");
                out.WriteLn(frFloat2Str(x) + " " + frFloat2Str(y) + " Td");
                if (!page.Tagged()) {
                    ShowLine(page, out, pdfFont, face, size, line, m.RTLReading);
                } else {
                    // The space the layout dropped where it wrapped a paragraph ends the line,
                    // so that its words read apart.
                    std::u16string shown(line);
                    const auto next = static_cast<std::size_t>(i) + 1;
                    if (next < lineFlags.size() && !(lineFlags[next] & frxFirstLine) &&
                        shown.back() != u' ' && shown.back() != u'-')
                        shown += u' ';
                    ShowLine(page, out, pdfFont, face, size, shown, m.RTLReading);
                }
                out.WriteLn("ET");
                page.MarkArtifact();
                if (font.Style() & fsUnderline)
                    WriteDecoration(out, page.Color(font.Color()), size, x, y - du, w);
                if (font.Style() & fsStrikeOut)
                    WriteDecoration(out, page.Color(font.Color()), size, x, y + ds, w);
            }
        }
    }
    page.EndMark();
    out.WriteLn("Q");
}

} // namespace cf
