// The resource-text table: general texts in Romanian, export texts in English, by key.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace cf {

// The keys of the texts that the preview and the run use by name (the keys themselves are those
// of the stored design's resource table).
namespace ResourceKey {
inline constexpr char Cancel[] = "2";
inline constexpr char ErrorIntro[] = "clErrors"; // "A aparut urmatoarea eroare:"
inline constexpr char ErrorCaption[] = "mbError";
inline constexpr char ConfirmCaption[] = "mbConfirm";
inline constexpr char CancelQuestion[] = "clCancelQuestion";
inline constexpr char Preparing[] = "prRunning";
inline constexpr char Exporting[] = "prExporting";
inline constexpr char Printing[] = "prPrinting";
// The preview window.
inline constexpr char PreviewCaption[] = "pvCaption";
inline constexpr char Print[] = "pvPrint";
inline constexpr char OpenPrepared[] = "pvOpen";
inline constexpr char SavePrepared[] = "pvSave";
inline constexpr char Export[] = "pvExport";
inline constexpr char ExportPdf[] = "pvExportPDF";
inline constexpr char ZoomIn[] = "pvZoomIn";
inline constexpr char ZoomOut[] = "pvZoomOut";
inline constexpr char PageWidth[] = "pvPageWidth";
inline constexpr char WholePage[] = "pvWholePage";
inline constexpr char ZoomActual[] = "pvZoomActual";
inline constexpr char Find[] = "pvFind";
inline constexpr char FindNext[] = "pvFindNext";
inline constexpr char FindPrior[] = "pvFindPrior";
inline constexpr char FindText[] = "pvFindText";
inline constexpr char NotFound[] = "pvNotFound";
inline constexpr char FoundOf[] = "pvFoundOf";
inline constexpr char Outline[] = "pvOutline";
inline constexpr char PageSetup[] = "pvPageSetup";
inline constexpr char FirstPage[] = "pvFirst";
inline constexpr char PriorPage[] = "pvPrior";
inline constexpr char NextPage[] = "pvNext";
inline constexpr char LastPage[] = "pvLast";
inline constexpr char PageOf[] = "pvPageOf";
inline constexpr char FullScreen[] = "pvFullScreen";
inline constexpr char Close[] = "pvClose";
inline constexpr char PreparedFilter[] = "pvPreparedFilter";
inline constexpr char PreparedExt[] = "pvPreparedExt";
inline constexpr char Saved[] = "pvSaved";
inline constexpr char PreparationFailed[] = "pvPreparationFailed";
} // namespace ResourceKey

// The text of a resource key (8-bit ANSI); a key that is not in the table is returned as itself.
std::string frxGet(const std::string& key);
inline std::string frxGet(int key) { return frxGet(std::to_string(key)); }

// The error box's text: "A aparut urmatoarea eroare:" and each message, every line ended by CR LF.
std::string ErrorBoxText(const std::vector<std::string>& messages);

// Replaces each "%s" or "%d" of a resource text, in order, by the next argument.
std::string FormatText(const std::string& format, std::initializer_list<std::string> args);

} // namespace cf
