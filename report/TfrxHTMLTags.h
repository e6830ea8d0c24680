// The attribute records of one wrapped line, one per character, owned by the line.
#pragma once

#include "report/TfrxHTMLTag.h"

#include <vector>

namespace cf {

class TfrxHTMLTags {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    TfrxHTMLTag& Items(int index) { return m_items[static_cast<size_t>(index)]; }
    const TfrxHTMLTag& Items(int index) const { return m_items[static_cast<size_t>(index)]; }
    TfrxHTMLTag& operator[](int index) { return Items(index); }
    const TfrxHTMLTag& operator[](int index) const { return Items(index); }
    TfrxHTMLTag& Last() { return m_items.back(); }

    void Add(const TfrxHTMLTag& tag) { m_items.push_back(tag); }
    // Room for `count` records in all, so that adding up to that many allocates nothing.
    void Reserve(int count) { m_items.reserve(static_cast<size_t>(count)); }
    void Clear() { m_items.clear(); }
    // Moves the records from `first` on to the end of `target`.
    void MoveTail(int first, TfrxHTMLTags& target);

private:
    std::vector<TfrxHTMLTag> m_items;
};

} // namespace cf
