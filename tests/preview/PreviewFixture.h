// The Qt application for the preview tests, and the consent form's run with its preview open.
#pragma once

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <functional>
#include <string>

namespace cf {

class Tdm;
class TfrxPreviewForm;

namespace test {

// Where the tests leave pictures to look at.
std::filesystem::path ArtifactDir();
void SaveArtifact(const QImage& image, const std::string& name);

// Counts pixels darker than mid grey inside `rect` of an image.
int DarkPixels(const QImage& image, const QRect& rect);
// The smallest rectangle holding every dark pixel of the image (empty when there is none).
QRect DarkBounds(const QImage& image);

// A temporary C: drive with the GUI services installed.
class PreviewTest : public ::testing::Test {
protected:
    PreviewTest();
    ~PreviewTest() override;

    void WriteRecord(const std::string& bytes);
    std::filesystem::path Drive() const { return m_drive.Path(); }
    std::filesystem::path Vantory() const { return m_drive.Path() / "Vantory"; }

    // The whole run of the consent form with `record`; `inside` runs in the open preview once
    // the preparation inside it has finished, then the window is closed. Returns the exit code.
    int RunWithPreview(const std::function<void(TfrxPreviewForm&, Tdm&)>& inside);

private:
    TempDir m_drive;
    struct Gui;
    std::unique_ptr<Gui> m_gui;
};

} // namespace test
} // namespace cf
