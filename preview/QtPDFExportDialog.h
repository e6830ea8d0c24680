// The PDF options dialog and its save-file dialog, shown as Qt dialogs.
#pragma once

#include "pdf/TfrxPDFExportDialog.h"

class QFileDialog;

namespace cf {

class QtPDFExportDialog : public TfrxPDFExportDialog {
public:
    TModalResult ExecuteOptions() override;
    bool ExecuteSave() override;
};

} // namespace cf
