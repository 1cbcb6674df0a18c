/*
 * The builder turns the player's recordings, entered one by one in list order, into rows and
 * groups. The first recording opens a group, and each later one either joins the group of the row
 * before it or opens the next. Finish then closes the table: it marks the last row, has SumGroups
 * add up lengths and sizes, and writes them as texts. Those sums need every row to be present, so
 * Finish must come last, and once only, because it moves the table out.
 */
#include "viewer/table/FileTable.h"

#include <cstdio>

#include "engine/list/PZFileInfo.h"
#include "platform/Trace.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/lang/TextIds.h"

namespace viewer {
namespace {

// A gap of more than this many seconds between two recordings starts a new group.
constexpr int64_t kMaxGroupGapSeconds = 2;
// A recording's fraction of a second of at least this moves the next recording's chained start on.
constexpr double kFractionCarry = 0.1;

}  // namespace

// Code 0 gives the same empty text as a code past the end of the table, which the bounds check
// catches before the array is read.
std::string ResolutionText(uint8_t code) {
  static const char* const kTexts[] = {"", "HD", "VGA", "NTSC", "PAL", "2CH", "SD"};
  return code < std::size(kTexts) ? kTexts[code] : "";
}

std::string FormatLocalTime(int64_t time, const char* format) {
  std::time_t t = static_cast<std::time_t>(time);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return {};
  char text[64];
  // strftime returns 0 when the text does not fit the buffer, so a format that is too long gives
  // an empty string, as a failed time conversion does.
  size_t n = std::strftime(text, sizeof text, format, &tm);
  return std::string(text, n);
}

FileTableBuilder::FileTableBuilder() { table_.rows.reserve(kFileTableRows); }

void FileTableBuilder::Enter(const PZFileInfo& info) {
  GridFileInfo row = RowOfFileInfo(info);
  if (table_.rows.empty()) StartGroup(row);
  else Follow(row);
}

// The row's own clock times restart the continuous time line, replacing any chained times Follow
// has already put in. The first group's mark is index 0, the same as no mark, which is why
// FirstRowOfGroup treats group 0 separately.
void FileTableBuilder::StartGroup(GridFileInfo row) {
  const int index = static_cast<int>(table_.rows.size());
  const int group = static_cast<int>(table_.groups.size());
  row.tChainStart = row.tStart;
  row.tChainEnd = row.tEnd;
  row.nGroupMark = index;
  row.nGroup = group;

  FileListRow listRow;
  char id[16];
  // Groups count from 0 inside and from 1 on screen: group 0 shows as "001".
  std::snprintf(id, sizeof id, "%03d", group + 1);
  listRow.texts[kColumnId] = id;
  // Lock is tested first, so a recording that is both locked and repairable is listed as locked.
  if (row.Locked()) {
    listRow.texts[kColumnId] += GetLangString(text::kLocked);
    listRow.image = kListImageLocked;
  } else if (row.Repairable()) {
    listRow.texts[kColumnId] += GetLangString(text::kRepairable);
    listRow.image = kListImageRepairable;
  }
  listRow.texts[kColumnResolution] = ResolutionText(row.byResolution);
  listRow.texts[kColumnStartTime] = FormatLocalTime(row.tChainStart, "%Y/%m/%d %H:%M:%S");
  table_.groups.push_back(std::move(listRow));
  table_.rows.push_back(row);
}

void FileTableBuilder::Follow(GridFileInfo row) {
  // This refers into the rows, so read it before anything is pushed: growth beyond the reserved
  // 256 rows would leave it dangling.
  const GridFileInfo& previous = table_.rows.back();
  // tEnd drops the fraction of a second, so a second is allowed for it. Take 1825 frames at 30 fps
  // from 10:00:00: tEnd is 10:01:00, and a start at 10:01:03 gives a gap of 3 - 1 = 2, which still
  // joins.
  const int64_t carry = previous.dFrac > 0.0 ? 1 : 0;
  const int64_t gap = row.tStart - previous.tEnd - carry;
  // A previous row without length has tEnd 0, so the gap becomes huge and the next recording opens
  // a new group.
  if (gap > kMaxGroupGapSeconds || row.Repairable() || row.byChainKey != previous.byChainKey) {
    StartGroup(row);
    return;
  }
  row.tChainStart = previous.tChainEnd + (row.dFrac >= kFractionCarry ? 1 : 0);
  row.tChainEnd = row.tChainStart + row.LengthSeconds();
  if (row.Locked() != previous.Locked()) {
    StartGroup(row);
    return;
  }
  row.nGroup = previous.nGroup;
  row.nGroupMark = 0;
  KRB_TRACE("FW start time:%s", FormatLocalTime(row.tChainStart, "%H:%M:%S").c_str());
  KRB_TRACE("FW end time:%s", FormatLocalTime(row.tChainEnd, "%H:%M:%S").c_str());
  table_.rows.push_back(row);
}

FileTable FileTableBuilder::Finish() {
  if (table_.rows.empty()) return std::move(table_);
  GridFileInfo& last = table_.rows.back();
  // This closing mark is the row's index, so it stays 0 when the table has a single row.
  last.nGroupMark = static_cast<int32_t>(table_.rows.size() - 1);
  std::vector<double> lengths, sizes;
  SumGroups(table_.rows, table_.groups.size(), lengths, sizes);
  for (size_t g = 0; g < table_.groups.size(); ++g) {
    table_.groups[g].texts[kColumnLength] = GroupLengthText(lengths[g]);
    table_.groups[g].texts[kColumnSize] = GroupSizeText(lengths[g], sizes[g]);
  }
  for (const GridFileInfo& row : table_.rows)
    KRB_TRACE("%d SWet=%s FWet=%s", row.nGroup, FormatLocalTime(row.tChainStart, "%H:%M:%S").c_str(),
              FormatLocalTime(row.tChainEnd, "%H:%M:%S").c_str());
  return std::move(table_);
}

void SumGroups(std::vector<GridFileInfo>& rows, size_t groupCount, std::vector<double>& lengths,
               std::vector<double>& sizes) {
  // At least one slot per group, so that indexing by group stays in range; slots beyond the groups
  // stay 0.
  lengths.assign(std::max(groupCount, rows.size()), 0.0);
  sizes.assign(lengths.size(), 0.0);
  for (size_t g = 0; g < groupCount; ++g) {
    bool first = true;
    int64_t groupStart = 0;
    for (GridFileInfo& row : rows) {
      if (row.nGroup != static_cast<int32_t>(g)) continue;
      if (first) groupStart = row.tStart;
      first = false;
      row.dDuration = static_cast<double>(row.tEnd - row.tStart);
      // Overwritten by each row, so the last one decides and gaps inside the group count. Rows
      // 100-160 and 161-221 give 121. A last row with tEnd 0 makes it negative, which the text
      // functions show as empty.
      lengths[g] = static_cast<double>(row.tEnd - groupStart);
      sizes[g] += row.wSizeMB;
    }
  }
}

std::string GroupLengthText(double length) {
  if (length < 0) return {};
  if (length == 0) return "00:00:00";
  // Hours are not wrapped at 24. For 3725: h = 1, m = 125 / 60 = 2, s = 5, shown as "01:02:05".
  const int h = static_cast<int>(length / 3600);
  const int m = static_cast<int>(length - h * 3600.0) / 60;
  const int s = static_cast<int>(length - h * 3600.0 - m * 60.0) % 60;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
  return text;
}

std::string GroupSizeText(double length, double size) {
  if (length < 0) return {};
  if (length == 0) return "1 MB";
  return std::to_string(static_cast<int>(size)) + " MB";
}

int FirstRowOfGroup(const std::vector<GridFileInfo>& rows, int group) {
  if (group < 0) return -1;
  if (group == 0) return rows.empty() ? -1 : 0;
  // With group starts at rows 0, 3 and 5 of eight, the non-zero marks are 3, 5 and 7, so group 2
  // gives row 5. The closing mark counts too.
  int seen = 0;
  for (const GridFileInfo& row : rows) {
    if (row.nGroupMark == 0) continue;
    if (++seen == group) return row.nGroupMark;
  }
  return -1;
}

}  // namespace viewer
