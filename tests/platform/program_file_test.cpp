/*
 * Checks how the running program's name is derived from its path, and how a private temporary copy
 * of a file is made and removed. The path can be overridden for the whole process, so the name
 * test clears the override at its end. The copy tests point TMPDIR at their own folder, where they
 * can count what is left behind.
 */
#include "platform/ProgramFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "fixtures/TempDir.h"

TEST(ProgramFile, NameFollowsThePath) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"/opt/krb/KRBViewer", "KRBViewer"},
      {"relative/dir/Player", "Player"},
      {"KRBViewer", "YDTPlayer.exe"},   // no separator at all
      {"/KRBViewer", "YDTPlayer.exe"},  // none after the first character
      {"/opt/krb/", "YDTPlayer.exe"},
  };
  for (const Case& c : cases) {
    platform::SetProgramFileOverride(std::string(c.path));
    EXPECT_EQ(platform::RunningProgram().name, c.name) << c.path;
    // The source stays the path as given even when the name falls back to the fixed one.
    EXPECT_EQ(platform::RunningProgram().source, c.path);
  }
  // Without an override the path is /proc/self/exe, and the name is that of this test binary.
  platform::SetProgramFileOverride(std::nullopt);
  EXPECT_EQ(platform::RunningProgram().source, "/proc/self/exe");
  EXPECT_EQ(platform::RunningProgram().name, "platform_tests");
}

TEST(ProgramFile, PrivateCopyIsOursAloneAndGoesAway) {
  fixtures::TempDir dir;
  const std::string src = dir.File("program");
  std::ofstream(src) << "program bytes";
  ::setenv("TMPDIR", dir.Path().c_str(), 1);
  std::string path;
  {
    platform::PrivateTempCopy copy;
    ASSERT_TRUE(copy.CopyFrom(src));
    path = copy.Path();
    EXPECT_NE(path, dir.File("program"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "program bytes");
    // A copy that fails leaves an empty path and no file; the count at the end would include a
    // stray one.
    platform::PrivateTempCopy missing;
    EXPECT_FALSE(missing.CopyFrom(dir.File("nothing")));
    EXPECT_TRUE(missing.Path().empty());
  }
  ::unsetenv("TMPDIR");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);  // only the source
}

// The copy holds every byte of its source: a program larger than one transfer, and a file that tells
// no size of its own (as the files of /proc do) but has bytes all the same.
TEST(ProgramFile, PrivateCopyHoldsEveryByte) {
  fixtures::TempDir dir;
  const std::string large = dir.File("large");
  {
    // 2.5 MiB plus 7 bytes, so the last piece is an odd size.
    std::string bytes(5 * 1024 * 1024 / 2 + 7, '\0');
    // The i / 4096 term shifts the pattern by one every 4 KiB, so swapped neighbouring blocks
    // would show.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + i / 4096);
    std::ofstream(large, std::ios::binary) << bytes;
  }
  auto contents = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ::setenv("TMPDIR", dir.Path().c_str(), 1);
  for (const std::string& source : {large, std::string("/proc/self/cmdline")}) {
    SCOPED_TRACE(source);
    platform::PrivateTempCopy copy;
    ASSERT_TRUE(copy.CopyFrom(source));
    const std::string want = contents(source);
    ASSERT_FALSE(want.empty());
    // A plain comparison keeps megabytes of binary out of a failure message.
    EXPECT_TRUE(contents(copy.Path()) == want);
  }
  ::unsetenv("TMPDIR");
}
