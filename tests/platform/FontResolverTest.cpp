// Font lookup: every family and style resolves to the face (and the way of drawing it) the
// system's full fontconfig configuration gives, also where the resolver answers from its quick
// configuration.
#include "platform/FontResolver.h"

#include "platform/FontFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace cf {
namespace {

// What the system's configuration matches for a family and style, done the plain way.
ResolvedFont SystemMatch(const std::string& family, TFontStyles style) {
    FcPatternPtr pattern(FcPatternCreate());
    if (!family.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        (style & fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT,
                        (style & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FcPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    ResolvedFont font;
    if (!match) return font;
    FcChar8* text = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &text) == FcResultMatch)
        font.FilePath = reinterpret_cast<const char*>(text);
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &text) == FcResultMatch)
        font.Family = reinterpret_cast<const char*>(text);
    int value = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &value) == FcResultMatch)
        font.FaceIndex = value & 0xFFFF;
    if (FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &value) == FcResultMatch &&
        value >= FC_WEIGHT_DEMIBOLD)
        font.Style |= fsBold;
    if (FcPatternGetInteger(match.get(), FC_SLANT, 0, &value) == FcResultMatch &&
        value != FC_SLANT_ROMAN)
        font.Style |= fsItalic;
    FcBool on = FcTrue;
    if (FcPatternGetBool(match.get(), FC_ANTIALIAS, 0, &on) == FcResultMatch) font.Antialias = on;
    on = FcTrue;
    if (FcPatternGetBool(match.get(), FC_HINTING, 0, &on) == FcResultMatch && !on)
        font.HintStyle = FC_HINT_NONE;
    else if (FcPatternGetInteger(match.get(), FC_HINT_STYLE, 0, &value) == FcResultMatch)
        font.HintStyle = value;
    return font;
}

TEST(FontResolver, ResolvesAsTheSystemConfigurationDoes) {
    // The form's fonts and their metric-compatible stand-ins, installed families, generic and
    // unknown names (which the system's rules decide), in every style.
    const char* const families[] = {
        "Times New Roman",
        "Arial",
        "Courier New",
        "times new roman",
        "Liberation Serif",
        "Liberation Sans",
        "DejaVu Sans",
        "DejaVu Serif",
        "Nimbus Roman",
        "Standard Symbols PS",
        "Times",
        "Helvetica",
        "Symbol",
        "Georgia",
        "serif",
        "sans-serif",
        "monospace",
        "Tahoma",
        "No Such Family 123",
        "",
    };
    for (const char* family : families)
        for (TFontStyles style : {TFontStyles(0), TFontStyles(fsBold), TFontStyles(fsItalic),
                                  TFontStyles(fsBold | fsItalic)}) {
            SCOPED_TRACE(std::string("\"") + family + "\" style " + std::to_string(style));
            const ResolvedFont resolved = FontResolver::Instance().Resolve(family, style);
            EXPECT_EQ(resolved, SystemMatch(family, style)) << resolved.FilePath;
            EXPECT_FALSE(resolved.FilePath.empty());
        }
    // The substitution the forms rely on.
    const ResolvedFont times = FontResolver::Instance().Resolve("Times New Roman", fsBold);
    EXPECT_EQ(times.Family, "Liberation Serif");
    EXPECT_NE(times.FilePath.find("LiberationSerif-Bold.ttf"), std::string::npos);
    EXPECT_EQ(times.Style, fsBold);
    const ResolvedFont arial = FontResolver::Instance().Resolve("Arial", fsItalic);
    EXPECT_EQ(arial.Family, "Liberation Sans");
    EXPECT_NE(arial.FilePath.find("LiberationSans-Italic.ttf"), std::string::npos);
}

// A face looks each code point up once and keeps the answer: whatever the order they are asked
// in, and asked again, the glyphs are those the font's own charmap gives, found or missing, on
// either side of a page of 256 code points and outside the BMP.
TEST(FontFace, GlyphsAreTheCharmapsWhateverTheOrderAndHowOftenAsked) {
    const char* const families[] = {"Times New Roman", "DejaVu Sans", "Symbola"};
    const std::vector<char32_t> codePoints = {
        0x0000,  U'A',    U'a',    0x00E9,  0x00FF,  0x0100,  0x0101,  0x021A,  0x0410,
        0x20AC,  0xE000,  0xFFFD,  0xFFFF,  0x10000, 0x1D400, 0x1F600, 0x1F601, 0x10FFFF};
    FontResolver& resolver = FontResolver::Instance();
    for (const char* family : families) {
        SCOPED_TRACE(family);
        FontFace& face = resolver.Face(family, 0);
        FtFacePtr own = resolver.OpenFace(face.Font());
        std::vector<unsigned> expected;
        for (char32_t c : codePoints)
            expected.push_back(FT_Get_Char_Index(own.get(), c));
        // The table holds letters the font has and letters it lacks.
        EXPECT_NE(std::count(expected.begin(), expected.end(), 0u), 0);
        EXPECT_NE(std::count(expected.begin(), expected.end(), 0u),
                  static_cast<std::ptrdiff_t>(expected.size()));
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t k = 0; k < codePoints.size(); ++k) {
                const std::size_t i = pass == 0 ? k : codePoints.size() - 1 - k;
                EXPECT_EQ(face.GlyphIndex(codePoints[i]), expected[i])
                    << "U+" << std::hex << static_cast<unsigned>(codePoints[i]) << " pass " << pass;
            }
    }
}

} // namespace
} // namespace cf
