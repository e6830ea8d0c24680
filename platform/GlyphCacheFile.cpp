// The glyph image file: a header line, the key, a table of the glyphs and their pixels.
#include "platform/GlyphCacheFile.h"

#include "platform/CacheFiles.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace cf {
namespace {

// The numbers are the machine's own: a file of a machine with the other byte order is another.
constexpr std::string_view kHeader = std::endian::native == std::endian::little
                                         ? "consentform glyphs 1 le\n"
                                         : "consentform glyphs 1 be\n";
// Larger files are not ours.
constexpr std::size_t kMaxFileSize = 64 << 20;

struct Entry {
    std::uint32_t Glyph;
    std::int32_t Left, Top;
    std::uint32_t Width, Rows;
};

// Reads from a byte range, failing (for good) at its end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_rest(bytes) {}
    bool Take(void* out, std::size_t length) {
        if (!m_ok || length > m_rest.size()) return m_ok = false;
        if (length == 0) return true;
        std::memcpy(out, m_rest.data(), length);
        m_rest.remove_prefix(length);
        return true;
    }
    bool Skip(std::string_view expected) {
        if (!m_ok || m_rest.substr(0, expected.size()) != expected) return m_ok = false;
        m_rest.remove_prefix(expected.size());
        return true;
    }
    std::size_t Left() const { return m_rest.size(); }
    bool Ok() const { return m_ok; }

private:
    std::string_view m_rest;
    bool m_ok = true;
};

template <typename T> void Append(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

std::string GlyphCacheFolder() {
    const std::string folder = CacheFolder();
    return folder.empty() ? folder : folder + "/glyphs";
}

std::string GlyphCachePath(const std::string& folder, std::string_view place) {
    // FNV-1a: a name that is the same in every build; the key in the file decides.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : place)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        name[std::size_t(i)] = kDigits[hash & 15];
    return folder + "/" + name;
}

bool ReadGlyphCache(const std::string& path, std::string_view key, std::size_t glyphs,
                    std::vector<std::unique_ptr<GlyphImage>>& images) {
    std::string bytes;
    if (!ReadCacheFile(path, kMaxFileSize, bytes)) return false;
    Reader in(bytes);
    std::uint32_t keyLength = 0, count = 0;
    if (!in.Skip(kHeader) || !in.Take(&keyLength, sizeof keyLength) || keyLength != key.size() ||
        !in.Skip(key) || !in.Take(&count, sizeof count) || count > glyphs ||
        std::uint64_t(count) * sizeof(Entry) > in.Left())
        return false;
    std::vector<Entry> entries(count);
    in.Take(entries.data(), entries.size() * sizeof(Entry));
    // Every entry is checked before any image is taken: a damaged file gives none.
    std::uint64_t pixels = 0;
    std::vector<bool> seen(glyphs);
    for (const Entry& e : entries) {
        if (e.Glyph >= glyphs || seen[e.Glyph] || e.Width > 0xFFFF || e.Rows > 0xFFFF ||
            (e.Width == 0) != (e.Rows == 0))
            return false;
        seen[e.Glyph] = true;
        pixels +=
            std::uint64_t(e.Width) * e.Rows + std::uint64_t(e.Rows) * 2 * sizeof(std::uint16_t);
    }
    if (pixels != in.Left()) return false;
    std::vector<std::unique_ptr<GlyphImage>> made(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        auto image = std::make_unique<GlyphImage>();
        if (e.Width > 0) {
            image->Left = e.Left;
            image->Top = e.Top;
            image->Width = static_cast<int>(e.Width);
            image->Rows = static_cast<int>(e.Rows);
            const std::size_t area = std::size_t(e.Width) * e.Rows;
            image->Coverage = std::make_unique_for_overwrite<std::uint8_t[]>(area);
            image->Inked = std::make_unique_for_overwrite<std::uint16_t[]>(std::size_t(e.Rows) * 2);
            in.Take(image->Coverage.get(), area);
            in.Take(image->Inked.get(), std::size_t(e.Rows) * 2 * sizeof(std::uint16_t));
            // The inked columns of a row lie within it, as drawing relies on.
            for (std::size_t r = 0; r < e.Rows; ++r)
                if (image->Inked[2 * r] > image->Inked[2 * r + 1] ||
                    image->Inked[2 * r + 1] > e.Width)
                    return false;
        }
        made[i] = std::move(image);
    }
    if (!in.Ok()) return false;
    for (std::size_t i = 0; i < count; ++i)
        images[entries[i].Glyph] = std::move(made[i]);
    return true;
}

bool WriteGlyphCache(const std::string& path, std::string_view key,
                     const std::vector<std::unique_ptr<GlyphImage>>& images) {
    std::string bytes(kHeader);
    Append(bytes, static_cast<std::uint32_t>(key.size()));
    bytes.append(key);
    std::uint32_t count = 0;
    for (const auto& image : images)
        count += image ? 1 : 0;
    Append(bytes, count);
    for (std::size_t g = 0; g < images.size(); ++g)
        if (const GlyphImage* image = images[g].get())
            Append(bytes, Entry{static_cast<std::uint32_t>(g), image->Left, image->Top,
                                static_cast<std::uint32_t>(image->Width),
                                static_cast<std::uint32_t>(image->Rows)});
    for (const auto& image : images) {
        if (!image || image->Width == 0) continue;
        bytes.append(reinterpret_cast<const char*>(image->Coverage.get()),
                     std::size_t(image->Width) * std::size_t(image->Rows));
        bytes.append(reinterpret_cast<const char*>(image->Inked.get()),
                     std::size_t(image->Rows) * 2 * sizeof(std::uint16_t));
    }
    // The file's folder, the program's folder and the cache folder above them (~/.cache).
    return WriteCacheFile(path, bytes, 3);
}

} // namespace cf
