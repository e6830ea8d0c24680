// An output format of the run: it owns its options and gives the export filter that writes them.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace cf {

class TfrxCustomExportFilter;
class Tdm;

class OutputFormat {
public:
    virtual ~OutputFormat() = default;

    // The format's name ("pdf") and the extension of its files (".pdf").
    virtual const char* Name() const = 0;
    virtual const char* Extension() const = 0;

    // The command line. HasFlag: whether `flag` is one of the format's options; FlagTakesValue:
    // whether it takes the argument that follows it. SetFlag sets the option (value UTF-8, empty
    // for a flag without one); a value the option does not take raises cf::Exception with the
    // reason.
    virtual bool HasFlag(std::string_view flag) const = 0;
    virtual bool FlagTakesValue(std::string_view flag) const = 0;
    virtual void SetFlag(std::string_view flag, const std::string& value) = 0;
    // Options that exclude each other: why, or empty when they agree.
    virtual std::string Conflict() const = 0;
    // The help lines of the flags, each "  --flag ARG" padded to 24 columns and the help text.
    virtual std::string FlagHelp() const = 0;
    // Reads what the options name, once for every record, after the flags are set and agree
    // (the PDF format's sealing key); raises cf::Exception with the reason when it cannot.
    virtual void Prepare() {}

    // The filter that writes the data module's prepared report in this format, with the options
    // set (the PDF format's is the data module's own export; another format makes its own, which
    // lives as long as the format). The export gives a filter other than the data module's PDF
    // export the PDF export's preset file name with the format's extension.
    virtual TfrxCustomExportFilter& Filter(Tdm& dm) = 0;

    // The page selection, the same for every format: "all" (the default), "current" or a list
    // such as 1,3,5-12 (page numbers and ascending ranges, the last range may leave its end
    // open); anything else raises cf::Exception with the reason.
    void SetPages(const std::string& pages);
    bool CurrentPage() const { return m_currentPage; }
    const std::string& PageNumbers() const { return m_pageNumbers; } // empty: every page

private:
    bool m_currentPage = false;
    std::string m_pageNumbers;
};

// The formats the run can write, by name; MakeOutputFormat gives nullptr for a name that is none.
// A new format is its class in a file of its own and its line in OutputFormat.cpp.
struct OutputFormatEntry {
    const char* Name;
    std::unique_ptr<OutputFormat> (*Make)();
};
std::span<const OutputFormatEntry> OutputFormats();
std::unique_ptr<OutputFormat> MakeOutputFormat(std::string_view name);

} // namespace cf
