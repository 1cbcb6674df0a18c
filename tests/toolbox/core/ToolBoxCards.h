// Card images for the tool box's tests: sparse images in a private folder, named by the drive table,
// with a small stand-in for the program file the format copies onto the card; and the checks that
// independent tools make of what the tool box left on a card.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/ProgramFile.h"
#include "platform/RawDeviceFaults.h"
#include "storage/cardwriter/CardWriterChecks.h"

namespace toolboxtest {

using fixtures::kGiB;
using fixtures::kMiB;

constexpr uint64_t kVolumeStart = 0x8000000;
constexpr uint64_t kPcAreaBytes = 120 * kMiB;
constexpr uint32_t kPcAreaSectors = 245760;

class ToolBoxCards {
 public:
  ToolBoxCards() {
    program_ = dir_.File("KRBViewer");
    std::vector<uint8_t> bytes(5000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 3 + 1);
    std::ofstream(program_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    platform::SetProgramFileOverride(program_);
  }
  ~ToolBoxCards() {
    platform::faults::Reset();
    platform::SetProgramFileOverride(std::nullopt);
  }

  // New sparse images of these sizes, the drive table's D:, E:, ... in this order.
  void Cards(const std::vector<uint64_t>& sizes) {
    images_.clear();
    scoped_.reset();
    for (size_t i = 0; i < sizes.size(); ++i) {
      images_.push_back(dir_.File("card" + std::to_string(i) + ".img"));
      fixtures::CreateSparseImage(images_.back(), sizes[i]);
    }
    scoped_ = std::make_unique<fixtures::ScopedCardImages>(images_);
  }
  const std::string& Image(size_t i = 0) const { return images_.at(i); }
  const fixtures::TempDir& Dir() const { return dir_; }
  const std::string& Program() const { return program_; }

  // A copy of the card's FAT area whose total is the area's own, as mtools and fsck.fat want it.
  std::string AreaCopy(size_t i = 0) const {
    const std::string copy = dir_.File("area" + std::to_string(i) + ".img");
    fixtures::CarveImage(Image(i), 0, kPcAreaBytes, copy);
    fixtures::Bytes total;
    total.U32(kPcAreaSectors);
    fixtures::WriteAt(copy, 32, total.Data());
    return copy;
  }

  // The bytes of a file in the card's FAT area as mtools reads them; empty when mcopy fails.
  std::optional<std::vector<uint8_t>> AreaFile(const std::string& name, size_t i = 0) const {
    const std::string out = dir_.File("from-card-" + name);
    std::remove(out.c_str());
    const auto run = fixtures::RunTool("MTOOLS_SKIP_CHECK=1 mcopy -n -i '" + AreaCopy(i) + "' '::" + name + "' '" + out + "'");
    if (run.exitCode != 0) return std::nullopt;
    std::ifstream in(out, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // What the card writer's own tests check of a formatted card: the recording volume's directory as
  // mtools lists it (recordings PICT0001 ... of 128 MiB each and no more), fsck.fat finding nothing
  // on the volume nor on the FAT area, the program copied onto the area.
  void ExpectRecorderLayout(uint32_t recordings, size_t i = 0) const {
    const std::string image = Image(i);
    const auto mdir = fixtures::RunTool("MTOOLS_SKIP_CHECK=1 mdir -a -i '" + image + "@@134217728' ::");
    ASSERT_EQ(mdir.exitCode, 0) << mdir.output;
    char name[32];
    for (uint32_t n : {1u, recordings}) {
      std::snprintf(name, sizeof name, "PICT%04u AVI  134217728", n);
      EXPECT_NE(mdir.output.find(name), std::string::npos) << name << "\n" << mdir.output;
    }
    std::snprintf(name, sizeof name, "PICT%04u", recordings + 1);
    EXPECT_EQ(mdir.output.find(name), std::string::npos) << mdir.output;
    const std::vector<uint8_t> boot = fixtures::ReadAt(image, kVolumeStart, 512);
    EXPECT_EQ(std::string(boot.begin() + 82, boot.begin() + 86), "PZFS");
    const uint32_t total = fixtures::ReadU32(boot, 32);
    const std::string volume = dir_.File("volume.img");
    fixtures::CarveImage(image, kVolumeStart, uint64_t(total) * 512, volume);
    EXPECT_EQ(fixtures::FsckFindings(volume), std::vector<std::string>{});
    std::remove(volume.c_str());
    EXPECT_EQ(fixtures::FsckFindings(AreaCopy(i)), std::vector<std::string>{});
    const auto program = AreaFile("KRBViewer", i);
    ASSERT_TRUE(program);
    std::ifstream in(program_, std::ios::binary);
    EXPECT_EQ(*program, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    // the image stays sparse
    EXPECT_LT(fixtures::AllocatedBytes(image), 64 * kMiB);
  }

 private:
  fixtures::TempDir dir_;
  std::string program_;
  std::vector<std::string> images_;
  std::unique_ptr<fixtures::ScopedCardImages> scoped_;
};

}  // namespace toolboxtest
