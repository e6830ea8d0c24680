// Cross-reference bookkeeping: one 10-digit offset per object number, written as the xref table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cf {

class PdfOutput;

class PdfXRef {
public:
    // Appends an entry holding offset and returns the new object's number (1, 2, ...).
    int UpdateXRef(std::int64_t offset);
    // Replaces the entry of object n (1-based) with offset; used for objects whose number was
    // drawn before they were written (the page tree, the fonts).
    void SetOffset(int n, std::int64_t offset);
    // Highest object number drawn so far.
    int Count() const { return static_cast<int>(m_entries.size()); }
    // The 10-digit offset text of object n (1-based).
    const std::string& Entry(int n) const { return m_entries.at(static_cast<std::size_t>(n - 1)); }
    void Clear() { m_entries.clear(); }

    // "xref", "0 <count+1>", the free entry and one 20-byte line per object.
    void Write(PdfOutput& out) const;

private:
    std::vector<std::string> m_entries;
};

} // namespace cf
