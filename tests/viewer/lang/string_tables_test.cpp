/*
 * Checks the viewer's translated texts from stored table to caller. The tables from
 * StringTables::Program() are tested for completeness, for selected texts byte for byte, and for
 * the language that an unsupported LANGID falls back to. Parser and missing-entry cases use small
 * tables built in the test, so they don't depend on the shipped texts. The last tests cover
 * GetLangString, which follows the language set in the shared theApp, and the list of languages
 * offered to the user.
 */
#include "viewer/lang/StringTables.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstdio>

#include "storage/cardwriter/UiServices.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/lang/LangTable.h"

using platform::LANGID;
using viewer::StringTable;
using viewer::StringTables;

namespace {

// Every string id that the windows (and the workers below them) read.
constexpr uint32_t kUsedIds[] = {
    102, 103, 104, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 117, 118, 119, 122, 124, 125, 126, 127,
    128, 129, 131, 132, 133, 140, 141, 142, 144, 145, 147, 148, 150, 152, 153, 154, 155, 159, 160, 164, 165,
    166, 167, 169, 170, 171, 172, 173, 174, 175, 177, 178, 179, 180, 182, 184, 185, 186, 187, 188, 189, 190,
    191, 192, 193, 194, 195, 196, 197, 198, 199, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212,
    213, 214, 215, 216, 217, 218, 219, 220, 221, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236,
    237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 251, 252, 253, 254, 255, 256, 257, 258,
    259, 301, 302, 303, 304, 306, 308, 309, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 323, 324,
    325, 326, 327, 328, 332, 333, 334, 335, 336, 337, 338, 339, 349, 350, 351, 352, 353, 354, 355, 356, 357,
    401, 402, 403, 411, 421, 422, 423, 424, 425, 426, 427, 433, 434, 435, 436, 437, 438, 439, 440, 441, 442,
    443, 444, 445, 446, 447, 448, 449, 450, 451, 452, 453, 460, 471, 472, 473, 475, 480, 32791, 32792, 32793, 32794,
    32796, 32797, 32798,
};

// Kept in ascending order, because the first test compares it with Languages() element by element.
// A new table needs its id inserted at the right place here.
constexpr platform::LANGID kLanguages[] = {1, 10, 1028, 1029, 1031, 1033, 1036, 1041, 1042, 1046, 1049, 1055, 2052};

}  // namespace

TEST(StringTables, EveryUsedIdHasATextInAllThirteenLanguages) {
  const StringTables& tables = StringTables::Program();
  EXPECT_EQ(tables.Languages(), std::vector<platform::LANGID>(std::begin(kLanguages), std::end(kLanguages)));
  for (platform::LANGID language : kLanguages) {
    // Stored() is asked instead of TableFor(), so a fallback to another language cannot hide a
    // missing table.
    const StringTable* table = tables.Stored(language);
    ASSERT_NE(table, nullptr) << language;
    size_t present = 0;
    for (uint32_t id : kUsedIds) {
      const std::string* text = table->Find(id);
      // An entry with an empty text counts as missing too. The failure does not stop the loop, so
      // one run lists every gap in every language.
      if (text && !text->empty())
        ++present;
      else
        ADD_FAILURE() << "language " << language << " has no text for " << id;
    }
    std::printf("string table %5u: %zu entries, %zu of the %zu used ids\n", unsigned(language), table->Size(),
                present, std::size(kUsedIds));
  }
}

TEST(StringTables, TheOriginalTextsStandAsTheyAre) {
  const StringTables& t = StringTables::Program();
  struct Case {
    platform::LANGID language;
    uint32_t id;
    const char* text;
  } cases[] = {
      {1033, 355, "File not found"},
      {1033, 174, " -Locked"},  // blanks at the ends stay
      {1033, 339, "Speed : "},
      {1033, 314, "Please make sure your disk is %c:\\ ."},
      {1033, 321, "Wrong password !!\""},
      {1033, 327, "You haven't selected the default directory.\nThe backup task cannot be performed."},
      {1033, 333, "Initialization failed.\n\nPossibly display resolution too low."},
      {1033, 411, "&About QLX Viewer"},
      {1033, 124, "Fram Rate :"},
      {1041, 213, "\xE8\xB5\xB7\xE5\x8B\x95\xE4\xB8\xAD..."},  // booting...
      {1041, 249, "\xE3\x83\x91\xE3\x82\xB9\xE3\x83\xAF\xE3\x83\xBC\xE3\x83\x89\xE3\x81\xAE\xE5\x85\xA5\xE5\x8A\x9B"},
  };
  for (const auto& c : cases) EXPECT_EQ(t.Lookup(c.language, c.id), c.text) << c.language << "/" << c.id;
  // every table keeps the pieces its callers rely on
  for (platform::LANGID language : kLanguages) {
    // The %c takes the drive letter; a translation without it could not name the disk.
    EXPECT_NE(t.Lookup(language, 314).find("%c"), std::string::npos) << language;
    // With a blank after the colon, the grid would cut the blank and leave the colon standing.
    EXPECT_EQ(t.Lookup(language, 124).back(), ':') << language;  // the grid drops the last character
    // The mark is appended to a group's number, as in "002 -Locked"; the leading blank keeps the
    // two apart.
    EXPECT_EQ(t.Lookup(language, 174).front(), ' ') << language;
  }
}

TEST(StringTables, EachTableSaysWhichTextsAreOurOwn) {
  StringTables::Program();  // registers the resources
  for (const char* file : {":/strings/1033", ":/strings/1041", ":/strings/1031", ":/strings/2052"}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
    // Only the first 600 bytes are read, so the note has to stand near the top of each table.
    EXPECT_TRUE(f.read(600).contains("our own")) << file;
  }
}

// The low ten bits of a LANGID are its primary language: 2057 is 0x809, primary 9, and so gets
// 1033 (0x409). Chinese has two tables under primary 4, so its variants are checked one by one:
// 3076 and 5124 go to 1028, 4100 to 2052. Without a table for the primary language, English is
// used.
TEST(StringTables, TheLookUpTakesTheLanguageThenItsPrimaryLanguageNeverAnotherForOneEntry) {
  const StringTables& t = StringTables::Program();
  struct Case {
    platform::LANGID asked, table;
  } cases[] = {
      {1041, 1041}, {3082, 10},   {2058, 10},   {3073, 1},    {2070, 1046}, {2057, 1033}, {3076, 1028},
      {5124, 1028}, {4100, 2052}, {2052, 2052}, {3079, 1031}, {1040, 1033},  // Italian has no table at all
      {0, 1033},
  };
  // Compares pointers: the very same table must come back, not one with equal texts.
  for (const auto& c : cases) EXPECT_EQ(t.TableFor(c.asked), t.Stored(c.table)) << c.asked;
  // a table without an entry gives an empty text, not another language's
  std::map<platform::LANGID, StringTable> few;
  few.emplace(1033, StringTable::Parse("500\tEnglish only\n501\tboth\n"));
  few.emplace(1031, StringTable::Parse("501\tbeide\n"));
  StringTables small(std::move(few));
  // The fallback chooses a whole table. 1031 has one, so its missing entry 500 stays empty
  // although 1033 has a text for it.
  EXPECT_EQ(small.Lookup(1031, 500), "");
  EXPECT_EQ(small.Lookup(1031, 501), "beide");
  EXPECT_EQ(small.Lookup(1033, 500), "English only");
}

TEST(StringTables, ParsingSkipsCommentsAndBrokenLinesAndUndoesEscapes) {
  StringTable t = StringTable::Parse("# header\r\n\n12\ta\\tb\\nc\\\\d\\q\r\nx7\tno\n13 no tab\n14\t\n");
  ASSERT_NE(t.Find(12), nullptr);
  // The carriage return before the line feed is dropped, and the unknown escape \q keeps its
  // backslash.
  EXPECT_EQ(*t.Find(12), "a\tb\nc\\d\\q");
  EXPECT_EQ(t.Find(13), nullptr);
  ASSERT_NE(t.Find(14), nullptr);
  EXPECT_EQ(*t.Find(14), "");
  // Only 12 and 14 count: "x7" is not a number and the line of 13 has no tab. An entry with
  // nothing after its tab is kept as an empty text, distinct from a missing one.
  EXPECT_EQ(t.Size(), 2u);
}

TEST(GetLangString, ReadsTheUiLanguageAtTheMomentOfTheCall) {
  viewer::InstallUiServices();
  // theApp outlives this test, so its language is put back at the end. The checks between are
  // EXPECTs, which do not return early and skip that.
  platform::LANGID before = viewer::theApp.GetUiLanguage();
  viewer::theApp.SetUiLanguage(platform::kLangEnglish);
  EXPECT_EQ(GetLangString(109), "Stop");
  viewer::theApp.SetUiLanguage(platform::kLangJapanese);
  EXPECT_EQ(GetLangString(213), "\xE8\xB5\xB7\xE5\x8B\x95\xE4\xB8\xAD...");
  EXPECT_EQ(GetLangString(99999), "");
  viewer::theApp.SetUiLanguage(before);
}

TEST(LangTable, OffersEnglishAndJapanese) {
  // An ASSERT, because the lines below index both entries.
  ASSERT_EQ(std::size(viewer::LangTable), 2u);
  EXPECT_STREQ(viewer::LangTable[0].name, "English");
  EXPECT_EQ(viewer::LangTable[0].id, 1033);
  EXPECT_EQ(viewer::LangTable[1].id, 1041);
  for (const auto& e : viewer::LangTable) EXPECT_NE(e.shown, 0u);
}
