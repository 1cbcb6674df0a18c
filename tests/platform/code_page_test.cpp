/*
 * Checks the conversion of UTF-8 text to a named code page and the choice of that page from a
 * Windows language id. Both are table-driven, so a new case is one more row. The expected bytes
 * are written as hex escapes, which keeps the test independent of the encoding of the source file.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

using platform::AnsiCodePageOf;
using platform::Utf8ToCodePage;

// Each text in a code page, byte for byte; what the page cannot hold becomes one '?' and the text
// goes on after it.
TEST(CodePage, TextsInACodePageWithUnmappableCharactersReplaced) {
  // Some literals are split, as in "a\x80" "b", because a hex escape takes in every hex digit that
  // follows and would swallow the b.
  struct Case {
    const char* name;
    std::string text;
    const char* codePage;
    std::string bytes;
  } cases[] = {
      {"katakana in Shift-JIS", "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB", "CP932", "\x83\x74\x83\x40\x83\x43\x83\x8B"},
      {"long sound mark", "\xE3\x83\xBC", "CP932", "\x81\x5B"},
      {"ASCII stays", "01-001,2026/03/14,10fps,7MB\r\n", "CP1252", "01-001,2026/03/14,10fps,7MB\r\n"},
      {"e acute in Western", "caf\xC3\xA9", "CP1252", "caf\xE9"},
      {"Cyrillic", "\xD0\xA3\xD0\xB4\xD0\xB0\xD1\x80", "CP1251", "\xD3\xE4\xE0\xF0"},
      {"kanji the Western page lacks", "a\xE6\x97\xA5" "b", "CP1252", "a?b"},
      {"Greek omega in Shift-JIS", "x\xCE\xA9y", "CP932", "x\x83\xB6y"},
      {"emoji in Shift-JIS", "x\xF0\x9F\x98\x80y", "CP932", "x?y"},
      {"two in a row", "\xE6\x97\xA5\xE6\x97\xA5", "CP1251", "??"},
      {"malformed byte", "a\xC3(b", "CP1252", "a?(b"},
      {"lone continuation byte", "a\x80" "b", "CP1252", "a?b"},
      {"sequence cut at the end", "ab\xE3\x83", "CP932", "ab?"},
      {"unknown code page", "a\xC3\xA9z", "NO-SUCH-PAGE", "a?z"},
      {"empty", "", "CP932", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCodePage(c.text, c.codePage), c.bytes) << c.name;
}

TEST(CodePage, ATextOfManyKilobytesIsConvertedWhole) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "\xE6\x97\xA5";  // more than one conversion buffer
  text += "end";
  const std::string bytes = Utf8ToCodePage(text, "CP932");
  // Each of the 5000 characters takes 3 bytes in UTF-8 and 2 in CP932, so 10000 bytes and the 3 of
  // "end" come out.
  ASSERT_EQ(bytes.size(), 10003u);
  EXPECT_EQ(bytes.substr(0, 2), "\x93\xFA");
  EXPECT_EQ(bytes.substr(10000), "end");
}

// The low ten bits of an id are the primary language, but they do not always decide: 2052 and 3076
// both have primary language 4, yet give CP936 and CP950. Bare primary ids such as 1 and 10 work
// too, and 0 gives CP1252.
TEST(CodePage, TheAnsiCodePageOfEachLanguage) {
  struct Case {
    uint16_t langId;
    const char* codePage;
  } cases[] = {
      {1041, "CP932"},  {1042, "CP949"},  {2052, "CP936"},  {1028, "CP950"},  {3076, "CP950"},
      {1049, "CP1251"}, {1029, "CP1250"}, {1055, "CP1254"}, {1, "CP1256"},    {1025, "CP1256"},
      {1033, "CP1252"}, {1031, "CP1252"}, {1036, "CP1252"}, {10, "CP1252"},   {1046, "CP1252"},
      {1032, "CP1253"}, {0, "CP1252"},
  };
  for (const Case& c : cases) EXPECT_STREQ(AnsiCodePageOf(c.langId), c.codePage) << c.langId;
}
