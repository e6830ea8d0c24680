// Opens a file through QDesktopServices.
#include "preview/DesktopShellOpener.h"

#include "preview/QtText.h"

#include <QDesktopServices>
#include <QUrl>

namespace cf {

void DesktopShellOpener::Open(const std::string& fileName) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(PathToQString(fileName)));
}

} // namespace cf
