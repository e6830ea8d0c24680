// Deflate stage: zlib format (header and Adler-32 trailer), level 1, ended with Z_FINISH.
#include "pdf/PdfDeflateStage.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "pdf/PdfMemorySink.h"
#include "platform/Exception.h"

namespace cf {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

void CheckZlib(int result, const char* call) {
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        throw Exception(std::string("Compression failed: ") + call + " returned " +
                        std::to_string(result));
}

} // namespace

void PdfDeflateStage::StreamDeleter::operator()(z_stream_s* s) const {
    deflateEnd(s);
    delete s;
}

PdfDeflateStage::PdfDeflateStage(PdfSink& next, int level)
    : m_next(next), m_chunk(std::make_unique<char[]>(kChunkSize)) {
    auto stream = std::make_unique<z_stream_s>();
    CheckZlib(deflateInit(stream.get(), level), "deflateInit");
    m_stream.reset(stream.release());
}

PdfDeflateStage::~PdfDeflateStage() = default;

void PdfDeflateStage::Pump(int flush) {
    for (;;) {
        m_stream->next_out = reinterpret_cast<Bytef*>(m_chunk.get());
        m_stream->avail_out = static_cast<uInt>(kChunkSize);
        int result = deflate(m_stream.get(), flush);
        CheckZlib(result, "deflate");
        std::size_t produced = kChunkSize - m_stream->avail_out;
        if (produced > 0) m_next.Write(m_chunk.get(), produced);
        if (flush == Z_FINISH) {
            if (result == Z_STREAM_END) return;
        } else if (m_stream->avail_in == 0 && m_stream->avail_out != 0) {
            return;
        }
    }
}

void PdfDeflateStage::Write(const char* data, std::size_t length) {
    if (m_finished) throw Exception("Compression stage written after its end");
    while (length > 0) {
        // zlib counts input in uInt; hand over very large blocks in pieces.
        auto piece =
            static_cast<uInt>(std::min<std::size_t>(length, std::numeric_limits<uInt>::max() / 2));
        m_stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_stream->avail_in = piece;
        Pump(Z_NO_FLUSH);
        data += piece;
        length -= piece;
    }
}

void PdfDeflateStage::Finish() {
    if (m_finished) return;
    m_stream->next_in = nullptr;
    m_stream->avail_in = 0;
    Pump(Z_FINISH);
    m_finished = true;
}

std::string frxDeflateStream(std::string_view source) {
    PdfMemorySink out;
    PdfDeflateStage deflater(out);
    deflater.Write(source);
    deflater.Finish();
    return out.TakeBytes();
}

} // namespace cf
