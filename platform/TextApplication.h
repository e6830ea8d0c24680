// Starting the GUI's application object only when text is first drawn on a canvas.
#pragma once

#include <functional>

namespace cf {

// A front end that starts the application object on demand sets how; drawing text calls
// StartApplicationForText before it needs the object. Without a starter nothing is started.
void SetTextApplicationStarter(std::function<void()> start);
void StartApplicationForText();

} // namespace cf
