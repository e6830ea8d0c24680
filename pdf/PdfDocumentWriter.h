// Writes one PDF document front to back: objects, pages, fonts, links, outline, information,
// archive metadata, protection, the cross-reference table and the trailer.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/PdfColorCache.h"
#include "pdf/PdfFontTable.h"
#include "pdf/PdfMemorySink.h"
#include "pdf/PdfOptions.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfProtection.h"
#include "pdf/PdfStreamObject.h"
#include "pdf/PdfStructure.h"
#include "pdf/PdfXRef.h"

namespace cf {

struct PdfFontWriteSettings;

// An item of the document outline: its title (ANSI), the index of its page among the pages
// handed to BeginPage, its top on that page in report pixels, and the items below it.
struct PdfOutlineItem {
    std::string Title;
    int Page = 0;
    int Top = 0;
    std::vector<PdfOutlineItem> Children;
};

// The writer knows objects, pages and fonts, never report objects. Object numbers are drawn in
// the order the file holds the objects, except for the reserved ones (the page tree, object 1,
// each font's main object, internal link annotations), whose cross-reference entries are put
// right when they are written: the table itself comes last.
//
// Order of the calls: the constructor writes the header; per page BeginPage, the page's content
// (PageContent, links, fonts) and FinishPage; then Finish. The writer writes into the sink and
// never finishes it: the sink's owner does, after Finish.
class PdfDocumentWriter {
public:
    // sink receives the bytes and options are read as each part is written; both must outlive
    // the writer. startOffset is the file offset of the sink's next byte. guid is the identifier
    // the document's /ID is made from; fixedTime, when set, is the local time of the dates instead
    // of the clock (deterministic output).
    PdfDocumentWriter(PdfSink& sink, std::int64_t startOffset, const PdfOptions& options,
                      const std::string& guid, std::optional<std::tm> fixedTime);
    PdfDocumentWriter(const PdfDocumentWriter&) = delete;
    PdfDocumentWriter& operator=(const PdfDocumentWriter&) = delete;

    const PdfOptions& Options() const { return m_options; }

    // Objects.
    // Draws the number of an object that begins at the current offset.
    int NewObject() { return m_xref.UpdateXRef(m_out.Position()); }
    // Draws a number now for an object written later, which PlaceObject then puts here.
    int ReserveObject() { return m_xref.UpdateXRef(m_out.Position()); }
    void PlaceObject(int number) { m_xref.SetOffset(number, m_out.Position()); }
    void Write(std::string_view bytes) { m_out.Write(bytes); }
    void WriteLn(std::string_view bytes) { m_out.WriteLn(bytes); }
    // The file offset of the next byte: where a later patch (a signature's contents) must go.
    std::int64_t Position() const { return m_out.Position(); }
    PdfOutput& Output() { return m_out; }
    PdfXRef& XRefTable() { return m_xref; }
    // Writes a stream object of the kind under the number, deflated and encrypted as the
    // document's settings say.
    void WriteStream(PdfStreamKind kind, int number, std::string_view data);
    // A text string of object `number`, encrypted when protection is on.
    std::string TextString(std::u16string_view text, int number) const;
    // A line the catalog holds besides its own ("/Key value"), in the order added.
    void AddCatalogEntry(std::string line) { m_catalogEntries.push_back(std::move(line)); }

    // What the run writes.
    bool EncryptionOn() const { return m_encryptionOn; }
    bool ArchiveOn() const { return m_archiveOn; }
    // The document is tagged (an accessible file): its structure, else nullptr.
    PdfStructure* Structure() { return m_structure.get(); }
    // The title the document shows: the Title option, else the heading's text when tagged.
    std::u16string DocumentTitle() const;
    bool Aes256On() const {
        return m_encryptionOn && m_protection.Method() == TfrxPDFEncryption::AES256;
    }
    // Every stream's data is followed by an end of line that /Length does not count: binary
    // AES data gets one, and so does every stream of an archive file.
    bool EndOfLineAfterData() const { return m_archiveOn || Aes256On(); }
    PdfStreamSettings StreamSettings() const;
    PdfFontWriteSettings FontSettings() const;
    const PdfProtection& Protection() const { return m_protection; }
    const std::string& DocumentID() const { return m_documentID; }

    // Pages.
    // Starts a page of the size in points; pageIndex names it for the outline and for links.
    void BeginPage(double width, double height, int pageIndex);
    // The current page's content stream; only between BeginPage and FinishPage.
    PdfMemorySink& PageContent();
    // References of the current page's annotations, one per line.
    PdfMemorySink& PageAnnots() { return m_pageAnnots; }
    // A link annotation on the current page to a URI; rect is "xl yb xr yt".
    void AddUriLink(const std::string& url, const std::string& rect);
    // A link annotation on the current page to the top (points from the bottom) of the page
    // with the index; written by Finish, when every page object has its number.
    void AddPageLink(int targetPage, double top, const std::string& rect);
    // Writes the content stream, reserves the numbers of the fonts used so far and writes the
    // page object.
    void FinishPage();
    // The object number of the page begun in position `slot` (0: the first), once it is
    // written; 0 before, or when there is no such page.
    int PageObject(std::size_t slot) const {
        return slot < m_pages.size() ? m_pages[slot].Object : 0;
    }

    // Fonts and colours of the whole document.
    PdfFontTable& Fonts() { return m_fonts; }
    PdfColorCache& Colors() { return m_colors; }

    // Writes the links into the document, the fonts, the page tree, the information, the
    // outline (when the options ask for it), the archive metadata, the catalog, the
    // cross-reference table and the trailer.
    void Finish(const std::vector<PdfOutlineItem>& outline);

private:
    // One exported page: its height in points, the index it was begun with, its object's number.
    struct Page {
        double Height = 0;
        int Index = -1;
        int Object = 0;
    };
    struct PendingLink {
        int Number = 0;
        int TargetPage = 0;
        double Top = 0;
        std::string Rect;
        std::string Tagging; // lines of a tagged document's annotation
    };

    void WriteHeader();
    void WritePendingLinks();
    void WritePageTree();
    int WriteInfo();
    int WriteOutline(const std::vector<PdfOutlineItem>& outline);
    int WriteMetadata();
    int WriteOutputProfile();
    int WriteCatalog(int outlineRoot, int metadata, int outputProfile, int structTreeRoot);
    // "/StructParent k" and "/Contents" of a link annotation on the current page (tagged).
    std::string LinkTagging(int annotation, const std::string& contents);
    void WriteTrailer(int catalog, int info);

    const PdfOptions& m_options;
    PdfOutput m_out;
    PdfXRef m_xref;
    PdfProtection m_protection;
    PdfColorCache m_colors;
    PdfFontTable m_fonts;
    bool m_encryptionOn = false;
    bool m_archiveOn = false;
    std::string m_documentID;
    std::optional<std::tm> m_fixedTime;
    // The local time of the dates, read when the information is written, and its offset from
    // UTC in seconds.
    std::tm m_time{};
    long m_utcOffset = 0;

    std::vector<Page> m_pages;
    double m_pageWidth = 0; // of the current page, in points
    std::unique_ptr<PdfMemorySink> m_pageContent;
    PdfMemorySink m_pageAnnots;
    std::vector<PendingLink> m_pendingLinks;
    std::vector<std::string> m_catalogEntries;
    std::unique_ptr<PdfStructure> m_structure;
};

} // namespace cf
