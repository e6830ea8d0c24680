// Small drawn icons of the preview's toolbar buttons, so the toolbar needs no icon theme.
#pragma once

#include <QIcon>

namespace cf {

// The icon of a toolbar button by its object name ("PrintB", "ZoomInB", ...); a null icon for
// a name it does not know.
QIcon ToolbarIcon(const QString& buttonName);

} // namespace cf
