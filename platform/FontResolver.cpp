// fontconfig lookup of family and style, with the resolutions and opened faces cached.
#include "platform/FontResolver.h"

#include "platform/Exception.h"
#include "platform/FontFace.h"

#include <ft2build.h>
#include FT_DRIVER_H
#include FT_MODULE_H

namespace cf {
namespace {

std::string PatternString(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

int PatternInt(FcPattern* pattern, const char* object, int fallback) {
    int value = 0;
    if (FcPatternGetInteger(pattern, object, 0, &value) != FcResultMatch) return fallback;
    return value;
}

} // namespace

FontResolver& FontResolver::Instance() {
    static FontResolver resolver;
    return resolver;
}

FontResolver::FontResolver() {
    FT_Library library = nullptr;
    FtCheck(FT_Init_FreeType(&library), "FT_Init_FreeType");
    m_library.reset(library);
    // The classic TrueType interpreter hints advance widths to whole pixels the way GDI's
    // bi-level rendering does; the newer one keeps unhinted advances.
    FT_UInt version = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(library, "truetype", "interpreter-version", &version);
    FcInit();
}

FontResolver::~FontResolver() {
    m_faces.clear(); // faces before the library
}

ResolvedFont FontResolver::Resolve(const std::string& family, TFontStyles style) {
    const TFontStyles wanted = style & (fsBold | fsItalic);
    std::lock_guard lock(m_mutex);
    auto key = std::make_pair(family, wanted);
    if (auto it = m_resolved.find(key); it != m_resolved.end()) return it->second;

    FcPatternPtr pattern(FcPatternCreate());
    if (!pattern) throw Exception("FcPatternCreate failed");
    if (!family.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        (wanted & fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT,
                        (wanted & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FcPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || PatternString(match.get(), FC_FILE).empty())
        throw Exception("No font is available for \"" + family + "\"");

    ResolvedFont font;
    font.FilePath = PatternString(match.get(), FC_FILE);
    font.FaceIndex = PatternInt(match.get(), FC_INDEX, 0) & 0xFFFF; // low 16 bits: face
    font.Family = PatternString(match.get(), FC_FAMILY);
    if (PatternInt(match.get(), FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_DEMIBOLD)
        font.Style |= fsBold;
    if (PatternInt(match.get(), FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN) font.Style |= fsItalic;
    m_resolved.emplace(key, font);
    return font;
}

FtFacePtr FontResolver::OpenFace(const ResolvedFont& font) {
    std::lock_guard lock(m_mutex);
    FT_Face face = nullptr;
    FtCheck(FT_New_Face(m_library.get(), font.FilePath.c_str(), font.FaceIndex, &face),
            "FT_New_Face");
    FtFacePtr owned(face);
    // Symbol fonts have only the symbol charmap; FreeType then keeps that one selected.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
    return owned;
}

FontFace& FontResolver::Face(const ResolvedFont& font) {
    {
        std::lock_guard lock(m_mutex);
        auto it = m_faces.find({font.FilePath, font.FaceIndex});
        if (it != m_faces.end()) return *it->second;
    }
    FtFacePtr face = OpenFace(font);
    std::lock_guard lock(m_mutex);
    auto& slot = m_faces[{font.FilePath, font.FaceIndex}];
    if (!slot) slot = std::make_unique<FontFace>(std::move(face), font);
    return *slot;
}

FontFace& FontResolver::Face(const std::string& family, TFontStyles style) {
    return Face(Resolve(family, style));
}

} // namespace cf
