// Hinted whole-pixel advances per size, cached in lazily filled pages of code points.
#include "platform/FontFace.h"

#include "platform/FontCache.h"
#include "platform/Utf16.h"

#include <ft2build.h>
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace cf {

// The advances of one em size in pixels. Each is held through a unique_ptr in m_sizes, so pointers
// to it, such as m_lastSize, stay valid while other sizes are added. m_sizes is cleared only by
// the destructor.
struct FontFace::SizeCache {
    // Made when an advance is first measured: advances the cache kept need no size object.
    FtSizePtr Size;
    // The em size this cache was made for; the size object is set to it in pixels when it is first
    // made.
    int EmPixels = 0;
    // Advances measured here (not taken from the cache).
    bool Measured = false;
    // Advances of the BMP in pages of 256 code points; -1 marks an advance not yet measured.
    std::array<std::unique_ptr<std::array<std::int32_t, 256>>, 256> Pages;
    // Advances of code points above U+FFFF, keyed singly, because pages over those planes would be
    // mostly empty.
    std::unordered_map<char32_t, std::int32_t> Astral;
};

namespace {

// Restores the face's original size object when measuring ends.
class SizeActivation {
public:
    // FT_Activate_Size makes `use` the size that the face's loading calls go through. The
    // destructor puts `restore` back even when the scope ends by an exception.
    SizeActivation(FT_Size use, FT_Size restore) : m_restore(restore) { FT_Activate_Size(use); }
    ~SizeActivation() { FT_Activate_Size(m_restore); }
    SizeActivation(const SizeActivation&) = delete;
    SizeActivation& operator=(const SizeActivation&) = delete;

private:
    FT_Size m_restore;
};

// Scales font units to pixels with rounding to nearest. For example, an ascent of 1900 at a
// 16-pixel em with 2048 units per em gives 14.84, which rounds to 15.
int ScaleRound(long value, int emPixels, int unitsPerEm) {
    return static_cast<int>(std::lround(static_cast<double>(value) * emPixels / unitsPerEm));
}

} // namespace

FontFace::FontFace(FtFacePtr face, ResolvedFont font)
    : m_face(std::move(face)), m_font(std::move(font)) {
    // The size object the face had when opened. Every SizeActivation restores it, so callers of
    // Handle() find the face's size as they left it.
    m_originalSize = m_face->size;
}

FontFace::FontFace(FtFacePtr face, ResolvedFont font, const FontCache* cache,
                   const FileStamp& stamp)
    : FontFace(std::move(face), std::move(font)) {
    // Only this constructor sets m_stamp. Faces made without it never pass their advances to the
    // cache.
    m_stamp = std::make_unique<FileStamp>(stamp);
    if (!cache) return;
    // Cached advances are copied into fresh SizeCaches whose Measured flag stays false. A size is
    // therefore written back only once something new is measured at it.
    for (const auto& [em, kept] : cache->Advances(m_font.FilePath, m_font.FaceIndex, stamp)) {
        auto size = std::make_unique<SizeCache>();
        size->EmPixels = em;
        for (const auto& [codePoint, advance] : *kept)
            *AdvanceEntry(*size, codePoint) = advance;
        m_sizes[em] = std::move(size);
    }
}

FontFace::~FontFace() {
    // Size objects before the face that owns them.
    m_sizes.clear();
}

unsigned FontFace::GlyphIndex(char32_t codePoint) const {
    std::lock_guard lock(m_mutex);
    return CachedGlyph(codePoint);
}

// Called with m_mutex held. kUnknownGlyph tells "not looked up yet" apart from glyph 0, so a
// missing glyph is also asked of the charmap only once.
unsigned FontFace::CachedGlyph(char32_t codePoint) const {
    std::uint32_t* entry = nullptr;
    if (codePoint < 0x10000) {
        auto& page = m_glyphPages[codePoint >> 8];
        if (!page) {
            page = std::make_unique<std::array<std::uint32_t, 256>>();
            page->fill(kUnknownGlyph);
        }
        entry = &(*page)[codePoint & 0xFF];
    } else {
        entry = &m_astralGlyphs.try_emplace(codePoint, kUnknownGlyph).first->second;
    }
    if (*entry != kUnknownGlyph) return *entry;
    unsigned glyph = FT_Get_Char_Index(m_face.get(), codePoint);
    // Symbol-encoded fonts place their glyphs at U+F000 plus the code; for example, U+0041 is
    // retried as U+F041.
    if (glyph == 0 && m_face->charmap && m_face->charmap->encoding == FT_ENCODING_MS_SYMBOL &&
        codePoint < 0x100)
        glyph = FT_Get_Char_Index(m_face.get(), 0xF000 + codePoint);
    *entry = glyph;
    return glyph;
}

namespace {

// The code points Unicode marks Default_Ignorable_Code_Point (DerivedCoreProperties.txt): they
// are never drawn, whichever font is asked.
constexpr std::pair<char32_t, char32_t> kDefaultIgnorable[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},
    {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
};

// upper_bound finds the first range starting after c, and the range before it is the only one that
// can hold c. For example, 0x200D lands in {0x200B, 0x200F} and is ignorable, while 0x2010 lands
// in the same range but lies past its end.
bool DefaultIgnorable(char32_t c) {
    const auto* range = std::upper_bound(
        std::begin(kDefaultIgnorable), std::end(kDefaultIgnorable), c,
        [](char32_t value, const std::pair<char32_t, char32_t>& r) { return value < r.first; });
    return range != std::begin(kDefaultIgnorable) && c <= std::prev(range)->second;
}

} // namespace

bool FontFace::DrawsLetter(char32_t codePoint) {
    switch (g_unichar_type(static_cast<gunichar>(codePoint))) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
        return false;
    default:
        return !DefaultIgnorable(codePoint);
    }
}

// Both hits and misses are stored, nullptr for none, so the resolver is asked once per code point.
// Only letters are looked up; others stay on this face.
FontFace* FontFace::Fallback(char32_t codePoint) {
    if (auto it = m_fallbacks.find(codePoint); it != m_fallbacks.end()) return it->second;
    FontFace* face = nullptr;
    if (DrawsLetter(codePoint)) {
        FontResolver& resolver = FontResolver::Instance();
        if (std::optional<ResolvedFont> other = resolver.ResolveCovering(codePoint, m_font.Style))
            face = &resolver.Face(*other);
        // Refusing this face also keeps CachedAdvance from handing a missing glyph back to the
        // same face over and over.
        if (face == this) face = nullptr; // fontconfig's charset and the charmap disagree
    }
    m_fallbacks.emplace(codePoint, face);
    return face;
}

FontFace& FontFace::DrawingFace(char32_t codePoint) {
    std::lock_guard lock(m_mutex);
    if (CachedGlyph(codePoint) != 0) return *this;
    FontFace* other = Fallback(codePoint);
    return other ? *other : *this;
}

bool FontFace::CanDraw(char32_t codePoint) {
    std::lock_guard lock(m_mutex);
    return !DrawsLetter(codePoint) || CachedGlyph(codePoint) != 0 || Fallback(codePoint) != nullptr;
}

// Maps the height to an em through the OS/2 Windows cell, or the FreeType ascender and descender
// without that table. For example, height 20 with 2048 units per em and a cell of 2400 units gives
// lround(40960 / 2400) = 17. The result is at least 1.
int FontFace::EmPixels(int fontHeight) const {
    if (fontHeight < 0) return -fontHeight;
    if (fontHeight == 0) return 16;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face.get(), FT_SFNT_OS2));
    long cell = os2 ? os2->usWinAscent + os2->usWinDescent : m_face->ascender - m_face->descender;
    if (cell <= 0 || m_face->units_per_EM == 0) return fontHeight;
    return std::max(1, ScaleRound(static_cast<long>(fontHeight) * m_face->units_per_EM, 1,
                                  static_cast<int>(cell)));
}

FontFace::SizeCache& FontFace::Size(int emPixels) {
    // Repeated calls at one size skip the hash lookup. The size is created empty on first use.
    if (emPixels == m_lastEm && m_lastSize) return *m_lastSize;
    auto& slot = m_sizes[emPixels];
    if (!slot) {
        slot = std::make_unique<SizeCache>();
        slot->EmPixels = emPixels;
    }
    m_lastEm = emPixels;
    m_lastSize = slot.get();
    return *slot;
}

// Creates the page or the astral entry as needed, filled with -1.
std::int32_t* FontFace::AdvanceEntry(SizeCache& size, char32_t codePoint) {
    if (codePoint < 0x10000) {
        auto& page = size.Pages[codePoint >> 8];
        if (!page) {
            page = std::make_unique<std::array<std::int32_t, 256>>();
            page->fill(-1);
        }
        return &(*page)[codePoint & 0xFF];
    }
    return &size.Astral.try_emplace(codePoint, -1).first->second;
}

// Called with m_mutex held; the advance is measured on the first request and kept.
int FontFace::CachedAdvance(SizeCache& size, char32_t codePoint) {
    // A BMP letter measured before is answered from its page directly.
    if (codePoint < 0x10000)
        if (const auto& page = size.Pages[codePoint >> 8])
            if (const std::int32_t advance = (*page)[codePoint & 0xFF]; advance >= 0)
                return advance;
    std::int32_t* entry = AdvanceEntry(size, codePoint);
    if (*entry >= 0) return *entry;

    // The size object is made only when something must be measured. FT_Set_Pixel_Sizes acts on the
    // active size, so the new one is activated around the call and the original restored after.
    if (!size.Size) {
        FT_Size made = nullptr;
        FtCheck(FT_New_Size(m_face.get(), &made), "FT_New_Size");
        size.Size.reset(made);
        SizeActivation active(made, m_originalSize);
        FtCheck(FT_Set_Pixel_Sizes(m_face.get(), 0,
                                   static_cast<FT_UInt>(std::max(1, size.EmPixels))),
                "FT_Set_Pixel_Sizes");
    }
    int advance = 0;
    // The advance of a code point without a glyph is that of glyph 0, unless another font draws
    // it.
    const FT_UInt glyph = CachedGlyph(codePoint);
    // A letter drawn by another font advances as far as it does there. Not kept with this face's
    // advances: what another font draws follows the fonts installed, not this face's file.
    if (glyph == 0)
        if (FontFace* other = Fallback(codePoint)) return other->Advance(codePoint, size.EmPixels);
    {
        // 26.6 fixed point is rounded to whole pixels. For example, 608 (9.5 px) plus 32 gives
        // 640, and shifting right by 6 gives 10.
        SizeActivation active(size.Size.get(), m_originalSize);
        // A glyph that cannot be loaded measures 0, like a missing one; measuring never throws.
        if (FT_Load_Glyph(m_face.get(), glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0)
            advance = static_cast<int>((m_face->glyph->advance.x + 32) >> 6);
    }
    *entry = advance;
    // Marks the size for KeepMeasuredAdvances.
    size.Measured = true;
    return advance;
}

int FontFace::Advance(char32_t codePoint, int emPixels) {
    std::lock_guard lock(m_mutex);
    return CachedAdvance(Size(emPixels), codePoint);
}

// For a surrogate pair (Units 2), the inner loop gives both units the same extent. Empty text
// writes nothing and returns 0.
int FontFace::PartialExtents(std::u16string_view text, int emPixels, int* extents) {
    std::lock_guard lock(m_mutex);
    SizeCache& size = Size(emPixels);
    long sum = 0;
    for (size_t i = 0; i < text.size();) {
        const Utf16CodePoint c = CodePointAt(text, i);
        sum += CachedAdvance(size, c.Value);
        // Both halves of a pair end where the pair does.
        const int extent = static_cast<int>(std::min<long>(sum, kSaturatedExtent));
        for (const size_t end = i + c.Units; i < end; ++i)
            extents[i] = extent;
    }
    return text.empty() ? 0 : extents[text.size() - 1];
}

long FontFace::TextExtent(std::u16string_view text, int emPixels) {
    std::lock_guard lock(m_mutex);
    SizeCache& size = Size(emPixels);
    long sum = 0;
    for (size_t i = 0; i < text.size();) {
        const Utf16CodePoint c = CodePointAt(text, i);
        sum += CachedAdvance(size, c.Value);
        i += c.Units;
    }
    return sum;
}

// Each measured size sends its whole list to the cache, both BMP pages in code-point order and
// astral entries. Clearing Measured means a later call sends only sizes measured again since.
void FontFace::KeepMeasuredAdvances(FontCache& cache) {
    std::lock_guard lock(m_mutex);
    if (!m_stamp) return;
    for (auto& [em, size] : m_sizes) {
        if (!size->Measured) continue;
        AdvanceList advances;
        for (std::size_t page = 0; page < size->Pages.size(); ++page)
            if (size->Pages[page])
                for (std::size_t i = 0; i < 256; ++i)
                    if (const std::int32_t advance = (*size->Pages[page])[i]; advance >= 0)
                        advances.emplace_back(static_cast<char32_t>(page * 256 + i), advance);
        for (const auto& [codePoint, advance] : size->Astral)
            if (advance >= 0) advances.emplace_back(codePoint, advance);
        cache.SetAdvances(m_font.FilePath, m_font.FaceIndex, em, *m_stamp, std::move(advances));
        size->Measured = false;
    }
}

FaceMetrics FontFace::Metrics(int emPixels) const {
    std::lock_guard lock(m_mutex);
    FaceMetrics m;
    FT_Face face = m_face.get();
    // A face reporting 0 units per em is treated as 2048, so that ScaleRound never divides by
    // zero.
    const int upem = face->units_per_EM ? face->units_per_EM : 2048;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    long ascent = os2 ? os2->usWinAscent : face->ascender;
    long descent = os2 ? os2->usWinDescent : -face->descender;
    m.Ascent = ScaleRound(ascent, emPixels, upem);
    m.Descent = ScaleRound(descent, emPixels, upem);
    m.Height = m.Ascent + m.Descent;
    // The face's underline position is negative below the baseline, so it is negated into a
    // distance down. Position and thickness are each at least 1 pixel.
    m.UnderlinePosition = std::max(1, ScaleRound(-face->underline_position, emPixels, upem));
    m.UnderlineThickness = std::max(1, ScaleRound(face->underline_thickness, emPixels, upem));
    // Without a positive OS/2 strikeout position, a third of the ascent is used; for example, an
    // ascent of 15 gives 5.
    m.StrikeoutPosition = os2 && os2->yStrikeoutPosition > 0
                              ? ScaleRound(os2->yStrikeoutPosition, emPixels, upem)
                              : m.Ascent / 3;
    return m;
}

} // namespace cf
