// Antialiased glyph images for drawing text into pixels, rendered once per face, size and glyph
// for the life of the process.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace cf {

class FontFace;

// The coverage of one glyph: `Rows` rows of `Width` bytes (0 none, 255 full), whose top-left
// pixel lies `Left` pixels right of and `Top` pixels above the glyph's origin on the baseline.
// Row r covers only its columns Inked[2r] up to (not including) Inked[2r + 1].
struct GlyphImage {
    int Left = 0, Top = 0, Width = 0, Rows = 0;
    std::unique_ptr<std::uint8_t[]> Coverage;
    std::unique_ptr<std::uint16_t[]> Inked;
};

// Glyphs are drawn as the system's font rendering settings say for the face (antialiasing, hint
// style), with FreeType's own defaults for the hinting engine. The images of each face and size
// are kept in a file of the user's cache from one run to the next (see GlyphCacheFile.h): a
// glyph found there is not drawn again.
class GlyphImages {
public:
    static GlyphImages& Instance();
    ~GlyphImages();

    // Writes the files of the sizes that drew glyphs the files did not have (when the images
    // were used at all).
    static void SaveCache();

    // The images of one face at an em of a whole number of pixels.
    class Size;
    // Held while glyphs are looked up (and their images used): one lookup per text run.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(m_mutex); }
    // Under Lock(): the size of a face, opened the first time it is asked for.
    Size& At(FontFace& face, int emPixels);
    // Under Lock(): the image of a glyph of that size (empty when FreeType cannot draw it).
    const GlyphImage& Glyph(Size& size, unsigned glyph);

private:
    GlyphImages();
    struct Face;
    struct Library;

    std::mutex m_mutex;
    std::unique_ptr<Library> m_library;
    std::string m_cacheFolder; // empty: no files
    std::string m_renderer;    // the FreeType version and its properties from the environment
    std::unordered_map<const FontFace*, std::unique_ptr<Face>> m_faces;
};

} // namespace cf
