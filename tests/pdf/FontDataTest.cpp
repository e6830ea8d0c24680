// Font file bytes: whole files, whole collections and single tables of a face.
#include "platform/FontData.h"

#include "platform/FontResolver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
           (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]);
}
void PutBe32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v >> 24);
    b[at + 1] = std::uint8_t(v >> 16);
    b[at + 2] = std::uint8_t(v >> 8);
    b[at + 3] = std::uint8_t(v);
}

// A one-face collection made from a single font file: a "ttcf" header in front, the table
// directory moved behind it and every table offset moved along.
std::vector<std::uint8_t> CollectionOf(const std::vector<std::uint8_t>& font) {
    const std::size_t header = 16;
    std::vector<std::uint8_t> ttc(header, 0);
    ttc.insert(ttc.end(), font.begin(), font.end());
    PutBe32(ttc, 0, FontData::kCollection);
    PutBe32(ttc, 4, 0x00010000u); // version 1.0
    PutBe32(ttc, 8, 1);           // one face
    PutBe32(ttc, 12, header);     // its table directory
    const std::size_t numTables = (std::size_t(ttc[header + 4]) << 8) | ttc[header + 5];
    for (std::size_t i = 0; i < numTables; ++i) {
        const std::size_t record = header + 12 + 16 * i;
        PutBe32(ttc, record + 8, Be32(ttc, record + 8) + header);
    }
    return ttc;
}

class FontDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_font = FontResolver::Instance().Resolve("Times New Roman", fsBold);
        auto file = FontData::ReadFile(m_font.FilePath);
        ASSERT_TRUE(file.has_value());
        m_file = *file;
    }
    ResolvedFont m_font;
    std::vector<std::uint8_t> m_file;
};

TEST_F(FontDataTest, WholeFileIsTheFileAndASingleFontIsNoCollection) {
    auto whole = FontData::Read(m_font.FilePath, m_font.FaceIndex, FontData::kWholeFile);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(*whole, m_file);
    EXPECT_GT(whole->size(), 100000u);
    EXPECT_FALSE(FontData::Read(m_font.FilePath, 0, FontData::kCollection).has_value());
}

TEST_F(FontDataTest, TablesOfASingleFont) {
    auto head = FontData::FromBytes(m_file, 0, FontTableTag('h', 'e', 'a', 'd'));
    ASSERT_TRUE(head.has_value());
    ASSERT_EQ(head->size(), 54u);
    EXPECT_EQ(Be32(*head, 12), 0x5F0F3CF5u); // the head table's magic number
    EXPECT_FALSE(FontData::FromBytes(m_file, 0, FontTableTag('x', 'x', 'x', 'x')).has_value());
    EXPECT_FALSE(FontData::FromBytes(m_file, 1, FontTableTag('h', 'e', 'a', 'd')).has_value());
}

TEST_F(FontDataTest, CollectionIsReadWhole) {
    const std::vector<std::uint8_t> ttc = CollectionOf(m_file);
    test::TempDir dir;
    const std::string path = (dir.Path() / "one.ttc").string();
    test::WriteFile(path, std::string(ttc.begin(), ttc.end()));

    auto whole = FontData::Read(path, 0, FontData::kCollection);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(*whole, ttc);
    // The face's tables are found through the collection header.
    EXPECT_EQ(FontData::Read(path, 0, FontTableTag('O', 'S', '/', '2')),
              FontData::FromBytes(m_file, 0, FontTableTag('O', 'S', '/', '2')));
    EXPECT_FALSE(FontData::Read(path, 1, FontTableTag('O', 'S', '/', '2')).has_value());
}

TEST_F(FontDataTest, UnreadableAndForeignFilesGiveNothing) {
    EXPECT_FALSE(FontData::Read("/nonexistent/font.ttf", 0, FontData::kWholeFile).has_value());
    // A folder is no font file; an empty file is read as empty and has no tables.
    EXPECT_FALSE(FontData::ReadFile("/usr/share/fonts").has_value());
    EXPECT_FALSE(FontData::Read("/usr/share/fonts", 0, FontData::kWholeFile).has_value());
    test::TempDir dir;
    test::WriteFile(dir.Path() / "empty.ttf", "");
    const auto empty = FontData::ReadFile((dir.Path() / "empty.ttf").string());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(
        FontData::Read((dir.Path() / "empty.ttf").string(), 0, FontTableTag('h', 'e', 'a', 'd'))
            .has_value());
    const std::vector<std::uint8_t> junk(64, 'x');
    EXPECT_FALSE(FontData::FromBytes(junk, 0, FontTableTag('h', 'e', 'a', 'd')).has_value());
    EXPECT_FALSE(FontData::FromBytes(junk, 0, FontData::kCollection).has_value());
    // A directory that claims more tables than the file holds.
    std::vector<std::uint8_t> cut(m_file.begin(), m_file.begin() + 40);
    EXPECT_FALSE(FontData::FromBytes(cut, 0, FontTableTag('z', 'z', 'z', 'z')).has_value());
}

} // namespace
} // namespace cf
