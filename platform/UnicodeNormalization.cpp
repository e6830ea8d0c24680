// NFC through GLib's normalizer (GLib is loaded with HarfBuzz in any case).
#include "platform/UnicodeNormalization.h"

#include <glib.h>

#include <algorithm>
#include <memory>

namespace cf {

std::string ToNfc(std::string_view utf8) {
    // Text of code points below U+0300 (lead bytes below 0xCC) has nothing to compose: nearly
    // every record is returned as it is without a look at the tables.
    const bool plain = std::none_of(utf8.begin(), utf8.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0xCC;
    });
    if (plain) return std::string(utf8);
    // GLib's normalizer stops at a NUL: each piece between NULs is composed on its own.
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at <= utf8.size();) {
        const std::size_t end = std::min(utf8.find('\0', at), utf8.size());
        const std::string_view piece = utf8.substr(at, end - at);
        const std::unique_ptr<gchar, decltype(&g_free)> composed(
            g_utf8_normalize(piece.data(), static_cast<gssize>(piece.size()), G_NORMALIZE_NFC),
            &g_free);
        // Not valid UTF-8: the text is returned unchanged.
        if (!composed) return std::string(utf8);
        out += composed.get();
        if (end < utf8.size()) out += '\0';
        at = end + 1;
    }
    return out;
}

} // namespace cf
