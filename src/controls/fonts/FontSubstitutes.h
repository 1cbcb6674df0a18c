// The faces the windows ask for by their Windows names, mapped to the fonts the program installs
// (Liberation for the Latin faces, Noto Sans CJK for the Japanese face and for the Chinese and Korean
// tables, Noto Sans Arabic for Arabic), so that every string table shows in a face that has its
// characters, the same on every machine.
#pragma once

#include <QString>
#include <QStringList>

namespace controls {

// The faces that cover every string table, the first being the Latin face.
QStringList UiFontFamilies();

// Installs the substitutions; call once the application object exists.
void InstallFontSubstitutes();

}  // namespace controls
