// Display format of a memo's values.
#pragma once

#include "report/frxEnums.h"

#include <string>

namespace cf {

class TfrxFormat {
public:
    TfrxFormatKind Kind = fkText;
    std::string FormatStr;
    std::string DecimalSeparator;
    std::string ThousandSeparator;
};

} // namespace cf
