#include <gtest/gtest.h>

#include "fixtures/FileSizeLimit.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/jobs/kml/GpsLogFile.h"
#include "engine/jobs/kml/GpsLogTracks.h"
#include "engine/jobs/kml/KmlChecks.h"
#include "engine/jobs/kml/KmlJobRig.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "platform/TimeZone.h"
#include "platform/Trace.h"
#include "platform/VolumePath.h"
#include "storage/CardFileSystemSession.h"

namespace {

using Date = std::array<uint8_t, 6>;

fixtures::GpsLogRecordSpec Fix(Date date, char status = 'A', char lat = 'N', char lon = 'E') {
  fixtures::GpsLogRecordSpec r;
  r.status = status;
  r.latWhole = 4916, r.latFraction = 0, r.latDigits = 0, r.latHemisphere = lat;
  r.lonWhole = 825, r.lonFraction = 0, r.lonDigits = 0, r.lonHemisphere = lon;
  r.date = date;
  return r;
}

fixtures::GpsLogBlockSpec Block(std::vector<fixtures::GpsLogRecordSpec> records, uint32_t tail = 0) {
  return {std::move(records), tail};
}

// A card holding one recording and, in the next slot, the GPS log; the job runs on its card source.
class GpsLogTest : public ::testing::Test {
 protected:
  void Build(const fixtures::GpsLogSpec& log) {
    fixtures::CardImageSpec spec;
    spec.recordings.resize(1);
    layout = fixtures::BuildCardImage(image, spec);
    offsets = fixtures::FillGpsLogSlot(image, layout, 1, log);
    ASSERT_EQ(session.fs.Init('D', 1), 0);
    rig.ctrl.SetVolumePath(platform::VolumePathOf('D'));
  }
  // The default export: the blocks with a fix, by date.
  std::vector<GPSLOG_LIST> FixBlocks() {
    QDiskFileIO file;
    EXPECT_TRUE(OpenGpsLog(file));
    std::vector<GPSLOG_LIST> blocks = GpsLogFixBlocks(file);
    file.Close();
    return blocks;
  }
  std::vector<uint32_t> Export(const std::vector<GPSLOG_LIST>& blocks, const std::string& prefix) {
    rig.ctrl.m_GpsLogBlocks = blocks;
    return rig.Run(AVI_EVENT_KML_BY_GPSLOG, {TestRequest(0, 0, prefix)}, 0);
  }
  std::string Prefix() const { return rig.dir.File("out") + "/"; }
  std::vector<std::string> Documents() const {
    std::vector<std::string> names;
    if (std::filesystem::exists(Prefix()))
      for (const auto& e : std::filesystem::directory_iterator(Prefix())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> Points(const std::string& day) { return kml_test::CoordinatesWritten(Prefix() + "Gps_Log" + day + ".kml"); }

  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  fixtures::ScopedCardImages cards{{image}};
  CardFileSystemSession session;
  fixtures::CardLayout layout;
  std::vector<uint32_t> offsets;
  kml_test::SideDataSource source{1};
  kml_test::KmlJobRig rig{&source};
};

const std::string kNorthEast = "8.416667,49.266667";
const std::string kSouthWest = "-8.416667,-49.266667";

// The blocks an export of the whole log takes: non-empty, a fix in the first record, by date and,
// for equal dates, in index order. A block's records are its size / 32.
TEST_F(GpsLogTest, TheBlocksWithAFixByDate) {
  const Date d16{24, 1, 16, 9, 0, 0}, d15a{24, 1, 15, 14, 0, 0}, d15b{24, 1, 15, 10, 0, 0};
  fixtures::GpsLogSpec log;
  log.blocks = {Block({Fix(d16)}), Block({}), Block({Fix(d15a, 'V'), Fix(d15a)}), Block({Fix(d15a), Fix(d15a)}, 16),
                Block({Fix(d15b)}), Block({Fix(d15b)})};
  Build(log);
  const std::vector<GPSLOG_LIST> blocks = FixBlocks();
  ASSERT_EQ(blocks.size(), 4u);
  const size_t order[] = {4, 5, 3, 0};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(blocks[i].offset, offsets[order[i]]);
    EXPECT_EQ(blocks[i].date, log.blocks[order[i]].records[0].date);
  }
  EXPECT_EQ(blocks[2].size, 2u * 32 + 16);
}

// Blocks on both sides of midnight, in a zone east of UTC: each lands in the document of its own day,
// named by it. The first document is the golden two-fix case.
TEST_F(GpsLogTest, EachDayItsDocumentInLocalTime) {
  platform::ScopedTimeZone tokyo("JST-9");
  const Date evening{24, 1, 15, 23, 59, 50}, morning{24, 1, 16, 0, 0, 5};
  fixtures::GpsLogSpec log;
  log.blocks = {Block({Fix(evening), Fix(evening, 'A', 'S', 'W')}), Block({Fix(morning)})};
  Build(log);
  std::filesystem::create_directory(Prefix());
  EXPECT_EQ(Export(FixBlocks(), Prefix()), std::vector<uint32_t>{WM_JOB_FINISHED});
  EXPECT_EQ(Documents(), (std::vector<std::string>{"Gps_Log20240115.kml", "Gps_Log20240116.kml"}));
  EXPECT_EQ(kml_test::ReadFile(Prefix() + "Gps_Log20240115.kml"), kml_test::ReadFile(kml_test::GoldenKml("gpslog_two_fixes.kml")));
  EXPECT_NE(kml_test::ReadFile(Prefix() + "Gps_Log20240116.kml").find("<name>2024/01/16</name>"), std::string::npos);
  EXPECT_EQ(Points("20240116"), std::vector<std::string>{kNorthEast});
  for (const std::string& name : Documents()) kml_test::ExpectReadableTrack(Prefix() + name);
}

// 'A' and 'B' are written, 'C' and 'V' are not; a block's bytes behind its last whole record are
// no record, nor is a record the file ends in; a block whose first record has no fix still gives its
// fixes when it is asked for.
TEST_F(GpsLogTest, WhatEachBlockGives) {
  const Date day{24, 1, 15, 10, 0, 0};
  fixtures::GpsLogRecordSpec decimal = Fix(day, 'B');
  decimal.latWhole = 25, decimal.latFraction = 33, decimal.latDigits = 2;
  decimal.lonWhole = 121, decimal.lonFraction = 5, decimal.lonDigits = 1;
  fixtures::GpsLogSpec log;
  log.blocks = {Block({Fix(day, 'V'), Fix(day)}), Block({Fix(day, 'C'), decimal, Fix(day, 'A', 'S', 'W')}, 31)};
  Build(log);
  std::filesystem::create_directory(Prefix());
  std::vector<GPSLOG_LIST> blocks;
  for (size_t i = 0; i < 2; ++i) blocks.push_back({day, offsets[i], static_cast<uint32_t>(i == 0 ? 64 : 3 * 32 + 31)});
  // a block that runs out of the log file: its last record, of which only 16 bytes can be read, is no
  // fix although those bytes begin like one
  const std::vector<uint8_t> head = fixtures::GpsLogRecordBytes(Fix(day));
  fixtures::WriteAt(image, layout.SlotAddr(1) + fixtures::kCardSlotSize - 16, std::vector<uint8_t>(head.begin(), head.begin() + 16));
  fixtures::WriteAt(image, layout.SlotAddr(1) + fixtures::kCardSlotSize - 48, head);
  blocks.push_back({day, static_cast<uint32_t>(fixtures::kCardSlotSize - 48), 64});
  Export(blocks, Prefix());
  EXPECT_EQ(Points("20240115"), (std::vector<std::string>{kNorthEast, "121.500000,25.330000", kSouthWest, kNorthEast}));
  kml_test::ExpectReadableTrack(Prefix() + "Gps_Log20240115.kml");
}

// A day that comes back later in the list starts its document again: the later run replaces it.
TEST_F(GpsLogTest, ADayThatComesBackReplacesItsDocument) {
  const Date d15{24, 1, 15, 10, 0, 0}, d16{24, 1, 16, 9, 0, 0};
  fixtures::GpsLogSpec log;
  log.blocks = {Block({Fix(d15), Fix(d15)}), Block({Fix(d16)}), Block({Fix(d15, 'A', 'S', 'W')})};
  Build(log);
  std::filesystem::create_directory(Prefix());
  std::vector<GPSLOG_LIST> blocks;
  for (size_t i = 0; i < 3; ++i) blocks.push_back({log.blocks[i].records[0].date, offsets[i], 32u * static_cast<uint32_t>(log.blocks[i].records.size())});
  Export(blocks, Prefix());
  EXPECT_EQ(Points("20240115"), std::vector<std::string>{kSouthWest});
  EXPECT_EQ(Points("20240116"), std::vector<std::string>{kNorthEast});
}

// A document that cannot be created, or that the disk cuts short, is removed and passed over; the days
// written whole stay, and the job reports the first document it could not write in place of its end.
TEST_F(GpsLogTest, ADocumentNotWrittenWholeIsRemovedAndReported) {
  const Date d15{24, 1, 15, 10, 0, 0}, d16{24, 1, 16, 9, 0, 0};
  fixtures::GpsLogSpec log;
  std::vector<fixtures::GpsLogRecordSpec> many(40, Fix(d16));
  log.blocks = {Block({Fix(d15)}), Block(many)};
  Build(log);
  const std::vector<GPSLOG_LIST> blocks = FixBlocks();
  ASSERT_EQ(blocks.size(), 2u);

  platform::TraceCapture traces;
  EXPECT_EQ(Export(blocks, Prefix()), std::vector<uint32_t>{WM_JOB_FAILED});  // the folder is missing
  EXPECT_TRUE(traces.Contains("CSourceBoxCtx::KMLByGPSLog - create " + Prefix() + "Gps_Log20240115.kml failed\n"));
  ExpectNotWritten(rig, Prefix() + "Gps_Log20240115.kml");

  std::filesystem::create_directory(Prefix());
  {
    fixtures::FileSizeLimit limit(1024);  // one fix fits, forty do not
    EXPECT_EQ(Export(blocks, Prefix()), std::vector<uint32_t>{WM_JOB_FAILED});
  }
  ExpectNotWritten(rig, Prefix() + "Gps_Log20240116.kml");
  EXPECT_EQ(Documents(), std::vector<std::string>{"Gps_Log20240115.kml"});
  EXPECT_EQ(Points("20240115"), std::vector<std::string>{kNorthEast});
}

// Nothing to write: no log on the card, or no blocks; the job finishes.
TEST_F(GpsLogTest, NothingToWriteStillFinishes) {
  const Date day{24, 1, 15, 10, 0, 0};
  fixtures::GpsLogSpec log;
  log.blocks = {Block({Fix(day)})};
  Build(log);
  const std::vector<GPSLOG_LIST> blocks = FixBlocks();
  ASSERT_EQ(blocks.size(), 1u);

  std::filesystem::create_directory(Prefix());
  EXPECT_EQ(Export({}, Prefix()), std::vector<uint32_t>{WM_JOB_FINISHED});
  EXPECT_TRUE(Documents().empty());

  // the log's magic gone: no log on the card
  fixtures::WriteAt(image, layout.SlotAddr(1), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(Export(blocks, Prefix()), std::vector<uint32_t>{WM_JOB_FINISHED});
  EXPECT_TRUE(Documents().empty());
}

}  // namespace
