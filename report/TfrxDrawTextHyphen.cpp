// Memo text layout: the syllable split of a Cyrillic word that overflows its line.
#include "report/TfrxDrawText.h"

#include <algorithm>

namespace cf {
namespace {

bool IsCyrillic(char16_t c) {
    return c >= 0x0400 && c <= 0x04FF;
}

char16_t CyrillicUpper(char16_t c) {
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20;
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
    return c;
}

bool IsVowel(char16_t u) {
    switch (u) {
    case u'А':
    case u'Е':
    case u'Ё':
    case u'И':
    case u'О':
    case u'У':
    case u'Ы':
    case u'Э':
    case u'Ю':
    case u'Я':
    case u'І':
    case u'Ї':
    case u'Є':
        return true;
    default:
        return false;
    }
}

// Ь, Ъ and Й never begin a syllable.
bool IsSign(char16_t u) {
    return u == u'Ь' || u == u'Ъ' || u == u'Й';
}

// A syllable boundary before index p of an upper-cased Cyrillic word: both parts keep a vowel
// and two letters, the second part starts with no sign, and a consonant stays with the vowel
// that follows it.
bool IsSyllableBoundary(std::u16string_view word, size_t p) {
    if (p < 2 || p + 2 > word.size()) return false;
    if (IsSign(word[p])) return false;
    if (!IsVowel(word[p - 1]) && !IsSign(word[p - 1]) && IsVowel(word[p])) return false;
    auto hasVowel = [](std::u16string_view part) {
        return std::any_of(part.begin(), part.end(), IsVowel);
    };
    return hasVowel(word.substr(0, p)) && hasVowel(word.substr(p));
}

bool IsWordDelimiter(char16_t c) {
    return c == u' ' || c == u'.' || c == u',' || c == u'-' || c == u';';
}

} // namespace

int TfrxDrawText::HyphenPoint(std::u16string_view line, int wordStart, int overflow) const {
    const int n = static_cast<int>(line.size());
    int wordEnd = wordStart;
    while (wordEnd < n && !IsWordDelimiter(line[wordEnd]))
        ++wordEnd;
    if (wordEnd - wordStart < 4) return -1;
    std::u16string upper(line.substr(wordStart, wordEnd - wordStart));
    for (char16_t& c : upper) {
        if (!IsCyrillic(c)) return -1;
        c = CyrillicUpper(c);
    }
    int best = -1;
    for (int k = wordStart + 1; k <= std::min(overflow, wordEnd - 1); ++k)
        if (IsSyllableBoundary(upper, static_cast<size_t>(k - wordStart))) best = k;
    return best;
}

} // namespace cf
