// Lengths meant for the screen's resolution turned into 96-dpi units (font sizes, row heights).
#pragma once

namespace viewer {

// length * 96 / dpi, truncated towards zero.
int ScaleDpi(int length, double dotsPerInch);
// The same with the screen's horizontal and vertical resolution.
int ScaleDpiX(int length);
int ScaleDpiY(int length);

}  // namespace viewer
