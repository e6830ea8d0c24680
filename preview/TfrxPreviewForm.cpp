// The preview window: commands of the toolbar, the preparation followed inside, settings.
#include "preview/TfrxPreviewForm.h"

#include "platform/DrivePath.h"
#include "platform/Exception.h"
#include "platform/Resources.h"
#include "preview/PageView.h"
#include "preview/PreparedReportFile.h"
#include "preview/PreviewPrinter.h"
#include "preview/QtText.h"
#include "preview/TfrxProgress.h"
#include "preview/ToolbarIcons.h"
#include "report/TfrxCustomExportFilter.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace cf {
namespace {

// Looks up a resource text by key and converts it from ANSI for the widgets.
QString Text(const char* key) {
    return AnsiToQString(frxGet(key));
}

// 1 is 100 %. The buttons and Ctrl+wheel move by 25 %, and SetZoomAt clamps every zoom to 25
// %..1000 %.
constexpr double kZoomStep = 0.25;
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 10;
// How long the status line keeps where an export went.
constexpr int kSavedMessageMs = 6000;

// Sets an action's keys and names them all in its tooltip; menus show the first one next to
// the entry. `pageKeys` are named too but work where the page has the focus (the window's
// event filter handles them there).
void SetKeys(QAction* action, const QList<QKeySequence>& keys,
             const QList<QKeySequence>& pageKeys = {}) {
    action->setShortcuts(keys);
    action->setShortcutVisibleInContextMenu(true);
    QStringList names;
    for (const QKeySequence& key : keys + pageKeys)
        names << key.toString(QKeySequence::NativeText);
    // For the next-page button the tooltip names both PageDown and Space, but only PageDown is a
    // shortcut of the action; Space reaches StepForward through eventFilter.
    action->setToolTip(
        QStringLiteral("%1 (%2)").arg(action->text(), names.join(QStringLiteral(", "))));
}

// The name of a program path's file without its folder and extension.
std::string FormName(const std::string& path) {
    // Both separators count: "dir\sub/report.v2.pdf" gives "report.v2.pdf" here, then "report.v2"
    // below.
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // dot > 0 keeps a name that only starts with a dot whole (".cfg" stays ".cfg"); an empty path
    // gives an empty name.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// The settings key of the report's IniFile: "\Software\ReportPack" keeps them under the
// organisation "ReportPack".
QString SettingsOrganisation(const std::string& iniFile) {
    // "\Software\X" becomes "/Software/X" and splits into "Software" and "X", so "X" is used. An
    // empty text or one made only of separators gives the default organisation.
    QString key = AnsiToQString(iniFile);
    key.replace(u'\\', u'/');
    const QStringList parts = key.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? QStringLiteral("ReportPack") : parts.back();
}

// Builds one node per item, depth-first in order. Each node keeps its item's 0-based page in
// Qt::UserRole for the itemClicked handler, and all nodes get the same expansion.
void AddOutlineItems(QTreeWidgetItem* parent, QTreeWidget* tree,
                     const std::vector<TfrxPreviewPages::OutlineItem>& items, bool expand) {
    for (const auto& item : items) {
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        node->setText(0, AnsiToQString(item.Text));
        node->setData(0, Qt::UserRole, item.Page);
        AddOutlineItems(node, tree, item.Children, expand);
        node->setExpanded(expand);
    }
}

} // namespace

// Order matters below: BuildToolbar needs the page view, find bar and labels it refers to, and
// LoadSettings needs the splitter it resizes.
TfrxPreviewForm::TfrxPreviewForm(TfrxReport& report, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_report(report) {
    setObjectName("TfrxPreviewForm");
    setWindowTitle(Text(ResourceKey::PreviewCaption));
    setModal(m_report.PreviewOptions.Modal);

    m_view = new PageView(report);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName("PreviewScroll");
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is rebuilt at each request from the toolbar as it is then, and is deleted when exec
    // returns and the unique_ptr goes out of scope.
    connect(m_scroll, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        std::unique_ptr<QMenu> menu = BuildContextMenu();
        menu->exec(m_scroll->mapToGlobal(at));
    });
    // Once a preparation has ended and the page has been painted, a window set to close after
    // painting saves a grab to m_screenshotFile (when one is set) and accepts. singleShot(0) runs
    // this after the paint event has returned.
    connect(m_view, &PageView::Painted, this, [this] {
        if (m_closeAfterPaint && !m_preparing && m_preparationsDone > 0)
            QTimer::singleShot(0, this, [this] {
                if (!m_screenshotFile.empty()) grab().save(PathToQString(m_screenshotFile));
                accept();
            });
    });

    m_outline = new QTreeWidget;
    m_outline->setObjectName("OutlineTree");
    m_outline->setHeaderHidden(true);
    // Outline entries hold 0-based page indices, as the prepared pages count them.
    connect(m_outline, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { SetPageNo(item->data(0, Qt::UserRole).toInt() + 1); });
    m_splitter = new QSplitter;
    m_splitter->addWidget(m_outline);
    m_splitter->addWidget(m_scroll);
    // Only the page side grows with the window; 800 is just a starting share next to the outline's
    // width.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({m_report.PreviewOptions.OutlineWidth, 800});
    m_outline->setVisible(m_report.PreviewOptions.OutlineVisible);

    m_findBar = new QWidget;
    m_findBar->setObjectName("FindBar");
    auto* findLayout = new QHBoxLayout(m_findBar);
    findLayout->setContentsMargins(4, 2, 4, 2);
    findLayout->addWidget(new QLabel(Text(ResourceKey::FindText)));
    m_findEdit = new QLineEdit;
    m_findEdit->setObjectName("FindE");
    findLayout->addWidget(m_findEdit, 1);
    auto* findNext = new QPushButton(Text(ResourceKey::FindNext));
    findNext->setObjectName("FindNextB");
    findNext->setAutoDefault(false);
    findLayout->addWidget(findNext);
    m_findCount = new QLabel;
    m_findCount->setObjectName("FindCountL");
    m_findCount->setMinimumWidth(64);
    findLayout->addWidget(m_findCount);
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { Find(m_findEdit->text()); });
    connect(m_findEdit, &QLineEdit::textEdited, this, [this] {
        // A changed text starts a new search at the next Enter or F3.
        m_hits.clear();
        m_findCount->clear();
    });
    // The first click searches; later clicks step through the hits of that search until the text
    // is edited.
    connect(findNext, &QPushButton::clicked, this, [this] {
        if (m_hits.empty())
            Find(m_findEdit->text());
        else
            FindNext();
    });
    m_findBar->hide();

    m_status = new QLabel;
    m_status->setObjectName("StatusL");
    // The timer only clears the status line after an export's saved message; ShowStatus stops it
    // so that a newer message is not cleared early.
    m_statusTimer = new QTimer(this);
    m_statusTimer->setObjectName("StatusTimer");
    m_statusTimer->setSingleShot(true);
    m_statusTimer->setInterval(kSavedMessageMs);
    connect(m_statusTimer, &QTimer::timeout, this, [this] { m_status->clear(); });

    // Besides the toolbar this builds the export menu, which sets m_pdfFilter read further down in
    // this constructor.
    BuildToolbar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_findBar);
    layout->addWidget(m_status);

    // The page takes the keys: the scroll area holds the focus, the page widget passes it on.
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_view->setFocusProxy(m_scroll);
    // The viewport's filter gives Ctrl+wheel zoom; the scroll area's filter gives Space and
    // Shift+Space paging.
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->installEventFilter(this);
    m_scroll->setFocus();

    // The title starts from the PDF filter's file name when a PDF export is registered; otherwise
    // the name stays empty and the title is the caption alone.
    if (m_pdfFilter) m_shownFileName = m_pdfFilter->FileName;
    m_view->SetZoom(m_report.PreviewOptions.Zoom);
    // LoadSettings may resize the splitter; RefreshPages and UpdateTitle then fill the labels and
    // the title for the pages already prepared.
    LoadSettings();
    RefreshPages();
    UpdateTitle();
    // From here the report's ProgressStart, Progress and ProgressStop calls reach this window.
    m_report.ProgressListener = this;
}

TfrxPreviewForm::~TfrxPreviewForm() {
    // The listener is taken back only when it is still this window, so a listener set by someone
    // else stays.
    if (m_report.ProgressListener == this) m_report.ProgressListener = nullptr;
    m_progress.reset();
}

// Every button is created even when hidden, so findChild and UpdateOutputActions find it by name.
// A null slot leaves the action for the caller to wire: ExportB opens its menu, CloseB is
// connected to close.
QAction* TfrxPreviewForm::AddButton(const char* name, const char* textKey, bool visible,
                                    void (TfrxPreviewForm::*slot)()) {
    auto* action = new QAction(Text(textKey), this);
    action->setObjectName(name);
    action->setToolTip(Text(textKey));
    action->setIcon(ToolbarIcon(QString::fromLatin1(name)));
    action->setVisible(visible);
    if (slot) connect(action, &QAction::triggered, this, slot);
    m_toolbar->addAction(action);
    return action;
}

// Window actions stay off the toolbar: added to the dialog, their keys work anywhere in it, and
// the context menu lists them after the toolbar's entries.
QAction* TfrxPreviewForm::AddWindowAction(const char* name, const char* textKey,
                                          const std::function<void()>& slot) {
    auto* action = new QAction(Text(textKey), this);
    action->setObjectName(name);
    action->setToolTip(Text(textKey));
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
    m_windowActions.push_back(action);
    return action;
}

void TfrxPreviewForm::BuildToolbar() {
    // The report's button set only decides visibility; the keys of a hidden action do not work.
    const TfrxPreviewButtons buttons = m_report.PreviewOptions.Buttons;
    auto has = [&](TfrxPreviewButton b) { return buttons.Contains(b); };
    m_toolbar = new QToolBar;
    m_toolbar->setObjectName("ToolBar");
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setIconSize(QSize(24, 24));

    SetKeys(AddButton("PrintB", ResourceKey::Print, has(pbPrint), &TfrxPreviewForm::Print),
            {QKeySequence::Print});
    SetKeys(AddButton("OpenB", ResourceKey::OpenPrepared, has(pbLoad),
                      &TfrxPreviewForm::LoadPreparedReport),
            {QKeySequence::Open});
    AddButton("SaveB", ResourceKey::SavePrepared, has(pbSave),
              &TfrxPreviewForm::SavePreparedReport);

    m_exportPopup = new QMenu(this);
    m_exportPopup->setObjectName("ExportPopup");
    BuildExportMenu();
    // ExportB has no slot of its own and is shown only when some filter is registered;
    // InstantPopup opens the menu on any click, not only on the arrow.
    QAction* exportB = AddButton("ExportB", ResourceKey::Export,
                                 has(pbExport) && !m_exportPopup->isEmpty(), nullptr);
    exportB->setMenu(m_exportPopup);
    if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(exportB)))
        button->setPopupMode(QToolButton::InstantPopup);
    // Ctrl+S takes the quick export's road (options, then the save dialog).
    SetKeys(AddButton("PdfB", ResourceKey::ExportPdf, has(pbExportQuick) && m_pdfFilter,
                      &TfrxPreviewForm::ExportQuick),
            {QKeySequence::Save});
    m_toolbar->addSeparator();

    // Ctrl+= gives zoom in without Shift on layouts where + shares the = key.
    SetKeys(AddButton("ZoomInB", ResourceKey::ZoomIn, has(pbZoom), &TfrxPreviewForm::ZoomIn),
            {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus),
             QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)});
    SetKeys(
        AddButton("ZoomOutB", ResourceKey::ZoomOut, has(pbZoom), &TfrxPreviewForm::ZoomOut),
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)});
    AddButton("WholePageB", ResourceKey::WholePage, has(pbZoom), &TfrxPreviewForm::ZoomWholePage);
    AddButton("PageWidthB", ResourceKey::PageWidth, has(pbZoom), &TfrxPreviewForm::ZoomPageWidth);
    m_zoomLabel = new QLabel;
    m_zoomLabel->setObjectName("ZoomL");
    m_zoomLabel->setMinimumWidth(48);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    // addWidget returns the label's action; hiding it hides the label along with the zoom buttons.
    m_toolbar->addWidget(m_zoomLabel)->setVisible(has(pbZoom));
    m_toolbar->addSeparator();

    SetKeys(AddButton("FindB", ResourceKey::Find, has(pbFind), &TfrxPreviewForm::ShowFindBar),
            {QKeySequence::Find});
    AddButton("OutlineB", ResourceKey::Outline, has(pbOutline), &TfrxPreviewForm::ToggleOutline);
    AddButton("PageSettingsB", ResourceKey::PageSetup, has(pbPageSetup),
              &TfrxPreviewForm::PageSetup);
    m_toolbar->addSeparator();

    const bool nav = has(pbNavigator);
    SetKeys(AddButton("FirstB", ResourceKey::FirstPage, nav, &TfrxPreviewForm::First),
            {QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home)});
    // PageUp and PageDown go through StepBack and StepForward, which first scroll within the page
    // and only then turn it.
    SetKeys(AddButton("PriorB", ResourceKey::PriorPage, nav, &TfrxPreviewForm::StepBack),
            {QKeySequence(Qt::Key_PageUp)}, {QKeySequence(Qt::SHIFT | Qt::Key_Space)});
    m_pageEdit = new QLineEdit;
    m_pageEdit->setObjectName("PageE");
    // The validator takes 1..99999; SetPageNo then clamps to the pages that exist.
    m_pageEdit->setValidator(new QIntValidator(1, 99999, m_pageEdit));
    m_pageEdit->setMaximumWidth(48);
    m_pageEdit->setAlignment(Qt::AlignCenter);
    connect(m_pageEdit, &QLineEdit::returnPressed, this,
            [this] { SetPageNo(m_pageEdit->text().toInt()); });
    m_toolbar->addWidget(m_pageEdit)->setVisible(nav);
    m_pageCount = new QLabel;
    m_pageCount->setObjectName("PageCountL");
    m_toolbar->addWidget(m_pageCount)->setVisible(nav);
    SetKeys(AddButton("NextB", ResourceKey::NextPage, nav, &TfrxPreviewForm::StepForward),
            {QKeySequence(Qt::Key_PageDown)}, {QKeySequence(Qt::Key_Space)});
    SetKeys(AddButton("LastB", ResourceKey::LastPage, nav, &TfrxPreviewForm::Last),
            {QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End)});
    m_toolbar->addSeparator();

    SetKeys(AddButton("FullScreenB", ResourceKey::FullScreen, !has(pbNoFullScreen),
                      &TfrxPreviewForm::ToggleFullScreen),
            {QKeySequence(Qt::Key_F11)});
    AddButton("CloseB", ResourceKey::Close, !has(pbNoClose), nullptr);
    // findChild finds the action because AddButton named it and parented it to this window.
    // QDialog::closeEvent rejects, so closing also ends in done.
    connect(findChild<QAction*>("CloseB"), &QAction::triggered, this, &QWidget::close);

    if (has(pbZoom))
        SetKeys(
            AddWindowAction("ZoomActualA", ResourceKey::ZoomActual, [this] { ZoomActualSize(); }),
            {QKeySequence(Qt::CTRL | Qt::Key_0)});
    if (has(pbFind)) {
        // Before a search, F3 searches the text in the find bar, or opens the bar.
        auto step = [this](bool forward) {
            if (!m_hits.empty()) {
                forward ? FindNext() : FindPrior();
            } else if (m_findEdit->text().isEmpty()) {
                ShowFindBar();
            } else if (Find(m_findEdit->text()) && !forward) {
                FindPrior();
            }
        };
        SetKeys(AddWindowAction("FindNextA", ResourceKey::FindNext, [step] { step(true); }),
                {QKeySequence(Qt::Key_F3)});
        SetKeys(AddWindowAction("FindPriorA", ResourceKey::FindPrior, [step] { step(false); }),
                {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
    }
}

// One entry per registered filter, by index. m_pdfFilter ends as the last filter whose class name
// is TfrxPDFExport, or null when there is none.
void TfrxPreviewForm::BuildExportMenu() {
    m_exportPopup->clear();
    m_pdfFilter = nullptr;
    TfrxExportFilterCollection& filters = frxExportFilters();
    for (int i = 0; i < filters.Count(); ++i) {
        TfrxCustomExportFilter* filter = filters.GetExportFilterItem(i);
        QAction* item = m_exportPopup->addAction(AnsiToQString(filter->Description() + "..."));
        item->setObjectName(QStringLiteral("ExportItem%1").arg(i));
        // The filter is looked up again at the click: the registry may have changed.
        connect(item, &QAction::triggered, this, [this, i] {
            TfrxExportFilterCollection& now = frxExportFilters();
            // An index past the current count does nothing.
            if (i < now.Count()) Export(now.GetExportFilterItem(i));
        });
        if (std::string(filter->ClassName()) == "TfrxPDFExport") m_pdfFilter = filter;
    }
}

// Mirrors the toolbar with its separators. Hidden actions are skipped, as are actions with no
// tooltip, text or name, such as the actions that carry the page box and labels.
std::unique_ptr<QMenu> TfrxPreviewForm::BuildContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName("PreviewPopup");
    for (QAction* action : m_toolbar->actions()) {
        if (action->isSeparator()) {
            menu->addSeparator();
            continue;
        }
        if (!action->isVisible() || action->toolTip().isEmpty() || action->text().isEmpty() ||
            action->objectName().isEmpty())
            continue;
        menu->addAction(action);
    }
    if (!m_windowActions.empty()) menu->addSeparator();
    for (QAction* action : m_windowActions)
        menu->addAction(action);
    return menu;
}

// ptRunning is a preparation running inside the window. It blocks paging, exporting and closing,
// drops the hits, and shows an empty sheet via SetPage(-1). Other types open a progress window
// only when the report shows progress.
void TfrxPreviewForm::ProgressStart(TfrxProgressType type, int) {
    if (type == TfrxProgressType::ptRunning) {
        m_preparing = true;
        m_hits.clear();
        m_findCount->clear();
        m_view->SetPage(-1);
        ShowStatus(AnsiToQString(FormatText(frxGet(ResourceKey::Preparing), {"1"})));
        return;
    }
    if (!m_report.ShowProgress) return;
    // Any earlier progress window is destroyed before the new one is made.
    m_progress.reset();
    m_progress = std::make_unique<TfrxProgress>(this);
}

// During a preparation the value is the page reached, shown in the status line. For printing and
// exporting it goes to the progress window, whose cancel sets report.Terminated; the printing loop
// checks it after each progress call.
void TfrxPreviewForm::Progress(TfrxProgressType type, int value) {
    const std::string number = std::to_string(value);
    if (type == TfrxProgressType::ptRunning) {
        ShowStatus(AnsiToQString(FormatText(frxGet(ResourceKey::Preparing), {number})));
        return;
    }
    if (!m_progress) return;
    // Every type other than exporting is worded as printing.
    const char* key =
        type == TfrxProgressType::ptExporting ? ResourceKey::Exporting : ResourceKey::Printing;
    m_progress->SetMessage(AnsiToQString(FormatText(frxGet(key), {number})));
    if (m_progress->Terminated()) m_report.Terminated = true;
}

void TfrxPreviewForm::ProgressStop(TfrxProgressType type, int) {
    if (type == TfrxProgressType::ptRunning) {
        // m_preparing must be cleared before SetPageNo below, which does nothing while it is set.
        // m_preparationsDone lets the close-after-paint handler know a run has ended.
        m_preparing = false;
        ++m_preparationsDone;
        // The report's errors are shown after the run ends; a run that left any made no form.
        m_preparationFailed = !m_report.Errors().Empty();
        ShowStatus({});
        FillOutline();
        RefreshPages();
        SetPageNo(1);
        UpdateOutputActions();
        emit PreparationFinished();
        // The close is done once, with reject, after PreparationFinished has gone out.
        if (m_closeAfterRun) {
            m_closeAfterRun = false;
            reject();
        }
        return;
    }
    // For printing and exporting this closes the progress window and enables the window again.
    m_progress.reset();
    setEnabled(true);
}

// Shows the "of N" count, the current page (0 when there are none) and the zoom as a rounded
// percent: 1.25 gives "125%".
void TfrxPreviewForm::RefreshPages() {
    const int count = PageCount();
    m_pageCount->setText(
        AnsiToQString(FormatText(frxGet(ResourceKey::PageOf), {std::to_string(count)})));
    m_pageEdit->setText(QString::number(count > 0 ? PageNo() : 0));
    m_zoomLabel->setText(QStringLiteral("%1%").arg(std::lround(Zoom() * 100)));
}

void TfrxPreviewForm::FillOutline() {
    m_outline->clear();
    AddOutlineItems(nullptr, m_outline, m_report.PreviewPages().Outline,
                    m_report.PreviewOptions.OutlineExpand);
}

int TfrxPreviewForm::PageCount() const {
    return m_report.PreviewPages().Count();
}

// The view counts pages from 0, the window from 1.
int TfrxPreviewForm::PageNo() const {
    return m_view->Page() + 1;
}

// Ignored while preparing. With 5 pages, 0 gives page 1 and 9 gives page 5; with none, view page 0
// is an empty sheet. CurPreviewPage is kept 1-based.
void TfrxPreviewForm::SetPageNo(int pageNo) {
    if (m_preparing) return;
    const int count = PageCount();
    const int page = count == 0 ? 0 : std::clamp(pageNo, 1, count) - 1;
    m_view->SetPage(page);
    m_report.PreviewPages().CurPreviewPage = page + 1;
    RefreshPages();
}

// First and Last also scroll to the top or bottom of that page; Prior and Next keep the scroll
// position.
void TfrxPreviewForm::First() {
    SetPageNo(1);
    m_scroll->verticalScrollBar()->setValue(0);
}
void TfrxPreviewForm::Prior() {
    SetPageNo(PageNo() - 1);
}
void TfrxPreviewForm::Next() {
    SetPageNo(PageNo() + 1);
}
void TfrxPreviewForm::Last() {
    SetPageNo(PageCount());
    m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
}

// Scrolls one screen down within the page; at its bottom it turns to the next page at its top; at
// the bottom of the last page nothing happens.
void TfrxPreviewForm::StepForward() {
    QScrollBar* bar = m_scroll->verticalScrollBar();
    if (bar->value() < bar->maximum()) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    } else if (PageNo() < PageCount()) {
        Next();
        bar->setValue(0);
    }
}

// The mirror of StepForward: at the top of a page it turns back and shows that page's bottom.
void TfrxPreviewForm::StepBack() {
    QScrollBar* bar = m_scroll->verticalScrollBar();
    if (bar->value() > bar->minimum()) {
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    } else if (PageNo() > 1) {
        Prior();
        bar->setValue(bar->maximum());
    }
}

double TfrxPreviewForm::Zoom() const {
    return m_view->Zoom();
}

// Buttons and keys zoom about the viewport's centre, so the point there stays in place.
void TfrxPreviewForm::SetZoom(double zoom) {
    SetZoomAt(zoom, m_scroll->viewport()->rect().center());
}

// The anchor is in viewport pixels, and mapFrom includes the current scroll offset. Example: zoom
// 1 to 2 with the anchor at (100, 50) mapping to (110, 60) gives paper point (100, 50); at zoom 2
// that is (210, 110), so the bars go to 110 and 60.
void TfrxPreviewForm::SetZoomAt(double zoom, const QPoint& anchor) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    const double before = Zoom();
    // The paper point under the anchor, in report pixels.
    const QPointF inView = m_view->mapFrom(m_scroll->viewport(), QPointF(anchor));
    const QPointF paper((inView.x() - PageView::kBorder) / before,
                        (inView.y() - PageView::kBorder) / before);
    m_view->SetZoom(zoom);
    // The scroll area has taken the new size (a resize of a shown widget arrives at once);
    // scroll so that the point comes back under the anchor, as far as the bars reach.
    const QPointF now(PageView::kBorder + paper.x() * zoom, PageView::kBorder + paper.y() * zoom);
    m_scroll->horizontalScrollBar()->setValue(static_cast<int>(std::lround(now.x() - anchor.x())));
    m_scroll->verticalScrollBar()->setValue(static_cast<int>(std::lround(now.y() - anchor.y())));
    RefreshPages();
}

void TfrxPreviewForm::ZoomIn() {
    SetZoom(Zoom() + kZoomStep);
}

void TfrxPreviewForm::ZoomOut() {
    SetZoom(Zoom() - kZoomStep);
}

void TfrxPreviewForm::ZoomActualSize() {
    SetZoom(1);
}

// Fits the whole paper inside the viewport less a border on each side. Example: viewport 620x570
// gives room 600x550; paper 800x1100 gives min(0.75, 0.5) = 0.5.
void TfrxPreviewForm::ZoomWholePage() {
    const QSizeF paper = m_view->PaperSize();
    const QSize room = m_scroll->viewport()->size() - QSize(2, 2) * PageView::kBorder;
    SetZoom(std::min(room.width() / paper.width(), room.height() / paper.height()));
}

// Fits the paper's width. When the vertical bar is hidden its width is held back as well, since a
// taller page may bring it in.
void TfrxPreviewForm::ZoomPageWidth() {
    const QSizeF paper = m_view->PaperSize();
    const int scrollBar = m_scroll->verticalScrollBar()->sizeHint().width();
    const int room = m_scroll->viewport()->width() - 2 * PageView::kBorder -
                     (m_scroll->verticalScrollBar()->isVisible() ? 0 : scrollBar);
    SetZoom(room / paper.width());
}

void TfrxPreviewForm::ShowFindBar() {
    m_findBar->show();
    m_findEdit->setFocus();
    m_findEdit->selectAll();
}

// The hits stay, so F3 goes on with the same search after the bar is closed.
void TfrxPreviewForm::CloseFindBar() {
    m_findBar->hide();
    m_view->SetHighlight(std::nullopt);
    m_scroll->setFocus();
}

// Runs a new search over all prepared pages, case-insensitive, starting at the first hit. Returns
// whether anything was found.
bool TfrxPreviewForm::Find(const QString& text) {
    m_findBar->show();
    if (m_findEdit->text() != text) m_findEdit->setText(text);
    m_hits = FindInPages(m_report.PreviewPages(), text);
    m_hitIndex = 0;
    if (m_hits.empty()) {
        m_view->SetHighlight(std::nullopt);
        m_findCount->clear();
        ShowStatus(AnsiToQString(FormatText(frxGet(ResourceKey::NotFound), {QStringToAnsi(text)})));
        return false;
    }
    ShowHit();
    return true;
}

bool TfrxPreviewForm::FindNext() {
    if (m_hits.empty()) return false;
    // Wraps around: with 3 hits, index 2 goes to 0. In FindPrior, adding the size before
    // subtracting 1 keeps the unsigned sum from going below zero.
    m_hitIndex = (m_hitIndex + 1) % m_hits.size();
    ShowHit();
    return true;
}

bool TfrxPreviewForm::FindPrior() {
    if (m_hits.empty()) return false;
    m_hitIndex = (m_hitIndex + m_hits.size() - 1) % m_hits.size();
    ShowHit();
    return true;
}

QString TfrxPreviewForm::FindCountText() const {
    return m_findCount->text();
}

// Turns to the hit's page, marks it, and scrolls so its centre shows with a margin of half the box
// plus 20 px across and 40 px down. The count label shows its number, the status line its context.
void TfrxPreviewForm::ShowHit() {
    const FindHit& hit = m_hits[m_hitIndex];
    SetPageNo(hit.Page + 1);
    m_view->SetHighlight(hit.Rect);
    const QRect box = m_view->HighlightRect();
    m_scroll->ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + 20,
                            box.height() / 2 + 40);
    m_findCount->setText(
        AnsiToQString(FormatText(frxGet(ResourceKey::FoundOf),
                                 {std::to_string(m_hitIndex + 1), std::to_string(m_hits.size())})));
    ShowStatus(hit.Context);
}

void TfrxPreviewForm::ToggleOutline() {
    m_outline->setVisible(!m_outline->isVisible());
}

void TfrxPreviewForm::ToggleFullScreen() {
    if (isFullScreen()) {
        LeaveFullScreen();
        return;
    }
    // The full-screen and minimized bits are dropped, so LeaveFullScreen and SaveSettings see only
    // maximized or normal.
    m_stateBeforeFullScreen = windowState() & ~(Qt::WindowFullScreen | Qt::WindowMinimized);
    showFullScreen();
}

void TfrxPreviewForm::LeaveFullScreen() {
    // Back to the state before: maximized when it was, else the normal geometry.
    if (m_stateBeforeFullScreen & Qt::WindowMaximized)
        showMaximized();
    else
        showNormal();
}

QString TfrxPreviewForm::StatusText() const {
    return m_status->text();
}

// Stopping the timer keeps an earlier saved message's timeout from clearing this text; Export
// restarts it after its own message.
void TfrxPreviewForm::ShowStatus(const QString& text) {
    m_statusTimer->stop();
    m_status->setText(text);
}

// Errors go through the report's error display, worded like every other error box.
void TfrxPreviewForm::ShowError(const std::string& message) {
    m_report.ShowErrors(ErrorBoxText({message}));
}

// The form name of m_shownFileName; it is empty when there is no file name, and the title is then
// the caption alone.
QString TfrxPreviewForm::ShownName() const {
    return AnsiToQString(FormName(m_shownFileName));
}

void TfrxPreviewForm::UpdateTitle() {
    const QString name = ShownName();
    setWindowTitle(name.isEmpty() ? Text(ResourceKey::PreviewCaption)
                                  : Text(ResourceKey::PreviewCaption) + " - " + name);
}

// After a failed preparation Print, Export and PDF are disabled and their tooltips say why.
// Otherwise the tooltip is rebuilt with the action's first key only.
void TfrxPreviewForm::UpdateOutputActions() {
    const bool on = !m_preparationFailed;
    for (const char* name : {"PrintB", "ExportB", "PdfB"}) {
        auto* action = findChild<QAction*>(name);
        if (!action) continue;
        action->setEnabled(on);
        const QString text = action->text();
        const QString keys =
            action->shortcut().isEmpty()
                ? QString()
                : " (" + action->shortcut().toString(QKeySequence::NativeText) + ")";
        action->setToolTip(on ? text + keys : text + " - " + Text(ResourceKey::PreparationFailed));
    }
}

// One high-resolution printer is kept for the window's life. Until page setup has been accepted,
// each call sets its layout from the page shown; with no page there the layout is left alone.
QPrinter& TfrxPreviewForm::Printer() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!m_pageLayoutChosen) {
        if (TfrxReportPage* page = m_report.PreviewPages().GetPage(std::max(0, PageNo() - 1)))
            m_printer->setPageLayout(PageLayoutOf(*page));
        m_printer->setFullPage(true);
    }
    return *m_printer;
}

// Keeps the margins chosen in the dialogs but puts back the shown page's paper size and
// orientation.
void TfrxPreviewForm::KeepFormPaper(QPrinter& printer) {
    TfrxReportPage* page = m_report.PreviewPages().GetPage(std::max(0, PageNo() - 1));
    if (!page) return;
    QPageLayout layout = PageLayoutOf(*page);
    layout.setMargins(printer.pageLayout().margins(QPageLayout::Millimeter));
    printer.setPageLayout(layout);
}

void TfrxPreviewForm::PageSetup() {
    // The form is a sheet of its own paper and orientation, which the preview shows: another
    // paper or landscape would print it shrunk into a corner. Page setup therefore offers what
    // applies to it (margins, paper source) and greys the rest; the form's paper and
    // orientation are put back whatever the dialog returns.
    QPageSetupDialog dialog(&Printer(), this);
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
        const QString name = child->objectName();
        // The widgets are found by their object names in Qt's page setup dialog; the radio buttons
        // are greyed along with them.
        if (name == "pageSizeCombo" || name == "pageWidth" || name == "pageHeight" ||
            name.startsWith("pagesPerSheet") || qobject_cast<QRadioButton*>(child))
            child->setEnabled(false);
    }
    if (dialog.exec() != QDialog::Accepted) return;
    // From now on Printer() no longer resets the layout, so the chosen margins last for later
    // prints.
    m_pageLayoutChosen = true;
    KeepFormPaper(*m_printer);
}

// Does nothing while preparing, after a failed preparation or with no pages.
void TfrxPreviewForm::Print() {
    if (m_preparing || m_preparationFailed || PageCount() == 0) return;
    QPrinter& printer = Printer();
    // The job is named after the form, as its PDF file is.
    printer.setDocName(ShownName());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, PageCount());
    if (dialog.exec() != QDialog::Accepted) return;
    KeepFormPaper(printer);
    // A page range prints from..to, the current page prints only PageNo(), and any other range
    // passes 0 and 0, which prints all pages.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = PageNo();
    }
    try {
        PrintPreparedPages(m_report, printer, from, to);
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
    setEnabled(true);
    m_scroll->setFocus(); // not the page number box (see Export)
}

// On success the file's pages, name and fields replace the shown ones and the failed flag clears.
// On failure the pages stay as they were and the error is shown. Either way the search, outline,
// page, title and actions are refreshed.
void TfrxPreviewForm::LoadPreparedReport() {
    if (m_preparing) return;
    const QString file =
        QFileDialog::getOpenFileName(this, Text(ResourceKey::OpenPrepared), {},
                                     QtNameFilters(frxGet(ResourceKey::PreparedFilter)));
    if (file.isEmpty()) return;
    try {
        const PreparedReportRecord record =
            cf::LoadPreparedReport(m_report.PreviewPages(), QStringToPath(file));
        // The form shown is the file's: its name, its record.
        m_shownFileName = record.ExportFileName;
        // Cleared first, so only the file's fields remain; a file without a record leaves no
        // variables.
        m_report.Variables.Clear();
        for (const auto& [name, value] : record.Fields)
            m_report.Variables.Set(name, Variant(value));
        m_preparationFailed = false;
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
    m_hits.clear();
    m_findCount->clear();
    FillOutline();
    SetPageNo(1);
    UpdateTitle();
    UpdateOutputActions();
}

// The record is the shown file name and every report variable as ANSI text, in the variables'
// order.
void TfrxPreviewForm::SavePreparedReport() {
    if (m_preparing || PageCount() == 0) return;
    QFileDialog dialog(this, Text(ResourceKey::SavePrepared));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QtNameFilters(frxGet(ResourceKey::PreparedFilter)));
    // mid(1) drops the first character, the dot of the extension.
    dialog.setDefaultSuffix(AnsiToQString(frxGet(ResourceKey::PreparedExt)).mid(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    PreparedReportRecord record;
    record.ExportFileName = m_shownFileName;
    for (int i = 0; i < m_report.Variables.Count(); ++i) {
        const TfrxVariable& item = m_report.Variables.Items(i);
        record.Fields.emplace_back(item.Name, item.Value.AsAnsi());
    }
    try {
        cf::SavePreparedReport(m_report.PreviewPages(), QStringToPath(dialog.selectedFiles()[0]),
                               record);
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void TfrxPreviewForm::Export(TfrxCustomExportFilter* filter) {
    // A preparation running in the window blocks every export, and a failed one leaves no form
    // to export.
    if (m_preparing || m_preparationFailed || !filter) return;
    // The PDF export names the file after the form shown.
    if (filter == m_pdfFilter) filter->FileName = m_shownFileName;
    // The export is told which page is shown, counted from 1.
    m_report.PreviewPages().CurPreviewPage = PageNo();
    // The page is not repainted while the export runs; updates come back whether or not it fails.
    m_view->setUpdatesEnabled(false);
    bool saved = false;
    try {
        saved = m_report.PreviewPages().Export(filter);
    } catch (const std::exception& e) {
        // The export's failure, with the user's message, is shown here.
        m_progress.reset();
        ShowError(e.what());
    }
    m_view->setUpdatesEnabled(true);
    setEnabled(true);
    // The window was disabled while the dialogs ran; enabled again, it would give the focus to
    // its first control, the page number box, where the next keys would change the page.
    m_scroll->setFocus();
    // Only a finished export with a file name shows where it went, through MapDrivePath; the timer
    // clears the message after kSavedMessageMs.
    if (saved && !filter->FileName.empty()) {
        ShowStatus(AnsiToQString(
            FormatText(frxGet(ResourceKey::Saved),
                       {QStringToAnsi(PathToQString(MapDrivePath(filter->FileName)))})));
        m_statusTimer->start();
    }
}

// Does nothing when no PDF filter is registered.
void TfrxPreviewForm::ExportQuick() {
    if (m_pdfFilter) Export(m_pdfFilter);
}

void TfrxPreviewForm::closeEvent(QCloseEvent* event) {
    // No closing while a preparation runs in the window.
    if (m_preparing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Accept, reject and close all end here. The call is refused while a preparation runs, and the
// settings are saved before the dialog ends.
void TfrxPreviewForm::done(int result) {
    if (m_preparing) return;
    SaveSettings();
    QDialog::done(result);
}

// Escape first closes the find bar, then leaves full screen, and only then rejects the dialog.
// Escape with modifiers goes to QDialog.
void TfrxPreviewForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_findBar->isVisible())
            CloseFindBar();
        else if (isFullScreen())
            LeaveFullScreen();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrxPreviewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The page area takes the focus each time the window is shown, so the keys work at once.
    m_scroll->setFocus();
}

bool TfrxPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Ctrl+wheel is consumed even when the vertical delta is 0, so the scroll area never
        // scrolls with Ctrl held.
        if (wheel->modifiers() & Qt::ControlModifier) {
            // One step per turn of the wheel, whatever its resolution.
            const int delta = wheel->angleDelta().y();
            if (delta != 0)
                SetZoomAt(Zoom() + (delta > 0 ? kZoomStep : -kZoomStep),
                          wheel->position().toPoint());
            return true;
        }
    }
    // Space and Shift+Space page through the form where the page has the focus; elsewhere
    // they stay with the control (a button, a text box).
    if (watched == m_scroll && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Space alone or with Shift pages; any other modifier leaves the key to the scroll
        // area.
        if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::ShiftModifier) == 0) {
            key->modifiers() & Qt::ShiftModifier ? StepBack() : StepForward();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The geometry is restored when saved, else the window is 800x600. Maximized and the outline width
// fall back to the report's preview options, and the page side keeps at least 400 px.
void TfrxPreviewForm::LoadSettings() {
    QSettings settings(SettingsOrganisation(m_report.IniFile), QStringLiteral("Preview"));
    const QByteArray geometry = settings.value("Form/Geometry").toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    else
        resize(800, 600);
    const bool maximized =
        settings.value("Form/Maximized", m_report.PreviewOptions.Maximized).toBool();
    if (maximized) setWindowState(windowState() | Qt::WindowMaximized);
    const int outlineWidth =
        settings.value("Form/OutlineWidth", m_report.PreviewOptions.OutlineWidth).toInt();
    m_splitter->setSizes({outlineWidth, std::max(400, width() - outlineWidth)});
}

void TfrxPreviewForm::SaveSettings() {
    QSettings settings(SettingsOrganisation(m_report.IniFile), QStringLiteral("Preview"));
    // Full screen is a passing state: the window keeps the state it had before it.
    const bool fullScreen = isFullScreen();
    const bool maximized =
        fullScreen ? m_stateBeforeFullScreen.testFlag(Qt::WindowMaximized) : isMaximized();
    settings.setValue("Form/Maximized", maximized);
    // The geometry is written only in the normal state, so a maximized or full-screen session
    // keeps the last normal geometry. The outline width is saved only while the outline shows.
    if (!maximized && !fullScreen && !isMinimized())
        settings.setValue("Form/Geometry", saveGeometry());
    if (m_outline->isVisible()) settings.setValue("Form/OutlineWidth", m_outline->width());
}

} // namespace cf
