// Font lookup: a family name and style resolve through fontconfig to a font file and face.
#pragma once

#include "platform/Font.h"
#include "platform/FreeTypeHandles.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace cf {

class FontCache;
class FontFace;

// What a family name and style resolve to.
struct ResolvedFont {
    std::string FilePath;
    int FaceIndex = 0;
    // The family of the face found ("Liberation Serif" for "Times New Roman").
    std::string Family;
    // The bold and italic bits the face itself has; may lack a requested bit when the family has
    // no such face.
    TFontStyles Style = 0;
    // How the face is to be drawn as fontconfig's rules say: antialiased or not, and the hint
    // style (0 none, 1 slight, 2 medium, 3 full).
    bool Antialias = true;
    int HintStyle = 3;
    bool operator==(const ResolvedFont&) const = default;
};

// Process-wide resolver and face cache. Resolutions and faces are kept for the life of the
// process; every member may be called from any thread.
class FontResolver {
public:
    static FontResolver& Instance();

    FontResolver(const FontResolver&) = delete;
    FontResolver& operator=(const FontResolver&) = delete;
    ~FontResolver();

    // Only fsBold and fsItalic of `style` take part. A family that fontconfig does not know falls
    // back the way fontconfig's matching does (a default family); throws cf::Exception only when
    // the system has no usable font at all. The resolution lives as long as the resolver.
    const ResolvedFont& Resolve(const std::string& family, TFontStyles style);

    // The shared face of a resolved font, or of a family and style; it lives as long as the
    // resolver. See FontFace for who may change its size.
    FontFace& Face(const ResolvedFont& font);
    FontFace& Face(const std::string& family, TFontStyles style);

    // The face that draws a letter a font lacks: among the installed scalable fonts with TrueType
    // outlines that are not colour fonts, the one fontconfig ranks first for a request of the
    // letter (its charset) in `style` whose charset holds the letter. nullopt when no installed
    // font has it. Each letter and style is resolved once in the process.
    std::optional<ResolvedFont> ResolveCovering(char32_t letter, TFontStyles style);

    // A new face of the resolved font owned by the caller (for callers that set sizes or
    // transforms of their own). It must be released before the process ends.
    FtFacePtr OpenFace(const ResolvedFont& font);

    // The library every face of the resolver was opened with.
    FT_Library Library() const { return m_library.get(); }

    // Makes the resolver's small configuration fontconfig's current one for the process, so that
    // other users (Qt's font engines, which read their rendering settings from it) do not load
    // the system's full configuration. For a program that draws only fonts the resolver found.
    void ShareQuickConfiguration();

    // Writes what this process resolved and measured to the font cache file when anything was
    // new, so that later runs need neither the configuration nor the measuring for it. For a
    // program to call when its work with fonts is done (the process may then end without
    // destructors); nothing when the process made no resolver.
    static void SaveCache();

private:
    FontResolver();

    struct ConfigDeleter {
        void operator()(FcConfig* config) const;
    };
    // The configuration for names the small one does not resolve: fontconfig's current one, or
    // the system's loaded apart once the small one has been made current.
    FcConfig* SystemConfiguration();
    // The quick configuration, made on first use; nullptr when there is none.
    FcConfig* QuickConfig();

    mutable std::mutex m_mutex;
    FtLibraryPtr m_library;

    // The small configuration that resolves the fonts the forms use (see Resolve).
    std::unique_ptr<FcConfig, ConfigDeleter> m_quick;
    bool m_quickMade = false;
    // What earlier runs resolved and measured (none when the system's configuration is chosen
    // through the environment).
    std::unique_ptr<FontCache> m_cache;
    std::unique_ptr<FcConfig, ConfigDeleter> m_system;
    bool m_quickShared = false;
    // Orders keys of a name and a number by the name's text, then the number: a name is looked
    // up without being copied.
    struct NameKeyLess {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            const int names = std::string_view(a.first).compare(std::string_view(b.first));
            return names != 0 ? names < 0 : a.second < b.second;
        }
    };
    std::map<std::pair<std::string, TFontStyles>, ResolvedFont, NameKeyLess> m_resolved;
    std::map<std::pair<char32_t, TFontStyles>, std::optional<ResolvedFont>> m_covering;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>, NameKeyLess> m_faces;
};

} // namespace cf
