// The tools tell the truth about what goes wrong: each failure gives its exit status (2 for input the
// command cannot take, 3 for an enciphered recording without its key) and one line on standard error
// that names it; numbers are decimal and in range; --help explains every option.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "storage/cardwriter/CardWriterChecks.h"
#include "tools/ToolRun.h"

using fixtures::kGiB;
using fixtures::kMiB;
using tools_test::Result;

namespace {

// The directory comes from the build's KRB_TOOLS_DIR macro. Tests that need env before the program
// build the command from this constant themselves, because Run always puts the path first.
const std::string kTools = KRB_TOOLS_DIR;

class ToolErrors : public ::testing::Test {
 protected:
  Result Run(const std::string& command) { return tools_test::RunTool(kTools + "/" + command, dir); }
  std::string Quoted(const std::string& path) { return "'" + path + "'"; }
  // A recorder card as mkcard makes it: 4 GiB, three recordings.
  std::string Card(const std::string& name) {
    const std::string image = dir.File(name);
    const Result made = Run("mkcard card " + Quoted(image) + " --seconds 1 --fps 2");
    EXPECT_EQ(made.status, 0) << made.err;
    return image;
  }

  fixtures::TempDir dir;
};

// Exactly one line, and it says what it must.
void ExpectOneLine(const Result& r, const std::string& words) {
  // Counting line ends also catches a message without a final newline, which would count as 0, and
  // empty output.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find(words), std::string::npos) << r.err;
}

}  // namespace

TEST_F(ToolErrors, ACardThatDoesNotOpenIsPrintedAndNamedInWords) {
  const std::string empty = dir.File("empty.img"), text = dir.File("passwd.img"), cut = Card("cut.img"),
                    plain = Card("plain.img");
  // Opening and closing the stream leaves a file of 0 bytes, which has no sector 0 to read.
  std::ofstream(empty).close();
  std::ofstream(text) << "root:x:0:0:root:/root:/bin/bash\n";
  // The cut leaves the first MiB, boot signature included, but not the recording volume behind it.
  // This image therefore passes the check the text file fails and stops at the next one.
  std::filesystem::resize_file(cut, 1 * kMiB);
  // A plain FAT32 format over a recorder card gives a sound volume that only lacks the recorder's
  // label, which is the last of the four failures.
  ASSERT_EQ(Run("mkcard pcformat " + Quoted(plain)).status, 0);
  struct Case {
    std::string image;
    int init;
    std::string words;
  };
  // Each image gets one step further than the one before it, and each step has its own code and
  // wording. A change in the order of the checks would show up here as a wrong code.
  const Case cases[] = {
      {empty, -1, "the card does not answer"},
      {text, -3, "not a recorder card: sector 0 carries no boot signature"},
      {cut, -4, "not a recorder card: no recording volume"},
      {plain, -5, "not a recorder card: its first partition is not labelled PZFS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    const Result r = Run("krbinspect card " + Quoted(c.image));
    EXPECT_EQ(r.status, 2);
    ExpectOneLine(r, c.words);
    // The JSON is printed even though the exit status is 2, so a caller can read the code as well
    // as the message.
    EXPECT_EQ(nlohmann::json::parse(r.out)["init"], c.init);
  }
}

// Names on the card are bytes, not UTF-8: a byte of the recorder's code page is shown, never fatal.
TEST_F(ToolErrors, CardNamesThatAreNoUtf8AreListedEscaped) {
  const std::string image = Card("card.img");
  const fixtures::CardLayout layout = fixtures::ReadCardLayout(image);
  // The name starts at the entry's first byte, so offset 4 is the first 0 of PICT0003. 0xB0 can
  // only continue a character in UTF-8, never begin one, so the name is no valid text. The listing
  // must show it as a backslash, xB0 and the remaining 003.
  fixtures::WriteAt(image, layout.DirEntryAddr(2) + 4, std::vector<uint8_t>{0xB0});
  const Result r = Run("krbinspect card " + Quoted(image));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["entries"][2]["name"], "PICT\\xB0003.AVI");
  // The entry beside it keeps its ordinary name.
  EXPECT_EQ(j["entries"][0]["name"], "PICT0001.AVI");
}

TEST_F(ToolErrors, AnEncipheredRecordingSaysItsKeyIsMissingOrWrong) {
  const std::string file = dir.File("enc.avi");
  ASSERT_EQ(Run("mkcard avi " + Quoted(file) + " --frames 5 --size 64x48 --password right").status, 0);
  Result r = Run("krbinspect avi " + Quoted(file));
  // Status 3 is kept for a recording that needs a key, whether the key is missing or wrong; the
  // wording tells the two apart.
  EXPECT_EQ(r.status, 3);
  ExpectOneLine(r, "is enciphered and its key is missing");
  r = Run("krbinspect avi --password wrong " + Quoted(file));  // the option before the file
  EXPECT_EQ(r.status, 3);
  ExpectOneLine(r, "is enciphered and its key is wrong");
  r = Run("krbinspect avi " + Quoted(file) + " --password right");
  EXPECT_EQ(r.status, 0) << r.err;
  // All five frames read back is the proof that the right key was applied, beyond the exit status.
  EXPECT_EQ(nlohmann::json::parse(r.out)["video_read"], 5);
  // an ordinary file that is no recording is not called enciphered
  const std::string junk = dir.File("junk.avi");
  // The file begins like a RIFF file but holds no recording, so it must give status 2 and not be
  // reported as enciphered.
  std::ofstream(junk) << "RIFF....WAVEfmt ";
  r = Run("krbinspect avi " + Quoted(junk));
  EXPECT_EQ(r.status, 2);
  ExpectOneLine(r, "cannot read");
}

TEST_F(ToolErrors, NumbersAreDecimalAndInRange) {
  const std::string file = Quoted(dir.File("n.avi"));
  struct Case {
    std::string command;
    std::string words;
  };
  // Several values are chosen for what a careless conversion would make of them. 4294967297 is
  // 2^32 + 1 and would become 1 in 32 bits, 4294967936 is 2^32 + 640 and would pass as a width of
  // 640, and the long row of nines exceeds 64 bits as well. 70000 is beyond the 65535 that 16 bits
  // hold. A leading blank, a minus sign, 0x and an empty list item are refused as not decimal.
  const Case refused[] = {
      {"mkcard avi " + file + " --frames 4294967297", "--frames: 4294967297 is out of range"},
      {"mkcard avi " + file + " --frames 99999999999999999999999", "--frames: 99999999999999999999999 is out of range"},
      {"mkcard avi " + file + " --frames 0x10", "--frames: not a decimal number: 0x10"},
      {"mkcard avi " + file + " --frames ' 5'", "--frames: not a decimal number"},
      {"mkcard avi " + file + " --size 4294967936x480", "--size: 4294967936 is out of range"},
      {"mkcard avi " + file + " --part-limit -5", "--part-limit: not a decimal number: -5"},
      {"mkcard avi " + file + " --frames", "--frames: value missing"},
      {"mkcard avi " + file + " --fames 5", "unknown option --fames"},
      {"mkcard card " + Quoted(dir.File("c.img")) + " --owner 70000", "--owner: 70000 is out of range"},
      {"mkcard card " + Quoted(dir.File("c.img")) + " --locked 1,,2", "--locked: not a decimal number"},
      {"mkcard card " + Quoted(dir.File("c.img")) + " --settings 0,1,1,0,4,5,21", "--settings: 21 is out of range"},
      {"mkcard card " + Quoted(dir.File("c.img")) + " --size 1000", "--size: 1000 is out of range"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.command);
    const Result r = Run(c.command);
    EXPECT_EQ(r.status, 2);
    ExpectOneLine(r, c.words);
  }
  // The refused card commands must not leave an image behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(dir.File("c.img")));
  // a leading zero is still decimal: 010 frames are ten
  ASSERT_EQ(Run("mkcard avi --frames 010 --size 64x48 " + file).status, 0);
  // Read as octal, 010 would give 8 frames; the count of 10 shows how it was taken.
  const Result r = Run("krbinspect avi " + file);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["video_read"], 10);
}

// Every option of every command is explained by --help, which exits 0.
TEST_F(ToolErrors, HelpExplainsEveryOption) {
  struct Case {
    std::string tool;
    std::vector<std::string> words;  // the commands and options it must name
  };
  // When a command gains an option, add it here too: the test looks for these words only and
  // cannot notice one that is missing from the list.
  const Case cases[] = {
      {"mkcard", {"mkcard card IMAGE", "mkcard pcformat IMAGE", "mkcard avi FILE", "--size", "--recordings", "--locked",
                  "PICT0001 is 1", "--shock", "--width", "--height", "--fps", "--seconds", "--owner", "--riff",
                  "--user-data", "--password", "--settings R,F,T,M,X,Y,Z", "at least 4 GiB", "--frames", "--audio",
                  "--part-limit"}},
      {"krbinspect", {"krbinspect card IMAGE", "krbinspect drives", "krbinspect avi FILE", "--password",
                      "KRBVIEWER_CARD_IMAGES"}},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.tool + " --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // EXPECT lets the loop go on, so one run names each word the help text lacks.
    for (const std::string& w : c.words) EXPECT_NE(r.out.find(w), std::string::npos) << c.tool << ": " << w;
  }
  // The option also works after a command name, not only in its place.
  const Result one = Run("mkcard card --help");
  EXPECT_EQ(one.status, 0);
  EXPECT_NE(one.out.find("--settings"), std::string::npos);
  // Without a command the tool fails with status 2, and its one line points to the help instead of
  // printing all of it.
  const Result none = Run("mkcard");
  EXPECT_EQ(none.status, 2);
  ExpectOneLine(none, "mkcard --help");
}

TEST_F(ToolErrors, DrivesRefusesArgumentsAndNamesAMissingImage) {
  Result r = Run("krbinspect drives extra");
  EXPECT_EQ(r.status, 2);
  ExpectOneLine(r, "drives: takes no argument");
  const std::string missing = dir.File("gone.img");
  // env sets the variable for this one child process, so the test's own environment stays as it
  // was.
  r = tools_test::RunTool("env KRBVIEWER_CARD_IMAGES=" + Quoted(missing) + " " + kTools + "/krbinspect drives", dir);
  EXPECT_EQ(r.status, 2);
  ExpectOneLine(r, missing + ", which does not exist");
  // Even with an image missing, the output is valid JSON with its drives member.
  EXPECT_TRUE(nlohmann::json::parse(r.out).contains("drives"));
}

// A FIFO would block the reader for ever: it is refused before it is opened.
TEST_F(ToolErrors, OnlyRegularFilesAndBlockDevicesAreRead) {
  const std::string fifo = dir.File("pipe.avi");
  // Nothing ever writes to this pipe, so a tool that opened it for reading would hang and the test
  // with it, rather than fail.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Result r = Run("krbinspect avi " + Quoted(fifo));
  EXPECT_EQ(r.status, 2);
  ExpectOneLine(r, "is not a regular file or a block device");
  r = Run("krbinspect card " + Quoted(fifo));
  EXPECT_EQ(r.status, 2);
  // The card command words the refusal differently from the avi command, so the two messages are
  // checked apart.
  ExpectOneLine(r, "is not a card image file");
  r = Run("krbinspect avi " + Quoted(dir.File("none.avi")));
  EXPECT_EQ(r.status, 2);
  ExpectOneLine(r, "does not exist");
}

// A card the plain format does not fit is refused before anything is written, with the reason.
TEST_F(ToolErrors, PcformatRefusesWhatItCannotFormatAndLeavesItAsItWas) {
  const std::string tiny = dir.File("tiny.img"), small = dir.File("small.img"), large = dir.File("large.img");
  // 1221 bytes is no whole number of 512-byte sectors: two sectors and 197 bytes. The pattern
  // keeps the low byte of i * 13, so byte 100 is 1300 - 1280 = 20, and a write over it would show
  // up in the comparison.
  std::vector<uint8_t> bytes(1221);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13);
  fixtures::CreateSparseImage(tiny, 0);
  fixtures::WriteAt(tiny, 0, bytes);
  fixtures::CreateSparseImage(small, 256 * kMiB);
  // The bytes go from offset 1000 to 2220, across sectors 1 to 4, where a format begun too early
  // could overwrite them.
  fixtures::WriteAt(small, 1000, bytes);
  fixtures::CreateSparseImage(large, 128 * kGiB);
  struct Case {
    std::string image;
    std::string words;
  };
  for (const Case& c : {Case{tiny, "too small for a FAT32 volume"}, Case{small, "too small for a FAT32 volume"}}) {
    SCOPED_TRACE(c.image);
    const std::string before = dir.File("before.img");
    // The copy is made before the command runs, and holes stay holes, so 256 MiB takes up little
    // space.
    ASSERT_EQ(fixtures::RunTool("cp --sparse=always " + Quoted(c.image) + " " + Quoted(before)).exitCode, 0);
    const Result r = Run("mkcard pcformat " + Quoted(c.image));
    EXPECT_EQ(r.status, 2);
    ExpectOneLine(r, c.words);
    // cmp also fails when the lengths differ, so an image that was enlarged or cut is noticed as
    // well.
    EXPECT_EQ(fixtures::RunTool("cmp " + Quoted(before) + " " + Quoted(c.image)).exitCode, 0) << "byte-identical";
    // Both rounds use the same name for the copy, so it is removed before the next one.
    std::filesystem::remove(before);
  }
  // 128 GiB of holes: nothing written means nothing allocated
  const Result refused = Run("mkcard pcformat " + Quoted(large));
  EXPECT_EQ(refused.status, 2);
  ExpectOneLine(refused, "larger than 64 GiB");
  // The image was created as one hole, so a single sector written would already allocate space.
  // This replaces a comparison that would have to read 128 GiB.
  EXPECT_EQ(fixtures::AllocatedBytes(large), 0u);
  // 137438953472 is 2^37, that is 128 GiB. The limit for a recorder card is 128 MiB above the one
  // for the plain format.
  const Result r = Run("mkcard card " + Quoted(dir.File("big.img")) + " --size 137438953472");
  EXPECT_EQ(r.status, 2);
  ExpectOneLine(r, "larger than 64 GiB + 128 MiB");
  // The size is refused before the image file is created.
  EXPECT_FALSE(std::filesystem::exists(dir.File("big.img")));
}

// Trace lines stand in for a debugger's output: a tool prints them only when KRB_TRACE asks.
TEST_F(ToolErrors, TracesOnlyWhenAskedFor) {
  const std::string image = Card("card.img");
  // The variable is removed explicitly, so a KRB_TRACE set in the shell that runs the tests cannot
  // spoil the check for empty standard error.
  Result r = tools_test::RunTool("env -u KRB_TRACE " + kTools + "/krbinspect card " + Quoted(image), dir);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  r = tools_test::RunTool("env KRB_TRACE=1 " + kTools + "/krbinspect card " + Quoted(image), dir);
  ASSERT_EQ(r.status, 0);
  // Traces go to standard error and leave the exit status at 0; the command's result does not
  // depend on them.
  EXPECT_NE(r.err.find("QDiskSystem::Init() - Open drive D , Physical ID 0"), std::string::npos) << r.err;
}
