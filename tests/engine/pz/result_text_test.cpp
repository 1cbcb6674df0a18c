// The result codes the windows tell apart through the PZ_ calls: every code has words of its own, and
// a code no interface gives is reported as unknown rather than as another code's text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/ctrl/EngineMessages.h"
#include "engine/pz/PZ.h"

namespace {

template <typename TextOf>
void ExpectDistinctTexts(std::initializer_list<int> codes, int unknown, TextOf textOf) {
  const std::string unknownText = textOf(unknown);
  std::set<std::string> seen;
  for (int code : codes) {
    const std::string text = textOf(code);
    EXPECT_NE(text, unknownText) << code;
    EXPECT_TRUE(seen.insert(text).second) << code << " shares its text: " << text;
  }
  EXPECT_NE(unknownText.find("unknown"), std::string::npos);
}

TEST(ResultText, CardWriterCodes) {
  ExpectDistinctTexts({kCardDone, kCardNotReachable, kCardOldPasswordMissing, kCardOldPasswordWrong,
                       kCardPasswordWrong, kCardImageRefused, kCardOutOfMemory, kCardNotOurFormat, kCardTooSmall,
                       kCardWriteFailed, kCardAccessDenied},
                      -9, [](int code) { return CardResultText(code); });
}

TEST(ResultText, CardOpenCodes) {
  ExpectDistinctTexts({kErrNone, kErrDrive, kErrPhysical, kErrMBR, kErrVBR, kErrNotPZ, kErrFileEntry, kErrAccessDenied},
                      -7, [](int code) { return CardOpenResultText(code); });
}

TEST(ResultText, JobFailureCodes) {
  ExpectDistinctTexts({kJobFailed, kJobInitFailed}, -12, [](int code) { return JobFailureText(code); });
}

}  // namespace
