/*
 * Runs one table of UTF-8 inputs through both converters: Utf8ToUtf16 puts U+FFFD in place of bad
 * bytes and goes on, while ToUtf16 reports bad input by returning false. Bad bytes count singly,
 * so the cut-short E2 82 gives two replacement characters.
 */
#include "platform/Utf16.h"

#include <gtest/gtest.h>

using platform::Utf8ToUtf16;
using platform::ToUtf16;
using platform::ToUtf8;

TEST(Utf16, FromUtf8) {
  struct Case {
    const char* what;
    std::string in;
    std::u16string lenient;
    bool wellFormed;
  };
  const Case cases[] = {
      {"ascii", "pw", u"pw", true},
      {"two bytes", "s\xC3\xA9same", u"s\u00E9same", true},
      {"three bytes", "\xE2\x82\xAC", u"\u20AC", true},
      {"four bytes: a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600", true},
      {"a lone continuation byte", "a\x80" "b", u"a\uFFFDb", false},
      {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD", false},
      {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
      {"cut short at the end", "x\xE2\x82", u"x\uFFFD\uFFFD", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.in), c.lenient) << c.what;
    std::u16string strict;
    EXPECT_EQ(ToUtf16(c.in, strict), c.wellFormed) << c.what;
    // Converting back must restore the input bytes; after a refusal the strict output is not
    // looked at.
    if (c.wellFormed) {
      EXPECT_EQ(ToUtf8(strict), c.in) << c.what;
    }
  }
}
