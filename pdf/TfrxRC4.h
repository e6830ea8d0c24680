// RC4 stream cipher, used by the standard security handler for strings and streams.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cf {

class TfrxRC4 {
public:
    // Key set-up from a key of 1 to 256 bytes; a longer key uses its first 256 bytes and an
    // empty key leaves the state unkeyed (identity permutation).
    void Start(const void* key, std::size_t keyLength);
    // Encrypts (or decrypts) length bytes from source into target; the two may be the same.
    void Crypt(const void* source, void* target, std::size_t length);

private:
    std::array<std::uint8_t, 256> m_state{};
    std::uint8_t m_i = 0;
    std::uint8_t m_j = 0;
};

} // namespace cf
