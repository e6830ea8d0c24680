// The three memos of the consent page with sample record values put in their expressions.
#pragma once

#include "platform/CodePage.h"
#include "report/TfrxCustomMemoView.h"

#include <memory>
#include <string>
#include <vector>

namespace cf::test {

// Page margin in pixels at 96 per inch: 10 mm × 3.77953 = 37.7953. MakeMemo adds it to every
// memo's left and top.
inline constexpr double kPageMargin = 10 * 3.77953; // 10 mm, in pixels

// A fund name of exactly `length` characters, made of words, that does not end in a space: long
// ones push the body down the page and onto the next.
inline std::string FundNameOfLength(size_t length) {
    // The phrase is repeated until the name is at least `length` long and is then cut. Its
    // trailing space keeps each repeat a separate word, so a long name can still wrap.
    const std::string words =
        "Casa de Ajutor Reciproc a Salariatilor si Pensionarilor din Judetul ";
    std::string name;
    while (name.size() < length)
        name += words;
    name.resize(length);
    // A cut that lands on a space would leave a trailing blank, so that character becomes 'X' and
    // the length is kept. Length 5 cuts to "Casa " and returns "CasaX"; length 0 skips the loop
    // and returns an empty name.
    if (!name.empty() && name.back() == ' ') name.back() = 'X';
    return name;
}

// Record values put in place of [param1], [param2] and [param3]. The guarantor's name holds a
// letter outside ASCII, written here in UTF-8.
struct ConsentValues {
    std::string Lender = "ALFA IFN";
    std::string Guarantor = "Popescu Ștefan";
    std::string Date = "01.02.2018";
};

// Replaces every occurrence of each placeholder, the lender first, then the guarantor and the
// date, and only then converts the UTF-8 result to the UTF-16 a memo line holds.
inline std::u16string Fill(std::string line, const ConsentValues& v) {
    const std::pair<std::string, std::string> names[] = {
        {"[param1]", v.Lender}, {"[param2]", v.Guarantor}, {"[param3]", v.Date}};
    // Each search starts again from the front of the line, so all copies of a key are replaced,
    // including several on one line.
    for (const auto& [key, value] : names)
        for (size_t p; (p = line.find(key)) != std::string::npos;) line.replace(p, key.size(), value);
    return Utf8ToWide(line);
}

inline std::unique_ptr<TfrxMemoView> MakeMemo(const char* name, double left, double top,
                                              double width, double height, int fontHeight,
                                              TFontStyles style, int charset) {
    auto memo = std::make_unique<TfrxMemoView>();
    memo->Name = name;
    // Page-level objects sit on the printable area: the margin is added here.
    memo->SetBounds(left + kPageMargin, top + kPageMargin, width, height);
    memo->ShiftMode = smDontShift;
    // Parent font is turned off so the font built below belongs to the memo itself.
    memo->SetParentFont(false);
    TFont font;
    font.SetName("Times New Roman");
    // A negative height is in pixels: -17 is read by the layout as 13 points.
    font.SetHeight(fontHeight);
    font.SetStyle(style);
    font.SetCharset(charset);
    memo->SetFont(font);
    return memo;
}

// Memo3 (title), Memo8 (body) and Memo2 (name, signature, date), in page order.
inline std::vector<std::unique_ptr<TfrxMemoView>> MakeConsentMemos(const ConsentValues& v = {}) {
    std::vector<std::unique_ptr<TfrxMemoView>> memos;
    // Left 7.55906 plus the margin puts the memo at 45.35436 pixels. The body uses the same left,
    // which gives it the text rectangle 47 to 751 that the layout tests check.
    auto title = MakeMemo("Memo3", 7.55906, 178.1812, 661.41775, 45.35436, -20, fsBold, 238);
    title->HAlign = haCenter;
    title->VAlign = vaCenter;
    title->Memo = {Fill("CONSIMTAMANT DE PRELUCRARE A DATELOR CU CARACTER PERSONAL CF. "
                        "Regulamentului (UE) 679/2016",
                        v)};
    memos.push_back(std::move(title));

    // The body stretches to its wrapped lines (smMaxHeight), reads its <i> tags and justifies full
    // lines (haBlock).
    auto body = MakeMemo("Memo8", 7.55906, 384.88992, 706.77211, 291.02381, -17, 0, 1);
    body->StretchMode = smMaxHeight;
    body->AllowHTMLTags = true;
    body->HAlign = haBlock;
    // Three filled paragraphs, then five short source lines. Each of those ends up as its own
    // one-line paragraph in the wrapped layout.
    body->Memo = {
        Fill("   Subsemnatul/(a) <i>[param2]</i>,  in calitate de girant la [param1], imi exprim in "
             "mod expres acordul ca <i>[param1]</i> sa prelucreze datele cu caracter personal, "
             "puse la dispozitie prin adeverinta.",
             v),
        Fill("  <i>[param1]</i> colecteaza datele cu caracter personal de la girantii sai in scopul "
             "realizarii obiectului de activitate, respectiv oferirea de servicii specifice CAR. "
             "Astfel se analizeaza solvabilitatea riscului de creditare si gradul de indatorare "
             "pentru a putea genera oferte personalizate de servicii si produse.",
             v),
        Fill("  Subsemnatul <i>[param2]</i> imi exprim acordul ca </i>[param1]</i> sa prelucreze "
             "informatiile din formularul prezentat precum si din actele anexe care constituie "
             "dosarul de imprumut cat si cele din BIROUL DE CREDIT, ANAF, ARHIVA ELECTRONICA si a "
             "altor baze de date a autoritatilor publice, necesare pentru acordarea imprumutului "
             "solicitat.",
             v),
        u"  ",
        u" Declar ca mi-au fost comunicate drepturile pe care le am conform legii pentru "
        u"protectia datelor.",
        u"",
        u" Declar pe propria raspundere ca toate datele furnizate sunt reale, exacte si complete.",
        u""};
    memos.push_back(std::move(body));

    auto sign = MakeMemo("Memo2", 11.55906, 725.66976, 706.78788, 90.70872, -16, 0, 1);
    sign->StretchMode = smMaxHeight;
    sign->AllowHTMLTags = true;
    sign->HAlign = haBlock;
    // 18 underscores form the signature line and 65 spaces push the date towards the right edge.
    // The empty middle line separates this from the name.
    sign->Memo = {Fill("Nume si Prenume <i>[param2]</i>", v), u"",
                  Fill("Semnatura:" + std::string(18, '_') + std::string(65, ' ') +
                           "Data: <i>[param3]</i>",
                       v)};
    memos.push_back(std::move(sign));
    return memos;
}

} // namespace cf::test
