// Path and fill operators of page content: points, moves, lines, widths and fill colours.
#include "pdf/PdfPath.h"

#include "pdf/PdfFormat.h"

namespace cf {

namespace {

std::string FillComponent(unsigned c) {
    if (c == 0) return "0";
    if (c == 255) return "1";
    // Integer division by 256 keeps the result at most 99, so two digits always fit. For example,
    // c = 128 gives 12800 / 256 = 50, written "0.50". c = 254 gives 99, written "0.99". c = 1
    // gives "0.00".
    unsigned hundredths = c * 100 / 256;
    std::string out = "0.";
    out.push_back(static_cast<char>('0' + hundredths / 10));
    out.push_back(static_cast<char>('0' + hundredths % 10));
    return out;
}

} // namespace

std::string PdfColor(TColor color) {
    // Red is read from the low byte, green from the next and blue from the third, which is the
    // operand order of "rg" and "RG".
    auto rgb = static_cast<unsigned>(ColorToRGB(color));
    return FillComponent(rgb & 0xFF) + " " + FillComponent((rgb >> 8) & 0xFF) + " " +
           FillComponent((rgb >> 16) & 0xFF);
}

std::string PdfPoint(double x, double y) {
    return frFloat2Str(x) + " " + frFloat2Str(y);
}

std::string PdfMove(double x, double y) {
    return PdfPoint(x, y) + " m\r\n";
}

std::string PdfLine(double x, double y) {
    return PdfPoint(x, y) + " l\r\n";
}

std::string PdfSetLineWidth(double w) {
    return frFloat2Str(w) + " w\r\n";
}

std::string PdfSetLineColor(TColor color) {
    return PdfColor(color) + " RG\r\n";
}

std::string PdfSetColor(TColor color) {
    return PdfColor(color) + " rg\r\n";
}

std::string PdfFill() {
    return "B\r\n";
}

std::string PdfFillRect(double x1, double y1, double x2, double y2, TColor color) {
    // The corners go (x1,y1), (x2,y1), (x2,y2), (x1,y2). With a zero-width line stroked in the
    // fill colour, the "B" operator's outline adds nothing but the thinnest edge of that same
    // colour.
    return PdfSetLineWidth(0) + PdfSetLineColor(color) + PdfSetColor(color) + PdfMove(x1, y1) +
           PdfLine(x2, y1) + PdfLine(x2, y2) + PdfLine(x1, y2) + PdfFill();
}

} // namespace cf
