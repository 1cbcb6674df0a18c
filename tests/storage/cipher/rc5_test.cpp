/*
 * Checks the cipher from the bottom up: the RC5 block routines against known answers, then how a
 * text key turns into key bytes and a word count, then whole buffers through Encrypt and Decrypt.
 * The key test and the schedule test belong together, since the second rebuilds by hand, from the
 * static routines, what SetKey and Encrypt make of the same text. The last tests cover creating
 * and destroying a cipher through the factory, and a password list whose entries outlive a single
 * test.
 */
#include "storage/cipher/RC5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "storage/cipher/CryptoFactory.h"
#include "storage/cipher/PasswordList.h"

namespace {

// One known answer: the key bytes, the two input words and the two words they must become. From
// the second row on, the input is the output of the row before.
struct Vector {
  std::vector<uint8_t> key;
  uint32_t plain[2];
  uint32_t cipher[2];
};

// The published RC5-32/12/16 test vectors (words as printed there: A, B).
TEST(RC5, BlockFunctionMatchesPublishedVectorsWithStandardParameters) {
  const std::vector<Vector> vectors = {
      {std::vector<uint8_t>(16, 0), {0x00000000, 0x00000000}, {0xEEDBA521, 0x6D8F4B15}},
      {{0x91, 0x5F, 0x46, 0x19, 0xBE, 0x41, 0xB2, 0x51, 0x63, 0x55, 0xA5, 0x01, 0x10, 0xA9, 0xCE, 0x91},
       {0xEEDBA521, 0x6D8F4B15},
       {0xAC13C0F7, 0x52892B5B}},
      {{0x78, 0x33, 0x48, 0xE7, 0x5A, 0xEB, 0x0F, 0x2F, 0xD7, 0xB1, 0x69, 0xBB, 0x8D, 0xC1, 0x67, 0x87},
       {0xAC13C0F7, 0x52892B5B},
       {0xB7B3422F, 0x92FC6903}},
  };
  for (const Vector& v : vectors) {
    const uint32_t r = 12, c = 4;  // published c = ceil(16 / 4)
    // The schedule needs two words per round and two more: 2 * 12 + 2 = 26. ExpandKey is given no
    // length for this buffer, so it has to be sized from the same r.
    std::vector<uint32_t> s(2 * r + 2);
    RC5::ExpandKey(v.key.data(), 16, c, r, s.data());
    uint32_t a = v.plain[0], b = v.plain[1];
    RC5::EncipherBlock(s.data(), r, a, b);
    EXPECT_EQ(a, v.cipher[0]);
    EXPECT_EQ(b, v.cipher[1]);
    // The block routines change a and b in place, so this starts from the words just enciphered
    // and must lead back to the input.
    RC5::DecipherBlock(s.data(), r, a, b);
    EXPECT_EQ(a, v.plain[0]);
    EXPECT_EQ(b, v.plain[1]);
  }
}

// The word count is not ceil(n / 4): four characters give 2 where that would give 1, and eight
// give 3 instead of 2. The longest key here has 127 / 4 + 1 = 32 words.
TEST(RC5, KeyWordCountAndKeyBytesFollowTheRecordersRule) {
  struct Case {
    std::string key;
    uint32_t c;
  };
  const std::vector<Case> cases = {{"abcd", 2}, {"abcde", 2}, {"abc", 1}, {"12345678", 3},
                                   {std::string(32, 'k'), 8}, {std::string(33, 'k'), 9},
                                   {std::string(127, 'k'), 32}};
  for (const Case& k : cases) {
    RC5 rc5;
    ASSERT_TRUE(rc5.SetKey(k.key.c_str())) << k.key;
    EXPECT_EQ(rc5.KeyBytes(), k.key.size()) << k.key;
    EXPECT_EQ(rc5.KeyWordCount(), k.c) << k.key;
  }
  RC5 rc5;
  ASSERT_TRUE(rc5.SetKey("abcd"));
  // The key bytes are the text moved on by one: they start at the second character and end with a
  // zero, so there are still four of them and 'a' is not among them.
  EXPECT_EQ(rc5.KeyMaterial(), (std::vector<uint8_t>{'b', 'c', 'd', 0}));
}

// The cipher's schedule is the published expansion over the recorder's key bytes and word count, and
// not the published schedule of the same text.
TEST(RC5, ScheduleDiffersFromThePublishedOneForTheSameText) {
  uint8_t block[8] = {'A', 'V', 'I', ' ', 'L', 'I', 'S', 'T'};
  RC5 rc5;
  ASSERT_TRUE(rc5.SetKey("abcd"));
  uint8_t ours[8];
  ASSERT_EQ(rc5.Encrypt(block, 8, ours), 8u);

  // Enciphers the same block with a chosen set of key bytes and word count, at 8 rounds, hence the
  // 2 * 8 + 2 = 18 schedule words.
  auto encipherWith = [&](const std::vector<uint8_t>& k, uint32_t c) {
    std::vector<uint32_t> s(18);
    RC5::ExpandKey(k.data(), static_cast<uint32_t>(k.size()), c, 8, s.data());
    // Words are loaded with the lowest byte first: 'A', 'V', 'I', ' ' become 0x20495641. The top
    // byte is cast before the shift because it would otherwise be promoted to a signed int, which
    // a byte of 0x80 or more would overflow.
    uint32_t a = block[0] | block[1] << 8 | block[2] << 16 | uint32_t(block[3]) << 24;
    uint32_t b = block[4] | block[5] << 8 | block[6] << 16 | uint32_t(block[7]) << 24;
    RC5::EncipherBlock(s.data(), 8, a, b);
    std::vector<uint8_t> out(8);
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(a >> (8 * i)), out[4 + i] = uint8_t(b >> (8 * i));
    return out;
  };
  EXPECT_EQ(encipherWith({'b', 'c', 'd', 0}, 2), std::vector<uint8_t>(ours, ours + 8));
  EXPECT_NE(encipherWith({'a', 'b', 'c', 'd'}, 1), std::vector<uint8_t>(ours, ours + 8));
}

TEST(RC5, RefusesEmptyAndOverlongKeysAndThenProcessesNothing) {
  RC5 rc5;
  uint8_t buf[16] = {1, 2, 3};
  EXPECT_EQ(rc5.Encrypt(buf, 16, buf), 0u) << "no key set";
  EXPECT_FALSE(rc5.SetKey(nullptr));
  EXPECT_FALSE(rc5.SetKey(""));
  EXPECT_FALSE(rc5.SetKey(std::string(128, 'x').c_str()));
  EXPECT_EQ(rc5.Decrypt(buf, 16, buf), 0u);
  // 127 characters is the longest key accepted. It has to be in place here, or the refusal that
  // follows would have no old key to drop.
  EXPECT_TRUE(rc5.SetKey(std::string(127, 'x').c_str()));
  EXPECT_FALSE(rc5.SetKey(std::string(200, 'y').c_str())) << "a refused key also drops the old one";
  EXPECT_EQ(rc5.Encrypt(buf, 16, buf), 0u);
  EXPECT_STREQ(rc5.GetKey(), "");
}

TEST(RC5, EnciphersWholeBlocksInPlaceAndDeciphersBack) {
  RC5 rc5;
  ASSERT_TRUE(rc5.SetKey("secret"));
  EXPECT_STREQ(rc5.GetKey(), "secret");
  std::vector<uint8_t> plain(20);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> buf = plain;
  EXPECT_EQ(rc5.Encrypt(buf.data(), 7, buf.data()), 0u) << "fewer than 8 bytes";
  EXPECT_EQ(buf, plain);
  EXPECT_EQ(rc5.Encrypt(buf.data(), 20, buf.data()), 16u);
  EXPECT_NE(std::vector<uint8_t>(buf.begin(), buf.begin() + 16), std::vector<uint8_t>(plain.begin(), plain.begin() + 16));
  // 20 bytes hold two whole blocks, so the last four stay as they were in the buffer and are not
  // counted in the result.
  EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 16, buf.end()), std::vector<uint8_t>(plain.begin() + 16, plain.end()));
  // The key must survive ReKey: without another SetKey, Decrypt still handles 16 bytes and
  // restores the text.
  rc5.ReKey();
  EXPECT_EQ(rc5.Decrypt(buf.data(), 20, buf.data()), 16u);
  EXPECT_EQ(buf, plain);
}

// A cipher that reports type 2, which CreateCrypto does not make, so that DestroyCrypto can be
// handed a valid pointer it has to turn down.
class OtherCipher : public CryptoI {
 public:
  bool SetKey(const char*) override { return true; }
  const char* GetKey() override { return ""; }
  void ReKey() override {}
  uint32_t Encrypt(const uint8_t*, int32_t, uint8_t*) override { return 0; }
  uint32_t Decrypt(const uint8_t*, int32_t, uint8_t*) override { return 0; }
  int32_t GetType() override { return 2; }
};

TEST(CryptoFactory, MakesRC5ForTypeOneOnly) {
  EXPECT_EQ(CreateCrypto(0), nullptr);
  EXPECT_EQ(CreateCrypto(2), nullptr);
  CryptoI* c = CreateCrypto(1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetType(), 1);
  uint8_t block[8] = {};
  EXPECT_EQ(c->Encrypt(block, 8, block), 0u) << "a new cipher has no key";
  // The caller owns what CreateCrypto returns until this call, and c must not be used after it.
  EXPECT_TRUE(DestroyCrypto(c));
  EXPECT_FALSE(DestroyCrypto(nullptr));
  OtherCipher other;
  EXPECT_FALSE(DestroyCrypto(&other));  // not ours to destroy: it lives on the stack
}

TEST(PasswordList, KeepsOneKeyPerExactName) {
  const size_t before = PasswordEntries().size();  // the list is process-wide
  EXPECT_EQ(FindPassword("/rec/A.AVI"), std::nullopt);
  SetPassword("/rec/A.AVI", "first");
  SetPassword("/rec/B.AVI", "other");
  SetPassword("/rec/A.AVI", "second");
  EXPECT_EQ(FindPassword("/rec/A.AVI"), "second");
  EXPECT_EQ(FindPassword("/rec/a.avi"), std::nullopt) << "names compare case-sensitively";
  SetPassword("/rec/C.AVI", nullptr);
  EXPECT_EQ(FindPassword("/rec/C.AVI"), std::nullopt);
  // Four calls leave two new entries: the second key for A replaced the first, and the null key
  // for C added none.
  EXPECT_EQ(PasswordEntries().size(), before + 2);
}

}  // namespace
