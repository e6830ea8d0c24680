// Compiled one-expression programs, each distinct expression text compiled once per preparation.
#pragma once

#include "platform/Variant.h"

#include <map>
#include <memory>
#include <string>

namespace cf {

class TfsScript;

class TfrxExpressionCache {
public:
    TfrxExpressionCache();
    ~TfrxExpressionCache();

    // Empties the cache; compiled expressions are made in this script language.
    void Clear();
    std::string ScriptLanguage = "C++Script";

    // Evaluates an expression; on failure the value is null and ErrorText() says why.
    Variant Calc(const std::string& expression, TfsScript& parentScript);
    const std::string& ErrorText() const { return m_errorText; }
    // True when the last error was a floating-point division by zero.
    bool LastErrorIsZeroDivide() const { return m_zeroDivide; }

    // Number of expressions compiled since the last Clear.
    int CompiledCount() const { return m_compiled; }

private:
    struct Entry {
        std::unique_ptr<TfsScript> Script;
        std::string FunctionName;
    };

    // Program text that defines the function named `name` returning `expression`.
    std::string ProgramText(const std::string& name, const std::string& expression) const;

    // Exact comparison: texts that differ only in letter case are different expressions.
    std::map<std::string, Entry> m_entries;
    std::string m_errorText;
    bool m_zeroDivide = false;
    int m_compiled = 0;
};

} // namespace cf
