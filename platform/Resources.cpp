// The resource-text table. All texts are plain ASCII, so they read the same in every code page.
#include "platform/Resources.h"

#include <map>

namespace cf {
namespace {

const std::map<std::string, std::string>& GeneralTexts() {
    static const std::map<std::string, std::string> texts = {
        {"1", "OK"},
        {"2", "Anuleaza"},
        {"3", "Toate"},
        {"4", "Pagina curenta"},
        {"5", "Pagini:"},
        {"7", "Interval pagini"},
        {"8", "Setari export"},
        {"9", "Introduceti numarul de pagini si/sau intervalul de pagini, separate de virgula. "
              "De exemplu: 1,3,5-12"},
        {"107", "Export"},
        {"clErrors", "A aparut urmatoarea eroare:"},
        {"mbError", "Eroare"},
        {"mbConfirm", "ATENTIE!"},
        {"clExprError", "Eroare in expresie"},
        {"clScrError", "Eroare in script la %s: %s"},
        {"clErrorInExp", "Eroare in calcularea expresiei "},
        {"clDSNotExist", "Setul de date \"%s\" nu exista"},
        {"enBandPos", "Banda \"%s\" este pozitionata gresit"},
        {"enUnconnHeader", "Antetul \"%s\" nu este conectat"},
        {"enUnconnGroup", "Grupul \"%s\" nu are subsol"},
        {"enUnconnGFooter", "Subsolul de grup \"%s\" nu are antet"},
        {"prDefault", "Implicit"},
        {"prRunning", "Pregatire pagina %d"},
        {"prExporting", "Exportare pagina %d"},
        {"prPrinting", "Tiparire pagina %d"},
        {"clCancelQuestion", "Doriti sa intrerupeti operatiunea?"},
        // Preview window
        {"pvCaption", "Previzualizare"},
        {"pvPrint", "Tiparire"},
        {"pvOpen", "Deschide raportul"},
        {"pvSave", "Salveaza raportul"},
        {"pvExport", "Export"},
        {"pvExportPDF", "Export PDF"},
        {"pvZoomIn", "Mareste"},
        {"pvZoomOut", "Micsoreaza"},
        {"pvPageWidth", "Latimea paginii"},
        {"pvWholePage", "Pagina intreaga"},
        {"pvFind", "Cauta"},
        {"pvFindNext", "Cauta urmatorul"},
        {"pvFindText", "Text de cautat:"},
        {"pvNotFound", "Textul \"%s\" nu a fost gasit"},
        {"pvOutline", "Cuprins"},
        {"pvPageSetup", "Configurare pagina"},
        {"pvFirst", "Prima pagina"},
        {"pvPrior", "Pagina anterioara"},
        {"pvNext", "Pagina urmatoare"},
        {"pvLast", "Ultima pagina"},
        {"pvPageOf", "din %d"},
        {"pvFullScreen", "Ecran complet"},
        {"pvClose", "Inchide"},
        {"pvPreparedFilter", "Raport pregatit (*.cfp)|*.cfp"},
        {"pvPreparedExt", ".cfp"},
        {"pvZoomActual", "Marime reala"},
        {"pvFindPrior", "Cauta anteriorul"},
        {"pvFoundOf", "%d din %d"},
        {"pvSaved", "Salvat: %s"},
        {"pvPreparationFailed",
         "Formularul nu a putut fi pregatit: un formular gol nu se tipareste si nu se exporta"},
    };
    return texts;
}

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
    };
    return texts;
}

} // namespace

std::string frxGet(const std::string& key) {
    if (auto it = GeneralTexts().find(key); it != GeneralTexts().end()) return it->second;
    if (auto it = ExportTexts().find(key); it != ExportTexts().end()) return it->second;
    return key;
}

std::string FormatText(const std::string& format, std::initializer_list<std::string> args) {
    std::string out;
    auto arg = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == 's' || format[i + 1] == 'd') && arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

} // namespace cf
