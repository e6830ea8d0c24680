// "Open after export": hands the written file to the desktop's handler.
#pragma once

#include "pdf/IShellOpener.h"

namespace cf {

class DesktopShellOpener : public IShellOpener {
public:
    void Open(const std::string& fileName) override;
};

} // namespace cf
