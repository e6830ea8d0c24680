// fontconfig lookup of family and style, with the resolutions and opened faces cached.
#include "platform/FontResolver.h"

#include "platform/Exception.h"
#include "platform/FontCache.h"
#include "platform/FontFace.h"
#include "platform/FontFile.h"

#include <ft2build.h>
#include FT_DRIVER_H
#include FT_MODULE_H

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace cf {
namespace {

std::string PatternString(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

int PatternInt(FcPattern* pattern, const char* object, int fallback) {
    int value = 0;
    if (FcPatternGetInteger(pattern, object, 0, &value) != FcResultMatch) return fallback;
    return value;
}

// The quick configuration: the system's font folders and caches and those of the system's rules
// that decide how a face is drawn (rendering defaults 10-29: antialiasing, hinting, LCD filter;
// user and local settings 50-59; synthetic styles 90-99), plus the metric-compatible aliases
// ("Times New Roman" and "Arial" to the Liberation fonts). It leaves out the family lists and
// generic aliases (40-49, 60-89), the bulk of the XML whose parsing costs several milliseconds in
// every process. A family it cannot name is looked up in the full system configuration. When
// FONTCONFIG_FILE or FONTCONFIG_PATH point elsewhere, only the system's configuration is used.
constexpr const char* kConfigurationFolder = "/etc/fonts/conf.d";

bool QuickRule(const std::string& name) {
    if (name == "30-metric-aliases.conf") return true;
    if (name.size() < 8 || name.compare(name.size() - 5, 5, ".conf") != 0) return false;
    if (!std::isdigit(static_cast<unsigned char>(name[0])) ||
        !std::isdigit(static_cast<unsigned char>(name[1])) || name[2] != '-')
        return false;
    const int order = (name[0] - '0') * 10 + (name[1] - '0');
    return (order >= 10 && order <= 29) || (order >= 50 && order <= 59) || order >= 90;
}

FcConfig* QuickConfiguration() {
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) return nullptr;
    std::vector<std::string> rules;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kConfigurationFolder, error))
        if (QuickRule(entry.path().filename().string())) rules.push_back(entry.path().string());
    if (error) return nullptr;
    std::sort(rules.begin(), rules.end());
    std::string xml = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <dir>~/.fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <cachedir>~/.fontconfig</cachedir>
)";
    for (const std::string& rule : rules)
        xml += "  <include ignore_missing=\"yes\">" + rule + "</include>\n";
    xml += "</fontconfig>\n";
    FcConfig* config = FcConfigCreate();
    if (!config) return nullptr;
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()),
                                        FcFalse) ||
        !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

// The user's folder of a kind: $VARIABLE, or ~/fallback.
std::string UserFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? std::string(home) + "/" + fallback : std::string();
}

// What else the quick configuration's resolutions depend on: the fontconfig version and the
// user's folders it reads.
std::string ConfigurationEnvironment() {
    std::string text = "fontconfig " + std::to_string(FcGetVersion());
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const char* value = std::getenv(variable);
        text += std::string(" ") + variable + "=" + (value ? value : "");
    }
    return text;
}

// The files and folders the quick configuration reads or would read if they existed: its rule
// folder, the user's and the local settings, the font folders and fontconfig's cache folders.
std::vector<std::string> ConfigurationPlaces() {
    const std::string home = UserFolder("HOME", "");
    const std::string config = UserFolder("XDG_CONFIG_HOME", ".config");
    const std::string data = UserFolder("XDG_DATA_HOME", ".local/share");
    const std::string cache = UserFolder("XDG_CACHE_HOME", ".cache");
    std::vector<std::string> places = {"/etc/fonts",
                                       kConfigurationFolder,
                                       "/etc/fonts/local.conf",
                                       "/usr/share/fonts",
                                       "/usr/local/share/fonts",
                                       "/var/cache/fontconfig"};
    if (!home.empty())
        for (const std::string& place :
             {config + "/fontconfig", config + "/fontconfig/conf.d",
              config + "/fontconfig/fonts.conf", home + "/.fonts.conf.d", home + "/.fonts.conf",
              data + "/fonts", home + "/.fonts", cache + "/fontconfig", home + "/.fontconfig"})
            places.push_back(place);
    return places;
}

// The files a configuration was read from, and the font and cache folders it found.
std::vector<std::string> ConfigurationFiles(FcConfig* config) {
    std::vector<std::string> files;
    for (FcStrList* list : {FcConfigGetConfigFiles(config), FcConfigGetFontDirs(config),
                            FcConfigGetCacheDirs(config)}) {
        if (!list) continue;
        while (FcChar8* file = FcStrListNext(list))
            files.emplace_back(reinterpret_cast<const char*>(file));
        FcStrListDone(list);
    }
    return files;
}

// The metric-compatible stand-ins the forms rely on: the quick configuration reads their aliases.
constexpr std::pair<const char*, const char*> kStandIns[] = {
    {"Times New Roman", "Liberation Serif"},
    {"Arial", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
};

// True when the quick configuration's match is what the system's gives: a face of the family
// asked for, or its stand-in. Other aliases (such as "Times", which the system's rules give to
// another family) are left to the system's configuration.
bool QuickMatchHolds(const std::string& family, FcPattern* match) {
    const auto* wanted = reinterpret_cast<const FcChar8*>(family.c_str());
    const FcChar8* standIn = nullptr;
    for (const auto& [name, substitute] : kStandIns)
        if (FcStrCmpIgnoreCase(wanted, reinterpret_cast<const FcChar8*>(name)) == 0)
            standIn = reinterpret_cast<const FcChar8*>(substitute);
    FcChar8* found = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &found) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(found, wanted) == 0 ||
            (standIn && FcStrCmpIgnoreCase(found, standIn) == 0))
            return true;
    return false;
}

// The best match of the request in a configuration (nullptr: the system's), or none. The
// request is substituted in place.
FcPatternPtr Match(FcConfig* config, FcPattern* request) {
    FcConfigSubstitute(config, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    return FcPatternPtr(FcFontMatch(config, request, &result));
}

} // namespace

namespace {
std::atomic<FontResolver*> g_resolver{nullptr};
}

FontResolver& FontResolver::Instance() {
    static FontResolver resolver;
    g_resolver.store(&resolver, std::memory_order_release);
    return resolver;
}

FontResolver::FontResolver() {
    FT_Library library = nullptr;
    FtCheck(FT_Init_FreeType(&library), "FT_Init_FreeType");
    m_library.reset(library);
    // The classic TrueType interpreter hints advance widths to whole pixels the way GDI's
    // bi-level rendering does; the newer one keeps unhinted advances.
    FT_UInt version = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(library, "truetype", "interpreter-version", &version);
    // The quick configuration is made when a name is not in the cache. Configurations chosen
    // through the environment are the system's, read afresh each time.
    if (!std::getenv("FONTCONFIG_FILE") && !std::getenv("FONTCONFIG_PATH")) {
        FT_Int major = 0, minor = 0, patch = 0;
        FT_Library_Version(library, &major, &minor, &patch);
        m_cache = std::make_unique<FontCache>(
            FontCache::DefaultPath(), ConfigurationEnvironment(),
            "freetype " + std::to_string(major) + "." + std::to_string(minor) + "." +
                std::to_string(patch) + " interpreter " + std::to_string(version) +
                " letters-lacked-not-kept");
        m_cache->Load();
    }
}

FcConfig* FontResolver::QuickConfig() {
    if (!m_quickMade) {
        m_quickMade = true;
        // The places are stamped before the configuration reads them, so that a change while
        // it does is seen by the next run.
        if (m_cache) m_cache->SetWitnesses(ConfigurationPlaces());
        m_quick.reset(QuickConfiguration());
        if (m_cache && m_quick) m_cache->AddWitnesses(ConfigurationFiles(m_quick.get()));
    }
    return m_quick.get();
}

void FontResolver::SaveCache() {
    FontResolver* resolver = g_resolver.load(std::memory_order_acquire);
    if (!resolver) return;
    std::lock_guard lock(resolver->m_mutex);
    if (!resolver->m_cache) return;
    for (auto& [key, face] : resolver->m_faces)
        face->KeepMeasuredAdvances(*resolver->m_cache);
    resolver->m_cache->Save();
}

void FontResolver::ConfigDeleter::operator()(FcConfig* config) const {
    FcConfigDestroy(config);
}

FcConfig* FontResolver::SystemConfiguration() {
    if (!m_quickShared) return nullptr; // fontconfig's current one is the system's
    if (!m_system) m_system.reset(FcInitLoadConfigAndFonts());
    if (!m_system) throw Exception("The system's fontconfig configuration cannot be loaded");
    return m_system.get();
}

void FontResolver::ShareQuickConfiguration() {
    std::lock_guard lock(m_mutex);
    if (!QuickConfig() || m_quickShared) return;
    if (FcConfigSetCurrent(m_quick.get())) m_quickShared = true; // fontconfig holds a reference
}

FontResolver::~FontResolver() {
    m_faces.clear(); // faces before the library
}

const ResolvedFont& FontResolver::Resolve(const std::string& family, TFontStyles style) {
    const TFontStyles wanted = style & (fsBold | fsItalic);
    std::lock_guard lock(m_mutex);
    if (auto it = m_resolved.find(std::make_pair(std::string_view(family), wanted));
        it != m_resolved.end())
        return it->second;
    const auto key = std::make_pair(family, wanted);
    if (m_cache && !family.empty())
        if (std::optional<ResolvedFont> kept = m_cache->Resolution(family, wanted))
            return m_resolved.emplace(key, std::move(*kept)).first->second;

    auto request = [&] {
        FcPatternPtr pattern(FcPatternCreate());
        if (!pattern) throw Exception("FcPatternCreate failed");
        if (!family.empty())
            FcPatternAddString(pattern.get(), FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                            (wanted & fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern.get(), FC_SLANT,
                            (wanted & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
        return pattern;
    };
    // A family the quick configuration finds (or aliases) is what the system's would find too;
    // for any other name (a generic family, an unknown one) the system's rules decide.
    FcPatternPtr match;
    bool quick = false;
    if (!family.empty() && QuickConfig()) {
        FcPatternPtr pattern = request();
        match = Match(m_quick.get(), pattern.get());
        if (match && !QuickMatchHolds(family, match.get())) match.reset();
        quick = match != nullptr;
    }
    if (!match) {
        FcPatternPtr pattern = request();
        match = Match(SystemConfiguration(), pattern.get());
    }
    if (!match || PatternString(match.get(), FC_FILE).empty())
        throw Exception("No font is available for \"" + family + "\"");

    ResolvedFont font;
    font.FilePath = PatternString(match.get(), FC_FILE);
    font.FaceIndex = PatternInt(match.get(), FC_INDEX, 0) & 0xFFFF; // low 16 bits: face
    font.Family = PatternString(match.get(), FC_FAMILY);
    if (PatternInt(match.get(), FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_DEMIBOLD)
        font.Style |= fsBold;
    if (PatternInt(match.get(), FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN) font.Style |= fsItalic;
    FcBool on = FcTrue;
    font.Antialias = FcPatternGetBool(match.get(), FC_ANTIALIAS, 0, &on) != FcResultMatch || on;
    on = FcTrue;
    const bool hinting = FcPatternGetBool(match.get(), FC_HINTING, 0, &on) != FcResultMatch || on;
    font.HintStyle = hinting ? PatternInt(match.get(), FC_HINT_STYLE, FC_HINT_FULL) : FC_HINT_NONE;
    if (quick && m_cache) m_cache->AddResolution(family, wanted, font);
    return m_resolved.emplace(key, std::move(font)).first->second;
}

std::optional<ResolvedFont> FontResolver::ResolveCovering(char32_t letter, TFontStyles style) {
    const TFontStyles wanted = style & (fsBold | fsItalic);
    std::lock_guard lock(m_mutex);
    const auto key = std::make_pair(letter, wanted);
    if (auto it = m_covering.find(key); it != m_covering.end()) return it->second;

    // Every font folder is in the quick configuration; the system's is taken when there is none.
    FcConfig* config = QuickConfig();
    if (!config) config = SystemConfiguration();
    FcPatternPtr request(FcPatternCreate());
    if (!request) throw Exception("FcPatternCreate failed");
    std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> letters(FcCharSetCreate(),
                                                                    &FcCharSetDestroy);
    if (!letters || !FcCharSetAddChar(letters.get(), letter))
        throw Exception("FcCharSetCreate failed");
    FcPatternAddCharSet(request.get(), FC_CHARSET, letters.get());
    FcPatternAddInteger(request.get(), FC_WEIGHT,
                        (wanted & fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(request.get(), FC_SLANT,
                        (wanted & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(request.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> sorted(
        FcFontSort(config, request.get(), FcFalse, nullptr, &result), &FcFontSetDestroy);

    std::optional<ResolvedFont> found;
    for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
        FcPattern* candidate = sorted->fonts[i];
        FcCharSet* charset = nullptr;
        FcBool flag = FcFalse;
        // Outlines a PDF font program of TrueType kind can carry, drawn in one colour.
        if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, letter) ||
            PatternString(candidate, FC_FONTFORMAT) != "TrueType" ||
            (FcPatternGetBool(candidate, FC_OUTLINE, 0, &flag) == FcResultMatch && !flag) ||
            (FcPatternGetBool(candidate, FC_COLOR, 0, &flag) == FcResultMatch && flag) ||
            PatternString(candidate, FC_FILE).empty())
            continue;
        ResolvedFont r;
        r.FilePath = PatternString(candidate, FC_FILE);
        r.FaceIndex = PatternInt(candidate, FC_INDEX, 0) & 0xFFFF;
        r.Family = PatternString(candidate, FC_FAMILY);
        // The face's own style: a style it lacks is not drawn (no synthetic slant or weight).
        if (PatternInt(candidate, FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_DEMIBOLD)
            r.Style |= fsBold;
        if (PatternInt(candidate, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN) r.Style |= fsItalic;
        // The rendering settings the configuration's rules give this font.
        FcPatternPtr prepared(FcFontRenderPrepare(config, request.get(), candidate));
        FcPattern* font = prepared ? prepared.get() : candidate;
        FcBool on = FcTrue;
        r.Antialias = FcPatternGetBool(font, FC_ANTIALIAS, 0, &on) != FcResultMatch || on;
        on = FcTrue;
        const bool hinting = FcPatternGetBool(font, FC_HINTING, 0, &on) != FcResultMatch || on;
        r.HintStyle = hinting ? PatternInt(font, FC_HINT_STYLE, FC_HINT_FULL) : FC_HINT_NONE;
        found = r;
    }
    m_covering.emplace(key, found);
    return found;
}

FtFacePtr FontResolver::OpenFace(const ResolvedFont& font) {
    std::lock_guard lock(m_mutex);
    FT_Face face = nullptr;
    FtCheck(NewSharedFace(m_library.get(), font.FilePath, font.FaceIndex, &face), "FT_New_Face");
    FtFacePtr owned(face);
    // Symbol fonts have only the symbol charmap; FreeType then keeps that one selected.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
    return owned;
}

FontFace& FontResolver::Face(const ResolvedFont& font) {
    {
        std::lock_guard lock(m_mutex);
        auto it = m_faces.find(std::make_pair(std::string_view(font.FilePath), font.FaceIndex));
        if (it != m_faces.end()) return *it->second;
    }
    // Stamped before it is read: the advances measured are those of this file.
    const FileStamp stamp = FileStamp::Of(font.FilePath);
    FtFacePtr face = OpenFace(font);
    std::lock_guard lock(m_mutex);
    auto& slot = m_faces[{font.FilePath, font.FaceIndex}];
    if (!slot) slot = std::make_unique<FontFace>(std::move(face), font, m_cache.get(), stamp);
    return *slot;
}

FontFace& FontResolver::Face(const std::string& family, TFontStyles style) {
    return Face(Resolve(family, style));
}

} // namespace cf
