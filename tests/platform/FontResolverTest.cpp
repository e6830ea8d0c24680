// Font lookup: every family and style resolves to the face (and the way of drawing it) the
// system's full fontconfig configuration gives, also where the resolver answers from its quick
// configuration.
#include "platform/FontResolver.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
} // namespace cf
