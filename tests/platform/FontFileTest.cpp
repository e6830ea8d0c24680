// Font files mapped once per process: FreeType and HarfBuzz read the same bytes, and a file that
// changed is mapped anew.
#include "platform/FontFile.h"

#include "platform/FontData.h"
#include "platform/FontFace.h"
#include "platform/FontResolver.h"
#include "platform/Shaper.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cf {
namespace {

std::string Text(std::span<const std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A face of FreeType's and a shaper of the same file read one mapping, which holds the file.
TEST(FontFileTest, FreeTypeAndTheShaperReadOneMapping) {
    const ResolvedFont font = FontResolver::Instance().Resolve("Times New Roman", fsItalic);
    const std::optional<std::vector<std::uint8_t>> file = FontData::ReadFile(font.FilePath);
    ASSERT_TRUE(file.has_value());
    const std::span<const std::uint8_t> mapped = MapFontFile(font.FilePath);
    EXPECT_EQ(mapped.size(), file->size());
    EXPECT_TRUE(std::equal(mapped.begin(), mapped.end(), file->begin()));

    const FontFace& face = FontResolver::Instance().Face(font);
    EXPECT_EQ(face.Handle()->stream->base, mapped.data());
    const FtFacePtr own = FontResolver::Instance().OpenFace(font);
    EXPECT_EQ(own->stream->base, mapped.data());
    const Shaper shaper(font.FilePath, font.FaceIndex);
    EXPECT_EQ(shaper.FileBytes().data(), mapped.data());
    EXPECT_EQ(MapFontFile(font.FilePath).data(), mapped.data()) << "mapped a second time";
}

// What is no file with bytes gives no mapping.
TEST(FontFileTest, NothingToMap) {
    const test::TempDir dir;
    test::WriteFile(dir.Path() / "empty.ttf", "");
    std::filesystem::create_directory(dir.Path() / "folder.ttf");
    for (const char* name : {"empty.ttf", "folder.ttf", "missing.ttf"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(MapFontFile((dir.Path() / name).string()).empty());
    }
}

// A file replaced after it was mapped is mapped anew; the bytes handed out before stay as they
// were.
TEST(FontFileTest, ReplacedFileIsMappedAnew) {
    const test::TempDir dir;
    const std::string path = (dir.Path() / "face.ttf").string();
    test::WriteFile(path, "first version");
    const std::span<const std::uint8_t> first = MapFontFile(path);
    EXPECT_EQ(Text(first), "first version");
    EXPECT_EQ(MapFontFile(path).data(), first.data());

    test::WriteFile(dir.Path() / "next.ttf", "the second version");
    std::filesystem::rename(dir.Path() / "next.ttf", path);
    const std::span<const std::uint8_t> second = MapFontFile(path);
    EXPECT_EQ(Text(second), "the second version");
    EXPECT_EQ(Text(first), "first version");
}

// A face of a file that cannot be mapped fails as FreeType fails on the path.
TEST(FontFileTest, FaceOfWhatCannotBeMappedFailsAsFreeTypeDoes) {
    const test::TempDir dir;
    const std::string path = (dir.Path() / "missing.ttf").string();
    FT_Library library = FontResolver::Instance().Library();
    FT_Face face = nullptr;
    const FT_Error error = NewSharedFace(library, path, 0, &face);
    EXPECT_NE(error, 0);
    EXPECT_EQ(face, nullptr);
    FT_Face direct = nullptr;
    EXPECT_EQ(error, FT_New_Face(library, path.c_str(), 0, &direct));
}

} // namespace
} // namespace cf
