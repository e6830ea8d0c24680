// A picture object; exports use one, named "_pagebackground", to carry a page's fill and frame.
#pragma once

#include "report/TfrxView.h"

#include <string>

namespace cf {

class TfrxPictureView : public TfrxView {
public:
    const char* ClassName() const override { return "TfrxPictureView"; }

    bool Stretched = true;
    bool KeepAspectRatio = true;
    bool Center = false;
    // Encoded picture bytes (empty: no picture).
    std::string Picture;
};

} // namespace cf
