// The batch front end exporting the record of a temporary drive to one named file.
#pragma once

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace cf::test {

class SampleRecordExport : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(m_drive.Path() / "FIR" / "N", "CAR Sanatatea;Ion Popescu;01.02.2018\r\n");
    }
    // Runs consentform-export with `args` and "-o" Out().
    RunResult Export(std::vector<std::string> args) {
        args.insert(args.end(), {"-o", Out().string()});
        return test::Run(CF_EXPORT_EXE, args, {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string()});
    }
    std::filesystem::path Out() const { return m_drive.Path() / "consent.pdf"; }

    TempDir m_drive;
};

} // namespace cf::test
