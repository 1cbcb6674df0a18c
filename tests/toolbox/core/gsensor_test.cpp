/*
 * Checks the path of acceleration samples from raw values to graph lines, crash marks and map
 * scripts. A model is given its description first, then its samples, then a graph width; the
 * shared state carries readiness, thresholds, the cursor and the search position from one call to
 * the next. Detectors compare samples with the thresholds, and user-data entries supply both the
 * thresholds and further marks. Since model and state keep values between calls, the order of
 * calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "toolbox/core/CrashPoints.h"
#include "toolbox/core/GSensorMarks.h"
#include "toolbox/core/GSensorModel.h"

using namespace toolbox;

namespace {

GSENSOR_VALENTRY Raw(int16_t time, int16_t x, int16_t y, int16_t z) {
  GSENSOR_VALENTRY r;
  r.time = time;
  r.x = x;
  r.y = y;
  r.z = z;
  return r;
}

// The description gives its length in bytes, so the sample count is derived by dividing by the
// record size.
GSENSOR_INFO InfoOf(size_t samples) {
  GSENSOR_INFO info;
  info.byteSize = uint32_t(samples * GSENSOR_VALENTRY::kSize);
  return info;
}

// A model loaded with raw samples.
GSensorModel Loaded(const std::vector<GSENSOR_VALENTRY>& raw, GSensorShared& state, int width = 0) {
  GSensorModel model;
  // The description has to come before the samples it describes. With width 0 the graph is not
  // prepared, which is enough for tests that read only the loaded values.
  model.ResetInfo(InfoOf(raw.size()), state);
  model.LoadSamples(raw.data(), raw.size(), state);
  if (width) model.UpdateGraph(width);
  return model;
}

GSENSOR_GRAPHENTRY G(double x, double y, double z, uint16_t time = 0) { return {x, y, z, time}; }

// A user-data entry of 67 bytes with the given tags written at their places.
struct Entry {
  // Blanks all through, so a new entry holds no tag until one is put there.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(67, ' ');
  // Copies the text without its terminating zero and without a bounds check, so the tag must fit
  // the entry. Returning the entry lets calls be chained.
  Entry& Put(size_t at, const char* text) {
    std::memcpy(bytes.data() + at, text, std::strlen(text));
    return *this;
  }
  // The view points into this entry's bytes and must not outlive them or a resize.
  UserDataEntry View() const { return {bytes.data(), bytes.size()}; }
};

std::vector<int> MarkCodes(const std::vector<CPSET>& points) {
  std::vector<int> codes;
  // Packs sample and mark into one number: mark code c at sample 3 reads 300 + c. The sample can
  // be read back as long as codes stay below 100.
  for (const auto& p : points) codes.push_back(p.index * 100 + p.code);
  return codes;
}

}  // namespace

TEST(GSensorModel, RawValuesWithinHalfAGAreTheSmallScaleAndValuesAreLimited) {
  GSensorShared state;
  // 512 raw units are 1 G, so 256 is exactly half a G and still small; a single 257 on one axis
  // ends the small scale for the whole recording.
  GSensorModel small = Loaded({Raw(0, 256, -256, 100), Raw(1, 0, 0, -256)}, state);
  EXPECT_TRUE(small.SmallScale());
  EXPECT_EQ(small.BackgroundBitmap(), 277u);
  EXPECT_TRUE(state.samplesReady && state.descriptionReady);
  GSensorModel normal = Loaded({Raw(0, 0, 0, 0), Raw(1, 0, 257, 0), Raw(2, 32767, -32768, 512)}, state);
  EXPECT_FALSE(normal.SmallScale());
  EXPECT_EQ(normal.BackgroundBitmap(), 223u);
  EXPECT_DOUBLE_EQ(normal.Loaded()[1].y, 257 / 512.0);
  // 32767 / 512 would be almost 64 G; values are cut to 16 G either way.
  EXPECT_DOUBLE_EQ(normal.Loaded()[2].x, 16.0);
  EXPECT_DOUBLE_EQ(normal.Loaded()[2].y, -16.0);
  EXPECT_DOUBLE_EQ(normal.Loaded()[2].z, 1.0);
  EXPECT_EQ(normal.Loaded().size(), 4u);  // and a zeroed end record
}

TEST(GSensorModel, ADescriptionLongerThanTheDeliveredSamplesIsBoundedByThem) {
  GSensorShared state;
  GSensorModel model;
  // The description claims a million samples but two arrive. The count follows the delivered ones,
  // so the step is (420 - 20) / 2 = 200.
  model.ResetInfo(InfoOf(1000000), state);
  std::vector<GSENSOR_VALENTRY> raw = {Raw(0, 1, 1, 1), Raw(1, 2, 2, 2)};
  model.LoadSamples(raw.data(), raw.size(), state);
  EXPECT_EQ(model.LoadedCount(), 2);
  EXPECT_TRUE(model.UpdateGraph(420));
  EXPECT_EQ(model.DrawnCount(), 2);
  EXPECT_DOUBLE_EQ(model.PixelStep(), 200.0);
}

TEST(GSensorModel, ARecordingWithoutDataIsReadyAtOnceWithAnEmptyGraph) {
  GSensorShared state;
  GSensorModel model = Loaded({Raw(0, 1, 1, 1), Raw(1, 1, 1, 1)}, state, 420);
  // With a length of 0 there are no samples to wait for, so ResetInfo sets both ready flags itself
  // and LoadSamples is not needed.
  EXPECT_TRUE(model.ResetInfo(InfoOf(0), state));
  EXPECT_TRUE(state.descriptionReady && state.samplesReady);
  EXPECT_FALSE(model.UpdateGraph(420));
  EXPECT_EQ(model.DrawnCount(), 0);
  EXPECT_DOUBLE_EQ(model.PixelStep(), 200.0);  // keeps its former value
  GraphPicture picture = LayOutGraph(model, {420, 50, 44, 2}, {}, state);
  EXPECT_FALSE(picture.cursor);
  EXPECT_TRUE(picture.lines.empty());
}

TEST(GSensorModel, TheTextsShowThePreviousMagnitudeForAValueBeyondTwoG) {
  // One model serves all three calls because it remembers the last magnitude shown on each axis.
  GSensorModel model;
  AccelTexts first = model.FormatAccelTexts(2.5, -0.5, 0);
  // The sign comes from the value itself and only the magnitude from before; a true zero gets two
  // blanks in place of a sign.
  EXPECT_EQ(first.x, "+0.00G");  // the previous magnitude, 0 at first
  EXPECT_EQ(first.y, "\uFF0D0.50G");
  EXPECT_EQ(first.z, "  0.00G");
  AccelTexts second = model.FormatAccelTexts(0.3, -2.0, 0.1234);
  EXPECT_EQ(second.x, "+0.30G");
  // Exactly 2.0 already counts as too large, so Y repeats the 0.50 of the first call.
  EXPECT_EQ(second.y, "\uFF0D0.50G");
  EXPECT_EQ(second.z, "+0.12G");
  AccelTexts third = model.FormatAccelTexts(2.6, 0, 0);
  EXPECT_EQ(third.x, "+0.30G");
}

TEST(GSensorModel, TheSampleAtASliderPositionAndTheCursorsSample) {
  GSensorShared state;
  std::vector<GSENSOR_VALENTRY> raw;
  // Eleven samples ten frames apart: sample i has time i * 10, so a time gives away its index.
  for (int i = 0; i < 11; ++i) raw.push_back(Raw(int16_t(i * 10), int16_t(i * 51), 0, 0));
  GSensorModel model = Loaded(raw, state, 420);
  EXPECT_EQ(model.GetSampleAt(0, 100)->time, 0);
  EXPECT_EQ(model.GetSampleAt(55, 100)->time, 60);  // MulDiv(10, 55, 100) rounds 5.5 up
  EXPECT_EQ(model.GetSampleAt(100, 100)->time, 100);
  EXPECT_EQ(model.GetSampleAt(101, 100)->time, 100);  // 10.1 rounds to the last sample
  // 10.6 rounds to 11, one past the last index.
  EXPECT_FALSE(model.GetSampleAt(106, 100).has_value());
  EXPECT_FALSE(model.GetSampleAt(5, 0).has_value());
  EXPECT_FALSE(model.GetSampleAt(-50, 100).has_value());

  struct Step {
    int frame;
    // The steps must run in this order, because each search starts from the index the one before
    // left in the state. Going back from 10 to frame 15 stops at index 2: sample 2 has time 20,
    // but sample 1 at time 10 already lies before the frame.
    int index;
  } steps[] = {{0, 0}, {35, 3}, {100, 10}, {200, 10},
               {99, 10},  // back only once the frame lies before the previous sample
               {15, 2},   // back while the frame is at or before the previous sample's
               {-5, 0}};  // before the first sample
  for (const Step& s : steps) {
    auto sample = model.SetPlayPos(123.7, s.frame, state);
    ASSERT_TRUE(sample.has_value());
    EXPECT_EQ(state.searchIndex, s.index) << s.frame;
    EXPECT_EQ(sample->time, s.index * 10);
  }
  // The cursor position is cut to a whole pixel, not rounded.
  EXPECT_EQ(state.cursorX, 123);
  state.samplesReady = false;
  EXPECT_FALSE(model.SetPlayPos(30, 50, state).has_value());  // values only when both are ready
}

TEST(GSensorMarks, DetectorsFollowTheirFlagsThresholdsAndSigns) {
  // The untouched state has a threshold of 0.6 on each axis; a value equal to it qualifies.
  GSensorShared state;
  CrashMarkFlags on;
  EXPECT_EQ(DetectX(G(0.6, 0, 0), on, state), kMarkSteering);
  EXPECT_EQ(DetectX(G(-0.7, 0, 0), on, state), kMarkSteering);
  EXPECT_EQ(DetectX(G(0.59, 0, 0), on, state), kMarkNone);
  EXPECT_EQ(DetectY(G(0, -0.6, 0), on, state), kMarkAcceleration);
  EXPECT_EQ(DetectY(G(0, 0.6, 0), on, state), kMarkBraking);
  EXPECT_EQ(DetectZ(G(0, 0, 0.6), on, state), kMarkDescent);
  EXPECT_EQ(DetectZ(G(0, 0, -0.6), on, state), kMarkRise);
  state.zSign = true;
  EXPECT_EQ(DetectZ(G(0, 0, 0.6), on, state), kMarkRise);
  EXPECT_EQ(DetectZ(G(0, 0, -0.6), on, state), kMarkDescent);
  CrashMarkFlags off;
  // Y and Z have one flag per direction, so braking and the second Z direction stay on. zSign is
  // still true here, which makes negative Z the descent that zFirst switches off.
  off.x = off.yAcceleration = off.zFirst = false;
  EXPECT_EQ(DetectX(G(1, 0, 0), off, state), kMarkNone);
  EXPECT_EQ(DetectY(G(0, -1, 0), off, state), kMarkNone);
  EXPECT_EQ(DetectY(G(0, 1, 0), off, state), kMarkBraking);
  EXPECT_EQ(DetectZ(G(0, 0, -1), off, state), kMarkNone);
  EXPECT_EQ(DetectZ(G(0, 0, 1), off, state), kMarkRise);
}

TEST(GSensorMarks, WithoutThresholdsXMarksOnlyTheFirstSampleAndYEachRunOfOneSign) {
  GSensorShared state;
  // An entry without thresholds leaves -1 in the state, which changes how X and Y are marked
  // instead of switching them off.
  ReadThresholds(UserDataEntry{}, state);  // an entry without them
  EXPECT_EQ(state.thresholdX, -1.0);
  CrashMarkFlags flags;
  flags.zFirst = flags.zSecond = false;
  MarkSources sources{flags, {}, 30};
  // Y forms three runs: negative at samples 0-1, positive at 2-3, negative at 4. The zero at 5
  // starts none. X is 0 at the first sample and is still marked there, while 0.1 at sample 1 is
  // not.
  std::vector<GSENSOR_GRAPHENTRY> s = {G(0, -0.1, 0), G(0.1, -0.2, 0), G(0, 0.3, 0), G(0, 0.1, 0), G(0, -0.1, 0),
                                       G(0, 0, 0)};
  EXPECT_EQ(MarkCodes(CollectCrashPoints(s.data(), int(s.size()), sources, state)),
            (std::vector<int>{0 + kMarkSteering, 0 + kMarkAcceleration, 200 + kMarkBraking, 400 + kMarkAcceleration}));
  // drawing takes the first axis that qualifies: X at sample 0, Y where X does not
  EXPECT_EQ(MarksAt(s.data(), 0, sources, state), std::vector<int>{kMarkSteering});
  EXPECT_EQ(MarksAt(s.data(), 2, sources, state), std::vector<int>{kMarkBraking});
  // Sample 3 only continues the positive run begun at sample 2.
  EXPECT_TRUE(MarksAt(s.data(), 3, sources, state).empty());
}

TEST(GSensorMarks, ThresholdsAndTextComeFromTheFirstEntryWithinItsSize) {
  GSensorShared state;
  Entry e;
  // Each threshold is the four characters after its tag, in units of 1/512 G like the raw samples:
  // "0307" gives 307 * 16 / 8192, about 0.6 G. The digit after GP sets the sign rule for Z.
  e.Put(3, "GX0307").Put(10, "GY +512").Put(17, "GZ-256").Put(24, "GP2");
  // "GY +512" puts " +51" at bytes 12-15: blanks and a sign, then digits
  ReadThresholds(e.View(), state);
  EXPECT_DOUBLE_EQ(state.thresholdX, 307 * 16.0 / 8192);
  EXPECT_DOUBLE_EQ(state.thresholdY, 51 * 16.0 / 8192);
  EXPECT_DOUBLE_EQ(state.thresholdZ, -256 * 16.0 / 8192);
  EXPECT_TRUE(state.zSign);

  Entry text;
  const char16_t units[] = u"Tokyo\u6771\u4EAC";
  // Seven characters and the terminating zero take 16 bytes, filling the entry exactly from byte
  // 51 to 66.
  std::memcpy(text.bytes.data() + 51, units, 16);
  EXPECT_EQ(UserDataText(text.View()), "Tokyo\u6771\u4EAC");
  // Five text bytes are left: two whole characters and half of a third, which is dropped.
  text.bytes.resize(56);  // a short entry: the text ends where the entry does
  EXPECT_EQ(UserDataText(text.View()), "To");
  EXPECT_EQ(UserDataText(UserDataEntry{}), "");

  // The X value at bytes 3 to 8 is complete, yet it is not taken, because the entry ends before
  // the Y digits at 12 to 15.
  UserDataEntry shortEntry{e.bytes.data(), 12};  // "GX" is there, "GY" is beyond the entry
  GSensorShared other;
  ReadThresholds(shortEntry, other);
  EXPECT_EQ(other.thresholdX, -1.0);
}

TEST(GSensorMarks, UserDataMarksComeOnceAtTheStartOfTheirEntriesWhenTheirByteIsOneOrMore) {
  std::map<int, Entry> entries;
  entries[1].Put(32, "ML1");
  entries[2].Put(32, "ML1");  // the same kind in the next entry: no new mark
  // 0xFF counts as one or more only if the byte is read as unsigned; as a signed char it would be
  // negative.
  entries[3].Put(52, "EL").bytes[54] = 0xFF;
  // A tag followed by '0' gives no mark, so of these two only the second does.
  entries[4].Put(40, "DH0").Put(44, "DA9");
  entries[5].Put(48, "DB1").Put(32, "ML0");
  Entry shortOne;
  shortOne.Put(32, "ML1");
  shortOne.bytes.resize(34);  // its flag byte lies beyond it
  entries[6] = shortOne;
  GSensorShared state;
  // Samples are limited to 16 G, so a threshold of 100 cannot be reached and only user-data marks
  // remain.
  state.thresholdX = state.thresholdY = state.thresholdZ = 100;  // no axis marks
  // The views point into the map's entries, so the map has to stay alive and unchanged while marks
  // are collected.
  MarkSources sources{CrashMarkFlags{}, [&](int i) {
                        auto it = entries.find(i);
                        return it == entries.end() ? UserDataEntry{} : it->second.View();
                      },
                      10};
  std::vector<GSENSOR_GRAPHENTRY> s;
  // At 10 frames a second, frame i * 10 falls into second i, and each second has its own entry.
  for (int i = 0; i < 8; ++i) s.push_back(G(0, 0, 0, uint16_t(i * 10)));  // one sample per entry
  EXPECT_EQ(MarkCodes(CollectCrashPoints(s.data(), int(s.size()), sources, state)),
            (std::vector<int>{100 + kMarkManualLock, 300 + kMarkEmergency, 400 + kMarkAssistAccel,
                              500 + kMarkAssistBrake}));
  sources.flags.driveAssist = false;
  EXPECT_EQ(MarkCodes(CollectCrashPoints(s.data(), int(s.size()), sources, state)),
            (std::vector<int>{100 + kMarkManualLock, 300 + kMarkEmergency}));
  sources.fps = 0;  // no current recording: no entries
  EXPECT_TRUE(CollectCrashPoints(s.data(), int(s.size()), sources, state).empty());
}

TEST(GraphLayout, APixelStepOfExactlyThreeDrawsTheWholeRecording) {
  GSensorShared state;
  std::vector<GSENSOR_VALENTRY> raw;
  for (int i = 0; i < 100; ++i) raw.push_back(Raw(int16_t(i), 512, -512, 0));
  GSensorModel model = Loaded(raw, state, 320);  // (320 - 20) / 100 = 3.0
  ASSERT_DOUBLE_EQ(model.PixelStep(), 3.0);
  state.thresholdX = state.thresholdY = state.thresholdZ = 100;
  GraphPicture picture = LayOutGraph(model, {320, 50, 44, 2}, {}, state);
  // Three lines per segment, one for each axis in turn: 100 * 3 = 300.
  ASSERT_EQ(picture.lines.size(), 300u);  // 99 segments and the last level one, three axes
  EXPECT_EQ(picture.baseline, 21);
  const int scale = GraphScale(50);  // 15 pixels a G, drawn at most 13 from the baseline
  EXPECT_EQ(scale, 15);
  EXPECT_EQ(picture.lines[0].axis, 0);
  EXPECT_EQ(picture.lines[0].x1, 20);
  EXPECT_EQ(picture.lines[0].x2, 23);
  EXPECT_EQ(picture.lines[0].y1, 21 - 13);  // 1 G is 15 pixels, limited to 13
  // The second line is the Y axis of the same segment; -1 G goes below the baseline, towards
  // larger y.
  EXPECT_EQ(picture.lines[1].y1, 21 + 13);
  EXPECT_EQ(picture.lines.back().x1, 20 + 297);
  EXPECT_EQ(picture.lines.back().x2, 20 + 300);

  // one step below three: the scrolling drawing round the cursor
  raw.push_back(Raw(100, 0, 0, 0));
  GSensorModel scrolling = Loaded(raw, state, 320);
  ASSERT_LT(scrolling.PixelStep(), 3.0);
  state.searchIndex = 50;
  state.cursorX = 170;
  // An index no sample has, so the 50 expected below must have been stored by the layout.
  state.savedIndex = -1;
  GraphPicture around = LayOutGraph(scrolling, {320, 50, 44, 2}, {}, state);
  EXPECT_EQ(state.savedX, 170);
  EXPECT_EQ(state.savedIndex, 50);
  int minX = 1000, maxX = 0;
  for (const GraphLine& l : around.lines) {
    minX = std::min(minX, l.x1);
    maxX = std::max(maxX, l.x2);
    // Segments stay three pixels wide here, although the computed step is smaller.
    EXPECT_EQ(l.x2 - l.x1, 3);
  }
  EXPECT_EQ(maxX, 170 + 3 * 48);  // forwards while x + 6 < 320: the last segment starts at 311
  // 50 samples lie before the cursor's, and 170 - 50 * 3 = 20, so sample 0 lands exactly on the
  // left edge.
  EXPECT_EQ(minX, 20);            // backwards until the left edge; nothing left of column 20
}

TEST(GraphLayout, TheSmallScaleDrawsAtTwiceTheHeightAndViewModeZeroRaisesTheBaseline) {
  GSensorShared state;
  state.thresholdX = state.thresholdY = state.thresholdZ = 100;
  GSensorModel model = Loaded({Raw(0, 128, 0, 0), Raw(1, 128, 0, 0)}, state, 320);
  ASSERT_TRUE(model.SmallScale());
  GraphPicture picture = LayOutGraph(model, {320, 50, 44, 0}, {}, state);
  EXPECT_EQ(picture.baseline, 22 - 12 - 1);
  // 0.25 * 30 is 7.5, cut to 7 pixels.
  EXPECT_EQ(picture.lines[0].y1, picture.baseline - 7);  // 0.25 G x 30 pixels
  // Column 20 is where the graph begins; a cursor left of it is not drawn.
  state.cursorX = 19;
  EXPECT_FALSE(LayOutGraph(model, {320, 50, 44, 2}, {}, state).cursor);
  state.cursorX = 20;
  EXPECT_TRUE(LayOutGraph(model, {320, 50, 44, 2}, {}, state).cursor);
}

namespace {

// Answers from its public fields and records scripts in order without running them, so a test can
// set the connection and the fixes and then read what was sent.
class FakeMap : public GraphMapLink {
 public:
  bool online = true;
  std::map<int, _GpsValEntry> fixes;  // by frame
  std::vector<std::string> scripts;
  bool ConnectTest() override { return online; }
  // Knows only the exact frames put into the table; for another frame it returns false and leaves
  // the output as it was.
  bool GetGpsValue(int frame, _GpsValEntry* out) const override {
    auto it = fixes.find(frame);
    if (it == fixes.end()) return false;
    *out = it->second;
    return true;
  }
  void ExecScript(const std::string& text) override { scripts.push_back(text); }
};

}  // namespace

TEST(CrashPoints, SentFromTheLastToTheFirstUntilOneHasNoFix) {
  GSensorShared state;
  // Only two samples reach the default threshold of 0.6: X at frame 20 with 512 / 512 = 1.0, and Y
  // at frame 40 with 384 / 512 = 0.75.
  GSensorModel model = Loaded({Raw(10, 0, 0, 0), Raw(20, 512, 0, 0), Raw(30, 0, 0, 0), Raw(40, 0, 384, 0)}, state);
  FakeMap map;
  _GpsValEntry fix;
  fix.valid = 1;
  fix.latitude = 35.5;
  fix.longitude = 139.25;
  map.fixes[20] = map.fixes[40] = fix;
  MarkSources sources;
  // The result is the number of marks sent. Frame 40 comes first, being the later sample.
  EXPECT_EQ(ShowCrashPoints(&map, model, sources, state, 2, true, 6), 2);
  ASSERT_EQ(map.scripts.size(), 2u);
  // Y first, then X, then Z; the group, the recording and the sample's frame
  EXPECT_EQ(map.scripts[0], "AddCrashPos(2,0.750000,0.000000,0.000000,6,2,40,35.500000,139.250000,1,0.000000,0.000000)");
  EXPECT_EQ(map.scripts[1], "AddCrashPos(0,0.000000,1.000000,0.000000,6,2,20,35.500000,139.250000,1,0.000000,0.000000)");

  map.scripts.clear();
  map.fixes.erase(40);
  // Frame 20 still has a fix, but the walk ends at the first mark without one.
  EXPECT_EQ(ShowCrashPoints(&map, model, sources, state, 2, true, 6), 0);  // the latest has no fix: nothing
  EXPECT_EQ(ShowCrashPoints(&map, model, sources, state, 2, false, 6), 2);  // without GPS: no position
  // Without GPS the position is sent as -1, -1 and a validity of 0, so the missing fix at frame 40
  // no longer stops anything.
  EXPECT_NE(map.scripts[0].find(",40,-1.000000,-1.000000,0,"), std::string::npos) << map.scripts[0];
  map.online = false;
  EXPECT_EQ(ShowCrashPoints(&map, model, sources, state, 2, false, 6), 0);
  EXPECT_FALSE(AddCrashMark(&map, model, 2, false, 4, 0, 6));  // beyond the samples
  EXPECT_EQ(ShowCrashPoints(nullptr, model, sources, state, 2, false, 6), 0);

  // The map is still offline here, yet the script goes out: unlike the marks, the seek does not
  // depend on the connection test.
  SeekCrashPos(&map, 77, 1);
  EXPECT_EQ(map.scripts.back(), "GetCrashPos(77, 1)");
}
