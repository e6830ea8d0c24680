// The PDF export filter: writes the prepared pages of a report as one PDF file.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/PdfColorCache.h"
#include "pdf/PdfDocumentFont.h"
#include "pdf/PdfMemorySink.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfProtection.h"
#include "pdf/PdfStreamObject.h"
#include "pdf/PdfXRef.h"
#include "report/TfrxCustomExportFilter.h"

namespace cf {

class IShellOpener;
class PdfCmsSigner;
class PdfFileSink;
class PdfStreamSink;
class TFont;
class TfrxComponent;
class TfrxPDFFont;
class TfrxReportPage;
class TfrxView;

// One exported page, as the outline needs it: its height in points and the index of the
// prepared page it came from.
class TfrxPDFPage {
public:
    double Height = 0;
    int PageIndex = -1;
};

// The file is written strictly front to back. The page tree (object 1) and each font's main
// object get their numbers before they are written; their cross-reference entries are put
// right when they are written, which works because the table itself comes last.
//
// Steps, in the order the export loop calls them: Start, then per page StartPage,
// ExportObject for each object and FinishPage, and Finish. Page content (AddObject) and the
// font objects (LookupFont, WriteFont) are written by their own source files through the run
// state below.
class TfrxPDFExport : public TfrxCustomExportFilter {
public:
    TfrxPDFExport();
    ~TfrxPDFExport() override;

    const char* ClassName() const override { return "TfrxPDFExport"; }
    static std::string GetDescription();
    std::string Description() const override { return GetDescription(); }

    // The options dialog and the save dialog (TfrxPDFExportDialog.cpp).
    TModalResult ShowModal() override;
    bool Start() override;
    void StartPage(TfrxReportPage& page, int index) override;
    void ExportObject(TfrxComponent& c) override;
    void FinishPage(TfrxReportPage& page, int index) override;
    void Finish() override;
    void Abandon() noexcept override;

    // Published properties, one per line of PdfExportOptions.def.
#define CF_PDF_STORED_BOOL(Member, Default) bool Member = Default;
#define CF_PDF_BOOL(Member, Default, ...) bool Member = Default;
#define CF_PDF_TEXT(Member, Default, ...) std::u16string Member = Default;
#define CF_PDF_PASSWORD(Member, ...) std::string Member;
#define CF_PDF_FILE(Member, ...) std::u16string Member;
#define CF_PDF_SECRET(Member, ...) std::string Member;
#define CF_PDF_CHOICE(Member, Type, Default, ...) Type Member = Default;
#include "pdf/PdfExportOptions.def"
    TfrxPDFEncBits ProtectionFlags() const { return m_protection.ProtectionFlags(); }
    void SetProtectionFlags(TfrxPDFEncBits flags) { m_protection.SetProtectionFlags(flags); }

    // The key that seals the file (SignFile): the batch front end loads it once for all its
    // forms; when it is empty, Start loads it from the options for the run.
    std::shared_ptr<const PdfCmsSigner> Signer;
    // Reads the key that SignFile, SignKeyFile and SignPassword name (TfrxPDFExportSign.cpp);
    // raises cf::Exception with the reason when it cannot sign.
    std::shared_ptr<const PdfCmsSigner> LoadSigner() const;

    // Deterministic output for tests: when set, GetID returns this text instead of a fresh
    // GUID and the information dictionary's dates use this local time instead of the clock.
    std::string FixedGuid;
    std::optional<std::tm> FixedTime;

    // "Open after export": the desktop opener the GUI installs (none: nothing is opened).
    static void SetShellOpener(std::unique_ptr<IShellOpener> opener);

    // Line and object writers.
    void Write(std::string_view text) { OutputStream().Write(text); }
    void WriteLn(std::string_view text) { OutputStream().WriteLn(text); }
    // Draws the number of a new object and records the current offset as its xref entry.
    int UpdateXRef();
    TfrxPDFPage& AddPage(TfrxReportPage& page);
    // A fresh GUID in its 38-character braced uppercase form.
    std::string GetID();
    // Empties the run state (not the colour cache).
    void Clear();
    std::string GetPDFColor(TColor color) { return m_colorCache.GetPDFColor(color); }
    PdfColorCache& ColorCache() { return m_colorCache; }

    // Protection of the current run.
    void PrepareKeys();
    bool EncryptionOn() const { return m_encryptionOn; }
    const std::string& FileKey() const { return m_protection.FileKey; }
    std::int32_t PermissionValue() const { return m_protection.PermissionValue(); }
    const PdfProtection& Protection() const { return m_protection; }
    // A text string of object objNumber, encrypted when protection is on.
    std::string PrepareString(std::u16string_view text, int objNumber) const;
    // How the stream objects of the current run are written.
    PdfStreamSettings StreamSettings() const;
    // Whether every stream's data is followed by an end of line that /Length does not count:
    // binary AES data gets one, and so does every stream of an archive file.
    bool EndOfLineAfterData() const { return m_archiveOn || Aes256On(); }
    // The current run writes an archive file (PDF/A-1b).
    bool ArchiveOn() const { return m_archiveOn; }
    // Protection is on for this run with AES-256.
    bool Aes256On() const {
        return m_encryptionOn && m_protection.Method() == TfrxPDFEncryption::AES256;
    }

    // Run state, valid between Start and Finish.
    PdfOutput& OutputStream();
    PdfXRef& XRefTable() { return m_xref; }
    const std::vector<std::string>& PageObjects() const { return m_pageObjects; }
    const std::vector<std::unique_ptr<TfrxPDFPage>>& PageTable() const { return m_pageTable; }
    std::vector<std::unique_ptr<PdfDocumentFont>>& FontTable() { return m_fontTable; }
    // The current page's content stream; only between StartPage and FinishPage.
    PdfMemorySink& PageContent();
    // References of the current page's link annotations, one per line.
    PdfMemorySink& PageAnnots() { return m_pageAnnots; }
    double PageWidth() const { return m_pageWidth; }
    double PageHeight() const { return m_pageHeight; }
    double MarginShiftX() const { return m_marginShiftX; }
    double MarginShiftY() const { return m_marginShiftY; }
    const std::string& DocumentID() const { return m_documentID; }

    // Page content of one view (TfrxPDFExportContent.cpp).
    void AddObject(TfrxView& view);
    // The font table's record for a memo font, created on first use (font table sources).
    TfrxPDFFont& LookupFont(const TFont& font);
    // Writes the objects of one font record (font object sources).
    void WriteFont(TfrxPDFFont& font);
    // The link annotation of a view on the current page; rect is "xl yb xr yt" (PdfLinks.cpp).
    // "#name" links to an anchor of the prepared report, "@n" to page n, anything else is a URI.
    void AddLink(const std::string& url, const std::string& rect);

private:
    // Checks that a sealed file can be written and loads its key (TfrxPDFExportSign.cpp).
    void PrepareSignature();
    void WriteInfo();
    // The XMP metadata stream and the output profile of an archive file; their numbers.
    int WriteMetadata();
    int WriteOutputProfile();
    void WriteCatalog(int outlineRoot, int metadata, int outputProfile);
    int WriteOutline();
    void CloseOutput() noexcept;
    // Writes the internal link annotations once every page object has its number.
    void WritePendingLinks();

    PdfProtection m_protection;
    PdfColorCache m_colorCache;
    // The key of the current run's seal (Signer, or the one Start loaded), or none.
    std::shared_ptr<const PdfCmsSigner> m_signer;
    bool m_encryptionOn = false;
    bool m_archiveOn = false;
    // The local time of the information dictionary's dates, read when it is written, and its
    // offset from UTC in seconds.
    std::tm m_time{};
    long m_utcOffset = 0;

    std::unique_ptr<PdfFileSink> m_file;
    std::unique_ptr<PdfStreamSink> m_callerStream;
    std::unique_ptr<PdfOutput> m_output;
    PdfXRef m_xref;
    std::vector<std::string> m_pageObjects;
    std::vector<std::unique_ptr<TfrxPDFPage>> m_pageTable;
    std::vector<std::unique_ptr<PdfDocumentFont>> m_fontTable;
    std::unique_ptr<PdfMemorySink> m_pageContent;
    PdfMemorySink m_pageAnnots;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    double m_marginShiftX = 0;
    double m_marginShiftY = 0;
    std::string m_documentID;
    bool m_outlineSource = false;
    int m_infoNumber = 0;
    int m_catalogNumber = 0;
    // Internal links, drawn on their page and written by Finish: the annotation's number, the
    // zero-based index of the target page in the prepared report and the target's top in points.
    struct PendingLink {
        int Number = 0;
        int TargetPage = 0;
        double Top = 0;
        std::string Rect;
    };
    std::vector<PendingLink> m_pendingLinks;
};

} // namespace cf
