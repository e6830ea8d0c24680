// Tokenizer of C++Script text.
#include "platform/script/detail/Lexer.h"

#include "platform/script/detail/CompileError.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace cf::detail {
namespace {

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Non-hex bytes give -1, so the `>= 0` tests below double as hex-digit checks. Peek's 0 at the end
// also gives -1.
int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Letters, '_' and every byte of the extended character set may start a name.
bool IsNameStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

// Digits are allowed only after the first byte of a name.
bool IsNameChar(unsigned char c) {
    return IsNameStart(c) || IsDigit(c);
}

} // namespace

// Past the end, Peek returns 0, so lookahead never reads out of range. A NUL byte in the text also
// reads as 0; only AtEnd tells the two apart.
unsigned char Lexer::Peek(std::size_t ahead) const {
    std::size_t at = m_pos + ahead;
    return at < m_text.size() ? static_cast<unsigned char>(m_text[at]) : 0;
}

// Requires m_pos < m_text.size(). Columns are later computed from m_lineStart.
void Lexer::Advance() {
    if (m_text[m_pos] == '\n') {
        ++m_line;
        m_lineStart = m_pos + 1;
    }
    ++m_pos;
}

void Lexer::Fail(const std::string& message, const Token& at) {
    throw CompileError(message, at.Line, at.Column);
}

// The End token is always last. An error throws and no partial list is returned.
std::vector<Token> Lexer::Tokenize() {
    std::vector<Token> tokens;
    for (;;) {
        tokens.push_back(Next());
        if (tokens.back().Kind == TokenKind::End) return tokens;
    }
}

// A line comment stops before its '\n', so the line count is kept by the next pass. Block comments
// do not nest.
void Lexer::SkipSpaceAndComments() {
    while (!AtEnd()) {
        unsigned char c = Peek();
        if (c <= ' ') {
            Advance();
        } else if (c == '/' && Peek(1) == '/') {
            while (!AtEnd() && Peek() != '\n')
                Advance();
        } else if (c == '/' && Peek(1) == '*') {
            // The comment's start is recorded so that an unterminated comment is reported where it
            // began.
            Token start;
            start.Line = m_line;
            start.Column = static_cast<int>(m_pos - m_lineStart) + 1;
            Advance();
            Advance();
            // At the end, Peek gives 0, so the loop keeps running and the AtEnd check fails.
            while (!(Peek() == '*' && Peek(1) == '/')) {
                if (AtEnd()) Fail("Unterminated comment", start);
                Advance();
            }
            Advance();
            Advance();
        } else {
            return;
        }
    }
}

// The position is recorded after skipping space. At the end of the text, the token is returned
// with Begin and End both equal to the text size.
Token Lexer::Next() {
    SkipSpaceAndComments();
    Token token;
    token.Begin = m_pos;
    token.Line = m_line;
    token.Column = static_cast<int>(m_pos - m_lineStart) + 1;
    if (AtEnd()) {
        token.End = m_pos;
        return token;
    }
    unsigned char c = Peek();
    // ".5" starts a number, while a '.' not followed by a digit is a Dot.
    if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
        ReadNumber(token);
    } else if (c == '"') {
        ReadString(token);
    } else if (IsNameStart(c)) {
        ReadIdentifier(token);
    } else {
        struct Op {
            const char* Text;
            TokenKind Kind;
        };
        // Two-byte operators first, so that "==" is not read as two "=".
        static constexpr Op kOps[] = {
            {"==", TokenKind::Equal},     {"!=", TokenKind::NotEqual},
            {"<=", TokenKind::LessEqual}, {">=", TokenKind::GreaterEqual},
            {"&&", TokenKind::AndAnd},    {"||", TokenKind::OrOr},
            {"(", TokenKind::LParen},     {")", TokenKind::RParen},
            {"{", TokenKind::LBrace},     {"}", TokenKind::RBrace},
            {",", TokenKind::Comma},      {";", TokenKind::Semicolon},
            {".", TokenKind::Dot},        {":", TokenKind::Colon},
            {"=", TokenKind::Assign},     {"+", TokenKind::Plus},
            {"-", TokenKind::Minus},      {"*", TokenKind::Star},
            {"/", TokenKind::Slash},      {"%", TokenKind::Percent},
            {"!", TokenKind::Not},        {"<", TokenKind::Less},
            {">", TokenKind::Greater},
        };
        // The first match in table order wins. Near the end, substr is shorter than a two-byte
        // operator, so that operator cannot match.
        bool found = false;
        for (const Op& op : kOps) {
            std::string_view text(op.Text);
            if (m_text.substr(m_pos, text.size()) == text) {
                token.Kind = op.Kind;
                for (std::size_t i = 0; i < text.size(); ++i)
                    Advance();
                found = true;
                break;
            }
        }
        if (!found) {
            // Printable bytes are shown in quotes and others as '#' with the decimal code; 8 bytes
            // is enough for "#255".
            char shown[8];
            if (c >= 0x20 && c < 0x7F)
                std::snprintf(shown, sizeof shown, "'%c'", static_cast<char>(c));
            else
                std::snprintf(shown, sizeof shown, "#%u", static_cast<unsigned>(c));
            Fail(std::string("Unexpected character: ") + shown, token);
        }
    }
    token.End = m_pos;
    return token;
}

// Hex needs a digit after 0x; otherwise "0x" reads as 0, and the 'x' fails as a name character at
// the end.
void Lexer::ReadNumber(Token& token) {
    std::size_t start = m_pos;
    if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X') && HexValue(Peek(2)) >= 0) {
        Advance();
        Advance();
        std::uint64_t value = 0;
        bool overflow = false;
        while (HexValue(Peek()) >= 0) {
            // Shifting a value above UINT64_MAX >> 4 would lose bits. The flag is kept while the
            // remaining digits are still consumed, and the result must also fit INT64_MAX, so
            // 0x8000000000000000 fails.
            if (value > (UINT64_MAX >> 4)) overflow = true;
            value = (value << 4) | static_cast<unsigned>(HexValue(Peek()));
            Advance();
        }
        if (overflow || value > static_cast<std::uint64_t>(INT64_MAX))
            Fail("Integer constant too large", token);
        token.Kind = TokenKind::Integer;
        token.IntValue = static_cast<std::int64_t>(value);
    } else {
        bool real = false;
        while (IsDigit(Peek()))
            Advance();
        // The '.' needs a digit after it, so "1.x" reads as integer 1 and then a Dot.
        if (Peek() == '.' && IsDigit(Peek(1))) {
            real = true;
            Advance();
            while (IsDigit(Peek()))
                Advance();
        }
        // An exponent is taken only when digits follow, with an optional sign, so "2e" fails below
        // as "Invalid number".
        if ((Peek() == 'e' || Peek() == 'E') &&
            (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
            real = true;
            Advance();
            if (Peek() == '+' || Peek() == '-') Advance();
            while (IsDigit(Peek()))
                Advance();
        }
        const char* first = m_text.data() + start;
        const char* last = m_text.data() + m_pos;
        // For an all-digit text, from_chars fails only on overflow, and then the number is read as
        // a real: "99999999999999999999" becomes a Real.
        if (!real && std::from_chars(first, last, token.IntValue).ec == std::errc()) {
            token.Kind = TokenKind::Integer;
        } else {
            // A real number, or an integer too large for 64 bits, which is read as a real.
            auto res = std::from_chars(first, last, token.RealValue);
            if (res.ec != std::errc()) Fail("Invalid number", token);
            token.Kind = TokenKind::Real;
        }
    }
    // A number followed directly by a letter, '_', digit or high byte fails, e.g. "12abc".
    if (IsNameChar(Peek())) Fail("Invalid number", token);
}

void Lexer::ReadString(Token& token) {
    token.Kind = TokenKind::String;
    Advance(); // opening quote
    for (;;) {
        if (AtEnd()) Fail("Unterminated string", token);
        unsigned char c = Peek();
        if (c == '"') {
            Advance();
            return;
        }
        if (c < 0x20 && c != '\t') Fail("Unterminated string", token);
        Advance();
        if (c != '\\') {
            token.Text.push_back(static_cast<char>(c));
            continue;
        }
        if (AtEnd()) Fail("Unterminated string", token);
        unsigned char e = Peek();
        if (e < 0x20 && e != '\t') Fail("Unterminated string", token);
        Advance();
        switch (e) {
        case 'n':
        case 'N':
            token.Text.push_back('\n');
            break;
        case 'r':
        case 'R':
            token.Text.push_back('\r');
            break;
        case 'x':
        case 'X': {
            // Any number of hex digits; only the low 8 bits of the number count. Without
            // digits the escape stands for nothing.
            bool any = false;
            unsigned value = 0;
            while (HexValue(Peek()) >= 0) {
                // The mask is applied after each digit, so "\x141" goes 0x1, 0x14, 0x141, which
                // masks to 0x41.
                value = ((value << 4) | static_cast<unsigned>(HexValue(Peek()))) & 0xFFu;
                any = true;
                Advance();
            }
            if (any) token.Text.push_back(static_cast<char>(value));
            break;
        }
        default:
            token.Text.push_back(static_cast<char>(e));
            break;
        }
    }
}

// Every name becomes an Identifier here, keeping its original case.
void Lexer::ReadIdentifier(Token& token) {
    token.Kind = TokenKind::Identifier;
    std::size_t start = m_pos;
    while (IsNameChar(Peek()))
        Advance();
    token.Text.assign(m_text.substr(start, m_pos - start));
}

} // namespace cf::detail
