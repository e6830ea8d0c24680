// The PDF export filter: writes the prepared pages of a report as one PDF file.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "pdf/PdfFileSink.h"
#include "pdf/PdfOptions.h"
#include "report/TfrxCustomExportFilter.h"

namespace cf {

class IShellOpener;
class PdfCmsSigner;
class PdfDocumentWriter;
class PdfMemorySink;
class PdfSignature;
class PdfPageContext;
class PdfStreamSink;
class TfrxComponent;
class TfrxDrawText;
class TfrxReportPage;
class TfrxView;
struct PdfOutlineItem;

// The filter of the stored design: its published properties are the options (PdfOptions), and
// a run drives a document writer. Start opens the file (or the caller's stream) and the writer;
// per page, StartPage opens the page and its context, ExportObject sends each view down the road
// ChooseRoad gives it, FinishPage writes the page; Finish has the writer write the rest and
// puts the file in place. Links into the report (anchors, page numbers) and the outline are
// resolved here, where the report is known.
class TfrxPDFExport : public TfrxCustomExportFilter, public PdfOptions {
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

    // Makes the sink the file is written through (not stored); empty: a durable single file
    // (DurableFileSinks). A bulk run hands over its batch's factory.
    PdfSinkFactory SinkFactory;

    // "Open after export": the desktop opener the GUI installs (none: nothing is opened).
    static void SetShellOpener(std::unique_ptr<IShellOpener> opener);

    // A fresh GUID in its 38-character braced uppercase form.
    std::string GetID();

    // The document of the current run, between Start and Finish.
    PdfDocumentWriter& Writer();
    // The current page, between StartPage and FinishPage.
    PdfPageContext& Page();
    // The /ID of the last document begun (32 hexadecimal digits).
    const std::string& DocumentID() const { return m_documentID; }

    // One view's link and content on the current page (TfrxPDFExportContent.cpp).
    void AddObject(TfrxView& view);
    // The link annotation of a view on the current page; rect is "xl yb xr yt" (PdfLinks.cpp).
    // "#name" links to an anchor of the prepared report, "@n" to page n, anything else is a URI.
    void AddLink(const std::string& url, const std::string& rect);

private:
    // The seal of the run (TfrxPDFExportSign.cpp). PrepareSignature checks that a sealed file
    // can be written and loads its key; the widget's number is reserved on the first page, the
    // signature dictionary and the widget are written before the writer finishes, and
    // SealOutput fills the placeholders once the file is written to its end.
    void PrepareSignature();
    void ReserveSealWidget();
    void WriteSealObjects();
    void SealOutput();
    // The outline of the prepared report, as the writer takes it.
    std::vector<PdfOutlineItem> OutlineItems() const;
    void CloseOutput() noexcept;

    std::unique_ptr<PdfSink> m_file;
    std::unique_ptr<PdfStreamSink> m_callerStream;
    std::unique_ptr<PdfDocumentWriter> m_writer;
    std::unique_ptr<PdfPageContext> m_page;
    // The current run's seal (key, placeholders, buffer for a caller's stream), or none.
    std::shared_ptr<const PdfCmsSigner> m_signer;
    std::unique_ptr<PdfSignature> m_signature;
    std::unique_ptr<PdfMemorySink> m_sealBuffer;
    int m_sealWidget = 0;
    // The layout engine the export's roads lay memo text out with.
    std::unique_ptr<TfrxDrawText> m_layout;
    std::string m_documentID;
};

} // namespace cf
