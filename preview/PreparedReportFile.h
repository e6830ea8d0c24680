// Prepared reports saved from the preview and opened again: a small text file of page trees.
#pragma once

#include <string>

namespace cf {

class TfrxPreviewPages;

// Writes every prepared page to `hostPath`. Raises cf::Exception ("Cannot create file %s")
// when the file cannot be written.
void SavePreparedReport(TfrxPreviewPages& pages, const std::string& hostPath);

// Replaces the prepared pages by those stored in `hostPath`. Raises cf::Exception, leaving the
// pages as they were, when the file cannot be read or is not a prepared report.
void LoadPreparedReport(TfrxPreviewPages& pages, const std::string& hostPath);

} // namespace cf
