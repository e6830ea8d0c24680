// Recursive-descent compiler of C++Script programs.
#include "platform/script/detail/Parser.h"

#include "platform/script/detail/CompileError.h"
#include "platform/script/detail/Lexer.h"
#include "platform/script/detail/NameKey.h"
#include "platform/script/detail/VariantOps.h"

namespace cf::detail {
namespace {

// Nesting of statements and expressions deeper than this is refused, so that neither compiling
// nor running a program can exhaust the stack.
constexpr int kMaxDepth = 128;

// Words that cannot name a declared variable, parameter or function. Matching goes through
// SameName, so "IF" and "Null" are refused as names too.
constexpr std::string_view kKeywords[] = {"if", "else", "return", "true", "false", "null"};

bool IsKeyword(std::string_view word) {
    for (std::string_view k : kKeywords)
        if (SameName(k, word)) return true;
    return false;
}

std::string Quoted(const std::string& name) {
    return "'" + name + "'";
}

} // namespace

// Counts the active ParseStatement and ParseUnary frames in the parser's m_depth for as long as a
// guard lives. Every nested block, if-branch, sign or parenthesis passes through one of them, so
// the count follows recursion depth.
class Parser::DepthGuard {
public:
    DepthGuard(Parser& parser) : m_parser(parser) {
        if (++m_parser.m_depth > kMaxDepth) {
            // A destructor does not run when its constructor throws, so the count is undone here
            // before failing. Otherwise the catch in ScanFunctionHeaders would leave m_depth one
            // too high for the full pass.
            --m_parser.m_depth;
            m_parser.Fail("Expression too complex", m_parser.Current());
        }
    }
    ~DepthGuard() { --m_parser.m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    Parser& m_parser;
};

Parser::Parser(std::string_view text, Resolver resolve)
    : m_text(text), m_resolve(std::move(resolve)) {}

// Lookahead past the end of the token list yields the last token instead of reading out of range.
// Parse stops at TokenKind::End, so it relies on the list ending with that token.
const Token& Parser::Ahead(std::size_t n) const {
    std::size_t at = m_pos + n;
    return at < m_tokens.size() ? m_tokens[at] : m_tokens.back();
}

// Keywords lex as identifiers, so a keyword test is an identifier test plus a text match that
// ignores case.
bool Parser::IsWord(std::string_view word) const {
    return Is(TokenKind::Identifier) && SameName(Current().Text, word);
}

// A token names a type when ParseScriptType knows its text, e.g. "Integer" or "VAR". "void" counts
// too, so callers that need a value type reject ScriptType::Void themselves.
bool Parser::IsTypeName(const Token& token) const {
    return token.Kind == TokenKind::Identifier && ParseScriptType(token.Text).has_value();
}

bool Parser::Accept(TokenKind kind) {
    if (!Is(kind)) return false;
    ++m_pos;
    return true;
}

void Parser::Expect(TokenKind kind, const char* message) {
    if (!Accept(kind)) Fail(message, Current());
}

// Every compile error is placed at the given token's line and column. The function is declared
// [[noreturn]], so callers need no return after it.
void Parser::Fail(const std::string& message, const Token& at) const {
    throw CompileError(message, at.Line, at.Column);
}

std::unique_ptr<AstNode> Parser::MakeNode(NodeKind kind, const Token& at) const {
    auto node = std::make_unique<AstNode>();
    node->Kind = kind;
    node->Line = at.Line;
    node->Column = at.Column;
    return node;
}

// Tokenizes, registers all function headers, then rewinds and compiles. A program is a run of
// function definitions, each starting with a type name, optionally followed by one main block that
// must end the text. Text without a main block compiles to functions only.
CompiledProgram Parser::Parse() {
    m_tokens = Lexer(m_text).Tokenize();
    ScanFunctionHeaders();
    m_pos = 0;
    while (!Is(TokenKind::End)) {
        if (Is(TokenKind::LBrace)) {
            m_program.Main = ParseMain();
            if (!Is(TokenKind::End)) Fail("End of text expected", Current());
            break;
        }
        if (!IsTypeName(Current())) Fail("'{' expected", Current());
        m_program.Functions.push_back(ParseFunction());
    }
    return std::move(m_program);
}

// Learns the name and parameters of every function first, so that a function may call one
// defined after it. Faults are left for the full pass to report in text order.
void Parser::ScanFunctionHeaders() {
    m_pos = 0;
    try {
        // Only headers at the front are scanned. The loop stops at the main block or at anything
        // that is not a type name followed by a name.
        while (IsTypeName(Current()) && Ahead(1).Kind == TokenKind::Identifier) {
            const Token& nameToken = Ahead(1);
            FunctionSignature sig = ParseHeader();
            std::string key = NameKey(sig.Name);
            if (m_functions.count(key))
                Fail("Identifier redeclared: " + Quoted(sig.Name), nameToken);
            m_functions.emplace(std::move(key), std::move(sig));
            // Skip the body.
            if (!Is(TokenKind::LBrace)) return;
            // Depth counts from the body's own '{'. For "{ if (x) { } }" the level goes 1, 2, 1,
            // 0, and the loop leaves m_pos just past the final '}'.
            int level = 0;
            do {
                // An unclosed body stops the scan at the end of the text.
                if (Is(TokenKind::End)) return;
                if (Is(TokenKind::LBrace)) ++level;
                if (Is(TokenKind::RBrace)) --level;
                ++m_pos;
            } while (level > 0);
        }
    } catch (const CompileError&) {
        // Reported again, in order, by the full pass.
    }
}

// Reads "type name ( type name [= constant], ... )" and leaves m_pos after ')'. Callers have
// already checked that the first token is a type name, so the optional is dereferenced directly.
// The result type may be void; parameter types may not.
FunctionSignature Parser::ParseHeader() {
    FunctionSignature sig;
    sig.Result = *ParseScriptType(Current().Text);
    ++m_pos;
    if (!Is(TokenKind::Identifier) || IsKeyword(Current().Text))
        Fail("Identifier expected", Current());
    sig.Name = Current().Text;
    ++m_pos;
    Expect(TokenKind::LParen, "'(' expected");
    if (!Is(TokenKind::RParen)) {
        do {
            if (!IsTypeName(Current())) Fail("Type expected", Current());
            ParamInfo param;
            param.Type = *ParseScriptType(Current().Text);
            if (param.Type == ScriptType::Void) Fail("Type expected", Current());
            ++m_pos;
            if (!Is(TokenKind::Identifier) || IsKeyword(Current().Text))
                Fail("Identifier expected", Current());
            param.Name = Current().Text;
            // Parameter names must differ even when case is ignored: "int f(int a, int A)" fails
            // on the second one.
            for (const ParamInfo& p : sig.Params)
                if (SameName(p.Name, param.Name))
                    Fail("Identifier redeclared: " + Quoted(param.Name), Current());
            ++m_pos;
            if (Accept(TokenKind::Assign)) {
                param.HasDefault = true;
                param.Default = ParseConstant(param.DefaultText);
            } else if (!sig.Params.empty() && sig.Params.back().HasDefault) {
                Fail("Default value expected", Current());
            }
            sig.Params.push_back(std::move(param));
        } while (Accept(TokenKind::Comma));
    }
    Expect(TokenKind::RParen, "')' expected");
    return sig;
}

// Accepts a literal, possibly in parentheses, or one sign or '!' applied to a numeric literal, and
// folds it with ApplyUnary. "-5" gives -5, but "--5" is refused because the operand is itself a
// Unary node. text receives the written slice, e.g. "-5", for DefaultText.
Variant Parser::ParseConstant(std::string& text) {
    const Token& first = Current();
    auto node = ParseUnary();
    // m_pos has moved past the constant, so the token just before it ends the source slice.
    const Token& last = m_tokens[m_pos - 1];
    text.assign(m_text.substr(first.Begin, last.End - first.Begin));
    if (node->Kind == NodeKind::Literal) return node->Value;
    if (node->Kind == NodeKind::Unary && node->Children[0]->Kind == NodeKind::Literal &&
        node->Children[0]->Value.IsNumber())
        return ApplyUnary(node->Op, node->Children[0]->Value);
    Fail("Constant expression expected", first);
}

// Its signature must agree with the one the scan stored under the same key. A missing entry means
// the scan stopped before this function, so the entry is added now.
std::shared_ptr<const FunctionDef> Parser::ParseFunction() {
    const Token& nameToken = Ahead(1);
    auto def = std::make_shared<FunctionDef>();
    def->Signature = ParseHeader();
    // The scan may have stopped early on a fault before this function; make sure it is known.
    std::string key = NameKey(def->Signature.Name);
    auto known = m_functions.find(key);
    if (known == m_functions.end()) {
        m_functions.emplace(key, def->Signature);
    } else if (known->second.Params.size() != def->Signature.Params.size() ||
               known->second.Name != def->Signature.Name) {
        Fail("Identifier redeclared: " + Quoted(def->Signature.Name), nameToken);
    }
    for (const auto& f : m_program.Functions)
        if (SameName(f->Signature.Name, def->Signature.Name))
            Fail("Identifier redeclared: " + Quoted(def->Signature.Name), nameToken);

    // Each function starts with no scopes and with slot 0. Parameters take slots 0 to n-1, in
    // order, in the outermost scope, and locals follow them. Setting m_inMain to false hides
    // script globals from Resolve.
    m_scopes.clear();
    m_slotCount = 0;
    m_inMain = false;
    m_resultType = def->Signature.Result;
    PushScope();
    for (const ParamInfo& p : def->Signature.Params) {
        m_scopes.back().push_back({NameKey(p.Name), m_slotCount++, p.Type});
    }
    if (!Is(TokenKind::LBrace)) Fail("'{' expected", Current());
    ++m_pos;
    def->Body = ParseBlockBody();
    PopScope();
    // SlotCount is the number of slots ever handed out, not the deepest nesting, because a slot is
    // never reused when its scope closes.
    def->SlotCount = m_slotCount;
    return def;
}

// In main's outermost scope, declarations become script globals instead of locals (see
// ParseDeclaration). Nested blocks inside main still get locals.
std::shared_ptr<const FunctionDef> Parser::ParseMain() {
    auto def = std::make_shared<FunctionDef>();
    def->Signature.Result = ScriptType::Void;
    m_scopes.clear();
    m_slotCount = 0;
    m_inMain = true;
    m_resultType = ScriptType::Void;
    PushScope();
    ++m_pos; // '{'
    def->Body = ParseBlockBody();
    PopScope();
    def->SlotCount = m_slotCount;
    return def;
}

// Statements up to and including the closing brace; the opening one has been read.
std::unique_ptr<AstNode> Parser::ParseBlockBody() {
    // No scope is opened here; ParseStatement and the function parsers push and pop scopes around
    // this call.
    auto block = MakeNode(NodeKind::Block, Current());
    while (!Is(TokenKind::RBrace)) {
        if (Is(TokenKind::End)) Fail("'}' expected", Current());
        block->Children.push_back(ParseStatement());
    }
    ++m_pos;
    return block;
}

std::unique_ptr<AstNode> Parser::ParseStatement() {
    // Every statement holds a DepthGuard, so nested blocks and if-branches count toward kMaxDepth.
    DepthGuard guard(*this);
    const Token& start = Current();
    if (Accept(TokenKind::LBrace)) {
        PushScope();
        auto block = ParseBlockBody();
        PopScope();
        return block;
    }
    if (Accept(TokenKind::Semicolon)) return MakeNode(NodeKind::Empty, start);
    if (IsWord("if")) return ParseIf();
    if (IsWord("return")) return ParseReturn();
    if (IsWord("else")) Fail("Statement expected", start);
    // A declaration needs a type name followed by a name. A type name on its own, as in "int;", is
    // parsed as an expression instead.
    if (IsTypeName(start) && Ahead(1).Kind == TokenKind::Identifier) return ParseDeclaration();

    // An assignment is recognized only after a whole expression has been read. The target may be a
    // local, or a name that resolves to a script global or a registered variable. Objects,
    // members, calls and literals cannot be assigned.
    auto expr = ParseExpression();
    if (Is(TokenKind::Assign)) {
        const Token& assignToken = Current();
        if (expr->Kind != NodeKind::Local && expr->Kind != NodeKind::Name)
            Fail("Left side cannot be assigned to", start);
        if (expr->Kind == NodeKind::Name) {
            Resolved r = Resolve(expr->Key);
            if (r.NameKind != Resolved::Kind::Global && r.NameKind != Resolved::Kind::Variable)
                Fail("Left side cannot be assigned to", start);
        }
        ++m_pos;
        auto assign = MakeNode(NodeKind::Assign, assignToken);
        assign->Children.push_back(std::move(expr));
        assign->Children.push_back(ParseExpression());
        Expect(TokenKind::Semicolon, "';' expected");
        return assign;
    }
    Expect(TokenKind::Semicolon, "';' expected");
    auto stmt = MakeNode(NodeKind::ExprStmt, start);
    stmt->Children.push_back(std::move(expr));
    return stmt;
}

// Each name is declared only after its initializer has been parsed. So in "int a = a;" the
// initializer can see an outer or global a, never the new one.
std::unique_ptr<AstNode> Parser::ParseDeclaration() {
    const Token& typeToken = Current();
    ScriptType type = *ParseScriptType(typeToken.Text);
    if (type == ScriptType::Void) Fail("Type expected", typeToken);
    ++m_pos;
    // Several names may share one declaration: "int a = 1, b;".
    auto group = MakeNode(NodeKind::Block, typeToken);
    // Only declarations directly in main's outermost scope are globals. They go into m_globals for
    // lookup and into m_program.Globals under their written name, and they take no slot.
    bool global = m_inMain && m_scopes.size() == 1;
    do {
        const Token& nameToken = Current();
        if (!Is(TokenKind::Identifier) || IsKeyword(nameToken.Text))
            Fail("Identifier expected", nameToken);
        ++m_pos;
        std::unique_ptr<AstNode> init;
        if (Accept(TokenKind::Assign)) init = ParseExpression();
        auto decl = MakeNode(global ? NodeKind::GlobalDecl : NodeKind::LocalDecl, nameToken);
        decl->Name = nameToken.Text;
        decl->Key = NameKey(nameToken.Text);
        decl->Type = type;
        if (global) {
            if (m_globals.count(decl->Key))
                Fail("Identifier redeclared: " + Quoted(nameToken.Text), nameToken);
            m_globals.emplace(decl->Key, type);
            m_program.Globals.push_back({nameToken.Text, type});
        } else {
            decl->Slot = DeclareLocal(nameToken, type);
        }
        if (init) decl->Children.push_back(std::move(init));
        group->Children.push_back(std::move(decl));
    } while (Accept(TokenKind::Comma));
    Expect(TokenKind::Semicolon, "';' expected");
    // A single name returns its declaration node directly. Several names are wrapped in a Block
    // node holding one declaration per name, in order.
    if (group->Children.size() == 1) return std::move(group->Children.front());
    return group;
}

// Only the innermost scope is checked, so a nested block may redeclare an outer name and shadow
// it. The new slot is the current m_slotCount, which then grows by one.
std::size_t Parser::DeclareLocal(const Token& name, ScriptType type) {
    std::string key = NameKey(name.Text);
    for (const LocalName& entry : m_scopes.back())
        if (entry.Key == key) Fail("Identifier redeclared: " + Quoted(name.Text), name);
    m_scopes.back().push_back({std::move(key), m_slotCount, type});
    return m_slotCount++;
}

// Children are the condition, the then-branch and an optional else-branch. An else goes to the
// innermost if: in "if (a) if (b) x; else y;" the nested ParseIf sees the else first.
std::unique_ptr<AstNode> Parser::ParseIf() {
    auto node = MakeNode(NodeKind::If, Current());
    ++m_pos;
    Expect(TokenKind::LParen, "'(' expected");
    node->Children.push_back(ParseExpression());
    Expect(TokenKind::RParen, "')' expected");
    node->Children.push_back(ParseStatement());
    if (IsWord("else")) {
        ++m_pos;
        node->Children.push_back(ParseStatement());
    }
    return node;
}

// The node records the enclosing function's result type (Void in main). The expression is
// optional, and whether it is present is not checked against that type here.
std::unique_ptr<AstNode> Parser::ParseReturn() {
    auto node = MakeNode(NodeKind::Return, Current());
    node->Type = m_resultType;
    ++m_pos;
    if (!Is(TokenKind::Semicolon)) node->Children.push_back(ParseExpression());
    Expect(TokenKind::Semicolon, "';' expected");
    return node;
}

// Binary levels from lowest precedence up: ||, &&, equality, relational, additive, multiplicative.
// Each level folds to the left, so "a - b - c" becomes (a - b) - c.
std::unique_ptr<AstNode> Parser::ParseExpression() {
    return ParseOr();
}

std::unique_ptr<AstNode> Parser::ParseOr() {
    auto left = ParseAnd();
    while (Is(TokenKind::OrOr)) {
        // || and && get their own node kinds (OrElse, AndAlso) rather than a Binary node with an
        // operator.
        auto node = MakeNode(NodeKind::OrElse, Current());
        ++m_pos;
        node->Children.push_back(std::move(left));
        node->Children.push_back(ParseAnd());
        left = std::move(node);
    }
    return left;
}

std::unique_ptr<AstNode> Parser::ParseAnd() {
    auto left = ParseEquality();
    while (Is(TokenKind::AndAnd)) {
        auto node = MakeNode(NodeKind::AndAlso, Current());
        ++m_pos;
        node->Children.push_back(std::move(left));
        node->Children.push_back(ParseEquality());
        left = std::move(node);
    }
    return left;
}

namespace {

// Fills a node already made at the operator token, so each Binary node is positioned at its
// operator rather than at its left operand.
std::unique_ptr<AstNode> MakeBinary(std::unique_ptr<AstNode> node, Operator op,
                                    std::unique_ptr<AstNode> left, std::unique_ptr<AstNode> right) {
    node->Op = op;
    node->Children.push_back(std::move(left));
    node->Children.push_back(std::move(right));
    return node;
}

} // namespace

std::unique_ptr<AstNode> Parser::ParseEquality() {
    auto left = ParseRelational();
    for (;;) {
        Operator op = Is(TokenKind::Equal)      ? Operator::Eq
                      : Is(TokenKind::NotEqual) ? Operator::Ne
                                                : Operator::None;
        if (op == Operator::None) return left;
        auto node = MakeNode(NodeKind::Binary, Current());
        ++m_pos;
        left = MakeBinary(std::move(node), op, std::move(left), ParseRelational());
    }
}

std::unique_ptr<AstNode> Parser::ParseRelational() {
    auto left = ParseAdditive();
    for (;;) {
        Operator op = Is(TokenKind::Less)           ? Operator::Lt
                      : Is(TokenKind::LessEqual)    ? Operator::Le
                      : Is(TokenKind::Greater)      ? Operator::Gt
                      : Is(TokenKind::GreaterEqual) ? Operator::Ge
                                                    : Operator::None;
        if (op == Operator::None) return left;
        auto node = MakeNode(NodeKind::Binary, Current());
        ++m_pos;
        left = MakeBinary(std::move(node), op, std::move(left), ParseAdditive());
    }
}

std::unique_ptr<AstNode> Parser::ParseAdditive() {
    auto left = ParseMultiplicative();
    for (;;) {
        Operator op = Is(TokenKind::Plus)    ? Operator::Add
                      : Is(TokenKind::Minus) ? Operator::Sub
                                             : Operator::None;
        if (op == Operator::None) return left;
        auto node = MakeNode(NodeKind::Binary, Current());
        ++m_pos;
        left = MakeBinary(std::move(node), op, std::move(left), ParseMultiplicative());
    }
}

std::unique_ptr<AstNode> Parser::ParseMultiplicative() {
    auto left = ParseUnary();
    for (;;) {
        Operator op = Is(TokenKind::Star)      ? Operator::Mul
                      : Is(TokenKind::Slash)   ? Operator::Div
                      : Is(TokenKind::Percent) ? Operator::Mod
                                               : Operator::None;
        if (op == Operator::None) return left;
        auto node = MakeNode(NodeKind::Binary, Current());
        ++m_pos;
        left = MakeBinary(std::move(node), op, std::move(left), ParseUnary());
    }
}

// Signs nest by recursion, so "- - x" becomes Neg(Neg(x)). The guard here also counts parentheses,
// since each '(' re-enters ParseExpression through this function.
std::unique_ptr<AstNode> Parser::ParseUnary() {
    DepthGuard guard(*this);
    Operator op = Is(TokenKind::Minus)  ? Operator::Neg
                  : Is(TokenKind::Plus) ? Operator::Plus
                  : Is(TokenKind::Not)  ? Operator::Not
                                        : Operator::None;
    if (op == Operator::None) return ParsePrimary();
    auto node = MakeNode(NodeKind::Unary, Current());
    ++m_pos;
    node->Op = op;
    node->Children.push_back(ParseUnary());
    return node;
}

std::unique_ptr<AstNode> Parser::ParsePrimary() {
    const Token& token = Current();
    switch (token.Kind) {
    case TokenKind::Integer: {
        auto node = MakeNode(NodeKind::Literal, token);
        node->Value = Variant(token.IntValue);
        ++m_pos;
        return node;
    }
    case TokenKind::Real: {
        auto node = MakeNode(NodeKind::Literal, token);
        node->Value = Variant(token.RealValue);
        ++m_pos;
        return node;
    }
    // Adjacent literals join: "ab" "cd" gives one literal "abcd", positioned at the first token.
    case TokenKind::String: {
        // Literals that follow one another form one string.
        std::string text;
        while (Is(TokenKind::String)) {
            text += Current().Text;
            ++m_pos;
        }
        auto node = MakeNode(NodeKind::Literal, token);
        node->Value = Variant(std::move(text));
        return node;
    }
    case TokenKind::LParen: {
        ++m_pos;
        auto inner = ParseExpression();
        Expect(TokenKind::RParen, "')' expected");
        return inner;
    }
    case TokenKind::Identifier: {
        // true, false and null are recognized before name lookup, in any letter case. For null,
        // Value stays default-constructed.
        if (SameName(token.Text, "true") || SameName(token.Text, "false") ||
            SameName(token.Text, "null")) {
            auto node = MakeNode(NodeKind::Literal, token);
            if (!SameName(token.Text, "null")) node->Value = Variant(SameName(token.Text, "true"));
            ++m_pos;
            return node;
        }
        // The other keywords (if, else, return) cannot start an expression.
        if (IsKeyword(token.Text)) break;
        return ParseName();
    }
    default:
        break;
    }
    Fail("Expression expected", token);
}

// Lookup order is: local scopes from innermost outward, taking the latest entry first within a
// scope; then script globals, visible only while compiling main; then the program's own functions;
// then the resolver. So a local shadows a global, and a program function hides a registered name
// with the same key.
Parser::Resolved Parser::Resolve(const std::string& key) const {
    Resolved r;
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope)
        for (auto entry = scope->rbegin(); entry != scope->rend(); ++entry)
            if (entry->Key == key) {
                r.NameKind = Resolved::Kind::Local;
                r.Slot = entry->Slot;
                r.Type = entry->Type;
                return r;
            }
    if (m_inMain && m_globals.count(key)) {
        r.NameKind = Resolved::Kind::Global;
        return r;
    }
    if (auto f = m_functions.find(key); f != m_functions.end()) {
        r.NameKind = Resolved::Kind::Function;
        r.Signature = &f->second;
        return r;
    }
    // Without a resolver, unknown names stay None, and ParseName reports them as undeclared.
    ExternalName ext = m_resolve ? m_resolve(key) : ExternalName{};
    switch (ext.NameKind) {
    case ExternalName::Kind::Variable:
        r.NameKind = Resolved::Kind::Variable;
        break;
    case ExternalName::Kind::Object:
        r.NameKind = Resolved::Kind::Object;
        break;
    case ExternalName::Kind::Function:
        r.NameKind = Resolved::Kind::Function;
        r.Signature = ext.Signature;
        break;
    case ExternalName::Kind::None:
        break;
    }
    return r;
}

// Builds a Local, Call, Name or Member node. A local or any other non-function name may not be
// followed by '('. Only an object name may take '.', and then only one property: "obj.a" is
// accepted, while "obj.a.b" or "obj.a()" fail with "';' expected".
std::unique_ptr<AstNode> Parser::ParseName() {
    const Token& token = Current();
    std::string key = NameKey(token.Text);
    Resolved r = Resolve(key);
    ++m_pos;
    switch (r.NameKind) {
    case Resolved::Kind::None:
        // Fail does not return, so this case never falls into the next one.
        Fail("Undeclared identifier: " + Quoted(token.Text), token);
    case Resolved::Kind::Local: {
        if (Is(TokenKind::LParen)) Fail(Quoted(token.Text) + " is not a function", token);
        auto node = MakeNode(NodeKind::Local, token);
        node->Name = token.Text;
        node->Slot = r.Slot;
        node->Type = r.Type;
        return node;
    }
    case Resolved::Kind::Function: {
        auto call = MakeNode(NodeKind::Call, token);
        call->Name = token.Text;
        call->Key = std::move(key);
        // r.Signature points into m_functions or at the signature the resolver gave. The call
        // node's children become the arguments.
        ParseArguments(*call, *r.Signature, token);
        return call;
    }
    case Resolved::Kind::Global:
    case Resolved::Kind::Variable:
    case Resolved::Kind::Object:
        break;
    }
    if (Is(TokenKind::LParen)) Fail(Quoted(token.Text) + " is not a function", token);
    auto node = MakeNode(NodeKind::Name, token);
    node->Name = token.Text;
    node->Key = std::move(key);
    if (!Is(TokenKind::Dot)) return node;
    if (r.NameKind != Resolved::Kind::Object) Fail("Object expected", Current());
    ++m_pos;
    const Token& prop = Current();
    if (!Is(TokenKind::Identifier)) Fail("Identifier expected", prop);
    ++m_pos;
    auto member = MakeNode(NodeKind::Member, prop);
    member->Name = prop.Text;
    member->Children.push_back(std::move(node));
    if (Is(TokenKind::Dot) || Is(TokenKind::LParen)) Fail("';' expected", Current());
    return member;
}

// Parentheses are optional: a bare function name is a call with no arguments, accepted only when
// the signature's MinArgs is 0. The count is checked after all arguments are parsed, so three
// arguments to a two-parameter function fail with "Too many actual parameters".
void Parser::ParseArguments(AstNode& call, const FunctionSignature& sig, const Token& nameToken) {
    if (Accept(TokenKind::LParen)) {
        if (!Is(TokenKind::RParen)) {
            do {
                const Token& first = Current();
                auto arg = ParseExpression();
                const Token& last = m_tokens[m_pos - 1];
                // Keeps each argument exactly as written, sliced from the source between its first
                // and last tokens, next to its parsed expression.
                arg->SourceText.assign(m_text.substr(first.Begin, last.End - first.Begin));
                call.Children.push_back(std::move(arg));
            } while (Accept(TokenKind::Comma));
        }
        Expect(TokenKind::RParen, "')' expected");
    }
    if (call.Children.size() > sig.MaxArgs()) Fail("Too many actual parameters", nameToken);
    if (call.Children.size() < sig.MinArgs()) Fail("Not enough actual parameters", nameToken);
}

} // namespace cf::detail
