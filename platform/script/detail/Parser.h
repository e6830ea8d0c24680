// Compiles the tokens of a C++Script program into functions, a main block and script variables.
#pragma once

#include "platform/script/detail/AstNode.h"
#include "platform/script/detail/CompiledProgram.h"
#include "platform/script/detail/FunctionSignature.h"
#include "platform/script/detail/ScriptType.h"
#include "platform/script/detail/Token.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cf::detail {

// What a name outside the program being compiled stands for.
struct ExternalName {
    enum class Kind { None, Variable, Object, Function };
    Kind NameKind = Kind::None;
    // For a function: what its calls are checked against.
    const FunctionSignature* Signature = nullptr;
};

class Parser {
public:
    // The resolver answers for names the program does not declare itself (registered names of
    // the script and of its parents), given their lookup key.
    using Resolver = std::function<ExternalName(const std::string& key)>;

    Parser(std::string_view text, Resolver resolve);

    // Raises CompileError at the first fault.
    CompiledProgram Parse();

private:
    // What a name resolves to while compiling.
    struct Resolved {
        enum class Kind { None, Local, Global, Function, Variable, Object } NameKind = Kind::None;
        std::size_t Slot = 0;
        ScriptType Type = ScriptType::Variant;
        const FunctionSignature* Signature = nullptr;
    };
    struct LocalName {
        std::string Key;
        std::size_t Slot;
        ScriptType Type;
    };

    void ScanFunctionHeaders();
    FunctionSignature ParseHeader();
    std::shared_ptr<const FunctionDef> ParseFunction();
    std::shared_ptr<const FunctionDef> ParseMain();
    std::unique_ptr<AstNode> ParseBlockBody();
    std::unique_ptr<AstNode> ParseStatement();
    std::unique_ptr<AstNode> ParseDeclaration();
    std::unique_ptr<AstNode> ParseIf();
    std::unique_ptr<AstNode> ParseReturn();
    std::unique_ptr<AstNode> ParseExpression();
    std::unique_ptr<AstNode> ParseOr();
    std::unique_ptr<AstNode> ParseAnd();
    std::unique_ptr<AstNode> ParseEquality();
    std::unique_ptr<AstNode> ParseRelational();
    std::unique_ptr<AstNode> ParseAdditive();
    std::unique_ptr<AstNode> ParseMultiplicative();
    std::unique_ptr<AstNode> ParseUnary();
    std::unique_ptr<AstNode> ParsePrimary();
    std::unique_ptr<AstNode> ParseName();
    void ParseArguments(AstNode& call, const FunctionSignature& sig, const Token& nameToken);
    Variant ParseConstant(std::string& text);

    Resolved Resolve(const std::string& key) const;
    std::size_t DeclareLocal(const Token& name, ScriptType type);
    void PushScope() { m_scopes.emplace_back(); }
    void PopScope() { m_scopes.pop_back(); }

    const Token& Current() const { return m_tokens[m_pos]; }
    const Token& Ahead(std::size_t n) const;
    bool Is(TokenKind kind) const { return Current().Kind == kind; }
    bool IsWord(std::string_view word) const;
    bool IsTypeName(const Token& token) const;
    bool Accept(TokenKind kind);
    void Expect(TokenKind kind, const char* message);
    [[noreturn]] void Fail(const std::string& message, const Token& at) const;
    std::unique_ptr<AstNode> MakeNode(NodeKind kind, const Token& at) const;

    // Guards the recursion of nested statements and expressions.
    class DepthGuard;

    std::string_view m_text;
    Resolver m_resolve;
    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
    int m_depth = 0;
    // Functions of the program, by key, known before any body is compiled.
    std::map<std::string, FunctionSignature, std::less<>> m_functions;
    // Variables declared so far directly in the main block.
    std::map<std::string, ScriptType, std::less<>> m_globals;
    CompiledProgram m_program;
    // Local scopes of the function being compiled.
    std::vector<std::vector<LocalName>> m_scopes;
    std::size_t m_slotCount = 0;
    bool m_inMain = false;
    ScriptType m_resultType = ScriptType::Variant;
};

} // namespace cf::detail
