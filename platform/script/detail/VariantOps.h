// The operators of script expressions applied to variants.
#pragma once

#include "platform/script/detail/AstNode.h"

#include "platform/Variant.h"

namespace cf::detail {

// Arithmetic and comparison of two values: + adds numbers and joins texts (a number joined to a
// text gives its text), / is real division, % the integer remainder. Null in arithmetic gives
// null; null equals only null and orders below everything. Raises cf::Exception (EZeroDivide,
// EDivByZero for division by zero) when the operands do not fit the operator.
Variant ApplyBinary(Operator op, const Variant& left, const Variant& right);

// Unary minus, plus and logical not.
Variant ApplyUnary(Operator op, const Variant& operand);

// The truth of a value in a condition.
bool IsTrue(const Variant& value);

} // namespace cf::detail
