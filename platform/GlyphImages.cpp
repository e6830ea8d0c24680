// Glyph images rendered by FreeType in a library of their own.
#include "platform/GlyphImages.h"

#include "platform/FontFace.h"
#include "platform/FontFile.h"
#include "platform/FreeTypeHandles.h"

#include <cstring>
#include <map>
#include <vector>

namespace cf {

struct GlyphImages::Library {
    FtLibraryPtr Handle;
};

class GlyphImages::Size {
public:
    Size(FT_Face face, int emPixels, std::int32_t loadFlags, std::size_t glyphs)
        : m_face(face), m_em(emPixels), m_loadFlags(loadFlags), m_glyphs(glyphs) {}

    const GlyphImage& Glyph(unsigned glyph);

private:
    FT_Face m_face;
    int m_em;
    std::int32_t m_loadFlags;
    std::vector<std::unique_ptr<GlyphImage>> m_glyphs; // by glyph index, rendered on first use
    GlyphImage m_none;
};

struct GlyphImages::Face {
    FtFacePtr Handle;
    std::int32_t LoadFlags = FT_LOAD_DEFAULT;
    std::map<int, std::unique_ptr<Size>> Sizes;
};

const GlyphImage& GlyphImages::Size::Glyph(unsigned glyph) {
    if (glyph >= m_glyphs.size()) return m_none;
    std::unique_ptr<GlyphImage>& image = m_glyphs[glyph];
    if (image) return *image;
    image = std::make_unique<GlyphImage>();
    // The face is shared by its sizes: each sets its own before it loads.
    if (FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(m_em)) != 0 ||
        FT_Load_Glyph(m_face, glyph, m_loadFlags) != 0 ||
        FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return *image;
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Spans of a row are kept in 16 bits: a wider glyph is left out, as one FreeType cannot draw.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0 ||
        bitmap.width > 0xFFFF)
        return *image;
    image->Left = slot->bitmap_left;
    image->Top = slot->bitmap_top;
    image->Width = static_cast<int>(bitmap.width);
    image->Rows = static_cast<int>(bitmap.rows);
    image->Coverage =
        std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(bitmap.width) * bitmap.rows);
    image->Inked = std::make_unique_for_overwrite<std::uint16_t[]>(std::size_t(bitmap.rows) * 2);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const std::uint8_t* from = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        std::memcpy(image->Coverage.get() + std::size_t(row) * bitmap.width, from, bitmap.width);
        unsigned first = 0, end = bitmap.width;
        while (first < end && from[first] == 0)
            ++first;
        while (end > first && from[end - 1] == 0)
            --end;
        image->Inked[2 * row] = static_cast<std::uint16_t>(first);
        image->Inked[2 * row + 1] = static_cast<std::uint16_t>(end);
    }
    return *image;
}

GlyphImages& GlyphImages::Instance() {
    static GlyphImages images;
    return images;
}

GlyphImages::GlyphImages() : m_library(std::make_unique<Library>()) {
    // A library of its own: the measuring one runs the classic TrueType interpreter, while glyphs
    // are drawn with FreeType's default hinting engine, as the system draws them.
    FT_Library library = nullptr;
    FtCheck(FT_Init_FreeType(&library), "FT_Init_FreeType");
    m_library->Handle.reset(library);
}

GlyphImages::~GlyphImages() {
    m_faces.clear(); // faces before the library
}

GlyphImages::Size& GlyphImages::At(FontFace& fontFace, int emPixels) {
    std::unique_ptr<Face>& face = m_faces[&fontFace];
    if (!face) {
        const ResolvedFont& font = fontFace.Font();
        FT_Face handle = nullptr;
        FtCheck(NewSharedFace(m_library->Handle.get(), font.FilePath, font.FaceIndex, &handle),
                "FT_New_Face");
        auto made = std::make_unique<Face>();
        made->Handle.reset(handle);
        switch (font.HintStyle) {
        case 0:
            made->LoadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING;
            break;
        case 1:
            made->LoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;
            break;
        default:
            made->LoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;
            break;
        }
        made->LoadFlags |= FT_LOAD_NO_BITMAP;
        face = std::move(made);
    }
    std::unique_ptr<Size>& size = face->Sizes[emPixels];
    if (!size)
        size = std::make_unique<Size>(face->Handle.get(), emPixels, face->LoadFlags,
                                      static_cast<std::size_t>(face->Handle->num_glyphs));
    return *size;
}

const GlyphImage& GlyphImages::Glyph(Size& size, unsigned glyph) {
    return size.Glyph(glyph);
}

} // namespace cf
