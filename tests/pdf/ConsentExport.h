// The consent form exported as the batch front end exports it, for the tests that read its PDF.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace cf {
class TfrxPDFExport;

namespace test {

// Writes `recordLine` (CR LF appended) as the record file of a drive at `drive`, prepares the
// form and exports it to `file` with a fixed document identity; `settings`, when set, changes the
// export's options last. Expects no error on the way.
void ExportConsent(const std::filesystem::path& drive, const std::string& recordLine,
                   const std::filesystem::path& file,
                   const std::function<void(TfrxPDFExport&)>& settings);

} // namespace test
} // namespace cf
