/*
 * Builds a CSV list of recordings in memory as bytes. Header and lines are composed as UTF-8 and
 * converted only when they are joined, because the header has a fixed code page while the lines
 * take the caller's. Times come from the shared local-time formatter.
 */
#include "viewer/jobs/CsvExport.h"

#include <cstdio>

#include "platform/CodePage.h"
#include "viewer/table/FileTable.h"
#include "viewer/table/GridTexts.h"

namespace viewer {

std::string CsvFileName(int64_t firstStart) { return FormatLocalTime(firstStart, "Dv_%Y%m%d_%H%M%S.csv"); }

// The eight titles stand in the same order as the fields of CsvLineText, so a column has to be
// added or moved in both. The characters are spelled as UTF-8 byte escapes, which keeps the text
// independent of the source file's encoding.
std::string CsvHeaderText() {
  // file number, date, start time, recording time, recording trigger, recorded size, frame rate, data size
  return "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB" "No.,"                       // ファイルNo.
         "\xE6\x97\xA5\xE4\xBB\x98,"                                                      // 日付
         "\xE9\x96\x8B\xE5\xA7\x8B\xE6\x99\x82\xE5\x88\xBB,"                              // 開始時刻
         "\xE9\x8C\xB2\xE7\x94\xBB\xE6\x99\x82\xE9\x96\x93,"                              // 録画時間
         "\xE9\x8C\xB2\xE7\x94\xBB\xE3\x83\x88\xE3\x83\xAA\xE3\x82\xAC\xE3\x83\xBC,"      // 録画トリガー
         "\xE9\x8C\xB2\xE7\x94\xBB\xE3\x82\xB5\xE3\x82\xA4\xE3\x82\xBA,"                  // 録画サイズ
         "\xE3\x83\x95\xE3\x83\xAC\xE3\x83\xBC\xE3\x83\xA0\xE3\x83\xAC\xE3\x83\xBC\xE3\x83\x88,"  // フレームレート
         "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF\xE3\x82\xB5\xE3\x82\xA4\xE3\x82\xBA"       // データサイズ
         "\r\n";
}

std::string CsvLineText(const GridFileInfo& row, int numberInGroup) {
  char number[32];
  // Groups are stored from 0 but shown from 1: group 0 with number 7 gives "01-007". The widths
  // are minimums, so larger numbers are not cut.
  std::snprintf(number, sizeof number, "%02d-%03d", row.nGroup + 1, numberInGroup);
  // only the lock flags name a trigger here (the grid also names a broken recording)
  const std::string trigger = row.Locked() ? TriggerText(row) : std::string();
  // A row without length shows a span of 0 instead of using its end time, and an empty trigger
  // still keeps its comma, so the later columns stay in place.
  return std::string(number) + "," + FormatLocalTime(row.tStart, "%Y/%m/%d") + "," +
         FormatLocalTime(row.tStart, "%H:%M:%S") + "," + SpanClockText(row.HasLength() ? row.tEnd - row.tStart : 0) +
         "," + trigger + "," + ResolutionText(row.byResolution) + "," + std::to_string(row.byFps) + "fps," +
         std::to_string(row.wSizeMB) + "MB\r\n";
}

std::string CsvFileBytes(const std::vector<GridFileInfo>& rows, const char* lineCodePage) {
  std::string bytes = platform::Utf8ToCodePage(CsvHeaderText(), kCsvHeaderCodePage);
  int numberInGroup = 1;
  for (size_t r = 0; r < rows.size(); ++r) {
    bytes += platform::Utf8ToCodePage(CsvLineText(rows[r], numberInGroup), lineCodePage);
    // Looks ahead to number the next row: groups 0, 0, 1 give 01-001, 01-002, 02-001. The bounds
    // test must come first, as the last row has no successor.
    numberInGroup = r + 1 < rows.size() && rows[r + 1].nGroup == rows[r].nGroup ? numberInGroup + 1 : 1;
  }
  return bytes;
}

}  // namespace viewer
