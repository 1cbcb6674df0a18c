/*
 * Checks the skin pictures by id: that they load with the right size and depth, that button states
 * differ visibly, and that key colours sit at the expected pixels. Two tables drive the first two
 * tests, so a new picture needs a row in kBitmaps, and a new button strip an entry in kButtonSkins
 * too, or they pass it by. Pixels come from the loader, but the depth is read from the stored
 * file, since a decoded QImage may use another format.
 */
#include "controls/skin/SkinResources.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

using namespace controls;

namespace {

struct Bitmap {
  unsigned id;
  int width, height, bitsPerPixel;
};

// Every bitmap the windows use, at the size they are drawn at.
constexpr Bitmap kBitmaps[] = {
    {148, 800, 600, 24},  {149, 128, 32, 32},  {151, 184, 18, 24},  {152, 128, 32, 32},   {153, 128, 32, 32},
    {154, 128, 32, 32},   {155, 104, 18, 24},  {159, 128, 32, 32},  {160, 128, 32, 32},   {161, 128, 32, 32},
    {162, 128, 32, 32},   {189, 128, 32, 32},  {1005, 128, 32, 32}, {177, 104, 17, 24},   {178, 104, 17, 24},
    {179, 104, 17, 24},   {195, 68, 17, 24},   {196, 96, 24, 24},   {198, 96, 24, 24},    {257, 96, 24, 24},
    {258, 96, 24, 24},    {202, 120, 14, 24},  {203, 120, 14, 24},  {204, 128, 32, 32},   {225, 128, 32, 32},
    {226, 128, 32, 32},   {246, 128, 32, 32},  {256, 128, 32, 32},  {292, 128, 32, 32},   {293, 128, 32, 32},
    {304, 128, 32, 32},   {224, 52, 24, 24},   {280, 104, 18, 24},  {281, 104, 18, 24},   {341, 640, 11, 24},
    {344, 640, 11, 24},   {343, 1280, 11, 24}, {346, 1280, 11, 24}, {347, 23, 11, 24},    {348, 23, 11, 24},
    {190, 74, 13, 24},    {191, 74, 13, 24},   {192, 13, 13, 24},   {194, 13, 13, 24},    {165, 128, 16, 24},
    {200, 36, 24, 24},    {201, 36, 24, 24},   {247, 27, 27, 24},   {248, 27, 27, 24},    {249, 27, 27, 24},
    {250, 27, 27, 24},    {251, 27, 27, 24},   {252, 27, 27, 24},   {253, 27, 27, 24},    {254, 27, 27, 24},
    {255, 27, 27, 24},    {275, 290, 290, 24}, {205, 320, 160, 24}, {223, 200, 44, 24},   {277, 200, 44, 24},
    {295, 11, 11, 24},    {306, 11, 11, 24},
};

// Strips of four equal cells side by side, one per state, so each width must divide by four: 184
// gives cells of 46.
constexpr unsigned kButtonSkins[] = {149, 151, 152, 153, 154, 155, 159, 160, 161, 162, 189, 1005, 177, 178, 179,
                                     195, 196, 198, 257, 258, 202, 203, 204, 225, 226, 246, 256, 292, 293, 304,
                                     224, 280, 281};

// Reads the depth from the BMP header, where it is a little-endian 16-bit number at offset 28:
// bytes 0x18 0x00 give 24. A file that does not open or is shorter than 30 bytes gives 0, which
// matches no table row.
int BitsPerPixel(unsigned id) {
  LoadBitmapResource(id);  // registers the resources
  QFile f(QString(":/skin/bitmap/%1").arg(id));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  QByteArray head = f.read(30);
  return head.size() < 30 ? 0 : uint8_t(head[28]) | (uint8_t(head[29]) << 8);
}

// Mean difference per colour channel, from 0 to 255. The loops follow a's size, so b must be at
// least as large, and a must not be empty. Cells that differ by 9 in one channel everywhere give
// 3.0, just too little for the test below.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * a.width() * a.height());
}

}  // namespace

TEST(SkinResources, EveryBitmapIsThereAtItsSizeAndDepth) {
  for (const auto& b : kBitmaps) {
    QImage img = LoadBitmapResource(b.id);
    ASSERT_FALSE(img.isNull()) << b.id;
    EXPECT_EQ(img.size(), QSize(b.width, b.height)) << b.id;
    EXPECT_EQ(BitsPerPixel(b.id), b.bitsPerPixel) << b.id;
  }
  // Icons and bitmaps have separate ids: 191 is a 16 x 16 icon here and a 74 x 13 bitmap in the
  // table.
  EXPECT_EQ(LoadIconResource(133).size(), QSize(64, 64));
  EXPECT_EQ(LoadIconResource(191).size(), QSize(16, 16));
  for (unsigned mark : {298, 299, 300, 301, 302, 305}) EXPECT_EQ(LoadPngResource(mark).size(), QSize(32, 32)) << mark;
  EXPECT_TRUE(LoadBitmapResource(4242).isNull());
}

TEST(SkinResources, EveryButtonStateCanBeToldApart) {
  for (unsigned id : kButtonSkins) {
    QImage strip = LoadBitmapResource(id).convertToFormat(QImage::Format_RGB32);
    int w = strip.width() / 4;
    QImage cells[4];
    for (int i = 0; i < 4; ++i) cells[i] = strip.copy(i * w, 0, w, strip.height());
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j) EXPECT_GT(MeanDifference(cells[i], cells[j]), 3.0) << id << ": " << i << "/" << j;
  }
}

TEST(SkinResources, PicturesWithATransparentColourHaveItWhereTheWindowsReadIt) {
  // the position thumb and the volume track take theirs from pixel (0, 0)
  for (unsigned id : {347, 348, 190, 191}) {
    QImage img = LoadBitmapResource(id);
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFF00FFu) << id;
    // Pixel (19, 9) of the 23 x 11 thumb and (45, 11) of the 74 x 13 track; a picture filled with
    // the key colour would pass the first check alone.
    EXPECT_NE(img.pixel(img.width() / 2 + 8, img.height() - 2) & 0xFFFFFF, 0xFF00FFu) << id;
  }
  QImage list = LoadBitmapResource(165);  // black is the list images' transparent colour
  EXPECT_EQ(list.pixel(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(LoadBitmapResource(205).pixel(0, 0) & 0xFFFFFF, 0x808080u);  // the splash's grey
  // COLORREF keeps red in its low byte and QRgb in its high one, so the byte order turns round.
  EXPECT_EQ(LoadBitmapResource(306).pixel(0, 0) & 0xFFFFFF, 0x141428u);  // COLORREF 0x281414
}
