#include "platform/profile/PrivateProfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "fixtures/OrdinaryUser.h"
#include "fixtures/TempDir.h"
#include "platform/profile/FileAttributes.h"
#include "platform/profile/ProfileLocation.h"

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr const char* kSettings =
    "; written by hand\r\n"
    "[System]\r\n"
    "LanguageID=NULL\r\n"
    "\r\n"
    "[GoogleMap]\r\n"
    "Enable=\r\n"
    "Select = 1 \r\n"
    "ShowInfo=5x\r\n"
    "Quoted=\"C:\\\\rec\\\\ \"\r\n"
    "Single='a b'\r\n"
    "Bare\r\n"
    "\r\n"
    "[FolderPath]\r\n"
    "Path=/media/card/\r\n";

}  // namespace

TEST(PrivateProfile, ReadsNamesWithoutCaseAndTellsEmptyFromMissing) {
  fixtures::TempDir dir;
  std::string ini = dir.File("Default_Folder.ini");
  WriteFile(ini, kSettings);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"System", "LanguageID", "NULL"},
      {"SYSTEM", "languageid", "NULL"},   // names compare without case
      {"GoogleMap", "Enable", ""},        // present with no value: empty, not the default
      {"GoogleMap", "Select", "1"},       // blanks round names and values go
      {"GoogleMap", "Quoted", "C:\\\\rec\\\\ "},  // a pair of quotes goes, what is inside stays
      {"googlemap", "Single", "a b"},
      {"GoogleMap", "Bare", ""},          // a line without '=' is a key without value
      {"GoogleMap", "Missing", "dflt"},   // missing key: the default
      {"NoSuchSection", "Path", "dflt"},
      {"FolderPath", "Path", "/media/card/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt", ini), c.expected)
        << c.section << "/" << c.key;
  EXPECT_EQ(GetPrivateProfileString("System", "LanguageID", "NULL", dir.File("none.ini")), "NULL");
}

TEST(PrivateProfile, IntegersComeFromTheLeadingDigits) {
  fixtures::TempDir dir;
  std::string ini = dir.File("a.ini");
  WriteFile(ini, "[S]\nLang=1041\nMixed=12abc\nWord=NULL\nEmpty=\nSigned= -5\nHuge=99999999999999\n");
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"Lang", 1041}, {"Mixed", 12},   {"Word", 0},          {"Empty", 0},
               {"Signed", -5}, {"Missing", 7}, {"Huge", 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileInt("S", c.key, 7, ini), c.expected) << c.key;
  EXPECT_EQ(GetPrivateProfileInt("S", "Lang", 7, dir.File("none.ini")), 7);
}

TEST(PrivateProfile, LongValuesAreCutAtTheBufferWithoutSplittingACharacter) {
  fixtures::TempDir dir;
  std::string ini = dir.File("a.ini");
  std::string longValue(300, 'x');
  // 258 units, then a character that needs two UTF-16 units: it does not fit in the last place
  std::string boundary = std::string(258, 'y') + "\xF0\x9F\x93\xB7" + "z";
  WriteFile(ini, "[S]\nLong=" + longValue + "\nBoundary=" + boundary + "\nKana=" + "\xE3\x81\x82" + "\n");
  EXPECT_EQ(GetPrivateProfileString("S", "Long", "", ini), std::string(259, 'x'));
  EXPECT_EQ(GetPrivateProfileString("S", "Boundary", "", ini), std::string(258, 'y'));
  EXPECT_EQ(GetPrivateProfileString("S", "Kana", "", ini, 2), "\xE3\x81\x82");
}

TEST(PrivateProfile, WriterChangesOnlyItsLine) {
  fixtures::TempDir dir;
  std::string ini = dir.File("Default_Folder.ini");
  WriteFile(ini, kSettings);
  ASSERT_TRUE(WritePrivateProfileString("googlemap", "ENABLE", "0", ini));       // replaced in place
  ASSERT_TRUE(WritePrivateProfileString("System", "Extra", "yes", ini));         // before the blank line
  ASSERT_TRUE(WritePrivateProfileString("GSensor", "Enable", "1", ini));         // a new section at the end
  ASSERT_TRUE(WritePrivateProfileString("GoogleMap", "Bare", std::nullopt, ini));  // key removed
  EXPECT_EQ(ReadFile(ini),
            "; written by hand\r\n"
            "[System]\r\n"
            "LanguageID=NULL\r\n"
            "Extra=yes\r\n"
            "\r\n"
            "[GoogleMap]\r\n"
            "ENABLE=0\r\n"
            "Select = 1 \r\n"
            "ShowInfo=5x\r\n"
            "Quoted=\"C:\\\\rec\\\\ \"\r\n"
            "Single='a b'\r\n"
            "\r\n"
            "[FolderPath]\r\n"
            "Path=/media/card/\r\n"
            "[GSensor]\r\n"
            "Enable=1\r\n");
  ASSERT_TRUE(WritePrivateProfileString("GoogleMap", std::nullopt, std::nullopt, ini));  // section removed
  EXPECT_EQ(GetPrivateProfileString("GoogleMap", "Select", "gone", ini), "gone");
  EXPECT_EQ(GetPrivateProfileString("FolderPath", "Path", "", ini), "/media/card/");
}

TEST(PrivateProfile, TheFirstWriterCreatesTheFileAndEmptyValuesStayPresent) {
  fixtures::TempDir dir;
  std::string ini = dir.File("new.ini");
  ASSERT_TRUE(WritePrivateProfileString("FolderPath", "Path", "", ini));
  EXPECT_EQ(ReadFile(ini), "[FolderPath]\r\nPath=\r\n");
  EXPECT_EQ(GetPrivateProfileString("FolderPath", "Path", "/default", ini), "");
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", dir.File("no/such/folder/a.ini")));
}

TEST(PrivateProfile, AUtf16FileIsReadAndWrittenBackAsUtf16) {
  fixtures::TempDir dir;
  std::string ini = dir.File("u16.ini");
  std::string u16("\xFF\xFE", 2);
  for (char c : std::string("[S]\r\nName=a")) u16 += std::string{c, '\0'};
  u16 += std::string("\x42\x30", 2);  // U+3042 after "a"
  u16 += std::string("\r\0\n\0", 4);
  WriteFile(ini, u16);
  EXPECT_EQ(GetPrivateProfileString("s", "name", "", ini), "a\xE3\x81\x82");
  ASSERT_TRUE(WritePrivateProfileString("S", "Other", "1", ini));
  std::string back = ReadFile(ini);
  ASSERT_GE(back.size(), 2u);
  EXPECT_EQ(back.substr(0, 2), std::string("\xFF\xFE", 2));
  EXPECT_EQ(GetPrivateProfileString("S", "Name", "", ini), "a\xE3\x81\x82");
  EXPECT_EQ(GetPrivateProfileString("S", "Other", "", ini), "1");
}

TEST(PrivateProfile, HiddenAttributeOnlyWhereTheFileSystemKeepsOne) {
  fixtures::TempDir dir;
  std::string ini = dir.File("a.ini");
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "v", ini));
  platform::SetHiddenAttribute(ini);  // a temporary folder is not FAT: nothing changes
  EXPECT_EQ(GetPrivateProfileString("S", "K", "", ini), "v");
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "w", ini));
  EXPECT_FALSE(platform::SetHiddenAttribute(dir.File("missing.ini")));
}

TEST(ProfileLocation, BesideTheProgramWhenWritableElseTheConfigFolder) {
  fixtures::TempDir dir;
  std::string writable = dir.File("program");
  std::string readOnly = dir.File("readonly");
  ASSERT_EQ(::mkdir(writable.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(writable.c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(readOnly.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  EXPECT_TRUE(fixtures::AsOrdinaryUser([&] {
    return platform::ChooseProfileFolder(writable, "/xdg", "/home/u") == writable &&
           platform::ChooseProfileFolder(readOnly, "/xdg", "/home/u") == "/xdg/KRBViewer" &&
           platform::ChooseProfileFolder(readOnly, "", "/home/u") == "/home/u/.config/KRBViewer" &&
           platform::ChooseProfileFolder("", "/xdg", "/home/u") == "/xdg/KRBViewer";
  }));
}
