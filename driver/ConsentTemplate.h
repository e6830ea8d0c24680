// The consent form's stored design, in the design text form.
#pragma once

namespace cf {

const char* ConsentTemplateDesign();

} // namespace cf
