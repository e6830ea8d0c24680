// The glyph image file: the images a run drew are the images the next run reads, and a file that
// is damaged, or made for other glyphs, gives none.
#include "platform/GlyphCacheFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cf {
namespace {

namespace fs = std::filesystem;

// The table holds 40 slots and the fixture fills only slots 3, 4 and 39, so the file must also
// keep the null slots null when it is read back.
constexpr std::size_t kGlyphs = 40;
// The file is made for this key; reading with any other key gives nothing, as the "made for
// another key" case shows.
constexpr const char* kKey = "file /fonts/serif.ttf\nface 0\nem 40\n";

// Each coverage byte depends on seed, row and column, so a byte read back in the wrong place fails
// the memcmp. For example, Image(-2, 30, 17, 31, 5) puts 5 + 0 + 1 = 6 at row 0 column 1 and 13 at
// row 1 column 1. Each row's inked span is the pair (1, width).
std::unique_ptr<GlyphImage> Image(int left, int top, int width, int rows, std::uint8_t seed) {
    auto image = std::make_unique<GlyphImage>();
    image->Left = left;
    image->Top = top;
    image->Width = width;
    image->Rows = rows;
    image->Coverage = std::make_unique<std::uint8_t[]>(std::size_t(width) * rows);
    image->Inked = std::make_unique<std::uint16_t[]>(std::size_t(rows) * 2);
    for (int r = 0; r < rows; ++r) {
        // Column 0 is skipped, so it keeps the zero that make_unique's value-initialisation gives
        // it. With seed 200 the sums wrap, e.g. 200 + 14 + 249 = 463, stored as 207.
        for (int c = 1; c < width; ++c)
            image->Coverage[std::size_t(r * width + c)] = std::uint8_t(seed + r * 7 + c);
        image->Inked[std::size_t(2 * r)] = 1;
        image->Inked[std::size_t(2 * r + 1)] = std::uint16_t(width);
    }
    return image;
}

class GlyphCacheFile : public ::testing::Test {
public:
    GlyphCacheFile() : m_images(kGlyphs) {
        m_images[3] = Image(-2, 30, 17, 31, 5);
        // The glyph in slot 4 has zero width and rows, yet it must still come back as a non-null
        // image.
        m_images[4] = std::make_unique<GlyphImage>(); // a glyph that draws nothing
        m_images[39] = Image(1, -4, 250, 3, 200);
    }

    // A fresh table of the given size is filled, and ReadGlyphCache's answer is kept in m_read, so
    // a case can read with another key or glyph count.
    std::vector<std::unique_ptr<GlyphImage>> Read(std::string_view key = kKey,
                                                  std::size_t glyphs = kGlyphs) {
        std::vector<std::unique_ptr<GlyphImage>> read(glyphs);
        m_read = ReadGlyphCache(m_path, key, glyphs, read);
        return read;
    }

    // m_dir is declared before m_path because members initialise in declaration order, and m_path
    // reads m_dir's path.
    test::TempDir m_dir;
    // Folders that are not there yet are made.
    std::string m_path =
        GlyphCachePath((m_dir.Path() / "cache" / "consentform" / "glyphs").string(), kKey);
    std::vector<std::unique_ptr<GlyphImage>> m_images;
    bool m_read = false;
};

TEST_F(GlyphCacheFile, GivesTheNextRunTheImagesDrawn) {
    ASSERT_TRUE(WriteGlyphCache(m_path, kKey, m_images));
    const auto read = Read();
    ASSERT_TRUE(m_read);
    for (std::size_t g = 0; g < kGlyphs; ++g) {
        SCOPED_TRACE(g);
        ASSERT_EQ(read[g] != nullptr, m_images[g] != nullptr);
        if (!read[g]) continue;
        const GlyphImage &a = *read[g], &b = *m_images[g];
        EXPECT_EQ(a.Left, b.Left);
        EXPECT_EQ(a.Top, b.Top);
        ASSERT_EQ(a.Width, b.Width);
        ASSERT_EQ(a.Rows, b.Rows);
        if (a.Width == 0) continue;
        EXPECT_EQ(std::memcmp(a.Coverage.get(), b.Coverage.get(), std::size_t(a.Width) * a.Rows),
                  0);
        // Inked holds two 16-bit values per row, so it spans Rows × 4 bytes.
        EXPECT_EQ(std::memcmp(a.Inked.get(), b.Inked.get(), std::size_t(a.Rows) * 4), 0);
    }
    // The file's name depends on the place alone.
    EXPECT_EQ(GlyphCachePath("/x", kKey), GlyphCachePath("/x", kKey));
    // Even one trailing space in the key gives a different file name.
    EXPECT_NE(GlyphCachePath("/x", kKey), GlyphCachePath("/x", std::string(kKey) + " "));
}

TEST_F(GlyphCacheFile, AFileThatIsNotWholeOrNotForTheseGlyphsGivesNone) {
    ASSERT_TRUE(WriteGlyphCache(m_path, kKey, m_images));
    const std::string whole = test::ReadFile(m_path);
    // The cases treat this offset, four bytes past the key, as the first entry's glyph number.
    // They treat offset +20 as the next entry's glyph number and offset +12 as the first entry's
    // width.
    const std::size_t entries = whole.find(kKey) + std::strlen(kKey) + 4;
    struct Case {
        const char* Name;
        std::function<void(std::string&)> Damage;
        std::string Key = kKey;
        std::size_t Glyphs = kGlyphs;
    };
    const Case cases[] = {
        {"cut short", [](std::string& f) { f.pop_back(); }},
        {"one byte more", [](std::string& f) { f.push_back('x'); }},
        {"empty", [](std::string& f) { f.clear(); }},
        {"another header", [](std::string& f) { f[0] = 'C'; }},
        {"a glyph twice", [&](std::string& f) { std::memcpy(&f[entries + 20], &f[entries], 4); }},
        {"a width that the rows do not have",
         [&](std::string& f) { f[entries + 12] = char(f[entries + 12] + 1); }},
        {"made for another key", [](std::string&) {}, "file /fonts/sans.ttf\nface 0\nem 40\n"},
        {"made for a face with fewer glyphs", [](std::string&) {}, kKey, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case damages its own copy of the intact file, so the cases do not compound.
        std::string damaged = whole;
        c.Damage(damaged);
        test::WriteFile(m_path, damaged);
        const auto read = Read(c.Key, c.Glyphs);
        // A failed read fills no slot at all, not even the ones before the damage.
        EXPECT_FALSE(m_read);
        for (const auto& image : read)
            EXPECT_EQ(image, nullptr);
    }
    // A file that does not exist also reads as false.
    EXPECT_FALSE(ReadGlyphCache((m_dir.Path() / "none").string(), kKey, kGlyphs, m_images));
}

TEST_F(GlyphCacheFile, InkedColumnsOutsideTheirRowGiveNone) {
    // Drawing copies only the inked columns of a row: they must lie within it.
    m_images[3]->Inked[5] = std::uint16_t(m_images[3]->Width + 1);
    ASSERT_TRUE(WriteGlyphCache(m_path, kKey, m_images));
    const auto read = Read();
    EXPECT_FALSE(m_read);
    for (const auto& image : read)
        EXPECT_EQ(image, nullptr);
}

} // namespace
} // namespace cf
