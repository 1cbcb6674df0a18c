/*
 * Runs the card writer's operations on an already formatted card and checks the exact bytes they
 * leave: password digest, device options, time zone, firmware slots and the speed test. The
 * fixture formats a sparse image through the writer itself, then works out the settings sector's
 * address from the boot sector. Tests call the writer by drive letter and read the image directly,
 * with md5sum and cmp as independent judges. Refusals matter as much as successes, so many tests
 * compare the card before and after a call that must fail. Faults, clocks and time zones are set
 * for the process and have to be undone again.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include "fixtures/Bytes.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/Clock.h"
#include "platform/ProgramFile.h"
#include "platform/RawDeviceFaults.h"
#include "platform/TimeZone.h"
#include "platform/Trace.h"
#include "storage/cardwriter/CDiskSystem.h"
#include "storage/cardwriter/Cmd5Capi.h"
#include "storage/cardwriter/CardWriterChecks.h"
#include "storage/cardwriter/UiServices.h"

using fixtures::kGiB;
using fixtures::kMiB;
using fixtures::ReadU16;
using fixtures::ReadU32;
namespace faults = platform::faults;

namespace {

// Has to be above 2 GiB, since a card of exactly that size is refused, as
// UnreachableCardsChangeNothing shows.
constexpr uint64_t kCardBytes = 4 * kGiB + 256 * kMiB;
// The recording volume begins at 128 MiB; both firmware slots, at 120 and 125 MiB, lie below it.
constexpr uint64_t kVolume = 0x8000000;

// Keeps the low byte of each character. That is exact for hex digits and Latin-1; U+65E5 turns
// into 0xE5, which here touches only the trace label.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += static_cast<char>(c);
  return out;
}

// The temporary stream is closed at the end of its statement, so the file is complete before a
// tool reads it. A second call with the same name replaces the content, and returning the path
// lets the call sit inside a command line.
std::string WriteFile(const fixtures::TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = dir.File(name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path;
}

// A formatted card, the settings sector's address found from the image's own bytes.
class CardSettingsTest : public ::testing::Test {
 protected:
  CardSettingsTest() : image(dir.File("card.img")), cards((fixtures::CreateSparseImage(image, kCardBytes), std::vector{image})) {}
  void SetUp() override {
    // The format copies the program file onto the card; three bytes are enough for these tests.
    platform::SetProgramFileOverride(WriteFile(dir, "KRBViewer", {1, 2, 3}));
    const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
    int error = 0;
    // The format stores the zone's hours in byte 41 of the settings sector. UTC makes that byte 0,
    // which the table in DeviceSettingsBytes counts on.
    platform::ScopedTimeZone utc("UTC");
    ASSERT_TRUE(writer.FormatCard("D:", pcArea.data(), static_cast<uint32_t>(pcArea.size()), nullptr, nullptr, &error));
    const std::vector<uint8_t> boot = fixtures::ReadAt(image, kVolume, 512);
    // Reserved sectors plus FAT count times sectors per FAT give the root cluster, in sectors from
    // the volume's start. The settings sector lies 0x2400 bytes into that cluster, behind 0x2000
    // bytes of directory, the lock map and the signature sector. The address is kept, so it stays
    // usable after a test wipes the boot sector.
    settings = kVolume + (ReadU16(boot, 14) + boot[16] * uint64_t(ReadU32(boot, 36))) * 512 + 0x2400;
  }
  // None of these settings belong to the fixture object, so they would reach the next test. The
  // message provider set by the speed test also refers to a local variable of that test.
  void TearDown() override {
    faults::Reset();
    platform::SetProgramFileOverride(std::nullopt);
    SetLangStringProvider(nullptr);
    SetInformationMessageProvider(nullptr);
  }
  std::vector<uint8_t> Settings() { return fixtures::ReadAt(image, settings, 512); }
  // Reads the sector and puts it back with just the leading bytes replaced, so the options behind
  // the digest field survive.
  void SetDigestField(const std::vector<uint8_t>& field) {
    std::vector<uint8_t> s = Settings();
    std::copy(field.begin(), field.end(), s.begin());
    fixtures::WriteAt(image, settings, s);
  }

  fixtures::TempDir dir;
  std::string image;
  fixtures::ScopedCardImages cards;
  CDiskSystem writer;
  uint64_t settings = 0;
};

}  // namespace

// Both digest forms against md5sum over the bytes each form stands for.
TEST(Cmd5Capi, DigestsAgreeWithMd5sum) {
  fixtures::TempDir dir;
  struct Case {
    std::u16string text;
    std::vector<uint8_t> eightBit;  // the bytes Hash digests
    // HashBuffer takes as many bytes of the UTF-16 text as the text has characters, which is half
    // of it. "abc" is stored as 61 00 62 00 63 00, and its three characters give the three bytes
    // 61 00 62.
    std::vector<uint8_t> buffer;    // the bytes HashBuffer digests
  };
  const Case cases[] = {
      {u"", {}, {}},
      {u"a", {'a'}, {'a'}},
      {u"abc", {'a', 'b', 'c'}, {'a', 0, 'b'}},
      {u"secret12", {'s', 'e', 'c', 'r', 'e', 't', '1', '2'}, {'s', 0, 'e', 0, 'c', 0, 'r', 0}},
      {u"\u00e9t\u00e9", {0xE9, 't', 0xE9}, {0xE9, 0, 't'}},     // Latin-1 letters: one byte each
      {u"\u65e5\u672c", {}, {0xE5, 0x65}},                      // beyond U+00FF: no 8-bit form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    Cmd5Capi md5;
    // An empty byte list has two meanings in the table: the empty text, which has a digest, and a
    // text that cannot be converted. The text itself tells them apart.
    const bool convertible = !c.eightBit.empty() || c.text.empty();
    const std::string hash = Narrow(md5.Hash(c.text));
    if (convertible) {
      const auto sum = fixtures::RunTool("md5sum '" + WriteFile(dir, "h", c.eightBit) + "'");
      EXPECT_TRUE(md5.HasDigest());
      EXPECT_EQ(hash, sum.output.substr(0, 32));
    } else {
      // The error text comes back in place of the digits, so a caller has to ask HasDigest before
      // using the result.
      EXPECT_FALSE(md5.HasDigest());
      EXPECT_EQ(hash, "Error converting text");
    }
    const std::string buffer = Narrow(md5.HashBuffer(c.text));
    const auto sum = fixtures::RunTool("md5sum '" + WriteFile(dir, "b", c.buffer) + "'");
    EXPECT_EQ(buffer, sum.output.substr(0, 32));
  }
}

TEST_F(CardSettingsTest, PasswordLifecycle) {
  // no password: any password passes, only an empty old password is taken
  EXPECT_EQ(writer.CheckPassword("D:", u"whatever"), 0);
  EXPECT_EQ(writer.ChangePassword("D:", u"guess", u"x"), -3);
  platform::TraceCapture capture;
  ASSERT_EQ(writer.ChangePassword("D:", u"", u"secret"), 0);
  // The trace may report the change but must not give away the password.
  for (const std::string& line : capture.Lines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
  // the field holds the 32 ASCII digits of md5("secret")
  const std::vector<uint8_t> s = Settings();
  const auto sum = fixtures::RunTool("printf secret | md5sum");
  EXPECT_EQ(std::string(s.begin(), s.begin() + 32), sum.output.substr(0, 32));
  EXPECT_EQ(writer.CheckPassword("D:", u"secret"), 0);
  // The digest covers the exact bytes, so upper and lower case differ.
  EXPECT_EQ(writer.CheckPassword("D:", u"Secret"), -4);
  EXPECT_EQ(writer.CheckPassword("D:", u""), -4);
  // On a protected card an empty old password gives -2 and a wrong one -3, so the caller can tell
  // a missing password from a mistaken one.
  EXPECT_EQ(writer.ChangePassword("D:", u"", u"other"), -2);
  EXPECT_EQ(writer.ChangePassword("D:", u"wrong", u"other"), -3);
  // the rest of the sector is written back as read
  EXPECT_EQ(s[40], 'U');
  // an empty new password takes it away again
  ASSERT_EQ(writer.ChangePassword("D:", u"secret", u""), 0);
  const std::vector<uint8_t> cleared = Settings();
  // 32 zero bytes are the state "no password", in which CheckPassword accepts whatever it is
  // given.
  EXPECT_EQ(std::vector<uint8_t>(cleared.begin(), cleared.begin() + 32), std::vector<uint8_t>(32, 0));
  EXPECT_EQ(writer.CheckPassword("D:", u"anything"), 0);
}

TEST_F(CardSettingsTest, OlderUtf16DigestIsAccepted) {
  // 16 digits of HashBuffer, each followed by a zero byte
  Cmd5Capi md5;
  // Sixteen digits of two bytes each fill the same 32-byte field that otherwise holds 32 ASCII
  // digits, so only the first half of the digest is stored.
  const std::u16string digits = md5.HashBuffer(u"legacy");
  std::vector<uint8_t> field;
  for (int i = 0; i < 16; ++i) field.insert(field.end(), {static_cast<uint8_t>(digits[i]), 0});
  SetDigestField(field);
  EXPECT_EQ(writer.CheckPassword("D:", u"legacy"), 0);
  // the form digests only the first half of the characters: the rest of the text is not looked at
  EXPECT_EQ(writer.CheckPassword("D:", u"legxxx"), 0);
  // The six characters of "legacy" give the bytes l 0 e 0 g 0. "legxxx" has the same six, while
  // "lfgacy" differs in the third.
  EXPECT_EQ(writer.CheckPassword("D:", u"lfgacy"), -4);
  // The older form also counts as proof of the old password, so such a card can move on to a new
  // one.
  ASSERT_EQ(writer.ChangePassword("D:", u"legacy", u"new"), 0);
  EXPECT_EQ(writer.CheckPassword("D:", u"new"), 0);
}

TEST_F(CardSettingsTest, PasswordWithoutEightBitFormIsNeverWritten) {
  const std::vector<uint8_t> before = Settings();
  // Without an 8-bit form there is no digest to store. The code -12 is also what a failed write of
  // the password gives.
  EXPECT_EQ(writer.ChangePassword("D:", u"", u"\u30d1\u30b9"), -12);
  EXPECT_EQ(Settings(), before);
}

TEST_F(CardSettingsTest, DeviceSettingsBytes) {
  struct Case {
    int resolution, frameRate, tvOut, microphone, x, y, z;
    // Byte 40 is the 'U' mark and byte 41 the time zone, which this call must keep. Bytes 42 and
    // 43 run opposite to the arguments: 1 when all four switches are 0, and 0 when they are 1.
    // Bytes 45 to 47 take x, y and z as they are.
    std::vector<uint8_t> bytes39to48;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 1, 2, 3, {0, 'U', 0, 1, 1, 0, 1, 2, 3, 'U'}},
      {1, 1, 1, 1, 20, 19, 18, {1, 'U', 0, 0, 0, 1, 20, 19, 18, 'U'}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> s = Settings();
    std::fill(s.begin() + 32, s.begin() + 39, 0x77);  // cleared by the write
    s[100] = 0x42;                                    // kept
    fixtures::WriteAt(image, settings, s);
    ASSERT_EQ(writer.WriteDeviceSettings("D:", c.resolution, c.frameRate, c.tvOut, c.microphone, c.x, c.y, c.z), 0);
    s = Settings();
    EXPECT_EQ(std::vector<uint8_t>(s.begin() + 32, s.begin() + 39), std::vector<uint8_t>(7, 0));
    EXPECT_EQ(std::vector<uint8_t>(s.begin() + 39, s.begin() + 49), c.bytes39to48);
    EXPECT_EQ(s[100], 0x42);
  }
}

TEST_F(CardSettingsTest, TimeZones) {
  struct Case {
    const char* tz;
    int hours;
  };
  const Case cases[] = {
      {"Asia/Tokyo", 9},
      {"America/New_York", -5},
      {"EST5EDT,0/0,J365/25", -5},  // summer time all year: still the standard offset
      {"Asia/Kolkata", 5},          // +5:30 truncated
      {"UTC", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    platform::ScopedTimeZone zone(c.tz);
    EXPECT_EQ(GetTimeZoneHours(), c.hours);
  }
  {
    // Makes sure that summer time really is in force in this zone today; otherwise its row in the
    // table would prove nothing about choosing the standard offset.
    platform::ScopedTimeZone summer("EST5EDT,0/0,J365/25");
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    EXPECT_EQ(tm.tm_gmtoff, -4 * 3600);  // the offset in force differs from what reaches the card
  }
  EXPECT_EQ(writer.WriteTimeZone("D:", 9), 9);
  EXPECT_EQ(Settings()[41], 9);
  // The result is the byte as stored, and -5 wraps to 256 - 5 = 251. A return of -1 can therefore
  // mean only failure, not one hour west.
  EXPECT_EQ(writer.WriteTimeZone("D:", -5), 251);
  EXPECT_EQ(Settings()[41], 251);
  EXPECT_EQ(Settings()[40], 'U');
  // the value already stored: nothing is written (a failing write would show)
  faults::FailWrites(image, 0);
  EXPECT_EQ(writer.WriteTimeZone("D:", -5), 251);
  // A different value does need a write, so the same fault now shows and the old byte stays.
  EXPECT_EQ(writer.WriteTimeZone("D:", 3), -1);
  EXPECT_EQ(Settings()[41], 251);
}

TEST_F(CardSettingsTest, FailedWritesFailTheOperation) {
  faults::FailWrites(image, 0);
  EXPECT_EQ(writer.ChangePassword("D:", u"", u"pw"), -12);
  EXPECT_EQ(writer.WriteDeviceSettings("D:", 0, 0, 0, 0, 1, 1, 1), -1);
  EXPECT_EQ(writer.WriteTimeZone("D:", 7), -1);
  faults::Reset();
  faults::FailWrites(image, 0, true);  // short writes
  EXPECT_EQ(writer.WriteDeviceSettings("D:", 0, 0, 0, 0, 1, 1, 1), -1);
}

// A drive that does not open, a card of 2 GiB, or a recording volume that is not valid: no change,
// and no success reported.
TEST_F(CardSettingsTest, UnreachableCardsChangeNothing) {
  // The checksum passed below is read from this buffer, so the image itself is acceptable and a
  // refusal has to come from the card.
  const std::vector<uint8_t> firmware(0x2000, 0x5A);
  // Results stand in call order: check password, change password, device settings, time zone,
  // firmware, speed test. A braced list is evaluated from left to right, so the calls run in that
  // order too.
  auto all = [&](CDiskSystem& w, bool speedTest = true) {
    std::vector<int> r{w.CheckPassword("D:", u"x"), w.ChangePassword("D:", u"", u"x"),
                       w.WriteDeviceSettings("D:", 0, 0, 0, 0, 1, 1, 1), w.WriteTimeZone("D:", 4),
                       w.WriteFirmware("D:", firmware.data(), 0x2000, 1, ReadU32(firmware, 0xFFC), 0)};
    if (speedTest) r.push_back(w.SpeedTest("D:", nullptr, nullptr));
    return r;
  };
  // The image is sparse, so a stray write into one of its holes would raise this number, wherever
  // it landed.
  const uint64_t allocated = fixtures::AllocatedBytes(image);
  const std::vector<uint8_t> before = Settings();
  faults::DenyOpen(image);
  EXPECT_EQ(all(writer), (std::vector<int>{-13, -1, -1, -1, -1, -1}));
  faults::Reset();
  EXPECT_EQ(Settings(), before);

  // the recording volume's boot sector is gone: the settings sector cannot be found
  fixtures::WriteAt(image, kVolume, std::vector<uint8_t>(512, 0));
  // 125 MiB, the slot an image without a selector goes to; the 1024 bytes cover its header and the
  // first sector of firmware.
  const std::vector<uint8_t> slot = fixtures::ReadAt(image, 0x7D00000, 1024);
  // (the speed test does not need the recording volume)
  EXPECT_EQ(all(writer, false), (std::vector<int>{-1, -1, -1, -1, -7}));
  EXPECT_EQ(Settings(), before);
  EXPECT_EQ(fixtures::ReadAt(image, 0x7D00000, 1024), slot);
  EXPECT_EQ(fixtures::AllocatedBytes(image), allocated);

  // exactly 2 GiB
  const std::string small = dir.File("small.img");
  // While smallCard exists, "D:" stands for this image. It starts without allocated blocks, so a
  // count of 0 afterwards shows that nothing was written.
  fixtures::CreateSparseImage(small, 2 * kGiB);
  fixtures::ScopedCardImages smallCard({small});
  EXPECT_EQ(all(writer), (std::vector<int>{-8, -1, -1, -1, -1, -1}));
  EXPECT_EQ(fixtures::AllocatedBytes(small), 0u);
}

TEST_F(CardSettingsTest, FirmwareSlots) {
  struct Case {
    const char* what;
    uint32_t size;
    bool magic;
    bool goodChecksum;
    uint32_t selector;  // written at 0xA81F8 when the image is long enough
    uint32_t slotMiB;
    int result;
    uint64_t slot;  // where it lands (0: nothing written)
  };
  // An image passes with the right checksum at 0xFFC or with PZBOOT at its start. A slot of 0 lets
  // the selector decide, 1 for 120 MiB and 0 for 125. The size limits count the 512-byte header in
  // whole units of 102400 bytes: 30 units are 3072000 bytes, less 512 gives 3071488, and 51 units
  // give 5221888.
  const Case cases[] = {
      {"checksum, short image, automatic", 0x1000, false, true, 0, 0, 0, 0x7D00000},
      {"exactly one unit", 102400, false, true, 0, 0, 0, 0x7D00000},
      {"selector 1 picks 120", 0xA81FC, false, true, 1, 0, 0, 0x7800000},
      {"selector 0 picks 125", 0xA81FC, false, true, 0, 0, 0, 0x7D00000},
      {"no selector below 0xA81FC", 0xA81F8, false, true, 1, 0, 0, 0x7D00000},
      {"given slot 120", 0x1000, false, true, 0, 120, 0, 0x7800000},
      {"given slot 125, magic", 0x3000, true, false, 1, 125, 0, 0x7D00000},
      {"magic without checksum, tiny", 6, true, false, 0, 0, 0, 0x7D00000},
      {"largest for 125", 3071488, false, true, 0, 125, 0, 0x7D00000},
      {"too large for 125", 3071489, false, true, 0, 125, -5, 0},
      {"largest for 120", 5221888, false, true, 0, 120, 0, 0x7800000},
      {"too large for 120", 5221889, false, true, 0, 120, -5, 0},
      {"wrong checksum", 0x2000, false, false, 0, 0, -5, 0},
      {"under 0x1000 without magic", 0xFFF, false, true, 0, 0, -5, 0},
      {"slot 504", 0x1000, false, true, 0, 504, -5, 0},
      {"slot 1", 0x1000, false, true, 0, 1, -5, 0},
  };
  constexpr uint32_t kChecksum2 = 0xC0FFEE11;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> image_(c.size);
    for (size_t i = 0; i < image_.size(); ++i) image_[i] = static_cast<uint8_t>(i * 13 + 1);
    if (c.magic) std::copy_n("PZBOOT", 6, image_.begin());
    // The checksum takes the four bytes up to 0x1000, so a shorter image has no room for it and
    // can pass by its magic alone.
    if (c.size >= 0x1000) {
      fixtures::Bytes v;
      v.U32(c.goodChecksum ? kChecksum2 : kChecksum2 + 1);
      std::copy(v.Data().begin(), v.Data().end(), image_.begin() + 0xFFC);
    }
    // The selector ends at 0xA81FC. The row with 0xA81F8 bytes stops right before it and falls
    // back to 125 MiB, although its selector column says 1.
    if (c.size >= 0xA81FC) {
      fixtures::Bytes v;
      v.U32(c.selector);
      std::copy(v.Data().begin(), v.Data().end(), image_.begin() + 0xA81F8);
    }
    // both slots erased again
    fixtures::WriteAt(image, 0x7800000, std::vector<uint8_t>(512, 0xFF));
    fixtures::WriteAt(image, 0x7D00000, std::vector<uint8_t>(512, 0xFF));
    // The last sector before the recording volume. Even the largest image for 125 MiB takes
    // 3072512 of the 3145728 bytes up to there, padding and header included, so this sector must
    // not change.
    const std::vector<uint8_t> end = fixtures::ReadAt(image, 0x8000000 - 512, 512);
    ASSERT_EQ(writer.WriteFirmware("D:", image_.data(), c.size, 0xAABBCCDD, kChecksum2, c.slotMiB), c.result);
    EXPECT_EQ(fixtures::ReadAt(image, 0x8000000 - 512, 512), end);  // never into the recording volume
    if (c.slot == 0) {
      EXPECT_EQ(fixtures::ReadAt(image, 0x7800000, 512), std::vector<uint8_t>(512, 0xFF));
      EXPECT_EQ(fixtures::ReadAt(image, 0x7D00000, 512), std::vector<uint8_t>(512, 0xFF));
      continue;
    }
    // Rounds up to units of 0x19000 = 102400 bytes: 0x1000 and 102400 bytes both take one unit,
    // 0xA81FC bytes take seven.
    const uint64_t units = (uint64_t(c.size) + 0x191FF) / 0x19000;
    fixtures::Bytes expected;
    // Two words and 504 zero bytes make up the header sector; the firmware follows, filled with
    // zeros to the end of its last unit.
    expected.U32(0xAABBCCDD).U32(c.size).Zeros(504).Raw(image_).Zeros(units * 0x19000 - c.size);
    const std::string want = WriteFile(dir, "slot.bin", expected.Data());
    // Skips to the slot in the card image but not in the expected file. The byte limit is needed
    // because the card goes on after the slot.
    const auto cmp = fixtures::RunTool("cmp --ignore-initial=" + std::to_string(c.slot) + ":0 --bytes=" +
                                       std::to_string(expected.Size()) + " '" + image + "' '" + want + "'");
    EXPECT_EQ(cmp.exitCode, 0) << cmp.output;
    const uint64_t other = c.slot == 0x7800000 ? 0x7D00000 : 0x7800000;
    EXPECT_EQ(fixtures::ReadAt(image, other, 512), std::vector<uint8_t>(512, 0xFF));
  }
}

TEST_F(CardSettingsTest, FirmwareNeedsOurCardAndWritesTheTimeZone) {
  std::vector<uint8_t> fw(0x1000, 0);
  // Little-endian 7 at 0xFFC, matching the checksum argument of the calls below.
  fw[0xFFC] = 7;
  {
    platform::ScopedTimeZone tokyo("Asia/Tokyo");
    ASSERT_EQ(writer.WriteFirmware("D:", fw.data(), 0x1000, 1, 7, 0), 0);
    EXPECT_EQ(Settings()[41], 9);
  }
  std::vector<uint8_t> boot = fixtures::ReadAt(image, 0, 512);
  // The 11-byte label at offset 43 of sector 0 is what marks a card as ours; with another label
  // the firmware is refused with -7.
  std::copy_n("NO NAME    ", 11, boot.begin() + 43);
  fixtures::WriteAt(image, 0, boot);
  EXPECT_EQ(writer.WriteFirmware("D:", fw.data(), 0x1000, 1, 7, 0), -7);
  boot[510] = 0;
  fixtures::WriteAt(image, 0, boot);
  EXPECT_EQ(writer.WriteFirmware("D:", fw.data(), 0x1000, 1, 7, 0), -7);
  // a write that fails is reported
  std::copy_n("PZFSFATDISK", 11, boot.begin() + 43);
  boot[510] = 0x55;
  fixtures::WriteAt(image, 0, boot);
  // Label and boot mark are restored by now, so the call gets as far as writing. The first write
  // goes through and the next one fails.
  faults::FailWrites(image, 1);
  EXPECT_EQ(writer.WriteFirmware("D:", fw.data(), 0x1000, 1, 7, 0), -1);
}

TEST_F(CardSettingsTest, SpeedTestLeavesTheCardAsItWas) {
  // the last 128 MiB of the card carry data the test must not change
  const uint64_t start = kCardBytes - 128 * kMiB;
  // The extra 512 bytes move each of the 32 marked sectors one sector further within its 4 MiB
  // stretch, so the marks do not all fall on the same offset.
  for (uint64_t at = start; at < kCardBytes; at += 4 * kMiB + 512)
    fixtures::WriteAt(image, at, fixtures::PatternSector(at / 512));
  const std::string before = dir.File("before.img"), after = dir.File("after.img");
  fixtures::CarveImage(image, start, 128 * kMiB, before);
  const std::vector<uint8_t> sector0 = fixtures::ReadAt(image, 0, 512);

  std::vector<int> progress;
  std::string message;
  SetLangStringProvider([](uint32_t id) { return id == 132 ? "Read speed :" : id == 133 ? "Write speed :" : ""; });
  SetInformationMessageProvider([&](const std::string& text) { message = text; });
  // a clock that does not move: both times count as 1 ms
  platform::ManualClock frozen(1000);
  {
    platform::ScopedClock clock(frozen.Source());
    // A lambda without captures can serve as a plain function pointer, so the list travels through
    // the context argument.
    ASSERT_EQ(writer.SpeedTest("D:", [](void* c, int p) { static_cast<std::vector<int>*>(c)->push_back(p); },
                               &progress),
              0);
  }
  EXPECT_EQ(message, "Read speed :640000 kB/sec  Write speed :131072000 kB/sec");
  ASSERT_EQ(progress.size(), 2000u);
  // Twenty calls share each percent: calls 0 to 19 report 1, and calls 1980 to 1999 report 100.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(progress[i], i / 20 + 1) << i;
  EXPECT_EQ(progress.front(), 1);
  EXPECT_EQ(progress.back(), 100);

  fixtures::CarveImage(image, start, 128 * kMiB, after);
  EXPECT_EQ(fixtures::RunTool("cmp '" + before + "' '" + after + "'").exitCode, 0);
  EXPECT_EQ(fixtures::ReadAt(image, 0, 512), sector0);

  // a clock that moves 10 ms whenever it is read: the drive table reads it too, but never between the
  // two readings of a timed run, so each run takes 10 ms
  {
    uint64_t now = 0;
    platform::ScopedClock clock([&] { return now += 10; });
    ASSERT_EQ(writer.SpeedTest("D:", nullptr, nullptr), 0);
    // The speeds fall in proportion to the time: 640000 at 1 ms becomes 64000 at 10 ms, and
    // 131072000 becomes 13107200.
    EXPECT_EQ(writer.LastReadSpeed(), 64000u);
    EXPECT_EQ(writer.LastWriteSpeed(), 13107200u);
  }
  // 2000 writes taking 2 ms each
  platform::ManualClock steps(0);
  platform::ScopedClock clock(steps.Source());
  // The progress callback moves the clock itself, so 2000 calls of 2 ms make the write run 4000 ms
  // long, and 131072000 / 4000 = 32768.
  ASSERT_EQ(writer.SpeedTest("D:", [](void* c, int) { static_cast<platform::ManualClock*>(c)->Advance(2); }, &steps), 0);
  EXPECT_EQ(writer.LastWriteSpeed(), 32768u);
}

TEST_F(CardSettingsTest, SpeedTestFailsOnAFailedWrite) {
  // Five writes succeed before the fault, so the test has to notice a failure in the middle of its
  // run and return -1.
  faults::FailWrites(image, 5);
  EXPECT_EQ(writer.SpeedTest("D:", nullptr, nullptr), -1);
}
