// Writer of the design text form; properties equal to a fresh instance's are left out.
#include "report/DesignStream.h"

#include "report/ClassRegistry.h"

#include <charconv>
#include <map>

namespace cf {
namespace {

// Printable ASCII inside quotes, every other byte as #nnn.
std::string QuoteBytes(const std::string& bytes) {
    // Empty text still needs a pair of quotes so that it reads back as text.
    if (bytes.empty()) return "''";
    std::string out;
    bool open = false;
    // Printable bytes share one quoted run, and every other byte breaks out as #nnn. For example,
    // a, tab, b becomes 'a'#9'b', and it's becomes 'it''s' because a quote inside a run is
    // doubled.
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            if (!open) out += '\'';
            open = true;
            if (c == '\'') out += "''";
            else out += static_cast<char>(c);
        } else {
            if (open) out += '\'';
            open = false;
            out += '#';
            out += std::to_string(c);
        }
    }
    if (open) out += '\'';
    return out;
}

// Shortest round-trip text from std::to_chars, as in DesignValue::Number.
std::string NumberText(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string VariantText(const Variant& v) {
    switch (v.GetKind()) {
    case Variant::Kind::Null: return "Null";
    case Variant::Kind::Bool: return v.AsBool() ? "True" : "False";
    case Variant::Kind::Int: return std::to_string(v.AsInt());
    case Variant::Kind::Double: {
        std::string s = NumberText(v.AsDouble());
        // A whole double such as 3.0 prints as "3", so ".0" is added to tell it apart from an Int
        // when read back. Text with an exponent or containing 'n' keeps its form.
        if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
        return s;
    }
    // A date is written as its double value with a leading d.
    case Variant::Kind::Date: return "d" + NumberText(v.AsDouble());
    case Variant::Kind::AnsiString: return QuoteBytes(*v.AnsiPtr());
    case Variant::Kind::WideString: {
        // Wide text is converted to UTF-8 and quoted byte by byte, so each byte of a non-ASCII
        // character appears as its own #nnn.
        DesignValue d = DesignValue::Wide(*v.WidePtr());
        return "w" + QuoteBytes(d.Text);
    }
    }
    return "Null";
}

class DesignWriter {
public:
    std::string Write(const TPersistentObject& object) {
        WriteObject(object, 0);
        return m_out;
    }

private:
    // Writes the "object Name: Class" header, then only the properties whose value differs from a
    // fresh instance of the same class, then each child one level deeper, then "end". Each level
    // adds two spaces of indent.
    void WriteObject(const TPersistentObject& object, int depth) {
        const ClassInfo& info = ClassRegistry::Instance().Get(object.ClassName());
        Indent(depth);
        m_out += "object " + object.ComponentName() + ": " + object.ClassName() + "\n";
        const TPersistentObject& fresh = Fresh(info);
        for (const PropertyInfo* p : info.Properties()) {
            DesignValue value = p->Get(object);
            if (value == p->Get(fresh)) continue;
            Indent(depth + 1);
            m_out += p->Name + " = ";
            WriteValue(value, depth + 1);
            m_out += "\n";
        }
        // Children are written in DesignChildren order, so a reader meets them in the same order.
        for (const TPersistentObject* child : object.DesignChildren()) WriteObject(*child, depth + 1);
        Indent(depth);
        m_out += "end\n";
    }

    void WriteValue(const DesignValue& v, int depth) {
        switch (v.ValueKind) {
        case DesignValue::Kind::Number:
        case DesignValue::Kind::Ident: m_out += v.Text; break;
        case DesignValue::Kind::String: m_out += QuoteBytes(v.Text); break;
        case DesignValue::Kind::WideString: m_out += "w" + QuoteBytes(v.Text); break;
        case DesignValue::Kind::Variant: m_out += VariantText(v.VariantValue); break;
        // A set is written on one line as [a, b], and an empty set as [].
        case DesignValue::Kind::Set: {
            m_out += "[";
            for (size_t i = 0; i < v.Items.size(); ++i) m_out += (i ? ", " : "") + v.Items[i];
            m_out += "]";
            break;
        }
        // Each line goes on its own line, one level deeper than the property, and the closing
        // parenthesis follows the last line directly. An empty list is written as ().
        case DesignValue::Kind::List: {
            m_out += "(";
            for (const auto& line : v.Items) {
                m_out += "\n";
                Indent(depth + 1);
                m_out += QuoteBytes(line);
            }
            m_out += ")";
            break;
        }
        // Each item is written as "item", then its name = value pairs one level deeper, then
        // "end", all inside angle brackets.
        case DesignValue::Kind::Collection: {
            m_out += "<";
            for (const DesignItem& item : v.CollectionItems) {
                m_out += "\n";
                Indent(depth + 1);
                m_out += "item";
                for (const auto& [name, value] : item) {
                    m_out += "\n";
                    Indent(depth + 2);
                    m_out += name + " = ";
                    WriteValue(value, depth + 2);
                }
                m_out += "\n";
                Indent(depth + 1);
                m_out += "end";
            }
            m_out += ">";
            break;
        }
        }
    }

    // One fresh instance per class name is created on first need and kept for the rest of this
    // writer's run. The map owns it, so the returned reference stays valid.
    const TPersistentObject& Fresh(const ClassInfo& info) {
        auto& slot = m_fresh[info.Name()];
        if (!slot) slot = info.Create();
        return *slot;
    }

    void Indent(int depth) { m_out.append(static_cast<size_t>(depth) * 2, ' '); }

    std::string m_out;
    std::map<std::string, std::unique_ptr<TPersistentObject>> m_fresh;
};

} // namespace

// Each call uses a new writer, so the output buffer and the fresh instances do not carry over
// between calls.
std::string WriteDesign(const TPersistentObject& object) { return DesignWriter().Write(object); }

} // namespace cf
