// The font cache file: a few lines of tab-separated fields, read whole and written whole.
#include "platform/FontCache.h"

#include "platform/CacheFiles.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace cf {
namespace {

// Parse accepts a file only when this is its first line exactly.
constexpr std::string_view kHeader = "consentform font cache 1";
// Larger files are not ours.
constexpr std::size_t kMaxFileSize = 16 << 20;
// Advance lines naming a larger code point are rejected as a whole file.
constexpr char32_t kMaxCodePoint = 0x10FFFF;

// Splits `line` at tabs.
std::vector<std::string_view> Fields(std::string_view line) {
    // A line always yields at least one field, so f[0] exists even for an empty line; a trailing
    // tab adds an empty last field. For example, "w\t0\t/a" gives three fields.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// Reads one number of `text` from `at` on, skipping one space before it.
template <typename T> bool Number(std::string_view text, std::size_t& at, T& value) {
    // from_chars takes no leading '+' or whitespace, so only a single space may separate numbers.
    // An unsigned T rejects '-', and a value out of range fails.
    if (at < text.size() && text[at] == ' ') ++at;
    const char* begin = text.data() + at;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || next == begin) return false;
    at = static_cast<std::size_t>(next - text.data());
    return true;
}

// The number must fill the field, apart from one optional leading space.
template <typename T> bool WholeNumber(std::string_view text, T& value) {
    std::size_t at = 0;
    return Number(text, at, value) && at == text.size();
}

// The format is the one Text writes: "0" for a missing file, or "1" followed by exactly five
// numbers. Anything else, including extra text, fails.
bool ParseStamp(std::string_view text, FileStamp& stamp) {
    stamp = FileStamp{};
    if (text == "0") return true;
    std::size_t at = 0;
    int exists = 0;
    if (!Number(text, at, exists) || exists != 1 || !Number(text, at, stamp.Modified) ||
        !Number(text, at, stamp.Changed) || !Number(text, at, stamp.Size) ||
        !Number(text, at, stamp.Inode) || !Number(text, at, stamp.Device) || at != text.size())
        return false;
    stamp.Exists = true;
    return true;
}

// Text the file can hold in one field.
bool Storable(std::string_view text) {
    // A tab or newline would split the field or the line when Serialise writes it, and Parse would
    // then reject the file.
    return text.find_first_of("\t\n") == std::string_view::npos;
}

FileStamp StampOf(const struct stat& st) {
    FileStamp stamp;
    stamp.Exists = true;
    // Seconds and nanoseconds are joined into one count, so two changes within the same second
    // still give different stamps.
    stamp.Modified = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.Changed = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stamp.Size = static_cast<std::uint64_t>(st.st_size);
    stamp.Inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.Device = static_cast<std::uint64_t>(st.st_dev);
    return stamp;
}

} // namespace

// A file that cannot be stat'ed gives the default stamp; StampOf is the only path here that sets
// Exists.
FileStamp FileStamp::Of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return StampOf(st);
}

FileStamp FileStamp::Of(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    return StampOf(st);
}

std::string FileStamp::Text() const {
    if (!Exists) return "0";
    return "1 " + std::to_string(Modified) + " " + std::to_string(Changed) + " " +
           std::to_string(Size) + " " + std::to_string(Inode) + " " + std::to_string(Device);
}

// An empty cache folder gives an empty path, and Save then writes nothing.
std::string FontCache::DefaultPath() {
    const std::string folder = CacheFolder();
    return folder.empty() ? folder : folder + "/fonts";
}

FontCache::FontCache(std::string path, std::string environment, std::string engine)
    : m_path(std::move(path)), m_environment(std::move(environment)), m_engine(std::move(engine)) {}

// A failed read or parse clears every table, so entries parsed before the failure are not kept.
bool FontCache::Load() {
    std::string text;
    if (!ReadCacheFile(m_path, kMaxFileSize, text) || !Parse(text)) {
        m_witnesses.clear();
        m_resolved.clear();
        m_measured.clear();
        return false;
    }
    return true;
}

bool FontCache::Parse(const std::string& text) {
    std::string_view rest = text;
    bool header = false, sameEnvironment = false, sameEngine = false;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // Every line, including the last, must end in a newline, as Serialise writes it; a file
        // that lacks its final newline counts as cut short.
        if (end == std::string_view::npos) return false; // a file cut short
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (!header) {
            if (line != kHeader) return false;
            header = true;
            continue;
        }
        const std::vector<std::string_view> f = Fields(line);
        // The environment and engine lines may come anywhere. When one is missing its flag stays
        // false, and the entries that depend on it are dropped at the end.
        if (f[0] == "environment" && f.size() == 2) {
            sameEnvironment = f[1] == m_environment;
        } else if (f[0] == "engine" && f.size() == 2) {
            sameEngine = f[1] == m_engine;
        } else if (f[0] == "w" && f.size() == 3) {
            FileStamp stamp;
            if (!ParseStamp(f[1], stamp)) return false;
            m_witnesses.emplace_back(std::string(f[2]), stamp);
        } else if (f[0] == "r" && f.size() == 10) {
            int style = 0, resolvedStyle = 0, antialias = 0;
            Resolved entry;
            if (!WholeNumber(f[1], style) || style < 0 || style > (fsBold | fsItalic) ||
                !ParseStamp(f[3], entry.Stamp) || f[4].empty() ||
                !WholeNumber(f[5], entry.Font.FaceIndex) || entry.Font.FaceIndex < 0 ||
                !WholeNumber(f[7], resolvedStyle) || resolvedStyle < 0 ||
                resolvedStyle > (fsBold | fsItalic) || !WholeNumber(f[8], antialias) ||
                antialias < 0 || antialias > 1 || !WholeNumber(f[9], entry.Font.HintStyle) ||
                entry.Font.HintStyle < 0 || entry.Font.HintStyle > 3)
                return false;
            entry.Font.FilePath = std::string(f[4]);
            entry.Font.Family = std::string(f[6]);
            entry.Font.Style = static_cast<TFontStyles>(resolvedStyle);
            entry.Font.Antialias = antialias == 1;
            m_resolved[{std::string(f[2]), static_cast<TFontStyles>(style)}] = std::move(entry);
        } else if (f[0] == "a" && f.size() == 6) {
            Measured entry;
            int faceIndex = 0, em = 0;
            if (!ParseStamp(f[1], entry.Stamp) || f[2].empty() || !WholeNumber(f[3], faceIndex) ||
                faceIndex < 0 || !WholeNumber(f[4], em) || em <= 0)
                return false;
            std::size_t at = 0;
            while (at < f[5].size()) {
                std::uint32_t codePoint = 0;
                std::int32_t advance = 0;
                if (!Number(f[5], at, codePoint) || codePoint > kMaxCodePoint ||
                    !Number(f[5], at, advance) || advance < 0)
                    return false;
                entry.Advances.emplace_back(static_cast<char32_t>(codePoint), advance);
            }
            m_measured[{std::string(f[2]), faceIndex, em}] = std::move(entry);
        } else {
            return false;
        }
    }
    // Empty text has no header, so it fails.
    if (!header) return false;
    // Resolutions hold only where they were found: the same environment and unchanged files.
    bool witnessesHold = sameEnvironment && !m_witnesses.empty();
    for (const auto& [path, stamp] : m_witnesses)
        if (witnessesHold && FileStamp::Of(path) != stamp) witnessesHold = false;
    if (!witnessesHold) {
        m_witnesses.clear();
        m_resolved.clear();
    }
    if (!sameEngine) m_measured.clear();
    return true;
}

// The font file's stamp is checked again at each lookup, so a file replaced since it was cached
// gives no result.
std::optional<ResolvedFont> FontCache::Resolution(const std::string& family,
                                                  TFontStyles style) const {
    const auto it = m_resolved.find({family, style});
    if (it == m_resolved.end() || FileStamp::Of(it->second.Font.FilePath) != it->second.Stamp)
        return std::nullopt;
    return it->second.Font;
}

// Entries whose fields could not be written back are ignored. The stamp is taken now, at the time
// of the call.
void FontCache::AddResolution(const std::string& family, TFontStyles style,
                              const ResolvedFont& font) {
    if (!Storable(family) || !Storable(font.FilePath) || !Storable(font.Family) ||
        font.FilePath.empty())
        return;
    m_resolved[{family, style}] = Resolved{font, FileStamp::Of(font.FilePath)};
    m_changed = true;
}

void FontCache::SetWitnesses(const std::vector<std::string>& paths) {
    m_witnesses.clear();
    AddWitnesses(paths);
}

// Each stamp is taken now. The cache counts as changed even when no path could be stored.
void FontCache::AddWitnesses(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        if (Storable(path)) m_witnesses.emplace_back(path, FileStamp::Of(path));
    m_changed = true;
}

// Keys are ordered by file, then face, then em. So the search starts at em 0 and runs through
// every size of that face, keeping those measured against an identical stamp. The pointers refer
// to the cache's own entries, so later calls that set, load or clear entries can change or remove
// what they point to.
std::vector<std::pair<int, const AdvanceList*>>
FontCache::Advances(const std::string& file, int faceIndex, const FileStamp& stamp) const {
    std::vector<std::pair<int, const AdvanceList*>> found;
    if (!stamp.Exists) return found;
    for (auto it = m_measured.lower_bound({file, faceIndex, 0});
         it != m_measured.end() && std::get<0>(it->first) == file &&
         std::get<1>(it->first) == faceIndex;
         ++it)
        if (it->second.Stamp == stamp)
            found.emplace_back(std::get<2>(it->first), &it->second.Advances);
    return found;
}

// Measurements for the same file, face and size replace the earlier ones.
void FontCache::SetAdvances(const std::string& file, int faceIndex, int emPixels,
                            const FileStamp& stamp, AdvanceList advances) {
    if (!Storable(file) || file.empty() || !stamp.Exists) return;
    m_measured[{file, faceIndex, emPixels}] = Measured{stamp, std::move(advances)};
    m_changed = true;
}

// Lines are written in the order and format Parse reads, each ending in a newline.
std::string FontCache::Serialise() const {
    std::string text(kHeader);
    text += "\nenvironment\t" + m_environment + "\nengine\t" + m_engine + "\n";
    for (const auto& [path, stamp] : m_witnesses)
        text += "w\t" + stamp.Text() + "\t" + path + "\n";
    // Without the files they depend on, resolutions could not be checked.
    if (!m_witnesses.empty())
        for (const auto& [key, entry] : m_resolved)
            text += "r\t" + std::to_string(key.second) + "\t" + key.first + "\t" +
                    entry.Stamp.Text() + "\t" + entry.Font.FilePath + "\t" +
                    std::to_string(entry.Font.FaceIndex) + "\t" + entry.Font.Family + "\t" +
                    std::to_string(entry.Font.Style) + "\t" + (entry.Font.Antialias ? "1" : "0") +
                    "\t" + std::to_string(entry.Font.HintStyle) + "\n";
    for (const auto& [key, entry] : m_measured) {
        text += "a\t" + entry.Stamp.Text() + "\t" + std::get<0>(key) + "\t" +
                std::to_string(std::get<1>(key)) + "\t" + std::to_string(std::get<2>(key)) + "\t";
        bool first = true;
        for (const auto& [codePoint, advance] : entry.Advances) {
            if (!first) text += ' ';
            first = false;
            text += std::to_string(static_cast<std::uint32_t>(codePoint)) + " " +
                    std::to_string(advance);
        }
        text += "\n";
    }
    return text;
}

bool FontCache::Save() {
    // m_changed stays set when the write fails, so a later Save tries again.
    if (!m_changed || m_path.empty()) return true;
    // The file's folder and the cache folder above it (~/.cache).
    if (!WriteCacheFile(m_path, Serialise(), 2)) return false;
    m_changed = false;
    return true;
}

} // namespace cf
