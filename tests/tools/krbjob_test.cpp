// krbjob drives the engine through the flat interface as the windows do, on mkcard's cards and
// recordings: the list as one JSON object, play as one JSON line per message and a summary line, and
// exit status 2 with one line on standard error for input it cannot take.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixtures/TempDir.h"
#include "tools/ToolRun.h"

using tools_test::Result;

namespace {

// The build supplies the directory through the KRB_TOOLS_DIR macro; each command below starts with
// it, so the tools just built are the ones that run.
const std::string kTools = KRB_TOOLS_DIR;

// Numbers of the messages the lines name.
constexpr int kPlayerEnd = 8024, kPlayNext = 8027, kGSensorInfo = 8036, kPosition = 8037, kFileOpened = 8038,
              kFileInfo = 8039;

// Each test gets a fixture object, and with it a temporary directory, of its own. A play test runs
// the tool, splits its output with Lines and takes the message numbers with Ids, while a list test
// parses the output whole.
class KrbJob : public ::testing::Test {
 protected:
  Result Run(const std::string& command) { return tools_test::RunTool(kTools + "/" + command, dir); }
  static std::string Quoted(const std::string& path) { return "'" + path + "'"; }
  std::string Card(const std::string& name, const std::string& options) {
    const std::string image = dir.File(name);
    const Result made = Run("mkcard card " + Quoted(image) + " " + options);
    // An ASSERT would not compile in a function that returns a value. A failed mkcard is therefore
    // recorded here, and the test goes on with the path of an image that may not exist.
    EXPECT_EQ(made.status, 0) << made.err;
    return image;
  }
  // Every line of standard output is JSON; the last is the summary.
  static std::vector<nlohmann::json> Lines(const Result& r) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(r.out);
    // parse throws on a line that is not JSON, so a stray line of plain text in the output fails
    // the test.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  static std::vector<int> Ids(const std::vector<nlohmann::json>& lines) {
    std::vector<int> ids;
    // The last line is the summary and has no message number. Writing i + 1 < size() instead of i
    // < size() - 1 keeps empty output from wrapping the unsigned size around.
    for (size_t i = 0; i + 1 < lines.size(); ++i) ids.push_back(lines[i]["msg"].get<int>());
    return ids;
  }

  fixtures::TempDir dir;
};

}  // namespace

TEST_F(KrbJob, ListsACardWithItsSlotsAndLockFlags) {
  // Recordings are counted from 1 on mkcard's command line but from 0 in the list, so --locked 2
  // and --shock 2 both mean index 1.
  const std::string image = Card("card.img", "--recordings 3 --seconds 1 --fps 2 --locked 2 --shock 2 --password pw");
  const Result r = Run("krbjob list " + Quoted(image) + " --password pw");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["source_type"], 2);
  ASSERT_EQ(j["count"], 3);
  const auto& second = j["recordings"][1];
  EXPECT_EQ(second["index"], 1);
  EXPECT_EQ(second["name"], "PICT0002.AVI");
  // The name has the dot before the extension, the path has not.
  EXPECT_EQ(second["path"], "PICT0002AVI");
  EXPECT_EQ(second["slot"], 1);
  EXPECT_EQ(second["start"], "2026-03-14 09:01:00");
  // One second at 2 frames a second gives 2 frames.
  EXPECT_EQ(second["frames"], 2);
  EXPECT_EQ(second["fps"], 2);
  EXPECT_EQ(second["width"], 640);
  EXPECT_EQ(second["height"], 480);
  // 0x0A is the bits 0x08 and 0x02 together, on the recording that was both locked and given a
  // shock. Recording 0 was given neither and shows 0.
  EXPECT_EQ(second["event_flags"], 0x0A);
  EXPECT_EQ(second["no_frames"], 0);
  EXPECT_EQ(j["recordings"][0]["event_flags"], 0);
  EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST_F(KrbJob, ListsAFolderAndOneRecording) {
  ASSERT_EQ(Run("mkcard avi " + Quoted(dir.File("a.avi")) + " --frames 6 --size 64x48").status, 0);
  Result r = Run("krbjob list " + Quoted(dir.Path().string()));
  ASSERT_EQ(r.status, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  // The source type tells what was opened: 1 here for a folder, 2 for the card image above.
  EXPECT_EQ(j["source_type"], 1);
  ASSERT_EQ(j["count"], 1);
  EXPECT_EQ(j["recordings"][0]["name"], "a.avi");
  // A file in a folder has no place on a card, so its slot is null rather than a number that could
  // be taken for slot 0.
  EXPECT_TRUE(j["recordings"][0]["slot"].is_null());
  EXPECT_EQ(j["recordings"][0]["frames"], 6);
  r = Run("krbjob list " + Quoted(dir.File("a.avi")));
  ASSERT_EQ(r.status, 0) << r.err;
  j = nlohmann::json::parse(r.out);  // opening the file for playback prints no message lines
  EXPECT_EQ(j["count"], 1);
}

TEST_F(KrbJob, PlaysACardForSomeSecondsAsJsonLines) {
  const std::string image = Card("card.img", "--recordings 3 --seconds 2 --fps 10 --width 160 --height 120");
  const Result r = Run("krbjob play " + Quoted(image) + " --seconds 3");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r);
  // Six lines are five messages and the summary. The check has to stop the test here, because the
  // next comparison takes the first two message numbers without looking at the size.
  ASSERT_GE(lines.size(), 6u);
  const auto ids = Ids(lines);
  // the opening: G-sensor info, file opened, file info, position 0
  EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 2), (std::vector<int>{kGSensorInfo, 8035}));
  const auto opened = std::find(ids.begin(), ids.end(), kFileOpened);
  ASSERT_NE(opened, ids.end());
  // File info and position must follow file opened directly, with no other message between.
  // Messages before file opened are free apart from the first two, which is why it is searched for
  // and not expected at a fixed place.
  EXPECT_EQ(*(opened + 1), kFileInfo);
  EXPECT_EQ(*(opened + 2), kPosition);
  // Times may repeat but never go back, and starting at 0 rules out a negative first time.
  int64_t last = 0;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].contains("name"));
    EXPECT_TRUE(lines[i].contains("lparam") || lines[i].contains("data"));
    EXPECT_GE(lines[i]["t_ms"].get<int64_t>(), last);
    last = lines[i]["t_ms"];
  }
  const auto& summary = lines.back();
  // The counters are keyed by channel number written as text. Only bounds are checked, since the
  // number of frames shown within three seconds is not fixed.
  const int shown = summary["frames_shown"]["1"];
  EXPECT_GT(shown, 0);
  EXPECT_LE(shown, 60);  // the list holds 3 x 20 frames
  EXPECT_EQ(summary["frames_shown"]["2"], 0);
  EXPECT_EQ(summary["first_frame"], 0);
  const int switches = summary["switches"];
  // The summary must agree with the message lines: each play-next message is one switch, and n
  // switches mean n + 1 recordings played.
  EXPECT_EQ(static_cast<int>(std::count(ids.begin(), ids.end(), kPlayNext)), switches);
  EXPECT_EQ(summary["recordings_played"], switches + 1);
  EXPECT_GT(summary["audio_ms"].get<int>(), 0);
}

TEST_F(KrbJob, PlaysToTheEndOfTheListAcrossItsRecordings) {
  const std::string image = Card("card.img", "--recordings 2 --seconds 1 --fps 4 --width 160 --height 120");
  // Without --seconds, play runs until the list is through.
  const Result r = Run("krbjob play " + Quoted(image));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r);
  const auto ids = Ids(lines);
  // The end message comes once for the whole list, not once for each recording.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kPlayerEnd), 1);
  const auto& summary = lines.back();
  EXPECT_EQ(summary["switches"], 1);
  EXPECT_EQ(summary["recordings_played"], 2);
  // Frame numbers start again at 0 in each recording. Each one holds 1 x 4 frames, so the last is
  // 3 and not 7.
  EXPECT_EQ(summary["last_frame"], 3);
}

TEST_F(KrbJob, PlaysOneRecordingFile) {
  const std::string file = dir.File("a.avi");
  ASSERT_EQ(Run("mkcard avi " + Quoted(file) + " --frames 8 --size 64x48").status, 0);
  const Result r = Run("krbjob play " + Quoted(file) + " --channel 1");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r);
  const auto& summary = lines.back();
  // A list of one recording has nothing to switch to.
  EXPECT_EQ(summary["switches"], 0);
  // the message lines show, should this ever fail, which frames came before the end
  EXPECT_EQ(summary["last_frame"], 7) << r.out;
}

TEST_F(KrbJob, InputItCannotTakeExitsWithTwo) {
  const std::string image = Card("pw.img", "--recordings 1 --seconds 1 --fps 2 --password right");
  const std::string text = dir.File("notes.txt"), unreadable = dir.File("secret.avi");
  std::ofstream(text) << "neither a card nor a recording\n";
  std::ofstream(unreadable) << "x";
  struct Case {
    std::string command;
    std::string words;
  };
  // The option cases give the right password, so that the option itself is what gets refused. A
  // missing password is reported in the same words as a wrong one, and --index 1 is out of range
  // because the card holds index 0 only.
  const Case cases[] = {
      {"krbjob list " + Quoted(dir.File("missing.img")), "does not exist"},
      {"krbjob list " + Quoted(text), "neither a card image, a folder nor a recording"},
      {"krbjob list " + Quoted(image) + " --password wrong", "wrong password"},
      {"krbjob play " + Quoted(image), "wrong password"},
      {"krbjob play " + Quoted(image) + " --password right --index 1", "--index"},
      {"krbjob play " + Quoted(image) + " --password right --channel 3", "--channel"},
      {"krbjob play " + Quoted(image) + " --password right --seconds -1", "--seconds"},
      {"krbjob play", "expected one SOURCE"},
      {"krbjob list " + Quoted(image) + " --bogus", "unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const Result r = Run(c.command);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
    // The refusal must come before the first message line, so a program reading the output never
    // sees half a run.
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}
