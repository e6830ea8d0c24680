// The PDF export filter: writes the prepared pages of a report as one PDF file.
#include "pdf/TfrxPDFExport.h"

#include <cmath>

#include "pdf/IShellOpener.h"
#include "pdf/PdfArchive.h"
#include "pdf/PdfFileSink.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfPath.h"
#include "pdf/PdfStreamObject.h"
#include "pdf/PdfStreamSink.h"
#include "pdf/PdfUnits.h"
#include "platform/CodePage.h"
#include "platform/DrivePath.h"
#include "platform/Exception.h"
#include "platform/RandomBytes.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"
#include "report/TfrxView.h"

namespace cf {

namespace {

std::unique_ptr<IShellOpener>& ShellOpener() {
    static std::unique_ptr<IShellOpener> opener;
    return opener;
}

std::string TwoDigits(int v) {
    std::string out(2, '0');
    out[0] = static_cast<char>('0' + (v / 10) % 10);
    out[1] = static_cast<char>('0' + v % 10);
    return out;
}

bool HasDirectoryPart(const std::string& fileName) {
    return fileName.find_first_of("\\/:") != std::string::npos;
}

// A node of the outline tree: an item whose page was exported, numbered in pre-order.
struct OutlineNode {
    int Number = 0;
    std::size_t PageSlot = 0; // position of its page among the exported pages
    int Top = 0;
    std::string Title;
    std::vector<OutlineNode> Children;
};

// Builds the nodes of one level. An item whose page was not exported is left out with
// everything below it, so every destination names a page object of this file.
std::vector<OutlineNode> BuildOutline(const std::vector<TfrxPreviewPages::OutlineItem>& items,
                                      const std::vector<std::unique_ptr<TfrxPDFPage>>& pages,
                                      std::size_t pageObjectCount, int& counter) {
    std::vector<OutlineNode> nodes;
    for (const auto& item : items) {
        std::size_t slot = 0;
        while (slot < pages.size() && pages[slot]->PageIndex != item.Page)
            ++slot;
        if (slot == pages.size() || slot >= pageObjectCount) continue;
        OutlineNode node;
        node.Number = ++counter;
        node.PageSlot = slot;
        node.Top = item.Top;
        node.Title = item.Text;
        node.Children = BuildOutline(item.Children, pages, pageObjectCount, counter);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

} // namespace

TfrxPDFExport::TfrxPDFExport() = default;

TfrxPDFExport::~TfrxPDFExport() {
    Clear();
    CloseOutput();
}

std::string TfrxPDFExport::GetDescription() {
    return "PDF file";
}

void TfrxPDFExport::SetShellOpener(std::unique_ptr<IShellOpener> opener) {
    ShellOpener() = std::move(opener);
}

PdfOutput& TfrxPDFExport::OutputStream() {
    if (!m_output) throw Exception("The PDF export has no open document");
    return *m_output;
}

PdfMemorySink& TfrxPDFExport::PageContent() {
    if (!m_pageContent) throw Exception("The PDF export has no open page");
    return *m_pageContent;
}

int TfrxPDFExport::UpdateXRef() {
    return m_xref.UpdateXRef(OutputStream().Position());
}

TfrxPDFPage& TfrxPDFExport::AddPage(TfrxReportPage& page) {
    auto pdfPage = std::make_unique<TfrxPDFPage>();
    pdfPage->Height = page.Height() * kPointsPerPixel;
    m_pageTable.push_back(std::move(pdfPage));
    return *m_pageTable.back();
}

std::string TfrxPDFExport::GetID() {
    if (!FixedGuid.empty()) return FixedGuid;
    std::uint8_t bytes[16];
    RandomBytes(bytes, sizeof bytes);
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "{";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(hex[bytes[i] >> 4]);
        out.push_back(hex[bytes[i] & 0xF]);
    }
    out.push_back('}');
    return out;
}

void TfrxPDFExport::Clear() {
    m_xref.Clear();
    m_pageObjects.clear();
    m_pageTable.clear();
    m_fontTable.clear();
    m_pageContent.reset();
    m_pageAnnots.Clear();
    m_pendingLinks.clear();
    m_pageWidth = m_pageHeight = m_marginShiftX = m_marginShiftY = 0;
    m_outlineSource = false;
}

void TfrxPDFExport::Abandon() noexcept {
    Clear();
    if (m_file) m_file->Abandon();
    CloseOutput();
}

void TfrxPDFExport::CloseOutput() noexcept {
    m_output.reset();
    m_callerStream.reset(); // the caller's stream stays open
    m_file.reset();         // drops an unfinished file, keeping the one it would replace
}

void TfrxPDFExport::PrepareKeys() {
    if (OwnerPassword.empty()) OwnerPassword = UserPassword;
    if (Encryption == TfrxPDFEncryption::AES256)
        m_protection.PrepareKeysAes256(OwnerPassword, UserPassword);
    else
        m_protection.PrepareKeys(OwnerPassword, UserPassword, m_documentID);
}

std::string TfrxPDFExport::PrepareString(std::u16string_view text, int objNumber) const {
    if (m_encryptionOn) return m_protection.EncryptString(StrToUTF16(text), objNumber);
    return cf::PrepareString(text, m_protection.FileKey, objNumber, false);
}

PdfStreamSettings TfrxPDFExport::StreamSettings() const {
    PdfStreamSettings settings;
    settings.Compressed = Compressed;
    settings.EncryptionOn = m_encryptionOn;
    settings.Encryption = m_protection.Method();
    settings.FileKey = m_protection.FileKey;
    settings.EndOfLineAfterData = EndOfLineAfterData();
    return settings;
}

bool TfrxPDFExport::Start() {
    if (FileName.empty() && !Stream) return false;
    if (!FileName.empty() && !HasDirectoryPart(FileName) && !DefaultPath.empty())
        FileName = DefaultPath + "\\" + FileName;

    m_encryptionOn = !OwnerPassword.empty() || !UserPassword.empty();
    if (PDFA && m_encryptionOn) throw Exception("A PDF/A file cannot be protected by a password");
    if (!SignFile.empty()) PrepareSignature();
    m_archiveOn = PDFA;

    CloseOutput();
    if (Stream) {
        const auto at = Stream->tellp();
        m_callerStream = std::make_unique<PdfStreamSink>(*Stream);
        m_output = std::make_unique<PdfOutput>(*m_callerStream, at > 0 ? std::int64_t(at) : 0);
    } else {
        try {
            m_file = std::make_unique<PdfFileSink>(MapDrivePath(FileName));
        } catch (const Exception&) {
            throw Exception("Cannot create file " + FileName);
        }
        m_output = std::make_unique<PdfOutput>(*m_file);
    }
    Clear();
    m_documentID = MD5String(GetID());
    if (m_encryptionOn) {
        PrepareKeys();
        EmbeddedFonts = EmbedFontsIfProtected;
    }
    m_outlineSource = Outline;
    if (m_archiveOn) {
        // PDF/A-1 is built on PDF 1.4; the comment line of four bytes above 127 marks the file
        // as binary.
        WriteLn("%PDF-1.4");
        WriteLn("%\xE2\xE3\xCF\xD3");
    } else {
        // AES-256 protection is a PDF 1.7 extension (level 8) of Adobe's.
        WriteLn(Aes256On() ? "%PDF-1.7" : "%PDF-1.5");
    }
    UpdateXRef(); // object 1: the page tree, written by Finish
    return true;
}

void TfrxPDFExport::StartPage(TfrxReportPage& page, int index) {
    AddPage(page).PageIndex = index;
    m_pageWidth = page.Width() * kPointsPerPixel;
    m_pageHeight = page.Height() * kPointsPerPixel;
    m_marginShiftX = page.LeftMargin * 0.05;
    m_marginShiftY = page.TopMargin * 0.05;
    m_pageContent = std::make_unique<PdfMemorySink>();
    if (page.Color != clTransparent)
        m_pageContent->Write(PdfFillRect(page.LeftMargin * kPointsPerMm,
                                         page.BottomMargin * kPointsPerMm,
                                         m_pageWidth - page.RightMargin * kPointsPerMm,
                                         m_pageHeight - page.TopMargin * kPointsPerMm, page.Color));
}

void TfrxPDFExport::ExportObject(TfrxComponent& c) {
    auto* view = dynamic_cast<TfrxView*>(&c);
    if (view && (ExportNotPrintable || view->Printable)) AddObject(*view);
}

void TfrxPDFExport::FinishPage(TfrxReportPage& /*page*/, int /*index*/) {
    const int n = UpdateXRef();
    const std::string content = m_pageContent ? m_pageContent->TakeBytes() : std::string();
    m_pageContent.reset();
    WriteStreamObject(OutputStream(), StreamSettings(), PdfStreamKind::PageContent, n, content);

    for (auto& font : m_fontTable) {
        if (font->ObjectNumberReserved) continue;
        font->ObjectNumber = UpdateXRef();
        font->ObjectNumberReserved = true;
    }

    const int p = UpdateXRef();
    m_pageObjects.push_back(IntToStr(p));
    WriteLn(ObjNumber(p));
    WriteLn("<<");
    WriteLn("/Type /Page");
    WriteLn("/Parent 1 0 R");
    WriteLn("/MediaBox [0 0 " + frFloat2Str(m_pageWidth) + " " + frFloat2Str(m_pageHeight) + " ]");
    if (!m_pageAnnots.Bytes().empty()) {
        WriteLn("/Annots [");
        Write(m_pageAnnots.Bytes());
        WriteLn("]");
        m_pageAnnots.Clear();
    }
    WriteLn("/Resources <<");
    Write("/Font << ");
    for (auto& font : m_fontTable)
        Write(font->ResourceName + " " + IntToStr(font->ObjectNumber) + " 0 R ");
    WriteLn(">>");
    WriteLn("/XObject <<");
    WriteLn(">>");
    WriteLn("/ProcSet [/PDF /Text /ImageC ]");
    WriteLn(">>");
    WriteLn("/Contents " + ObjNumberRef(n));
    WriteLn(">>");
    WriteLn("endobj");
}

void TfrxPDFExport::WriteInfo() {
    const int i = UpdateXRef();
    WriteLn(ObjNumber(i));
    WriteLn("<<");
    // An archive file leaves out the empty texts, which its XMP packet cannot say alike.
    auto text = [this, i](const char* key, const std::u16string& value) {
        if (!m_archiveOn || !value.empty()) WriteLn(key + PrepareString(value, i));
    };
    text("/Title ", Title);
    text("/Author ", Author);
    text("/Subject ", Subject);
    text("/Keywords ", Keywords);
    text("/Creator ", Creator);
    text("/Producer ", Producer);

    // The clock is read once; the XMP packet of an archive file takes the same time.
    if (FixedTime) {
        m_time = *FixedTime;
        m_utcOffset = 0;
    } else {
        std::time_t now = std::time(nullptr);
        localtime_r(&now, &m_time);
        m_utcOffset = m_time.tm_gmtoff;
    }
    const std::tm& local = m_time;
    // An archive file's dates carry their time zone, as its XMP packet's do.
    const std::string date = m_archiveOn ? PdfDateWithZone(local, m_utcOffset)
                                         : "D:" + IntToStr(local.tm_year + 1900) +
                                               TwoDigits(local.tm_mon + 1) +
                                               TwoDigits(local.tm_mday) + TwoDigits(local.tm_hour) +
                                               TwoDigits(local.tm_min) + TwoDigits(local.tm_sec);
    if (m_encryptionOn) {
        const std::u16string wideDate(date.begin(), date.end());
        WriteLn("/CreationDate " + PrepareString(wideDate, i));
        WriteLn("/ModDate " + PrepareString(wideDate, i));
    } else {
        WriteLn("/CreationDate (" + date + ")");
        WriteLn("/ModDate (" + date + ")");
    }
    WriteLn(">>");
    WriteLn("endobj");
    m_infoNumber = i;
}

int TfrxPDFExport::WriteOutline() {
    if (!Report) return 0;
    int counter = m_xref.Count() + 1; // the root's number
    const std::vector<OutlineNode> top =
        BuildOutline(Report->PreviewPages().Outline, m_pageTable, m_pageObjects.size(), counter);
    if (top.empty()) return 0;

    const int root = UpdateXRef();
    WriteLn(ObjNumber(root));
    WriteLn("<<");
    WriteLn("/Type /Outlines");
    WriteLn("/Count " + IntToStr(static_cast<std::int64_t>(top.size())));
    WriteLn("/First " + ObjNumberRef(top.front().Number));
    WriteLn("/Last " + ObjNumberRef(top.back().Number));
    WriteLn(">>");
    WriteLn("endobj");

    // Items in pre-order; each draws the number it was given while the tree was built.
    auto writeLevel = [this](auto& self, const std::vector<OutlineNode>& nodes,
                             int parent) -> void {
        for (std::size_t j = 0; j < nodes.size(); ++j) {
            const OutlineNode& node = nodes[j];
            const int number = UpdateXRef();
            WriteLn(ObjNumber(number));
            WriteLn("<<");
            WriteLn("/Title " + PrepareString(AnsiToWide(node.Title), number));
            WriteLn("/Parent " + ObjNumberRef(parent));
            if (j > 0) WriteLn("/Prev " + ObjNumberRef(nodes[j - 1].Number));
            if (j + 1 < nodes.size()) WriteLn("/Next " + ObjNumberRef(nodes[j + 1].Number));
            if (!node.Children.empty()) {
                WriteLn("/First " + ObjNumberRef(node.Children.front().Number));
                WriteLn("/Last " + ObjNumberRef(node.Children.back().Number));
                WriteLn("/Count " + IntToStr(static_cast<std::int64_t>(node.Children.size())));
            }
            const double y =
                std::nearbyint(m_pageTable[node.PageSlot]->Height - node.Top * kPointsPerPixel);
            WriteLn("/Dest [" + m_pageObjects[node.PageSlot] + " 0 R /XYZ 0 " +
                    IntToStr(static_cast<std::int64_t>(y)) + " 0]");
            WriteLn(">>");
            WriteLn("endobj");
            self(self, node.Children, number);
        }
    };
    writeLevel(writeLevel, top, root);
    return root;
}

int TfrxPDFExport::WriteMetadata() {
    const PdfDocumentInfo info{Title,   Author,   Subject, Keywords,
                               Creator, Producer, m_time,  m_utcOffset};
    const int m = UpdateXRef();
    WriteStreamObject(OutputStream(), StreamSettings(), PdfStreamKind::Metadata, m,
                      XmpPacket(info));
    return m;
}

int TfrxPDFExport::WriteOutputProfile() {
    const int n = UpdateXRef();
    WriteStreamObject(OutputStream(), StreamSettings(), PdfStreamKind::RgbProfile, n,
                      SrgbIccProfile());
    return n;
}

void TfrxPDFExport::WriteCatalog(int outlineRoot, int metadata, int outputProfile) {
    m_catalogNumber = UpdateXRef();
    WriteLn(ObjNumber(m_catalogNumber));
    WriteLn("<<");
    WriteLn("/Type /Catalog");
    WriteLn("/Pages 1 0 R");
    WriteLn(Outline ? "/PageMode /UseOutlines" : "/PageMode /UseNone");
    if (outlineRoot > 0) WriteLn("/Outlines " + ObjNumberRef(outlineRoot));
    if (Aes256On()) WriteLn("/Extensions << /ADBE << /BaseVersion /1.7 /ExtensionLevel 8 >> >>");
    if (metadata > 0) WriteLn("/Metadata " + ObjNumberRef(metadata));
    if (outputProfile > 0) {
        const std::string condition(kSrgbCondition);
        WriteLn(
            "/OutputIntents [<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (" +
            condition + ") /Info (" + condition + ") /DestOutputProfile " +
            ObjNumberRef(outputProfile) + " >>]");
    }
    WriteLn("/ViewerPreferences <<");
    if (!Title.empty()) WriteLn("/DisplayDocTitle true");
    if (HideToolbar) WriteLn("/HideToolbar true");
    if (HideMenubar) WriteLn("/HideMenubar true");
    if (HideWindowUI) WriteLn("/HideWindowUI true");
    if (FitWindow) WriteLn("/FitWindow true");
    if (CenterWindow) WriteLn("/CenterWindow true");
    if (!PrintScaling) WriteLn("/PrintScaling /None");
    WriteLn(">>");
    WriteLn(">>");
    WriteLn("endobj");
}

void TfrxPDFExport::Finish() {
    if (!m_output) return;
    try {
        WritePendingLinks();
        for (auto& font : m_fontTable)
            font->WriteObjects(*this);

        m_xref.SetOffset(1, OutputStream().Position());
        WriteLn(ObjNumber(1));
        WriteLn("<<");
        WriteLn("/Type /Pages");
        Write("/Kids [");
        for (const std::string& p : m_pageObjects)
            Write(p + " 0 R ");
        WriteLn("]");
        WriteLn("/Count " + IntToStr(static_cast<std::int64_t>(m_pageObjects.size())));
        WriteLn(">>");
        WriteLn("endobj");

        WriteInfo();
        const int outlineRoot = m_outlineSource ? WriteOutline() : 0;
        const int metadata = m_archiveOn ? WriteMetadata() : 0;
        const int outputProfile = m_archiveOn ? WriteOutputProfile() : 0;
        WriteCatalog(outlineRoot, metadata, outputProfile);

        const std::int64_t xrefOffset = OutputStream().Position();
        m_xref.Write(OutputStream());
        WriteLn("trailer");
        WriteLn("<<");
        WriteLn("/Size " + IntToStr(m_xref.Count() + 1));
        WriteLn("/Root " + ObjNumberRef(m_catalogNumber));
        WriteLn("/Info " + ObjNumberRef(m_infoNumber));
        WriteLn("/ID [<" + m_documentID + "><" + m_documentID + ">]");
        if (m_encryptionOn) m_protection.WriteEncryptionDictionary(OutputStream());
        WriteLn(">>");
        WriteLn("startxref");
        WriteLn(IntToStr(xrefOffset));
        WriteLn("%%EOF");

        Clear();
        const bool ownFile = m_file != nullptr;
        // A write error on closing is reported, not lost.
        if (m_file) m_file->Finish();
        if (m_callerStream) m_callerStream->Finish();
        CloseOutput();
        if (ownFile && OpenAfterExport && ShellOpener())
            ShellOpener()->Open(MapDrivePath(FileName));
    } catch (...) {
        Clear();
        CloseOutput();
        throw;
    }
}

} // namespace cf
