// A compile error with the 1-based line and column where it was found.
#pragma once

#include "platform/Exception.h"

#include <string>

namespace cf::detail {

class CompileError : public Exception {
public:
    CompileError(const std::string& message, int line, int column)
        : Exception(message), m_line(line), m_column(column) {}
    int Line() const { return m_line; }
    int Column() const { return m_column; }

private:
    int m_line;
    int m_column;
};

} // namespace cf::detail
