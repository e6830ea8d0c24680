// The report script: registered names, a compiled C++Script program, and calls into it.
#pragma once

#include "platform/Variant.h"
#include "platform/script/TfsMacroArgs.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace cf {

namespace detail {
struct FunctionDef;
struct ScriptItem;
class Evaluator;
} // namespace detail

// A script holds names in the order they were added: report objects, variables, functions
// registered with callbacks, and the functions and variables of the programs it compiled. Names
// ignore letter case; a name the script does not hold is looked up in its parent, recursively.
//
// A C++Script program is a list of function definitions ("Variant f(int a, String b = "x") {...}")
// followed by an optional main block "{ ... }". Compiling adds (or replaces) the program's
// functions and the variables declared directly in its main block, and replaces the main block;
// functions from earlier compiles stay until removed. A failed compile changes nothing but the
// error position and message.
//
// Operators: + adds numbers and joins texts (a number joined to a text gives its text); - * as
// usual; / is real division (raises EZeroDivide on a zero divisor); % is the integer remainder
// (raises EDivByZero); comparisons == != < <= > >=; && and || evaluate their right side only when
// needed; unary - and !. Null in arithmetic gives null.
//
// Run-time errors are raised as cf::Exception with a short English message.
class TfsScript {
public:
    // Receives the argument values, defaults filled in for omitted ones.
    using FunctionCallback = std::function<Variant(std::vector<Variant>&)>;
    // Receives the arguments unevaluated (see TfsMacroArgs).
    using MacroCallback = std::function<Variant(TfsMacroArgs&)>;
    // Gives the value of a property of a registered object, or nothing when the object has no
    // such property. It may also raise cf::Exception with its own message.
    using PropertyResolver = std::function<std::optional<Variant>(void*, const std::string&)>;

    explicit TfsScript(TfsScript* parent = nullptr);
    ~TfsScript();
    TfsScript(const TfsScript&) = delete;
    TfsScript& operator=(const TfsScript&) = delete;

    void SetParent(TfsScript* parent) { m_parent = parent; }
    TfsScript* Parent() const { return m_parent; }

    // A report object; its name alone evaluates to the handle as an integer, Name.Prop asks the
    // property resolver.
    void AddObject(const std::string& name, void* handle);
    // A variable of a type ("Variant", "String", "Integer", ... ; object types such as "TfrxView"
    // hold any value).
    void AddVariable(const std::string& name, const std::string& typeName, const Variant& value);
    // Sets a variable found here or in a parent; adds a Variant variable here when there is none.
    // Raises cf::Exception when the name stands for something that is not a variable.
    void SetVariable(const std::string& name, const Variant& value);
    // A function declared as "function Get(Name: String): Variant",
    // "procedure Set(Name: String; Value: Variant)" or
    // "macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant".
    // The callback of a "function" or "procedure" receives argument values. The callback of a
    // "macrofunction" receives each argument's text as written (for an omitted one, its default
    // as declared), as 8-bit strings, for the caller to evaluate. Raises cf::Exception when the
    // declaration cannot be read.
    void AddFunction(const std::string& declaration, FunctionCallback fn);
    // A function whose callback evaluates the arguments it needs itself, in the caller's
    // context: IIF evaluates only the chosen branch.
    void AddMacroFunction(const std::string& declaration, MacroCallback fn);
    void SetPropertyResolver(PropertyResolver resolver) { m_resolver = std::move(resolver); }

    // Number of names held; RemoveSince(mark) removes every name added after Mark() gave mark.
    std::size_t Mark() const { return m_items.size(); }
    void RemoveSince(std::size_t mark);
    // Removes every name and the main block.
    void Clear();

    // Compiles a program; false with ErrorPos() ("line:column", 1-based) and ErrorMsg() set when
    // it does not compile. "C++Script" is the language understood.
    bool Compile(const std::string& text, const std::string& language = "C++Script");
    const std::string& ErrorPos() const { return m_errorPos; }
    const std::string& ErrorMsg() const { return m_errorMsg; }

    bool MainHasStatements() const;
    // Runs the main block of the last compiled program (nothing without one).
    void Execute();

    // Whether a function (compiled or registered) of that name is held here or in a parent.
    bool HasFunction(const std::string& name) const;
    // Removes the functions of that name held by this script.
    void RemoveFunction(const std::string& name);
    // Calls a function found here or in a parent with argument values.
    Variant CallFunction(const std::string& name, std::vector<Variant> args = {});
    // The value of a variable (script or registered) or object found here or in a parent; false
    // for functions and unknown names.
    bool FindValue(const std::string& name, Variant& out) const;

private:
    friend class detail::Evaluator;

    struct Found {
        detail::ScriptItem* Item = nullptr;
        TfsScript* Owner = nullptr;
    };

    Found FindItem(const std::string& key) const;
    std::optional<Variant> ResolveProperty(void* handle, const std::string& property) const;
    void Append(std::unique_ptr<detail::ScriptItem> item);
    void RebuildIndex();

    TfsScript* m_parent;
    std::vector<std::unique_ptr<detail::ScriptItem>> m_items;
    // Lookup key to the newest item of that name.
    std::unordered_map<std::string, detail::ScriptItem*> m_index;
    std::shared_ptr<const detail::FunctionDef> m_main;
    PropertyResolver m_resolver;
    std::string m_errorPos;
    std::string m_errorMsg;
};

} // namespace cf
