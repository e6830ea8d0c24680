// Lookup keys of script names.
#include "platform/script/detail/NameKey.h"

namespace cf::detail {
namespace {

// Only ASCII letters are folded; bytes of 0x80 and above are unchanged and compare exactly.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Two names get equal keys exactly when SameName holds, since both use Lower.
std::string NameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        c = Lower(c);
    return key;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

} // namespace cf::detail
