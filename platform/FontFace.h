// A FreeType face with whole-pixel hinted advances cached per pixel size, measured as GDI does.
#pragma once

#include "platform/FontResolver.h"
#include "platform/FreeTypeHandles.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace cf {

class FontCache;
struct FileStamp;

// Vertical metrics of a face at an em of a whole number of pixels, as GDI's text metrics give
// them for TrueType fonts (from the OS/2 Windows ascent and descent).
struct FaceMetrics {
    int Ascent = 0;             // tmAscent
    int Descent = 0;            // tmDescent
    int Height = 0;             // tmHeight = Ascent + Descent
    int UnderlinePosition = 0;  // pixels below the baseline
    int UnderlineThickness = 1; // pixels
    int StrikeoutPosition = 0;  // pixels above the baseline
};

class FontFace {
public:
    FontFace(FtFacePtr face, ResolvedFont font);
    // With the advances `cache` keeps for the face's file (while the file has `stamp`, taken
    // before the face was opened), copied now: an advance found there is not measured again.
    FontFace(FtFacePtr face, ResolvedFont font, const FontCache* cache, const FileStamp& stamp);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const ResolvedFont& Font() const { return m_font; }

    // The FreeType face. Measuring here uses size objects of its own and puts the face's
    // original size object back afterwards, so a caller may set the size of this handle
    // (FT_Set_Char_Size) for its own use; it must hold Lock() while it uses the handle.
    FT_Face Handle() const { return m_face.get(); }
    std::recursive_mutex& Lock() const { return m_mutex; }

    // The glyph of a code point through the face's Unicode charmap; 0 when it has none. Each
    // code point is looked up in the charmap once.
    unsigned GlyphIndex(char32_t codePoint) const;

    // Whether a code point is a letter drawn with a glyph of its own: control characters,
    // default-ignorable code points (joiners, marks of direction, variation selectors, the soft
    // hyphen) and the line and paragraph separators are not.
    static bool DrawsLetter(char32_t codePoint);
    // The face that draws a code point: another installed font's (FontResolver::ResolveCovering,
    // asked once per code point and face) when the code point is a letter this face lacks and
    // that font has it; this face otherwise. Measuring takes the advances of that face too.
    FontFace& DrawingFace(char32_t codePoint);
    // Whether the code point can be drawn: it is no letter, or this face or another font has it.
    bool CanDraw(char32_t codePoint);

    // The em in pixels for a font height: −h gives an em of h pixels; a positive height is the
    // cell height (ascent + descent) and is converted; 0 means the default of 16 pixels.
    int EmPixels(int fontHeight) const;

    // Whole-pixel hinted advance of a code point at an em of `emPixels`.
    int Advance(char32_t codePoint, int emPixels);

    // Running extents of UTF-16 text (sum of advances up to and including each unit; the low
    // half of a surrogate pair adds nothing). Values saturate at 32767 as the GDI partial
    // extents do; `extents` must hold text.size() entries. Returns the last extent.
    int PartialExtents(std::u16string_view text, int emPixels, int* extents);

    // The unsaturated sum of advances of the text.
    long TextExtent(std::u16string_view text, int emPixels);

    FaceMetrics Metrics(int emPixels) const;

    // Gives the cache every em size at which advances were measured since the face was made
    // (with those the cache already held for it).
    void KeepMeasuredAdvances(FontCache& cache);

    // GDI's saturation value for partial extents.
    static constexpr int kSaturatedExtent = 32767;

private:
    struct SizeCache;
    SizeCache& Size(int emPixels);
    int CachedAdvance(SizeCache& size, char32_t codePoint);
    // The advance slot of a code point (-1 while unknown).
    static std::int32_t* AdvanceEntry(SizeCache& size, char32_t codePoint);
    // Under m_mutex: the other font's face for a letter this face has no glyph of, or nullptr.
    FontFace* Fallback(char32_t codePoint);
    // Under m_mutex: GlyphIndex.
    unsigned CachedGlyph(char32_t codePoint) const;

    FtFacePtr m_face;
    ResolvedFont m_font;
    std::unique_ptr<FileStamp> m_stamp;
    FT_Size m_originalSize = nullptr;
    mutable std::recursive_mutex m_mutex;
    std::unordered_map<int, std::unique_ptr<SizeCache>> m_sizes;
    // The faces of other fonts for letters this face lacks (nullptr: none has the letter).
    std::unordered_map<char32_t, FontFace*> m_fallbacks;
    // Glyphs looked up: the BMP in pages of 256 code points (kUnknownGlyph while not looked up),
    // the other planes apart.
    static constexpr std::uint32_t kUnknownGlyph = 0xFFFFFFFF;
    mutable std::array<std::unique_ptr<std::array<std::uint32_t, 256>>, 256> m_glyphPages;
    mutable std::unordered_map<char32_t, std::uint32_t> m_astralGlyphs;
    int m_lastEm = -1;
    SizeCache* m_lastSize = nullptr;
};

} // namespace cf
