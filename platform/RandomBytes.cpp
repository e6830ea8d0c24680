// getrandom(2), with the standard library's random device where the kernel has no such call.
#include "platform/RandomBytes.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

namespace cf {

void RandomBytes(void* out, std::size_t size) {
    auto* bytes = static_cast<std::uint8_t*>(out);
    while (size > 0) {
        const ssize_t n = ::getrandom(bytes, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    if (size == 0) return;
    std::random_device device;
    while (size > 0) {
        const auto word = static_cast<std::uint32_t>(device());
        const std::size_t take = size < sizeof word ? size : sizeof word;
        std::memcpy(bytes, &word, take);
        bytes += take;
        size -= take;
    }
}

} // namespace cf
