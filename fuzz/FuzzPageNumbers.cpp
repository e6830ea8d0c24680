// Fuzz target: the page selection text. Either a list of numbers or the conversion error.
#include "FuzzInput.h"

#include "platform/Exception.h"
#include "report/frxParsePageNumbers.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int pageCount = data[0] % 16;
    const std::string text(cf::fuzz::AsText(data + 1, size - 1));
    std::vector<std::string> list;
    try {
        cf::frxParsePageNumbers(text, list, pageCount);
    } catch (const cf::Exception& e) {
        // The message quotes the offending text, which may hold a NUL byte: only the part up
        // to it can be compared.
        const std::string message = e.what();
        const bool quoted = message.rfind("'", 0) == 0;
        const bool complete = message.find("' is not a valid integer value") != std::string::npos;
        cf::fuzz::Check(quoted && (complete || text.find('\0') != std::string::npos),
                        "only the conversion error is raised");
        return 0;
    }
    if (text.empty()) cf::fuzz::Check(list.empty(), "empty text selects all pages");
    for (const std::string& n : list) {
        cf::fuzz::Check(!n.empty() && n.find_first_not_of("-0123456789") == std::string::npos,
                        "entries are decimal numbers");
    }
    return 0;
}
