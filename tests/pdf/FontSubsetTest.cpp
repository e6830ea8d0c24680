// Font subsets: the glyphs asked for keep their ids and outlines, the others lose theirs; the
// subset tag and the CIDSet bytes.
#include "pdf/PdfFontSubset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "platform/FontData.h"
#include "platform/FontResolver.h"
#include "platform/FreeTypeHandles.h"

#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H

namespace cf {
namespace {

// The outline of a glyph as FreeType loads it unscaled: its point count and points.
struct Outline {
    // Two outlines are equal when their point counts match and their points match pair by pair in
    // x and y. FT_Vector has no equality operator, so the lambda compares the coordinates. A glyph
    // that failed to load has 0 points and no coordinates, so two failed loads compare equal.
    int points = 0;
    std::vector<FT_Vector> at;
    bool operator==(const Outline& o) const {
        return points == o.points && std::equal(at.begin(), at.end(), o.at.begin(), o.at.end(),
                                                [](const FT_Vector& a, const FT_Vector& b) {
                                                    return a.x == b.x && a.y == b.y;
                                                });
    }
};

// Opens a font program from bytes with FreeType so the tests can inspect its tables, glyph count,
// character map and unscaled outlines.
class FontProgram {
public:
    // The face reads from m_bytes, the member copy, because FreeType does not copy a memory
    // buffer. m_bytes is declared before the handles, so it is destroyed after the face and the
    // library are released.
    explicit FontProgram(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {
        FT_Library library = nullptr;
        FtCheck(FT_Init_FreeType(&library), "FT_Init_FreeType");
        m_library.reset(library);
        FT_Face face = nullptr;
        // Only face 0 is opened. That is enough for the single-face files these tests compare.
        FtCheck(FT_New_Memory_Face(library, m_bytes.data(), static_cast<FT_Long>(m_bytes.size()), 0,
                                   &face),
                "FT_New_Memory_Face");
        m_face.reset(face);
    }
    // This counts glyph slots, empty ones included, so it also counts glyphs whose outlines a
    // subset has dropped.
    long GlyphCount() const { return m_face->num_glyphs; }
    // Returns 0 for a character the font has no mapping for.
    unsigned GlyphOf(char32_t c) const { return FT_Get_Char_Index(m_face.get(), c); }
    bool HasTable(const char* tag) const {
        FT_ULong length = 0;
        // A null buffer only asks for the table's length; a result of 0 means the table exists.
        return FT_Load_Sfnt_Table(m_face.get(), FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]), 0,
                                  nullptr, &length) == 0;
    }
    Outline Load(unsigned glyph) const {
        Outline o;
        // Unscaled, unhinted loading gives raw coordinates in font units. Hinting instructions
        // therefore cannot make an original glyph and its subset copy differ. A failed load
        // returns an empty outline.
        if (FT_Load_Glyph(m_face.get(), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
            return o;
        const FT_Outline& outline = m_face->glyph->outline;
        o.points = outline.n_points;
        o.at.assign(outline.points, outline.points + outline.n_points);
        return o;
    }

private:
    std::vector<std::uint8_t> m_bytes;
    FtLibraryPtr m_library;
    FtFacePtr m_face;
};

// An unreadable or missing file gives an empty vector, which the callers check for.
std::vector<std::uint8_t> ProgramOf(const std::string& family, TFontStyles style) {
    const ResolvedFont font = FontResolver::Instance().Resolve(family, style);
    auto bytes = FontData::ReadFile(font.FilePath);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

TEST(FontSubsetTest, KeepsTheUsedGlyphsUnderTheirIdsAndDropsTheOthers) {
    struct Row {
        const char* family;
        TFontStyles style;
        std::u32string used;   // characters whose glyphs are asked for
        std::u32string unused; // characters whose glyphs must lose their outlines
    };
    const Row rows[] = {
        {"Times New Roman", 0, U"Subsemnatul ,.()ăâîșț", U"XYZqxz"},
        {"Times New Roman", fsItalic, U"ALFA IFN Popescu", U"bdhkwvW"},
        {"Times New Roman", fsBold, U"CONSIMTAMANT 679/2016", U"abcxyz"},
        {"Arial", 0, U"Data: 01.02.2018", U"QWERTY"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.family) + " style " + std::to_string(row.style));
        const std::vector<std::uint8_t> bytes = ProgramOf(row.family, row.style);
        ASSERT_FALSE(bytes.empty());
        const FontProgram original(bytes);
        std::vector<std::uint16_t> glyphs;
        for (char32_t c : row.used)
            glyphs.push_back(static_cast<std::uint16_t>(original.GlyphOf(c)));
        // Glyph 0 is what unmapped characters get, so any 0 here means a character the font does
        // not cover.
        ASSERT_EQ(std::count(glyphs.begin(), glyphs.end(), 0), 0) << "a character has no glyph";

        const std::optional<PdfFontSubset> subset = frxSubsetFont(bytes, 0, glyphs);
        ASSERT_TRUE(subset.has_value());
        // A subset of a few dozen glyphs must come to less than a quarter of the whole file.
        EXPECT_LT(subset->Program.size() * 4, bytes.size())
            << subset->Program.size() << " of " << bytes.size() << " bytes";

        const FontProgram cut(subset->Program);
        // What draws the glyphs stays; the tables that shape text (no viewer shapes) go.
        for (const char* table : {"glyf", "loca", "hmtx", "cmap", "fpgm", "prep", "cvt "})
            EXPECT_EQ(cut.HasTable(table), original.HasTable(table)) << table;
        // The shaping tables must exist in the original; otherwise their absence from the cut
        // would prove nothing.
        for (const char* table : {"GSUB", "GPOS", "GDEF", "kern"}) {
            EXPECT_TRUE(original.HasTable(table)) << table;
            EXPECT_FALSE(cut.HasTable(table)) << table;
        }
        // Ids are kept: the subset has a slot for every glyph up to the highest one used.
        EXPECT_GT(cut.GlyphCount(), *std::max_element(glyphs.begin(), glyphs.end()));
        // Glyphs without points, such as the space, must stay without points; every other used
        // glyph keeps exactly the same points.
        for (std::uint16_t g : glyphs) {
            const Outline o = cut.Load(g);
            if (original.Load(g).points > 0) {
                EXPECT_GT(o.points, 0) << "glyph " << g;
            }
            EXPECT_EQ(o, original.Load(g)) << "glyph " << g;
        }
        for (char32_t c : row.unused) {
            const unsigned g = original.GlyphOf(c);
            // Each unused character must have an outline in the original. One that shares its
            // glyph with a used character is skipped, because that glyph is kept.
            ASSERT_GT(original.Load(g).points, 0);
            if (std::find(glyphs.begin(), glyphs.end(), g) != glyphs.end()) continue;
            EXPECT_EQ(cut.Load(g).points, 0) << "glyph " << g << " should be gone";
        }
        // The list of kept glyphs: ascending, the ones asked for and glyph 0 among them.
        EXPECT_TRUE(std::is_sorted(subset->Glyphs.begin(), subset->Glyphs.end()));
        // Glyph 0 is always kept, even though it was never asked for.
        EXPECT_EQ(subset->Glyphs.front(), 0);
        for (std::uint16_t g : glyphs)
            EXPECT_TRUE(std::binary_search(subset->Glyphs.begin(), subset->Glyphs.end(), g))
                << "glyph " << g;
        // Every glyph with an outline in the cut program is listed, the parts of composite
        // glyphs too, up to the highest id.
        for (unsigned g = 0; g < cut.GlyphCount(); ++g)
            if (cut.Load(g).points > 0)
                EXPECT_TRUE(std::binary_search(subset->Glyphs.begin(), subset->Glyphs.end(), g))
                    << "glyph " << g;
    }
}

// Refused inputs: no bytes, bytes that are no font, and face 1 of a file that has only face 0.
TEST(FontSubsetTest, RefusesWhatIsNoFontOrNoFaceOfIt) {
    const std::vector<std::uint8_t> font = ProgramOf("Times New Roman", 0);
    const std::vector<std::uint16_t> glyphs{36, 37};
    EXPECT_FALSE(frxSubsetFont({}, 0, glyphs).has_value());
    const std::vector<std::uint8_t> junk(4096, 0x5A);
    EXPECT_FALSE(frxSubsetFont(junk, 0, glyphs).has_value());
    EXPECT_FALSE(frxSubsetFont(font, 1, glyphs).has_value()) << "a single font has face 0 only";
    EXPECT_TRUE(frxSubsetFont(font, 0, glyphs).has_value());
}

// The tag must be the same for the same name and glyphs, and must change when either the name or
// the glyph list changes.
TEST(FontSubsetTest, TagIsSixCapitalsThatFollowTheFontAndItsGlyphs) {
    const std::vector<std::uint16_t> a{3, 36, 72}, b{3, 36, 73};
    const std::string tag = frxSubsetTag("Times#20New#20Roman", a);
    ASSERT_EQ(tag.size(), 6u);
    EXPECT_TRUE(std::all_of(tag.begin(), tag.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        << tag;
    EXPECT_EQ(frxSubsetTag("Times#20New#20Roman", a), tag);
    EXPECT_NE(frxSubsetTag("Times#20New#20Roman", b), tag);
    EXPECT_NE(frxSubsetTag("Times#20New#20Roman,Bold", a), tag);
}

// CID n sets bit 7 − n % 8 of byte n / 8, and the output runs up to the byte of the highest CID.
// For {0, 3, 9}, byte 0 gets bits 7 and 4, giving 0x90, and byte 1 gets bit 6, giving 0x40. For
// {17}, bit 6 is set in byte 2, after two zero bytes.
TEST(FontSubsetTest, CIDSetHasOneBitPerCIDHighBitFirst) {
    struct Row {
        std::vector<std::uint16_t> cids;
        std::string bytes;
    };
    const Row rows[] = {
        {{}, ""},
        {{0}, "\x80"},
        {{0, 3, 9}, "\x90\x40"},
        {{7, 8, 23}, std::string("\x01\x80\x01", 3)},
        {{17}, std::string("\x00\x00\x40", 3)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(frxCIDSet(row.cids), row.bytes) << testing::PrintToString(row.cids);
}

} // namespace
} // namespace cf
