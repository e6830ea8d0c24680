// MD5 message digest (RFC 1321), used for the document identifier and the encryption keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cf {

using TfrxMD5Digest = std::array<std::uint8_t, 16>;

class TfrxMD5 {
public:
    TfrxMD5() { Init(); }

    // Starts a new digest; Update may then be called any number of times, Finalize once.
    void Init();
    void Update(const void* data, std::size_t length);
    void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
    void Finalize();
    // The 16 digest bytes; valid after Finalize.
    const TfrxMD5Digest& Digest() const { return m_digest; }

private:
    void Transform(const std::uint8_t* block);

    std::array<std::uint32_t, 4> m_state{};
    std::uint64_t m_bitCount = 0;
    std::array<std::uint8_t, 64> m_buffer{};
    TfrxMD5Digest m_digest{};
};

// Digest of a byte block.
TfrxMD5Digest MD5Buf(const void* data, std::size_t length);
// Digest of a byte string as 32 lowercase hexadecimal digits, two per byte in byte order.
std::string MD5String(std::string_view bytes);

} // namespace cf
