/*
 * Checks the drawing of titles and date stamps into video pictures. Text is rendered to a one-bit
 * mask whose rows run bottom-up; a COverlayController then paints its ink, and an optional
 * outline, into planar or packed pixels. Many tests replace the rendered mask with a small drawn
 * one through SetMask, so that single pixels can be predicted. The DateStamp tests go one level
 * up, where BurnDateStamps chooses the positions from the picture's size and layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "engine/ffmpeg/FFCodec.h"
#include "engine/queue/Frame.h"
#include "engine/video/COverlayController.h"
#include "engine/video/DateStamp.h"
#include "engine/video/JpegSamples.h"
#include "engine/video/MaskFiles.h"
#include "engine/video/TitleOverlay.h"
#include "fixtures/MjpegFrame.h"
#include "platform/TimeZone.h"

namespace {

// Two spaces stand between date and time, as in the output of kStampTimeFormat;
// kSnapshotStampTimeFormat gives one.
constexpr const char* kDate = "2024/03/09  17:45:28";

TextMask Mask(const std::string& text, uint32_t style) { return RenderTextMask(text, OverlayFontForStyle(style)); }

// A mask of the given size with ink where picture has '#' (rows top-down as written).
TextMask Drawn(const std::vector<std::string>& picture) {
  // The first row sets the width, so the picture needs at least one row and the others must not be
  // shorter.
  TextMask mask = TextMask::Blank(static_cast<int>(picture[0].size()), static_cast<int>(picture.size()));
  // Row 0 of the picture is the top, which is the mask's last row: of two rows, row 0 goes to mask
  // row 1.
  for (int row = 0; row < mask.height; ++row)
    for (int column = 0; column < mask.width; ++column)
      if (picture[row][column] == '#') mask.SetInk(mask.height - 1 - row, column);
  return mask;
}

// Planes of exactly their sizes, so that a write outside them is caught by the sanitizers.
struct Planes {
  // Holds pointers into the vectors below, so a copied Planes would still draw into the original's
  // memory.
  PlanarImage image;
  std::vector<uint8_t> y, u, v;
  Planes(int width, int height, int shiftX, int shiftY, bool chroma, int padding = 0) {
    image.width = width;
    image.height = height;
    image.chromaShiftX = shiftX;
    image.chromaShiftY = shiftY;
    image.hasChroma = chroma;
    image.strides[0] = width + padding;
    // The backgrounds 100, 60 and 200 differ from all that ink and outline write (255, 0 and 128),
    // so an untouched sample can be told from a written one.
    y.assign(static_cast<size_t>(image.strides[0]) * height, 100);
    image.planes[0] = y.data();
    if (chroma) {
      image.strides[1] = image.strides[2] = image.ChromaColumns() + padding / 2;
      u.assign(static_cast<size_t>(image.strides[1]) * image.ChromaRows(), 60);
      v.assign(u.size(), 200);
      image.planes[1] = u.data();
      image.planes[2] = v.data();
    }
  }
  uint8_t Y(int x, int row) const { return y[static_cast<size_t>(row) * image.strides[0] + x]; }
  // Takes chroma coordinates, not frame columns, and needs a picture with chroma: u and v stay
  // empty otherwise.
  uint8_t U(int cx, int crow) const { return u[static_cast<size_t>(crow) * image.strides[1] + cx]; }
  uint8_t V(int cx, int crow) const { return v[static_cast<size_t>(crow) * image.strides[2] + cx]; }
};

// Returns a controller set up for the planes, with kDate as its text. The text is rendered when
// TitleOverlay_Blend runs; tests that call SetMask and ProcessPlanar draw their own mask instead
// and delete the controller afterwards.
COverlayController* PlanarOverlay(const Planes& p, int x, int y, bool outline, uint32_t rotate = 0) {
  COverlayController* o = nullptr;
  EXPECT_TRUE(TitleOverlay_Create(&o));
  TitleOverlay_SetLayout(o, p.image);
  TitleOverlay_Init(o, p.image.width, p.image.height, 16, kOverlayYUV422);
  TitleOverlay_SetText(o, kDate, kStampText, x, y, outline ? 1 : 0, kStampOutline, rotate);
  return o;
}

}  // namespace

TEST(TitleOverlayTest, DateMasksEqualTheGoldenMasks) {
  struct Case {
    const char* text;
    uint32_t style;
    const char* golden;
  };
  // The cases cover both spacings of the date and the large font of style 2.
  for (const Case& c : {Case{"2024/03/09  17:45:28", 0, "date_style0.pbm"}, Case{"1999/12/31  23:59:59", 0, "date2_style0.pbm"},
                        Case{"2024/03/09 17:45:28", 0, "snapshot_date_style0.pbm"}, Case{"X1/3", 2, "label_style2.pbm"}}) {
    const TextMask mask = Mask(c.text, c.style);
    ASSERT_GT(mask.width, 0) << c.text;
    std::string why;
    EXPECT_TRUE(masktest::MatchesGolden(mask, c.golden, &why)) << c.text << ": " << why;
  }
}

TEST(TitleOverlayTest, FontStylesFollowTheLogicalFontsSizeRules) {
  LOGFONT regular = OverlayFontForStyle(0);
  EXPECT_EQ(regular.lfHeight, 16);
  EXPECT_EQ(regular.lfWidth, 14);
  EXPECT_EQ(regular.lfWeight, 500);
  EXPECT_EQ(regular.lfFaceName, "Arial");
  LOGFONT big = OverlayFontForStyle(2);
  EXPECT_EQ(big.lfHeight, 70);
  EXPECT_EQ(big.lfWeight, 600);

  COverlayFont f0, f2;
  ASSERT_TRUE(f0.Create(regular));
  ASSERT_TRUE(f2.Create(big));
  // Arial is served by Liberation Sans, which must be installed where the test runs. Weight 500
  // still selects the regular file, 600 the bold one.
  EXPECT_NE(f0.FilePath().find("LiberationSans-Regular"), std::string::npos) << f0.FilePath();
  EXPECT_NE(f2.FilePath().find("LiberationSans-Bold"), std::string::npos) << f2.FilePath();

  // The height is the cell height; the width the average character width, so that the digits of
  // style 0 (whose advance is 1.26 average widths) are about 17.6 pixels wide, not 8.
  int width = 0, height = 0;
  ASSERT_TRUE(f0.MeasureText("0000000000", &width, &height));
  EXPECT_EQ(height, 16);
  // Ten digits of 14 * 1.26 = 17.6 pixels come to about 176; the range leaves room for rounding.
  EXPECT_GE(width, 170);
  EXPECT_LE(width, 180);
  ASSERT_TRUE(f2.MeasureText("0", &width, &height));
  EXPECT_EQ(height, 70);

  const TextMask mask = Mask(kDate, 0);
  EXPECT_EQ(mask.height, 16);
  // One bit per pixel, with rows padded to whole 32-bit words: 32 columns take 4 bytes, 33 take 8.
  EXPECT_EQ(mask.rowBytes, ((static_cast<uint32_t>(mask.width) + 31) >> 3) & ~3u);
  EXPECT_EQ(mask.bits.size(), mask.rowBytes * 16);
}

TEST(TitleOverlayTest, FlipRowsTurnsTheRowOrder) {
  // With no rows the pointer may be null and must not be read.
  std::vector<uint8_t> none;
  FlipRows(none.data(), 4, 0);
  std::vector<uint8_t> one = {1, 2, 3, 4};
  FlipRows(one.data(), 4, 1);
  EXPECT_EQ(one, (std::vector<uint8_t>{1, 2, 3, 4}));
  // With an odd number of rows the middle one stays where it is.
  std::vector<uint8_t> odd = {1, 1, 2, 2, 3, 3};
  FlipRows(odd.data(), 2, 3);
  EXPECT_EQ(odd, (std::vector<uint8_t>{3, 3, 2, 2, 1, 1}));
  std::vector<uint8_t> even = {1, 2, 3, 4};
  FlipRows(even.data(), 1, 4);
  EXPECT_EQ(even, (std::vector<uint8_t>{4, 3, 2, 1}));
}

TEST(TitleOverlayTest, InkAt422EvenAndOddColumnsWritesUOrV) {
  Planes p(32, 16, 1, 0, true);
  COverlayController* o = PlanarOverlay(p, 10, 5, false);
  // With the box at (10, 5) the two ink pixels land at (11, 5) and (12, 6). Halved, their columns
  // give chroma columns 5 and 6; chroma rows equal frame rows, as the vertical shift is 0.
  o->SetMask(Drawn({".#..", "..#."}));
  EXPECT_EQ(o->ProcessPlanar(p.image.planes[0], p.image.planes[1], p.image.planes[2]), 1u);
  delete o;
  // Frame column 11 is odd: Y and V; column 12 even: Y and U.
  EXPECT_EQ(p.Y(11, 5), 255);
  // Ink sets its chroma sample to 128, the neutral value. The other sample of the pair keeps its
  // background, here U at 60.
  EXPECT_EQ(p.V(5, 5), 128);
  EXPECT_EQ(p.U(5, 5), 60);
  EXPECT_EQ(p.Y(12, 6), 255);
  EXPECT_EQ(p.U(6, 6), 128);
  EXPECT_EQ(p.V(6, 6), 200);
  EXPECT_EQ(p.Y(10, 5), 100);
}

TEST(TitleOverlayTest, TheOutlineRingsTheInkInsideTheBox) {
  Planes p(32, 16, 1, 0, true);
  COverlayController* o = PlanarOverlay(p, 10, 5, true);
  // The ink lands at (11, 6) and (12, 7), in a box of columns 10 to 13 and rows 5 to 8.
  o->SetMask(Drawn({"....", ".#..", "..#.", "...."}));
  EXPECT_EQ(o->ProcessPlanar(p.image.planes[0], p.image.planes[1], p.image.planes[2]), 1u);
  delete o;
  EXPECT_EQ(p.Y(11, 6), 255);
  EXPECT_EQ(p.Y(12, 7), 255);
  // Diagonal neighbours count as well: (10, 5) touches the ink at (11, 6) just by a corner.
  for (auto [x, row] : {std::pair{10, 5}, {11, 5}, {12, 5}, {10, 6}, {12, 6}, {13, 6}, {13, 8}, {11, 8}, {10, 7}})
    EXPECT_EQ(p.Y(x, row), 0) << x << "," << row;
  EXPECT_EQ(p.Y(13, 5), 100) << "not beside any ink";
  EXPECT_EQ(p.Y(14, 7), 100) << "outside the box";
  EXPECT_EQ(p.Y(9, 6), 100);
}

TEST(TitleOverlayTest, TheBoxIsCutAtTheFramesEdgesAndTheOutlineStaysInsideIt) {
  Planes p(16, 8, 1, 0, true);
  COverlayController* o = PlanarOverlay(p, 13, 5, true);
  // Of the 6 x 5 mask only columns 13 to 15 and rows 5 to 7 lie inside the 16 x 8 frame.
  o->SetMask(Drawn({"######", "######", "######", "######", "######"}));
  ASSERT_EQ(o->ProcessPlanar(p.image.planes[0], p.image.planes[1], p.image.planes[2]), 1u);
  delete o;
  for (int row = 5; row < 8; ++row)
    for (int x = 13; x < 16; ++x) EXPECT_EQ(p.Y(x, row), 255);
  // Ink in the box's first row and column gets no outline above or to the left.
  for (int x = 12; x < 16; ++x) EXPECT_EQ(p.Y(x, 4), 100);
  for (int row = 5; row < 8; ++row) EXPECT_EQ(p.Y(12, row), 100);

  struct Outside {
    int x, y;
  };
  // The first two start exactly one column or one row past the last valid one, where a comparison
  // off by one would still draw.
  for (Outside at : {Outside{16, 0}, Outside{0, 8}, Outside{40, 40}}) {
    COverlayController* beyond = PlanarOverlay(p, at.x, at.y, true);
    beyond->SetMask(Drawn({"#"}));
    EXPECT_EQ(beyond->ProcessPlanar(p.image.planes[0], p.image.planes[1], p.image.planes[2]), 0u);
    delete beyond;
  }
}

TEST(TitleOverlayTest, RotatedTextIsTurnedInsideItsBox) {
  // From column 20 there are 380 columns left, enough for the 20 characters at up to about 17.6
  // pixels each.
  Planes straight(400, 40, 1, 0, true), turned(400, 40, 1, 0, true);
  for (auto [planes, rotate] : {std::pair{&straight, 0u}, std::pair{&turned, 1u}}) {
    COverlayController* o = PlanarOverlay(*planes, 20, 10, false, rotate);
    // No mask is set here: the call renders kDate itself before it draws.
    ASSERT_EQ(TitleOverlay_Blend(o, planes->image.planes[0], planes->image.planes[1], planes->image.planes[2], 0), 1u);
  }
  const TextMask mask = Mask(kDate, 0);
  int ink = 0;
  for (int i = 0; i < mask.height; ++i)
    for (int j = 0; j < mask.width; ++j) {
      // A half turn maps column j to width - 1 - j and row i to height - 1 - i, while the box
      // stays in its place.
      EXPECT_EQ(straight.Y(20 + j, 10 + i), turned.Y(20 + mask.width - 1 - j, 10 + mask.height - 1 - i));
      ink += straight.Y(20 + j, 10 + i) == 255;
    }
  // Two blank pictures would also match, so some ink has to be found.
  EXPECT_GT(ink, 100);
}

TEST(TitleOverlayTest, NothingIsDrawnWithoutAWriterOrAText) {
  Planes p(64, 32, 1, 0, true);
  const std::vector<uint8_t> before = p.y;
  COverlayController* noWriter = nullptr;
  ASSERT_TRUE(TitleOverlay_Create(&noWriter));
  // No writer belongs to format code 9, so even preparing the text reports 0.
  TitleOverlay_Init(noWriter, 64, 32, 16, 9);
  TitleOverlay_SetText(noWriter, "12", kStampText, 0, 0, 1, kStampOutline, 0);
  EXPECT_EQ(noWriter->PrepareText(0), 0u);
  EXPECT_EQ(TitleOverlay_Blend(noWriter, p.image.planes[0], p.image.planes[1], p.image.planes[2], 0), 0u);

  COverlayController* empty = nullptr;
  ASSERT_TRUE(TitleOverlay_Create(&empty));
  TitleOverlay_Init(empty, 64, 32, 16, kOverlayYUV422);
  TitleOverlay_SetText(empty, "", kStampText, 0, 0, 1, kStampOutline, 0);
  EXPECT_EQ(TitleOverlay_Blend(empty, p.image.planes[0], p.image.planes[1], p.image.planes[2], 0), 0u);
  EXPECT_EQ(p.y, before);
}

TEST(TitleOverlayTest, FramesAreCountedAgainstTheStartAndEndFrame) {
  Planes p(64, 32, 1, 0, true);
  COverlayController o;
  o.SetPixelFormatCode(kOverlayYUV422);
  // The first value is the time of a frame in units of 100 ns: 400000 is 40 ms.
  o.SetMediaFormat({400000, 64, 32, 16});  // 25 frames a second
  o.SetTimes(1.0, 2.0);
  o.SetMask(Drawn({"#"}));
  std::vector<int> drawn;
  // Calls that draw nothing are counted too, or the start would never be reached. From 1.0 s to
  // 2.0 s means frames 25 to 50, both included, hence 26.
  for (int frame = 0; frame < 60; ++frame)
    if (o.ProcessPlanar(p.image.planes[0], p.image.planes[1], p.image.planes[2])) drawn.push_back(frame);
  // Stops here because front() and back() must not be called on an empty vector.
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), 25);
  EXPECT_EQ(drawn.back(), 50);
  EXPECT_EQ(drawn.size(), 26u);
  o.Reset();
  EXPECT_EQ(o.ProcessPlanar(p.image.planes[0], p.image.planes[1], p.image.planes[2]), 0u) << "not prepared after Reset";
}

TEST(TitleOverlayTest, PackedWritersWriteTheirFormatsBytes) {
  struct Case {
    uint32_t code;
    uint16_t bits;
    std::vector<uint8_t> ink;      // bytes of an ink pixel
    // Of these formats RGB24 alone is expected to draw an outline.
    std::vector<uint8_t> outline;  // bytes of an outline pixel (the frame's 0x11 when not written)
  };
  // Text colour (r, g, b) = (200, 100, 50), outline (1, 2, 3).
  const Case cases[] = {
      {kOverlayRGB32, 32, {50, 100, 200, 0}, {0x11, 0x11, 0x11, 0x11}},
      {kOverlayRGB24, 24, {50, 100, 200}, {3, 2, 1}},
      {kOverlayRGB565, 16, {0x26, 0xCB}, {0x11, 0x11}},  // (25 << 11) | (25 << 5) | 6
      {kOverlayRGB555, 16, {0x86, 0x65}, {0x11, 0x11}},  // (25 << 10) | (12 << 5) | 6
      {kOverlayRGB8, 8, {10}, {0x11}},
      {kOverlayYUV422, 16, {200, 100}, {0x11, 0x11}},  // Y, then U at the even column 4
  };
  for (const Case& c : cases) {
    const int width = 9, height = 6, bpp = c.bits / 8;
    COverlayController o;
    o.SetPixelFormatCode(c.code);
    EXPECT_EQ(o.SetMediaFormat({0, width, height, c.bits}), 1) << "a positive height is bottom-up";
    // Rows are padded to a multiple of 4 bytes: nine RGB24 pixels take 27 bytes, stored as 28.
    const int rowLength = ((bpp * width) + 3) & ~3;
    std::vector<uint8_t> frame(static_cast<size_t>(rowLength) * height, 0x11);
    // The empty text does not prevent drawing here, since ProcessPacked works from the mask set
    // below; the last argument asks for the outline.
    o.SetText("", 0, 1);
    // RGB formats store blue first. The YUV case takes the first two components as Y and U, hence
    // 200 and 100.
    o.SetTextColour(200, 100, 50);
    o.SetOutlineColour(1, 2, 3);
    o.SetPosition(3, 1);
    o.SetMask(Drawn({"...", ".#.", "..."}));
    ASSERT_EQ(o.ProcessPacked(frame.data()), 1u) << c.code;
    // Frame pixel (4, 2) is ink; (3, 1) outline. Row r from the top lies at memory row height - 1 - r.
    auto at = [&](int x, int row) { return &frame[static_cast<size_t>(height - 1 - row) * rowLength + x * bpp]; };
    EXPECT_EQ(std::vector<uint8_t>(at(4, 2), at(4, 2) + bpp), c.ink) << c.code;
    EXPECT_EQ(std::vector<uint8_t>(at(3, 1), at(3, 1) + bpp), c.outline) << c.code;
    EXPECT_EQ(*at(0, 0), 0x11);
  }
}

TEST(TitleOverlayTest, PackedTextIntoASurfaceWithItsOwnPitchIsNotMirrored) {
  // A top-down RGB32 picture whose pitch is larger than its rows, as a surface has it.
  const int width = 400, height = 30, pitch = width * 4 + 64;
  std::vector<uint8_t> surface(static_cast<size_t>(pitch) * height, 0);
  COverlayController o;
  o.SetPixelFormatCode(kOverlayRGB32);
  // The negative height marks the picture as top-down.
  o.SetMediaFormat({0, width, -height, 32});
  // Rows lie 400 * 4 + 64 = 1664 bytes apart, not the 1600 that width and depth alone would give.
  o.SetFrameRowLength(pitch);
  o.SetText(kDate, 1, 0);  // the rotate flag flips rows only in a packed frame
  // Pure green on a zeroed surface makes byte 1 of a pixel 255 where there is ink and 0 elsewhere.
  o.SetTextColour(0, 255, 0);
  o.SetPosition(5, 4);
  ASSERT_EQ(o.PrepareText(0), 1u);
  ASSERT_EQ(o.ProcessPacked(surface.data()), 1u);
  const TextMask straight = Mask(kDate, 0);
  for (int i = 0; i < straight.height; ++i)
    for (int j = 0; j < straight.width; ++j) {
      const uint8_t* px = &surface[static_cast<size_t>(4 + straight.height - 1 - i) * pitch + (5 + j) * 4];
      EXPECT_EQ(px[1] == 255, straight.IsInk(straight.height - 1 - i, j)) << i << "," << j;
    }
}

TEST(DateStampTest, StampTextIsLocalTime) {
  platform::ScopedTimeZone utc("UTC");
  EXPECT_EQ(FormatStampTime(0, kStampTimeFormat), "1970/01/01  00:00:00");
  // In a POSIX zone string the sign is reversed, so this is nine hours ahead of UTC: 86399 is
  // 23:59:59 on the first day there and 08:59:59 on the second here.
  platform::ScopedTimeZone tokyo("JST-9");
  EXPECT_EQ(FormatStampTime(86399, kSnapshotStampTimeFormat), "1970/01/02 08:59:59");
}

namespace {

// Every ink pixel of the mask at (x, height - 17), clipped to the picture, is white in the luma plane.
void ExpectStampAt(const AVFrame* picture, const TextMask& mask, int x) {
  // In a 240-row picture the 16 mask rows fill rows 223 to 238, which leaves row 239 for the
  // outline.
  const int top = picture->height - kStampRowsAboveBottom;
  int checked = 0;
  for (int i = 0; i < mask.height && top + i < picture->height; ++i)
    for (int j = 0; j < mask.width && x + j < picture->width; ++j)
      if (mask.IsInk(mask.height - 1 - i, j)) {
        EXPECT_EQ(picture->data[0][(top + i) * picture->linesize[0] + x + j], 255) << x << ": " << i << "," << j;
        ++checked;
      }
  // Without this an empty mask would pass unnoticed.
  EXPECT_GT(checked, 100);
}

}  // namespace

TEST(DateStampTest, FieldFramesGetTheirStampsAtTheirPositions) {
  const TextMask mask = Mask(kDate, 0);
  for (int width : {1440, 720}) {
    FFCodec codec;
    codec.InitDecoder(ft_mjpeg);
    ASSERT_EQ(codec.OpenDecoder(), 0);
    auto jpeg = fixtures::MakeJpegFrame(width, 240, 1);
    AVPacket* packet = codec.GetPacket();
    // The packet only borrows these bytes, so jpeg has to stay alive through the decode.
    packet->data = jpeg.data();
    packet->size = static_cast<int>(jpeg.size());
    AVFrame* picture = codec.DecodeVideo(packet);
    ASSERT_NE(picture, nullptr);
    const int beforeStride = picture->linesize[0];
    // Copied first, because the stamps are drawn into the picture itself.
    const std::vector<uint8_t> before(picture->data[0], picture->data[0] + beforeStride * 240);
    EXPECT_EQ(BurnDateStamps(picture, kDate), width == 1440 ? 2 : 1);
    if (width == 1440) {
      // 1140 is 720 + 420, the same position in the right half. From either start 300 columns
      // remain to the edge, where the mask is cut.
      ExpectStampAt(picture, mask, 1140);
      ExpectStampAt(picture, mask, 420);
    } else {
      ExpectStampAt(picture, mask, 420);
    }
    // Nothing changes above the stamps' outline or left of the first stamp.
    for (int row = 0; row < 240; ++row)
      for (int x = 0; x < width; ++x) {
        // The outline reaches one pixel beyond the ink, to row 222 and column 419.
        const bool maybe = row >= 240 - kStampRowsAboveBottom - 1 && x >= 419;
        if (!maybe) {
          ASSERT_EQ(picture->data[0][row * picture->linesize[0] + x], before[row * beforeStride + x]);
        }
      }
  }
}

TEST(DateStampTest, FourTwoZeroAndGreyPicturesAreStampedInsideTheirPlanes) {
  const TextMask mask = Mask(kDate, 0);
  for (jpegtest::Layout layout : {jpegtest::Layout::k420, jpegtest::Layout::kGrey}) {
    FFCodec codec;
    codec.InitDecoder(ft_mjpeg);
    ASSERT_EQ(codec.OpenDecoder(), 0);
    auto jpeg = jpegtest::MakeJpeg(720, 288, layout);
    AVPacket* packet = codec.GetPacket();
    packet->data = jpeg.data();
    packet->size = static_cast<int>(jpeg.size());
    AVFrame* picture = codec.DecodeNative(packet);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(BurnDateStamps(picture, kDate), 1);
    ExpectStampAt(picture, mask, 420);
  }
  // Exact-size 4:2:0 planes with padding: the chroma rows of the lowest text rows are rows / 2.
  Planes p(720, 240, 1, 1, true, 32);
  EXPECT_EQ(BurnDateStamps(p.image, kDate), 1);
  // There are no chroma planes here, so only luma may be written.
  Planes grey(1440, 288, 0, 0, false);
  EXPECT_EQ(BurnDateStamps(grey.image, kDate), 2);
}

TEST(DateStampTest, OtherSizesAndLayoutsGetNoStamp) {
  // The layout would do but not the size; the RGB frame below has a stamped size in a layout that
  // is not planar YUV.
  Planes p(640, 480, 1, 0, true);
  EXPECT_EQ(BurnDateStamps(p.image, kDate), 0);
  AVFrame* rgb = av_frame_alloc();
  rgb->format = AV_PIX_FMT_RGB24;
  rgb->width = 720;
  rgb->height = 240;
  // Format, width and height must be set before this call, which sizes the buffer from them.
  ASSERT_EQ(av_frame_get_buffer(rgb, 0), 0);
  EXPECT_EQ(BurnDateStamps(rgb, kDate), 0);
  av_frame_free(&rgb);
}
