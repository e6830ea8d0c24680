// Wires the Qt windows into the application object, the report and the PDF export.
#include "preview/GuiServices.h"

#include "pdf/TfrxPDFExport.h"
#include "pdf/TfrxPDFExportDialog.h"
#include "preview/DesktopShellOpener.h"
#include "preview/QtMessageBox.h"
#include "preview/QtPDFExportDialog.h"
#include "preview/QtTimer.h"
#include "preview/TfrxPreviewForm.h"

#include <QApplication>

namespace cf {
namespace {

// The preview window that the report factory makes each time a report is shown; it keeps its own
// copy of the options given to GuiServices.
class QtPreviewWindow : public IPreviewWindow {
public:
    explicit QtPreviewWindow(GuiOptions options) : m_options(options) {}
    void ShowModal(TfrxReport& report) override {
        // The form is modal and parented to whichever window is active; it lives on the stack
        // until exec returns, so each preview gets a fresh form.
        TfrxPreviewForm form(report, QApplication::activeWindow());
        form.SetCloseAfterPaint(m_options.ClosePreviewAfterPaint, m_options.PreviewScreenshot);
        form.exec();
    }

private:
    GuiOptions m_options;
};

} // namespace

// Each step replaces an application-wide hook. Timers and preview windows are installed as
// factories, so every request gets a new Qt object.
GuiServices::GuiServices(GuiOptions options) {
    TApplication& app = TApplication::Instance();
    app.SetMessageBox(std::make_unique<QtMessageBox>());
    app.TimerFactory = [] { return std::make_unique<QtTimer>(); };
    app.ProcessMessagesHook = [] { QCoreApplication::processEvents(); };
    TfrxReport::SetPreviewWindowFactory(
        [options] { return std::make_unique<QtPreviewWindow>(options); });
    TfrxPDFExportDialog::SetFactory([] { return std::make_unique<QtPDFExportDialog>(); });
    TfrxPDFExport::SetShellOpener(std::make_unique<DesktopShellOpener>());
}

// Clears each hook in the reverse order of installation, so the application, report and export
// classes hold no Qt implementation once this object is gone.
GuiServices::~GuiServices() {
    TApplication& app = TApplication::Instance();
    TfrxPDFExport::SetShellOpener(nullptr);
    TfrxPDFExportDialog::SetFactory(nullptr);
    TfrxReport::SetPreviewWindowFactory(nullptr);
    app.ProcessMessagesHook = nullptr;
    app.TimerFactory = nullptr;
    app.SetMessageBox(nullptr);
}

} // namespace cf
