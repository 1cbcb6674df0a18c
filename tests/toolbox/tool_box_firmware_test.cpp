// Firmware uploads through the tool box's three buttons, on a card formatted by the card writer: the
// length and sum checks, the slot, the header sector, and what is refused with nothing written.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/jobs/CardChanges.h"
#include "platform/TimeZone.h"
#include "toolbox/ToolBoxRig.h"
#include "toolbox/core/FirmwareImage.h"
#include "viewer/settings/FolderChooser.h"

using namespace toolboxtest;
using enum toolbox::CFormatDlgIds::ControlId;

namespace {

// Byte offsets on the card: 0x78 = 120 and 0x7D = 125, each times 1 MiB.
constexpr uint64_t kSlot120 = 0x7800000, kSlot125 = 0x7D00000;
// 102400 bytes are 200 sectors of 512.
constexpr uint64_t kBlock = 102400;

// Stores the lowest byte first: 0x12345678 becomes 78 56 34 12. The caller makes sure that at + 4
// lies within the buffer.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Adds up 16-bit little-endian words, wrapping at 32 bits. An odd last byte counts as a word with
// a zero high byte: 01 02 03 gives 0x0201 + 0x0003 = 0x0204.
uint32_t Sum(const std::vector<uint8_t>& b, size_t from, size_t count) {
  uint32_t s = 0;
  for (size_t i = from; i < from + count; i += 2) s += b[i] | (i + 1 < from + count ? b[i + 1] << 8 : 0);
  return s;
}

// A firmware file: a pattern, with the region sum at 0xFFC unless told otherwise.
struct Firmware {
  size_t length = 655360;
  // Added to the correct sum, so 0 gives a valid file and anything else a wrong one.
  int checksumOffBy = 0;
  bool magic = false;
  uint32_t slotWord = 0;
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b(length);
    // i * 7 alone repeats every 256 bytes and would make all sectors alike. Adding the sector
    // number i >> 9 makes neighbouring sectors differ, so a shifted or swapped one shows.
    for (size_t i = 0; i < length; ++i) b[i] = uint8_t(i * 7 + (i >> 9));
    if (magic) std::copy_n("PZBOOT", 6, b.begin());
    if (length >= 0xA81F8 + 4) Put32(b, 0xA81F8, slotWord);
    if (length >= 0xA0000) Put32(b, 0xFFC, 0);
    // The region runs from 0x1000 to 0xA0000 = 655360, the default length. The magic and the sum's
    // own place lie before it and the slot word behind it, so none of them changes the sum.
    const uint32_t region = length >= 0xA0000 ? Sum(b, 0x1000, 0x9F000) : 0;
    if (length >= 0x1000) Put32(b, 0xFFC, region + uint32_t(checksumOffBy));
    return b;
  }
};

class FirmwareUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.cards.Cards({4 * kGiB});
    const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
    int error = 0;
    ASSERT_TRUE(PZ_FormatCard(rig.Controller(), "D:\\", pcArea.data(), uint32_t(pcArea.size()), nullptr, nullptr, &error));
    // The chooser returns whatever chosen holds when it is called, so a test can change it after
    // SetUp. An empty value stands for a cancelled dialog.
    viewer::SetChooser([this](const viewer::ChooserRequest& r) {
      requests.push_back(r);
      return chosen;
    });
  }
  // The chooser captures this fixture, so it has to go before the fixture does.
  void TearDown() override { viewer::SetChooser(nullptr); }

  // Runs one upload button with the file; the sectors it changed.
  std::vector<uint64_t> Upload(int button, const std::vector<uint8_t>& file) {
    const std::string path = rig.cards.Dir().File("fw.bin");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    chosen = path;
    const std::string before = rig.cards.Dir().File("before.img");
    fixtures::CopyCardImage(rig.cards.Image(), before);
    // Leaves just this upload's messages in the list when Upload is called several times in one
    // test.
    rig.boxes.clear();
    // A new tool box for each upload, since the one before may have closed itself. It stays in the
    // member so that the test can check afterwards whether it is still visible.
    box = rig.Open();
    Click(box.get(), button);
    return fixtures::ChangedSectors(before, rig.cards.Image());
  }

  platform::ScopedTimeZone utc{"UTC"};  // the time zone the format wrote: the upload leaves it as it is
  ToolBoxRig rig;
  std::optional<std::string> chosen;
  std::vector<viewer::ChooserRequest> requests;
  // Declared after rig and therefore destroyed before it.
  std::unique_ptr<toolbox::CFormatDlg> box;
};

}  // namespace

TEST_F(FirmwareUpload, LengthsAndSumsDecideWhatReachesTheCard) {
  struct Case {
    const char* what;
    Firmware firmware;
    uint32_t message;
    bool written, closes;
  };
  // Message 313 covers two outcomes: a file refused for its length leaves the tool box open, while
  // a wrong checksum closes it. Neither writes anything.
  const Case cases[] = {
      {"one byte short", {655359}, 313, false, false},
      {"the shortest", {655360}, 312, true, true},
      {"odd length", {655361}, 312, true, true},
      {"the longest file runs past every slot", {8388096}, 313, false, false},
      {"one byte too long", {8388097}, 313, false, false},
      {"checksum off by one", {655360, 1}, 313, false, true},
      {"the magic needs no checksum", {655360, 12345, true}, 312, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> file = c.firmware.Bytes();
    const std::vector<uint64_t> changed = Upload(IDC_FW_UPLOAD, file);
    ASSERT_EQ(rig.Texts().size(), 2u);
    EXPECT_EQ(rig.Texts()[0], rig.S(311));
    EXPECT_EQ(rig.Texts()[1], rig.S(c.message));
    EXPECT_EQ(!changed.empty(), c.written);
    EXPECT_EQ(!box->isVisible(), c.closes);
    if (!c.written) continue;
    // the header sector: the whole-file sum and the size raised to 512, zeros behind
    const uint64_t size = (file.size() + 511) / 512 * 512;
    std::vector<uint8_t> header(512, 0);
    Put32(header, 0, Sum(file, 0, file.size()));
    // An odd file of 655361 bytes is entered as 1281 sectors, 655872 bytes, while the sum above
    // covers just the bytes of the file.
    Put32(header, 4, uint32_t(size));
    EXPECT_EQ(fixtures::ReadAt(rig.cards.Image(), kSlot125, 512), header);
    EXPECT_EQ(fixtures::ReadAt(rig.cards.Image(), kSlot125 + 512, file.size()), file);
    // whole blocks, nothing beyond them
    const uint64_t end = kSlot125 + 512 + (size + 512 + kBlock - 1) / kBlock * kBlock;
    // With 655360 bytes, adding 512 and rounding up gives 7 blocks, so changes must stay below the
    // slot's start + 512 + 716800.
    for (uint64_t sector : changed) {
      EXPECT_GE(sector, kSlot125);
      EXPECT_LT(sector, end);
    }
  }
  EXPECT_EQ(requests.back().title, rig.S(334));
  EXPECT_NE(requests.back().filter.find("*.bin"), std::string::npos);
}

TEST_F(FirmwareUpload, TheSlotWordOrTheButtonChoosesTheSlot) {
  struct Case {
    int button;
    Firmware firmware;
    uint64_t slot;
  };
  // 0xA8200 is 688,640 bytes, just long enough to hold the slot word at 0xA81F8. The last two rows
  // give the word that points to the other slot, to show that the button wins over it.
  const Case cases[] = {
      {IDC_FW_UPLOAD, {0xA8200, 0, false, 1}, kSlot120},  // above 688,632 bytes with a slot word
      {IDC_FW_UPLOAD, {0xA8200, 0, false, 0}, kSlot125},
      {IDC_FW_UPLOAD, {655360}, kSlot125},
      {IDC_UPLOAD_120M, {0xA8200, 0, false, 0}, kSlot120},
      {IDC_UPLOAD_125M, {0xA8200, 0, false, 1}, kSlot125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.button) + " " + std::to_string(c.slot));
    const std::vector<uint64_t> changed = Upload(c.button, c.firmware.Bytes());
    EXPECT_EQ(rig.Texts().back(), rig.S(312));
    ASSERT_FALSE(changed.empty());
    // The lowest changed sector is the header, which sits at the very start of the slot.
    EXPECT_EQ(changed.front(), c.slot);
    EXPECT_LT(changed.back(), c.slot + 0x300000);
  }
  EXPECT_EQ(requests.back().filter, "*.* (*)");
}

TEST_F(FirmwareUpload, AnImageBeyondItsSlotIsRefusedBeforeAnythingIsWritten) {
  // 3,072,000 bytes fit the 120 MiB slot but not the 125 MiB one, which the recording volume follows
  Firmware large{3072000};
  std::vector<uint64_t> changed = Upload(IDC_UPLOAD_125M, large.Bytes());
  EXPECT_EQ(rig.Texts().back(), rig.S(313));
  EXPECT_TRUE(changed.empty());
  EXPECT_TRUE(box->isVisible());
  // The same file again, so the button alone makes the difference. The slots lie 0x500000 =
  // 5,242,880 bytes apart, which leaves room for the image and its header.
  changed = Upload(IDC_UPLOAD_120M, large.Bytes());
  EXPECT_EQ(rig.Texts().back(), rig.S(312));
  EXPECT_EQ(changed.front(), kSlot120);
  EXPECT_LT(changed.back(), kSlot125);
}

TEST_F(FirmwareUpload, CancelledDeclinedOrNotOurCard) {
  chosen.reset();
  rig.boxes.clear();
  box = rig.Open();
  // Clicked directly because Upload would fill chosen again. The question 311 comes before the
  // file dialog, so it is recorded even though the choice is cancelled.
  Click(box.get(), IDC_FW_UPLOAD);
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(311)});
  EXPECT_TRUE(box->isVisible()) << "a cancelled file dialog leaves the tool box open";
  rig.answer = controls::IDNO;
  // Upload supplies a valid file, so the No is what stops this one.
  EXPECT_TRUE(Upload(IDC_FW_UPLOAD, Firmware{}.Bytes()).empty());
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(311)});
  EXPECT_TRUE(box->isVisible());
  // Back to Yes, or the next upload would end at the question and not reach the check of the card.
  rig.answer = controls::IDYES;
  // an ordinary PC format: not this system's card
  ASSERT_TRUE(PZ_FormatFAT32(rig.Controller(), "D:\\", nullptr, nullptr));
  EXPECT_TRUE(Upload(IDC_FW_UPLOAD, Firmware{}.Bytes()).empty());
  EXPECT_EQ(rig.Texts().back(), rig.S(301));
  EXPECT_FALSE(box->isVisible());
  // no card at all in the drive box
  rig.cards.Cards({});
  rig.boxes.clear();
  box = rig.Open();
  Click(box.get(), IDC_FW_UPLOAD);
  // Without a drive the command ends at 304 and the question 311 is not asked.
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(304)});
}
