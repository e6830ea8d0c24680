// One token of script text, with where it starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cf::detail {

enum class TokenKind {
    End,
    Identifier,
    Integer,
    Real,
    String,
    // Punctuation and operators.
    LParen,
    RParen,
    LBrace,
    RBrace,
    Comma,
    Semicolon,
    Dot,
    Colon,
    Assign,
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Not,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    AndAnd,
    OrOr,
};

struct Token {
    TokenKind Kind = TokenKind::End;
    // Identifier as written, or the bytes a string literal stands for.
    std::string Text;
    std::int64_t IntValue = 0;
    double RealValue = 0;
    // Byte offsets of the token in the source: [Begin, End).
    std::size_t Begin = 0;
    std::size_t End = 0;
    int Line = 1;
    int Column = 1;
};

} // namespace cf::detail
