// Stream objects: dictionary layout per kind, /Length of what is written, the end of data, and
// the data read back through decryption and inflation.
#include "pdf/PdfStreamObject.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "pdf/PdfDeflateStage.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfMemorySink.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfProtection.h"
#include "pdf/PdfXRef.h"
#include "pdf/PdfTestTools.h"
#include "support/TestSupport.h"

namespace cf {
namespace {

// The same key goes to the writer and to CryptStream, which the test uses to rebuild and to
// decrypt the data.
const std::string kFileKey = "0123456789ABCDEF";

// Inflates into a fixed 64 KiB buffer, enough for the small streams here; larger output would fail
// the Z_OK check.
std::string Inflate(const std::string& z) {
    std::string out(64 * 1024, '\0');
    uLongf outLen = static_cast<uLongf>(out.size());
    const int rc =
        uncompress(reinterpret_cast<Bytef*>(out.data()), &outLen,
                   reinterpret_cast<const Bytef*>(z.data()), static_cast<uLong>(z.size()));
    EXPECT_EQ(rc, Z_OK);
    out.resize(outLen);
    return out;
}

// One written stream object taken apart.
struct WrittenStream {
    std::string Header;     // "n 0 obj"
    std::string Dictionary; // the dictionary line
    std::string Data;       // the bytes /Length must count
    bool EndOfLine = false; // CR LF between the data and "endstream"
    std::string Tail;       // what follows "endstream"
};

// Splits the bytes at the first two CR LFs into header and dictionary and requires the stream line
// next. It then takes exactly dataLength bytes as data, so a wrong length shows up as a missing
// endstream.
WrittenStream TakeApart(const std::string& bytes, std::size_t dataLength) {
    WrittenStream w;
    const std::size_t headerEnd = bytes.find("\r\n");
    w.Header = bytes.substr(0, headerEnd);
    const std::size_t dictEnd = bytes.find("\r\n", headerEnd + 2);
    w.Dictionary = bytes.substr(headerEnd + 2, dictEnd - headerEnd - 2);
    const std::string streamLine = "\r\nstream\r\n";
    EXPECT_EQ(bytes.compare(dictEnd, streamLine.size(), streamLine), 0);
    const std::size_t dataStart = dictEnd + streamLine.size();
    w.Data = bytes.substr(dataStart, dataLength);
    std::size_t rest = dataStart + dataLength;
    // A CR LF is taken as the end of line only when endstream follows it directly; otherwise the
    // endstream check below fails at the end of the data.
    if (bytes.compare(rest, 2, "\r\n") == 0 && bytes.compare(rest + 2, 9, "endstream") == 0) {
        w.EndOfLine = true;
        rest += 2;
    }
    EXPECT_EQ(bytes.compare(rest, 9, "endstream"), 0)
        << "no endstream after " << dataLength << " data bytes";
    // Tail starts after the 9 bytes of endstream.
    w.Tail = bytes.substr(rest + 9);
    return w;
}

struct StreamCase {
    const char* Name;
    PdfStreamKind Kind;
    bool Compressed;
    bool Encrypted;
    bool EndOfLineAfterData;
    const char* Data;
    // The dictionary with {z} for the written length and {n} for the given one.
    const char* Dictionary;
    bool EndOfLine;
};

class StreamObjectTest : public ::testing::TestWithParam<StreamCase> {};

// Replaces every {z} with the written length and every {n} with the given one. Searching again
// from the start works because the inserted digits never contain a brace.
std::string Expand(std::string pattern, std::size_t written, std::size_t given) {
    auto put = [&pattern](const std::string& key, std::size_t value) {
        for (std::size_t at = pattern.find(key); at != std::string::npos; at = pattern.find(key))
            pattern.replace(at, key.size(), std::to_string(value));
    };
    put("{z}", written);
    put("{n}", given);
    return pattern;
}

TEST_P(StreamObjectTest, DictionaryLengthEndOfDataAndContent) {
    const StreamCase& c = GetParam();
    const std::string data = c.Data;
    PdfStreamSettings settings;
    settings.Compressed = c.Compressed;
    settings.EncryptionOn = c.Encrypted;
    settings.FileKey = kFileKey;
    settings.EndOfLineAfterData = c.EndOfLineAfterData;
    PdfMemorySink sink;
    // The output starts at offset 100, so Position must equal 100 plus what the sink received.
    // This shows the writer counts every byte it writes.
    PdfOutput out(sink, 100);
    WriteStreamObject(out, settings, c.Kind, 7, data);
    EXPECT_EQ(out.Position(), 100 + static_cast<std::int64_t>(sink.Bytes().size()));

    // What /Length must count: the data deflated and encrypted as asked.
    std::string expected = c.Compressed ? frxDeflateStream(data) : data;
    if (c.Encrypted) {
        PdfMemorySink encrypted;
        CryptStream(expected, encrypted, kFileKey, 7);
        expected = encrypted.Bytes();
    }
    const WrittenStream w = TakeApart(sink.Bytes(), expected.size());
    EXPECT_EQ(w.Header, "7 0 obj");
    // For unencoded data the written and given sizes are equal, so patterns that use {n} for
    // /Length still match.
    EXPECT_EQ(w.Dictionary, Expand(c.Dictionary, expected.size(), data.size()));
    EXPECT_EQ(w.Data, expected);
    EXPECT_EQ(w.EndOfLine, c.EndOfLine);
    EXPECT_EQ(w.Tail, "\r\nendobj\r\n");

    // Read back as a reader does: decrypt under the object's key, then inflate.
    std::string back = w.Data;
    if (c.Encrypted) {
        PdfMemorySink decrypted;
        CryptStream(back, decrypted, kFileKey, 7);
        back = decrypted.Bytes();
    }
    if (c.Compressed) back = Inflate(back);
    EXPECT_EQ(back, data);
}

constexpr const char* kContent = "q\r\n0 0 1 rg\r\n10 10 20 20 re\r\nf\r\nQ\r\n";
constexpr const char* kOpenLine = "BT /F0 12 Tf ET"; // a writer that left its last line open
constexpr const char* kMap = "begincmap\r\nendcmap\r\n";

constexpr const char* kContentDeflated = "<< /Filter /FlateDecode /Length {z} /Length1 {n} >>";
constexpr const char* kContentPlain = "<< /Length {n} >>";
constexpr const char* kFontDeflated = "<< /Length {z}  /Filter /FlateDecode /Length1 {n} >>";
constexpr const char* kFontPlain = "<< /Length {n} /Length1 {n} >>";
constexpr const char* kPlainDeflated = "<< /Length {z} /Filter /FlateDecode >>";
constexpr const char* kPlainPlain = "<< /Length {n} >>";
constexpr const char* kBits = "\x90\x40\xFF"; // a CIDSet's bytes, no line of their own

// Deflated content and font dictionaries carry /Length1, the size before deflation; ToUnicode rows
// use the font dictionary, and Plain has no /Length1. Per these rows, the CR LF before endstream
// comes when asked. Without asking, it also comes for page content that is deflated, encrypted, or
// left without a final CR LF, though not for empty content. It comes for the font and Plain rows,
// all deflated or encrypted, but never for a ToUnicode map, even a deflated one.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StreamObjectTest,
    ::testing::Values(
        // name, kind, compressed, encrypted, end of line asked, data, dictionary, end of line
        StreamCase{"ContentDeflated", PdfStreamKind::PageContent, true, false, false, kContent,
                   kContentDeflated, true},
        StreamCase{"ContentDeflatedEncrypted", PdfStreamKind::PageContent, true, true, false,
                   kContent, kContentDeflated, true},
        StreamCase{"ContentPlainEndingInALine", PdfStreamKind::PageContent, false, false, false,
                   kContent, kContentPlain, false},
        StreamCase{"ContentPlainOpenLine", PdfStreamKind::PageContent, false, false, false,
                   kOpenLine, kContentPlain, true},
        StreamCase{"ContentPlainEmpty", PdfStreamKind::PageContent, false, false, false, "",
                   kContentPlain, false},
        StreamCase{"ContentPlainEncrypted", PdfStreamKind::PageContent, false, true, false,
                   kContent, kContentPlain, true},
        StreamCase{"ContentPlainEndOfLineAsked", PdfStreamKind::PageContent, false, false, true,
                   kContent, kContentPlain, true},
        StreamCase{"FontDeflated", PdfStreamKind::FontFile, true, false, false, kOpenLine,
                   kFontDeflated, true},
        StreamCase{"FontPlainEncrypted", PdfStreamKind::FontFile, false, true, false, kOpenLine,
                   kFontPlain, true},
        StreamCase{"MapDeflated", PdfStreamKind::ToUnicode, true, false, false, kMap, kFontDeflated,
                   false},
        StreamCase{"MapPlain", PdfStreamKind::ToUnicode, false, false, false, kMap, kFontPlain,
                   false},
        StreamCase{"MapDeflatedEncrypted", PdfStreamKind::ToUnicode, true, true, false, kMap,
                   kFontDeflated, false},
        StreamCase{"MapDeflatedEndOfLineAsked", PdfStreamKind::ToUnicode, true, false, true, kMap,
                   kFontDeflated, true},
        StreamCase{"MapPlainEndOfLineAsked", PdfStreamKind::ToUnicode, false, false, true, kMap,
                   kFontPlain, true},
        StreamCase{"BitsDeflated", PdfStreamKind::Plain, true, false, false, kBits, kPlainDeflated,
                   true},
        StreamCase{"BitsPlainEncrypted", PdfStreamKind::Plain, false, true, false, kBits,
                   kPlainPlain, true}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.Name; });

// A small file of one page whose content and two more streams of the other kinds are written by
// WriteStreamObject: qpdf finds every /Length right and the content readable.
TEST(StreamObjectFile, QpdfChecksEveryKindWithAndWithoutTheEndOfLine) {
    // Each of the four combinations builds and checks its own file.
    for (const bool endOfLine : {false, true}) {
        for (const bool compressed : {false, true}) {
            SCOPED_TRACE(std::string(endOfLine ? "end of line asked" : "as written") + ", " +
                         (compressed ? "deflated" : "plain"));
            PdfMemorySink sink;
            PdfOutput out(sink);
            PdfXRef xref;
            PdfStreamSettings settings;
            settings.Compressed = compressed;
            settings.EndOfLineAfterData = endOfLine;
            out.WriteLn("%PDF-1.5");
            // UpdateXRef records the current offset and returns the next number, so the catalog,
            // page tree and page become 1, 2 and 3. That matches the fixed references 2 0 R, 3 0 R
            // and 4 0 R, and makes the content object 4, the font file 5 and the map 6.
            out.WriteLn(ObjNumber(xref.UpdateXRef(out.Position())));
            out.WriteLn("<< /Type /Catalog /Pages 2 0 R >>");
            out.WriteLn("endobj");
            out.WriteLn(ObjNumber(xref.UpdateXRef(out.Position())));
            out.WriteLn("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
            out.WriteLn("endobj");
            out.WriteLn(ObjNumber(xref.UpdateXRef(out.Position())));
            out.WriteLn("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>");
            out.WriteLn("endobj");
            WriteStreamObject(out, settings, PdfStreamKind::PageContent,
                              xref.UpdateXRef(out.Position()), kOpenLine);
            WriteStreamObject(out, settings, PdfStreamKind::FontFile,
                              xref.UpdateXRef(out.Position()), std::string(300, '\n'));
            WriteStreamObject(out, settings, PdfStreamKind::ToUnicode,
                              xref.UpdateXRef(out.Position()), kMap);
            // The offset is taken before the table is written, because startxref must point at the
            // xref keyword.
            const std::int64_t xrefAt = out.Position();
            xref.Write(out);
            out.WriteLn("trailer");
            // /Size counts the free entry 0 as well as the six objects.
            out.WriteLn("<< /Size " + std::to_string(xref.Count() + 1) + " /Root 1 0 R >>");
            out.WriteLn("startxref");
            out.WriteLn(std::to_string(xrefAt));
            out.WriteLn("%%EOF");

            const test::TempDir dir;
            const std::filesystem::path file = dir.Path() / "streams.pdf";
            test::WriteFile(file, sink.Bytes());
            std::string details;
            // details carries the checker's output into the failure message.
            EXPECT_TRUE(test::QpdfCheck(file, &details)) << details;
            // Objects 4 and 6 must read back as the original content and map, whether they were
            // deflated or not.
            EXPECT_EQ(test::QpdfStreamData(file, 4), kOpenLine);
            EXPECT_EQ(test::QpdfStreamData(file, 6), kMap);
        }
    }
}

} // namespace
} // namespace cf
