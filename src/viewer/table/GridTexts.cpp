/*
 * Each table row is turned into eight cell texts and a row look, with the wording taken from the
 * language strings and the resolution and time texts from the file table's helpers. The functions
 * keep no state, so a row can be formatted at any time once its group number is set.
 */
#include "viewer/table/GridTexts.h"

#include <cstdio>

#include "engine/list/PZFileInfo.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/table/FileTable.h"

namespace viewer {
namespace {

// In column order, which is not numeric order: the fourth header uses 124.
constexpr uint32_t kHeaderTexts[kGridColumns] = {233, 243, 238, 124, 239, 240, 241, 242};
constexpr uint32_t kTextShockManual = 234;
constexpr uint32_t kTextManual = 235;
constexpr uint32_t kTextShock = 236;
constexpr uint32_t kTextBroken = 237;
constexpr int kFrameRateColumn = 3;

}  // namespace

GridTexts GridHeaderTexts() {
  GridTexts texts;
  for (int c = 0; c < kGridColumns; ++c) texts[size_t(c)] = GetLangString(kHeaderTexts[c]);
  // "Fram Rate :" less its last character
  std::string& rate = texts[kFrameRateColumn];
  while (!rate.empty() && (rate.back() & 0xC0) == 0x80) rate.pop_back();
  // The loop above removed the UTF-8 continuation bytes, so this takes the lead byte and a
  // multi-byte last character goes whole.
  if (!rate.empty()) rate.pop_back();
  return texts;
}

std::string TriggerText(const GridFileInfo& row) {
  // Lock is reported before "Broken", whereas LookOfRow lets repairable choose the background.
  if (row.Locked()) {
    const bool manual = row.byTrigger & kEventManual, shock = row.byTrigger & kEventShock;
    if (manual && shock) return GetLangString(kTextShockManual);
    return GetLangString(manual ? kTextManual : kTextShock);
  }
  return row.Repairable() ? GetLangString(kTextBroken) : std::string();
}

std::string SpanClockText(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  // Hours wrap after a day: 90061 seconds is 25:01:01 and shows as "01:01:01".
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(seconds / 3600 % 24), int(seconds / 60 % 60),
                int(seconds % 60));
  return text;
}

std::string SpanText(int64_t seconds) { return SpanClockText(seconds) + " "; }

GridTexts GridRowTexts(const GridFileInfo& row, int numberInGroup) {
  GridTexts texts;
  char number[32];
  // Group 0 with recording 1 gives "01-001".
  std::snprintf(number, sizeof number, "%02d-%03d", row.nGroup + 1, numberInGroup);
  texts[0] = number;
  texts[1] = TriggerText(row);
  texts[2] = ResolutionText(row.byResolution);
  texts[3] = std::to_string(row.byFps) + " fps";
  texts[4] = FormatLocalTime(row.tStart, " %Y/%m/%d ");
  texts[5] = FormatLocalTime(row.tStart, "%H:%M:%S ");
  // Without length tEnd is 0, so the difference would be meaningless.
  texts[6] = SpanText(row.HasLength() ? row.tEnd - row.tStart : 0);
  texts[7] = std::to_string(row.wSizeMB) + " MB";
  return texts;
}

GridRowLook LookOfRow(const GridFileInfo& row) {
  // A locked recording keeps its lock image on the repairable background.
  if (row.Repairable()) return {kGridRepairableBackground, kGridText, row.Locked() ? kGridLockedImage : -1};
  if (row.Locked()) return {kGridLockedBackground, kGridText, kGridLockedImage};
  return {kGridBackground, kGridText, -1};
}

}  // namespace viewer
