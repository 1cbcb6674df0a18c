// krbjob save-avi on mkcard's cards: a file per group named as the main window names it, every frame
// class, files of up to 14 recordings that krbinspect reads back with their side data, a full disk,
// and the input it cannot take.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixtures/TempDir.h"
#include "tools/ToolRun.h"

using tools_test::Result;

namespace {

const std::string kTools = KRB_TOOLS_DIR;
constexpr int kJobFinished = 8025, kJobProgress = 8026, kJobFailed = 8032, kJobStarted = 8044;

class KrbJobSave : public ::testing::Test {
 protected:
  KrbJobSave() { std::filesystem::create_directory(out); }
  Result Run(const std::string& command, const std::string& shell = "") {
    return tools_test::RunTool(shell + kTools + "/" + command, dir);
  }
  static std::string Quoted(const std::string& path) { return "'" + path + "'"; }
  std::string Card(const std::string& options) {
    const std::string image = dir.File("card.img");
    const Result made = Run("mkcard card " + Quoted(image) + " --audio adpcm --fps 5 --seconds 2 " + options);
    EXPECT_EQ(made.status, 0) << made.err;
    return image;
  }
  // The lines before the summary, and the summary.
  static std::vector<nlohmann::json> Lines(const Result& r, nlohmann::json* summary) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    if (lines.empty()) return lines;
    *summary = lines.back();
    lines.pop_back();
    return lines;
  }
  static std::vector<int> Ids(const std::vector<nlohmann::json>& lines) {
    std::vector<int> ids;
    for (const auto& l : lines) ids.push_back(l.contains("msg") ? l["msg"].get<int>() : -1);
    return ids;
  }
  // ffprobe's width, height and frame count of the video stream, and whether ffmpeg decodes it all.
  static std::string Probe(const std::string& file) {
    const Result r = tools_test::RunTool("ffprobe -v error -select_streams v:0 -show_entries stream=width,height,nb_frames "
                                         "-of csv=p=0 " + Quoted(file), fixtures::TempDir());
    std::string out = r.out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return r.err.empty() ? out : "ffprobe: " + r.err;
  }
  static std::string Decodes(const std::string& file) {
    return tools_test::RunTool("ffmpeg -nostdin -v error -i " + Quoted(file) + " -f null -", fixtures::TempDir()).err;
  }
  nlohmann::json Inspect(const std::string& file) {
    const Result r = Run("krbinspect avi " + Quoted(file) + " --iq-step 24");
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
  }

  fixtures::TempDir dir;
  std::string out = dir.File("out");
};

}  // namespace

// One group of each frame class: field frames of both widths, a two-camera frame with each option,
// an ordinary size. The files are named by each group's first start, as the main window names them.
TEST_F(KrbJobSave, EveryFrameClassOfACard) {
  const std::string image = Card("--recordings 4 --sizes 720x240,1440x288,1280x480,640x480");
  const Result r = Run("krbjob save-avi " + Quoted(image) + " --groups 0:1,1:1,2:1,3:1 --out " + Quoted(out));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  nlohmann::json summary;
  const auto lines = Lines(r, &summary);
  std::vector<int> expected{kJobStarted};
  expected.insert(expected.end(), 8, kJobProgress);  // one a saved second
  expected.push_back(kJobFinished);
  EXPECT_EQ(Ids(lines), expected);
  EXPECT_EQ(summary["result"], "finished");
  EXPECT_EQ(summary["progress"], 8);
  const std::vector<std::string> files = {out + "/G2026-03-14-09-00-00.avi", out + "/G2026-03-14-09-01-00.avi",
                                          out + "/G2026-03-14-09-02-00.avi", out + "/G2026-03-14-09-03-00.avi"};
  EXPECT_EQ(summary["files"], files);
  const char* sizes[] = {"720,480,10", "1440,576,10", "1280,480,10", "640,480,10"};
  for (size_t k = 0; k < files.size(); ++k) {
    EXPECT_EQ(Probe(files[k]), sizes[k]) << files[k];
    EXPECT_EQ(Decodes(files[k]), "") << files[k];
  }
  // the backup dialog's first camera, and the second
  for (const char* option : {"1", "2"}) {
    const std::string cut = dir.File(std::string("cut") + option);
    std::filesystem::create_directory(cut);
    const Result c = Run("krbjob save-avi " + Quoted(image) + " --groups 2:1 --option " + option + " --out " + Quoted(cut));
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(Probe(cut + "/G2026-03-14-09-02-00.avi"), "640,480,10") << option;
  }
}

// A group of 15 gives "-0" with 14 recordings and "-1" with one; krbinspect reads each back with its
// side data, frame numbers counted from the file's start.
TEST_F(KrbJobSave, AGroupOfFifteenGivesTwoFilesThatReadBack) {
  const std::string image = Card("--recordings 15 --sizes 160x120 --repeat-frames 3");
  const Result r = Run("krbjob save-avi " + Quoted(image) + " --groups 0:15 --out " + Quoted(out));
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json summary;
  Lines(r, &summary);
  const std::string first = out + "/G2026-03-14-09-00-00-0.avi", second = out + "/G2026-03-14-09-00-00-1.avi";
  EXPECT_EQ(summary["files"], (std::vector<std::string>{first, second}));
  // ten frames a recording, one of them the frame before repeated: all of them counted
  EXPECT_EQ(Probe(first), "160,120,140");
  EXPECT_EQ(Probe(second), "160,120,10");

  const nlohmann::json a = Inspect(first), b = Inspect(second);
  EXPECT_EQ(a["frames"], 140);
  EXPECT_EQ(a["index_entries"], 140 + 28);
  EXPECT_EQ(a["header"]["total_frames"], 140);
  EXPECT_EQ(a["header"]["width"], 160);
  EXPECT_EQ(a["header"]["index"], 0);
  EXPECT_EQ(b["header"]["total_frames"], 10);
  // per recording two fixes (frames 0 and 5), ten samples and ten image-quality records
  ASSERT_EQ(a["gps"], 28);
  ASSERT_EQ(a["gsensor"], 140);
  ASSERT_EQ(a["iq"], 140);
  for (int k = 0; k < 14; ++k) {
    EXPECT_EQ(a["gps_records"][2 * k]["frame"], 10 * k);
    EXPECT_EQ(a["gps_records"][2 * k + 1]["frame"], 10 * k + 5);
    for (int f = 0; f < 10; ++f) {
      EXPECT_EQ(a["gsensor_frames"][10 * k + f], 10 * k + f);
      EXPECT_EQ(a["iq_frames"][10 * k + f], 10 * k + f);
    }
  }
  EXPECT_EQ(b["gps_records"][1]["frame"], 5);
  EXPECT_EQ(b["gsensor_frames"][9], 9);
}

// A disk that takes no more: the box is answered and printed before the job ends, then it fails.
TEST_F(KrbJobSave, AFullDiskShowsTheBoxThenTheJobFails) {
  const std::string image = Card("--recordings 1 --sizes 640x480");
  // writes beyond 64 KiB fail as on a full disk (the signal the limit raises is ignored)
  const Result r = Run("krbjob save-avi " + Quoted(image) + " --groups 0:1 --out " + Quoted(out), "trap '' XFSZ; ulimit -f 128; ");
  EXPECT_EQ(r.status, 1) << r.err;
  nlohmann::json summary;
  const auto lines = Lines(r, &summary);
  ASSERT_GE(lines.size(), 3u);
  const size_t n = lines.size();
  EXPECT_EQ(lines[n - 3], (nlohmann::json{{"box", "Make sure the disk capacity is adequate !!"}}));
  EXPECT_EQ(lines[n - 2]["msg"], kJobFinished);
  EXPECT_EQ(lines[n - 1]["msg"], kJobFailed);
  EXPECT_EQ(lines[n - 1]["lparam"], -9);
  EXPECT_EQ(summary["result"], "failed");
  EXPECT_EQ(summary["files"], nlohmann::json::array());  // the file begun is no saved file
}

TEST_F(KrbJobSave, InputItCannotTakeExitsWithTwoAndAFolderFailsTheJob) {
  const std::string image = Card("--recordings 1 --sizes 160x120");
  const std::string text = dir.File("notes.txt");
  std::ofstream(text) << "not a folder\n";
  struct Case {
    std::string arguments;
    std::string words;
  };
  const Case cases[] = {
      {Quoted(image) + " --groups 0:1", "--out DIR is needed"},
      {Quoted(image) + " --groups 0:1 --out " + Quoted(text), "is not a folder"},
      {Quoted(image) + " --groups 0:1 --out " + Quoted(dir.File("missing")), "is not a folder"},
      {Quoted(image) + " --groups 0:1 --out " + Quoted(out) + " --option 4", "--option"},
      {Quoted(image) + " --groups 0:1 --out " + Quoted(out) + " --option 0", "--option"},
      {Quoted(image) + " --out " + Quoted(out), "--groups"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result r = Run("krbjob save-avi " + c.arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  // saving works on the card only: a folder of recordings gives the job's failure
  const std::string folder = dir.File("recordings");
  std::filesystem::create_directory(folder);
  ASSERT_EQ(Run("mkcard avi " + Quoted(folder + "/a.avi") + " --frames 6 --size 64x48").status, 0);
  const Result r = Run("krbjob save-avi " + Quoted(folder) + " --groups 0:1 --out " + Quoted(out));
  EXPECT_EQ(r.status, 1);
  nlohmann::json summary;
  EXPECT_EQ(Ids(Lines(r, &summary)), std::vector<int>{kJobFailed});
  EXPECT_EQ(summary["result"], "failed");
}
