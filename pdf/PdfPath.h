// Path and fill operators of page content: points, moves, lines, widths and fill colours.
#pragma once

#include <string>

#include "platform/Color.h"

namespace cf {

// Fill colour operands of the page background: each of red, green, blue as "0", "1" or
// "0." + two digits of (c * 100) div 256.
std::string PdfColor(TColor color);

std::string PdfPoint(double x, double y);  // "x y"
std::string PdfMove(double x, double y);   // "x y m" CR LF
std::string PdfLine(double x, double y);   // "x y l" CR LF
std::string PdfSetLineWidth(double w);     // "w w" CR LF
std::string PdfSetLineColor(TColor color); // PdfColor + " RG" CR LF
std::string PdfSetColor(TColor color);     // PdfColor + " rg" CR LF
std::string PdfFill();                     // "B" CR LF
// A filled and stroked rectangle of one colour, drawn with a zero-width line.
std::string PdfFillRect(double x1, double y1, double x2, double y2, TColor color);

} // namespace cf
