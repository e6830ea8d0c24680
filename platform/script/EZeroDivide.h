// Error raised by a floating-point division by zero in a script, which the report may ignore.
#pragma once

#include "platform/Exception.h"

namespace cf {

class EZeroDivide : public Exception {
public:
    EZeroDivide() : Exception("Floating point division by zero") {}
};

} // namespace cf
