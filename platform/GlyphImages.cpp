// Glyph images rendered by FreeType in a library of their own.
#include "platform/GlyphImages.h"

#include "platform/FontCache.h"
#include "platform/FontFace.h"
#include "platform/FontFile.h"
#include "platform/FreeTypeHandles.h"
#include "platform/GlyphCacheFile.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace cf {
namespace {

std::atomic<GlyphImages*> g_images{nullptr};

} // namespace

struct GlyphImages::Library {
    FtLibraryPtr Handle;
};

// A face of the drawing library, opened when a glyph is first drawn with it.
struct GlyphImages::Face {
    FT_Library Library = nullptr;
    ResolvedFont Font;
    FtFacePtr Handle;
    std::int32_t LoadFlags = FT_LOAD_DEFAULT;
    std::map<int, std::unique_ptr<Size>> Sizes;

    FT_Face Open() {
        if (!Handle) {
            FT_Face handle = nullptr;
            FtCheck(NewSharedFace(Library, Font.FilePath, Font.FaceIndex, &handle), "FT_New_Face");
            Handle.reset(handle);
        }
        return Handle.get();
    }
};

class GlyphImages::Size {
public:
    Size(Face& face, int emPixels, std::size_t glyphs, std::string cachePath, std::string key)
        : m_face(face), m_em(emPixels), m_glyphs(glyphs), m_cachePath(std::move(cachePath)),
          m_key(std::move(key)) {
        if (!m_cachePath.empty()) ReadGlyphCache(m_cachePath, m_key, glyphs, m_glyphs);
    }

    const GlyphImage& Glyph(unsigned glyph);
    void Save() {
        if (m_drawn && !m_cachePath.empty()) WriteGlyphCache(m_cachePath, m_key, m_glyphs);
        m_drawn = false;
    }

private:
    Face& m_face;
    int m_em;
    std::vector<std::unique_ptr<GlyphImage>> m_glyphs; // by glyph index, rendered on first use
    GlyphImage m_none;
    std::string m_cachePath, m_key;
    bool m_drawn = false; // glyphs were drawn that the file does not have
};

const GlyphImage& GlyphImages::Size::Glyph(unsigned glyph) {
    if (glyph >= m_glyphs.size()) return m_none;
    std::unique_ptr<GlyphImage>& image = m_glyphs[glyph];
    if (image) return *image;
    image = std::make_unique<GlyphImage>();
    m_drawn = true;
    // The face is shared by its sizes: each sets its own before it loads.
    const FT_Face face = m_face.Open();
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(m_em)) != 0 ||
        FT_Load_Glyph(face, glyph, m_face.LoadFlags) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return *image;
    const FT_GlyphSlot slot = face->glyph;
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

GlyphImages::GlyphImages()
    : m_library(std::make_unique<Library>()), m_cacheFolder(GlyphCacheFolder()) {
    // A library of its own: the measuring one runs the classic TrueType interpreter, while glyphs
    // are drawn with FreeType's default hinting engine, as the system draws them.
    FT_Library library = nullptr;
    FtCheck(FT_Init_FreeType(&library), "FT_Init_FreeType");
    m_library->Handle.reset(library);
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(library, &major, &minor, &patch);
    // Properties set through the environment change how FreeType hints.
    const char* properties = std::getenv("FREETYPE_PROPERTIES");
    m_renderer = "freetype " + std::to_string(major) + "." + std::to_string(minor) + "." +
                 std::to_string(patch) + " properties " + (properties ? properties : "");
    g_images.store(this, std::memory_order_release);
}

GlyphImages::~GlyphImages() {
    g_images.store(nullptr, std::memory_order_release);
    m_faces.clear(); // faces before the library
}

void GlyphImages::SaveCache() {
    GlyphImages* images = g_images.load(std::memory_order_acquire);
    if (!images) return;
    std::lock_guard lock(images->m_mutex);
    for (auto& [key, face] : images->m_faces)
        for (auto& [em, size] : face->Sizes)
            size->Save();
}

GlyphImages::Size& GlyphImages::At(FontFace& fontFace, int emPixels) {
    std::unique_ptr<Face>& face = m_faces[&fontFace];
    if (!face) {
        auto made = std::make_unique<Face>();
        made->Library = m_library->Handle.get();
        made->Font = fontFace.Font();
        switch (made->Font.HintStyle) {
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
    if (!size) {
        // The measuring face is the same file: it tells how many glyphs there are.
        const auto glyphs = static_cast<std::size_t>(fontFace.Handle()->num_glyphs);
        std::string path, key;
        const FileStamp stamp = FileStamp::Of(face->Font.FilePath);
        if (!m_cacheFolder.empty() && stamp.Exists) {
            // One file for each face, size and settings: a changed font file or renderer
            // replaces its images there.
            const std::string place = "file " + face->Font.FilePath + "\nface " +
                                      std::to_string(face->Font.FaceIndex) + "\nem " +
                                      std::to_string(emPixels) + "\nload " +
                                      std::to_string(face->LoadFlags) + "\nrender normal\n";
            key = place + "stamp " + stamp.Text() + "\nglyphs " + std::to_string(glyphs) + "\n" +
                  m_renderer + "\n";
            path = GlyphCachePath(m_cacheFolder, place);
        }
        size = std::make_unique<Size>(*face, emPixels, glyphs, std::move(path), std::move(key));
    }
    return *size;
}

const GlyphImage& GlyphImages::Glyph(Size& size, unsigned glyph) {
    return size.Glyph(glyph);
}

} // namespace cf
