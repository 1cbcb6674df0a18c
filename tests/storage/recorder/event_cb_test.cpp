/*
 * Exercises the table that maps an event id to a callback and its context: lookups without an
 * entry, then replacing one id while another stays as it was.
 */
#include "storage/recorder/EventCB.h"

#include <gtest/gtest.h>

namespace {

// Echo hands back the request and Context the context, so the returned pointer shows which
// callback an entry holds.
void* Echo(uint32_t, void* request, void*) { return request; }
void* Context(uint32_t, void*, void* context) { return context; }

// The table is shared by the whole process, so it is emptied on both sides of each test.
class EventCBTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearEventCBs(); }
  void TearDown() override { ClearEventCBs(); }
};

}  // namespace

TEST_F(EventCBTest, UnregisteredIdGivesNone) {
  EXPECT_EQ(FindEventCB(kEventCryptKey), std::nullopt);
  EXPECT_EQ(FindEventCB(kEventKeepRecording), std::nullopt);
  EXPECT_EQ(FindEventCB(77), std::nullopt);
  SetEventCB(77, nullptr, nullptr);
  EXPECT_EQ(FindEventCB(77), std::nullopt) << "an entry without a callback answers nothing";
}

TEST_F(EventCBTest, OneEntryPerIdAndRegisteringAgainReplacesIt) {
  int a = 0, b = 0;
  EXPECT_EQ(SetEventCB(kEventKeepRecording, Echo, &a), 0);
  EXPECT_EQ(SetEventCB(kEventCryptKey, Context, &b), 0);
  const auto keep = FindEventCB(kEventKeepRecording);
  ASSERT_TRUE(keep);
  EXPECT_EQ(keep->id, kEventKeepRecording);
  EXPECT_EQ(keep->context, &a);
  int request = 5;
  EXPECT_EQ(keep->callback(keep->id, &request, keep->context), &request);

  EXPECT_EQ(SetEventCB(kEventKeepRecording, Context, &b), 0);
  const auto replaced = FindEventCB(kEventKeepRecording);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->callback(replaced->id, &request, replaced->context), &b);
  // Replacing the other id must leave this entry alone.
  EXPECT_EQ(FindEventCB(kEventCryptKey)->context, &b);
  ClearEventCBs();
  EXPECT_EQ(FindEventCB(kEventCryptKey), std::nullopt);
}
