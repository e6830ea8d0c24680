// Tree-walking evaluation of compiled script functions.
#include "platform/script/detail/Evaluator.h"

#include "platform/script/detail/VariantOps.h"

#include "platform/Exception.h"
#include "platform/script/TfsMacroArgs.h"
#include "platform/script/TfsScript.h"

#include <cstdint>
#include <string>
#include <utility>

namespace cf::detail {
namespace {

// Script calls nested deeper than this (runaway recursion) are refused rather than allowed to
// exhaust the stack.
constexpr int kMaxCallDepth = 64;
// The counters are thread_local, so each thread counts its own nesting. This one counts nested
// Evaluator::Call frames.
thread_local int t_callDepth = 0;
// The same for expression levels, counted over all calls in progress: evaluation recurses once
// per level, and a chain of operators (1 + 1 + ... + 1) is as deep as it is long.
constexpr int kMaxEvalDepth = 1000;
// This counter is shared by every Eval level of all calls in progress on the thread.
thread_local int t_evalDepth = 0;

// The guard checks the limit before incrementing, so with a limit of 64 the 65th nested entry
// throws without touching the counter. The destructor decrements even when an exception unwinds,
// so the count recovers after an error. Copying is deleted because a copy would decrement twice.
class DepthGuard {
public:
    DepthGuard(int& depth, int limit) : m_depth(depth) {
        if (m_depth >= limit) throw Exception("Stack overflow");
        ++m_depth;
    }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

std::string Quoted(const std::string& name) {
    return "'" + name + "'";
}

// The upper bound is checked first, so too many arguments are reported before too few. MinArgs
// counts only the leading parameters that have no default.
void CheckArgCount(const FunctionSignature& sig, std::size_t count) {
    if (count > sig.MaxArgs()) throw Exception("Too many actual parameters");
    if (count < sig.MinArgs()) throw Exception("Not enough actual parameters");
}

// Runs a registered callback. The callback and the defaults are copied first: the callback may
// remove the item from its script.
Variant CallRegistered(const ScriptItem& item, std::vector<Variant>& values,
                       std::vector<std::string> texts,
                       const std::function<Variant(std::size_t)>& evaluate) {
    const FunctionSignature& sig = item.Signature;
    // sig is a reference into item, so what is needed from it after the callback (the procedure
    // flag) is read first.
    bool procedure = sig.IsProcedure;
    Variant result;
    // There are three paths. A MacroCallback gets TfsMacroArgs built from texts and a lazy getter.
    // A macro with a plain Callback gets its texts as string Variants. Any other registered
    // function gets its values padded with defaults.
    if (item.MacroCallback) {
        auto callback = item.MacroCallback;
        // Missing trailing texts are filled with each parameter's DefaultText, so every parameter
        // has a text.
        for (std::size_t i = texts.size(); i < sig.Params.size(); ++i)
            texts.push_back(sig.Params[i].DefaultText);
        std::vector<Variant> defaults;
        for (const ParamInfo& p : sig.Params)
            defaults.push_back(p.Default);
        std::size_t given = values.size();
        // Indices below the count given are evaluated through evaluate, and the rest come from the
        // stored defaults. For example, with 3 parameters and 1 argument, index 0 is evaluated and
        // indices 1 and 2 are defaults.
        TfsMacroArgs args(std::move(texts), [&](std::size_t i) {
            if (i < given) return evaluate(i);
            return defaults[i];
        });
        result = callback(args);
    } else if (sig.IsMacro) {
        auto callback = item.Callback;
        for (std::size_t i = texts.size(); i < sig.Params.size(); ++i)
            texts.push_back(sig.Params[i].DefaultText);
        std::vector<Variant> textValues;
        textValues.reserve(texts.size());
        for (std::string& t : texts)
            textValues.emplace_back(std::move(t));
        result = callback(textValues);
    } else {
        auto callback = item.Callback;
        for (std::size_t i = values.size(); i < sig.Params.size(); ++i)
            values.push_back(sig.Params[i].Default);
        result = callback(values);
    }
    // A procedure yields null whatever its callback returned.
    return procedure ? Variant() : result;
}

// Callers have already checked the count, so values.size() is at most Params.size(). Given values
// are converted to the parameter types, defaults fill the rest, and a new Evaluator over owner
// makes names resolve in the script that owns the function.
Variant CallScript(TfsScript& owner, const ScriptItem& item, std::vector<Variant>& values) {
    // Keep the definition alive even if the item goes while it runs.
    std::shared_ptr<const FunctionDef> def = item.Definition;
    const FunctionSignature& sig = def->Signature;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = ConvertTo(sig.Params[i].Type, values[i]);
    for (std::size_t i = values.size(); i < sig.Params.size(); ++i)
        values.push_back(sig.Params[i].Default);
    return Evaluator(owner).Call(*def, values);
}

} // namespace

// The arguments are already values, so for registered functions the texts are their AsAnsi forms,
// and the getter just returns args[i].
Variant Evaluator::CallItem(TfsScript& owner, const ScriptItem& item, std::vector<Variant> args) {
    CheckArgCount(item.Signature, args.size());
    if (item.ItemKind == ScriptItem::Kind::ScriptFunction) return CallScript(owner, item, args);
    std::vector<std::string> texts;
    for (const Variant& v : args)
        texts.push_back(v.AsAnsi());
    return CallRegistered(item, args, std::move(texts), [&](std::size_t i) { return args[i]; });
}

// The arguments become the first slots, and resize adds empty Variants for the locals up to
// SlotCount. A body that never returns, or a missing body, yields null.
Variant Evaluator::Call(const FunctionDef& function, std::vector<Variant>& args) {
    DepthGuard guard(t_callDepth, kMaxCallDepth);
    Frame frame;
    frame.Slots = std::move(args);
    frame.Slots.resize(function.SlotCount);
    if (function.Body) Exec(*function.Body, frame);
    return std::move(frame.Result);
}

// Flow::Return unwinds through blocks and ifs up to Call. Node kinds not handled here are
// evaluated as expressions and their value is dropped.
Evaluator::Flow Evaluator::Exec(const AstNode& node, Frame& frame) {
    switch (node.Kind) {
    case NodeKind::Block:
        for (const auto& child : node.Children)
            if (Exec(*child, frame) == Flow::Return) return Flow::Return;
        return Flow::Normal;
    case NodeKind::ExprStmt:
        Eval(*node.Children[0], frame);
        return Flow::Normal;
    case NodeKind::Assign: {
        Variant value = Eval(*node.Children[1], frame);
        Store(*node.Children[0], value, frame);
        return Flow::Normal;
    }
    case NodeKind::LocalDecl:
        // Without an initializer, the slot gets DefaultValue of the declared type.
        frame.Slots[node.Slot] = node.Children.empty()
                                     ? DefaultValue(node.Type)
                                     : ConvertTo(node.Type, Eval(*node.Children[0], frame));
        return Flow::Normal;
    case NodeKind::GlobalDecl: {
        // The value is computed before the lookup, and the variable item must already exist in the
        // script under node.Key.
        Variant value = node.Children.empty()
                            ? DefaultValue(node.Type)
                            : ConvertTo(node.Type, Eval(*node.Children[0], frame));
        TfsScript::Found found = m_script.FindItem(node.Key);
        if (!found.Item || found.Item->ItemKind != ScriptItem::Kind::Variable)
            throw Exception("Undeclared identifier: " + Quoted(node.Name));
        found.Item->Value = std::move(value);
        return Flow::Normal;
    }
    case NodeKind::If:
        if (IsTrue(Eval(*node.Children[0], frame))) return Exec(*node.Children[1], frame);
        // The else branch, when present, is the third child.
        if (node.Children.size() > 2) return Exec(*node.Children[2], frame);
        return Flow::Normal;
    case NodeKind::Return:
        // A bare return gives null; otherwise the value is converted to node.Type.
        frame.Result = node.Children.empty() ? Variant()
                                             : ConvertTo(node.Type, Eval(*node.Children[0], frame));
        return Flow::Return;
    case NodeKind::Empty:
        return Flow::Normal;
    default:
        break;
    }
    Eval(node, frame);
    return Flow::Normal;
}

Variant Evaluator::Eval(const AstNode& node, Frame& frame) {
    // Each expression level holds one count until it returns.
    DepthGuard guard(t_evalDepth, kMaxEvalDepth);
    switch (node.Kind) {
    case NodeKind::Literal:
        return node.Value;
    case NodeKind::Local:
        // Locals are read by slot index, with no name lookup.
        return frame.Slots[node.Slot];
    case NodeKind::Name:
        return EvalName(node);
    case NodeKind::Member:
        return EvalMember(node);
    case NodeKind::Call:
        return EvalCall(node, frame);
    case NodeKind::Unary:
        return ApplyUnary(node.Op, Eval(*node.Children[0], frame));
    case NodeKind::Binary: {
        // Both operands are evaluated, left then right, before the operator is applied. AndAlso
        // and OrElse below skip the right side once the left decides, and always yield a Boolean.
        Variant left = Eval(*node.Children[0], frame);
        Variant right = Eval(*node.Children[1], frame);
        return ApplyBinary(node.Op, left, right);
    }
    case NodeKind::AndAlso:
        return Variant(IsTrue(Eval(*node.Children[0], frame)) &&
                       IsTrue(Eval(*node.Children[1], frame)));
    case NodeKind::OrElse:
        return Variant(IsTrue(Eval(*node.Children[0], frame)) ||
                       IsTrue(Eval(*node.Children[1], frame)));
    default:
        break;
    }
    throw Exception("Expression expected");
}

// A variable gives its value, an object gives its handle as an integer, and a function is called
// with no arguments. That call fails the count check if the function has parameters without
// defaults.
Variant Evaluator::EvalName(const AstNode& node) {
    TfsScript::Found found = m_script.FindItem(node.Key);
    if (!found.Item) throw Exception("Undeclared identifier: " + Quoted(node.Name));
    const ScriptItem& item = *found.Item;
    switch (item.ItemKind) {
    case ScriptItem::Kind::Variable:
        return item.Value;
    case ScriptItem::Kind::Object:
        return Variant(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(item.Handle)));
    case ScriptItem::Kind::Function:
    case ScriptItem::Kind::ScriptFunction:
        break;
    }
    // A function named without arguments is called.
    return CallItem(*found.Owner, item, {});
}

// Only one level is handled: the base must name an Object item, and the property is resolved by
// m_script.ResolveProperty, where nullopt means the property is unknown.
Variant Evaluator::EvalMember(const AstNode& node) {
    const AstNode& base = *node.Children[0];
    TfsScript::Found found = m_script.FindItem(base.Key);
    if (!found.Item) throw Exception("Undeclared identifier: " + Quoted(base.Name));
    if (found.Item->ItemKind != ScriptItem::Kind::Object)
        throw Exception("Object expected: " + Quoted(base.Name));
    std::optional<Variant> value = m_script.ResolveProperty(found.Item->Handle, node.Name);
    if (!value) throw Exception("Unknown property: " + Quoted(base.Name + "." + node.Name));
    return std::move(*value);
}

// This path covers registered functions flagged IsMacro. The texts are the argument nodes'
// SourceText, and given holds one empty Variant per argument, so CallRegistered sees the right
// count. The lambda evaluates the argument node afresh each time it is invoked.
Variant Evaluator::EvalCall(const AstNode& node, Frame& frame) {
    TfsScript::Found found = m_script.FindItem(node.Key);
    if (!found.Item || !found.Item->IsCallable())
        throw Exception("Undeclared identifier: " + Quoted(node.Name));
    const ScriptItem& item = *found.Item;
    CheckArgCount(item.Signature, node.Children.size());
    if (item.ItemKind == ScriptItem::Kind::Function && item.Signature.IsMacro) {
        // Arguments stay unevaluated until the callback asks for them.
        std::vector<std::string> texts;
        for (const auto& arg : node.Children)
            texts.push_back(arg->SourceText);
        std::vector<Variant> given(node.Children.size());
        return CallRegistered(item, given, std::move(texts),
                              [&](std::size_t i) { return Eval(*node.Children[i], frame); });
    }
    // Every other call evaluates all arguments, left to right, before the call.
    std::vector<Variant> values;
    values.reserve(node.Children.size());
    for (const auto& arg : node.Children)
        values.push_back(Eval(*arg, frame));
    if (item.ItemKind == ScriptItem::Kind::ScriptFunction)
        return CallScript(*found.Owner, item, values);
    return CallRegistered(item, values, {}, {});
}

// A local is converted to its slot's type. Any other target must be a script Variable and is
// converted to that item's Type; anything else fails with the assignment error.
void Evaluator::Store(const AstNode& target, const Variant& value, Frame& frame) {
    if (target.Kind == NodeKind::Local) {
        frame.Slots[target.Slot] = ConvertTo(target.Type, value);
        return;
    }
    TfsScript::Found found = m_script.FindItem(target.Key);
    if (!found.Item || found.Item->ItemKind != ScriptItem::Kind::Variable)
        throw Exception("Left side cannot be assigned to");
    found.Item->Value = ConvertTo(found.Item->Type, value);
}

} // namespace cf::detail
