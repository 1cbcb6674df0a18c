/*
 * Checks where a formatted trace line ends up: in the innermost live TraceCapture, in the debug
 * log while a path is set, and on standard error when that is switched on. The standard error
 * switch outlives a test, so the test that changes it puts the old value back.
 */
#include "platform/Trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fixtures/TempDir.h"

TEST(Trace, CapturesFormattedLinesCutTo511Characters) {
  platform::TraceCapture capture;
  // 512 is 0x200, so %x prints 200; the newline stays part of the captured line.
  KRB_TRACE("repair address = %x\n", 512u);
  KRB_TRACE("%s", std::string(2000, 'x').c_str());
  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "repair address = 200\n");
  EXPECT_EQ(lines[1].size(), 511u);
}

TEST(Trace, NestedCapturesTakeTheirOwnLines) {
  platform::TraceCapture outer;
  KRB_TRACE("one\n");
  {
    platform::TraceCapture inner;
    KRB_TRACE("two\n");
    EXPECT_TRUE(inner.Contains("two"));
    EXPECT_FALSE(inner.Contains("one"));
  }
  EXPECT_EQ(outer.Lines().size(), 1u);
}

TEST(Trace, AppendsToTheDebugLogOnlyWhenOneIsSet) {
  fixtures::TempDir dir;
  const std::string log = dir.File("debug.txt");
  // A live capture does not replace the log: "during 1" still reaches the file.
  platform::TraceCapture quiet;
  KRB_TRACE("before\n");
  platform::SetDebugLogPath(log);
  KRB_TRACE("during %d\n", 1);
  platform::SetDebugLogPath("");
  KRB_TRACE("after\n");
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  EXPECT_EQ(text.str(), "during 1\n");
}

// The lines stand in for a debugger's output: standard error stays quiet unless asked.
TEST(Trace, StandardErrorOnlyWhenAskedFor) {
  const bool before = platform::TraceToStandardError();
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    platform::SetTraceToStandardError(on);
    testing::internal::CaptureStderr();
    KRB_TRACE("QDiskSystem::Init() - Open drive %c failed \n", 'D');
    const std::string err = testing::internal::GetCapturedStderr();
    if (on) {
      // Only the file name and the bracket are matched, so moving the trace call does not break
      // the test.
      EXPECT_NE(err.find("trace_test.cpp("), std::string::npos) << err;
      EXPECT_NE(err.find("QDiskSystem::Init() - Open drive D failed \n"), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
  platform::SetTraceToStandardError(before);
}
