// The pictures on the buttons and icons, drawn into a box in the given colour.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace skinart {

using Glyph = void (*)(QPainter& p, const QRectF& box, const QColor& c);

// The functions from here to ScreenBoth share the Glyph signature, so any of them can be passed
// where a Glyph is expected. They paint straight onto the painter and change its pen and brush, so
// a caller that needs its own settings afterwards must save and restore them.
void Play(QPainter& p, const QRectF& box, const QColor& c);
void Pause(QPainter& p, const QRectF& box, const QColor& c);
void Stop(QPainter& p, const QRectF& box, const QColor& c);
void FastForward(QPainter& p, const QRectF& box, const QColor& c);
void Rewind(QPainter& p, const QRectF& box, const QColor& c);
void NextTrack(QPainter& p, const QRectF& box, const QColor& c);
void PrevTrack(QPainter& p, const QRectF& box, const QColor& c);
// Has an outlined triangle beside a solid bar, which tells it apart from PrevTrack.
void FrameBack(QPainter& p, const QRectF& box, const QColor& c);
void Slow(QPainter& p, const QRectF& box, const QColor& c);
void Save(QPainter& p, const QRectF& box, const QColor& c);
void Camera(QPainter& p, const QRectF& box, const QColor& c);
void Folder(QPainter& p, const QRectF& box, const QColor& c);
void Gear(QPainter& p, const QRectF& box, const QColor& c);
void Trash(QPainter& p, const QRectF& box, const QColor& c);
void Close(QPainter& p, const QRectF& box, const QColor& c);
void Minimise(QPainter& p, const QRectF& box, const QColor& c);
void Expand(QPainter& p, const QRectF& box, const QColor& c);
void Shrink(QPainter& p, const QRectF& box, const QColor& c);
void Padlock(QPainter& p, const QRectF& box, const QColor& c);
// Same body as Padlock, with the shackle moved aside and one leg free.
void OpenPadlock(QPainter& p, const QRectF& box, const QColor& c);
void Wave(QPainter& p, const QRectF& box, const QColor& c);
void Pin(QPainter& p, const QRectF& box, const QColor& c);
void Wrench(QPainter& p, const QRectF& box, const QColor& c);
// A winding line from a dot to a small Pin.
void Route(QPainter& p, const QRectF& box, const QColor& c);
void Table(QPainter& p, const QRectF& box, const QColor& c);
void Rotate(QPainter& p, const QRectF& box, const QColor& c);
void Repeat(QPainter& p, const QRectF& box, const QColor& c);
// Follows the proportions of the box instead of drawing in a centred square; Dot does the same.
void Chevrons(QPainter& p, const QRectF& box, const QColor& c);
void Film(QPainter& p, const QRectF& box, const QColor& c);
void Warning(QPainter& p, const QRectF& box, const QColor& c);
void Speaker(QPainter& p, const QRectF& box, const QColor& c);
void Check(QPainter& p, const QRectF& box, const QColor& c);
void Dot(QPainter& p, const QRectF& box, const QColor& c);
// One screen with its channel number, or two side by side.
void ScreenOne(QPainter& p, const QRectF& box, const QColor& c);
// Differs from ScreenOne only in the digit; both use the full box for one frame, while ScreenBoth
// halves its width.
void ScreenTwo(QPainter& p, const QRectF& box, const QColor& c);
void ScreenBoth(QPainter& p, const QRectF& box, const QColor& c);
// A short word in bold letters.
void Word(QPainter& p, const QRectF& box, const QColor& c, const char* text);

}  // namespace skinart
