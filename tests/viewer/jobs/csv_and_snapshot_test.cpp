#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/pz/PZ.h"
#include "platform/DriveTable.h"
#include "platform/TimeZone.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/jobs/JobSession.h"

using namespace viewer;
using jobstest::JobSession;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Bytes of a code page turned back into UTF-8 by iconv.
std::string Decoded(const std::string& bytes, const char* codePage, const JobSession& s) {
  const std::string file = s.dir.File("decode.bin");
  std::ofstream(file, std::ios::binary) << bytes;
  int status = -1;
  const std::string text = JobSession::Run(std::string("iconv -f ") + codePage + " -t UTF-8 '" + file + "'", &status);
  EXPECT_EQ(status, 0) << text;
  return text;
}

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(text.substr(from, end + 2 - from));
  EXPECT_EQ(from, text.size()) << "bytes after the last line ending";
  return lines;
}

// Three groups of two recordings (the second locked by hand): the header in Shift-JIS, a line per
// recording in the code page of the UI language, each decoded back by iconv.
TEST(CsvFile, ThreeGroupsOfTwoLineByLineInTheUiLanguagesCodePage) {
  platform::ScopedTimeZone zone("UTC0");
  struct Case {
    uint16_t language;
    const char* codePage;
    const char* manual;
  } cases[] = {{platform::kLangEnglish, "CP1252", "Manual"}, {platform::kLangJapanese, "CP932", "\xE6\x89\x8B\xE5\x8B\x95"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    JobSession s;
    CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {2, 2, 2}, {2, 3}));
    theApp.SetUiLanguage(c.language);
    w.OnExportCsv();
    ASSERT_EQ(JobSession::FilesIn(s.csvFolder), std::vector<std::string>{"Dv_20260314_093000.csv"});
    const std::string bytes = ReadFile(s.csvFolder + "Dv_20260314_093000.csv");
    ASSERT_GT(bytes.size(), 88u);
    EXPECT_EQ(Decoded(bytes.substr(0, 88), "CP932", s),
              "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB" "No.,"       // ファイルNo.
              "\xE6\x97\xA5\xE4\xBB\x98,"                                     // 日付
              "\xE9\x96\x8B\xE5\xA7\x8B\xE6\x99\x82\xE5\x88\xBB,"             // 開始時刻
              "\xE9\x8C\xB2\xE7\x94\xBB\xE6\x99\x82\xE9\x96\x93,"             // 録画時間
              "\xE9\x8C\xB2\xE7\x94\xBB\xE3\x83\x88\xE3\x83\xAA\xE3\x82\xAC\xE3\x83\xBC,"  // 録画トリガー
              "\xE9\x8C\xB2\xE7\x94\xBB\xE3\x82\xB5\xE3\x82\xA4\xE3\x82\xBA,"  // 録画サイズ
              "\xE3\x83\x95\xE3\x83\xAC\xE3\x83\xBC\xE3\x83\xA0\xE3\x83\xAC\xE3\x83\xBC\xE3\x83\x88,"  // フレームレート
              "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF\xE3\x82\xB5\xE3\x82\xA4\xE3\x82\xBA\r\n");  // データサイズ
    const std::vector<std::string> lines = CrLfLines(Decoded(bytes.substr(88), c.codePage, s));
    const std::string size = std::to_string(w.State().m_table[0].wSizeMB) + "MB\r\n";
    const std::string manual = c.manual;
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "01-001,2026/03/14,09:30:00,00:00:02,,VGA,10fps," + size,
                         "01-002,2026/03/14,09:30:02,00:00:02,,VGA,10fps," + size,
                         "02-001,2026/03/14,09:31:00,00:00:02," + manual + ",VGA,10fps," + size,
                         "02-002,2026/03/14,09:31:02,00:00:02," + manual + ",VGA,10fps," + size,
                         "03-001,2026/03/14,09:32:00,00:00:02,,VGA,10fps," + size,
                         "03-002,2026/03/14,09:32:02,00:00:02,,VGA,10fps," + size,
                     }));
  }
  theApp.SetUiLanguage(platform::kLangEnglish);
}

// A recording of 1920 x 1080 has resolution code 8, which has no text: its column stays empty.
TEST(CsvFile, AResolutionWithoutTextLeavesItsColumnEmpty) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  fixtures::CardImageSpec spec;
  fixtures::CardRecordingSpec rec;
  rec.width = 1920;
  rec.height = 1080;
  spec.recordings = {rec};
  const std::string card = s.dir.File("card.img");
  fixtures::BuildCardImage(card, spec);
  CDADADADlg& w = s.StartOn(card);
  ASSERT_EQ(w.State().m_table.size(), 1u);
  EXPECT_EQ(w.State().m_table[0].byResolution, 8);
  w.OnExportCsv();
  const std::string bytes = ReadFile(s.csvFolder + "Dv_20260314_093000.csv");
  ASSERT_GT(bytes.size(), 88u);
  EXPECT_EQ(bytes.substr(88), "01-001,2026/03/14,09:30:00,00:00:02,,,10fps," + std::to_string(w.State().m_table[0].wSizeMB) + "MB\r\n");
}

// A cancelled folder chooser and an empty table write nothing, and say nothing.
TEST(CsvFile, NothingIsWrittenWithoutAFolderOrATable) {
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {1}));
  s.csvAnswer.reset();
  w.OnExportCsv();
  s.csvAnswer = s.csvFolder;
  w.State().m_table.clear();
  w.OnExportCsv();
  EXPECT_TRUE(JobSession::FilesIn(s.csvFolder).empty());
  EXPECT_TRUE(s.boxes.empty());
  EXPECT_EQ(s.chooserTitles, (std::vector<std::string>{jobstest::kOutputFolderTitle, jobstest::kOutputFolderTitle}));
}

// A sysfs tree in which the card image is mounted at mountPoint through a loop device.
platform::DriveSources MountedAt(const JobSession& s, const std::string& image, const std::string& mountPoint) {
  platform::DriveSources sources;
  sources.sysRoot = s.dir.File("sys");
  sources.mountsFile = s.dir.File("mounts");
  sources.images = {image};
  const std::string loop = sources.sysRoot + "/block/loop7/loop";
  std::filesystem::create_directories(loop);
  std::ofstream(loop + "/backing_file") << image << "\n";
  std::ofstream(loop + "/offset") << "0\n";
  std::ofstream(sources.mountsFile) << "/dev/loop7 " << mountPoint << " vfat rw 0 0\n";
  return sources;
}

std::string Exif(const std::string& file, const std::string& tags) {
  return JobSession::Run("exiftool -s3 -n " + tags + " '" + file + "'");
}

}  // namespace

// The file carries its folder's name in front of the chosen one; in the root of a card, the card's
// drive letter.
TEST(Snapshot, TheFileIsNamedAfterItsFolder) {
  JobSession s;
  const std::string card = s.MakeGroupedCard("card.img", {2});
  CDADADADlg& w = s.StartOn(card);
  const std::string shots = s.dir.File("Shots"), root = s.dir.File("CARD");
  std::filesystem::create_directories(shots);
  std::filesystem::create_directories(root);
  struct Case {
    std::string chosen, written;
  } cases[] = {
      {shots + "/x.jpg", shots + "/Shots-x.jpg"},
      {shots + "/y", shots + "/Shots-y.jpg"},
      {root + "/x", root + "/D-x.jpg"},
  };
  platform::SetDriveSourcesOverride(MountedAt(s, card, root));
  for (const Case& c : cases) {
    s.saveAnswer = c.chosen;
    w.OnSnapshot();
    EXPECT_TRUE(std::filesystem::exists(c.written)) << c.written;
    EXPECT_EQ(Exif(c.written, "-FileType -ImageWidth"), "JPEG\n640\n") << c.written;
  }
  platform::SetDriveSourcesOverride(std::nullopt);
  EXPECT_EQ(JobSession::FilesIn(shots), (std::vector<std::string>{"Shots-x.jpg", "Shots-y.jpg"}));
  EXPECT_EQ(s.saveProposals.front(), "001-001-000000.jpg");
  EXPECT_TRUE(s.boxes.empty());
  EXPECT_TRUE(w.isEnabled());
}

// A file of that name is overwritten only after the question: Cancel leaves it as it was.
TEST(Snapshot, AnExistingFileIsOverwrittenOnlyOnOk) {
  for (const int answer : {controls::IDCANCEL, controls::IDOK}) {
    JobSession s;
    CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {2}));
    const std::string shots = s.dir.File("Shots");
    std::filesystem::create_directories(shots);
    std::ofstream(shots + "/Shots-x.jpg") << "old";
    s.saveAnswer = shots + "/x.jpg";
    s.answer = answer;
    w.OnSnapshot();
    EXPECT_EQ(s.boxes, std::vector<std::string>{"Sure to overwrite?"});
    const bool kept = ReadFile(shots + "/Shots-x.jpg") == "old";
    EXPECT_EQ(kept, answer == controls::IDCANCEL);
  }
}

// With a valid fix the file gets the date of the shown frame and the fix's place, speed and course.
TEST(Snapshot, TheFixAndTheFramesTimeAreReadBackAsExif) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {2}));
  const std::string shots = s.dir.File("Shots");
  std::filesystem::create_directories(shots);
  w.m_gpsFix = _GpsValEntry{0, 1, 35.5, -139.25, 36.0, 90.0};
  // frame 19 at 10 frames a second: a second after the recording's start, in whole seconds
  w.State().m_nCurFrame = 19;
  s.saveAnswer = shots + "/x.jpg";
  w.OnSnapshot();
  EXPECT_EQ(s.saveProposals, std::vector<std::string>{"001-001-000019.jpg"});
  const std::string file = shots + "/Shots-x.jpg";
  EXPECT_EQ(Exif(file, "-DateTimeOriginal"), "2026:03:14 09:30:01\n");
  EXPECT_EQ(Exif(file, "-GPSLatitude -GPSLongitude -GPSAltitude"), "35.5\n-139.25\n0\n");
  EXPECT_EQ(Exif(file, "-GPSSpeed -GPSSpeedRef -GPSImgDirection"), "36\nK\n90\n");
  EXPECT_TRUE(s.boxes.empty());
}
