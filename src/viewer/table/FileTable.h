// Building the table of recordings: the rows in list order, joined into groups of recordings that
// follow each other without a gap, and one file-list row per group with its texts. Pure, so that the
// grouping rules are checked on their own; the main window runs it on the wait dialog's worker over
// the player's list and hands the result to the UI thread.
#pragma once

#include <string>
#include <vector>

#include "viewer/table/GridFileInfo.h"

namespace viewer {

// The file list's small images.
constexpr int kListImagePlain = 0;
constexpr int kListImageLocked = 1;
constexpr int kListImageRepairable = 2;

// The file list's columns.
enum FileListColumn { kColumnId = 0, kColumnResolution, kColumnStartTime, kColumnLength, kColumnSize, kListColumns };

struct FileListRow {
  int image = kListImagePlain;
  std::string texts[kListColumns];
};

struct FileTable {
  std::vector<GridFileInfo> rows;
  std::vector<FileListRow> groups;
  bool Empty() const { return rows.empty(); }
};

// The resolution code's text ("HD", "VGA", "NTSC", "PAL", "2CH", "SD"); empty for other codes.
std::string ResolutionText(uint8_t code);
// A time as local time in a strftime format.
std::string FormatLocalTime(int64_t time, const char* format);

class FileTableBuilder {
 public:
  FileTableBuilder();
  // Enters the next recording of the list.
  void Enter(const PZFileInfo& info);
  // Marks the last row, sums the groups and writes their length and size texts.
  FileTable Finish();

 private:
  void StartGroup(GridFileInfo row);
  void Follow(GridFileInfo row);
  FileTable table_;
};

// The group sums: each row's own duration is stored in it; a group's length runs from its first
// row's start to its last row's end, its size adds its rows' sizes.
void SumGroups(std::vector<GridFileInfo>& rows, size_t groupCount, std::vector<double>& lengths,
               std::vector<double>& sizes);
// The list's "Length" and "Estimate Size" texts of a group: empty for a negative length (a group that
// ends with a recording without length).
std::string GroupLengthText(double length);
std::string GroupSizeText(double length, double size);

// The index of a group's first row: row 0 for group 0, else the row that the group-th non-zero group
// mark names; -1 when there is none.
int FirstRowOfGroup(const std::vector<GridFileInfo>& rows, int group);

}  // namespace viewer
