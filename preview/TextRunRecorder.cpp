// Character cells of the written runs, from the advances the layout hands in or the font's own.
#include "preview/TextRunRecorder.h"

namespace cf {

void TextRunRecorder::TextOut(int x, int y, unsigned, const TRect*, std::u16string_view text,
                              const int* advances) {
    if (text.empty()) return;
    if (!advances) {
        // Running extents of the font, turned into the distance from each character to the next.
        m_extents.resize(text.size());
        PartialExtents(text, m_extents.data());
        for (size_t i = text.size() - 1; i > 0; --i)
            m_extents[i] -= m_extents[i - 1];
        advances = m_extents.data();
    }
    const int height = TextHeight();
    for (size_t i = 0; i < text.size(); ++i) {
        m_boxes.push_back(CharBox{text[i], x, y, advances[i], height});
        x += advances[i];
    }
}

} // namespace cf
