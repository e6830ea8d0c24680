// Helpers of the script tests: evaluating one expression the way the report's cache does.
#pragma once

#include "platform/Variant.h"
#include "platform/script/TfsScript.h"

#include <ostream>
#include <stdexcept>
#include <string>

namespace cf::test {

// The program the report builds for one cached expression.
inline std::string ExpressionProgram(int index, const std::string& expression) {
    return "Variant fr3f" + std::to_string(index) + "() { return " + expression + "; } {}";
}

// Compiles the expression as a fresh cached function of the script and runs it. A compile
// failure is raised as std::runtime_error "pos: message".
inline Variant Evaluate(TfsScript& script, const std::string& expression) {
    static int counter = 0;
    int index = counter++;
    if (!script.Compile(ExpressionProgram(index, expression)))
        throw std::runtime_error(script.ErrorPos() + ": " + script.ErrorMsg());
    return script.CallFunction("fr3f" + std::to_string(index));
}

// Readable variants in test failures.
inline std::string Describe(const Variant& v) {
    switch (v.GetKind()) {
    case Variant::Kind::Null:
        return "null";
    case Variant::Kind::Bool:
        return std::string("bool ") + (v.AsBool() ? "true" : "false");
    case Variant::Kind::Int:
        return "int " + v.AsAnsi();
    case Variant::Kind::Double:
        return "double " + v.AsAnsi();
    case Variant::Kind::Date:
        return "date " + v.AsAnsi();
    case Variant::Kind::AnsiString: {
        std::string out = "ansi \"";
        for (unsigned char c : *v.AnsiPtr()) {
            if (c >= 0x20 && c < 0x7F) {
                out.push_back(static_cast<char>(c));
            } else {
                static const char* hex = "0123456789ABCDEF";
                out += "\\x";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
            }
        }
        return out + "\"";
    }
    case Variant::Kind::WideString:
        return "wide \"" + v.AsAnsi() + "\"";
    }
    return "?";
}

} // namespace cf::test

namespace cf {
inline void PrintTo(const Variant& v, std::ostream* os) {
    *os << test::Describe(v);
}
} // namespace cf
