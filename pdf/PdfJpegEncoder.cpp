// Baseline JPEG encoding of RGB bitmaps through libjpeg(-turbo), for inline images.
#include "pdf/PdfJpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include <jpeglib.h>

#include "pdf/PdfSink.h"
#include "platform/Exception.h"

namespace cf {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the encoding function, which then raises the message as an exception. No C++ object lives
// in the libjpeg frames that the jump leaves.
struct JpegErrorManager {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    info->err->format_message(info, errors->Message);
    std::longjmp(errors->Jump, 1);
}

void SilentMessage(j_common_ptr, int) {}

// The compressor and its destination: a buffer that is handed to the sink each time it is full,
// so the JPEG's bytes go out as they are made, through memory that stays the same.
struct JpegCompressor {
    JpegCompressor() = default;
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;
    ~JpegCompressor() {
        if (Created) jpeg_destroy_compress(&Info);
    }

    jpeg_compress_struct Info{};
    JpegErrorManager Errors{};
    jpeg_destination_mgr Destination{};
    bool Created = false;
    PdfSink* Out = nullptr;
    // What the sink raised: it is raised again once the jump has left libjpeg's frames.
    std::exception_ptr Failure;
    unsigned char Buffer[64 * 1024];
};

JpegCompressor& CompressorOf(j_compress_ptr info) {
    return *static_cast<JpegCompressor*>(info->client_data);
}

void StartDestination(j_compress_ptr info) {
    JpegCompressor& c = CompressorOf(info);
    c.Destination.next_output_byte = c.Buffer;
    c.Destination.free_in_buffer = sizeof c.Buffer;
}

// Writes `length` bytes of the buffer to the sink; on failure leaves libjpeg by the error jump.
void Hand(JpegCompressor& c, std::size_t length) {
    bool failed = false;
    try {
        c.Out->Write(reinterpret_cast<const char*>(c.Buffer), length);
    } catch (...) {
        c.Failure = std::current_exception();
        failed = true;
    }
    if (failed) std::longjmp(c.Errors.Jump, 1);
}

boolean EmptyDestination(j_compress_ptr info) {
    JpegCompressor& c = CompressorOf(info);
    Hand(c, sizeof c.Buffer); // a full buffer, whatever free_in_buffer says
    StartDestination(info);
    return TRUE;
}

void TermDestination(j_compress_ptr info) {
    JpegCompressor& c = CompressorOf(info);
    Hand(c, sizeof c.Buffer - c.Destination.free_in_buffer);
}

} // namespace

void EncodeJpeg(int width, int height, int quality, PdfSink& out, JpegPixels layout,
                const JpegRows& rowAt) {
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        throw Exception("Cannot encode a picture of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels as JPEG");
    const auto c = std::make_unique<JpegCompressor>();
    c->Info.err = jpeg_std_error(&c->Errors.Base);
    c->Errors.Base.error_exit = ErrorExit;
    c->Errors.Base.emit_message = SilentMessage;
    if (setjmp(c->Errors.Jump)) {
        if (c->Failure) std::rethrow_exception(c->Failure);
        throw Exception(std::string("JPEG encoding failed: ") + c->Errors.Message);
    }

    jpeg_create_compress(&c->Info);
    c->Created = true;
    c->Info.client_data = c.get();
    c->Out = &out;
    c->Destination.init_destination = StartDestination;
    c->Destination.empty_output_buffer = EmptyDestination;
    c->Destination.term_destination = TermDestination;
    c->Info.dest = &c->Destination;
    c->Info.image_width = static_cast<JDIMENSION>(width);
    c->Info.image_height = static_cast<JDIMENSION>(height);
    // libjpeg-turbo reads 4-byte pixels itself: no row is converted to RGB first.
    switch (layout) {
    case JpegPixels::Rgb:
        c->Info.input_components = 3;
        c->Info.in_color_space = JCS_RGB;
        break;
    case JpegPixels::Bgrx:
        c->Info.input_components = 4;
        c->Info.in_color_space = JCS_EXT_BGRX;
        break;
    case JpegPixels::Xrgb:
        c->Info.input_components = 4;
        c->Info.in_color_space = JCS_EXT_XRGB;
        break;
    }
    jpeg_set_defaults(&c->Info);
    jpeg_set_quality(&c->Info, quality, TRUE);
    jpeg_start_compress(&c->Info, TRUE);
    while (c->Info.next_scanline < c->Info.image_height) {
        // libjpeg takes non-const rows but only reads them, and is done with a row when
        // jpeg_write_scanlines returns.
        JSAMPROW row = const_cast<JSAMPROW>(rowAt(static_cast<int>(c->Info.next_scanline)));
        jpeg_write_scanlines(&c->Info, &row, 1);
    }
    jpeg_finish_compress(&c->Info);
}

void EncodeJpeg(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride,
                int quality, PdfSink& out, JpegPixels layout) {
    EncodeJpeg(width, height, quality, out, layout,
               [&](int row) { return pixels + std::ptrdiff_t(row) * stride; });
}

} // namespace cf
