// Prepared reports saved from the preview and opened again: a small text file of page trees.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cf {

class TfrxPreviewPages;

// What a prepared report carries besides its pages: the export file name of the form it shows
// (a program path such as C:\Vantory\Halvor_Ion Popescu.pdf) and the record's fields as the
// report's variables held them (name and value, in order).
struct PreparedReportRecord {
    std::string ExportFileName;
    std::vector<std::pair<std::string, std::string>> Fields;
};

// Writes every prepared page to `hostPath`, after the record. Raises cf::Exception ("Cannot
// create file %s") when the file cannot be written.
void SavePreparedReport(TfrxPreviewPages& pages, const std::string& hostPath,
                        const PreparedReportRecord& record = {});

// Replaces the prepared pages by those stored in `hostPath` and returns the stored record
// (empty in files written before records were stored). Raises cf::Exception, leaving the pages
// as they were, when the file cannot be read or is not a prepared report.
PreparedReportRecord LoadPreparedReport(TfrxPreviewPages& pages, const std::string& hostPath);

} // namespace cf
