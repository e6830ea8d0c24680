// Deflate stage: zlib format (header and Adler-32 trailer), level 1, ended at the stream's end.
#include "pdf/PdfDeflateStage.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <limits>

#include "pdf/PdfMemorySink.h"
#include "platform/Exception.h"

namespace cf {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

void CheckIgzip(int result, const char* call) {
    if (result != COMP_OK)
        throw Exception(std::string("Compression failed: ") + call + " returned " +
                        std::to_string(result));
}

// The level buffer each igzip level needs at least (its default sizes, which suit large streams).
std::uint32_t LevelBufferSize(int level) {
    switch (level) {
    case 0:
        return 0;
    case 1:
        return ISAL_DEF_LVL1_DEFAULT;
    case 2:
        return ISAL_DEF_LVL2_DEFAULT;
    case 3:
        return ISAL_DEF_LVL3_DEFAULT;
    default:
        throw Exception("Compression failed: no deflate level " + std::to_string(level));
    }
}

} // namespace

void PdfDeflateStage::StreamDeleter::operator()(isal_zstream* s) const {
    delete s;
}

PdfDeflateStage::PdfDeflateStage(PdfSink& next, int level)
    : m_next(next), m_stream(new isal_zstream),
      m_chunk(std::make_unique_for_overwrite<char[]>(kChunkSize)),
      m_input(std::make_unique_for_overwrite<char[]>(kChunkSize)) {
    const std::uint32_t levelSize = LevelBufferSize(level);
    isal_deflate_init(m_stream.get());
    if (levelSize > 0) {
        m_levelBuffer = std::make_unique_for_overwrite<unsigned char[]>(levelSize);
        m_stream->level_buf = m_levelBuffer.get();
        m_stream->level_buf_size = levelSize;
    }
    m_stream->level = static_cast<std::uint32_t>(level);
    m_stream->gzip_flag = IGZIP_ZLIB;
    m_stream->flush = NO_FLUSH;
    m_stream->end_of_stream = 0;
}

PdfDeflateStage::~PdfDeflateStage() = default;

void PdfDeflateStage::Pump(bool end) {
    m_stream->end_of_stream = end ? 1 : 0;
    for (;;) {
        m_stream->next_out = reinterpret_cast<std::uint8_t*>(m_chunk.get());
        m_stream->avail_out = static_cast<std::uint32_t>(kChunkSize);
        CheckIgzip(isal_deflate(m_stream.get()), "isal_deflate");
        const std::size_t produced = kChunkSize - m_stream->avail_out;
        if (produced > 0) m_next.Write(m_chunk.get(), produced);
        if (end) {
            if (m_stream->internal_state.state == ZSTATE_END) return;
        } else if (m_stream->avail_in == 0 && m_stream->avail_out != 0) {
            return;
        }
    }
}

void PdfDeflateStage::Write(const char* data, std::size_t length) {
    if (m_finished) throw Exception("Compression stage written after its end");
    if (length == 0) return;
    // igzip compresses each call's input on its own terms: small writes are gathered first, so
    // a stream written in pieces compresses as well as one written whole.
    if (m_pending + length < kChunkSize) {
        std::memcpy(m_input.get() + m_pending, data, length);
        m_pending += length;
        return;
    }
    Deflate(m_input.get(), m_pending);
    m_pending = 0;
    Deflate(data, length);
}

void PdfDeflateStage::Deflate(const char* data, std::size_t length) {
    while (length > 0) {
        // igzip counts input in 32 bits; hand over very large blocks in pieces.
        const auto piece = static_cast<std::uint32_t>(
            std::min<std::size_t>(length, std::numeric_limits<std::uint32_t>::max() / 2));
        m_stream->next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data));
        m_stream->avail_in = piece;
        Pump(false);
        data += piece;
        length -= piece;
    }
}

void PdfDeflateStage::Finish() {
    if (m_finished) return;
    m_stream->next_in = reinterpret_cast<std::uint8_t*>(m_input.get());
    m_stream->avail_in = static_cast<std::uint32_t>(m_pending);
    m_pending = 0;
    Pump(true);
    m_finished = true;
}

std::string frxDeflateStream(std::string_view source) {
    PdfMemorySink out;
    // Room for what does not compress (stored blocks add a few bytes each), so that a large
    // stream is not copied as its output grows.
    out.Reserve(source.size() + source.size() / 256 + 64);
    PdfDeflateStage deflater(out);
    deflater.Write(source);
    deflater.Finish();
    return out.TakeBytes();
}

} // namespace cf
