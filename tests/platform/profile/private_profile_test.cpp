/*
 * Exercises reading and writing of INI settings on real files in a temporary folder. Most tests
 * write known bytes, call the reader or the writer, and then compare either the value read back or
 * the whole file, so that damage to unrelated lines shows too. Later tests cover rewrites that
 * fail or are refused, permissions, links and FAT attributes, where the old file must survive or
 * its properties carry over. The last one checks which folder is chosen to hold the settings.
 */
#include "platform/profile/PrivateProfile.h"

#include <gtest/gtest.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "fixtures/OrdinaryUser.h"
#include "fixtures/TempDir.h"
#include "platform/profile/FileAttributes.h"
#include "platform/profile/ProfileLocation.h"

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

namespace {

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the caller's next line. Binary mode writes the line ends exactly as given.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Returns the raw bytes, line ends included. A file that cannot be opened gives an empty string,
// not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One sample of each form the parser has to take: a comment, blank lines, an empty value, blanks
// round '=', both kinds of quotes and a key without '='. Several tests compare the whole file with
// this text, so a change here also changes what they expect.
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
  // This "NULL" is the default handed back for a file that does not exist, not the value stored
  // under the same key above.
  EXPECT_EQ(GetPrivateProfileString("System", "LanguageID", "NULL", dir.File("none.ini")), "NULL");
}

TEST(PrivateProfile, IntegersComeFromTheLeadingDigits) {
  fixtures::TempDir dir;
  std::string ini = dir.File("a.ini");
  WriteFile(ini, "[S]\nLang=1041\nMixed=12abc\nWord=NULL\nEmpty=\nSigned= -5\nHuge=99999999999999\n");
  // The default of 7 is used only when the key is missing. A key that is present but has no
  // leading digits gives 0, as Word and Empty show, and a number too large for an int stops at
  // 2147483647 instead of wrapping.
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
  // Without a size argument the reader keeps 259 UTF-16 units, which is a buffer of 260 less the
  // terminator. The 300 x's are therefore cut to 259.
  EXPECT_EQ(GetPrivateProfileString("S", "Long", "", ini), std::string(259, 'x'));
  // The 258 y's leave one unit free, but the next character is a surrogate pair and needs two. It
  // is dropped whole, and the z after it is not moved up into the gap.
  EXPECT_EQ(GetPrivateProfileString("S", "Boundary", "", ini), std::string(258, 'y'));
  // The size counts UTF-16 units, not UTF-8 bytes: this character takes three bytes but one unit,
  // so it fits a buffer of 2 together with the terminator.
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
  // The replaced key takes the caller's spelling, ENABLE, while the section header keeps the
  // spelling in the file. Lines that were not addressed keep their blanks and quotes byte for
  // byte, and the new section follows the last line without a blank line between.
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
  // With no key given the whole section goes, up to the next header; the read of FolderPath below
  // shows that the section after it survives.
  ASSERT_TRUE(WritePrivateProfileString("GoogleMap", std::nullopt, std::nullopt, ini));  // section removed
  EXPECT_EQ(GetPrivateProfileString("GoogleMap", "Select", "gone", ini), "gone");
  EXPECT_EQ(GetPrivateProfileString("FolderPath", "Path", "", ini), "/media/card/");
}

TEST(PrivateProfile, TheFirstWriterCreatesTheFileAndEmptyValuesStayPresent) {
  fixtures::TempDir dir;
  std::string ini = dir.File("new.ini");
  ASSERT_TRUE(WritePrivateProfileString("FolderPath", "Path", "", ini));
  // A new file gets CRLF line ends. An empty value is written as "Path=", so it reads back as
  // empty rather than as the default; removing a key takes std::nullopt instead.
  EXPECT_EQ(ReadFile(ini), "[FolderPath]\r\nPath=\r\n");
  EXPECT_EQ(GetPrivateProfileString("FolderPath", "Path", "/default", ini), "");
  // The writer creates a missing file but not the folders above it.
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", dir.File("no/such/folder/a.ini")));
}

TEST(PrivateProfile, AUtf16FileIsReadAndWrittenBackAsUtf16) {
  fixtures::TempDir dir;
  std::string ini = dir.File("u16.ini");
  std::string u16("\xFF\xFE", 2);
  // Each ASCII character becomes one little-endian UTF-16 unit when a zero byte is added after it.
  for (char c : std::string("[S]\r\nName=a")) u16 += std::string{c, '\0'};
  u16 += std::string("\x42\x30", 2);  // U+3042 after "a"
  // The explicit length is needed because the text holds zero bytes; without it the string would
  // end after "\r".
  u16 += std::string("\r\0\n\0", 4);
  WriteFile(ini, u16);
  EXPECT_EQ(GetPrivateProfileString("s", "name", "", ini), "a\xE3\x81\x82");
  ASSERT_TRUE(WritePrivateProfileString("S", "Other", "1", ini));
  std::string back = ReadFile(ini);
  ASSERT_GE(back.size(), 2u);
  // The byte order mark must still be there after the rewrite, and the two reads below show that
  // the old text and the new key decode together from the same file.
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

// A folder name with a line break once wrote sections and keys of its own ("[Update]" and a server).
TEST(PrivateProfile, ALineBreakInASectionKeyOrValueIsRefusedAndNothingIsWritten) {
  fixtures::TempDir dir;
  const std::string ini = dir.File("Default_Folder.ini");
  WriteFile(ini, kSettings);
  const char* injected = "/media/x\n[Update]\nServer=http://elsewhere.example/";
  // The cases put the break in each place a caller can supply: a value with LF, CR or CRLF, a key,
  // a section name, and the key of a removal, which has no value at all.
  struct Case {
    const char* section;
    std::optional<std::string_view> key, value;
  } cases[] = {
      {"FolderPath", "Path", std::string_view(injected)},
      {"FolderPath", "CsvPath", "/media/x\r[GoogleMap]"},
      {"FolderPath", "CsvPath", "/media/x\r\nTileUrl=http://elsewhere.example/"},
      {"FolderPath", "Path\nServer", "x"},
      {"FolderPath]\n[Update", "Server", "x"},
      {"FolderPath", "Path\r", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? std::string(*c.value) : std::string(c.key.value_or("")));
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, ini));
    // Compared after every case, so a refusal that had already touched the file would show at the
    // case that caused it.
    EXPECT_EQ(ReadFile(ini), kSettings);
  }
  // The sample has no [Update] section, so the default can come back only if no injected line
  // reached the file.
  EXPECT_EQ(GetPrivateProfileString("Update", "Server", "none", ini), "none");
  // blanks, tabs and other characters of a folder name stay as they were
  EXPECT_TRUE(WritePrivateProfileString("FolderPath", "Path", "/media/a b\tc/", ini));
  EXPECT_EQ(GetPrivateProfileString("FolderPath", "Path", "", ini), "/media/a b\tc/");
}

// A write cut short (here by a file size limit, as a full disk would) leaves the old file whole.
TEST(PrivateProfile, ARewriteCutShortLeavesTheOldFileAsItWas) {
  fixtures::TempDir dir;
  const std::string ini = dir.File("Default_Folder.ini");
  WriteFile(ini, kSettings);
  const std::string longFolder = "/media/" + std::string(400, 'f') + "/";
  // The size limit is set in a child process because it holds for the whole process and would also
  // cut the files of later tests.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going over the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
    // the write itself fails and the writer has an error to report.
    std::signal(SIGXFSZ, SIG_IGN);
    // The new value alone is over 400 bytes long, so the rewritten file cannot fit in 256.
    rlimit limit{256, 256};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // _exit ends the child without running the exit handlers or flushing the stdio buffers it
    // inherited from the test program. Status 1 means that the writer reported failure, which is
    // what the parent expects.
    _exit(WritePrivateProfileString("FolderPath", "Path", longFolder, ini) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "a cut write was reported as done";
  EXPECT_EQ(ReadFile(ini), kSettings);
  // nothing is left beside it either
  size_t files = 0;
  // A temporary file left over from the failed rewrite would make the count 2.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u);
}

// The replaced file keeps the old one's permissions; a link stays a link; a read-only file, and a
// folder where no new file can be made, refuse the write and keep the old file.
TEST(PrivateProfile, ARewriteKeepsPermissionsAndRefusesWhatTheInPlaceWriteRefused) {
  fixtures::TempDir dir;
  const std::string ini = dir.File("Default_Folder.ini");
  WriteFile(ini, kSettings);
  // 0640 differs from the 0644 that a new file gets under the common umask of 022, so a
  // replacement made with default permissions is noticed.
  ASSERT_EQ(::chmod(ini.c_str(), 0640), 0);
  ASSERT_TRUE(WritePrivateProfileString("FolderPath", "Path", "/media/other/", ini));
  struct stat after {};
  ASSERT_EQ(::stat(ini.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);

  const std::string link = dir.File("link.ini");
  ASSERT_EQ(::symlink(ini.c_str(), link.c_str()), 0);
  ASSERT_TRUE(WritePrivateProfileString("FolderPath", "CsvPath", "/media/csv/", link));
  struct stat linkStatus {};
  // lstat looks at the link itself; stat would follow it and report a regular file either way. The
  // read through the target's own name then shows that the change went to the file behind the
  // link.
  ASSERT_EQ(::lstat(link.c_str(), &linkStatus), 0);
  EXPECT_TRUE(S_ISLNK(linkStatus.st_mode));
  EXPECT_EQ(GetPrivateProfileString("FolderPath", "CsvPath", "", ini), "/media/csv/");

  // as an ordinary user: a read-only file in a writable folder, a writable file in a read-only folder
  const std::string open = dir.File("open"), shut = dir.File("shut");
  ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
  // mkdir's mode is reduced by the umask, so chmod sets the exact bits. The enclosing temporary
  // folder gets 0755 below for the other user's sake, who must be able to pass through it.
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(shut.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string readOnly = open + "/Default_Folder.ini", inShut = shut + "/Default_Folder.ini";
  WriteFile(readOnly, kSettings);
  WriteFile(inShut, kSettings);
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(inShut.c_str(), 0666), 0);
  // Permission bits do not hold root back, so the refusals can be tested only under an ordinary
  // account. The lambda's single result is true when both writes were refused.
  EXPECT_TRUE(fixtures::AsOrdinaryUser([&] {
    return !WritePrivateProfileString("FolderPath", "Path", "/x/", readOnly) &&
           !WritePrivateProfileString("FolderPath", "Path", "/x/", inShut);
  }));
  EXPECT_EQ(ReadFile(readOnly), kSettings);
  EXPECT_EQ(ReadFile(inShut), kSettings);
}

// On the card's FAT area the settings file is hidden: the file that replaces it is hidden too.
TEST(PrivateProfile, ARewriteOnFatKeepsTheFileAttributes) {
  fixtures::TempDir dir;
  const std::string image = dir.File("fat.img"), mnt = dir.File("mnt");
  ASSERT_EQ(::mkdir(mnt.c_str(), 0755), 0);
  // Mounting needs rights and kernel support that many machines lack, so a failure in either
  // preparation step skips the test instead of failing it.
  if (std::system(("truncate -s 64M " + image + " && mkfs.fat -F 16 " + image + " >/dev/null").c_str()) != 0)
    GTEST_SKIP() << "mkfs.fat did not make the image";
  if (std::system(("mount -o loop -t vfat " + image + " " + mnt + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "a vfat image cannot be mounted here (needs root, loop devices and the vfat module)";
  const std::string ini = mnt + "/Default_Folder.ini";
  ASSERT_TRUE(WritePrivateProfileString("FolderPath", "Path", "/media/a/", ini));
  ASSERT_TRUE(platform::SetHiddenAttribute(ini));
  // This second write is the one under test: it replaces a file that is already hidden.
  ASSERT_TRUE(WritePrivateProfileString("FolderPath", "Path", "/media/b/", ini));
  uint32_t attributes = 0;
  const int fd = ::open(ini.c_str(), O_RDONLY);
  // The results are collected here and asserted after the unmount, because a failed ASSERT returns
  // at once and would leave the image mounted. The descriptor is closed first, since an open file
  // keeps the mount busy.
  const bool read = fd >= 0 && ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0;
  if (fd >= 0) ::close(fd);
  const std::string value = GetPrivateProfileString("FolderPath", "Path", "", ini);
  ::umount(mnt.c_str());
  ASSERT_TRUE(read);
  EXPECT_EQ(attributes & ATTR_HIDDEN, unsigned(ATTR_HIDDEN));
  EXPECT_EQ(value, "/media/b/");
}

// The order of choice is the program's folder if the user can write there, then the XDG folder,
// then .config under the home folder when the XDG value is empty. An empty program folder counts
// as not writable. The check runs as an ordinary user because root could write to the 0555 folder
// as well.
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
