// The card-image builder checked by independent tools: mtools lists its recordings, fsck.fat accepts
// its recording volume, ffprobe reads a recording taken out of a slot.
#include "fixtures/CardImageBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "fixtures/Bytes.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"

namespace {

// Runs a shell command, returns its exit status and what it printed.
int RunTool(const std::string& command, std::string* output) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
  if (!pipe) return -1;
  std::array<char, 512> buf;
  output->clear();
  while (std::fgets(buf.data(), buf.size(), pipe.get())) *output += buf.data();
  const int status = ::pclose(pipe.release());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CardImageTest : public ::testing::Test {
 protected:
  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
};

}  // namespace

TEST_F(CardImageTest, RecorderLayout) {
  fixtures::CardImageSpec spec;
  spec.recordings.resize(2);
  spec.lockWords[1] = fixtures::kLockShock;
  const fixtures::CardLayout layout = fixtures::BuildCardImage(image, spec);
  EXPECT_EQ(layout.fileCount, 30u);  // a 4 GiB card: 30 files of 128 MiB behind 128 MiB of other areas

  const auto s0 = fixtures::ReadAt(image, 0, 512);
  EXPECT_EQ(std::string(s0.begin() + 43, s0.begin() + 54), "PZFSFATDISK");
  EXPECT_EQ(fixtures::ReadU32(s0, 32), (4ull << 30) / 512);
  const auto vbr = fixtures::ReadAt(image, fixtures::kCardVolumeStart, 512);
  EXPECT_EQ(std::string(vbr.begin() + 82, vbr.begin() + 87), "PZFS ");
  EXPECT_EQ(vbr[510], 0x55);
  EXPECT_EQ(fixtures::ReadAt(image, 0x7800000, 1)[0], 0xFF);

  const auto lock = fixtures::ReadAt(image, layout.LockMapAddr(), 4);
  EXPECT_EQ(fixtures::ReadU16(lock, 2), fixtures::kLockShock);
  const auto sig = fixtures::ReadAt(image, layout.SignatureAddr(), 8);
  EXPECT_EQ(std::string(sig.begin(), sig.begin() + 2), "PZ");
  EXPECT_EQ(sig[6], 0xAA);

  const auto rec = fixtures::ReadAt(image, layout.SlotAddr(1), 512);
  EXPECT_EQ(std::string(rec.begin(), rec.begin() + 4), "QIFF");
  EXPECT_EQ(fixtures::ReadU16(rec, 338), 0x4B52);
  EXPECT_EQ(std::string(rec.begin() + 508, rec.begin() + 512), "movi");
  EXPECT_EQ(fixtures::ReadAt(image, layout.SlotAddr(1) + 0x7FF8000, 4), (std::vector<uint8_t>{'P', 'Z', 'G', 'I'}));

  const fixtures::CardLayout found = fixtures::ReadCardLayout(image);
  EXPECT_EQ(found.dataStart, layout.dataStart);
  EXPECT_EQ(found.fileCount, layout.fileCount);
}

TEST_F(CardImageTest, MtoolsListsTheRecordings) {
  fixtures::CardImageSpec spec;
  spec.recordings.resize(3);
  fixtures::BuildCardImage(image, spec);
  std::string out;
  ASSERT_EQ(RunTool("mdir -i '" + image + "@@134217728' ::", &out), 0) << out;
  EXPECT_NE(out.find("PICT0001 AVI  134217728"), std::string::npos) << out;
  EXPECT_NE(out.find("PICT0030 AVI"), std::string::npos) << out;
  EXPECT_NE(out.find("30 files"), std::string::npos) << out;
}

TEST_F(CardImageTest, FsckAcceptsTheRecordingVolume) {
  fixtures::CardImageSpec spec;
  spec.recordings.resize(2);
  spec.lockWords[0] = fixtures::kLockManual;
  const fixtures::CardLayout layout = fixtures::BuildCardImage(image, spec);
  const std::string volume = dir.File("volume.img");
  fixtures::CarveImage(image, fixtures::kCardVolumeStart, layout.cardSize - fixtures::kCardVolumeStart, volume);
  // The recorder keeps its signature and settings sectors inside the root cluster, where a FAT checker
  // reads them as directory entries with bad names; they are not part of the FAT structure under test.
  const std::vector<uint8_t> zeros(1024, 0);
  fixtures::WriteAt(volume, layout.SignatureAddr() - fixtures::kCardVolumeStart, zeros);
  std::string out;
  EXPECT_EQ(RunTool("fsck.fat -n '" + volume + "'", &out), 0) << out;
  EXPECT_NE(out.find("30 files"), std::string::npos) << out;
}

TEST_F(CardImageTest, FfprobeReadsARecordingFromItsSlot) {
  fixtures::CardImageSpec spec;
  fixtures::CardRecordingSpec r;
  r.qiff = false;  // the plain magic, which a standard reader accepts
  r.fps = 5;
  r.seconds = 3;
  spec.recordings = {r};
  const fixtures::CardLayout layout = fixtures::BuildCardImage(image, spec);
  const std::string file = dir.File("PICT0001.AVI");
  fixtures::CarveImage(image, layout.SlotAddr(0), 4 << 20, file);
  std::string out;
  ASSERT_EQ(RunTool("ffprobe -v error -count_frames -select_streams v -show_entries stream=codec_name,nb_read_frames,width "
                "-of compact '" + file + "'",
                &out),
            0)
      << out;
  EXPECT_NE(out.find("codec_name=mjpeg"), std::string::npos) << out;
  EXPECT_NE(out.find("width=640"), std::string::npos) << out;
  EXPECT_NE(out.find("nb_read_frames=15"), std::string::npos) << out;
}
