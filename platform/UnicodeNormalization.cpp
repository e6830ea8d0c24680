// NFC through ICU's normalizer.
#include "platform/UnicodeNormalization.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <vector>

namespace cf {

std::string ToNfc(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status) || utf8.empty()) return std::string(utf8);
    const auto length = static_cast<int32_t>(utf8.size());
    // Fast path: text that is already in NFC (nearly every record) is returned as it is.
    std::vector<UChar> source(utf8.size() + 1);
    int32_t sourceLength = 0;
    u_strFromUTF8(source.data(), static_cast<int32_t>(source.size()), &sourceLength, utf8.data(),
                  length, &status);
    if (U_FAILURE(status)) return std::string(utf8);
    if (unorm2_isNormalized(nfc, source.data(), sourceLength, &status) && U_SUCCESS(status))
        return std::string(utf8);
    status = U_ZERO_ERROR;
    // Composition never makes UTF-16 text longer than three times its length.
    std::vector<UChar> composed(static_cast<std::size_t>(sourceLength) * 3 + 1);
    const int32_t composedLength =
        unorm2_normalize(nfc, source.data(), sourceLength, composed.data(),
                         static_cast<int32_t>(composed.size()), &status);
    if (U_FAILURE(status)) return std::string(utf8);
    std::string out(static_cast<std::size_t>(composedLength) * 3, '\0');
    int32_t outLength = 0;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &outLength, composed.data(),
                composedLength, &status);
    if (U_FAILURE(status)) return std::string(utf8);
    out.resize(static_cast<std::size_t>(outLength));
    return out;
}

} // namespace cf
