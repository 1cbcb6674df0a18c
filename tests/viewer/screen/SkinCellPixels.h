// How the skinned buttons and the table header stand on the screen: each button's pixels against the
// cells of its own skin picture, the header's against what it paints.
#pragma once

#include <QHeaderView>
#include <QImage>
#include <QWidget>
#include <string>

#include "controls/skin/CVxSkinButton.h"

namespace screentest {

enum SkinCell { kCellNormal = 0, kCellHover = 1, kCellPressed = 2, kCellDisabled = 3 };

// The cell the button's state calls for: disabled, else pressed (pushed or checked), else hover
// (the pointer over it), else normal.
int CellForState(const controls::CVxSkinButton& button);

// The share (0 to 1) of shown, the screen's pixels under the button, that equal the cell of its skin;
// a five-cell skin counts only the pixels its mask lets through.
double CellMatch(const QImage& shown, const controls::CVxSkinButton& button, int cell);

// The cell that shows under the button (the best one, when several match), or -1 when none does.
int CellShown(const QImage& shown, const controls::CVxSkinButton& button);

// The shown buttons of window (visible, inside the window, under no other window) that do not show
// the cell of their state on screen, the whole screen's pixels, one line each; empty when every one
// does. shown counts the buttons looked at.
std::string ButtonsNotAsTheirState(const QImage& screen, const QWidget& window, int* shown = nullptr);

// Empty when the header stands on the screen as it paints itself, with something drawn in each of
// its visible sections; else what is wrong.
std::string HeaderNotDrawn(const QImage& screen, QHeaderView& header);

}  // namespace screentest
