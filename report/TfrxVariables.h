// The report's variables: named values, found by name ignoring letter case, in categories.
#pragma once

#include "platform/Variant.h"

#include <memory>
#include <string>
#include <vector>

namespace cf {

class TfrxVariable {
public:
    std::string Name;
    Variant Value;
};

class TfrxVariables {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    TfrxVariable& Items(int index) { return *m_items.at(static_cast<size_t>(index)); }
    const TfrxVariable& Items(int index) const { return *m_items.at(static_cast<size_t>(index)); }

    // Appends an empty item.
    TfrxVariable& Add();
    TfrxVariable& Insert(int index);
    // Index of the first item whose name equals `name` ignoring letter case; -1 when none.
    int IndexOf(const std::string& name) const;
    // The value of the named variable; null when it does not exist.
    Variant Get(const std::string& name) const;
    // Sets the named variable, appending it when it does not exist.
    void Set(const std::string& name, const Variant& value);
    // Adds a variable at the end of a category (an item whose name is a space and the
    // category name); creates the category when it does not exist.
    void AddVariable(const std::string& category, const std::string& name, const Variant& value);
    void DeleteVariable(const std::string& name);
    // Deletes the category heading and its variables.
    void DeleteCategory(const std::string& name);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TfrxVariable>> m_items;
};

// Compares two 8-bit texts of the ANSI code page ignoring letter case.
bool SameTextIgnoringCase(const std::string& a, const std::string& b);

} // namespace cf
