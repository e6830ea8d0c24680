// Letters a font lacks: which characters are letters at all, the installed font that draws a
// letter (chosen once per letter and style, by the letters it covers), and the advances the
// measuring takes from it.
#include "platform/FontFace.h"
#include "platform/FontResolver.h"
#include "platform/MeasureCanvas.h"

#include <gtest/gtest.h>

#include <string>

namespace cf {
namespace {

TEST(FontFallback, ControlAndInvisibleCharactersAreNoLetters) {
    const struct {
        char32_t CodePoint;
        bool Letter;
    } cases[] = {
        {U'A', true},    {0x738B, true},  {0x1F004, true}, {0xE000, true},  {0x0378, true},
        {0x0009, false}, {0x0085, false}, {0x00AD, false}, {0x200D, false}, {0x200F, false},
        {0xFE0F, false}, {0x2028, false}, {0x2029, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontFace::DrawsLetter(c.CodePoint), c.Letter)
            << std::hex << static_cast<unsigned>(c.CodePoint);
}

// The face of each letter is the first fontconfig ranks for it among fonts with TrueType
// outlines in one colour, with its own style; asked again, the same answer.
TEST(FontFallback, ALetterResolvesToAnInstalledFontThatHasIt) {
    FontResolver& resolver = FontResolver::Instance();
    const struct {
        char32_t Letter;
        TFontStyles Style;
        const char* Family; // nullptr: no installed font has it
    } cases[] = {
        {0x738B, 0, "WenQuanYi Micro Hei"},
        {0x738B, fsBold | fsItalic, "WenQuanYi Micro Hei"},
        {0x0645, 0, "DejaVu Sans"},
        {0x0645, fsBold, "DejaVu Sans"},
        {0x1F004, 0, "Symbola"},
        {0xE000, 0, nullptr},
        {0x10FFFD, fsItalic, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Letter) + " style " + std::to_string(c.Style));
        const std::optional<ResolvedFont> font = resolver.ResolveCovering(c.Letter, c.Style);
        if (!c.Family) {
            EXPECT_FALSE(font) << font->FilePath;
            continue;
        }
        ASSERT_TRUE(font);
        EXPECT_EQ(font->Family, c.Family);
        EXPECT_NE(resolver.Face(*font).GlyphIndex(c.Letter), 0u) << font->FilePath;
        // The face's own style: WenQuanYi and Symbola have only a regular face.
        if (std::string(c.Family) != "DejaVu Sans") {
            EXPECT_EQ(font->Style, 0) << font->FilePath;
        }
        EXPECT_EQ(resolver.ResolveCovering(c.Letter, c.Style), font);
    }
}

// A face draws its own letters; the letters it lacks come from the face that has them, and
// measuring takes that face's advances at the same em (not the missing glyph's).
TEST(FontFallback, MeasuringTakesTheAdvancesOfTheFaceThatDrawsTheLetter) {
    FontFace& times = FontResolver::Instance().Face("Times New Roman", 0);
    EXPECT_EQ(&times.DrawingFace(U'A'), &times);
    EXPECT_EQ(&times.DrawingFace(0x0085), &times) << "no letter: the font's own";
    EXPECT_EQ(&times.DrawingFace(0xE000), &times) << "nobody has it: the font's own";
    EXPECT_TRUE(times.CanDraw(U'A'));
    EXPECT_TRUE(times.CanDraw(0x0085));
    EXPECT_FALSE(times.CanDraw(0xE000));

    FontFace& cjk = times.DrawingFace(0x738B);
    ASSERT_NE(&cjk, &times);
    EXPECT_TRUE(times.CanDraw(0x738B));
    EXPECT_EQ(cjk.Font().Family, "WenQuanYi Micro Hei");
    const int em = 100;
    const int own = cjk.Advance(0x738B, em);
    const int missing = times.Advance(0xE000, em); // the missing glyph's advance
    ASSERT_NE(own, missing);
    EXPECT_EQ(times.Advance(0x738B, em), own);

    MeasureCanvas canvas(600);
    CanvasFont font;
    font.Name = "Times New Roman";
    font.Height = -em;
    canvas.SetFont(font);
    const std::u16string text = u"A\u738B\u5C0FB";
    const long expected =
        times.Advance(U'A', em) + own + cjk.Advance(0x5C0F, em) + times.Advance(U'B', em);
    EXPECT_EQ(canvas.TextWidth(text), expected);
    int extents[4] = {};
    EXPECT_EQ(canvas.PartialExtents(text, extents), expected);
    EXPECT_EQ(extents[1] - extents[0], own);
}

} // namespace
} // namespace cf
