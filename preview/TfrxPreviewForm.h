// The modal preview window: the prepared page at a zoom, its toolbar, find bar and outline.
#pragma once

#include "preview/PreviewSearch.h"
#include "report/TfrxReport.h"

#include <QDialog>
#include <QPoint>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QScrollArea;
class QSplitter;
class QToolBar;
class QTimer;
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
// FullScreenB, CloseB); the keys without a button are actions of the window and the right-click
// menu (ZoomActualA, FindNextA, FindPriorA). Every action's tooltip names its keys.
//
// The keyboard works on the page, where the focus starts: PageUp/PageDown and Space/Shift+Space
// show the rest of the page, then the page before or after; Home/End the first and last page;
// the arrows scroll. Escape closes the find bar, else leaves full screen, else the window.
//
// The window names the form it shows: the export file name of the report shown (preset by the
// run, or read from an opened prepared report) gives the title, the export's preset name and
// the print job's title.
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
    void ZoomActualSize();
    // Keeps the point of the page at the middle of the view in place.
    void SetZoom(double zoom);
    // Keeps the point of the page under `anchor` (viewport coordinates) in place.
    void SetZoomAt(double zoom, const QPoint& anchor);
    double Zoom() const;
    void First();
    void Prior();
    void Next();
    void Last();
    // The rest of the page below (above) the view when there is some, else the next (prior) page.
    void StepForward();
    void StepBack();
    // 1-based page number; clamped to the prepared pages.
    void SetPageNo(int pageNo);
    int PageNo() const;
    int PageCount() const;
    // Searches every page for `text` and shows the first hit; false when there is none.
    bool Find(const QString& text);
    // Shows the next (prior) hit of the last search, wrapping; false when there is none.
    bool FindNext();
    bool FindPrior();
    // "n din m" of the hit shown; empty without hits.
    QString FindCountText() const;
    void ToggleOutline();
    void ToggleFullScreen();

    // True between the start and the stop of a preparation inside the window.
    bool Preparing() const { return m_preparing; }
    // Number of preparations that finished while the window was open.
    int PreparationsDone() const { return m_preparationsDone; }
    PageView& View() { return *m_view; }
    QString StatusText() const;
    // The name of the form shown, as its files are named ("Halvor_Ion Popescu"); empty when
    // the report shown has no export file name.
    QString ShownName() const;
    // True when the last preparation failed: printing and exporting are off until a good
    // report is shown.
    bool PreparationFailed() const { return m_preparationFailed; }
    // The printer the print and page setup commands use (made on first use).
    QPrinter& Printer();
    // The right-click menu as it would open now.
    std::unique_ptr<QMenu> BuildContextMenu();
    // Closes the window once a preparation has finished and the page has been painted, saving
    // a picture of the window to `screenshotFile` (a host path) first when it is not empty.
    void SetCloseAfterPaint(bool close, const std::string& screenshotFile = {}) {
        m_closeAfterPaint = close;
        m_screenshotFile = screenshotFile;
    }

signals:
    void PreparationFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolbar();
    void BuildExportMenu();
    void RefreshPages();
    void ShowHit();
    void ShowFindBar();
    void CloseFindBar();
    void LeaveFullScreen();
    void UpdateTitle();
    // Print, export and quick export follow the state of the report shown.
    void UpdateOutputActions();
    // The form's paper and orientation on `printer`, with the margins it has.
    void KeepFormPaper(QPrinter& printer);
    void FillOutline();
    void ShowStatus(const QString& text);
    void ShowError(const std::string& message);
    void LoadSettings();
    void SaveSettings();
    QAction* AddButton(const char* name, const char* textKey, bool visible,
                       void (TfrxPreviewForm::*slot)());
    QAction* AddWindowAction(const char* name, const char* textKey,
                             const std::function<void()>& slot);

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
    QLabel* m_findCount = nullptr;
    QTimer* m_statusTimer = nullptr;
    std::vector<QAction*> m_windowActions;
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
    std::string m_screenshotFile;
    // Set when the engine could not start: the window closes when the run ends.
    bool m_closeAfterRun = false;
    bool m_preparationFailed = false;
    // The export file name of the report shown (a program path, C:\Vantory\Halvor_....pdf).
    std::string m_shownFileName;
    // The window state that leaving full screen returns to.
    Qt::WindowStates m_stateBeforeFullScreen = Qt::WindowNoState;
};

} // namespace cf
