// Fuzz target: the memo tag parser with wrapping, measuring and drawing. The first byte picks the
// options, the second the box width; the rest is the memo text (lines split at LF), as UTF-8 or,
// when the first byte's top bit is set, as raw UTF-16 units.
#include "FuzzInput.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/MeasureCanvas.h"
#include "report/TfrxDrawText.h"

#include <cmath>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using cf::fuzz::Check;
    if (size < 2) return 0;
    const uint8_t options = data[0];
    const int width = 1 + data[1] * 3;
    const std::string_view body = cf::fuzz::AsText(data + 2, size - 2);

    std::vector<std::u16string> lines;
    for (std::string_view part : cf::fuzz::SplitAt(body, '\n'))
        lines.push_back((options & 0x80) ? cf::fuzz::Utf16Units(part)
                                         : cf::Utf8ToWide(std::string(part)));

    static cf::TfrxDrawText engine;
    cf::TFont font;
    font.SetName((options & 0x40) ? "Arial" : "Times New Roman");
    font.SetHeight(-17);
    font.SetCharset((options & 0x20) ? 238 : 1);
    static const int rotations[] = {0, 0, 90, 45};
    const bool wordWrap = !(options & 0x01);
    const bool tags = (options & 0x02) != 0;
    const bool wordBreak = (options & 0x04) != 0;
    const bool rtl = (options & 0x08) != 0;
    try {
        engine.SetFont(font);
        engine.SetOptions(wordWrap, tags, rtl, wordBreak, true, true,
                          rotations[(options >> 4) & 3]);
        engine.SetGaps((options & 0x10) ? 5 : 0, 0, 2);
        const double scale = (options & 0x20) ? 3 : 1;
        const cf::TRect layout{0, 0, width, 300};
        const cf::TRect device{0, 0, static_cast<int>(width * scale),
                               static_cast<int>(300 * scale)};
        engine.SetDimensions(scale, scale, 1, layout, device);
        engine.SetText(lines);
        Check(engine.LineFlags().size() == engine.WrappedLines().size(), "a flag per wrapped line");
        const double height = engine.CalcHeight();
        Check(std::isfinite(height) && height >= 0, "height is a finite size");
        const double textWidth = engine.CalcWidth();
        Check(std::isfinite(textWidth) && textWidth >= 0, "width is a finite size");
        (void)engine.GetWrappedText();
        cf::MeasureCanvas canvas(96);
        engine.DrawText(canvas, static_cast<cf::TfrxHAlign>(options % 4), cf::vaTop);
        bool paraBreak = false;
        (void)engine.GetInBoundsText();
        (void)engine.GetOutBoundsText(paraBreak);
        for (const std::u16string& line : lines)
            Check(engine.DeleteTags(line).size() <= line.size(), "tags removed, nothing added");
    } catch (const cf::Exception&) {
        // A "#" colour value that is not hexadecimal is reported this way.
    }
    return 0;
}
