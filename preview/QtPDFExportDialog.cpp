// Runs the options form and a QFileDialog set up from the save dialog's settings.
#include "preview/QtPDFExportDialog.h"

#include "preview/PDFExportOptionsForm.h"
#include "preview/QtText.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace cf {

// Fills the options form from Controls and copies it back only when the form is accepted, so a
// cancel leaves the options as they were and returns mrCancel.
TModalResult QtPDFExportDialog::ExecuteOptions() {
    PDFExportOptionsForm form(QApplication::activeWindow());
    form.Fill(Controls);
    if (form.exec() != QDialog::Accepted) return mrCancel;
    form.Read(Controls);
    return mrOk;
}

// Qt's own (non-native) save dialog, built from the SaveDialog1 settings; on acceptance the first
// chosen file goes back into SaveDialog1.FileName, and false means nothing was chosen.
bool QtPDFExportDialog::ExecuteSave() {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("SaveDialog1");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !SaveDialog1.OverwritePrompt);
    dialog.setNameFilter(QtNameFilters(SaveDialog1.Filter));
    QString suffix = AnsiToQString(SaveDialog1.DefaultExt);
    // Qt takes the default suffix without its dot: ".pdf" becomes "pdf".
    if (suffix.startsWith(u'.')) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    const QFileInfo preset(PathToQString(SaveDialog1.FileName));
    // InitialDir wins; otherwise an absolute preset name gives its folder, and a relative one
    // keeps the dialog's default folder. Only the name part is preselected.
    if (!SaveDialog1.InitialDir.empty())
        dialog.setDirectory(PathToQString(SaveDialog1.InitialDir));
    else if (!SaveDialog1.FileName.empty() && preset.isAbsolute())
        dialog.setDirectory(preset.absolutePath());
    if (!SaveDialog1.FileName.empty()) dialog.selectFile(preset.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    SaveDialog1.FileName = QStringToPath(dialog.selectedFiles().front());
    return true;
}

} // namespace cf
