// The tools on the images and recordings the tests make: mkcard card lays a card down, krbinspect card
// reads it back through the drive table as the program would read a card, krbinspect avi a recording.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>

#include <nlohmann/json.hpp>

#include "fixtures/AviBuilder.h"
#include "fixtures/TempDir.h"
#include "tools/ToolRun.h"

namespace {

using tools_test::Result;
using tools_test::RunTool;

// Each test makes its input in a temporary folder, a card image with mkcard or an AVI file with
// AviBuilder, runs krbinspect on it and compares the exit status and the printed JSON with what
// was put in. The status is checked before the JSON is parsed, so a failed run shows the tool's
// own error text.
const std::string kTools = KRB_TOOLS_DIR;

}  // namespace

TEST(KrbinspectCard, ListsTheRecordingsOfAMkcardImage) {
  fixtures::TempDir dir;
  const std::string image = dir.File("card.img");
  ::unsetenv("KRBVIEWER_CARD_IMAGES");  // the tool puts the image into the drive table itself
  Result made = RunTool(kTools + "/mkcard card '" + image + "' --recordings 3 --locked 2 --shock 3 --seconds 2 --fps 5", dir);
  ASSERT_EQ(made.status, 0) << made.err;

  Result r = RunTool(kTools + "/krbinspect card '" + image + "'", dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["init"], 0);
  // Three recordings were asked for, yet 30 entries come back: slots without a recording are
  // listed too, as entry 3 shows below.
  ASSERT_EQ(j["entries"].size(), 30u);
  const auto& first = j["entries"][0];
  for (const char* key : {"slot", "name", "cluster", "lock", "header", "gps", "gsensor", "iq"})
    EXPECT_TRUE(first.contains(key)) << key;
  EXPECT_EQ(first["name"], "PICT0001.AVI");
  EXPECT_EQ(first["cluster"], 3);
  EXPECT_EQ(first["header"]["version"], "0500");
  // 2 seconds at 5 frames a second make 10 frames; the G-sensor and iq counts below match the
  // frames, while gps counts one fix a second, so 2.
  EXPECT_EQ(first["header"]["total_frames"], 10);
  EXPECT_EQ(first["header"]["owner_id"], 0x4B52);
  EXPECT_EQ(first["header"]["flags"], 1);
  EXPECT_EQ(first["header"]["resolution"], 2);
  EXPECT_EQ(first["gps"], 2);
  EXPECT_EQ(first["gsensor"], 10);
  EXPECT_EQ(first["iq"], 10);
  // The second recording lies 4096 clusters after the first: 3 + 4096 = 4099.
  EXPECT_EQ(j["entries"][1]["cluster"], 4099);
  // mkcard's options count recordings from 1 and entries count from 0, so --locked 2 shows up in
  // entry 1 and --shock 3 in entry 2, each with its own lock value.
  EXPECT_EQ(j["entries"][1]["lock"], 0x0200);
  EXPECT_EQ(j["entries"][2]["lock"], 0x0800);
  // a slot the recorder has not written does not open as a recording
  EXPECT_TRUE(j["entries"][3]["header"].is_null());
  EXPECT_EQ(j["entries"][3]["gps"], 0);
}

TEST(KrbinspectCard, NotARecorderCardAndUnreadableImages) {
  fixtures::TempDir dir;
  const std::string plain = dir.File("plain.img");
  std::FILE* f = std::fopen(plain.c_str(), "wb");
  std::fputs("not a card", f);
  std::fclose(f);
  // A file that can be read but holds no card still yields JSON, with a negative init and no
  // entries; only the exit status marks the failure.
  Result r = RunTool(kTools + "/krbinspect card '" + plain + "'", dir);
  EXPECT_EQ(r.status, 2) << "a card that does not open is no success";
  EXPECT_EQ(nlohmann::json::parse(r.out)["init"], -3);
  EXPECT_TRUE(nlohmann::json::parse(r.out)["entries"].empty());

  // For a missing image nothing is printed on standard output, and standard error holds exactly
  // one line.
  r = RunTool(kTools + "/krbinspect card '" + dir.File("missing.img") + "'", dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;

  r = RunTool(kTools + "/mkcard card '" + dir.File("small.img") + "' --size 1000", dir);
  EXPECT_EQ(r.status, 2);
}

TEST(KrbinspectAvi, RecorderDataOfAnOrdinaryRecording) {
  fixtures::TempDir dir;
  fixtures::AviBuilder b;
  b.rate = 2;
  b.Seconds(2, [](int frame) { return fixtures::FakeFrame(frame); });
  std::vector<uint8_t> header(72, 0);
  std::memcpy(header.data(), "0500", 4);
  header[17] = 2;
  // The owner id is stored low byte first: 0x52, 0x4B reads back as 0x4B52.
  header[36] = 0x52;
  header[37] = 0x4B;
  // The data blocks hold 3 records of 32 bytes, 2 of 8 and 4 of 22. The differing counts 3, 2 and
  // 4 would expose a mix-up between gps, gsensor and iq.
  b.Trailing("gps1", std::vector<uint8_t>(3 * 32, 0)).Trailing("gsrh", {16, 0, 0, 0, 1, 1, 1});
  b.Trailing("gsr1", std::vector<uint8_t>(2 * 8, 0)).Trailing("iqdh", std::vector<uint8_t>(12, 0));
  b.Trailing("iqd1", std::vector<uint8_t>(4 * 22, 0)).Trailing("pz\xB3\x83", header);  // the owner's variant id
  const std::string file = dir.File("rec.avi");
  b.Write(file);
  Result r = RunTool(kTools + "/krbinspect avi '" + file + "'", dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["header"]["version"], "0500");
  EXPECT_EQ(j["header"]["owner_id"], 0x4B52);
  EXPECT_EQ(j["header"]["fps"], 2);
  EXPECT_EQ(j["gps"], 3);
  EXPECT_EQ(j["gsensor"], 2);
  EXPECT_EQ(j["iq"], 4);

  // A recording without the trailing blocks replaces the first under the same name; it is still a
  // success, with a null header and no fixes.
  fixtures::AviBuilder plain;
  plain.Seconds(1, [](int frame) { return fixtures::FakeFrame(frame); });
  plain.Write(file);
  r = RunTool(kTools + "/krbinspect avi '" + file + "'", dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(nlohmann::json::parse(r.out)["header"].is_null());
  EXPECT_EQ(nlohmann::json::parse(r.out)["gps"], 0);
}
