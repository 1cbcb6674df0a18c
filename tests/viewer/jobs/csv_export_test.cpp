#include "viewer/jobs/CsvExport.h"

#include <gtest/gtest.h>

#include "controls/support/GuiTest.h"
#include "platform/CodePage.h"
#include "platform/TimeZone.h"
#include "viewer/jobs/JobTables.h"

using namespace viewer;
using jobstest::Build;

namespace {

guitest::ScopedStrings& Strings() {
  static guitest::ScopedStrings strings({{234, "Shock+Manual"}, {235, "Manual"}, {236, "Shock"}, {237, "Broken"}});
  return strings;
}

}  // namespace

TEST(CsvExport, TheHeaderIsEightyEightBytesOfShiftJis) {
  const std::string header = platform::Utf8ToCodePage(CsvHeaderText(), kCsvHeaderCodePage);
  EXPECT_EQ(header.size(), kCsvHeaderBytes);
  EXPECT_EQ(header.substr(0, 11), "\x83\x74\x83\x40\x83\x43\x83\x8B" "No.");  // ファイルNo.
  EXPECT_EQ(header.substr(86), "\r\n");
  EXPECT_EQ(header.find('?'), std::string::npos);  // nothing was replaced
}

TEST(CsvExport, LinesNameEachRecordingWithinItsGroup) {
  Strings();
  platform::ScopedTimeZone zone("UTC0");
  // the first group: 12.3 s and 10 s; the last recording with a resolution code that has no text
  const FileTable table = Build({{0, 123}, {13, 100}, {60, 100, 0x0A}, {120, 0, 0, 1}, {180, 50, 0, 0, 8, 25, 300}});
  const std::vector<std::string> expected = {
      "01-001,2026/03/14,09:00:00,00:00:12,,VGA,10fps,7MB\r\n",
      "01-002,2026/03/14,09:00:13,00:00:10,,VGA,10fps,7MB\r\n",
      "02-001,2026/03/14,09:01:00,00:00:10,Shock+Manual,VGA,10fps,7MB\r\n",
      // a recording without frames has no length, and no trigger (the grid's "Broken" is not one)
      "03-001,2026/03/14,09:02:00,00:00:00,,VGA,10fps,7MB\r\n",
      "04-001,2026/03/14,09:03:00,00:00:02,,,25fps,300MB\r\n",
  };
  std::string all = platform::Utf8ToCodePage(CsvHeaderText(), kCsvHeaderCodePage);
  int numberInGroup = 1;
  for (size_t r = 0; r < table.rows.size(); ++r) {
    EXPECT_EQ(CsvLineText(table.rows[r], numberInGroup), expected[r]) << r;
    numberInGroup = r + 1 < table.rows.size() && table.rows[r + 1].nGroup == table.rows[r].nGroup ? numberInGroup + 1 : 1;
    all += expected[r];
  }
  EXPECT_EQ(CsvFileBytes(table.rows, "CP1252"), all);
}

TEST(CsvExport, TheFileIsNamedByTheFirstStart) {
  platform::ScopedTimeZone zone("EST5EDT");
  EXPECT_EQ(CsvFileName(1773448200), "Dv_20260313_203000.csv");  // 2026-03-14 00:30 UTC, New York in summer time
}
