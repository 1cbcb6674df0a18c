/*
 * Paints the bitmaps of a skin and writes them as BMP files. ButtonStrip, Keyed and Opaque each
 * make an image and let a callback draw into it with antialiasing on; WriteBmp turns an image into
 * file bytes. The images returned have no alpha channel, so soft edges are blended into a known
 * background colour while painting.
 */
#include "Paint.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include "Palette.h"

namespace skinart {

// The two looks differ only in their first colour. The glyph scale and the wide flag that
// ButtonStrip also reads keep their defaults.
ButtonLook BodyButton() { return {kBody, kGlyph, kFaceHover}; }
ButtonLook HeaderButton() { return {kHeader, kGlyph, kFaceHover}; }

// Paints the four states side by side in the order of the states array. With cells 30 wide the
// strip is 120 wide and the pressed cell starts at x = 60.
QImage ButtonStrip(int cellWidth, int cellHeight, const ButtonLook& look,
                   const std::function<void(QPainter&, const QRectF&, const QColor&)>& glyph) {
  QImage strip(cellWidth * 4, cellHeight, QImage::Format_RGB32);
  // Stays visible in the margin and behind the rounded corners, so it should match the surface the
  // button sits on.
  strip.fill(look.matte);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  const CellState states[] = {CellState::Normal, CellState::Hover, CellState::Pressed, CellState::Disabled};
  for (int i = 0; i < 4; ++i) {
    QRectF cell(i * cellWidth, 0, cellWidth, cellHeight);
    QRectF face = cell.adjusted(1, 1, -1, -1);
    double radius = std::min(cellWidth, cellHeight) * 0.26;
    QColor fill, border, ink;
    switch (states[i]) {
      case CellState::Normal: fill = kFace; border = kFaceBorder; ink = look.restGlyph; break;
      case CellState::Hover: fill = look.hoverFace; border = kAccent; ink = kGlyphHover; break;
      case CellState::Pressed: fill = kAccent; border = kAccentLight; ink = Qt::white; break;
      case CellState::Disabled: fill = kFaceDisabled; border = kBorderDisabled; ink = kGlyphDisabled; break;
    }
    QPainterPath path;
    // Together with the margin of 1 this puts the outline on pixel centres, 1.5 from the cell's
    // edge, so the 1 pixel border covers whole pixels on the straight sides.
    path.addRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (states[i] == CellState::Pressed) {
      QLinearGradient g(face.topLeft(), face.bottomLeft());
      g.setColorAt(0, kAccent.lighter(112));
      g.setColorAt(1, kAccentDark);
      p.setBrush(g);
    } else {
      p.setBrush(fill);
    }
    p.setPen(QPen(border, 1.0));
    p.drawPath(path);
    double side = std::min(cellWidth, cellHeight) * look.glyphScale;
    // A wide glyph gets nearly the whole cell; others get a centred square scaled from the shorter
    // side.
    QRectF box = look.wideGlyph ? cell.adjusted(4, 3, -4, -3)
                                : QRectF(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
    // Moves the glyph down a pixel so that the button looks pushed in.
    if (states[i] == CellState::Pressed) box.translate(0, 1);
    glyph(p, box, ink);
  }
  return strip;
}

// Draws on a transparent layer first, then flattens it: untouched pixels become the key colour and
// partly covered ones are blended with the matte, so no key colour bleeds into the edges.
QImage Keyed(int width, int height, const QColor& key, const QColor& matte,
             const std::function<void(QPainter&)>& draw) {
  QImage art(width, height, QImage::Format_ARGB32);
  art.fill(Qt::transparent);
  {
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
  }
  QImage out(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      QRgb a = art.pixel(x, y);
      int alpha = qAlpha(a);
      if (alpha == 0) {
        out.setPixel(x, y, key.rgb());
        continue;
      }
      // Weighted by coverage: top 200 over under 100 at alpha 128 gives 38300 / 255 = 150.
      auto mix = [&](int top, int under) { return (top * alpha + under * (255 - alpha)) / 255; };
      QRgb c = qRgb(mix(qRed(a), matte.red()), mix(qGreen(a), matte.green()), mix(qBlue(a), matte.blue()));
      if (c == key.rgb()) c ^= 0x000001;  // a drawn pixel never reads as transparent
      out.setPixel(x, y, c);
    }
  return out;
}

QImage Opaque(int width, int height, const QColor& ground, const std::function<void(QPainter&)>& draw) {
  QImage out(width, height, QImage::Format_RGB32);
  out.fill(ground);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return out;
}

// Expects 24 or 32 bits per pixel. Returns false if the file cannot be opened or takes fewer bytes
// than given.
bool WriteBmp(const QImage& image, int bitsPerPixel, const QString& path) {
  const int w = image.width(), h = image.height();
  const int bytesPerPixel = bitsPerPixel / 8;
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes and become 16.
  const int stride = (w * bytesPerPixel + 3) & ~3;
  const quint32 dataSize = quint32(stride) * quint32(h);
  QByteArray out;
  // BMP numbers are stored low byte first, whatever the machine's own order.
  auto u16 = [&](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
  auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF)); };
  out.append("BM");
  u32(14 + 40 + dataSize);
  u32(0);
  u32(14 + 40);
  u32(40);
  u32(quint32(w));
  u32(quint32(h));  // positive height: rows from the bottom up
  u16(1);
  u16(quint16(bitsPerPixel));
  u32(0);  // BI_RGB
  u32(dataSize);
  u32(2835);  // 72 dots per inch
  u32(2835);
  u32(0);
  u32(0);
  for (int y = h - 1; y >= 0; --y) {
    QByteArray row;
    for (int x = 0; x < w; ++x) {
      QRgb c = image.pixel(x, y);
      // BMP stores the colours as blue, green, red.
      row.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
      if (bytesPerPixel == 4) row.append(char(0xFF));
    }
    row.append(QByteArray(stride - row.size(), '\0'));
    out.append(row);
  }
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

}  // namespace skinart
