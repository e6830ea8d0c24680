// A stage that collects the bytes in memory: changing and reading back what it holds.
#include "pdf/PdfMemorySink.h"

#include <cstring>

#include "platform/Exception.h"

namespace cf {
namespace {

void CheckRange(std::int64_t offset, std::size_t length, std::size_t size) {
    if (offset < 0 || static_cast<std::uint64_t>(offset) > size ||
        length > size - static_cast<std::size_t>(offset))
        throw Exception("Stream read error");
}

} // namespace

void PdfMemorySink::Overwrite(std::int64_t offset, std::string_view bytes) {
    CheckRange(offset, bytes.size(), m_bytes.size());
    m_bytes.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
}

void PdfMemorySink::ReadBack(std::int64_t offset, char* out, std::size_t length) {
    CheckRange(offset, length, m_bytes.size());
    std::memcpy(out, m_bytes.data() + offset, length);
}

} // namespace cf
