// Output stages: offsets and CR LF lines, the deflate stage, the file stage and the xref table.
#include "pdf/PdfDeflateStage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>

#include "pdf/PdfFileSink.h"
#include "pdf/PdfMemorySink.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfRc4Stage.h"
#include "pdf/PdfXRef.h"
#include "platform/Exception.h"
#include "support/TestSupport.h"

namespace cf {
namespace {

// The buffer is 16 bytes larger than expected, so output that runs slightly long still gives Z_OK
// and then fails on the text comparison. Anything longer fails as a buffer error on the rc check.
std::string Inflate(const std::string& z, std::size_t expected) {
    std::string out(expected + 16, '\0');
    uLongf outLen = static_cast<uLongf>(out.size());
    int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &outLen,
                        reinterpret_cast<const Bytef*>(z.data()), static_cast<uLong>(z.size()));
    EXPECT_EQ(rc, Z_OK);
    out.resize(outLen);
    return out;
}

// WriteLn adds CR LF, so "%PDF-1.5" (8 bytes) leaves the position at 10, and an empty WriteLn
// writes only the line end. The second constructor argument is the starting offset: 1000 plus
// "x\r\n" gives 1003.
TEST(PdfOutput, CountsOffsetsAndEndsLinesWithCrLf) {
    PdfMemorySink mem;
    PdfOutput out(mem);
    out.WriteLn("%PDF-1.5");
    EXPECT_EQ(out.Position(), 10);
    out.Write("<< ");
    out.WriteLn("");
    EXPECT_EQ(mem.Bytes(), "%PDF-1.5\r\n<< \r\n");
    EXPECT_EQ(out.Position(), static_cast<std::int64_t>(mem.Bytes().size()));

    PdfMemorySink tail;
    PdfOutput appended(tail, 1000);
    appended.WriteLn("x");
    EXPECT_EQ(appended.Position(), 1003);
}

TEST(DeflateStage, ZlibFormatAtFastestLevel) {
    const std::string text = "BT /F0 16 Tf 0 0 Td <0001> Tj ET\r\n";
    const std::string z = frxDeflateStream(text);
    ASSERT_GE(z.size(), 6u);
    // Header: deflate with a 32 KiB window (0x78) and the "fastest" level bits (0x01).
    EXPECT_EQ(static_cast<unsigned char>(z[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(z[1]), 0x01);
    // Adler-32 trailer, most significant byte first.
    const uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()),
                                static_cast<uInt>(text.size()));
    const std::string trailer = z.substr(z.size() - 4);
    // Only the first and last trailer bytes are compared, which fixes the byte order. The inflate
    // below checks the whole stream.
    EXPECT_EQ(static_cast<unsigned char>(trailer[0]), (adler >> 24) & 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(trailer[3]), adler & 0xFF);
    EXPECT_EQ(Inflate(z, text.size()), text);
}

TEST(DeflateStage, EmptyInputIsTheEightByteStream) {
    const std::string z = frxDeflateStream("");
    EXPECT_EQ(z, std::string("\x78\x01\x03\x00\x00\x00\x00\x01", 8));
}

TEST(DeflateStage, LargeInputInPiecesCrossesOutputChunks) {
    // Poorly compressible bytes, more than two 64 KiB output chunks.
    std::string data(200'000, '\0');
    // Each byte is the top 8 bits of a linear congruential state seeded with 12345. The data is
    // repeatable and leaves the compressor little to find.
    unsigned x = 12345;
    for (char& c : data) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    PdfMemorySink mem;
    PdfDeflateStage stage(mem);
    // 200000 bytes in 7777-byte writes: 25 full pieces (194425 bytes), then a last one of 5575.
    for (std::size_t at = 0; at < data.size(); at += 7777)
        stage.Write(data.data() + at, std::min<std::size_t>(7777, data.size() - at));
    stage.Finish();
    EXPECT_GT(mem.Bytes().size(), 2u * 64 * 1024);
    EXPECT_EQ(Inflate(mem.Bytes(), data.size()), data);
    // Once Finish has run, the stage refuses further data with an exception.
    EXPECT_THROW(stage.Write("more"), Exception);
}

// Every stream inflates to exactly the bytes that were deflated, whatever the data and however
// it arrives: empty, one byte, around the 64 KiB output chunk, several MiB; random bytes (which
// end up stored), text and runs of one byte (which compress hundreds of times).
TEST(DeflateStage, InflatesToExactlyTheDeflatedBytes) {
    enum class Kind { Random, Text, Run };
    struct Case {
        const char* name;
        std::size_t size;
        Kind kind;
        std::size_t piece; // bytes per Write; 0: all at once
    };
    const Case cases[] = {
        {"one byte", 1, Kind::Random, 0},
        {"random below a chunk", 65'535, Kind::Random, 0},
        {"random of one chunk", 65'536, Kind::Random, 1000},
        {"random, 3 MiB in odd pieces", 3 << 20, Kind::Random, 99'991},
        {"text, 1 MiB", 1 << 20, Kind::Text, 0},
        {"text in one-byte pieces", 5'000, Kind::Text, 1},
        {"one byte repeated, 4 MiB", 4 << 20, Kind::Run, 1 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data(c.size, '\0');
        // The state is seeded with the size, so each case gets its own data. Text cycles through
        // one content-stream line, and Run is all 'q'.
        unsigned x = static_cast<unsigned>(c.size);
        const std::string words = "BT /F0 15 Tf 48.87 665.38 Td <0026003200310036> Tj ET\r\n";
        for (std::size_t i = 0; i < data.size(); ++i) {
            x = x * 1103515245u + 12345u;
            data[i] = c.kind == Kind::Random ? static_cast<char>(x >> 24)
                      : c.kind == Kind::Text ? words[i % words.size()]
                                             : 'q';
        }
        PdfMemorySink mem;
        PdfDeflateStage stage(mem);
        // A piece of 0 means one Write of everything. The 3 MiB case in 99991-byte pieces makes 31
        // full writes and a last one of 46007 bytes.
        const std::size_t piece = c.piece ? c.piece : data.size();
        for (std::size_t at = 0; at < data.size(); at += piece)
            stage.Write(data.data() + at, std::min(piece, data.size() - at));
        stage.Finish();
        const std::string& z = mem.Bytes();
        ASSERT_GE(z.size(), 6u);
        EXPECT_EQ(z.substr(0, 2), "\x78\x01") << "zlib header of the fastest level";
        EXPECT_EQ(Inflate(z, data.size()), data);
        if (c.kind == Kind::Random) {
            // Random data may grow by at most 1% plus 64 bytes. Text and runs must shrink below a
            // quarter of their size.
            EXPECT_LT(z.size(), data.size() + data.size() / 100 + 64) << "stored, not grown";
        } else {
            EXPECT_LT(z.size(), data.size() / 4) << "it compresses";
        }
        // Cases written in pieces are also deflated in one call, and both results must inflate to
        // the same data.
        if (c.piece != 0) {
            EXPECT_EQ(Inflate(frxDeflateStream(data), data.size()), data);
        }
    }
}

TEST(Rc4Stage, EncryptsOnTheWayAndKeepsTheLength) {
    PdfMemorySink mem;
    PdfOutput out(mem);
    {
        // The stage lives in its own block, so it is destroyed before the checks.
        PdfRc4Stage stage(out, "Key");
        stage.Write("Plain");
        stage.Write("text");
        stage.Finish();
    }
    // Position counts the 9 bytes that left the stage, the same as the 5 + 4 plain bytes. The
    // encryption keeps the length.
    EXPECT_EQ(out.Position(), 9);
    EXPECT_EQ(mem.Bytes(), std::string("\xBB\xF3\x16\xE8\xD9\x40\xAF\x0A\xD3", 9));
}

TEST(FileSink, WritesTheFileAndReportsCreationErrors) {
    test::TempDir dir;
    const auto path = (dir.Path() / "a.pdf").string();
    {
        // The inner block closes the file before it is read back.
        PdfFileSink file(path);
        file.Write("abc\r\n");
        file.Finish();
    }
    EXPECT_EQ(test::ReadFile(path), "abc\r\n");

    const auto missing = (dir.Path() / "no-such-dir" / "b.pdf").string();
    // A path under a directory that does not exist makes the constructor throw, with the full path
    // in the message.
    try {
        PdfFileSink file(missing);
        FAIL() << "the file was created";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + missing);
    }
}

TEST(FileSink, AFullDeviceIsAWriteErrorNotSuccess) {
    // Linux always has the full device; its absence is a broken test machine, not a pass.
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    // A device is refused as a target before anything is written; never a success.
    const std::string block(64 * 1024, 'x');
    EXPECT_THROW(
        {
            PdfFileSink file("/dev/full");
            file.Write(block);
            file.Finish();
        },
        Exception);
}

// UpdateXRef hands out object numbers from 1 in call order and stores each offset. SetOffset
// replaces the offset of an existing number and throws for 4 when only 3 exist.
TEST(XRef, NumbersEntriesAndWritesTwentyByteLines) {
    PdfXRef xref;
    EXPECT_EQ(xref.UpdateXRef(10), 1);
    EXPECT_EQ(xref.UpdateXRef(123), 2);
    EXPECT_EQ(xref.UpdateXRef(4567), 3);
    xref.SetOffset(1, 98765);
    EXPECT_EQ(xref.Entry(1), "0000098765");
    EXPECT_THROW(xref.SetOffset(4, 1), Exception);

    PdfMemorySink mem;
    PdfOutput out(mem);
    xref.Write(out);
    // Write adds the free entry 0 with generation 65535, so three objects give the subsection "0
    // 4".
    EXPECT_EQ(mem.Bytes(), "xref\r\n"
                           "0 4\r\n"
                           "0000000000 65535 f\r\n"
                           "0000098765 00000 n\r\n"
                           "0000000123 00000 n\r\n"
                           "0000004567 00000 n\r\n");
    const std::string& bytes = mem.Bytes();
    const auto first = bytes.find("0000000000");
    // Each entry is 20 bytes: ten offset digits, a space, five generation digits, a space and the
    // type letter, so CR LF falls at bytes 18 and 19.
    for (std::size_t line = 0; line < 4; ++line)
        EXPECT_EQ(bytes.substr(first + line * 20 + 18, 2), "\r\n") << "line " << line;
}

} // namespace
} // namespace cf
