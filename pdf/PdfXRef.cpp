// Cross-reference bookkeeping: one 10-digit offset per object number, written as the xref table.
#include "pdf/PdfXRef.h"

#include "pdf/PdfFormat.h"
#include "pdf/PdfOutput.h"
#include "platform/Exception.h"

namespace cf {

int PdfXRef::UpdateXRef(std::int64_t offset) {
    m_entries.push_back(PrepXrefPos(offset));
    return Count();
}

void PdfXRef::SetOffset(int n, std::int64_t offset) {
    if (n < 1 || n > Count()) throw Exception("PDF object number out of range: " + IntToStr(n));
    m_entries[static_cast<std::size_t>(n - 1)] = PrepXrefPos(offset);
}

void PdfXRef::Write(PdfOutput& out) const {
    out.WriteLn("xref");
    out.WriteLn("0 " + IntToStr(Count() + 1));
    out.WriteLn("0000000000 65535 f");
    for (const std::string& entry : m_entries)
        out.WriteLn(entry + " 00000 n");
}

} // namespace cf
