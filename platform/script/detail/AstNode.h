// A node of a compiled script: expressions and statements share one node type.
#pragma once

#include "platform/script/detail/ScriptType.h"

#include "platform/Variant.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace cf::detail {

enum class NodeKind {
    // Expressions.
    Literal, // Value
    Local,   // Slot: a parameter or local variable of the running function
    Name,    // Key: a script variable, registered variable, object or argument-less call
    Member,  // Children[0] (a Name naming an object) . Name
    Call,    // Key, Children = arguments
    Unary,   // Op, Children[0]
    Binary,  // Op, Children[0], Children[1]
    AndAlso, // Children[0] && Children[1]
    OrElse,  // Children[0] || Children[1]
    // Statements.
    Block,      // Children
    ExprStmt,   // Children[0]
    Assign,     // Children[0] (Local or Name) = Children[1]
    LocalDecl,  // Slot, Type, optional Children[0] initial value
    GlobalDecl, // Key, Type, optional Children[0] initial value
    If,         // Children[0] condition, Children[1] then, optional Children[2] else
    Return,     // optional Children[0]
    Empty,
};

enum class Operator { None, Add, Sub, Mul, Div, Mod, Eq, Ne, Lt, Le, Gt, Ge, Neg, Plus, Not };

struct AstNode {
    NodeKind Kind = NodeKind::Empty;
    Operator Op = Operator::None;
    Variant Value;
    // A name as written, and its lookup key.
    std::string Name;
    std::string Key;
    std::size_t Slot = 0;
    ScriptType Type = ScriptType::Variant;
    // An argument of a call keeps its text as written, for macro functions.
    std::string SourceText;
    int Line = 0;
    int Column = 0;
    std::vector<std::unique_ptr<AstNode>> Children;
};

} // namespace cf::detail
