// Writes one PDF document front to back: objects, pages, fonts, links, outline, information,
// archive metadata, protection, the cross-reference table and the trailer.
#include "pdf/PdfDocumentWriter.h"

#include <cmath>

#include "pdf/PdfArchive.h"
#include "pdf/PdfFontWriter.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfUnits.h"
#include "pdf/TfrxMD5.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"

namespace cf {
namespace {

// Writes the last two decimal digits of v, zero-padded: 7 gives "07" and 14 gives "14".
std::string TwoDigits(int v) {
    std::string out(2, '0');
    out[0] = static_cast<char>('0' + (v / 10) % 10);
    out[1] = static_cast<char>('0' + v % 10);
    return out;
}

// A node of the outline tree: an item whose page was written, numbered in pre-order.
struct OutlineNode {
    // Object number assigned while the tree is built; it equals the number NewObject hands out
    // when the node is written, because both walks visit the nodes in the same pre-order.
    int Number = 0;
    std::size_t PageSlot = 0; // position of its page among the written pages
    // Item top in pixels, converted to points against the page height when the destination is
    // written.
    int Top = 0;
    std::string Title;
    std::vector<OutlineNode> Children;
};

} // namespace

PdfDocumentWriter::PdfDocumentWriter(PdfSink& sink, std::int64_t startOffset,
                                     const PdfOptions& options, const std::string& guid,
                                     std::optional<std::tm> fixedTime)
    : m_options(options), m_out(sink, startOffset), m_fixedTime(fixedTime) {
    // Every flag and key that the header, streams and strings need is settled here, before
    // WriteHeader runs.
    m_encryptionOn = m_options.EncryptionOn();
    m_archiveOn = m_options.PDFA;
    if (m_options.Accessible) m_structure = std::make_unique<PdfStructure>();
    // The ID is hashed from the guid alone, so the same guid gives the same /ID. The RC4 keys are
    // derived from it, and the trailer writes it twice.
    m_documentID = MD5String(guid);
    if (m_encryptionOn) {
        m_protection.SetProtectionFlags(m_options.ProtectionFlags());
        // An empty owner password is the user password.
        const std::string& owner =
            m_options.OwnerPassword.empty() ? m_options.UserPassword : m_options.OwnerPassword;
        // AES-256 keys are prepared from the passwords alone; the other methods also mix in the
        // document ID.
        if (m_options.Encryption == TfrxPDFEncryption::AES256)
            m_protection.PrepareKeysAes256(owner, m_options.UserPassword);
        else
            m_protection.PrepareKeys(owner, m_options.UserPassword, m_documentID);
    }
    WriteHeader();
}

// The header comes first in the file and object 1 is reserved here before anything else, so the
// page tree always has number 1; FinishPage's "/Parent 1 0 R" and the catalog's "/Pages 1 0 R"
// rely on this.
void PdfDocumentWriter::WriteHeader() {
    if (m_archiveOn) {
        // PDF/A-1 is built on PDF 1.4; the comment line of four bytes above 127 marks the file
        // as binary.
        WriteLn("%PDF-1.4");
        // The four bytes above 127 are kept as an escaped literal; the PDF/A rules want them on
        // the second line.
        WriteLn("%\xE2\xE3\xCF\xD3");
    } else {
        // AES-256 protection is a PDF 1.7 extension (level 8) of Adobe's.
        WriteLn(Aes256On() ? "%PDF-1.7" : "%PDF-1.5");
    }
    ReserveObject(); // object 1: the page tree, written by Finish
}

// Collects what WriteStreamObject needs to filter and encrypt a stream. The file key is copied in,
// so it must be prepared first, as the constructor does.
PdfStreamSettings PdfDocumentWriter::StreamSettings() const {
    PdfStreamSettings settings;
    settings.Compressed = m_options.Compressed;
    settings.EncryptionOn = m_encryptionOn;
    settings.Encryption = m_protection.Method();
    settings.FileKey = m_protection.FileKey;
    settings.EndOfLineAfterData = EndOfLineAfterData();
    return settings;
}

PdfFontWriteSettings PdfDocumentWriter::FontSettings() const {
    PdfFontWriteSettings settings;
    settings.Compressed = m_options.Compressed;
    // An archive file embeds every font, as a subset.
    // So does an accessible file, whose text must name its glyphs.
    settings.EmbeddedFonts = m_options.EmbeddedFonts || m_archiveOn || m_options.Accessible;
    // Subsetting is forced for archive files and for the VectorRoad mode, even when SubsetFonts is
    // off.
    settings.SubsetFonts = m_options.SubsetFonts || m_options.VectorRoad() || m_archiveOn;
    settings.Archive = m_archiveOn;
    settings.EncryptionOn = m_encryptionOn;
    settings.Encryption = m_protection.Method();
    settings.FileKey = m_protection.FileKey;
    settings.EndOfLineAfterData = EndOfLineAfterData();
    return settings;
}

void PdfDocumentWriter::WriteStream(PdfStreamKind kind, int number, std::string_view data) {
    WriteStreamObject(m_out, StreamSettings(), kind, number, data);
}

std::string PdfDocumentWriter::TextString(std::u16string_view text, int number) const {
    // Encrypted strings depend on the object number, so a string must be written inside the object
    // whose number it is given.
    if (m_encryptionOn) return m_protection.EncryptString(StrToUTF16(text), number);
    return PrepareString(text, m_protection.FileKey, number, false);
}

void PdfDocumentWriter::BeginPage(double width, double height, int pageIndex) {
    // The page's object number stays 0 until FinishPage writes it. A page begun but never finished
    // is later skipped by the page tree, the links and the outline.
    m_pages.push_back(Page{height, pageIndex, 0});
    m_pageContent = std::make_unique<PdfMemorySink>();
    m_pageWidth = width;
    if (m_structure) m_structure->BeginPage();
}

PdfMemorySink& PdfDocumentWriter::PageContent() {
    // Content exists only between BeginPage and FinishPage, because FinishPage releases it.
    if (!m_pageContent) throw Exception("The PDF export has no open page");
    return *m_pageContent;
}

void PdfDocumentWriter::AddUriLink(const std::string& url, const std::string& rect) {
    // A URI link is written at once, in the middle of the open page. Only its reference is kept,
    // and FinishPage puts it into the page's /Annots.
    const int a = NewObject();
    m_pageAnnots.WriteLn(ObjNumberRef(a));
    // An encrypted document's strings are encrypted too, or readers would decrypt the plain
    // address into garbage.
    const std::string uri =
        m_encryptionOn ? m_protection.EncryptString(url, a) : PdfString(AnsiToWide(url));
    WriteLn(ObjNumber(a));
    WriteLn("<<");
    WriteLn("/Subtype /Link");
    WriteLn("/Rect [" + rect + "]");
    if (m_archiveOn) WriteLn("/F 4"); // printed, as archive files want every annotation
    if (m_structure) Write(LinkTagging(a, url));
    WriteLn("/BS << /W 0 >>");
    WriteLn("/A <<");
    WriteLn("/URI " + uri);
    WriteLn("/Type /Action");
    WriteLn("/S /URI");
    WriteLn(">>");
    WriteLn(">>");
    WriteLn("endobj");
}

// Target pages are looked up by their export index, not by the position of the page in this file.
void PdfDocumentWriter::AddPageLink(int targetPage, double top, const std::string& rect) {
    // The target page's object may not be numbered yet: the annotation gets its number now and
    // is written by Finish, when every page object is known.
    const int a = ReserveObject();
    m_pageAnnots.WriteLn(IntToStr(a) + " 0 R ");
    m_pendingLinks.push_back(PendingLink{
        a, targetPage, top, rect,
        m_structure ? LinkTagging(a, "page " + IntToStr(targetPage + 1)) : std::string()});
}

void PdfDocumentWriter::FinishPage() {
    if (m_pages.empty()) throw Exception("The PDF export has no open page");
    // The content stream is numbered before the page object, so the page can refer to it by a
    // lower number.
    const int n = NewObject();
    const std::string content = m_pageContent ? m_pageContent->TakeBytes() : std::string();
    m_pageContent.reset();
    WriteStream(PdfStreamKind::PageContent, n, content);

    // Fonts first added to the table while this page was drawn get their numbers now, so the
    // resources below can name them. Their objects are written later by Finish.
    for (const auto& font : m_fonts.Entries()) {
        if (font->ObjectNumberReserved) continue;
        font->ObjectNumber = ReserveObject();
        font->ObjectNumberReserved = true;
    }

    const int p = NewObject();
    m_pages.back().Object = p;
    WriteLn(ObjNumber(p));
    WriteLn("<<");
    WriteLn("/Type /Page");
    WriteLn("/Parent 1 0 R");
    // The width comes from the last BeginPage and the height from the page record. Both are used
    // as given, in points.
    WriteLn("/MediaBox [0 0 " + frFloat2Str(m_pageWidth) + " " +
            frFloat2Str(m_pages.back().Height) + " ]");
    if (m_structure) {
        WriteLn("/StructParents " + IntToStr(m_structure->PageKey()));
        // Annotations in the order of the structure.
        if (!m_pageAnnots.Bytes().empty()) WriteLn("/Tabs /S");
    }
    if (!m_pageAnnots.Bytes().empty()) {
        WriteLn("/Annots [");
        Write(m_pageAnnots.Bytes());
        WriteLn("]");
        m_pageAnnots.Clear();
    }
    WriteLn("/Resources <<");
    Write("/Font << ");
    // Each page lists every font the table holds so far, not only the fonts this page used.
    for (const auto& font : m_fonts.Entries())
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

void PdfDocumentWriter::WritePendingLinks() {
    for (const PendingLink& link : m_pendingLinks) {
        // Fills the xref slot reserved by AddPageLink with the offset at which the object now
        // starts. The object is assembled as one string with LF line ends and closes with CR LF.
        PlaceObject(link.Number);
        std::string object = IntToStr(link.Number) + " 0 obj\n<< /Type /Annot\n/Subtype /Link\n" +
                             "/Rect [" + link.Rect + "]\n/Border [16 16 0]\n" +
                             (m_archiveOn ? "/F 4\n" : "") + link.Tagging;
        // The destination names the target page's object; a page that was not written leaves
        // the link without a destination.
        for (const Page& page : m_pages) {
            // Only the first page record with the target index is consulted. If no record matches,
            // the link also gets no /Dest.
            if (page.Index != link.TargetPage) continue;
            if (page.Object != 0)
                object += "/Dest [" + IntToStr(page.Object) + " 0 R /XYZ null " +
                          frFloat2Str(link.Top) + " null]\n";
            break;
        }
        object += ">>\nendobj\r\n";
        Write(object);
    }
    m_pendingLinks.clear();
}

void PdfDocumentWriter::WritePageTree() {
    // The /Count counts finished pages only, matching the /Kids written.
    PlaceObject(1);
    WriteLn(ObjNumber(1));
    WriteLn("<<");
    WriteLn("/Type /Pages");
    Write("/Kids [");
    std::int64_t count = 0;
    for (const Page& page : m_pages) {
        if (page.Object == 0) continue;
        Write(IntToStr(page.Object) + " 0 R ");
        ++count;
    }
    WriteLn("]");
    WriteLn("/Count " + IntToStr(count));
    WriteLn(">>");
    WriteLn("endobj");
}

int PdfDocumentWriter::WriteInfo() {
    const int i = NewObject();
    WriteLn(ObjNumber(i));
    WriteLn("<<");
    // An archive file leaves out the empty texts, which its XMP packet cannot say alike. A file
    // with an XMP packet says each text as the packet does, without what XML cannot carry.
    const bool packet = m_archiveOn || m_structure;
    // The text is filtered through XmlCarriedText whenever an XMP packet is written, so the Info
    // dictionary and the packet say the same thing.
    auto text = [this, i, packet](const char* key, const std::u16string& value) {
        if (m_archiveOn && value.empty()) return;
        WriteLn(key + TextString(packet ? XmlCarriedText(value) : value, i));
    };
    text("/Title ", DocumentTitle());
    text("/Author ", m_options.Author);
    text("/Subject ", m_options.Subject);
    text("/Keywords ", m_options.Keywords);
    text("/Creator ", m_options.Creator);
    text("/Producer ", m_options.Producer);

    // The clock is read once; the XMP packet of an archive file takes the same time.
    if (m_fixedTime) {
        // A fixed time is treated as UTC (offset 0), so two runs with the same time and guid
        // produce the same dates.
        m_time = *m_fixedTime;
        m_utcOffset = 0;
    } else {
        std::time_t now = std::time(nullptr);
        // The clock is read only here. WriteMetadata reuses m_time and m_utcOffset, so WriteInfo
        // must run before it, as Finish ensures.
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
        // The date is ASCII, so widening it byte by byte gives its UTF-16 form, which TextString
        // then encrypts under this object's number.
        const std::u16string wideDate(date.begin(), date.end());
        WriteLn("/CreationDate " + TextString(wideDate, i));
        WriteLn("/ModDate " + TextString(wideDate, i));
    } else {
        WriteLn("/CreationDate (" + date + ")");
        WriteLn("/ModDate (" + date + ")");
    }
    WriteLn(">>");
    WriteLn("endobj");
    return i;
}

int PdfDocumentWriter::WriteOutline(const std::vector<PdfOutlineItem>& outline) {
    // Builds the nodes of one level. An item whose page was not written is left out with
    // everything below it, so every destination names a page object of this file.
    auto build = [this](auto& self, const std::vector<PdfOutlineItem>& items,
                        int& counter) -> std::vector<OutlineNode> {
        std::vector<OutlineNode> nodes;
        for (const PdfOutlineItem& item : items) {
            std::size_t slot = 0;
            while (slot < m_pages.size() && m_pages[slot].Index != item.Page)
                ++slot;
            if (slot == m_pages.size() || m_pages[slot].Object == 0) continue;
            OutlineNode node;
            node.Number = ++counter;
            node.PageSlot = slot;
            node.Top = item.Top;
            node.Title = item.Title;
            node.Children = self(self, item.Children, counter);
            nodes.push_back(std::move(node));
        }
        return nodes;
    };
    // The root takes the next free number, and the items follow it in pre-order. For example, with
    // 20 objects numbered the root is 21, the first top item 22 and that item's first child 23.
    // This holds because nothing numbers another object between building and writing.
    int counter = m_xref.Count() + 1; // the root's number
    const std::vector<OutlineNode> top = build(build, outline, counter);
    // Zero means no outline object was written, and the catalog then leaves out /Outlines.
    if (top.empty()) return 0;

    const int root = NewObject();
    WriteLn(ObjNumber(root));
    WriteLn("<<");
    WriteLn("/Type /Outlines");
    // /Count is the number of immediate children, not all descendants; a positive value shows the
    // level opened.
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
            const int number = NewObject();
            WriteLn(ObjNumber(number));
            WriteLn("<<");
            WriteLn("/Title " + TextString(AnsiToWide(node.Title), number));
            WriteLn("/Parent " + ObjNumberRef(parent));
            if (j > 0) WriteLn("/Prev " + ObjNumberRef(nodes[j - 1].Number));
            if (j + 1 < nodes.size()) WriteLn("/Next " + ObjNumberRef(nodes[j + 1].Number));
            if (!node.Children.empty()) {
                WriteLn("/First " + ObjNumberRef(node.Children.front().Number));
                WriteLn("/Last " + ObjNumberRef(node.Children.back().Number));
                WriteLn("/Count " + IntToStr(static_cast<std::int64_t>(node.Children.size())));
            }
            const Page& page = m_pages[node.PageSlot];
            // The pixel top is turned into points and measured up from the page bottom: y = page
            // height − Top × kPointsPerPixel, rounded to the nearest integer.
            const double y = std::nearbyint(page.Height - node.Top * kPointsPerPixel);
            WriteLn("/Dest [" + IntToStr(page.Object) + " 0 R /XYZ 0 " +
                    IntToStr(static_cast<std::int64_t>(y)) + " 0]");
            WriteLn(">>");
            WriteLn("endobj");
            // The children are written right after their parent, which keeps the numbering in the
            // pre-order assigned by build.
            self(self, node.Children, number);
        }
    };
    writeLevel(writeLevel, top, root);
    return root;
}

int PdfDocumentWriter::WriteMetadata() {
    const PdfDocumentInfo info{DocumentTitle(),
                               m_options.Author,
                               m_options.Subject,
                               m_options.Keywords,
                               m_options.Creator,
                               m_options.Producer,
                               m_time,
                               m_utcOffset};
    const int m = NewObject();
    // The packet takes the same title, fields and clock reading as the Info dictionary.
    WriteStream(PdfStreamKind::Metadata, m, XmpPacket(info, m_archiveOn, m_structure != nullptr));
    return m;
}

int PdfDocumentWriter::WriteOutputProfile() {
    const int n = NewObject();
    WriteStream(PdfStreamKind::RgbProfile, n, SrgbIccProfile());
    return n;
}

std::u16string PdfDocumentWriter::DocumentTitle() const {
    // On a tagged page without a set title, the text of the structure's heading stands in as the
    // title.
    if (!m_options.Title.empty() || !m_structure) return m_options.Title;
    return m_structure->HeadingText();
}

std::string PdfDocumentWriter::LinkTagging(int annotation, const std::string& contents) {
    // Called only when the structure exists. The returned key ties the annotation to its place in
    // the structure tree, and /Contents gives it alternate text.
    const int key = m_structure->AddAnnotation(annotation);
    return "/StructParent " + IntToStr(key) + "\n/Contents " +
           TextString(AnsiToWide(contents), annotation) + "\n";
}

int PdfDocumentWriter::WriteCatalog(int outlineRoot, int metadata, int outputProfile,
                                    int structTreeRoot) {
    const int c = NewObject();
    WriteLn(ObjNumber(c));
    WriteLn("<<");
    WriteLn("/Type /Catalog");
    WriteLn("/Pages 1 0 R");
    WriteLn(m_options.Outline ? "/PageMode /UseOutlines" : "/PageMode /UseNone");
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
    for (const std::string& entry : m_catalogEntries)
        WriteLn(entry);
    if (structTreeRoot > 0) {
        WriteLn("/MarkInfo << /Marked true >>");
        WriteLn("/StructTreeRoot " + ObjNumberRef(structTreeRoot));
        WriteLn("/Lang " + TextString(m_options.Language, c));
    }
    WriteLn("/ViewerPreferences <<");
    // The title bar shows the document title when one is set, or on tagged output, where
    // DocumentTitle can supply a heading.
    if (!m_options.Title.empty() || structTreeRoot > 0) WriteLn("/DisplayDocTitle true");
    if (m_options.HideToolbar) WriteLn("/HideToolbar true");
    if (m_options.HideMenubar) WriteLn("/HideMenubar true");
    if (m_options.HideWindowUI) WriteLn("/HideWindowUI true");
    if (m_options.FitWindow) WriteLn("/FitWindow true");
    if (m_options.CenterWindow) WriteLn("/CenterWindow true");
    if (!m_options.PrintScaling) WriteLn("/PrintScaling /None");
    WriteLn(">>");
    WriteLn(">>");
    WriteLn("endobj");
    return c;
}

void PdfDocumentWriter::WriteTrailer(int catalog, int info) {
    // The offset is taken before the table is written, because startxref must point at the table's
    // first byte.
    const std::int64_t xrefOffset = Position();
    m_xref.Write(m_out);
    WriteLn("trailer");
    WriteLn("<<");
    // /Size is one more than the object count because the xref includes entry 0.
    WriteLn("/Size " + IntToStr(m_xref.Count() + 1));
    WriteLn("/Root " + ObjNumberRef(catalog));
    WriteLn("/Info " + ObjNumberRef(info));
    WriteLn("/ID [<" + m_documentID + "><" + m_documentID + ">]");
    // The encryption dictionary is written inline in the trailer rather than as a numbered object.
    if (m_encryptionOn) m_protection.WriteEncryptionDictionary(m_out);
    WriteLn(">>");
    WriteLn("startxref");
    WriteLn(IntToStr(xrefOffset));
    WriteLn("%%EOF");
}

void PdfDocumentWriter::Finish(const std::vector<PdfOutlineItem>& outline) {
    // The pending links come first: every page is finished by now, so each page's object number is
    // final. The fonts then fill the numbers reserved for them in FinishPage.
    WritePendingLinks();
    for (const auto& font : m_fonts.Entries())
        font->WriteObjects(*this);
    WritePageTree();
    // Info runs before metadata because it reads the clock that the XMP packet reuses.
    const int info = WriteInfo();
    const int outlineRoot = m_options.Outline ? WriteOutline(outline) : 0;
    const int metadata = m_archiveOn || m_structure ? WriteMetadata() : 0;
    const int outputProfile = m_archiveOn ? WriteOutputProfile() : 0;
    int structTreeRoot = 0;
    if (m_structure) {
        std::vector<int> pageObjects;
        pageObjects.reserve(m_pages.size());
        // Unfinished pages pass 0, so the list stays aligned with the page slots.
        for (const Page& page : m_pages)
            pageObjects.push_back(page.Object);
        structTreeRoot = m_structure->Write(*this, pageObjects);
    }
    // The catalog comes last among the objects because it refers to the outline, metadata, profile
    // and structure numbers.
    const int catalog = WriteCatalog(outlineRoot, metadata, outputProfile, structTreeRoot);
    WriteTrailer(catalog, info);
}

} // namespace cf
