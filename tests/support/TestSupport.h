// Helpers shared by the tests: a scoped temporary drive folder and running the executables.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cf::test {

// A fresh temporary directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

struct RunResult {
    int ExitCode = -1;
    std::string Stdout;
    std::string Stderr;
};

// Runs a program with arguments and extra environment entries ("NAME=value"), capturing output.
RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& env = {});

// The text with every LF turned into CR LF, as the PDF writer ends its lines.
std::string WithCrLf(std::string_view text);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace cf::test
