// Variable lookup by name ignoring letter case, and the category operations.
#include "report/TfrxVariables.h"

#include "platform/CodePage.h"

namespace cf {
namespace {

// A category heading is an item whose name starts with a space. A category's variables run up to
// the next heading or to the end of the list.
bool IsCategory(const TfrxVariable& v) { return !v.Name.empty() && v.Name[0] == ' '; }

} // namespace

// When both texts are pure ASCII, they are compared byte by byte after upper-casing. If either
// holds a byte of 0x80 or above, both are first widened through the ANSI code page, so letters
// beyond ASCII also match their other case. Differing lengths give false before any letter is
// compared.
bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    bool ascii = true;
    for (unsigned char c : a) ascii = ascii && c < 0x80;
    for (unsigned char c : b) ascii = ascii && c < 0x80;
    if (ascii) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (UpperCase(static_cast<unsigned char>(a[i])) !=
                UpperCase(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
    std::u16string wa = AnsiToWide(a), wb = AnsiToWide(b);
    if (wa.size() != wb.size()) return false;
    for (size_t i = 0; i < wa.size(); ++i)
        if (UpperCase(wa[i]) != UpperCase(wb[i])) return false;
    return true;
}

TfrxVariable& TfrxVariables::Add() {
    m_items.push_back(std::make_unique<TfrxVariable>());
    return *m_items.back();
}

// The index is clamped to the range 0 to Count(), so Insert(-1) puts the item first and
// Insert(Count() + 5) appends it.
TfrxVariable& TfrxVariables::Insert(int index) {
    if (index < 0) index = 0;
    if (index > Count()) index = Count();
    auto it = m_items.insert(m_items.begin() + index, std::make_unique<TfrxVariable>());
    return **it;
}

int TfrxVariables::IndexOf(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameTextIgnoringCase(m_items[static_cast<size_t>(i)]->Name, name)) return i;
    return -1;
}

Variant TfrxVariables::Get(const std::string& name) const {
    int i = IndexOf(name);
    return i < 0 ? Variant() : Items(i).Value;
}

void TfrxVariables::Set(const std::string& name, const Variant& value) {
    int i = IndexOf(name);
    TfrxVariable& v = i < 0 ? Add() : Items(i);
    if (i < 0) v.Name = name;
    v.Value = value;
}

void TfrxVariables::AddVariable(const std::string& category, const std::string& name,
                                const Variant& value) {
    // With items " A", "x", " B", AddVariable("A", "y", v) inserts y at index 2, before " B". A
    // missing category is appended as a heading at the end, with the variable after it.
    int heading = IndexOf(" " + category);
    if (heading < 0) {
        Add().Name = " " + category;
        heading = Count() - 1;
    }
    int end = heading + 1;
    while (end < Count() && !IsCategory(Items(end))) ++end;
    TfrxVariable& v = Insert(end);
    v.Name = name;
    v.Value = value;
}

void TfrxVariables::DeleteVariable(const std::string& name) {
    int i = IndexOf(name);
    if (i >= 0) m_items.erase(m_items.begin() + i);
}

void TfrxVariables::DeleteCategory(const std::string& name) {
    int heading = IndexOf(" " + name);
    if (heading < 0) return;
    int end = heading + 1;
    while (end < Count() && !IsCategory(Items(end))) ++end;
    // The erase covers the heading through the last item before the next heading, or through the
    // end of the list.
    m_items.erase(m_items.begin() + heading, m_items.begin() + end);
}

} // namespace cf
