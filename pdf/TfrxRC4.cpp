// RC4 stream cipher, used by the standard security handler for strings and streams.
#include "pdf/TfrxRC4.h"

#include <utility>

namespace cf {

// Key scheduling starts again from the identity permutation with both indices at zero, so calling
// Start again fully rekeys the object and discards any earlier keystream position.
void TfrxRC4::Start(const void* key, std::size_t keyLength) {
    for (unsigned i = 0; i < 256; ++i)
        m_state[i] = static_cast<std::uint8_t>(i);
    m_i = 0;
    m_j = 0;
    if (keyLength == 0) return;
    // Bytes past the 256th can never reach the schedule anyway, because the key is read only at i
    // % keyLength for i below 256.
    if (keyLength > 256) keyLength = 256;
    auto k = static_cast<const std::uint8_t*>(key);
    std::uint8_t j = 0;
    for (unsigned i = 0; i < 256; ++i) {
        // The uint8_t cast wraps j modulo 256, so it always indexes inside m_state.
        j = static_cast<std::uint8_t>(j + m_state[i] + k[i % keyLength]);
        std::swap(m_state[i], m_state[j]);
    }
}

void TfrxRC4::Crypt(const void* source, void* target, std::size_t length) {
    auto in = static_cast<const std::uint8_t*>(source);
    auto out = static_cast<std::uint8_t*>(target);
    // Copying the indices back after the loop lets successive calls continue one keystream:
    // crypting 5 bytes and then 3 gives the same output as crypting all 8 at once.
    std::uint8_t i = m_i, j = m_j;
    for (std::size_t n = 0; n < length; ++n) {
        i = static_cast<std::uint8_t>(i + 1);
        j = static_cast<std::uint8_t>(j + m_state[i]);
        std::swap(m_state[i], m_state[j]);
        out[n] = in[n] ^ m_state[static_cast<std::uint8_t>(m_state[i] + m_state[j])];
    }
    m_i = i;
    m_j = j;
}

} // namespace cf
