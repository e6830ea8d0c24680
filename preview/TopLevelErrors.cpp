// Errors that reach the top of the GUI program, shown in the error box.
#include "preview/TopLevelErrors.h"

#include "platform/Resources.h"
#include "preview/QtMessageBox.h"

#include <exception>
#include <string>

namespace cf {
namespace {

// The box is a QMessageBox of its own: the one the GUI services install may already be gone.
void ShowError(const std::string& message) {
    QtMessageBox().Show(ErrorBoxText({message}), frxGet(ResourceKey::ErrorCaption),
                        MessageIcon::Error, MessageButtons::Ok, MessageResult::Ok);
}

} // namespace

int RunShowingErrors(const std::function<int()>& body, int failureCode) {
    try {
        return body();
    } catch (const std::exception& e) {
        ShowError(e.what());
    } catch (...) {
        ShowError("unknown error");
    }
    return failureCode;
}

} // namespace cf
