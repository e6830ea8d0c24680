// The measuring context of a PDF font record: a selected font answering metrics and font data.
#pragma once

#include "platform/Font.h"
#include "platform/FontResolver.h"
#include "platform/OutlineMetrics.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace cf {

// Stands where a memory canvas with its device context would: a font is selected into it
// (resolved through fontconfig), and it answers outline metrics and font file data for that
// font. Every use happens under Lock().
class PdfFontDevice {
public:
    PdfFontDevice() = default;
    virtual ~PdfFontDevice() = default;
    PdfFontDevice(const PdfFontDevice&) = delete;
    PdfFontDevice& operator=(const PdfFontDevice&) = delete;

    std::mutex& Lock() { return m_lock; }

    // Selects a font: its family and bold/italic bits choose the face, its height the size.
    virtual void SelectFont(const TFont& font);
    // Binds the context to one face: fonts selected from now on take only their size from the
    // font.
    void BindFace(const ResolvedFont& face) { m_bound = face; }
    const TFont& SelectedFont() const { return m_font; }
    // The face the selected font resolved to.
    const ResolvedFont& Selected() const { return m_resolved; }

    // Outline metrics of the selected font at its size; nullopt when it has none.
    virtual std::optional<OutlineMetrics> GetOutlineTextMetrics();

    // Font file data of the selected font (see FontData::Read for the table values); nullopt
    // when there is none.
    virtual std::optional<std::vector<std::uint8_t>> GetFontData(std::uint32_t table);

private:
    std::mutex m_lock;
    TFont m_font;
    ResolvedFont m_resolved;
    std::optional<ResolvedFont> m_bound;
};

} // namespace cf
