// Moving the records of a line's tail when the line is split.
#include "report/TfrxHTMLTags.h"

namespace cf {

void TfrxHTMLTags::MoveTail(int first, TfrxHTMLTags& target) {
    if (first < 0) first = 0;
    if (first >= Count()) return;
    target.m_items.insert(target.m_items.end(), m_items.begin() + first, m_items.end());
    m_items.resize(static_cast<size_t>(first));
}

} // namespace cf
