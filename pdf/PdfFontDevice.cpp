// Font selection, outline metrics and font data of a PDF font record's measuring context.
#include "pdf/PdfFontDevice.h"

#include "platform/FontData.h"
#include "platform/FontFace.h"

namespace cf {

void PdfFontDevice::SelectFont(const TFont& font) {
    m_font = font;
    m_resolved = m_bound ? *m_bound : FontResolver::Instance().Resolve(font.Name(), font.Style());
}

std::optional<OutlineMetrics> PdfFontDevice::GetOutlineTextMetrics() {
    FontFace& face = FontResolver::Instance().Face(m_resolved);
    std::lock_guard lock(face.Lock());
    return OutlineMetrics::Get(face.Handle(), m_font.Height(), m_font.Style(), m_font.Charset());
}

std::optional<std::vector<std::uint8_t>> PdfFontDevice::GetFontData(std::uint32_t table) {
    return FontData::Read(m_resolved.FilePath, m_resolved.FaceIndex, table);
}

} // namespace cf
