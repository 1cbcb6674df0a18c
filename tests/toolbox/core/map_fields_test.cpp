/*
 * Checks the map page's field values in three stages: how the status and a GPS fix change them,
 * how they are written as a script, and how calls of the page's functions are spelled. The first
 * test takes one MapFields object through a chain of updates in which later steps rely on what
 * earlier ones left, so its blocks cannot be reordered.
 */
#include "toolbox/core/MapFields.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace toolbox;

namespace {

// The two coordinates differ in size and sign, so a swapped x and y or a lost minus shows up.
_GpsValEntry Fix(uint8_t valid) {
  _GpsValEntry fix;
  fix.time = 5;
  fix.valid = valid;
  fix.latitude = 35.681236;
  fix.longitude = -139.767125;
  fix.speed = 42.5;
  fix.course = 270;
  return fix;
}

}  // namespace

TEST(MapFields, APositionUpdateRunsExceptRightAfterSetMark) {
  MapFields fields;
  EXPECT_EQ(fields.map_x, 1000.0);
  EXPECT_EQ(fields.start_lat, 1000.0);
  EXPECT_EQ(fields.map_status, "init");

  GroupPlace place{3, 5, 2400};  // group from row 3; the current recording is the second of it
  ApplyGpsPosition(fields, 120, Fix(1), 5, place);
  EXPECT_EQ(fields.map_status, "running");
  EXPECT_EQ(fields.map_x, -139.767125);
  EXPECT_EQ(fields.map_y, 35.681236);
  EXPECT_EQ(fields.map_speed, 42.5);
  EXPECT_EQ(fields.map_direction, 270);
  EXPECT_EQ(fields.map_showInfo, 5);
  EXPECT_EQ(fields.m_recMidindx, 2);
  // The group's offset is added to the position, 2400 + 120 = 2520; the relative number stays 120.
  EXPECT_EQ(fields.map_jpg_num, 2520u);
  EXPECT_EQ(fields.map_rel_jpg_num, 120u);

  ApplyGpsPosition(fields, 130, Fix(0), 0, GroupPlace{});  // not valid: the place stays, no group
  EXPECT_EQ(fields.map_valid, 0);
  EXPECT_EQ(fields.map_x, -139.767125);
  // Without a group the number is 0, not the 130 passed in.
  EXPECT_EQ(fields.map_jpg_num, 0u);

  // After this call the next update gives "ready" and zeroes the place although its fix is valid;
  // only the valid flag follows the fix.
  fields.SetStatusSetMark();
  ApplyGpsPosition(fields, 0, Fix(1), 5, place);
  EXPECT_EQ(fields.map_status, "ready");
  EXPECT_EQ(fields.map_x, 0);
  EXPECT_EQ(fields.map_y, 0);
  EXPECT_EQ(fields.map_valid, 1);

  fields.SetStatusReady();
  EXPECT_EQ(fields.map_speed, 0);
  fields.SetStatusPause();
  EXPECT_EQ(fields.map_status, "pause");
}

TEST(MapFields, TheScriptWritesEachFieldAsTheDataExchangeFormatsIt) {
  MapFields fields;
  fields.map_x = 139.76712512345678;
  fields.map_rel_jpg_num = kRelJpgNumRestart;
  fields.m_language = 1041;
  fields.map_status = "ready\"</script>";
  std::string script = FieldsScript(fields);
  EXPECT_NE(script.find("\"map_x\":\"139.767125123457\""), std::string::npos) << script;  // 15 significant digits
  EXPECT_NE(script.find("\"map_y\":\"1000\""), std::string::npos);
  EXPECT_NE(script.find("\"map_rel_jpg_num\":\"4294967295\""), std::string::npos);  // "%lu"
  EXPECT_NE(script.find("\"m_language\":\"1041\""), std::string::npos);
  // A bare quote would end the string, and a literal closing tag would end the script element
  // early.
  EXPECT_NE(script.find("\"map_status\":\"ready\\\"\\u003c/script>\""), std::string::npos) << script;
  EXPECT_NE(script.find("getElementById(k)||document.getElementsByName(k)[0]"), std::string::npos);
}

TEST(MapFields, TheProgramsCallsOfThePageFunctions) {
  EXPECT_EQ(CreateGridLineScript(3, true, false), "CreateGridLine(3, true, false)");
  EXPECT_EQ(GetCrashPosScript(250, 1), "GetCrashPos(250, 1)");
  EXPECT_EQ(AddCrashPosScript(2, 0.5, -0.25, 1, 4, 3, 120, 35.5, 139.25, 1, 40, 90),
            "AddCrashPos(2,0.500000,-0.250000,1.000000,4,3,120,35.500000,139.250000,1,40.000000,90.000000)");
  // NaN must have JavaScript's spelling; C formatting would give "nan", an unknown name there.
  EXPECT_EQ(AddCrashPosScript(0, 0, 0, 0, 0, 1, 0, std::nan(""), -1, 0, -1, -1),
            "AddCrashPos(0,0.000000,0.000000,0.000000,0,1,0,NaN,-1.000000,0,-1.000000,-1.000000)");
  EXPECT_TRUE(IsScriptName("ClearCrashPos"));
  EXPECT_FALSE(IsScriptName("ClearCrashPos();alert(1)"));
  EXPECT_FALSE(IsScriptName("1abc"));
  EXPECT_FALSE(IsScriptName(""));
}
