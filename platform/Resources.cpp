// The resource-text table. All texts are plain ASCII, so they read the same in every code page.
#include "platform/Resources.h"

#include <map>

namespace cf {
namespace {

// Built on the first call and returned by reference afterwards, so the table is made only once.
// Keys mix bare numbers with the named ResourceKey constants. A std::map built from an initializer
// list keeps the first entry of a repeated key and drops later ones.
const std::map<std::string, std::string>& GeneralTexts() {
    static const std::map<std::string, std::string> texts = {
        {"1", "OK"},
        {ResourceKey::Cancel, "Anuleaza"},
        {"3", "Toate"},
        {"4", "Pagina curenta"},
        {"5", "Pagini:"},
        {"7", "Interval pagini"},
        {"8", "Setari export"},
        {"9", "Introduceti numarul de pagini si/sau intervalul de pagini, separate de virgula. "
              "De exemplu: 1,3,5-12"},
        {"107", "Export"},
        {ResourceKey::ErrorIntro, "A aparut urmatoarea eroare:"},
        {ResourceKey::ErrorCaption, "Eroare"},
        {ResourceKey::ConfirmCaption, "ATENTIE!"},
        {"clExprError", "Eroare in expresie"},
        {"clScrError", "Eroare in script la %s: %s"},
        {"clErrorInExp", "Eroare in calcularea expresiei "},
        {"clDSNotExist", "Setul de date \"%s\" nu exista"},
        {"enBandPos", "Banda \"%s\" este pozitionata gresit"},
        {"enUnconnHeader", "Antetul \"%s\" nu este conectat"},
        {"enUnconnGroup", "Grupul \"%s\" nu are subsol"},
        {"enUnconnGFooter", "Subsolul de grup \"%s\" nu are antet"},
        {"prDefault", "Implicit"},
        {ResourceKey::Preparing, "Pregatire pagina %d"},
        {ResourceKey::Exporting, "Exportare pagina %d"},
        {ResourceKey::Printing, "Tiparire pagina %d"},
        {ResourceKey::CancelQuestion, "Doriti sa intrerupeti operatiunea?"},
        // Preview window
        {ResourceKey::PreviewCaption, "Previzualizare"},
        {ResourceKey::Print, "Tiparire"},
        {ResourceKey::OpenPrepared, "Deschide raportul"},
        {ResourceKey::SavePrepared, "Salveaza raportul"},
        {ResourceKey::Export, "Export"},
        {ResourceKey::ExportPdf, "Export PDF"},
        {ResourceKey::ZoomIn, "Mareste"},
        {ResourceKey::ZoomOut, "Micsoreaza"},
        {ResourceKey::PageWidth, "Latimea paginii"},
        {ResourceKey::WholePage, "Pagina intreaga"},
        {ResourceKey::Find, "Cauta"},
        {ResourceKey::FindNext, "Cauta urmatorul"},
        {ResourceKey::FindText, "Text de cautat:"},
        {ResourceKey::NotFound, "Textul \"%s\" nu a fost gasit"},
        {ResourceKey::Outline, "Cuprins"},
        {ResourceKey::PageSetup, "Configurare pagina"},
        {ResourceKey::FirstPage, "Prima pagina"},
        {ResourceKey::PriorPage, "Pagina anterioara"},
        {ResourceKey::NextPage, "Pagina urmatoare"},
        {ResourceKey::LastPage, "Ultima pagina"},
        {ResourceKey::PageOf, "din %d"},
        {ResourceKey::FullScreen, "Ecran complet"},
        {ResourceKey::Close, "Inchide"},
        {ResourceKey::PreparedFilter, "Raport pregatit (*.cfp)|*.cfp"},
        {ResourceKey::PreparedExt, ".cfp"},
        {ResourceKey::ZoomActual, "Marime reala"},
        {ResourceKey::FindPrior, "Cauta anteriorul"},
        {ResourceKey::FoundOf, "%d din %d"},
        {ResourceKey::Saved, "Salvat: %s"},
        {ResourceKey::PreparationFailed,
         "Formularul nu a putut fi pregatit: un formular gol nu se tipareste si nu se exporta"},
    };
    return texts;
}

// Built once in the same way as GeneralTexts. frxGet consults this table only after GeneralTexts,
// so a key present in both gives the general text.
const std::map<std::string, std::string>& ExportTexts() {
    static const std::map<std::string, std::string> texts = {
        {"PDFexport", "PDF file"},
        {"8700", "Export to PDF"},
        {"8701", "Compressed"},
        {"8702", "Embedded fonts"},
        {"8703", "Print optimized"},
        {"8704", "Outline"},
        {"8705", "Background"},
        {"8706", "Open after export"},
        {"8707", "Adobe PDF file (*.pdf)|*.pdf"},
        {"8708", ".pdf"},
        {"8709", "Text as text (selectable)"},
        {"8710", "Subset embedded fonts"},
        {"8711", "PDF/A-1b (archive)"},
        {"8712", "No passwords: a PDF/A file cannot be protected."},
        {"8713", "RC4 takes passwords in the letters of PDFDocEncoding only (those of Latin-1 "
                 "and a few more); %s is not one of them. Choose AES 256-bit for this "
                 "password."},
        {"8730", "PDF/UA (accessible)"},
        {"8731", "Language"},
        {"8732", "An accessible file writes its text as text."},
        {"8733", "An accessible file always lets screen readers extract its text."},
        {"8962", "Security"},
        {"8964", "Owner password"},
        {"8965", "User password"},
        {"8966", "Print the document"},
        {"8967", "Modify the document"},
        {"8968", "Copy of text and graphics"},
        {"8969", "Add or modify text annotations"},
        {"8971", "Document information"},
        {"8972", "Information"},
        {"8973", "Title"},
        {"8974", "Author"},
        {"8975", "Subject"},
        {"8976", "Keywords"},
        {"8977", "Creator"},
        {"8978", "Producer"},
        {"8979", "Authentification"},
        {"8980", "Permissions"},
        {"8981", "Viewer"},
        {"8982", "Viewer preferences"},
        {"8983", "Hide toolbar"},
        {"8984", "Hide menubar"},
        {"8985", "Hide window user interface"},
        {"8986", "Fit window"},
        {"8987", "Center window"},
        {"8988", "Print scaling"},
        {"8990", "Encryption"},
        {"8991", "RC4 128-bit"},
        {"8992", "AES 256-bit"},
        {"8993", "Signature"},
        {"8994", "Key file (PKCS#12, or PEM certificate)"},
        {"8995", "PEM private key file"},
        {"8996", "Key password"},
        {"8997", "Reason"},
        {"8998", "Location"},
        {"8999", "No passwords: a sealed file cannot be protected."},
    };
    return texts;
}

} // namespace

// Looks in the general table first, then the export table. A key found in neither comes back
// unchanged, so an unknown key such as "pvUnknown" shows up as the text "pvUnknown" instead of
// failing.
std::string frxGet(const std::string& key) {
    if (auto it = GeneralTexts().find(key); it != GeneralTexts().end()) return it->second;
    if (auto it = ExportTexts().find(key); it != ExportTexts().end()) return it->second;
    return key;
}

std::string ErrorBoxText(const std::vector<std::string>& messages) {
    // The intro line is always present, so an empty message list gives just the intro followed by
    // CR LF.
    std::string text = frxGet(ResourceKey::ErrorIntro) + "\r\n";
    // Messages keep their given order, each on its own line: {"a", "b"} gives the intro, then "a",
    // then "b", each ended by CR LF.
    for (const std::string& message : messages)
        text += message + "\r\n";
    return text;
}

// Walks the format once, left to right, consuming arguments in order. "%s" and "%d" are treated
// alike and both take the next string as it stands. For example, "%d din %d" with {"3", "10"}
// gives "3 din 10".
std::string FormatText(const std::string& format, std::initializer_list<std::string> args) {
    std::string out;
    auto arg = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // The i + 1 check keeps a trailing '%' from reading past the end; such a '%' is copied as
        // is. Once the arguments run out, any further "%s" or "%d" is copied literally, and
        // surplus arguments are ignored. "%%" has no special meaning: "%%d" copies the first '%'
        // and then replaces "%d".
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == 's' || format[i + 1] == 'd') && arg != args.end()) {
            out += *arg++;
            // Skips the 's' or 'd' so that, with the loop's own increment, both placeholder
            // characters are consumed.
            ++i;
        } else {
            // Every other character, including a '%' not followed by 's' or 'd', passes through
            // unchanged.
            out += format[i];
        }
    }
    return out;
}

} // namespace cf
