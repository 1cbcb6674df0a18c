// The program's own pictures, by the numeric resource ids the windows use: compiled in from
// resources/skin/ (drawn by tools/skinart), whose resource file is the one table from ids to files.
// Bitmaps, icons and PNG pictures are three separate sets of ids, as resource types are.
#pragma once

#include <QImage>

namespace controls {

// The skin folder, relative to the process's current directory: files there are tried before the
// built-in bitmap of the same role.
constexpr const char* kSkinFolder = "UI";

QImage LoadBitmapResource(unsigned id);  // null when there is no such bitmap
QImage LoadIconResource(unsigned id);
QImage LoadPngResource(unsigned id);

// A bitmap file of the skin folder ("UI/<name>"); null when it is missing or not a picture.
QImage LoadSkinFile(const char* name);

}  // namespace controls
