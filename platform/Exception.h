// The framework's base error class: every failure the user may see travels as one of these.
#pragma once

#include <stdexcept>
#include <string>

namespace cf {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    const std::string& Message() const { return m_message = what(), m_message; }

private:
    mutable std::string m_message;
};

// Raised when a report run is cancelled by the user; ends an export quietly.
class EExportTerminated : public Exception {
public:
    EExportTerminated() : Exception("Export terminated") {}
};

} // namespace cf
