// Baseline JPEG encoding of RGB bitmaps through libjpeg(-turbo), for inline images.
#include "pdf/PdfJpegEncoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The interfaces of the compressor's modules: the colour converter and the transform of the
// encoding of a picture with known cells are wrapped to spare work on those cells.
#include <jpegint.h>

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

struct CellSkip;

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
    // The skipping of the work on known cells, when the picture has them.
    CellSkip* Skip = nullptr;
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


// A row of MCUs is kJpegCell pixel rows high and each MCU kJpegCell pixels wide.
constexpr int kCell = kJpegCell;
static_assert(kCell == 2 * DCTSIZE);

// The skipping of the work on known cells. libjpeg converts the colours of a row at a time and
// transforms the blocks of an MCU at a time. The wrapped modules convert the runs of cells of
// unknown pixels as libjpeg does, give a cell of greys its luminance from a table (what libjpeg's
// converter makes of each grey) and leave its chroma, and give the blocks of white for a white
// cell and for the chroma of a cell of greys (whose chroma is white's, as the table found). The
// samples not made are left as they were: the downsampling of a cell reads its own samples only,
// so no other cell sees them. The last cell of a row and the last row of cells are made as they
// are (their edges are extended from the picture's last pixels).
struct CellSkip {
    const JpegCellKinds* Query = nullptr;
    std::vector<CellKind> Kinds; // of the row of cells being made
    bool AnyKnown = false;
    bool Greys = false; // the table of greys holds: cells of greys are made from it
    int Row = -1;       // that row of cells
    int LastRow = 0;
    int Cells = 0;
    void (*Convert)(j_compress_ptr, JSAMPARRAY, JSAMPIMAGE, JDIMENSION, int) = nullptr;
    void (*Transform)(j_compress_ptr, jpeg_component_info*, JSAMPARRAY, JBLOCKROW, JDIMENSION,
                      JDIMENSION, JDIMENSION) = nullptr;
    JBLOCK WhiteBlock[MAX_COMPONENTS]{};
    JSAMPLE GreyLuminance[256]{};
    bool GreyIsLuminance = false; // each grey's luminance is the grey itself

    // Takes what is known of the cells of row `row` of cells.
    void StartRow(int row) {
        Row = row;
        AnyKnown = false;
        if (row == LastRow) return;
        (*Query)(row * kCell, Kinds.data());
        Kinds[std::size_t(Cells) - 1] = CellKind::Any;
        for (CellKind& kind : Kinds) {
            if (kind == CellKind::Grey && !Greys) kind = CellKind::Any;
            AnyKnown = AnyKnown || kind != CellKind::Any;
        }
    }
    CellKind KindOf(int cell) const {
        return AnyKnown && cell < Cells ? Kinds[std::size_t(cell)] : CellKind::Any;
    }
};

// The luminance of pixels [from, to) of a row of greys. Red, green and blue are the same: the
// second byte of a pixel is one of them.
void GreyLuminance(const CellSkip& skip, const JSAMPLE* pixels, int components, JSAMPLE* luminance,
                   JDIMENSION from, JDIMENSION to) {
    JDIMENSION x = from;
#if defined(__SSE2__)
    if (skip.GreyIsLuminance && components == 4) {
        // 16 pixels at a time: each one's second byte, as the low byte of its 32 bits.
        const __m128i low = _mm_set1_epi32(0xFF);
        for (; x + 16 <= to; x += 16) {
            const auto* p = reinterpret_cast<const __m128i*>(pixels + std::size_t(x) * 4);
            const __m128i a = _mm_and_si128(_mm_srli_epi32(_mm_loadu_si128(p), 8), low);
            const __m128i b = _mm_and_si128(_mm_srli_epi32(_mm_loadu_si128(p + 1), 8), low);
            const __m128i c = _mm_and_si128(_mm_srli_epi32(_mm_loadu_si128(p + 2), 8), low);
            const __m128i d = _mm_and_si128(_mm_srli_epi32(_mm_loadu_si128(p + 3), 8), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(luminance + x),
                             _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
        }
    }
#endif
    for (; x < to; ++x) luminance[x] = skip.GreyLuminance[pixels[std::size_t(x) * components + 1]];
}

// The colour converter, by runs of cells of one kind.
void ConvertCells(j_compress_ptr info, JSAMPARRAY input, JSAMPIMAGE output, JDIMENSION outputRow,
                  int rows) {
    CellSkip& skip = *CompressorOf(info).Skip;
    constexpr int kMostRows = 2 * DCTSIZE;
    if (!skip.AnyKnown || rows > kMostRows || info->num_components > MAX_COMPONENTS)
        return skip.Convert(info, input, output, outputRow, rows);
    const JDIMENSION width = info->image_width;
    const int components = info->input_components;
    JSAMPROW in[kMostRows];
    JSAMPROW out[MAX_COMPONENTS][kMostRows];
    JSAMPARRAY outs[MAX_COMPONENTS];
    for (int c = 0; c < skip.Cells;) {
        const CellKind kind = skip.Kinds[std::size_t(c)];
        const int first = c;
        while (c < skip.Cells && skip.Kinds[std::size_t(c)] == kind) ++c;
        if (kind == CellKind::White) continue;
        const JDIMENSION x1 = std::min(width, JDIMENSION(c * kCell));
        if (kind == CellKind::Grey) {
            for (int r = 0; r < rows; ++r)
                GreyLuminance(skip, input[r], components, output[0][outputRow + JDIMENSION(r)],
                              JDIMENSION(first * kCell), x1);
            continue;
        }
        // Runs start on 32 samples, where the converter's rows are aligned; what a run converts
        // beyond its ends, another run may make again (the same samples).
        const JDIMENSION x0 = JDIMENSION(first * kCell) / 32 * 32;
        for (int r = 0; r < rows; ++r) in[r] = input[r] + std::size_t(x0) * components;
        for (int k = 0; k < info->num_components; ++k) {
            for (int r = 0; r < rows; ++r) out[k][r] = output[k][outputRow + JDIMENSION(r)] + x0;
            outs[k] = out[k];
        }
        info->image_width = x1 - x0;
        skip.Convert(info, in, outs, 0, rows);
        info->image_width = width;
    }
}

// The transform, giving the blocks of white in a white cell and for the chroma of greys.
void TransformCells(j_compress_ptr info, jpeg_component_info* component, JSAMPARRAY samples,
                    JBLOCKROW blocks, JDIMENSION startRow, JDIMENSION startColumn,
                    JDIMENSION count) {
    CellSkip& skip = *CompressorOf(info).Skip;
    const CellKind kind =
        skip.KindOf(static_cast<int>(startColumn / JDIMENSION(component->MCU_sample_width)));
    if (kind == CellKind::White || (kind == CellKind::Grey && component->component_index != 0)) {
        for (JDIMENSION b = 0; b < count; ++b)
            std::memcpy(blocks[b], skip.WhiteBlock[component->component_index], sizeof(JBLOCK));
        return;
    }
    skip.Transform(info, component, samples, blocks, startRow, startColumn, count);
}

// Wraps the started compressor's colour converter and transform, and makes the blocks of white
// and the table of greys with them (errors jump to c.Errors.Jump).
void StartSkipping(JpegCompressor& c, CellSkip& skip, const JpegCellKinds& query) {
    jpeg_compress_struct& info = c.Info;
    skip.Query = &query;
    skip.Cells = static_cast<int>(info.MCUs_per_row);
    skip.LastRow = static_cast<int>(info.total_iMCU_rows) - 1;
    skip.Kinds.assign(std::size_t(skip.Cells), CellKind::Any);
    skip.Convert = info.cconvert->color_convert;
    skip.Transform = info.fdct->forward_DCT;
    // Every grey's samples (white's the last), as the converter makes them: one row of 256 pixels.
    alignas(32) JSAMPLE greys[(256 + 32) * 4]{};
    for (int v = 0; v < 256; ++v)
        std::memset(greys + v * info.input_components, v, std::size_t(info.input_components));
    alignas(32) JSAMPLE converted[MAX_COMPONENTS][256 + 32];
    JSAMPROW in = greys;
    JSAMPROW outRows[MAX_COMPONENTS];
    JSAMPARRAY outs[MAX_COMPONENTS];
    for (int k = 0; k < MAX_COMPONENTS; ++k) {
        outRows[k] = converted[k];
        outs[k] = &outRows[k];
    }
    const JDIMENSION width = info.image_width;
    info.image_width = 256;
    skip.Convert(&info, &in, outs, 0, 1);
    info.image_width = width;
    // Downsampling keeps a uniform sample as it is: the blocks of white are the transform of
    // uniform samples.
    for (int k = 0; k < info.num_components; ++k) {
        alignas(32) JSAMPLE uniform[DCTSIZE][32];
        JSAMPROW rows[DCTSIZE];
        for (int r = 0; r < DCTSIZE; ++r) {
            std::memset(uniform[r], converted[k][255], sizeof uniform[r]);
            rows[r] = uniform[r];
        }
        skip.Transform(&info, &info.comp_info[k], rows, &skip.WhiteBlock[k], 0, 0, 1);
    }
    // Greys are made from the table where the picture is coded as luminance and two chroma
    // components and every grey has white's chroma.
    skip.Greys = info.jpeg_color_space == JCS_YCbCr && info.num_components == 3 &&
                 info.comp_info[0].component_index == 0;
    for (int v = 0; v < 256 && skip.Greys; ++v)
        skip.Greys = converted[1][v] == converted[1][255] && converted[2][v] == converted[2][255];
    std::memcpy(skip.GreyLuminance, converted[0], sizeof skip.GreyLuminance);
    skip.GreyIsLuminance = true;
    for (int v = 0; v < 256; ++v)
        skip.GreyIsLuminance = skip.GreyIsLuminance && skip.GreyLuminance[v] == v;
    c.Skip = &skip;
    info.cconvert->color_convert = ConvertCells;
    info.fdct->forward_DCT = TransformCells;
}

void Encode(JpegCompressor& c, int width, int height, int quality, PdfSink& out,
            JpegPixels layout, const JpegRows& rowAt, const JpegCellKinds* cellKinds,
            CellSkip& skip) {
    c.Info.err = jpeg_std_error(&c.Errors.Base);
    c.Errors.Base.error_exit = ErrorExit;
    c.Errors.Base.emit_message = SilentMessage;
    if (setjmp(c.Errors.Jump)) {
        if (c.Failure) std::rethrow_exception(c.Failure);
        throw Exception(std::string("JPEG encoding failed: ") + c.Errors.Message);
    }

    jpeg_create_compress(&c.Info);
    c.Created = true;
    c.Info.client_data = &c;
    c.Out = &out;
    c.Destination.init_destination = StartDestination;
    c.Destination.empty_output_buffer = EmptyDestination;
    c.Destination.term_destination = TermDestination;
    c.Info.dest = &c.Destination;
    c.Info.image_width = static_cast<JDIMENSION>(width);
    c.Info.image_height = static_cast<JDIMENSION>(height);
    // libjpeg-turbo reads 4-byte pixels itself: no row is converted to RGB first.
    switch (layout) {
    case JpegPixels::Rgb:
        c.Info.input_components = 3;
        c.Info.in_color_space = JCS_RGB;
        break;
    case JpegPixels::Bgrx:
        c.Info.input_components = 4;
        c.Info.in_color_space = JCS_EXT_BGRX;
        break;
    case JpegPixels::Xrgb:
        c.Info.input_components = 4;
        c.Info.in_color_space = JCS_EXT_XRGB;
        break;
    }
    jpeg_set_defaults(&c.Info);
    jpeg_set_quality(&c.Info, quality, TRUE);
    jpeg_start_compress(&c.Info, TRUE);
    // Known cells are skipped where the MCUs are the cells they are given for, and each row of
    // cells is made as a whole once its last pixel row is in (no smoothing, no context rows).
    const bool skipping = cellKinds && c.Info.max_v_samp_factor * DCTSIZE == kCell &&
                          c.Info.max_h_samp_factor * DCTSIZE == kCell &&
                          !c.Info.downsample->need_context_rows && c.Info.total_iMCU_rows > 1;
    if (skipping) StartSkipping(c, skip, *cellKinds);
    while (c.Info.next_scanline < c.Info.image_height) {
        const int y = static_cast<int>(c.Info.next_scanline);
        if (skipping && y % kCell == 0) skip.StartRow(y / kCell);
        // libjpeg takes non-const rows but only reads them, and is done with a row when
        // jpeg_write_scanlines returns.
        JSAMPROW row = const_cast<JSAMPROW>(rowAt(y));
        jpeg_write_scanlines(&c.Info, &row, 1);
    }
    jpeg_finish_compress(&c.Info);
}

} // namespace

void EncodeJpeg(int width, int height, int quality, PdfSink& out, JpegPixels layout,
                const JpegRows& rowAt) {
    EncodeJpeg(width, height, quality, out, layout, rowAt, nullptr);
}

void EncodeJpeg(int width, int height, int quality, PdfSink& out, JpegPixels layout,
                const JpegRows& rowAt, const JpegCellKinds& cellKinds) {
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        throw Exception("Cannot encode a picture of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels as JPEG");
    const auto c = std::make_unique_for_overwrite<JpegCompressor>();
    CellSkip skip;
    Encode(*c, width, height, quality, out, layout, rowAt, cellKinds ? &cellKinds : nullptr,
           skip);
}

void EncodeJpeg(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride,
                int quality, PdfSink& out, JpegPixels layout) {
    EncodeJpeg(width, height, quality, out, layout,
               [&](int row) { return pixels + std::ptrdiff_t(row) * stride; });
}

} // namespace cf
