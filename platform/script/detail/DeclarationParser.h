// Reads the Pascal-style declaration a function is registered with, e.g.
// "macrofunction SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant".
#pragma once

#include "platform/script/detail/FunctionSignature.h"

#include <string_view>

namespace cf::detail {

// Raises cf::Exception when the declaration cannot be read.
FunctionSignature ParseDeclaration(std::string_view declaration);

} // namespace cf::detail
