#include "storage/recorder/EventCB.h"

#include <gtest/gtest.h>

namespace {

void* Echo(uint32_t, void* request, void*) { return request; }
void* Context(uint32_t, void*, void* context) { return context; }

class EventCBTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearEventCBs(); }
  void TearDown() override { ClearEventCBs(); }
};

}  // namespace

TEST_F(EventCBTest, UnregisteredIdGivesNone) {
  EXPECT_EQ(FindEventCB(kEventCryptKey), nullptr);
  EXPECT_EQ(FindEventCB(kEventKeepRecording), nullptr);
  EXPECT_EQ(FindEventCB(77), nullptr);
}

TEST_F(EventCBTest, OneEntryPerIdAndReplaceKeepsTheEntry) {
  int a = 0, b = 0;
  EXPECT_EQ(SetEventCB(kEventKeepRecording, Echo, &a), 0);
  EXPECT_EQ(SetEventCB(kEventCryptKey, Context, &b), 0);
  EventCBInfo* keep = FindEventCB(kEventKeepRecording);
  ASSERT_NE(keep, nullptr);
  EXPECT_EQ(keep->id, kEventKeepRecording);
  EXPECT_EQ(keep->context, &a);
  int request = 5;
  EXPECT_EQ(keep->callback(keep->id, &request, keep->context), &request);

  // registering the id again replaces callback and context in the same entry, which the recording
  // list may have kept since its first look-up
  EXPECT_EQ(SetEventCB(kEventKeepRecording, Context, &b), 0);
  EXPECT_EQ(FindEventCB(kEventKeepRecording), keep);
  EXPECT_EQ(keep->callback(keep->id, &request, keep->context), &b);
  EXPECT_EQ(FindEventCB(kEventCryptKey)->context, &b);
}

TEST_F(EventCBTest, ClearLeavesKeptEntriesValidButEmpty) {
  int a = 0;
  SetEventCB(kEventCryptKey, Echo, &a);
  EventCBInfo* kept = FindEventCB(kEventCryptKey);
  ClearEventCBs();
  EXPECT_EQ(FindEventCB(kEventCryptKey), nullptr);
  EXPECT_EQ(kept->callback, nullptr);
  SetEventCB(kEventCryptKey, Context, &a);
  EXPECT_EQ(FindEventCB(kEventCryptKey), kept);
}
