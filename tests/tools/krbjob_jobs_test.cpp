// krbjob's group jobs on mkcard's cards and recordings: delete and unlock print one JSON line per
// message and a summary line, and exit 0 when the job finished, 1 when it failed and 2 for input they
// cannot take.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixtures/TempDir.h"
#include "tools/KrbJobFixture.h"
#include "tools/ToolRun.h"

using tools_test::Result;

namespace {

class KrbJobGroups : public KrbJobFixture {
 protected:
  std::string Card(const std::string& options) {
    const std::string image = dir.File("card.img");
    const Result made = Run("mkcard card " + Quoted(image) + " --recordings 3 --seconds 1 --fps 2 " + options);
    EXPECT_EQ(made.status, 0) << made.err;
    return image;
  }
};

}  // namespace

// Groups 1:1 and 2:2 of a card: recordings 1 and 2 go (the locked one too), index 3 lies beyond the
// list and still costs its progress message; recording 0 stays.
TEST_F(KrbJobGroups, DeleteOnACard) {
  const std::string image = Card("--locked 2 --shock 2");
  const Result r = Run("krbjob delete " + Quoted(image) + " --groups 1:1,2:2");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  nlohmann::json summary;
  EXPECT_EQ(Ids(r, &summary), (std::vector<int>{kJobProgress, kJobProgress, kJobProgress, kJobFinished}));
  EXPECT_EQ(summary["result"], "finished");
  EXPECT_EQ(summary["progress"], 3);

  const nlohmann::json card = Inspect(image);
  EXPECT_FALSE(card["entries"][0]["header"].is_null());
  EXPECT_TRUE(card["entries"][1]["header"].is_null());
  EXPECT_TRUE(card["entries"][2]["header"].is_null());
  EXPECT_EQ(card["entries"][1]["lock"], 0);
  const Result list = Run("krbjob list " + Quoted(image));
  EXPECT_EQ(nlohmann::json::parse(list.out)["count"], 1);
}

TEST_F(KrbJobGroups, UnlockOnACard) {
  const std::string image = Card("--locked 1,2 --shock 3");
  const Result r = Run("krbjob unlock " + Quoted(image) + " --groups 0:3");
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json summary;
  EXPECT_EQ(Ids(r, &summary), std::vector<int>{kJobFinished});
  EXPECT_EQ(summary["result"], "finished");
  const nlohmann::json card = Inspect(image);
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_FALSE(card["entries"][slot]["locked"].get<bool>()) << slot;
    EXPECT_FALSE(card["entries"][slot]["header"].is_null()) << slot;
  }
}

// A folder: the read-only recording is locked and stays; unlock then makes it deletable.
TEST_F(KrbJobGroups, DeleteAndUnlockInAFolder) {
  const std::string folder = dir.File("recordings");
  std::filesystem::create_directory(folder);
  const std::string a = folder + "/a.avi", b = folder + "/b.avi";
  for (const std::string& f : {a, b}) ASSERT_EQ(Run("mkcard avi " + Quoted(f) + " --frames 6 --size 64x48").status, 0);
  ASSERT_EQ(::chmod(b.c_str(), 0444), 0);

  Result r = Run("krbjob delete " + Quoted(folder) + " --groups 0:2");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_TRUE(std::filesystem::exists(b));

  r = Run("krbjob unlock " + Quoted(folder) + " --groups 0:1");
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run("krbjob delete " + Quoted(folder) + " --groups 0:1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(b));
}

// A folder without recordings: the job fails (WM_JOB_FAILED, -9), and so does the command.
TEST_F(KrbJobGroups, AFailedJobExitsWithOne) {
  const std::string empty = dir.File("empty");
  std::filesystem::create_directory(empty);
  for (const char* job : {"delete", "unlock"}) {
    SCOPED_TRACE(job);
    const Result r = Run(std::string("krbjob ") + job + " " + Quoted(empty) + " --groups 0:1");
    EXPECT_EQ(r.status, 1) << r.err;
    nlohmann::json summary;
    EXPECT_EQ(Ids(r, &summary), std::vector<int>{kJobFailed});
    EXPECT_EQ(summary["result"], "failed");
  }
}

TEST_F(KrbJobGroups, InputItCannotTake) {
  const std::string image = Card("");
  const std::string cases[] = {
      "delete " + Quoted(image),                           // no groups
      "delete " + Quoted(image) + " --groups 1",           // no count
      "delete " + Quoted(image) + " --groups a:1",         // not a number
      "unlock " + Quoted(image) + " --groups 0:1,",        // an empty group
      "unlock " + Quoted(image) + " --groups 0:-1",        // a negative count
      "unlock " + Quoted(image) + " --groups 0:70000",     // beyond any list
      "unlock --groups 0:1",                               // no source
      "delete " + Quoted(dir.File("missing")) + " --groups 0:1",
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c);
    const Result r = Run("krbjob " + c);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // nothing was deleted
  const Result list = Run("krbjob list " + Quoted(image));
  EXPECT_EQ(nlohmann::json::parse(list.out)["count"], 3);
}
