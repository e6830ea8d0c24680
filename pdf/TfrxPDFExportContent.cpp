// Page content of the views: each view's link, then the road it takes into the page's stream.
#include "pdf/TfrxPDFExport.h"

#include "pdf/PdfPageContent.h"
#include "pdf/PdfPageContext.h"
#include "report/TfrxView.h"

namespace cf {

void TfrxPDFExport::AddObject(TfrxView& view) {
    PdfPageContext& page = Page();
    PdfViewEdges edges = ViewEdges(page, view);
    if (!view.URL.empty())
        AddLink(view.URL, edges.xl + " " + edges.yb + " " + edges.xr + " " + edges.yt);
    const PdfRoad road = ChooseRoad(view, *this);
    if (!road) return;
    // Tagged, the text roads mark their text as content; all else is an artifact.
    if (road != &WriteMemoText && road != &WriteMemoVector) page.MarkArtifact();
    road(page, view, edges);
    page.EndMark();
}

} // namespace cf
