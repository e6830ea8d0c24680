// Fuzz target: the record file read in text mode, its fields, and each field quoted as a script
// literal that must compile and evaluate back to the field as printed.
#include "FuzzInput.h"

#include "driver/RecordLine.h"
#include "platform/TextModeFile.h"
#include "platform/script/TfsScript.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A record file of this process in a folder of its own, removed at exit.
struct RecordFolder {
    std::filesystem::path Dir =
        std::filesystem::temp_directory_path() / ("cf-fuzz-record-" + std::to_string(::getpid()));
    RecordFolder() { std::filesystem::create_directories(Dir); }
    ~RecordFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }
};

std::string RecordPath() {
    static const RecordFolder folder;
    static const std::string path = (folder.Dir / "N").string();
    return path;
}

// What the report prints for a field: control bytes as spaces, '"' as two apostrophes, and a
// single space for an empty field.
std::string Printed(const std::string& field) {
    std::string out;
    for (char c : field) {
        if (static_cast<unsigned char>(c) < 0x20)
            out += ' ';
        else if (c == '"')
            out += "''";
        else
            out += c;
    }
    return out.empty() ? " " : out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using cf::fuzz::Check;
    {
        std::ofstream out(RecordPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::unique_ptr<cf::TextModeFile> file = cf::TextModeFile::Open(RecordPath());
    Check(file != nullptr, "record file opens");
    const std::string line = cf::ReadRecordLine(*file);
    Check(line.size() < cf::kRecordBufferSize, "line fits the record buffer");
    if (!line.empty()) {
        Check(static_cast<unsigned char>(line.front()) > 0x20, "line trimmed at the front");
        Check(static_cast<unsigned char>(line.back()) > 0x20, "line trimmed at the back");
    }
    Check(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
          "no CR, LF or NUL in the line");

    const int fields = cf::CountFields(line, ';');
    std::string joined;
    for (int k = 1; k <= fields; ++k) {
        const std::string field = cf::FieldAt(line, ';', k);
        Check(field.find(';') == std::string::npos, "a field holds no separator");
        joined += (k > 1 ? ";" : "") + field;

        const std::string quoted = cf::QuoteField(field);
        Check(quoted.size() >= 3 && quoted.front() == '"' && quoted.back() == '"',
              "quoted field is a literal");
        cf::TfsScript script;
        Check(script.Compile("Variant f() { return " + quoted + "; } {}"), "quoted field compiles");
        const cf::Variant value = script.CallFunction("f");
        Check(value.IsString() && value.AsAnsi() == Printed(field),
              "quoted field evaluates to the printed field");
    }
    Check(joined == line, "fields joined give the line back");
    Check(cf::FieldAt(line, ';', fields + 1).empty(), "nothing beyond the last field");
    return 0;
}
