// The widget that shows one prepared page on its paper at the preview's zoom.
#pragma once

#include "preview/PagePainter.h"

#include <QWidget>

#include <optional>

namespace cf {

class TfrxReport;

class PageView : public QWidget {
    Q_OBJECT
public:
    // Grey space around the paper, in widget pixels.
    static constexpr int kBorder = 10;

    explicit PageView(TfrxReport& report, QWidget* parent = nullptr);

    // 0-based; an index outside the prepared pages shows an empty sheet of the template's size.
    void SetPage(int index);
    int Page() const { return m_page; }
    // 1 = 100 %: a report pixel is a widget pixel.
    void SetZoom(double zoom);
    double Zoom() const { return m_zoom; }
    // The paper's size in report pixels (the A4 default when there is no page).
    QSizeF PaperSize() const;
    // Marks a box of the page (a find hit); nullopt clears it.
    void SetHighlight(std::optional<PaperRect> rect);
    // The highlighted box in widget coordinates.
    QRect HighlightRect() const;
    // Number of paint events so far.
    int PaintCount() const { return m_paintCount; }

signals:
    void Painted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateSize();

    TfrxReport& m_report;
    int m_page = 0;
    double m_zoom = 1;
    std::optional<PaperRect> m_highlight;
    int m_paintCount = 0;
};

} // namespace cf
