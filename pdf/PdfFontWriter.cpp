// The composite font objects of a font record, written at the end of the document.
#include "pdf/PdfFontWriter.h"

#include "pdf/PdfMemorySink.h"

#include "pdf/PdfFontSubset.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfStreamObject.h"
#include "pdf/PdfXRef.h"
#include "pdf/TfrxPDFFont.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cf {
namespace {

// Appends a code point as UTF-16 in hexadecimal: four digits, eight for a surrogate pair.
void AppendUtf16Hex(std::string& out, char32_t c) {
    if (c < 0x10000) return AppendHex4(out, static_cast<std::uint16_t>(c));
    c -= 0x10000;
    AppendHex4(out, static_cast<std::uint16_t>(0xD800 + (c >> 10)));
    AppendHex4(out, static_cast<std::uint16_t>(0xDC00 + (c & 0x3FF)));
}

// Appends an integer in decimal.
void AppendInt(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Tenths of a degree as degrees: whole values without a point, others with one decimal.
std::string DegreesFromTenths(int tenths) {
    if (tenths % 10 == 0) return IntToStr(tenths / 10);
    const int magnitude = tenths < 0 ? -tenths : tenths;
    return (tenths < 0 ? "-" : "") + IntToStr(magnitude / 10) + "." + IntToStr(magnitude % 10);
}

} // namespace

PdfFontWriter::PdfFontWriter(PdfOutput& out, PdfXRef& xref, PdfFontWriteSettings settings)
    : m_out(out), m_xref(xref), m_settings(std::move(settings)) {}

int PdfFontWriter::NewObject() {
    return m_xref.UpdateXRef(m_out.Position());
}

int PdfFontWriter::StemV(int weight) {
    const long double ratio = static_cast<long double>(weight) / 65.0L;
    return 50 + static_cast<int>(std::nearbyint(ratio * ratio));
}

std::string PdfFontWriter::WidthsLine(const TfrxPDFFont& font) {
    std::string line = "/W [ ";
    line.reserve(line.size() + font.UsedGlyphs.size() * 14 + 1);
    for (std::size_t i = 0; i < font.UsedGlyphs.size(); ++i) {
        AppendInt(line, font.UsedGlyphs[i]);
        line += " [";
        AppendInt(line, font.GlyphWidths[i]);
        line += "] ";
    }
    line += "]";
    return line;
}

std::string PdfFontWriter::ToUnicodeCMap(const TfrxPDFFont& font, std::string_view fontName) {
    std::string cmapName(fontName);
    std::replace(cmapName.begin(), cmapName.end(), ',', '+');
    std::string text;
    auto line = [&text](std::string_view s) {
        text += s;
        text += "\r\n";
    };
    line("/CIDInit /ProcSet findresource begin");
    line("12 dict begin");
    line("begincmap");
    line("/CIDSystemInfo");
    line("<< /Registry (Adobe)");
    line("/Ordering (UCS)");
    line("/Ordering (Identity)");
    line("/Supplement 0");
    line(">> def");
    line("/CMapName /" + cmapName + " def");
    line("/CMapType 2 def");
    line("1 begincodespacerange");
    line("<0000> <FFFF>");
    line("endcodespacerange");
    line(IntToStr(static_cast<std::int64_t>(font.UsedGlyphs.size())) + " beginbfchar");
    text.reserve(text.size() + font.UsedGlyphs.size() * 20 + 128);
    for (std::size_t i = 0; i < font.UsedGlyphs.size(); ++i) {
        text += '<';
        AppendHex4(text, font.UsedGlyphs[i]);
        text += "> <";
        AppendUtf16Hex(text, font.GlyphUnicodes[i]);
        text += ">\r\n";
    }
    line("endbfchar");
    line("endcmap");
    line("CMapName currentdict /CMap defineresource pop");
    line("end");
    line("end");
    return text;
}

PdfStreamSettings PdfFontWriter::StreamSettings() const {
    PdfStreamSettings settings;
    settings.Compressed = m_settings.Compressed;
    settings.EncryptionOn = m_settings.EncryptionOn;
    settings.Encryption = m_settings.Encryption;
    settings.FileKey = m_settings.FileKey;
    settings.EndOfLineAfterData = m_settings.EndOfLineAfterData;
    return settings;
}

std::string PdfFontWriter::LiteralString(std::string_view text, int objNumber) const {
    if (!m_settings.EncryptionOn) return "(" + std::string(text) + ")";
    // Encrypted as every string of the document: under the object's key (RC4), or under the
    // file key with an IV of its own (AES-256), written in hexadecimal.
    PdfMemorySink sink;
    EncryptStream(m_settings.Encryption, text, sink, m_settings.FileKey, objNumber);
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "<";
    for (const char c : sink.Bytes()) {
        const auto b = static_cast<unsigned char>(c);
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
    return out + ">";
}

// `name` is the family's PDF name, `fontName` the one the font goes by (with a subset's tag).
void PdfFontWriter::WriteDescriptor(const TfrxPDFFont& font, const std::string& name,
                                    int programObject, const std::string& fontName,
                                    int cidSetObject) {
    // A record without metrics (neither its family nor the substitute had any) describes a
    // regular-weight font with zero extents.
    static const OutlineMetrics kNoMetrics = [] {
        OutlineMetrics m;
        m.otmTextMetrics.tmWeight = 400;
        return m;
    }();
    const OutlineMetrics& m = font.Metrics ? *font.Metrics : kNoMetrics;
    const TextMetric& tm = m.otmTextMetrics;
    m_out.WriteLn("<<");
    m_out.WriteLn("/Type /FontDescriptor");
    m_out.WriteLn("/FontName /" + fontName);
    m_out.WriteLn("/FontFamily /" + name);
    m_out.WriteLn("/Flags 32");
    m_out.WriteLn("/FontBBox [" + IntToStr(m.otmrcFontBox.left) + " " +
                  IntToStr(m.otmrcFontBox.bottom) + " " + IntToStr(m.otmrcFontBox.right) + " " +
                  IntToStr(m.otmrcFontBox.top) + " ]");
    // The metrics give tenths of a degree; the descriptor wants degrees.
    m_out.WriteLn("/ItalicAngle " + DegreesFromTenths(m.otmItalicAngle));
    m_out.WriteLn("/Ascent " + IntToStr(m.otmAscent));
    m_out.WriteLn("/Descent " + IntToStr(m.otmDescent));
    m_out.WriteLn("/Leading " + IntToStr(tm.tmInternalLeading));
    m_out.WriteLn("/CapHeight " + IntToStr(tm.tmHeight));
    m_out.WriteLn("/StemV " + IntToStr(StemV(tm.tmWeight)));
    m_out.WriteLn("/AvgWidth " + IntToStr(tm.tmAveCharWidth));
    m_out.WriteLn("/MxWidth " + IntToStr(tm.tmMaxCharWidth));
    m_out.WriteLn("/MissingWidth " + IntToStr(tm.tmAveCharWidth));
    if (programObject > 0) m_out.WriteLn("/FontFile2 " + ObjNumberRef(programObject));
    if (cidSetObject > 0) m_out.WriteLn("/CIDSet " + ObjNumberRef(cidSetObject));
    m_out.WriteLn(">>");
    m_out.WriteLn("endobj");
}

void PdfFontWriter::WriteFont(TfrxPDFFont& font) {
    const std::string name = font.GetFontName();

    // Font program. A font that has no TrueType program to give is described, not embedded.
    // A subset goes by its tag, "+" and the name, and says which glyphs it holds in a CIDSet.
    int program = 0;
    int cidSet = 0;
    std::string fontName = name;
    if (m_settings.EmbeddedFonts) {
        // A subset is cut from the mapped font file; only when there is none (subsetting off,
        // or the program cannot be subset) is the whole program read.
        std::optional<PdfFontSubset> subset;
        if (m_settings.SubsetFonts) subset = font.SubsetFontFile();
        if (subset) {
            font.FontProgram = std::move(subset->Program);
            font.FontProgramSize = static_cast<int>(font.FontProgram.size());
            fontName = frxSubsetTag(name, font.UsedGlyphs) + "+" + name;
        } else {
            font.GetFontFile();
        }
        if (font.FontProgramSize > 0) {
            program = NewObject();
            const std::string_view bytes(reinterpret_cast<const char*>(font.FontProgram.data()),
                                         static_cast<std::size_t>(font.FontProgramSize));
            WriteStreamObject(m_out, StreamSettings(), PdfStreamKind::FontFile, program, bytes);
            // The program is needed only while it is written.
            font.FontProgram.clear();
            font.FontProgram.shrink_to_fit();
            if (subset) {
                cidSet = NewObject();
                WriteStreamObject(m_out, StreamSettings(), PdfStreamKind::Plain, cidSet,
                                  frxCIDSet(subset->Glyphs));
            }
        }
    }

    const int descriptor = NewObject();
    m_out.WriteLn(ObjNumber(descriptor));
    WriteDescriptor(font, name, program, fontName, cidSet);

    const int cmap = NewObject();
    WriteStreamObject(m_out, StreamSettings(), PdfStreamKind::ToUnicode, cmap,
                      ToUnicodeCMap(font, name));

    const int systemInfo = NewObject();
    m_out.WriteLn(ObjNumber(systemInfo));
    m_out.WriteLn("<<");
    m_out.WriteLn("/Registry " + LiteralString("Adobe", systemInfo) + " /Ordering " +
                  LiteralString("Identity", systemInfo) + " /Supplement 0");
    m_out.WriteLn(">>");
    m_out.WriteLn("endobj");

    const int descendant = NewObject();
    m_out.WriteLn(ObjNumber(descendant));
    m_out.WriteLn("<<");
    m_out.WriteLn("/Type /Font");
    m_out.WriteLn("/Subtype /CIDFontType2");
    m_out.WriteLn("/BaseFont /" + fontName);
    m_out.WriteLn("/CIDSystemInfo " + ObjNumberRef(systemInfo));
    m_out.WriteLn("/FontDescriptor " + ObjNumberRef(descriptor));
    m_out.WriteLn(WidthsLine(font));
    if (m_settings.Archive) m_out.WriteLn("/CIDToGIDMap /Identity");
    m_out.WriteLn(">>");
    m_out.WriteLn("endobj");

    // The Type0 font under the number the pages already refer to.
    m_xref.SetOffset(font.ObjectNumber, m_out.Position());
    m_out.WriteLn(ObjNumber(font.ObjectNumber));
    m_out.WriteLn("<<");
    m_out.WriteLn("/Type /Font");
    m_out.WriteLn("/Subtype /Type0");
    m_out.WriteLn("/BaseFont /" + fontName);
    m_out.WriteLn("/Encoding /Identity-H");
    m_out.WriteLn("/DescendantFonts [" + ObjNumberRef(descendant) + "]");
    m_out.WriteLn("/ToUnicode " + ObjNumberRef(cmap));
    m_out.WriteLn(">>");
    m_out.WriteLn("endobj");
}

} // namespace cf
