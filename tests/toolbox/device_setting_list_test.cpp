// The compiled settings table in the typed settings list, the settings image built from its rows, and
// the settings file the tool box writes onto the card.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <fstream>
#include <QComboBox>
#include <QLineEdit>

#include "controls/list/CSettingCtrl.h"
#include "controls/misc/CDateTimeCtrl.h"
#include "engine/jobs/CardChanges.h"
#include "toolbox/DeviceSettingList.h"
#include "toolbox/ToolBoxRig.h"
#include "toolbox/core/DeviceSettingTable.h"

using namespace toolboxtest;
using enum toolbox::CFormatDlgIds::ControlId;
using controls::CSettingCtrl;
using toolbox::g_SettingTable;

namespace {

// The image every default of the compiled table gives (no date or time chosen, no text).
std::vector<uint8_t> DefaultImage() {
  // The image is always 49 bytes. For groups such as 3 and 19 the offset is the group id itself,
  // and bytes not set below stay 0.
  std::vector<uint8_t> image(49, 0);
  for (int g = 2; g <= 7; ++g) image[size_t(g)] = 8;
  image[14] = 1;   // secure mode off
  image[19] = 21;  // +9:00
  return image;
}

// Chooses an item as a user would. Qt emits activated only for a user's own choice, so the list's
// handler is called directly with the group's control id. The group must have a row, since
// FindRowById gives -1 for one that is left out.
void Select(CSettingCtrl& list, int group, const QString& text) {
  const int row = list.FindRowById(group);
  QComboBox* choice = list.RowChoice(row);
  const int item = choice->findText(text);
  // A text that is not found ends only this helper; the calling test goes on with the old choice.
  ASSERT_GE(item, 0) << text.toStdString();
  choice->setCurrentIndex(item);
  list.OnSelchangeCombo(CSettingCtrl::kChoiceIdBase + group);
}

// The rig is declared before the list, so the language is in place when the list is filled, and
// the rig outlives the list. The table is global and other tests change it, so it is set afresh
// before InitList reads it.
struct CompiledList {
  explicit CompiledList(platform::LANGID language) : rig(language) {
    g_SettingTable = toolbox::CompiledSettingTable();
    list.resize(520, 400);
    list.InitList(g_SettingTable, toolbox::UiTextCallback());
  }
  // A failed build is recorded here and returned as an empty vector, so the caller's comparison
  // fails too instead of reading an empty optional.
  std::vector<uint8_t> Image() {
    const auto image = toolbox::BuildDeviceSettingImage(list);
    EXPECT_TRUE(image);
    return image ? *image : std::vector<uint8_t>{};
  }
  ToolBoxRig rig;
  CSettingCtrl list;
};

}  // namespace

TEST(DeviceSettingList, TheCompiledTableMakesTwentyTwoRowsAtTheirImageOffsets) {
  CompiledList c(platform::kLangEnglish);
  ASSERT_EQ(c.list.GetItemCount(), 22) << "the vehicle type is not shown";
  EXPECT_EQ(c.list.FilteredEditCount(), 7);
  // The row index is the offset in the image, not the place in the list. The date of group 20
  // takes four bytes, so group 21 starts at 24; the text of group 22 runs from 33 to the end at
  // 48.
  EXPECT_EQ(c.list.GetRowIndex(c.list.FindRowById(20)), 20);
  EXPECT_EQ(c.list.GetRowIndex(c.list.FindRowById(21)), 24);
  EXPECT_EQ(c.list.GetRowIndex(c.list.FindRowById(22)), 33);
  EXPECT_EQ(c.list.GetRowIndex(c.list.FindRowById(19)), 19);
  // Group 9 has no row, yet its byte keeps its place in the image as 0, so the offsets after it do
  // not move.
  EXPECT_EQ(c.list.FindRowById(9), -1);
  EXPECT_EQ(c.list.topLevelItem(0)->text(0), "recording quality");
  EXPECT_EQ(c.list.RowChoice(1)->itemText(0), "30 fps");
  EXPECT_EQ(c.Image(), DefaultImage());
  guitest::SaveScreenshot(guitest::Grab(&c.list), "setting-list");
}

TEST(DeviceSettingList, TheRecorderLanguageChoosesTheSoundTypesAndTheDriveAssist) {
  CompiledList c(platform::kLangJapanese);
  EXPECT_EQ(c.list.topLevelItem(0)->text(0), "録画画素数");
  // The pointer is used across both language changes below, so the list must refill this combo box
  // in place and not replace it.
  QComboBox* sound = c.list.RowChoice(c.list.FindRowById(11));
  ASSERT_EQ(sound->count(), 4);
  EXPECT_EQ(sound->currentText(), "音声");
  // Row 18 is the recorder's language, not that of the window: the texts stay Japanese while the
  // voice type drops out and the selection falls to the beep. Groups 5 to 8 are disabled with it,
  // but group 4 is not.
  Select(c.list, 18, "English");
  EXPECT_EQ(c.list.Mode(), 1);
  ASSERT_EQ(sound->count(), 3);
  EXPECT_EQ(sound->currentText(), "Beep音");
  for (int g = 5; g <= 8; ++g) EXPECT_FALSE(c.list.RowChoice(c.list.FindRowById(g))->isEnabled()) << g;
  EXPECT_FALSE(c.list.RowEdit(c.list.FindRowById(7))->isEnabled());
  EXPECT_TRUE(c.list.RowChoice(c.list.FindRowById(4))->isEnabled());
  Select(c.list, 18, "日本語");
  ASSERT_EQ(sound->count(), 4);
  EXPECT_EQ(sound->currentText(), "音声");
  for (int g = 5; g <= 8; ++g) EXPECT_TRUE(c.list.RowChoice(c.list.FindRowById(g))->isEnabled()) << g;
}

TEST(DeviceSettingList, RowValuesBecomeTheImagesBytes) {
  CompiledList c(platform::kLangEnglish);
  const int row3 = c.list.FindRowById(3);
  Select(c.list, 3, "12");
  std::vector<uint8_t> expected = DefaultImage();
  expected[3] = 12;
  EXPECT_EQ(c.Image(), expected);
  // With this choice the row fills two bytes: offset 3 gets the choice's own code, 17, and offset
  // 28 the typed value in hundredths, so 1.75 gives 175. The product is cut off, not rounded,
  // which is why 1.15 below gives 114.
  Select(c.list, 3, "raw value");
  c.list.RowEdit(row3)->setText("1.75");
  expected[3] = 17;
  expected[28] = 175;
  EXPECT_EQ(c.Image(), expected);
  c.list.RowEdit(row3)->setText("1.15");
  expected[28] = 114;  // 1.15 x 100 lies just below 115
  EXPECT_EQ(c.Image(), expected);
  // the text and a date
  c.list.RowEdit(c.list.FindRowById(22))->setText("ABC");
  controls::CDateTimeCtrl* date = c.list.RowPicker(c.list.FindRowById(20));
  date->SetShownTime(QDateTime(QDate(2024, 2, 29), QTime(1, 2, 3)));
  // The picker starts without a value, and the click on its box makes the shown time count. Until
  // then the image's date and time bytes stay 0.
  date->NoValueBox()->click();
  // The year is stored high byte first, 0x07E8 = 2024, and 0x1D is day 29. The one picker fills
  // both the date at 20 and the time at 24. The text below has the opposite order, low byte first.
  const uint8_t dateTime[] = {0x07, 0xE8, 0x02, 0x1D, 1, 2, 3};
  std::copy(std::begin(dateTime), std::end(dateTime), expected.begin() + 20);
  const uint8_t text[] = {0x41, 0, 0x42, 0, 0x43, 0};
  std::copy(std::begin(text), std::end(text), expected.begin() + 33);
  EXPECT_EQ(c.Image(), expected);
  // a raw value whose byte would wrap is refused, not written as another value
  c.list.RowEdit(row3)->setText("2.56");
  // 2.56 gives 256, one more than a byte holds, and would be stored as 0.
  toolbox::ImageBuildError error = toolbox::ImageBuildError::None;
  EXPECT_FALSE(toolbox::BuildDeviceSettingImage(c.list, &error));
  EXPECT_EQ(error, toolbox::ImageBuildError::ValueOutOfRange);
}

TEST(DeviceSettingList, TheToolBoxWritesTheSettingsFileOntoTheCardAndKeepsItsImageAcrossPages) {
  ToolBoxRig rig;
  g_SettingTable = toolbox::CompiledSettingTable();
  rig.cards.Cards({4 * kGiB});
  const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
  int error = 0;
  // The settings file needs the FAT area that this format lays down; the end of the test shows the
  // refusal without it.
  ASSERT_TRUE(PZ_FormatCard(rig.Controller(), "D:\\", pcArea.data(), uint32_t(pcArea.size()), nullptr, nullptr, &error));
  auto box = rig.Open();
  // as the tool box is configured its list is empty: 49 zero bytes, then the file's name
  EXPECT_EQ(box->SettingList()->GetItemCount(), 0);
  const std::string before = rig.cards.Dir().File("before.img");
  fixtures::CopyCardImage(rig.cards.Image(), before);
  Click(box.get(), IDC_WRITE_SETTING_FILE);
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(309)});
  std::vector<uint8_t> file(49, 0);
  // The name follows the image directly with no terminator: 49 + 11 = 60 bytes.
  for (char ch : std::string("qlx7300.wlt")) file.push_back(uint8_t(ch));
  EXPECT_EQ(rig.cards.AreaFile("qlx7300.wlt"), file);
  for (uint64_t sector : fixtures::ChangedSectors(before, rig.cards.Image())) EXPECT_LT(sector, kPcAreaBytes);
  // Leaving the page is what stores the list's image in the tool box.
  box->SwitchTab(1);
  EXPECT_EQ(box->SettingImage(), std::vector<uint8_t>(49, 0));

  // with the table in the list: a page change keeps the image, and coming back loads it again
  box->SettingList()->InitList(g_SettingTable, toolbox::UiTextCallback());
  Select(*box->SettingList(), 0, "640×360(SD)");
  Select(*box->SettingList(), 19, "-5:00");
  box->SwitchTab(2);
  std::vector<uint8_t> image = DefaultImage();
  image[0] = 1;
  // From +9:00 to -5:00 is 14 hours, and the byte goes down by as much: 21 - 14 = 7.
  image[19] = 7;
  EXPECT_EQ(box->SettingImage(), image);
  // The rows are reset only after the page was left, so the kept image is untouched. The choices
  // found on return can then come only from that image, not from rows that never changed.
  box->SettingList()->ResetDefaults();
  box->SwitchTab(0);
  EXPECT_EQ(box->SettingList()->RowChoice(0)->currentText(), "640×360(SD)");
  EXPECT_EQ(box->SettingList()->RowChoice(box->SettingList()->FindRowById(19))->currentText(), "-5:00");
  EXPECT_FALSE(box->SettingList()->isHidden());
  rig.boxes.clear();
  Click(box.get(), IDC_WRITE_SETTING_FILE);
  image.insert(image.end(), file.begin() + 49, file.end());
  EXPECT_EQ(rig.cards.AreaFile("qlx7300.wlt"), image);
  // a card without the FAT area: message 184, nothing written
  ASSERT_TRUE(PZ_FormatFAT32(rig.Controller(), "D:\\", nullptr, nullptr));
  rig.boxes.clear();
  Click(box.get(), IDC_WRITE_SETTING_FILE);
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(184)});
  // The table outlives the test, so the compiled one is put back for whatever runs next.
  g_SettingTable = toolbox::CompiledSettingTable();
}

TEST(DeviceSettingList, TheSettingsFileReadBackFromTheCardSetsTheTable) {
  ToolBoxRig rig;
  g_SettingTable = toolbox::CompiledSettingTable();
  rig.cards.Cards({4 * kGiB});
  const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
  int error = 0;
  ASSERT_TRUE(PZ_FormatCard(rig.Controller(), "D:\\", pcArea.data(), uint32_t(pcArea.size()), nullptr, nullptr, &error));
  auto box = rig.Open();
  EXPECT_FALSE(box->ReadDeviceSettingFile()) << "a freshly formatted card has no settings file";
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(217)});
  EXPECT_TRUE(box->SettingFile().empty());

  box->SettingList()->InitList(g_SettingTable, toolbox::UiTextCallback());
  Select(*box->SettingList(), 0, "640×360(SD)");
  Select(*box->SettingList(), 19, "-5:00");
  Click(box.get(), IDC_WRITE_SETTING_FILE);
  // The table goes back to its defaults after the file is written, so the values checked below
  // must come from the card.
  g_SettingTable = toolbox::CompiledSettingTable();
  // This iterator is used again after the read, so reading the file must change the table's
  // entries in place; a reallocated table would leave it dangling.
  auto text = std::find_if(g_SettingTable.begin(), g_SettingTable.end(),
                           [](const sSETTINGELEM& e) { return e.id == toolbox::kTextGroup; });
  ASSERT_NE(text, g_SettingTable.end());
  // The file's text is empty, so the entry is filled with other bytes first; otherwise a read that
  // skipped the text would pass.
  text->text.fill(0xAA);
  rig.boxes.clear();
  ASSERT_TRUE(box->ReadDeviceSettingFile());
  EXPECT_TRUE(rig.boxes.empty());
  EXPECT_EQ(std::optional(box->SettingFile()), rig.cards.AreaFile("qlx7300.wlt"));
  // A group has one table entry for each choice, and the chosen one is flagged current. Gives null
  // if none is flagged, hence the check before the pointers are used.
  auto current = [](int32_t group) -> const sSETTINGELEM* {
    for (const sSETTINGELEM& e : g_SettingTable)
      if (e.id == group && e.current) return &e;
    return nullptr;
  };
  ASSERT_TRUE(current(0) && current(19));
  EXPECT_EQ(current(0)->valueCode, 1);
  EXPECT_STREQ(current(19)->choiceText, "-5:00");
  // the file's empty text, not its name behind the image
  EXPECT_EQ(text->text, (std::array<uint8_t, kSettingTextBytes>{}));
  g_SettingTable = toolbox::CompiledSettingTable();
}

TEST(DeviceSettingList, ThePcAreaTemplateResourceIsTheCardWritersTemplate) {
  // the resource is written from the card writer's table; should that change, the expected bytes are
  // left beside the test for resources/card/pcarea.bin
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB});
  auto box = rig.Open();
  Click(box.get(), IDC_FORMAT_CARD);
  // The format runs on a worker, so events are processed until it ends; reading the card earlier
  // could find a half-written area.
  ASSERT_TRUE(guitest::ProcessUntil([&] { return !box->WorkerRunning(); }));
  const std::vector<uint8_t> expected = CDiskSystem::MakePcAreaTemplate();
  std::vector<uint8_t> laid = fixtures::ReadAt(rig.cards.Image(), 0, expected.size());
  // the format sets the card's sector count in the boot sector and puts the program into the area
  EXPECT_EQ(std::vector<uint8_t>(laid.begin(), laid.begin() + 32), std::vector<uint8_t>(expected.begin(), expected.begin() + 32));
  // Unlike the card, of which only the first 32 bytes are compared, the resource must match the
  // template in full.
  QFile resource(":/rawdata/168");
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
  const QByteArray bytes = resource.readAll();
  if (std::vector<uint8_t>(bytes.begin(), bytes.end()) != expected) {
    std::ofstream("pcarea.bin", std::ios::binary).write(reinterpret_cast<const char*>(expected.data()), std::streamsize(expected.size()));
    ADD_FAILURE() << "resources/card/pcarea.bin differs from the card writer's template: copy build/tests/toolbox/pcarea.bin";
  }
}
