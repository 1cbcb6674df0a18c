// The table of recordings as the CSV list the recorder's viewer wrote: a fixed header line in Shift-JIS,
// then one line per recording in the code page of the UI language, each ending in CR LF, no byte-order
// mark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/table/GridFileInfo.h"

namespace viewer {

// The header's code page, whatever the UI language.
constexpr const char* kCsvHeaderCodePage = "CP932";
// The header's bytes in that code page.
constexpr size_t kCsvHeaderBytes = 88;

// "Dv_%Y%m%d_%H%M%S.csv" of the first recording's start, local time.
std::string CsvFileName(int64_t firstStart);
// The header line as UTF-8 (with its CR LF).
std::string CsvHeaderText();
// One recording's line as UTF-8: "%02d-%03d,date,start,length,trigger,resolution,%dfps,%dMB\r\n";
// numberInGroup counts the recordings of its group from 1.
std::string CsvLineText(const GridFileInfo& row, int numberInGroup);
// The whole file: the header in CP932, the lines in lineCodePage.
std::string CsvFileBytes(const std::vector<GridFileInfo>& rows, const char* lineCodePage);

}  // namespace viewer
