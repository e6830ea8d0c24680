// What font lookups and measuring found, kept in a file from one run to the next.
#pragma once

#include "platform/FontResolver.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace cf {

// A file as the file system shows it: changing, replacing or removing the file (or creating it
// where there was none) gives another stamp.
struct FileStamp {
    bool Exists = false;
    std::int64_t Modified = 0; // nanoseconds
    std::int64_t Changed = 0;  // nanoseconds (inode change)
    std::uint64_t Size = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Device = 0;

    static FileStamp Of(const std::string& path);
    // The stamp of an open file.
    static FileStamp Of(int fd);
    // "0" for no file, else "1" and the five numbers, separated by spaces.
    std::string Text() const;
    bool operator==(const FileStamp&) const = default;
};

// Hinted whole-pixel advances of code points at one em size.
using AdvanceList = std::vector<std::pair<char32_t, std::int32_t>>;

// The cache file holds two kinds of entries, each valid only while the files it was found from
// are unchanged:
// - resolutions of a family and style by the quick configuration (file, face, family, style and
//   the rendering settings). They hold while every file of the configuration that found them
//   (its rule files, the font folders and fontconfig's own cache folders, also the ones that did
//   not exist) and the font file itself have the stamps they had;
// - the advances measured at an em size in a face, which hold while the font file has its stamp
//   and the measuring engine (`engine`: the FreeType version and interpreter) is the same.
// A file that cannot be read, or that holds anything unexpected, counts as empty. Not
// synchronised: its owner (the font resolver) guards it.
class FontCache {
public:
    // $XDG_CACHE_HOME/consentform/fonts (~/.cache/consentform/fonts), or empty without a home.
    static std::string DefaultPath();

    // `environment` names what the resolutions also depend on (the fontconfig version and the
    // user's folders); `engine` the measuring engine.
    FontCache(std::string path, std::string environment, std::string engine);

    // Reads the file; false when there was none or it was not usable.
    bool Load();

    std::optional<ResolvedFont> Resolution(const std::string& family, TFontStyles style) const;
    // The stamp of the font file is taken now.
    void AddResolution(const std::string& family, TFontStyles style, const ResolvedFont& font);

    // The files the resolutions depend on, stamped now. Replaces the earlier set (resolutions
    // from before stay: they were found valid against the same files).
    void SetWitnesses(const std::vector<std::string>& paths);
    // Adds to the set given since; stamped now (call it before the configuration reads them).
    void AddWitnesses(const std::vector<std::string>& paths);

    // The advances kept for a face, each em size with its list, when its file still has `stamp`.
    std::vector<std::pair<int, const AdvanceList*>> Advances(const std::string& file,
                                                             int faceIndex,
                                                             const FileStamp& stamp) const;
    void SetAdvances(const std::string& file, int faceIndex, int emPixels, const FileStamp& stamp,
                     AdvanceList advances);

    // Writes the file (a new file renamed over the old one) when something was added since it was
    // read. False when it could not be written.
    bool Save();
    bool Changed() const { return m_changed; }

private:
    struct Resolved {
        ResolvedFont Font;
        FileStamp Stamp;
    };
    struct Measured {
        FileStamp Stamp;
        AdvanceList Advances;
    };
    bool Parse(const std::string& text);
    std::string Serialise() const;

    std::string m_path;
    std::string m_environment;
    std::string m_engine;
    bool m_changed = false;
    std::vector<std::pair<std::string, FileStamp>> m_witnesses;
    std::map<std::pair<std::string, TFontStyles>, Resolved> m_resolved;
    std::map<std::tuple<std::string, int, int>, Measured> m_measured;
};

} // namespace cf
