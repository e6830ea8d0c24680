// Drawing and measuring of views and memos through the layout engine.
// TEMPORARY BODIES: the layout engineer replaces every function in this file.
#include "report/TfrxCustomMemoView.h"

namespace cf {

void TfrxView::BeginDraw(Canvas&, Extended, Extended, Extended, Extended) {}
void TfrxView::DrawBackground(Canvas&) {}
void TfrxView::DrawFrame(Canvas&) {}
void TfrxView::Draw(Canvas&, Extended, Extended, Extended, Extended) {}

void TfrxCustomMemoView::BeginDraw(Canvas&, Extended, Extended, Extended, Extended) {}
void TfrxCustomMemoView::Draw(Canvas&, Extended, Extended, Extended, Extended) {}
void TfrxCustomMemoView::SetDrawParams(Canvas&, Extended, Extended, Extended, Extended) {}
Extended TfrxCustomMemoView::CalcHeight() { return Height(); }
Extended TfrxCustomMemoView::CalcWidth() { return Width(); }
Extended TfrxCustomMemoView::AdjustCalcHeight() { return 0; }
Extended TfrxCustomMemoView::AdjustCalcWidth() { return 0; }
std::u16string TfrxCustomMemoView::WrapText(bool) { return Text(); }
void TfrxCustomMemoView::InitPart() {}
Extended TfrxCustomMemoView::DrawPart() { return 0; }

} // namespace cf
