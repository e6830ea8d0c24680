// The expression cache: compile once, call the compiled function on every use.
#include "report/TfrxExpressionCache.h"

#include "platform/Exception.h"
#include "platform/Resources.h"
#include "platform/script/EZeroDivide.h"
#include "platform/script/TfsScript.h"

namespace cf {

TfrxExpressionCache::TfrxExpressionCache() = default;
TfrxExpressionCache::~TfrxExpressionCache() = default;

// The compile counter is reset too, so CompiledCount counts from this call.
void TfrxExpressionCache::Clear() {
    m_entries.clear();
    m_compiled = 0;
}

// Any language name other than the three checked gets the C++Script form. For example, name fr3f0
// with expression 1+2 in JScript gives function fr3f0() { return 1+2; }.
std::string TfrxExpressionCache::ProgramText(const std::string& name,
                                             const std::string& expression) const {
    if (ScriptLanguage == "PascalScript")
        return "function " + name + ": Variant; begin Result := " + expression +
               " end; begin end.";
    if (ScriptLanguage == "BasicScript")
        return "function " + name + "\r\nreturn " + expression + "\r\nend function";
    if (ScriptLanguage == "JScript")
        return "function " + name + "() { return " + expression + "; }";
    return "Variant " + name + "() { return " + expression + "; } {}";
}

Variant TfrxExpressionCache::Calc(const std::string& expression, TfsScript& parentScript) {
    // Error state is cleared first, so ErrorText and the zero-divide flag describe this call only.
    m_errorText.clear();
    m_zeroDivide = false;
    auto it = m_entries.find(expression);
    if (it == m_entries.end()) {
        Entry entry;
        // Names come from the entry count, giving fr3f0, then fr3f1; they stay distinct because
        // entries are removed only by Clear.
        entry.FunctionName = "fr3f" + std::to_string(m_entries.size());
        entry.Script = std::make_unique<TfsScript>(&parentScript);
        // The count rises before compiling, and a failed expression is not stored. Such an
        // expression is therefore compiled again and counted on every call.
        ++m_compiled;
        if (!entry.Script->Compile(ProgramText(entry.FunctionName, expression), ScriptLanguage)) {
            m_errorText = frxGet("clExprError") + " '" + expression + "': " +
                          entry.Script->ErrorMsg();
            return {};
        }
        it = m_entries.emplace(expression, std::move(entry)).first;
    }
    Entry& entry = it->second;
    // The parent is reset on each call, since a cached script may be called with a different
    // parent script than the one it was compiled with.
    entry.Script->SetParent(&parentScript);
    try {
        return entry.Script->CallFunction(entry.FunctionName);
    } catch (const EZeroDivide& e) {
        m_zeroDivide = true;
        m_errorText = frxGet("clExprError") + " '" + expression + "': " + e.what();
    } catch (const Exception& e) {
        m_errorText = frxGet("clExprError") + " '" + expression + "': " + e.what();
    }
    return {};
}

} // namespace cf
