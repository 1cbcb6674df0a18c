/*
 * Compares grabbed screen pixels with what buttons and a header ought to look like. For buttons,
 * the live state picks a cell of the skin image and the share of equal pixels decides whether that
 * cell is on the screen; for a header, its own fresh rendering is the model. Faults are gathered
 * as text, and an empty string means that none was found. The screen image is taken by the caller
 * and the widgets are read later, so their state and place must not change in between.
 */
#include "viewer/screen/SkinCellPixels.h"

#include <QApplication>
#include <QPixmap>
#include <set>

#include "controls/dialog/Window.h"

namespace screentest {
namespace {

// A button shows a cell when this share of its pixels equals the cell's; the rest allows for a
// focus frame or a tooltip's edge.
constexpr double kCellShownShare = 0.98;
constexpr int kStateCells = 4;
// The mask, where a skin has one, follows the four state cells as the fifth, at index 4.
constexpr int kMaskCell = 4;

QRect OnScreen(const QWidget& widget) { return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()); }

// Whether another window (a tooltip, a menu, the full-screen video) stands over place.
bool CoveredByAnotherWindow(const QRect& place, const QWidget& window) {
  // Stacking order is not looked at: a visible window that overlaps place counts as covering it
  // even when it lies below.
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != &window && other->isVisible() && OnScreen(*other).intersects(place)) return true;
  return false;
}

}  // namespace

int CellForState(const controls::CVxSkinButton& button) {
  if (!button.isEnabled()) return kCellDisabled;
  // Pressed or checked is asked before hovering, so a button held down under the mouse is expected
  // to show its pressed cell.
  if (button.IsShownPushed() || button.GetCheck()) return kCellPressed;
  return button.IsHovering() ? kCellHover : kCellNormal;
}

double CellMatch(const QImage& shown, const controls::CVxSkinButton& button, int cell) {
  const QImage skin = button.SkinImage().convertToFormat(QImage::Format_RGB32);
  if (skin.isNull()) return 0;
  // The cells lie side by side in equal widths: a skin 100 pixels wide with a mask has cells of
  // 20, and its mask starts at x 80.
  const int cellWidth = skin.width() / (button.HasMaskCell() ? kStateCells + 1 : kStateCells);
  const int width = std::min(cellWidth, shown.width()), height = std::min(skin.height(), shown.height());
  int counted = 0, equal = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Light mask pixels are left out of the share, so what shows at those places cannot count
      // against the button.
      if (button.HasMaskCell() && qGray(skin.pixel(kMaskCell * cellWidth + x, y)) >= 128) continue;
      ++counted;
      equal += (skin.pixel(cell * cellWidth + x, y) & 0xFFFFFF) == (shown.pixel(x, y) & 0xFFFFFF);
    }
  return counted ? double(equal) / counted : 0;
}

int CellShown(const QImage& shown, const controls::CVxSkinButton& button) {
  int best = -1;
  double bestShare = kCellShownShare;
  for (int cell = 0; cell < kStateCells; ++cell) {
    const double share = CellMatch(shown, button, cell);
    // Starting at the threshold leaves -1 when no cell reaches it; between equal shares the later
    // cell wins.
    if (share >= bestShare) {
      best = cell;
      bestShare = share;
    }
  }
  return best;
}

std::string ButtonsNotAsTheirState(const QImage& screen, const QWidget& window, int* shown) {
  std::string faults;
  int count = 0;
  const QRect windowPlace = OnScreen(window);
  for (const controls::CVxSkinButton* button : window.findChildren<controls::CVxSkinButton*>()) {
    const QRect place = OnScreen(*button);
    // Only buttons whose whole rectangle can be seen are judged, since clipped or covered ones
    // would show foreign pixels.
    if (!button->isVisible() || button->window() != &window || !windowPlace.contains(place) ||
        CoveredByAnotherWindow(place, window))
      continue;
    ++count;
    const QImage pixels = screen.copy(place);
    const int want = CellForState(*button);
    // The wanted cell is tested directly, because two cells may look alike and the best match
    // could then name the other one. The search over all cells only serves the message.
    if (CellMatch(pixels, *button, want) >= kCellShownShare) continue;
    const int cell = CellShown(pixels, *button);
    faults += std::to_string(controls::GetDlgCtrlID(button)) + " (skin " + std::to_string(button->SkinId()) + ") at " +
              std::to_string(place.x()) + "," + std::to_string(place.y()) + ": shows " +
              (cell < 0 ? std::string("no cell of its skin") : "cell " + std::to_string(cell)) +
              ", its state calls for cell " + std::to_string(want) + "\n";
  }
  // The count lets a caller tell "no faults" from "no button was checked".
  if (shown) *shown = count;
  return faults;
}

std::string HeaderNotDrawn(const QImage& screen, QHeaderView& header) {
  if (!header.isVisible()) return "the header is not shown";
  const QRect place = OnScreen(header);
  const QImage shown = screen.copy(place);
  const QImage painted = header.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Equal sizes let both images be read with the same x and y below.
  if (painted.size() != shown.size()) return "the header's own picture has another size";
  std::string faults;
  for (int section = 0; section < header.count(); ++section) {
    if (header.isSectionHidden(section)) continue;
    const int left = header.sectionViewportPosition(section);
    const int right = std::min(left + header.sectionSize(section), shown.width());
    // Sections scrolled out of view are skipped, which also keeps counted above zero for the
    // division. A section of width 50 at left -30 is compared over x 0 to 19; at left -60 it is
    // passed over.
    if (right <= std::max(left, 0)) continue;
    int equal = 0, counted = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = std::max(left, 0); x < right; ++x) {
        ++counted;
        equal += (shown.pixel(x, y) & 0xFFFFFF) == (painted.pixel(x, y) & 0xFFFFFF);
        colours.insert(shown.pixel(x, y) & 0xFFFFFF);
      }
    // a drawn section has its frame, its shading and its caption: never one colour or two
    if (double(equal) / counted < kCellShownShare || colours.size() < 3)
      faults += "section " + std::to_string(section) + " at x " + std::to_string(place.x() + left) + " is not drawn (" +
                std::to_string(100 * equal / counted) + "% as painted, " + std::to_string(colours.size()) +
                " colours)\n";
  }
  return faults;
}

}  // namespace screentest
