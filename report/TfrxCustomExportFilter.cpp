// Export filters enter the process-wide list when created and leave it when destroyed.
#include "report/TfrxCustomExportFilter.h"

#include <algorithm>

namespace cf {

// A function-local static, so the list exists on first use, even when a filter is created while
// another file's statics are being initialized.
TfrxExportFilterCollection& frxExportFilters() {
    static TfrxExportFilterCollection filters;
    return filters;
}

void TfrxExportFilterCollection::Register(TfrxCustomExportFilter* filter) {
    // A filter already in the list is not added again, so each pointer appears at most once.
    if (std::find(m_filters.begin(), m_filters.end(), filter) == m_filters.end())
        m_filters.push_back(filter);
}

void TfrxExportFilterCollection::Unregister(TfrxCustomExportFilter* filter) {
    m_filters.erase(std::remove(m_filters.begin(), m_filters.end(), filter), m_filters.end());
}

TfrxCustomExportFilter::TfrxCustomExportFilter() : m_registered(true) {
    frxExportFilters().Register(this);
}

TfrxCustomExportFilter::TfrxCustomExportFilter(NoRegister) {}

TfrxCustomExportFilter::~TfrxCustomExportFilter() {
    // NoRegister filters leave m_registered false and never touch the list.
    if (m_registered) frxExportFilters().Unregister(this);
}

} // namespace cf
