// krbjob repair, kml and gpslog on mkcard's cards: the job's messages as JSON lines and the summary
// line; what the card and the documents hold afterwards, as krbinspect, xmllint and gpsbabel read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/jobs/CardChanges.h"
#include "engine/jobs/kml/KmlChecks.h"
#include "fixtures/TempDir.h"
#include "tools/KrbJobFixture.h"
#include "tools/ToolRun.h"

using tools_test::Result;

namespace {

class KrbJobRepairKml : public KrbJobFixture {
 protected:
  // Three recordings of 2 seconds at 25 frames, the last two left unfinished, and the GPS log.
  std::string Card() {
    const std::string image = dir.File("card.img");
    const Result made = Run("mkcard card " + Quoted(image) + " --recordings 3 --fps 25 --unfinished 2,3 --gps-log");
    EXPECT_EQ(made.status, 0) << made.err;
    return image;
  }
  nlohmann::json Entries(const std::string& image) { return Inspect(image)["entries"]; }
  std::string Folder(const std::string& name) {
    std::filesystem::create_directory(dir.File(name));
    return dir.File(name);
  }
};

}  // namespace

// The two unfinished recordings get their frames; the finished one and everything outside the two
// slots stay as they were. A group holding a recording with frames is refused before any write.
TEST_F(KrbJobRepairKml, RepairGivesUnfinishedRecordingsTheirFrames) {
  const std::string image = Card();
  const std::string before = dir.File("before.img");
  fixtures::CopyCardImage(image, before);
  const Result refused = Run("krbjob repair " + Quoted(image) + " --groups 0:2");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("list entry 0 (PICT0001AVI) has 50 frames"), std::string::npos) << refused.err;
  EXPECT_TRUE(fixtures::ChangedSectors(before, image).empty());

  const Result r = Run("krbjob repair " + Quoted(image) + " --groups 1:2");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  nlohmann::json summary;
  EXPECT_EQ(Ids(r, &summary), (std::vector<int>{kJobProgress, kJobProgress, kJobProgress, kRepairDone, kJobFinished}));
  EXPECT_EQ(summary["result"], "finished");

  const nlohmann::json entries = Entries(image);
  EXPECT_EQ(entries[0]["header"]["total_frames"], 50);
  EXPECT_EQ(entries[0]["gsensor"], 50);
  for (int slot : {1, 2}) {
    EXPECT_EQ(entries[slot]["header"]["total_frames"], 51) << slot;  // the video entries plus one
    EXPECT_EQ(entries[slot]["header"]["no_frames"], 0) << slot;
    EXPECT_EQ(entries[slot]["gsensor"], 0) << slot;  // the G-sensor block cleared
  }
  // every change lies in the slots of entries 1 and 2
  const fixtures::CardLayout layout = fixtures::ReadCardLayout(image);
  const std::vector<uint64_t> changed = fixtures::ChangedSectors(before, image);
  ASSERT_FALSE(changed.empty());
  for (uint64_t s : changed) EXPECT_TRUE(s >= layout.SlotAddr(1) && s < layout.SlotAddr(3)) << std::hex << s;
}

// One document for the group of all three recordings, every fix read back by gpsbabel; a missing
// folder is refused.
TEST_F(KrbJobRepairKml, KmlOfAGroup) {
  const std::string image = Card();
  const std::string out = Folder("out");
  const Result r = Run("krbjob kml " + Quoted(image) + " --groups 0:3 --out " + Quoted(out));
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json summary;
  EXPECT_EQ(Ids(r, &summary), (std::vector<int>{kJobProgress, kJobProgress, kJobFinished}));
  const std::string document = out + "/G2026-03-14-09-00-00.kml";
  EXPECT_EQ(summary["files"], nlohmann::json::array({document}));
  EXPECT_EQ(kml_test::CoordinatesWritten(document).size(), 6u);
  kml_test::ExpectReadableTrack(document);

  const Result missing = Run("krbjob kml " + Quoted(image) + " --groups 0:3 --out " + Quoted(dir.File("none")));
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("is not a folder"), std::string::npos) << missing.err;
}

// The log's blocks with a fix by default, or the entries given in their order; one document a day.
TEST_F(KrbJobRepairKml, KmlOfTheGpsLog) {
  const std::string image = Card();
  const std::string out = Folder("out");
  const Result all = Run("krbjob gpslog " + Quoted(image) + " --out " + Quoted(out));
  ASSERT_EQ(all.status, 0) << all.err;
  nlohmann::json summary;
  EXPECT_EQ(Ids(all, &summary), std::vector<int>{kJobFinished});
  const std::string document = out + "/Gps_Log20260314.kml";
  EXPECT_EQ(summary["files"], nlohmann::json::array({document}));
  EXPECT_EQ(summary["blocks"].size(), 3u);
  EXPECT_EQ(summary["blocks"][0]["day"], "2026/03/14");
  const std::vector<std::string> everything = kml_test::CoordinatesWritten(document);
  ASSERT_EQ(everything.size(), 6u);
  kml_test::ExpectReadableTrack(document);

  const Result chosen = Run("krbjob gpslog " + Quoted(image) + " --out " + Quoted(out) + " --blocks 2,0");
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_EQ(kml_test::CoordinatesWritten(document),
            (std::vector<std::string>{everything[4], everything[5], everything[0], everything[1]}));

  const Result beyond = Run("krbjob gpslog " + Quoted(image) + " --out " + Quoted(out) + " --blocks 16380");
  EXPECT_EQ(beyond.status, 2);
  const Result noCard = Run("krbjob gpslog " + Quoted(dir.Path().string()) + " --out " + Quoted(out));
  EXPECT_EQ(noCard.status, 2);
}
