// Hands a finished file to the desktop ("open after export"); the GUI installs one.
#pragma once

#include <string>

namespace cf {

class IShellOpener {
public:
    virtual ~IShellOpener() = default;
    // Opens the file with the desktop's handler; the result is not examined.
    virtual void Open(const std::string& fileName) = 0;
};

} // namespace cf
