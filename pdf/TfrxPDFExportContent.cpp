// Page content of the views: text, pictures, lines and shapes appended to the page's stream.
#include "pdf/TfrxPDFExport.h"

#include "report/TfrxView.h"

namespace cf {

// Views are not drawn yet: the page keeps its background only. The page content writer
// replaces this with the text, picture, line and shape roads.
void TfrxPDFExport::AddObject(TfrxView& /*view*/) {}

} // namespace cf
