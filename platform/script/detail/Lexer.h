// Splits C++Script text into tokens; string literals are decoded here.
#pragma once

#include "platform/script/detail/Token.h"

#include <string>
#include <string_view>
#include <vector>

namespace cf::detail {

class Lexer {
public:
    explicit Lexer(std::string_view text) : m_text(text) {}

    // All tokens of the text, ending with an End token; raises CompileError.
    std::vector<Token> Tokenize();

private:
    void SkipSpaceAndComments();
    Token Next();
    void ReadNumber(Token& token);
    void ReadString(Token& token);
    void ReadIdentifier(Token& token);
    [[noreturn]] static void Fail(const std::string& message, const Token& at);
    // Moves one byte on, keeping the line count.
    void Advance();
    bool AtEnd() const { return m_pos >= m_text.size(); }
    unsigned char Peek(std::size_t ahead = 0) const;

    std::string_view m_text;
    std::size_t m_pos = 0;
    // Line number at m_pos and the offset where that line starts.
    int m_line = 1;
    std::size_t m_lineStart = 0;
};

} // namespace cf::detail
