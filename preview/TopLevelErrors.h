// The last stop of an error in the GUI program: the error box, then a failing exit code.
#pragma once

#include <functional>

namespace cf {

// Runs body and returns what it returns. An error that escapes body is shown in the program's
// error box (caption "Eroare", "A aparut urmatoarea eroare:" CR LF, the message, CR LF), and
// the result is failureCode. Needs a QApplication; works with or without the GUI services.
int RunShowingErrors(const std::function<int()>& body, int failureCode);

} // namespace cf
