// Error raised by an integer division or remainder by zero in a script.
#pragma once

#include "platform/Exception.h"

namespace cf {

class EDivByZero : public Exception {
public:
    EDivByZero() : Exception("Division by zero") {}
};

} // namespace cf
