#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/jobs/kml/KmlChecks.h"
#include "engine/jobs/kml/KmlJobRig.h"
#include "fixtures/FileSizeLimit.h"
#include "platform/Trace.h"

namespace {

using kml_test::FixA;
using kml_test::FixB;
using kml_test::GpsRecord;
using kml_test::operator+;

class KmlByGroupTest : public ::testing::Test {
 protected:
  GroupJobRequest Request(uint32_t first, int32_t count, const std::string& name) {
    return TestRequest(first, count, rig.dir.File(name));
  }
  std::string Document(const std::string& name) { return kml_test::ReadFile(rig.dir.File(name + ".kml")); }

  kml_test::SideDataSource source{6};
  kml_test::KmlJobRig rig{&source};
};

const std::vector<uint32_t> kTwoGroups = {WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_JOB_FINISHED};

// Two groups. The first is the golden two-fix case, its records 'A', 'V' and 'B' spread over two
// recordings and a list entry without side data; the second holds a 'C' record and a partial one.
TEST_F(KmlByGroupTest, OneDocumentPerGroupWithTheWrittenFixes) {
  source.Give(0, FixA() + GpsRecord('V', 0, 0, 0, 0, 0, 0, 0, 0));
  source.Give(2, FixB());
  source.Give(3, GpsRecord('C', 3723, 4567, 4, 'N', 12130, 1200, 4, 'W') + std::vector<uint8_t>(31, 'A'));
  platform::TraceCapture traces;
  EXPECT_EQ(rig.Run(AVI_EVENT_KML_BY_GROUP, {Request(0, 3, "G1"), Request(3, 1, "G2")}, 2), kTwoGroups);

  EXPECT_EQ(Document("G1"), kml_test::ReadFile(kml_test::GoldenKml("group_two_fixes.kml")));
  EXPECT_EQ(kml_test::CoordinatesWritten(rig.dir.File("G2.kml")), std::vector<std::string>{"-121.502000,37.390945"});
  EXPECT_TRUE(traces.Contains("CSourceBoxCtx::KMLByGroup - codec==NULL , index = 1 \n"));
  EXPECT_EQ(source.opened, (std::vector<int>{0, 1, 2, 3}));
  // the side-data codec is let go once, after the last recording
  EXPECT_EQ(source.released, std::vector<PZCodecInstance*>{source.data[3].get()});
  for (const char* name : {"G1.kml", "G2.kml"}) kml_test::ExpectReadableTrack(rig.dir.File(name));
}

// The group's name text stands from code unit 254 of the path field: escaped, it cannot break the
// document.
TEST_F(KmlByGroupTest, TheGroupNameFromThePathFieldIsEscaped) {
  source.Give(0, FixA());
  GroupJobRequest r = Request(0, 1, "G");
  const char name[] = "Trip <1> & back";
  std::memcpy(reinterpret_cast<char*>(r.path + 254), name, sizeof name);
  rig.Run(AVI_EVENT_KML_BY_GROUP, {r}, 1);
  const std::string doc = Document("G");
  EXPECT_NE(doc.find("<name>Trip &lt;1&gt; &amp; back</name>\r\n<description>Trip &lt;1&gt; &amp; back</description>\r\n"),
            std::string::npos);
  kml_test::ExpectReadableTrack(rig.dir.File("G.kml"));
}

const std::vector<uint32_t> kTwoGroupsOneNotWritten = {WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_JOB_FAILED};

// A document that cannot be created is passed over: its group still costs its progress message and
// the next group is written; the job then reports the failure, naming the document, in place of its
// end.
TEST_F(KmlByGroupTest, ADocumentThatCannotBeCreatedIsPassedOverAndReported) {
  source.Give(0, FixA());
  source.Give(1, FixB());
  platform::TraceCapture traces;
  EXPECT_EQ(rig.Run(AVI_EVENT_KML_BY_GROUP, {Request(0, 1, "missing/G1"), Request(1, 1, "G2")}, 2), kTwoGroupsOneNotWritten);
  EXPECT_TRUE(traces.Contains("CSourceBoxCtx::KMLByGroup - create " + rig.dir.File("missing/G1.kml") + " failed\n"));
  ExpectNotWritten(rig, rig.dir.File("missing/G1.kml"));
  EXPECT_EQ(kml_test::CoordinatesWritten(rig.dir.File("G2.kml")), std::vector<std::string>{"121.500000,25.330000"});
}

// The disk fills while the second group's document is written: that document is removed (a cut one
// would open as a shorter track), the first stays whole, and the job reports the second by name.
TEST_F(KmlByGroupTest, ADocumentCutShortByAFullDiskIsRemovedAndReported) {
  source.Give(0, FixA());
  std::vector<uint8_t> many;
  for (int i = 0; i < 40; ++i) many = many + FixB();
  source.Give(1, many);
  {
    fixtures::FileSizeLimit limit(1024);  // one fix fits, forty do not
    EXPECT_EQ(rig.Run(AVI_EVENT_KML_BY_GROUP, {Request(0, 1, "G1"), Request(1, 1, "G2")}, 2), kTwoGroupsOneNotWritten);
  }
  ExpectNotWritten(rig, rig.dir.File("G2.kml"));
  kml_test::ExpectReadableTrack(rig.dir.File("G1.kml"));
  EXPECT_FALSE(std::filesystem::exists(rig.dir.File("G2.kml")));
}

TEST_F(KmlByGroupTest, NoGroupsWriteNoDocument) {
  EXPECT_EQ(rig.Run(AVI_EVENT_KML_BY_GROUP, {Request(0, 2, "G")}, 0),
            (std::vector<uint32_t>{WM_JOB_PROGRESS, WM_JOB_FINISHED}));
  EXPECT_TRUE(std::filesystem::is_empty(rig.dir.Path()));
  EXPECT_TRUE(source.released.empty());
}

// The export runs for a folder of recordings just as for the card.
TEST_F(KmlByGroupTest, AFolderSourceIsExportedToo) {
  kml_test::SideDataSource folder(1, kSourceFiles);
  folder.Give(0, FixB());
  rig.ctrl.m_JobCtx.SetSource(&folder);
  EXPECT_EQ(rig.Run(AVI_EVENT_KML_BY_GROUP, {Request(0, 1, "G")}, 1),
            (std::vector<uint32_t>{WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_JOB_FINISHED}));
  EXPECT_EQ(kml_test::CoordinatesWritten(rig.dir.File("G.kml")).size(), 1u);
}

}  // namespace
