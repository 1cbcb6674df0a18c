#include "storage/cipher/AVIDecCrypt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/TempDir.h"
#include "storage/cipher/CryptoFactory.h"
#include "storage/fileio/DiskFileIO.h"
#include "storage/cipher/RC5.h"
#include "storage/recorder/EventCB.h"
#include "storage/GoldenFiles.h"
#include "storage/cipher/PasswordList.h"

namespace {

struct Asker {
  std::vector<std::string> answers;  // given in turn; none after the last
  int asked = 0;
  std::vector<std::u16string> hints;
  std::vector<std::string> names;

  static void* Answer(uint32_t id, void* request, void* context) {
    auto* self = static_cast<Asker*>(context);
    EXPECT_EQ(id, kEventCryptKey);
    const auto* r = static_cast<CryptKeyRequest*>(request);
    self->names.push_back(r->fileName);
    self->hints.push_back(r->hint ? r->hint : u"<none>");
    const int n = self->asked++;
    return n < int(self->answers.size()) ? const_cast<char*>(self->answers[n].c_str()) : nullptr;
  }
};

// The key list lives for the whole process, so each test uses a recording under a key that no other
// test keeps: the golden recording with its enciphered bytes re-enciphered under that key.
std::vector<uint8_t> Rekeyed(const std::string& key) {
  std::vector<uint8_t> bytes = GoldenBytes("enciphered.avi");
  RC5 from, to;
  EXPECT_TRUE(from.SetKey(kGoldenKey));
  EXPECT_TRUE(to.SetKey(key.c_str()));
  EXPECT_EQ(from.Decrypt(bytes.data() + 8, 320, bytes.data() + 8), 320u);
  EXPECT_EQ(to.Encrypt(bytes.data() + 8, 320, bytes.data() + 8), 320u);
  return bytes;
}

class DecCryptTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearEventCBs(); }
  void TearDown() override { ClearEventCBs(); }
  // Writes the bytes to a file and opens it for reading; the recording's name is the file's path.
  std::string Load(const std::vector<uint8_t>& bytes, const std::string& name = "rec.avi") {
    file.Close();
    const std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    path_ = path;
    std::memset(header, 0, sizeof header);
    std::memcpy(header, bytes.data(), std::min<size_t>(12, bytes.size()));
    return path;
  }
  // As the reader does: a fresh opening of the file, then the step.
  bool OpenIt(const std::string& name) {
    file.Close();
    EXPECT_NE(file.Open(path_, "rb"), 0);
    return OpenEncipheredRecording(file, name, header);
  }
  void Ask(Asker& asker) { SetEventCB(kEventCryptKey, &Asker::Answer, &asker); }

  fixtures::TempDir dir;
  DiskFileIO file;
  uint8_t header[12] = {};
  std::string path_;
};

TEST(DecCrypt, ShiftTest) {
  struct Case {
    std::vector<uint8_t> magic;
    uint32_t shift;
  };
  const std::vector<Case> cases = {
      {{'g', '^', '[', '['}, 0x15},   // type 1, 320 bytes
      {{'R', 'I', 'F', 'F'}, 0},      // plain
      {{'S', 'J', 'G', 'G'}, 0x01},   // type 1, nothing enciphered
      {{'h', '_', '\\', '\\'}, 0},    // 0x16: type 2
      {{'g', '^', '[', 'Z'}, 0},      // the shift differs in the last byte
      {{'R' + 0x35, 'I' + 0x35, 'F' + 0x35, 'F' + 0x35}, 0},  // bits 5-7 set
  };
  for (const Case& c : cases) EXPECT_EQ(EncipheredShift(c.magic.data()), c.shift) << c.magic[0];
}

TEST_F(DecCryptTest, GoldenRecordingReadsAsItsPlainFormWithAKeptKey) {
  const std::vector<uint8_t> golden = GoldenBytes("enciphered.avi");
  const std::vector<uint8_t> plain = GoldenBytes("plain.avi");
  Load(golden);
  Asker asker;
  Ask(asker);
  SetPassword("/rec/golden.avi", kGoldenKey);
  ASSERT_TRUE(OpenIt("/rec/golden.avi"));
  EXPECT_EQ(asker.asked, 0);
  // Through the window the file reads as the plain recording, up to where the "cryp" chunk begins.
  std::vector<uint8_t> read(plain.size());
  ASSERT_EQ(file.Seek(0, kSeekSet), 0);
  ASSERT_EQ(file.Read(read.data(), uint32_t(read.size())), read.size());
  EXPECT_EQ(read, plain);
}

TEST_F(DecCryptTest, KeyAnsweredByEventZeroIsKeptForTheNextOpening) {
  Load(Rekeyed("answered-key"));
  Asker asker;
  asker.answers = {"wrong", "answered-key"};
  Ask(asker);
  ASSERT_TRUE(OpenIt("/rec/asked.avi"));
  EXPECT_EQ(asker.asked, 2);
  EXPECT_EQ(asker.hints, (std::vector<std::u16string>{kGoldenHint, kGoldenHint}));
  EXPECT_EQ(asker.names[0], "/rec/asked.avi");
  EXPECT_EQ(FindPassword("/rec/asked.avi"), "answered-key");

  asker.answers.clear();
  ASSERT_TRUE(OpenIt("/rec/asked.avi"));
  EXPECT_EQ(asker.asked, 2) << "not asked again";
  // Another recording under the same key opens through the kept keys, without asking.
  ASSERT_TRUE(OpenIt("/rec/other.avi"));
  EXPECT_EQ(asker.asked, 2);
  EXPECT_EQ(FindPassword("/rec/other.avi"), "answered-key");
}

TEST_F(DecCryptTest, FourWrongAnswersFailWithoutAFifthRequest) {
  Load(Rekeyed("fifth-key"));
  Asker asker;
  asker.answers = {"one", "two", "", std::string(300, 'x'), "fifth-key"};
  Ask(asker);
  SetPassword("/rec/wrong.avi", "kept-but-wrong");
  EXPECT_FALSE(OpenIt("/rec/wrong.avi"));
  EXPECT_EQ(asker.asked, 4);
  EXPECT_EQ(FindPassword("/rec/wrong.avi"), "kept-but-wrong");
  EXPECT_EQ(file.GetDecryptBuffer(), nullptr);
}

TEST_F(DecCryptTest, NoEventAndNoKeyFailsWithoutAPrompt) {
  Load(Rekeyed("unknown-key"));
  EXPECT_FALSE(OpenIt("/rec/none.avi"));
  Asker asker;  // gives up at once
  Ask(asker);
  EXPECT_FALSE(OpenIt("/rec/none.avi"));
  EXPECT_EQ(asker.asked, 1);
  EXPECT_EQ(FindPassword("/rec/none.avi"), std::nullopt);
}

TEST_F(DecCryptTest, HintComesOnlyFromACrypChunkOfAtLeast276Bytes) {
  const std::vector<uint8_t> base = Rekeyed("hint-key");
  const size_t cryp = base.size() - 284;
  ASSERT_EQ(std::string(base.begin() + cryp, base.begin() + cryp + 4), "cryp");
  struct Case {
    uint32_t size;
    std::u16string hint;
  };
  for (const Case& c : std::vector<Case>{{275, u"<none>"}, {276, kGoldenHint}, {300, kGoldenHint},
                                         {0xFFFFFFF0u, kGoldenHint}}) {
    SCOPED_TRACE(c.size);
    std::vector<uint8_t> bytes = base;
    fixtures::Bytes b;
    b.U32(c.size);
    std::copy(b.Data().begin(), b.Data().end(), bytes.begin() + cryp + 4);
    if (c.size > 276 && c.size < 1000) bytes.resize(cryp + 8 + c.size, 0);
    Load(bytes);
    Asker asker;
    Ask(asker);
    EXPECT_FALSE(OpenIt("/rec/hint.avi"));
    ASSERT_EQ(asker.hints.size(), 1u);
    EXPECT_EQ(asker.hints[0], c.hint);
  }
  // A hint without its terminator is cut at 127 characters.
  std::vector<uint8_t> bytes = base;
  for (size_t i = 0; i < 128; ++i) bytes[cryp + 8 + 20 + 2 * i] = 'h', bytes[cryp + 8 + 21 + 2 * i] = 0;
  Load(bytes);
  Asker asker;
  Ask(asker);
  EXPECT_FALSE(OpenIt("/rec/hint.avi"));
  ASSERT_EQ(asker.hints.size(), 1u);
  EXPECT_EQ(asker.hints[0], std::u16string(127, u'h'));
}

TEST_F(DecCryptTest, PlainAndForeignFilesAreRefused) {
  fixtures::Bytes wave;
  wave.Text("RIFF").U32(100).Text("WAVE").Zeros(100);
  Load(wave.Data());
  Asker asker;
  Ask(asker);
  EXPECT_FALSE(OpenIt("/rec/w.wav"));
  Load({'g', '^', '[', '[', 0, 0, 0, 0});
  EXPECT_FALSE(OpenIt("/rec/short.avi")) << "no test block";
  EXPECT_EQ(asker.asked, 0);
}

TEST_F(DecCryptTest, ACardFileRefusesTheCipher) {
  // A file object that carries no cipher, as a card file does: the opening fails before any prompt.
  CryptoFactory none;
  none.create = [](int32_t) -> CryptoI* { return nullptr; };
  DiskFileIO noCipher(none);
  const std::string path = Load(Rekeyed("card-key"));
  ASSERT_NE(noCipher.Open(path, "rb"), 0);
  Asker asker;
  asker.answers = {"card-key"};
  Ask(asker);
  EXPECT_FALSE(OpenEncipheredRecording(noCipher, "/rec/card.avi", header));
  EXPECT_EQ(asker.asked, 0);
}

}  // namespace
