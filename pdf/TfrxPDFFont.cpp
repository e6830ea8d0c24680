// Font records of the PDF export: metrics, font program, shaping and the glyphs handed out.
#include "pdf/TfrxPDFFont.h"

#include "pdf/PdfDocumentWriter.h"
#include "pdf/PdfFontWriter.h"

#include "platform/Exception.h"
#include "platform/FontData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cf {
namespace {

// The default character of a font whose metrics could not be read.
constexpr std::uint16_t kFallbackDefaultChar = 0x1F;

bool IsSfntVersion(std::span<const std::uint8_t> b, std::size_t at) {
    if (b.size() < at + 4) return false;
    const std::uint32_t v = (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
                            (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]);
    return v == 0x00010000u || v == FontTableTag('t', 'r', 'u', 'e');
}

// A font program that a CIDFontType2 font can carry: TrueType outlines, alone or in a collection
// whose first face has them.
bool IsTrueTypeProgram(std::span<const std::uint8_t> b) {
    if (IsSfntVersion(b, 0)) return true;
    if (b.size() < 16 || !std::equal(b.begin(), b.begin() + 4, "ttcf")) return false;
    const std::size_t first = (std::size_t(b[12]) << 24) | (std::size_t(b[13]) << 16) |
                              (std::size_t(b[14]) << 8) | std::size_t(b[15]);
    return IsSfntVersion(b, first);
}

bool IsCollectionFile(std::span<const std::uint8_t> b) {
    return b.size() >= 12 && std::equal(b.begin(), b.begin() + 4, "ttcf");
}

} // namespace

int TfrxPDFFont::EmSizeInPoints(int pixelsPerInch) {
    // 750 points at 96 pixels per inch; rounded to the nearest, ties to even.
    return static_cast<int>(std::nearbyint(750.0 * 96.0 / pixelsPerInch));
}

TfrxPDFFont::TfrxPDFFont(const TFont& font)
    : TfrxPDFFont(font, std::make_unique<PdfFontDevice>()) {}

TfrxPDFFont::TfrxPDFFont(const TFont& font, std::unique_ptr<PdfFontDevice> device)
    : MeasureBitmap(std::move(device)) {
    const int pixelsPerInch = FontCopy.PixelsPerInch(); // before anything is copied in
    FontCopy = font;
    FontCopy.OnChange = nullptr; // the copy answers to nobody
    FontCopy.SetSize(EmSizeInPoints(pixelsPerInch));
    FillOutlineTextMetrix();
}

TfrxPDFFont::TfrxPDFFont(const ResolvedFont& face)
    : MeasureBitmap(std::make_unique<PdfFontDevice>()), BoundFace(face) {
    MeasureBitmap->BindFace(face);
    const int pixelsPerInch = FontCopy.PixelsPerInch();
    FontCopy.SetName(face.Family);
    FontCopy.SetStyle(face.Style);
    FontCopy.OnChange = nullptr;
    FontCopy.SetSize(EmSizeInPoints(pixelsPerInch));
    FillOutlineTextMetrix();
}

ResolvedFont TfrxPDFFont::Face() const {
    if (BoundFace) return *BoundFace;
    return FontResolver::Instance().Resolve(FontCopy.Name(), FontCopy.Style());
}

TfrxPDFFont::~TfrxPDFFont() {
    Cleanup();
}

void TfrxPDFFont::Cleanup() {
    UsedGlyphs.clear();
    m_glyphSlot.clear();
    GlyphWidths.clear();
    GlyphUnicodes.clear();
    FontProgram.clear();
    FontProgram.shrink_to_fit();
    FontProgramSize = 0;
    Metrics.reset();
    MeasureBitmap.reset();
    ShapingCache.reset();
}

void TfrxPDFFont::FillOutlineTextMetrix() {
    if (!MeasureBitmap) return;
    std::lock_guard lock(MeasureBitmap->Lock());
    MeasureBitmap->SelectFont(FontCopy);
    std::optional<OutlineMetrics> metrics = MeasureBitmap->GetOutlineTextMetrics();
    if (!metrics) {
        // Same size, style and charset in "Arial"; glyphs and program stay with FontCopy.
        TFont arial = FontCopy;
        arial.SetName("Arial");
        MeasureBitmap->SelectFont(arial);
        metrics = MeasureBitmap->GetOutlineTextMetrics();
    }
    Metrics = metrics ? std::make_unique<OutlineMetrics>(*metrics) : nullptr;
}

void TfrxPDFFont::GetFontFile() {
    FontProgram.clear();
    FontProgramSize = 0;
    FontProgramFaceIndex = 0;
    if (!MeasureBitmap) return;
    std::lock_guard lock(MeasureBitmap->Lock());
    MeasureBitmap->SelectFont(FontCopy);
    std::optional<std::vector<std::uint8_t>> data =
        MeasureBitmap->GetFontData(FontData::kCollection);
    if (data)
        FontProgramFaceIndex = MeasureBitmap->Selected().FaceIndex;
    else
        data = MeasureBitmap->GetFontData(FontData::kWholeFile);
    if (!data || !IsTrueTypeProgram(*data)) return;
    FontProgram = std::move(*data);
    FontProgramSize = static_cast<int>(FontProgram.size());
}

std::optional<PdfFontSubset> TfrxPDFFont::SubsetFontFile() {
    FontProgramFaceIndex = 0;
    if (!MeasureBitmap) return std::nullopt;
    std::lock_guard lock(MeasureBitmap->Lock());
    MeasureBitmap->SelectFont(FontCopy);
    const Shaper* shaper = ShaperOfFace();
    if (!shaper) return std::nullopt;
    // The same program GetFontFile reads: the whole collection with the selected face's index,
    // or the whole file.
    const std::span<const std::uint8_t> file = shaper->FileBytes();
    if (!IsTrueTypeProgram(file)) return std::nullopt;
    if (IsCollectionFile(file)) FontProgramFaceIndex = MeasureBitmap->Selected().FaceIndex;
    return frxSubsetFont(file, FontProgramFaceIndex, UsedGlyphs);
}

std::u16string TfrxPDFFont::RemapString(std::u16string_view text, bool rtl) {
    std::u16string result;
    const std::size_t length = text.size();
    if (length == 0 || !MeasureBitmap) return result;
    std::vector<std::uint16_t> glyphs(3 * length);
    std::vector<std::int32_t> widths(3 * length);
    std::vector<std::uint32_t> clusters(3 * length);

    std::lock_guard lock(MeasureBitmap->Lock());
    MeasureBitmap->SelectFont(FontCopy);
    const int n = GetGlyphIndices(*MeasureBitmap, text, glyphs, widths, rtl, clusters);
    const auto count = static_cast<std::size_t>(n);
    RecordGlyphs(std::span(glyphs).first(count), std::span(widths).first(count), text,
                 std::span(clusters).first(count));
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        result.push_back(static_cast<char16_t>(glyphs[i]));
    return result;
}

void TfrxPDFFont::RecordGlyphs(std::span<const std::uint16_t> glyphs,
                               std::span<const std::int32_t> widths, std::u16string_view text,
                               std::span<const std::uint32_t> clusters) {
    // Whether glyphs map one to one onto the units is decided once for the whole text; each
    // glyph then stands for the unit its cluster names, wherever the shaping put it (a right to
    // left run comes out from its last unit to its first).
    const std::size_t length = text.size();
    const bool oneToOne = glyphs.size() == length && clusters.size() == length;
    const std::uint16_t defaultChar =
        Metrics ? Metrics->otmTextMetrics.tmDefaultChar : kFallbackDefaultChar;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const std::uint16_t g = glyphs[i];
        if (g < m_glyphSlot.size() && m_glyphSlot[g] != 0) continue;
        if (m_glyphSlot.size() <= g) m_glyphSlot.resize(std::size_t(g) + 1, 0);
        UsedGlyphs.push_back(g);
        GlyphWidths.push_back(widths[i]);
        std::uint16_t unicode = defaultChar;
        if (oneToOne && clusters[i] < length) unicode = text[clusters[i]];
        GlyphUnicodes.push_back(unicode);
        m_glyphSlot[g] = static_cast<std::uint32_t>(UsedGlyphs.size());
    }
}

std::int32_t TfrxPDFFont::RecordedWidth(std::uint16_t glyph) const {
    if (glyph >= m_glyphSlot.size() || m_glyphSlot[glyph] == 0) return 0;
    return GlyphWidths[m_glyphSlot[glyph] - 1];
}

void TfrxPDFFont::RemapCharacters(std::u16string_view text, std::vector<int>& glyphsOut) {
    glyphsOut.assign(text.size(), -1);
    const std::size_t length = text.size();
    if (length == 0 || !MeasureBitmap) return;
    m_glyphScratch.resize(3 * length);
    m_widthScratch.resize(3 * length);
    m_clusterScratch.resize(3 * length);
    const std::span<std::uint16_t> glyphs(m_glyphScratch);
    const std::span<std::int32_t> widths(m_widthScratch);
    const std::span<std::uint32_t> clusters(m_clusterScratch);

    std::lock_guard lock(MeasureBitmap->Lock());
    MeasureBitmap->SelectFont(FontCopy);
    const int n = GetGlyphIndices(*MeasureBitmap, text, glyphs, widths, false, clusters);
    if (static_cast<std::size_t>(n) == length) {
        // One glyph per unit, each unit named by exactly one glyph's cluster.
        bool each = true;
        for (std::size_t i = 0; i < length && each; ++i) {
            each = clusters[i] < length && glyphsOut[clusters[i]] < 0;
            if (each) glyphsOut[clusters[i]] = glyphs[i];
        }
        if (each) {
            RecordGlyphs(glyphs.first(length), widths.first(length), text, clusters.first(length));
            return;
        }
        glyphsOut.assign(length, -1);
    }
    // Ligatures, marks or surrogate pairs: every character (a pair counts as one) is shaped by
    // itself, so that each keeps a glyph of its own at the place the layout gave it.
    static constexpr std::uint32_t kFirstUnit[1] = {0};
    for (std::size_t i = 0; i < length;) {
        const bool pair = text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < length &&
                          text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        const std::u16string_view piece = text.substr(i, pair ? 2 : 1);
        const int k = GetGlyphIndices(*MeasureBitmap, piece, glyphs, widths, false);
        if (k > 0) {
            const std::uint16_t g = glyphs[0];
            const bool fresh = g >= m_glyphSlot.size() || m_glyphSlot[g] == 0;
            // A character drawn with several glyphs keeps the first.
            RecordGlyphs(glyphs.first(1), widths.first(1), k == 1 ? piece : std::u16string_view(),
                         kFirstUnit);
            // A letter outside the BMP drawn with one glyph stands for its code point.
            if (fresh && k == 1 && pair)
                GlyphUnicodes.back() =
                    0x10000 + ((char32_t(piece[0]) - 0xD800) << 10) + (char32_t(piece[1]) - 0xDC00);
            glyphsOut[i] = g;
        }
        i += piece.size();
    }
}

int TfrxPDFFont::GetGlyphIndices(PdfFontDevice& dc, std::u16string_view text,
                                 std::span<std::uint16_t> glyphs, std::span<std::int32_t> widths,
                                 bool rtl, std::span<std::uint32_t> clusters) {
    if (text.empty()) return 0;
    const std::size_t length = text.size();
    // Three glyphs per unit at most, and never past the caller's arrays.
    const std::size_t limit = std::min({3 * length, glyphs.size(), widths.size()});
    std::vector<std::unique_ptr<TfrxPDFRun>> runs =
        Layout(Itemize(text, rtl, static_cast<int>(2 * length)), rtl);
    std::vector<std::uint16_t> runGlyphs(3 * length);
    std::vector<std::int32_t> runWidths(3 * length);
    std::vector<std::uint32_t> runClusters(clusters.empty() ? 0 : 3 * length);
    std::size_t total = 0;
    for (std::unique_ptr<TfrxPDFRun>& run : runs) {
        // Each run gets only the room the runs before it left.
        const int k = GetGlyphs(dc, *run, runGlyphs, runWidths, static_cast<int>(limit - total),
                                rtl, runClusters);
        const auto at = static_cast<std::ptrdiff_t>(total);
        std::copy_n(runGlyphs.begin(), k, glyphs.begin() + at);
        std::copy_n(runWidths.begin(), k, widths.begin() + at);
        for (int i = 0; i < k && total + static_cast<std::size_t>(i) < clusters.size(); ++i)
            clusters[total + static_cast<std::size_t>(i)] =
                static_cast<std::uint32_t>(run->Start) + runClusters[static_cast<std::size_t>(i)];
        total += static_cast<std::size_t>(k);
        run.reset();
    }
    return static_cast<int>(total);
}

std::vector<std::unique_ptr<TfrxPDFRun>> TfrxPDFFont::Itemize(std::u16string_view text, bool rtl,
                                                              int maxItemCount) {
    std::vector<std::unique_ptr<TfrxPDFRun>> runs;
    const std::vector<ScriptItem> items = Shaper::Itemize(text, rtl, maxItemCount);
    if (items.size() < 2) return runs;
    runs.reserve(items.size() - 1);
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        const auto start = static_cast<std::size_t>(items[i].CharPos);
        const auto end = static_cast<std::size_t>(items[i + 1].CharPos);
        runs.push_back(std::make_unique<TfrxPDFRun>(std::u16string(text.substr(start, end - start)),
                                                    items[i].Analysis, static_cast<int>(start)));
    }
    return runs;
}

std::vector<std::unique_ptr<TfrxPDFRun>>
TfrxPDFFont::Layout(std::vector<std::unique_ptr<TfrxPDFRun>> runs, bool /*rtl*/) {
    std::vector<std::uint8_t> levels(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        levels[i] = runs[i]->RunAnalysis.BidiLevel;
    const std::vector<int> visualToLogical = Shaper::Layout(levels);
    std::vector<std::unique_ptr<TfrxPDFRun>> visual;
    visual.reserve(runs.size());
    for (int logical : visualToLogical)
        visual.push_back(std::move(runs[static_cast<std::size_t>(logical)]));
    return visual;
}

Shaper* TfrxPDFFont::ShaperOfFace() {
    if (!ShapingCache && !m_shapingFailed) {
        // The shaping cache belongs to FontCopy's own face, also when its metrics came from
        // another family.
        try {
            const ResolvedFont face = Face();
            ShapingCache = std::make_unique<Shaper>(face.FilePath, face.FaceIndex);
        } catch (const Exception&) {
            m_shapingFailed = true;
        }
    }
    return ShapingCache.get();
}

int TfrxPDFFont::GetGlyphs(PdfFontDevice& /*dc*/, const TfrxPDFRun& run,
                           std::span<std::uint16_t> glyphs, std::span<std::int32_t> widths,
                           int maxGlyphCount, bool /*rtl*/, std::span<std::uint32_t> clusters) {
    if (maxGlyphCount <= 0 || run.RunText.empty()) return 0;
    // A font that cannot be shaped gives no glyphs, as a failed shaping call would.
    if (!ShaperOfFace()) return 0;
    const std::size_t room =
        std::min({static_cast<std::size_t>(maxGlyphCount), glyphs.size(), widths.size()});
    return ShapingCache->Shape(run.RunText, run.RunAnalysis, glyphs.first(room), widths.first(room),
                               clusters.first(std::min(room, clusters.size())));
}

void TfrxPDFFont::WriteObjects(PdfDocumentWriter& writer) {
    PdfFontWriter(writer.Output(), writer.XRefTable(), writer.FontSettings()).WriteFont(*this);
}

std::string TfrxPDFFont::GetFontName() const {
    // The family's bytes in the ANSI code page, as the font name holds them.
    const std::string& family = FontCopy.Name();
    std::string name;
    name.reserve(family.size() + 16);
    auto appendEscaped = [&name](unsigned char c) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "#%02X", c);
        name += hex;
    };
    for (unsigned char c : family) {
        switch (c) {
        case ' ':
        case '(':
        case ')':
        case '%':
        case '<':
        case '>':
        case '[':
        case ']':
        case '{':
        case '}':
        case '/':
        case '#': // a bare "#" would start an escape of its own
            appendEscaped(c);
            break;
        default:
            // Control characters and bytes of 0x80 and above cannot stand in a name as they are.
            if (c < 0x21 || c > 0x7E)
                appendEscaped(c);
            else
                name.push_back(static_cast<char>(c));
        }
    }
    std::string suffix;
    if (FontCopy.Style() & fsBold) suffix += "Bold";
    if (FontCopy.Style() & fsItalic) suffix += "Italic";
    if (!suffix.empty()) name += "," + suffix;
    return name;
}

} // namespace cf
