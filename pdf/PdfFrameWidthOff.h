// Leaves a view's frame out of its own drawing while the export writes the frame as lines.
#pragma once

#include "report/TfrxFrame.h"

namespace cf {

// The frame's width is 0 for the scope (the frame is written as vector lines afterwards) and is
// put back when the scope is left, also when drawing fails.
class FrameWidthOff {
public:
    explicit FrameWidthOff(TfrxFrame& frame) : m_frame(frame), m_saved(frame) {
        if (m_saved.Width() > 0) m_frame.SetWidth(0);
    }
    ~FrameWidthOff() {
        if (m_saved.Width() > 0) m_frame = m_saved;
    }
    FrameWidthOff(const FrameWidthOff&) = delete;
    FrameWidthOff& operator=(const FrameWidthOff&) = delete;

private:
    TfrxFrame& m_frame;
    TfrxFrame m_saved;
};

} // namespace cf
