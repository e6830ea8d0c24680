// Font resolution, hinted advances, saturating extents and the FreeType error check.
#include "platform/Exception.h"
#include "platform/FontFace.h"
#include "platform/FontResolver.h"
#include "platform/MeasureCanvas.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace cf {
namespace {

// Tests how text is measured: family names and styles resolve to font files through one shared
// FontResolver, and FontFace turns characters into pixel widths. FtCheck must let a zero FreeType
// code pass and throw an Exception naming the call for any other code. Advances are whole pixels
// near the scaled design width, and PartialExtents gives running sums that stop at
// kSaturatedExtent. MeasureCanvas must agree with the face of its current style. The resolver
// caches faces that all tests share, so a test that changes a face's size takes the face's lock
// first.
struct ResolveCase {
    const char* Family;
    TFontStyles Style;
    const char* FileStem;
    TFontStyles FaceStyle;
};

class ResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, FamilyAndStyleGiveTheMetricCompatibleFile) {
    const ResolveCase& c = GetParam();
    ResolvedFont font = FontResolver::Instance().Resolve(c.Family, c.Style);
    EXPECT_NE(font.FilePath.find(c.FileStem), std::string::npos) << font.FilePath;
    EXPECT_EQ(font.Style, c.FaceStyle);
    EXPECT_EQ(font.FaceIndex, 0);
}

// The stem is matched as a substring of the path, so the dot after "Bold" keeps the BoldItalic
// file from passing the bold cases.
INSTANTIATE_TEST_SUITE_P(
    Families, ResolveTest,
    ::testing::Values(ResolveCase{"Times New Roman", 0, "LiberationSerif-Regular", 0},
                      ResolveCase{"Times New Roman", fsBold, "LiberationSerif-Bold.", fsBold},
                      ResolveCase{"Times New Roman", fsItalic, "LiberationSerif-Italic", fsItalic},
                      ResolveCase{"Times New Roman", fsBold | fsItalic,
                                  "LiberationSerif-BoldItalic", fsBold | fsItalic},
                      // Underline and strike-out do not choose a face.
                      ResolveCase{"Times New Roman", fsUnderline | fsStrikeOut,
                                  "LiberationSerif-Regular", 0},
                      ResolveCase{"Arial", 0, "LiberationSans-Regular", 0},
                      ResolveCase{"Arial", fsBold, "LiberationSans-Bold.", fsBold}));

// Even an unknown family resolves to a real file. Asking again gives an equal result, and asking
// by font or by name gives the same cached FontFace object.
TEST(FontResolverTest, UnknownFamilyFallsBackToSomeFaceAndCaches) {
    FontResolver& resolver = FontResolver::Instance();
    ResolvedFont a = resolver.Resolve("No Such Family 4711", 0);
    EXPECT_FALSE(a.FilePath.empty());
    EXPECT_EQ(resolver.Resolve("No Such Family 4711", 0), a);
    FontFace& face = resolver.Face(a);
    EXPECT_EQ(&face, &resolver.Face("No Such Family 4711", 0));
    EXPECT_GT(face.Advance(u'a', 20), 0);
}

// OpenFace makes a separate FreeType face for the caller to own, distinct from the cached face's
// Handle.
TEST(FontResolverTest, OpenFaceGivesAnOwnedFaceOfTheSameFile) {
    ResolvedFont font = FontResolver::Instance().Resolve("Arial", 0);
    FtFacePtr face = FontResolver::Instance().OpenFace(font);
    ASSERT_TRUE(face);
    EXPECT_STREQ(face->family_name, "Liberation Sans");
    EXPECT_NE(face.get(), FontResolver::Instance().Face(font).Handle());
}

TEST(FtCheckTest, ErrorNamesTheCall) {
    EXPECT_NO_THROW(FtCheck(0, "FT_Anything"));
    try {
        FtCheck(FT_Err_Invalid_Argument, "FT_Set_Pixel_Sizes");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("FT_Set_Pixel_Sizes"), std::string::npos);
    }
    // Opening a missing file makes FT_New_Face return a nonzero error, which FtCheck must turn
    // into an Exception.
    FT_Face face = nullptr;
    EXPECT_THROW(
        FtCheck(FT_New_Face(FontResolver::Instance().Library(), "/no/such/font.ttf", 0, &face),
                "FT_New_Face"),
        Exception);
}

TEST(FontFaceTest, AdvancesAreWholePixelsCloseToTheScaledDesignWidth) {
    FontFace& face = FontResolver::Instance().Face("Times New Roman", 0);
    FT_Face ft = face.Handle();
    for (int em : {13, 17, 52, 108}) {
        for (char16_t c : std::u16string(u"aW ,.Ș")) {
            // Glyph index 0 means the font has no glyph for the character, so the advance check
            // would mean nothing.
            FT_UInt glyph = face.GlyphIndex(c);
            ASSERT_NE(glyph, 0u) << int(c);
            // FT_LOAD_NO_SCALE leaves the metrics in font units, so dividing by units_per_EM gives
            // the unhinted width at em pixels.
            ASSERT_EQ(FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE), 0);
            const double design = double(ft->glyph->metrics.horiAdvance) * em / ft->units_per_EM;
            // Hinting moves an advance by at most a pixel or two from the design width.
            EXPECT_NEAR(face.Advance(c, em), design, 2.0) << "em " << em << " char " << int(c);
        }
    }
}

// The face's size is set by hand to 33 under its lock. Measuring at 77 pixels must not leave 77
// behind for the face's other users.
TEST(FontFaceTest, MeasuringLeavesTheSharedSizeOfTheFaceAlone) {
    FontFace& face = FontResolver::Instance().Face("Times New Roman", 0);
    std::lock_guard lock(face.Lock());
    ASSERT_EQ(FT_Set_Pixel_Sizes(face.Handle(), 0, 33), 0);
    face.Advance(u'Q', 77);
    EXPECT_EQ(face.Handle()->size->metrics.y_ppem, 33);
}

TEST(FontFaceTest, PartialExtentsAreRunningSumsAndSaturate) {
    FontFace& face = FontResolver::Instance().Face("Times New Roman", 0);
    const std::u16string text = u"Subsemnatul";
    std::vector<int> ext(text.size());
    face.PartialExtents(text, 108, ext.data());
    int sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        sum += face.Advance(text[i], 108);
        EXPECT_EQ(ext[i], sum);
    }
    EXPECT_EQ(face.TextExtent(text, 108), sum);

    // The int array saturates, but TextExtent returns a long and must still give the full 1000
    // times the advance of W.
    const std::u16string wide(1000, u'W');
    std::vector<int> big(wide.size());
    face.PartialExtents(wide, 108, big.data());
    EXPECT_EQ(big.back(), FontFace::kSaturatedExtent);
    EXPECT_EQ(face.TextExtent(wide, 108), 1000L * face.Advance(u'W', 108));
}

TEST(FontFaceTest, SurrogatePairCountsOnce) {
    FontFace& face = FontResolver::Instance().Face("Times New Roman", 0);
    // The emoji takes two UTF-16 units, so the text holds four: a, the high half, the low half and
    // b.
    const std::u16string text = u"a\U0001F600b";
    std::vector<int> ext(text.size());
    face.PartialExtents(text, 20, ext.data());
    EXPECT_EQ(ext[2], ext[1]); // the low half adds nothing
    EXPECT_EQ(ext[3] - ext[2], face.Advance(u'b', 20));
}

TEST(FontFaceTest, EmPixelsOfNegativeAndCellHeights) {
    FontFace& face = FontResolver::Instance().Face("Times New Roman", 0);
    EXPECT_EQ(face.EmPixels(-108), 108);
    const FaceMetrics m = face.Metrics(108);
    EXPECT_EQ(m.Height, m.Ascent + m.Descent);
    // Liberation Serif: Windows ascent 1825 and descent 443 of 2048 units.
    EXPECT_EQ(m.Ascent, 96);
    EXPECT_EQ(m.Descent, 23);
    // With 108 pixels, 1825 × 108 / 2048 ≈ 96.2 gives 96 and 443 × 108 / 2048 ≈ 23.4 gives 23. The
    // cell height of 119 maps back to about 108 em pixels.
    EXPECT_NEAR(face.EmPixels(m.Height), 108, 1);
}

TEST(CanvasTest, MeasuringFollowsTheFontStyle) {
    MeasureCanvas canvas(600);
    CanvasFont font;
    font.Name = "Times New Roman";
    // A negative height gives the em size, so this is 108 pixels, as EmPixels(-108) showed.
    font.Height = -108;
    canvas.SetFont(font);
    const long regular = canvas.TextWidth(u"Popescu");
    // Changing only the style must switch to the italic face, so the width changes from the
    // regular one.
    canvas.SetFontStyle(fsItalic);
    const long italic = canvas.TextWidth(u"Popescu");
    EXPECT_EQ(regular,
              FontResolver::Instance().Face("Times New Roman", 0).TextExtent(u"Popescu", 108));
    EXPECT_EQ(
        italic,
        FontResolver::Instance().Face("Times New Roman", fsItalic).TextExtent(u"Popescu", 108));
    EXPECT_NE(regular, italic);
}

} // namespace
} // namespace cf
