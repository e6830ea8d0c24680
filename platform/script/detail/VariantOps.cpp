// Script operators over the framework's variant.
#include "platform/script/detail/VariantOps.h"

#include "platform/script/EDivByZero.h"
#include "platform/script/EZeroDivide.h"

#include "platform/Exception.h"

#include <cstdint>
#include <limits>
#include <string>

namespace cf::detail {
namespace {

using Kind = Variant::Kind;

// Integer-valued kinds combine as 64-bit integers; booleans count as -1 and 0.
bool IsIntegral(const Variant& v) {
    return v.GetKind() == Kind::Int || v.GetKind() == Kind::Bool;
}

// Joins as wide text when either side is wide, otherwise as 8-bit text. The other operand is
// converted with AsWide or AsAnsi.
Variant Join(const Variant& left, const Variant& right) {
    if (left.GetKind() == Kind::WideString || right.GetKind() == Kind::WideString)
        return Variant(left.AsWide() + right.AsWide());
    return Variant(left.AsAnsi() + right.AsAnsi());
}

Variant Arithmetic(Operator op, const Variant& left, const Variant& right) {
    // % always works on integers, whatever the operand kinds. The remainder takes the sign of the
    // left side, as in C++, so -7 % 2 gives -1.
    if (op == Operator::Mod) {
        std::int64_t a = left.AsInt();
        std::int64_t b = right.AsInt();
        if (b == 0) throw EDivByZero();
        // The smallest integer % -1 would overflow; the remainder is 0 anyway.
        if (b == -1) return Variant(std::int64_t{0});
        return Variant(a % b);
    }
    // Division never takes the integer path, so 7 / 2 gives 3.5.
    if (IsIntegral(left) && IsIntegral(right) && op != Operator::Div) {
        std::int64_t a = left.AsInt();
        std::int64_t b = right.AsInt();
        std::int64_t r = 0;
        // Starts as true so that an operator without a case below falls through to the real-number
        // path, which throws for it.
        bool overflow = true;
        switch (op) {
        case Operator::Add:
            overflow = __builtin_add_overflow(a, b, &r);
            break;
        case Operator::Sub:
            overflow = __builtin_sub_overflow(a, b, &r);
            break;
        case Operator::Mul:
            overflow = __builtin_mul_overflow(a, b, &r);
            break;
        default:
            break;
        }
        // Integer results stay integers unless they overflow. For example, 9223372036854775807 + 1
        // gives about 9.22e18 as a double.
        if (!overflow) return Variant(r);
        // On overflow the result is given as a real number.
    }
    double a = left.AsDouble();
    double b = right.AsDouble();
    switch (op) {
    case Operator::Add:
        return Variant(a + b);
    case Operator::Sub:
        return Variant(a - b);
    case Operator::Mul:
        return Variant(a * b);
    case Operator::Div:
        // Real division by zero raises EZeroDivide, while % raises EDivByZero above.
        if (b == 0) throw EZeroDivide();
        return Variant(a / b);
    default:
        break;
    }
    throw Exception("Invalid variant operation");
}

// -1, 0 or 1; null is below everything.
int Compare(const Variant& left, const Variant& right) {
    if (left.IsNull() || right.IsNull()) {
        // Two nulls compare equal.
        if (left.IsNull() && right.IsNull()) return 0;
        return left.IsNull() ? -1 : 1;
    }
    if (left.IsString() && right.IsString()) {
        if (left.GetKind() == Kind::WideString || right.GetKind() == Kind::WideString) {
            int c = left.AsWide().compare(right.AsWide());
            // (c > 0) - (c < 0) maps any compare result onto -1, 0 or 1.
            return (c > 0) - (c < 0);
        }
        // Byte order: texts are compared as unsigned 8-bit characters.
        int c = left.AnsiPtr()->compare(*right.AnsiPtr());
        return (c > 0) - (c < 0);
    }
    if (IsIntegral(left) && IsIntegral(right)) {
        std::int64_t a = left.AsInt();
        std::int64_t b = right.AsInt();
        return (a > b) - (a < b);
    }
    // A text against a number compares as numbers (the text must read as one).
    double a = left.AsDouble();
    double b = right.AsDouble();
    return (a > b) - (a < b);
}

} // namespace

bool IsTrue(const Variant& value) {
    return value.AsBool();
}

// Comparisons come first and take nulls through Compare, so null == null is true and null < 1 is
// true. Every other operator with a null operand yields null.
Variant ApplyBinary(Operator op, const Variant& left, const Variant& right) {
    switch (op) {
    case Operator::Eq:
        return Variant(Compare(left, right) == 0);
    case Operator::Ne:
        return Variant(Compare(left, right) != 0);
    case Operator::Lt:
        return Variant(Compare(left, right) < 0);
    case Operator::Le:
        return Variant(Compare(left, right) <= 0);
    case Operator::Gt:
        return Variant(Compare(left, right) > 0);
    case Operator::Ge:
        return Variant(Compare(left, right) >= 0);
    default:
        break;
    }
    if (left.IsNull() || right.IsNull()) return Variant();
    // + with a string on either side joins text instead of adding, even when the other side is a
    // number.
    if (op == Operator::Add && (left.IsString() || right.IsString())) return Join(left, right);
    return Arithmetic(op, left, right);
}

Variant ApplyUnary(Operator op, const Variant& operand) {
    // ! is applied before the null check, so every operand goes through AsBool.
    if (op == Operator::Not) return Variant(!operand.AsBool());
    if (operand.IsNull()) return Variant();
    if (op == Operator::Plus) {
        // Unary + keeps numbers and booleans as they are and reads anything else, such as text, as
        // a real number.
        if (operand.IsNumber() || operand.GetKind() == Kind::Bool) return operand;
        return Variant(operand.AsDouble());
    }
    // Negation.
    if (IsIntegral(operand)) {
        std::int64_t v = operand.AsInt();
        // The smallest 64-bit integer has no positive counterpart, so its negation takes the
        // real-number path and gives 9223372036854775808.0.
        if (v != std::numeric_limits<std::int64_t>::min()) return Variant(-v);
    }
    return Variant(-operand.AsDouble());
}

} // namespace cf::detail
