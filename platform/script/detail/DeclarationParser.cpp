// Parser of registered function declarations.
#include "platform/script/detail/DeclarationParser.h"

#include "platform/script/detail/NameKey.h"

#include "platform/Exception.h"

#include <charconv>
#include <string>

namespace cf::detail {
namespace {

// Reads one declaration left to right with a single cursor, m_pos, over m_text. Each helper skips
// leading whitespace itself, and any text that does not fit the expected form throws through Fail.
class DeclarationReader {
public:
    explicit DeclarationReader(std::string_view text) : m_text(text) {}

    // The parts come in this order: a kind word, the name, an optional parenthesized list of
    // groups separated by ';', an optional ': type', an optional trailing ';', and then the end of
    // the text. For example, "procedure P(A: Integer)" gives IsProcedure, one parameter and a Void
    // result.
    FunctionSignature Read() {
        FunctionSignature sig;
        std::string kind = Name();
        // The kind word is compared without regard to case. "function" leaves both IsProcedure and
        // IsMacro false.
        if (SameName(kind, "function")) {
        } else if (SameName(kind, "procedure")) {
            sig.IsProcedure = true;
        } else if (SameName(kind, "macrofunction")) {
            sig.IsMacro = true;
        } else {
            Fail();
        }
        sig.Name = Name();
        // The parentheses are optional, so "function F" and "function F()" both give no
        // parameters.
        if (Skip('(')) {
            if (!Skip(')')) {
                do
                    ReadGroup(sig);
                while (Skip(';'));
                Expect(')');
            }
        }
        if (Skip(':')) {
            std::string type = Name();
            // The type name is read before this check, so a procedure that declares a result type
            // fails here.
            if (sig.IsProcedure) Fail();
            sig.Result = RegisteredType(type);
        } else if (!sig.IsProcedure) {
            sig.Result = ScriptType::Variant;
        }
        // Procedures end with Void whatever result was set above.
        if (sig.IsProcedure) sig.Result = ScriptType::Void;
        Skip(';');
        SkipSpace();
        // Anything left after the optional ';' fails, e.g. "function F: Integer x".
        if (m_pos != m_text.size()) Fail();
        return sig;
    }

private:
    // Reads a group such as "A, B: Integer = 0": every name in the group shares the same type and
    // default. A leading var, const or out word is read and dropped, and no trace of it is kept in
    // ParamInfo.
    void ReadGroup(FunctionSignature& sig) {
        std::string first = Name();
        if (SameName(first, "var") || SameName(first, "const") || SameName(first, "out"))
            first = Name();
        // groupStart marks where this group's parameters begin, so the type and default below are
        // applied only to them.
        std::size_t groupStart = sig.Params.size();
        auto add = [&sig](std::string name) {
            ParamInfo param;
            param.Name = std::move(name);
            sig.Params.push_back(std::move(param));
        };
        add(first);
        while (Skip(','))
            add(Name());
        Expect(':');
        ScriptType type = RegisteredType(Name());
        bool hasDefault = false;
        Variant value;
        std::string valueText;
        if (Skip('=')) {
            hasDefault = true;
            ReadDefault(value, valueText);
        }
        // Each new name is compared, without regard to case, against every earlier parameter,
        // including earlier names in the same group. "A, a: Integer" fails.
        for (std::size_t i = groupStart; i < sig.Params.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j)
                if (SameName(sig.Params[j].Name, sig.Params[i].Name)) Fail();
            sig.Params[i].Type = type;
            sig.Params[i].HasDefault = hasDefault;
            sig.Params[i].Default = value;
            sig.Params[i].DefaultText = valueText;
        }
        // Parameters with defaults close the list.
        if (!hasDefault && groupStart > 0 && sig.Params[groupStart - 1].HasDefault) Fail();
    }

    // Takes a quoted text, a number, or one of the words true, false, null or nil. The text output
    // receives the raw source slice of the value, e.g. 'it''s' gives the value it's and the text
    // 'it''s'.
    void ReadDefault(Variant& value, std::string& text) {
        SkipSpace();
        std::size_t start = m_pos;
        char c = Peek();
        // Either quote may open the text, but only the same quote closes it.
        if (c == '\'' || c == '"') {
            // A quoted text; a doubled quote stands for one.
            std::string s;
            ++m_pos;
            for (;;) {
                // Reaching the end inside the quotes fails.
                if (m_pos >= m_text.size()) Fail();
                if (m_text[m_pos] == c) {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == c) {
                        s.push_back(c);
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                s.push_back(m_text[m_pos++]);
            }
            value = Variant(std::move(s));
        } else if (c == '-' || c == '+' || (c >= '0' && c <= '9')) {
            std::size_t numStart = m_pos;
            // Once '.', 'e' or 'E' has been seen, the number is real, and later signs are accepted
            // as part of an exponent. Before that, a sign ends the scan, so "-1.5e-3" reads as one
            // real.
            if (c == '-' || c == '+') ++m_pos;
            bool real = false;
            while (m_pos < m_text.size()) {
                char d = m_text[m_pos];
                if (d == '.' || d == 'e' || d == 'E')
                    real = true;
                else if (!(d >= '0' && d <= '9') && !(real && (d == '-' || d == '+')))
                    break;
                ++m_pos;
            }
            std::string_view digits = m_text.substr(numStart, m_pos - numStart);
            // std::from_chars does not accept a leading '+', so the '+' is dropped here.
            if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
            const char* first = digits.data();
            const char* last = first + digits.size();
            if (!real) {
                std::int64_t n = 0;
                auto res = std::from_chars(first, last, n);
                // Leftover characters, an overflow or a bare sign all fail here. For example,
                // "1.2.3" is scanned whole, but parsing stops at the second '.'.
                if (res.ec != std::errc() || res.ptr != last) Fail();
                value = Variant(n);
            } else {
                double d = 0;
                auto res = std::from_chars(first, last, d);
                if (res.ec != std::errc() || res.ptr != last) Fail();
                value = Variant(d);
            }
        } else {
            // null and nil both give an empty Variant.
            std::string word = Name();
            if (SameName(word, "true"))
                value = Variant(true);
            else if (SameName(word, "false"))
                value = Variant(false);
            else if (SameName(word, "null") || SameName(word, "nil"))
                value = Variant();
            else
                Fail();
        }
        text.assign(m_text.substr(start, m_pos - start));
    }

    // Every byte up to and including ' ' counts as space, control bytes included.
    void SkipSpace() {
        while (m_pos < m_text.size() && static_cast<unsigned char>(m_text[m_pos]) <= ' ')
            ++m_pos;
    }
    // Peek returns '\0' at the end, which matches no expected character, so Skip and Expect fail
    // there.
    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    bool Skip(char c) {
        SkipSpace();
        if (Peek() != c) return false;
        ++m_pos;
        return true;
    }
    void Expect(char c) {
        if (!Skip(c)) Fail();
    }
    // A name starts with a letter, '_' or a byte of 0x80 or above; digits are allowed only after
    // the first byte. An empty name fails, so a number where a name is expected fails.
    std::string Name() {
        SkipSpace();
        std::size_t start = m_pos;
        while (m_pos < m_text.size()) {
            unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80 ||
                      (m_pos > start && c >= '0' && c <= '9');
            if (!ok) break;
            ++m_pos;
        }
        if (m_pos == start) Fail();
        return std::string(m_text.substr(start, m_pos - start));
    }
    // The message carries the whole declaration, not the position of the fault.
    [[noreturn]] void Fail() const {
        throw Exception("Invalid function declaration: '" + std::string(m_text) + "'");
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

// A fresh reader is made for each call.
FunctionSignature ParseDeclaration(std::string_view declaration) {
    return DeclarationReader(declaration).Read();
}

} // namespace cf::detail
