// "Open after export" without a GUI: hands the written file to the desktop's opener, xdg-open.
#pragma once

#include "pdf/IShellOpener.h"

#include <string>

namespace cf {

// Runs `xdg-open FILE` and waits for it. When the file cannot be opened (no display, no
// xdg-open on the PATH, or xdg-open failing) it says why on standard error, prefixed with
// `program`; the export itself stays a success.
class XdgShellOpener : public IShellOpener {
public:
    explicit XdgShellOpener(std::string program) : m_program(std::move(program)) {}
    void Open(const std::string& fileName) override;

private:
    std::string m_program;
};

} // namespace cf
