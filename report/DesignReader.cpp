// Parser of the design text form: "object Name: Class", "Prop = value" lines, "end".
#include "report/DesignStream.h"

#include "platform/Exception.h"
#include "report/ClassRegistry.h"

#include <cctype>
#include <charconv>

namespace cf {
namespace {

// Reads one object tree using a single cursor, m_pos. Each reader skips leading whitespace itself,
// and every error goes through Fail, which adds the line number.
class DesignParser {
public:
    explicit DesignParser(std::string_view text) : m_text(text) {}

    // The class is resolved before the object is made; Create raises for an abstract class, and
    // that exception leaves this method without a line number.
    std::unique_ptr<TPersistentObject> ReadObject() {
        auto [name, className] = ReadObjectHeader();
        const ClassInfo& info = ClassOf(className);
        std::unique_ptr<TPersistentObject> object = info.Create();
        object->SetComponentName(name);
        ReadBody(*object, info);
        return object;
    }

    // The stored class must equal the target's class name exactly; a descendant class is rejected.
    void ReadInto(TPersistentObject& target) {
        auto [name, className] = ReadObjectHeader();
        if (className != target.ClassName())
            Fail("Class " + className + " does not match " + target.ClassName());
        target.SetComponentName(name);
        ReadBody(target, ClassOf(className));
    }

    // Only whitespace may follow the closing "end" of the outer object.
    void ExpectEnd() {
        SkipSpace();
        if (m_pos < m_text.size()) Fail("Text after the end of the object");
    }

private:
    // Header of the form "object Name: Class"; Expect skips spaces before the colon, and ReadIdent
    // skips them before each word.
    std::pair<std::string, std::string> ReadObjectHeader() {
        ExpectWord("object");
        std::string name = ReadIdent();
        SkipSpace();
        Expect(':');
        std::string className = ReadIdent();
        return {name, className};
    }

    const ClassInfo& ClassOf(const std::string& className) {
        const ClassInfo* info = ClassRegistry::Instance().Find(className);
        if (!info) Fail("Class " + className + " not found");
        return *info;
    }

    // Reads until "end". A nested "object" is read whole and handed to AddDesignChild; any other
    // word starts a property assignment. Loaded() runs only after the closing "end", once every
    // property and child is in place.
    void ReadBody(TPersistentObject& object, const ClassInfo& info) {
        for (;;) {
            SkipSpace();
            std::string word = PeekIdent();
            if (word == "end") {
                ReadIdent();
                break;
            }
            if (word == "object") {
                auto child = ReadObject();
                try {
                    // Exceptions from the parent's AddDesignChild are re-raised through Fail, so
                    // they carry the line number.
                    object.AddDesignChild(std::move(child));
                } catch (const Exception& e) {
                    Fail(e.what());
                }
                continue;
            }
            // An empty word means the text ended or a character that cannot start an identifier
            // came next; failing here also ends the loop at end of text.
            if (word.empty()) Fail("Property name or 'end' expected");
            std::string property = ReadIdent();
            SkipSpace();
            Expect('=');
            // The value is read before the property is looked up, so an unknown property is
            // reported at the line where its value ends.
            DesignValue value = ReadValue();
            const PropertyInfo* p = info.FindProperty(property);
            if (!p) Fail("Property " + info.Name() + "." + property + " does not exist");
            try {
                // Setter errors are re-raised with "(Class.Property)" appended, giving both the
                // place in the class tree and the line.
                p->Set(object, value);
            } catch (const Exception& e) {
                Fail(std::string(e.what()) + " (" + info.Name() + "." + property + ")");
            }
        }
        object.Loaded();
    }

    // The first character picks the kind of value: a quote or '#' starts a string, '[' a set, '('
    // a list of strings and '<' a collection. A sign or digit starts a number, kept as text.
    // Anything else is an identifier, which may be a typed variant.
    DesignValue ReadValue() {
        SkipSpace();
        if (m_pos >= m_text.size()) Fail("Value expected");
        char c = m_text[m_pos];
        if (c == '\'' || c == '#') return DesignValue::Bytes(ReadString());
        if (c == '[') return ReadSet();
        if (c == '(') return ReadList();
        if (c == '<') return ReadCollection();
        if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c))) {
            DesignValue v;
            v.ValueKind = DesignValue::Kind::Number;
            v.Text = ReadNumber();
            return v;
        }
        std::string ident = ReadIdent();
        if (ident.empty()) Fail("Value expected");
        // "w" counts as wide text only when a quote or '#' follows with no space between;
        // otherwise "w" falls through and becomes an identifier.
        if ((ident == "w" || ident == "d") && m_pos < m_text.size()) {
            // Typed variant values: w'...' wide text, d<number> a date.
            if (ident == "w" && (m_text[m_pos] == '\'' || m_text[m_pos] == '#')) {
                DesignValue v;
                v.ValueKind = DesignValue::Kind::WideString;
                v.Text = ReadString();
                return v;
            }
        }
        // ReadIdent keeps the digits and dots after the 'd', so "d45000.5" arrives whole and
        // becomes a date of 45000.5; a lone "d" or "dx" stays an identifier.
        if (ident.size() > 1 && ident[0] == 'd' && IsNumberText(ident.substr(1))) {
            return DesignValue::OfVariant(Variant(DateTimeValue{DateNumber(ident.substr(1))}));
        }
        return DesignValue::Identifier(ident);
    }

    // The number a stored date begins with, "." its decimal point whatever the process locale.
    double DateNumber(const std::string& text) const {
        double days = 0;
        // from_chars ignores the locale, so '.' is always the decimal point. Only text it cannot
        // start parsing fails; characters after a valid number are ignored, so "12.5.3" gives
        // 12.5.
        if (std::from_chars(text.data(), text.data() + text.size(), days).ec != std::errc())
            Fail("Invalid date value: d" + text);
        return days;
    }

    // Accepts digits, '.' and '-' in any order; working out the actual number is left to
    // DateNumber.
    static bool IsNumberText(const std::string& s) {
        if (s.empty()) return false;
        for (char c : s)
            if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
        return true;
    }

    DesignValue ReadSet() {
        Expect('[');
        std::vector<std::string> items;
        SkipSpace();
        // "[]" gives an empty set without trying to read an element.
        if (Peek() == ']') {
            ++m_pos;
            return DesignValue::SetOf(items);
        }
        for (;;) {
            // Elements are identifiers separated by commas: "[fsBold, fsItalic]" gives two items,
            // and a comma right before ']' fails here.
            std::string item = ReadIdent();
            if (item.empty()) Fail("Set element expected");
            items.push_back(item);
            SkipSpace();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            Expect(']');
            break;
        }
        return DesignValue::SetOf(std::move(items));
    }

    // Each item is one string expression. Pieces with no space between them join into one item,
    // while whitespace starts a new one: ('a' 'b') gives two lines and ('a'#13'b') gives one.
    DesignValue ReadList() {
        Expect('(');
        DesignValue v;
        v.ValueKind = DesignValue::Kind::List;
        for (;;) {
            SkipSpace();
            if (Peek() == ')') {
                ++m_pos;
                break;
            }
            // Anything other than a string or ')' fails, including end of text.
            if (Peek() != '\'' && Peek() != '#') Fail("Text line or ')' expected");
            v.Items.push_back(ReadString());
        }
        return v;
    }

    // Form "< item Name = value ... end item ... end >". Each item keeps its name-value pairs in
    // text order, and the values may themselves be sets, lists or collections.
    DesignValue ReadCollection() {
        Expect('<');
        DesignValue v;
        v.ValueKind = DesignValue::Kind::Collection;
        for (;;) {
            SkipSpace();
            if (Peek() == '>') {
                ++m_pos;
                break;
            }
            ExpectWord("item");
            DesignItem item;
            for (;;) {
                SkipSpace();
                if (PeekIdent() == "end") {
                    ReadIdent();
                    break;
                }
                std::string name = ReadIdent();
                // An empty name also catches end of text inside an item.
                if (name.empty()) Fail("Item property or 'end' expected");
                SkipSpace();
                Expect('=');
                item.emplace_back(name, ReadValue());
            }
            v.CollectionItems.push_back(std::move(item));
        }
        return v;
    }

    // 'text' pieces (a doubled quote stands for one) and #nnn codes, joined. A code up to 255
    // is that byte; a larger one is the UTF-8 form of that character.
    std::string ReadString() {
        std::string out;
        for (;;) {
            char c = Peek();
            // Inside quotes, a newline or end of text fails, and a doubled quote gives one quote:
            // 'It''s' reads as It's.
            if (c == '\'') {
                ++m_pos;
                for (;;) {
                    if (m_pos >= m_text.size() || m_text[m_pos] == '\n')
                        Fail("Unterminated string");
                    char d = m_text[m_pos++];
                    if (d == '\'') {
                        if (Peek() == '\'') {
                            out += '\'';
                            ++m_pos;
                            continue;
                        }
                        break;
                    }
                    out += d;
                }
            } else if (c == '#') {
                ++m_pos;
                unsigned long code = 0;
                size_t digits = 0;
                // At most seven digits are read, so the code cannot overflow before AppendCode
                // checks its range.
                while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
                    code = code * 10 + static_cast<unsigned long>(m_text[m_pos++] - '0');
                    if (++digits > 7) Fail("Character code too long");
                }
                // A '#' with no digits after it fails.
                if (digits == 0) Fail("Character code expected after '#'");
                AppendCode(out, code);
            } else {
                // Stops without consuming at the first character that is neither a quote nor '#',
                // so whitespace ends the string.
                break;
            }
        }
        return out;
    }

    void AppendCode(std::string& out, unsigned long code) {
        // Worked example: #258 is 0x102, which is above 0xFF, so it becomes two bytes, 0xC0 | 4 =
        // 0xC4 and 0x80 | 2 = 0x82.
        if (code <= 0xFF) {
            out += static_cast<char>(code);
        } else if (code <= 0x7FF) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code <= 0xFFFF) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code <= 0x10FFFF) {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Seven digits allow up to 9999999; anything above 0x10FFFF ends here.
            Fail("Character code out of range");
        }
    }

    // Collects an optional sign, then digits, dots and exponent letters; a sign inside the number
    // is taken only right after 'e' or 'E'. "+1.5e-3" is read whole and returned as "1.5e-3".
    std::string ReadNumber() {
        size_t start = m_pos;
        if (Peek() == '-' || Peek() == '+') ++m_pos;
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            // The look-back runs only for a sign found after the first character, so m_pos - 1
            // always stays in range.
            if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' ||
                ((c == '-' || c == '+') && (m_text[m_pos - 1] == 'e' || m_text[m_pos - 1] == 'E')))
                ++m_pos;
            else
                break;
        }
        std::string s(m_text.substr(start, m_pos - start));
        if (!s.empty() && s[0] == '+') s.erase(0, 1);
        return s;
    }

    // Reads ahead and then restores the cursor, including the whitespace ReadIdent skipped.
    std::string PeekIdent() {
        size_t save = m_pos;
        std::string word = ReadIdent();
        m_pos = save;
        return word;
    }

    std::string ReadIdent() {
        SkipSpace();
        size_t start = m_pos;
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            // A dot is accepted after the first character, so dotted property names such as
            // "Font.Name" read as one identifier; a leading dot gives an empty word.
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
                (c == '.' && m_pos > start))
                ++m_pos;
            else
                break;
        }
        return std::string(m_text.substr(start, m_pos - start));
    }

    void ExpectWord(const char* word) {
        if (ReadIdent() != word) Fail(std::string("'") + word + "' expected");
    }

    void Expect(char c) {
        SkipSpace();
        // At end of text Peek returns '\0', which matches none of the expected characters, so end
        // of text fails here too.
        if (Peek() != c) Fail(std::string("'") + c + "' expected");
        ++m_pos;
    }

    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

    void SkipSpace() {
        while (m_pos < m_text.size() &&
               std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    [[noreturn]] void Fail(const std::string& message) const {
        int line = 1;
        for (size_t i = 0; i < m_pos && i < m_text.size(); ++i)
            if (m_text[i] == '\n') ++line;
        throw Exception("Error reading design at line " + std::to_string(line) + ": " + message);
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

} // namespace

// The text must hold exactly one object with nothing after it; the caller owns the object
// returned.
std::unique_ptr<TPersistentObject> ReadDesign(std::string_view text) {
    DesignParser parser(text);
    auto object = parser.ReadObject();
    parser.ExpectEnd();
    return object;
}

// Fills an existing object instead of creating one; properties the text leaves out keep the values
// the object already has.
void ReadDesignInto(std::string_view text, TPersistentObject& target) {
    DesignParser parser(text);
    parser.ReadInto(target);
    parser.ExpectEnd();
}

} // namespace cf
