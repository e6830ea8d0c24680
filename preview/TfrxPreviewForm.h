// The modal preview window: the prepared page at a zoom, its toolbar, find bar and outline.
#pragma once

#include "preview/PreviewSearch.h"
#include "report/TfrxReport.h"

#include <QDialog>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QScrollArea;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace cf {

class PageView;
class TfrxCustomExportFilter;
class TfrxProgress;

// Follows the report's progress while it is open: a preparation (no export, no closing while
// it runs) and the progress window of exports and printing. Toolbar buttons are QActions named
// after the framework's buttons (PrintB, OpenB, SaveB, ExportB, PdfB, ZoomInB, ZoomOutB,
// WholePageB, PageWidthB, FindB, OutlineB, PageSettingsB, FirstB, PriorB, NextB, LastB,
// FullScreenB, CloseB).
class TfrxPreviewForm : public QDialog, public IProgressListener {
    Q_OBJECT
public:
    explicit TfrxPreviewForm(TfrxReport& report, QWidget* parent = nullptr);
    ~TfrxPreviewForm() override;

    void ProgressStart(TfrxProgressType type, int value) override;
    void Progress(TfrxProgressType type, int value) override;
    void ProgressStop(TfrxProgressType type, int value) override;
    void EngineStartFailed() override { m_closeAfterRun = true; }

    // Commands of the toolbar.
    void Print();
    void PageSetup();
    void LoadPreparedReport();
    void SavePreparedReport();
    void Export(TfrxCustomExportFilter* filter);
    void ExportQuick();
    void ZoomIn();
    void ZoomOut();
    void ZoomWholePage();
    void ZoomPageWidth();
    void SetZoom(double zoom);
    double Zoom() const;
    void First();
    void Prior();
    void Next();
    void Last();
    // 1-based page number; clamped to the prepared pages.
    void SetPageNo(int pageNo);
    int PageNo() const;
    int PageCount() const;
    // Searches every page for `text` and shows the first hit; false when there is none.
    bool Find(const QString& text);
    // Shows the next hit of the last search (wrapping); false when there is none.
    bool FindNext();
    void ToggleOutline();
    void ToggleFullScreen();

    // True between the start and the stop of a preparation inside the window.
    bool Preparing() const { return m_preparing; }
    // Number of preparations that finished while the window was open.
    int PreparationsDone() const { return m_preparationsDone; }
    PageView& View() { return *m_view; }
    QString StatusText() const;
    // The printer the print and page setup commands use (made on first use).
    QPrinter& Printer();
    // The right-click menu as it would open now.
    std::unique_ptr<QMenu> BuildContextMenu();
    // Closes the window once a preparation has finished and the page has been painted.
    void SetCloseAfterPaint(bool close) { m_closeAfterPaint = close; }

signals:
    void PreparationFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void BuildToolbar();
    void BuildExportMenu();
    void RefreshPages();
    void ShowHit();
    void FillOutline();
    void ShowStatus(const QString& text);
    void ShowError(const std::string& message);
    void LoadSettings();
    void SaveSettings();
    QAction* AddButton(const char* name, const char* textKey, bool visible,
                       void (TfrxPreviewForm::*slot)());

    TfrxReport& m_report;
    QToolBar* m_toolbar = nullptr;
    QSplitter* m_splitter = nullptr;
    QTreeWidget* m_outline = nullptr;
    QScrollArea* m_scroll = nullptr;
    PageView* m_view = nullptr;
    QWidget* m_findBar = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QLineEdit* m_pageEdit = nullptr;
    QLabel* m_pageCount = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QLabel* m_status = nullptr;
    QMenu* m_exportPopup = nullptr;
    TfrxCustomExportFilter* m_pdfFilter = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    bool m_pageLayoutChosen = false;
    std::unique_ptr<TfrxProgress> m_progress;
    std::vector<FindHit> m_hits;
    size_t m_hitIndex = 0;
    bool m_preparing = false;
    int m_preparationsDone = 0;
    bool m_closeAfterPaint = false;
    // Set when the engine could not start: the window closes when the run ends.
    bool m_closeAfterRun = false;
};

} // namespace cf
