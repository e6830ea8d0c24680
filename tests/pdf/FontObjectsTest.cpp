// The PDF objects of a font record: descriptor, ToUnicode map, CID fonts, program, numbering.
#include "pdf/PdfFontWriter.h"

#include "pdf/PdfFormat.h"
#include "pdf/PdfMemorySink.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfProtection.h"
#include "pdf/PdfXRef.h"
#include "pdf/TfrxPDFFont.h"
#include "pdf/TfrxRC4.h"
#include "platform/CodePage.h"
#include "platform/FontData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace cf {
namespace {

// Decompresses a zlib stream in 64 KiB chunks, appending only the bytes each inflate call
// produced. The loop ends when inflate stops returning Z_OK. The stream must end with Z_STREAM_END
// and use up all input, so deflated data with trailing bytes fails the test.
std::string Inflate(std::string_view data) {
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char chunk[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        // sizeof chunk minus the space left in the chunk is the number of bytes this call wrote.
        out.append(chunk, sizeof chunk - z.avail_out);
    }
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the zlib stream";
    inflateEnd(&z);
    return out;
}

// RC4 XORs the data with a keystream, so one call both encrypts and decrypts. The tests use it to
// recover plain stream bytes from the per-object key. It works in place on a copy, so the input is
// left untouched.
std::string Rc4(std::string_view key, std::string_view data) {
    TfrxRC4 rc4;
    rc4.Start(key.data(), key.size());
    std::string out(data);
    rc4.Crypt(out.data(), out.data(), out.size());
    return out;
}

// The bytes of the stream that follows the header "n 0 obj" in the output, by its /Length.
struct StreamObject {
    std::string Dictionary;
    std::string Data;
    std::string After; // what follows the data, up to and including "endobj"
};

// Prefixing "\r\n" to the output lets an object at the very start match the same pattern. A match
// at index `at` in the prefixed text puts the object number at `at` in `out`. Adding header.size()
// − 2, the length of "n 0 obj\r\n", then moves to the first byte of the dictionary.
StreamObject FindStream(const std::string& out, int n) {
    StreamObject s;
    const std::string header = "\r\n" + std::to_string(n) + " 0 obj\r\n";
    std::size_t at = ("\r\n" + out).find(header);
    EXPECT_NE(at, std::string::npos) << "object " << n;
    if (at == std::string::npos) return s;
    at += header.size() - 2;
    const std::size_t dictEnd = out.find("\r\nstream\r\n", at);
    s.Dictionary = out.substr(at, dictEnd - at);
    // The 8 skips "/Length ". stoul stops at the first non-digit, so only the number is read.
    const std::size_t lengthAt = s.Dictionary.find("/Length ") + 8;
    const std::size_t length = std::stoul(s.Dictionary.substr(lengthAt));
    // The 10 skips "\r\nstream\r\n", the separator between the dictionary and the data.
    const std::size_t dataAt = dictEnd + 10;
    s.Data = out.substr(dataAt, length);
    const std::size_t endobj = out.find("endobj\r\n", dataAt + length);
    // The 8 keeps "endobj\r\n" itself in After.
    s.After = out.substr(dataAt + length, endobj + 8 - dataAt - length);
    return s;
}

// Bold by default, with an east-European charset, so every test shares one face and one set of
// metrics unless it passes another style.
TFont TitleFont(TFontStyles style = fsBold) {
    TFont font;
    font.SetName("Times New Roman");
    font.SetStyle(style);
    font.SetHeight(-20);
    font.SetCharset(EASTEUROPE_CHARSET);
    return font;
}

// Writes a record as the finishing step does, after four objects (the page tree, a content
// stream, the font's reserved main object 3 and a page).
class FontObjectsTest : public ::testing::Test {
protected:
    // Each of the four UpdateXRef calls registers one object. The writer's first new object is
    // therefore 5, and the expected texts below start at "5 0 obj".
    FontObjectsTest() : m_out(m_sink, 0) {
        for (int i = 0; i < 4; ++i)
            m_xref.UpdateXRef(10);
        m_out.Write("%PDF-1.5\r\n");
    }
    // Marks main object 3 as reserved, so the Type0 font is written as "3 0 obj" after its parts.
    // Only the bytes this call added are returned, measured from the sink's size before the write.
    std::string WriteFont(TfrxPDFFont& font, PdfFontWriteSettings settings) {
        font.ObjectNumber = 3;
        font.ObjectNumberReserved = true;
        const std::size_t start = m_sink.Bytes().size();
        PdfFontWriter(m_out, m_xref, std::move(settings)).WriteFont(font);
        return m_sink.Bytes().substr(start);
    }
    // Offset of "n 0 obj" in the whole output.
    std::int64_t OffsetOf(int n) const {
        // The + 2 steps past the "\r\n" that precedes the header, onto the object number.
        return static_cast<std::int64_t>(
            m_sink.Bytes().find("\r\n" + std::to_string(n) + " 0 obj\r\n") + 2);
    }
    // Declared before m_out, so the sink exists by the time m_out is constructed with it; members
    // are initialised in declaration order.
    PdfMemorySink m_sink;
    PdfOutput m_out;
    PdfXRef m_xref;
};

// ToUnicode CMap for "CAT ACT". It has one bfchar entry per distinct character, in order of first
// use, each mapping a glyph id to its code point. For example, glyph 0026 (38) maps to U+0043 'C'.
const char* const kTitleCMap = R"(/CIDInit /ProcSet findresource begin
12 dict begin
begincmap
/CIDSystemInfo
<< /Registry (Adobe)
/Ordering (UCS)
/Ordering (Identity)
/Supplement 0
>> def
/CMapName /Times#20New#20Roman+Bold def
/CMapType 2 def
1 begincodespacerange
<0000> <FFFF>
endcodespacerange
4 beginbfchar
<0026> <0043>
<0024> <0041>
<0037> <0054>
<0003> <0020>
endbfchar
endcmap
CMapName currentdict /CMap defineresource pop
end
end
)";

// Liberation Serif Bold at an em of 1000 (see the outline metrics tests): box −544 −303 1344 1008,
// typo ascent 677 and descent −216, internal leading 107, height 1107, weight 700 → StemV 166,
// average width 576, maximum width 1389.
TEST_F(FontObjectsTest, UncompressedWithoutEmbeddingIsExact) {
    // The repeated letters add no entries, so the record holds four glyphs: C, A, T and space.
    TfrxPDFFont font(TitleFont());
    font.RemapString(u"CAT ACT", false);
    // Settings in order are compression, embedding, protection and the file key; here all are off.
    const std::string written = WriteFont(font, {false, false, false, ""});
    const std::string cmap = test::WithCrLf(kTitleCMap);
    // Objects 5–8 are the descriptor, the ToUnicode stream, the CIDSystemInfo and the CID font,
    // followed by Type0 object 3. Uncompressed, /Length and /Length1 are both the CMap text's
    // size. Each /W entry pairs a glyph id with its width, such as 38 [722] for 'C'.
    const std::string expected = test::WithCrLf(R"(5 0 obj
<<
/Type /FontDescriptor
/FontName /Times#20New#20Roman,Bold
/FontFamily /Times#20New#20Roman,Bold
/Flags 32
/FontBBox [-544 -303 1344 1008 ]
/ItalicAngle 0
/Ascent 677
/Descent -216
/Leading 107
/CapHeight 1107
/StemV 166
/AvgWidth 576
/MxWidth 1389
/MissingWidth 576
>>
endobj
6 0 obj
<< /Length )" + std::to_string(cmap.size()) +
                                      " /Length1 " + std::to_string(cmap.size()) + R"( >>
stream
)") + cmap + test::WithCrLf(R"(endstream
endobj
7 0 obj
<<
/Registry (Adobe) /Ordering (Identity) /Supplement 0
>>
endobj
8 0 obj
<<
/Type /Font
/Subtype /CIDFontType2
/BaseFont /Times#20New#20Roman,Bold
/CIDSystemInfo 7 0 R
/FontDescriptor 5 0 R
/W [ 38 [722] 36 [722] 55 [667] 3 [250] ]
>>
endobj
3 0 obj
<<
/Type /Font
/Subtype /Type0
/BaseFont /Times#20New#20Roman,Bold
/Encoding /Identity-H
/DescendantFonts [8 0 R]
/ToUnicode 6 0 R
>>
endobj
)");
    EXPECT_EQ(written, expected);
    // D, M, S, C are consecutive new numbers; the Type0 entry now points at its object.
    EXPECT_EQ(m_xref.Count(), 8);
    // Count 8 is the four preset objects plus four new ones. Reserved object 3's entry is set once
    // it is written.
    for (int n : {3, 5, 6, 7, 8})
        EXPECT_EQ(m_xref.Entry(n), PrepXrefPos(OffsetOf(n))) << n;
    // The CMap is streamed as built, so the standalone builder yields the same text.
    EXPECT_EQ(PdfFontWriter::ToUnicodeCMap(font, font.GetFontName()), cmap);
}

// Embedding places the program first as object 5, which pushes the descriptor to 6, the CMap to 7,
// the CIDSystemInfo to 8 and the CID font to 9, giving a count of 9.
TEST_F(FontObjectsTest, CompressedAndEmbedded) {
    TfrxPDFFont font(TitleFont());
    font.RemapString(u"CAT ACT", false);
    const std::string written = WriteFont(font, {true, true, false, ""});
    const ResolvedFont face = FontResolver::Instance().Resolve("Times New Roman", fsBold);
    const std::vector<std::uint8_t> file = FontData::ReadFile(face.FilePath).value();

    // P is drawn first and referenced from the descriptor.
    EXPECT_EQ(written.rfind("5 0 obj\r\n", 0), 0u);
    EXPECT_NE(written.find("/MissingWidth 576\r\n/FontFile2 5 0 R\r\n>>\r\nendobj\r\n"),
              std::string::npos);
    const StreamObject program = FindStream(m_sink.Bytes(), 5);
    // Compressed, /Length is the deflated size and /Length1 the original file size. The filter
    // entry follows two spaces.
    EXPECT_EQ(program.Dictionary, "<< /Length " + std::to_string(program.Data.size()) +
                                      "  /Filter /FlateDecode /Length1 " +
                                      std::to_string(file.size()) + " >>");
    EXPECT_EQ(Inflate(program.Data), std::string(file.begin(), file.end()));
    // The program's data is followed by "\r\n" before endstream, unlike the CMap below.
    EXPECT_EQ(program.After, "\r\nendstream\r\nendobj\r\n");

    const StreamObject cmap = FindStream(m_sink.Bytes(), 7);
    const std::string text = test::WithCrLf(kTitleCMap);
    EXPECT_EQ(cmap.Dictionary, "<< /Length " + std::to_string(cmap.Data.size()) +
                                   "  /Filter /FlateDecode /Length1 " +
                                   std::to_string(text.size()) + " >>");
    EXPECT_EQ(Inflate(cmap.Data), text);
    EXPECT_EQ(cmap.After, "endstream\r\nendobj\r\n"); // directly after the deflated bytes
    EXPECT_NE(written.find("9 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /CIDFontType2\r\n"
                           "/BaseFont /Times#20New#20Roman,Bold\r\n/CIDSystemInfo 8 0 R\r\n"
                           "/FontDescriptor 6 0 R\r\n"),
              std::string::npos);
    EXPECT_NE(written.find("/DescendantFonts [9 0 R]\r\n/ToUnicode 7 0 R\r\n"), std::string::npos);
    EXPECT_EQ(m_xref.Count(), 9);
    // The writer empties FontProgram after streaming it.
    EXPECT_TRUE(font.FontProgram.empty()); // released once written
}

// Without compression the dictionary has single spacing, and /Length equals /Length1 equals the
// file size.
TEST_F(FontObjectsTest, UncompressedEmbeddedProgramIsTheRawFile) {
    TfrxPDFFont font(TitleFont());
    WriteFont(font, {false, true, false, ""});
    const ResolvedFont face = FontResolver::Instance().Resolve("Times New Roman", fsBold);
    const std::vector<std::uint8_t> file = FontData::ReadFile(face.FilePath).value();
    const StreamObject program = FindStream(m_sink.Bytes(), 5);
    EXPECT_EQ(program.Dictionary, "<< /Length " + std::to_string(file.size()) + " /Length1 " +
                                      std::to_string(file.size()) + " >>");
    EXPECT_EQ(program.Data, std::string(file.begin(), file.end()));
    EXPECT_EQ(program.After, "\r\nendstream\r\nendobj\r\n");
}

// With protection the program and the CMap are encrypted under their own numbers; the
// dictionaries, "(Adobe)" and "(Identity)" included, stay in clear.
TEST_F(FontObjectsTest, ProtectedStreamsAreEncryptedUnderTheirOwnNumbers) {
    TfrxPDFFont font(TitleFont());
    font.RemapString(u"CAT ACT", false);
    const std::string fileKey = "0123456789ABCDEF";
    const std::string written = WriteFont(font, {false, true, true, fileKey});
    const ResolvedFont face = FontResolver::Instance().Resolve("Times New Roman", fsBold);
    const std::vector<std::uint8_t> file = FontData::ReadFile(face.FilePath).value();

    const StreamObject program = FindStream(m_sink.Bytes(), 5);
    // RC4 keeps the length, so the encrypted program is exactly as long as the file.
    ASSERT_EQ(program.Data.size(), file.size());
    // Differing first bytes show the program was not written in clear.
    EXPECT_NE(program.Data.substr(0, 64), std::string(file.begin(), file.begin() + 64));
    EXPECT_EQ(Rc4(ObjectKey(fileKey, 5), program.Data), std::string(file.begin(), file.end()));

    const StreamObject cmap = FindStream(m_sink.Bytes(), 7);
    // The CMap is encrypted with the key for its own object, 7, not the program's 5.
    EXPECT_EQ(Rc4(ObjectKey(fileKey, 7), cmap.Data), test::WithCrLf(kTitleCMap));
    EXPECT_EQ(cmap.Data.find("begincmap"), std::string::npos);
    // The CIDSystemInfo strings are encrypted under their object's number like every string.
    EXPECT_NE(written.find("8 0 obj\r\n<<\r\n/Registry "), std::string::npos);
    EXPECT_EQ(written.find("(Adobe)"), std::string::npos);
    EXPECT_EQ(written.find("(Identity)"), std::string::npos);
    // Names such as /FontName are not strings, so they remain readable under protection.
    EXPECT_NE(written.find("/FontName /Times#20New#20Roman,Bold\r\n"), std::string::npos);
}

// A record whose memo had only empty lines still becomes a whole font.
TEST_F(FontObjectsTest, RecordWithoutGlyphs) {
    // No RemapString call, so the record has no glyphs. The CMap gets an empty "0 beginbfchar"
    // block and /W an empty array.
    TfrxPDFFont font(TitleFont());
    const std::string written = WriteFont(font, {false, false, false, ""});
    EXPECT_NE(written.find("endcodespacerange\r\n0 beginbfchar\r\nendbfchar\r\nendcmap\r\n"),
              std::string::npos);
    EXPECT_NE(written.find("/FontDescriptor 5 0 R\r\n/W [ ]\r\n>>\r\n"), std::string::npos);
    EXPECT_NE(written.find("3 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type0\r\n"),
              std::string::npos);
}

// Bold italic: the CMap name ends in +BoldItalic, the base font name in ,BoldItalic. The post
// table's −16.33° (−163 tenths in the metrics) is written in degrees.
TEST_F(FontObjectsTest, BoldItalicNamesAndItalicAngle) {
    // fsBold | fsItalic picks the italic face, whose post-table angle feeds /ItalicAngle.
    TfrxPDFFont font(TitleFont(fsBold | fsItalic));
    const std::string written = WriteFont(font, {false, false, false, ""});
    EXPECT_NE(written.find("/CMapName /Times#20New#20Roman+BoldItalic def\r\n"), std::string::npos);
    EXPECT_NE(written.find("/BaseFont /Times#20New#20Roman,BoldItalic\r\n"), std::string::npos);
    EXPECT_NE(written.find("/ItalicAngle -16.3\r\n"), std::string::npos);
}

// A device whose outline-metrics query fails, leaving the record's Metrics empty.
class NoMetrics : public PdfFontDevice {
public:
    std::optional<OutlineMetrics> GetOutlineTextMetrics() override { return std::nullopt; }
};

// Every extent falls back to 0. StemV 88 is the value for weight 400 in the table below, so the
// font is described as regular.
TEST_F(FontObjectsTest, RecordWithoutMetricsDescribesARegularFontOfZeroExtents) {
    TfrxPDFFont font(TitleFont(), std::make_unique<NoMetrics>());
    ASSERT_FALSE(font.Metrics);
    const std::string written = WriteFont(font, {false, false, false, ""});
    EXPECT_NE(written.find("/FontBBox [0 0 0 0 ]\r\n/ItalicAngle 0\r\n/Ascent 0\r\n/Descent 0\r\n"
                           "/Leading 0\r\n/CapHeight 0\r\n/StemV 88\r\n/AvgWidth 0\r\n"
                           "/MxWidth 0\r\n/MissingWidth 0\r\n>>\r\n"),
              std::string::npos);
}

// With subsetting on, a program that cannot be cut is embedded whole, under the family's own
// name and without a CIDSet.
TEST_F(FontObjectsTest, ProgramThatCannotBeSubsetIsEmbeddedWhole) {
    // The file starts with the TrueType 1.0 version bytes, but the rest is filler, so subsetting
    // cannot cut it and the bytes are embedded unchanged.
    const test::TempDir dir;
    const std::string path = (dir.Path() / "junk.ttf").string();
    const std::string bytes = std::string("\0\1\0\0", 4) + std::string(60, '\x7F');
    test::WriteFile(path, bytes);
    ResolvedFont face;
    face.FilePath = path;
    face.Family = "Test Face";
    auto device = std::make_unique<NoMetrics>();
    device->BindFace(face);
    TfrxPDFFont font(TitleFont(), std::move(device));
    font.BoundFace = face;
    PdfFontWriteSettings settings{false, true, false, ""};
    settings.SubsetFonts = true;
    const std::string written = WriteFont(font, settings);
    EXPECT_EQ(FindStream(m_sink.Bytes(), 5).Data, bytes);
    EXPECT_NE(written.find("/FontName /Times#20New#20Roman,Bold\r\n"), std::string::npos);
    EXPECT_EQ(written.find("/CIDSet"), std::string::npos);
    // Nine objects are the four preset ones plus program, descriptor, CMap, CIDSystemInfo and CID
    // font; no CIDSet object is added.
    EXPECT_EQ(m_xref.Count(), 9);
}

// One weight and the StemV expected for it.
struct StemVCase {
    int Weight;
    int StemV;
};

class StemVTest : public ::testing::TestWithParam<StemVCase> {};

TEST_P(StemVTest, FromTheWeight) {
    EXPECT_EQ(PdfFontWriter::StemV(GetParam().Weight), GetParam().StemV);
}

// StemV rises faster than linearly with weight, from 52 at 100 to 242 at 900. Weight 0 gives 50,
// and 700 gives the 166 used in the descriptors above.
INSTANTIATE_TEST_SUITE_P(Weights, StemVTest,
                         ::testing::Values(StemVCase{100, 52}, StemVCase{200, 59},
                                           StemVCase{300, 71}, StemVCase{400, 88},
                                           StemVCase{500, 109}, StemVCase{600, 135},
                                           StemVCase{700, 166}, StemVCase{800, 201},
                                           StemVCase{900, 242}, StemVCase{0, 50}));

// Glyphs are listed in order of first use, each as its id followed by a one-element width array.
// "A " gives glyph 36 (722) and then the space, glyph 3 (250).
TEST(FontWidthsTest, WidthsLineListsGlyphsInOrderOfFirstUse) {
    TFont font = TitleFont();
    TfrxPDFFont record(font);
    EXPECT_EQ(PdfFontWriter::WidthsLine(record), "/W [ ]");
    record.RemapString(u"A ", false);
    EXPECT_EQ(PdfFontWriter::WidthsLine(record), "/W [ 36 [722] 3 [250] ]");
}

} // namespace
} // namespace cf
