// Owning handles for FreeType and fontconfig objects, and the FreeType error check.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include <fontconfig/fontconfig.h>

#include <memory>

namespace cf {

struct FtLibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FtFaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct FtSizeDeleter {
    void operator()(FT_Size size) const { FT_Done_Size(size); }
};
struct FcPatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FcFontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

using FtLibraryPtr = std::unique_ptr<FT_LibraryRec_, FtLibraryDeleter>;
// A face must be released before the library that opened it.
using FtFacePtr = std::unique_ptr<FT_FaceRec_, FtFaceDeleter>;
// A size object belongs to its face; release it before the face.
using FtSizePtr = std::unique_ptr<FT_SizeRec_, FtSizeDeleter>;
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, FcFontSetDeleter>;

// Throws cf::Exception naming the FreeType call when `error` is not 0.
void FtCheck(FT_Error error, const char* call);

} // namespace cf
