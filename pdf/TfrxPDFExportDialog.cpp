// The PDF export's options dialog run: properties into the controls, the controls back, the save
// dialog.
#include "pdf/TfrxPDFExportDialog.h"

#include "pdf/PdfExportOptions.h"
#include "pdf/TfrxPDFExport.h"
#include "platform/CodePage.h"
#include "platform/DrivePath.h"
#include "platform/Resources.h"
#include "report/TfrxReport.h"

namespace cf {
namespace {

std::function<std::unique_ptr<TfrxPDFExportDialog>()>& DialogFactory() {
    static std::function<std::unique_ptr<TfrxPDFExportDialog>()> factory;
    return factory;
}

void FillControls(const TfrxPDFExport& e, TfrxPDFExportDialog::ControlStates& c) {
    FillOptionControls(PdfExportOptions(), e, c);
    c.OutlineCBEnabled = e.Outline;
    c.AllRB = true;
    c.CurPageRB = false;
    c.PageNumbersRB = false;
    if (!e.PageNumbers.empty()) {
        c.PageNumbersE = e.PageNumbers;
        c.AllRB = false;
        c.PageNumbersRB = true;
    }
}

void CopyBack(const TfrxPDFExportDialog::ControlStates& c, TfrxPDFExport& e) {
    CopyOptionControls(PdfExportOptions(), c, e);
    e.PageNumbers.clear();
    // The flag follows the choice both ways, so choosing "all" after "current page" exports
    // every page again.
    e.CurPage = c.CurPageRB;
    if (!c.CurPageRB && c.PageNumbersRB) e.PageNumbers = c.PageNumbersE;
}

} // namespace

bool TfrxPDFExportDialog::AcceptsPageNumberChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u',' || c == u'-' || c == u'\b';
}

void TfrxPDFExportDialog::SetFactory(
    std::function<std::unique_ptr<TfrxPDFExportDialog>()> factory) {
    DialogFactory() = std::move(factory);
}

std::unique_ptr<TfrxPDFExportDialog> TfrxPDFExportDialog::Create() {
    return DialogFactory() ? DialogFactory()() : nullptr;
}

TModalResult TfrxPDFExport::ShowModal() {
    if (Title.empty() && Report) Title = AnsiToWide(Report->ReportOptions.Name);
    if (Stream) return mrOk;
    Outline = Report ? Report->PreviewOptions.OutlineVisible : true;

    std::unique_ptr<TfrxPDFExportDialog> dialog = TfrxPDFExportDialog::Create();
    if (!dialog) return mrOk;
    TfrxPDFExportDialog::SaveDialogSettings& save = dialog->SaveDialog1;
    save.OverwritePrompt = OverwritePrompt;
    save.Filter = frxGet(8707);
    save.DefaultExt = frxGet(8708);
    // A report read from no file has no name to offer, so the name stays empty then.
    if (!FileName.empty()) save.FileName = MapDrivePath(FileName);

    FillControls(*this, dialog->Controls);
    TModalResult result = dialog->ExecuteOptions();
    if (result != mrOk) return mrCancel;

    CopyBack(dialog->Controls, *this);
    if (!DefaultPath.empty()) save.InitialDir = MapDrivePath(DefaultPath);
    if (dialog->ExecuteSave())
        FileName = save.FileName;
    else
        result = mrCancel;
    return result;
}

} // namespace cf
