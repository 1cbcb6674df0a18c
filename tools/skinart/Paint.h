// How the skin's pictures are made: button strips of four state cells, pictures with a key colour for
// their transparent pixels, and the file writers.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "Glyphs.h"

namespace skinart {

enum class CellState { Normal, Hover, Pressed, Disabled };

struct ButtonLook {
  QColor matte;                 // what lies around the button on the window
  QColor restGlyph;             // the glyph's colour at rest (an "on" skin shows it in the accent)
  QColor hoverFace;             // the face under the pointer
  double glyphScale = 0.5;      // glyph box size as a part of the cell's smaller side
  bool wideGlyph = false;       // the glyph takes the whole face (pictures wider than high)
};

ButtonLook BodyButton();
ButtonLook HeaderButton();

// The four cells normal, hover, pressed (or checked), disabled side by side.
QImage ButtonStrip(int cellWidth, int cellHeight, const ButtonLook& look,
                   const std::function<void(QPainter&, const QRectF&, const QColor&)>& glyph);

// Draws with smooth edges into a transparent picture, then makes every untouched pixel the key colour
// and lays every touched one over matte: the key colour never mixes into an edge.
QImage Keyed(int width, int height, const QColor& key, const QColor& matte,
             const std::function<void(QPainter&)>& draw);

// A picture with smooth edges over a plain colour.
QImage Opaque(int width, int height, const QColor& ground, const std::function<void(QPainter&)>& draw);

// An uncompressed bottom-up BMP of 24 or 32 bits per pixel (the alpha byte 255).
bool WriteBmp(const QImage& image, int bitsPerPixel, const QString& path);

}  // namespace skinart
