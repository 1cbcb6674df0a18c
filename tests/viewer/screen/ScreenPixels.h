// What the main window's tests on a real X screen share: the screen's own pixels (what a person
// sees, read back from the X server), where a picture stands among them, and the main window on a
// card image made by mkcard.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "viewer/main/MainWindowSession.h"

// Rectangles in failure messages as a person reads them.
inline void PrintTo(const QRect& r, std::ostream* out) {
  *out << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}

namespace screentest {

// Handles pending paints and reads the whole screen back from the X server.
QImage GrabScreen();
// The screen's pixels under widget (its whole rectangle).
QImage GrabOnScreen(const QWidget* widget);
// Writes image to build/screenshots/<name>.png.
void Save(const QImage& image, const std::string& name);

// The smallest rectangle holding every pixel of image that wanted accepts; empty when none does.
QRect BoxOf(const QImage& image, const std::function<bool(QRgb)>& wanted);

// The x of the centre of picture where every pixel of picture but those of its key colour equals
// the image's pixel under it (the picture as tall as the image, standing at its top); none when the
// picture shows nowhere, or at more than one place.
std::optional<int> CentreOfPicture(const QImage& image, const QImage& picture, QRgb key);

// The card's recordings are open and row is the one in view, of lastFrame + 1 frames.
bool WaitForRecording(viewer::CDADADADlg& w, int row, int lastFrame);

// Handles the UI thread's events until the screen shows what done accepts (or a few seconds pass,
// which only a broken program ever reaches); returns the last grab.
QImage WaitForScreen(const std::function<bool(const QImage&)>& done);

}  // namespace screentest
