// The colours of the dark skin: one place, so that every bitmap agrees with the others and with the
// background the controls sit on.
#pragma once

#include <QColor>

namespace skinart {

const QColor kHeader(0x14, 0x17, 0x1c);      // the band at the top: title, title buttons, indicators
const QColor kBody(0x1a, 0x1d, 0x23);        // the window body the transport buttons and sliders sit on
const QColor kOutline(0x2e, 0x33, 0x3c);     // the window's outer line
const QColor kSeparator(0x27, 0x2c, 0x35);
const QColor kAccent(0x2f, 0x8c, 0xff);      // pressed, checked, active parts
const QColor kAccentLight(0x7f, 0xb8, 0xff);
const QColor kAccentDark(0x1f, 0x6f, 0xd6);
const QColor kFace(0x2a, 0x2f, 0x38);        // a button at rest
const QColor kFaceBorder(0x3c, 0x43, 0x4f);
const QColor kFaceHover(0x36, 0x3d, 0x49);
const QColor kFaceDisabled(0x1f, 0x22, 0x28);
const QColor kBorderDisabled(0x29, 0x2d, 0x34);
const QColor kGlyph(0xd4, 0xd9, 0xe1);
const QColor kGlyphHover(0xff, 0xff, 0xff);
const QColor kGlyphDisabled(0x50, 0x56, 0x60);
const QColor kTrack(0x3a, 0x40, 0x4a);
const QColor kThumb(0xe8, 0xec, 0xf2);
const QColor kThumbBorder(0x8e, 0x97, 0xa4);
const QColor kGood(0x18, 0xc2, 0x7c);
const QColor kWarn(0xff, 0xb0, 0x20);
const QColor kDanger(0xff, 0x52, 0x52);
const QColor kTeal(0x1f, 0xc8, 0xd2);
const QColor kViolet(0xa0, 0x7c, 0xff);
const QColor kKey(0xff, 0x00, 0xff);         // where a bitmap's transparent colour is read from pixel (0, 0)

}  // namespace skinart
