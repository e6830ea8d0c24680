// Installs the Qt implementations of the application's windows for as long as it lives.
#pragma once

#include <string>

namespace cf {

struct GuiOptions {
    // Close the preview on its own once the preparation inside it has finished and the page
    // has been painted (for runs of the program by tests).
    bool ClosePreviewAfterPaint = false;
    // With ClosePreviewAfterPaint: a PNG file that receives a picture of the window just before
    // it closes; empty for none.
    std::string PreviewScreenshot;
};

// Needs a QApplication. Installs: the message box (QMessageBox), the timers (QTimer), message
// processing during long operations, the preview window, the PDF options and save dialogs and
// "open after export". Report objects made while it lives get Qt timers, so make it first.
class GuiServices {
public:
    explicit GuiServices(GuiOptions options = {});
    ~GuiServices();
    GuiServices(const GuiServices&) = delete;
    GuiServices& operator=(const GuiServices&) = delete;
};

} // namespace cf
