// What the file grid shows of the table: the header texts, each recording's cell texts and the
// colours of its row.
#pragma once

#include <array>
#include <string>

#include "platform/Color.h"
#include "viewer/table/GridFileInfo.h"

namespace viewer {

constexpr int kGridColumns = 8;
constexpr int kGridHeaderHeight = 21;
constexpr int kGridRowHeight = 24;
constexpr platform::COLORREF kGridLineColour = 0xAAAAAA;
constexpr platform::COLORREF kGridBackground = 0xFFFFFF;
constexpr platform::COLORREF kGridLockedBackground = 0xCCFFFF;
constexpr platform::COLORREF kGridRepairableBackground = 0xCCCCFF;
constexpr platform::COLORREF kGridHeaderText = 0xFFFFFF;
constexpr platform::COLORREF kGridHeaderBackground = 0x808080;
constexpr platform::COLORREF kGridText = 0x000000;
constexpr platform::COLORREF kGridHiddenText = 0x808080;
constexpr int kGridLockedImage = 1;

using GridTexts = std::array<std::string, kGridColumns>;

GridTexts GridHeaderTexts();
// numberInGroup counts the recordings of a group from 1.
GridTexts GridRowTexts(const GridFileInfo& row, int numberInGroup);
// "Shock+Manual", "Manual", "Shock" for a locked recording, "Broken" for a repairable one, else empty.
std::string TriggerText(const GridFileInfo& row);
// A time span as "%H:%M:%S " (the hours of its last day); a negative span, a recording without
// length, shows a span of 0.
std::string SpanText(int64_t seconds);
// The same without the trailing blank.
std::string SpanClockText(int64_t seconds);

struct GridRowLook {
  platform::COLORREF background;
  platform::COLORREF text;
  int image;  // -1: none
};
// Repairable wins over locked.
GridRowLook LookOfRow(const GridFileInfo& row);

}  // namespace viewer
