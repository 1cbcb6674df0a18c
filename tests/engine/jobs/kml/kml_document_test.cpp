#include "engine/jobs/kml/KmlDocument.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/jobs/kml/KmlChecks.h"
#include "engine/jobs/kml/KmlFix.h"
#include "fixtures/TempDir.h"

namespace {

GpsRawRecord Record(char status, uint16_t latW, uint16_t latF, uint8_t latD, char latH, uint16_t lonW, uint16_t lonF,
                    uint8_t lonD, char lonH) {
  GpsRawRecord r;
  r.status = status;
  r.latWhole = latW, r.latFraction = latF, r.latDigits = latD, r.latHemisphere = latH;
  r.lonWhole = lonW, r.lonFraction = lonF, r.lonDigits = lonD, r.lonHemisphere = lonH;
  return r;
}

std::string Line(const std::optional<KmlPoint>& p) {
  if (!p) return "none";
  char text[64];
  std::snprintf(text, sizeof text, "%f,%f", p->longitude, p->latitude);
  return text;
}

// Which records each job writes, and where: 'A' (and 'C' from recordings) in degrees and minutes,
// negative unless 'N' or 'E'; 'B' in decimal degrees, negative only for 'S' or 'W'.
TEST(KmlFix, StatusesAndHemispheresOfBothJobs) {
  const GpsRawRecord a = Record('A', 3723, 4567, 4, 'S', 12130, 1200, 4, 'E');
  const GpsRawRecord b = Record('B', 25, 33, 2, 'N', 121, 5, 1, 'E');
  const struct {
    GpsRawRecord record;
    std::string recordings, gpsLog;
  } kCases[] = {
      {a, "121.502000,-37.390945", "121.502000,-37.390945"},
      {b, "121.500000,25.330000", "121.500000,25.330000"},
      {Record('C', 3723, 4567, 4, 'N', 12130, 1200, 4, 'W'), "-121.502000,37.390945", "none"},
      {Record('V', 3723, 4567, 4, 'N', 12130, 1200, 4, 'E'), "none", "none"},
      {Record('\0', 3723, 4567, 4, 'N', 12130, 1200, 4, 'E'), "none", "none"},
      // a missing hemisphere: 'A' turns negative, 'B' stays positive
      {Record('A', 3723, 4567, 4, '\0', 12130, 1200, 4, '\0'), "-121.502000,-37.390945", "-121.502000,-37.390945"},
      {Record('B', 25, 33, 2, '\0', 121, 5, 1, '\0'), "121.500000,25.330000", "121.500000,25.330000"},
      {Record('B', 25, 33, 2, 'S', 121, 5, 1, 'W'), "-121.500000,-25.330000", "-121.500000,-25.330000"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.recordings);
    EXPECT_EQ(Line(KmlPointOf(c.record, KmlTrackSource::Recordings)), c.recordings);
    EXPECT_EQ(Line(KmlPointOf(c.record, KmlTrackSource::GpsLog)), c.gpsLog);
  }
}

TEST(KmlDocument, TextIsEscapedAndStrayBytesCannotBreakTheDocument) {
  EXPECT_EQ(EscapeXmlText("Tom & Jerry <on> tour"), "Tom &amp; Jerry &lt;on&gt; tour");
  EXPECT_EQ(EscapeXmlText("Gr\xC3\xBC\xC3\x9F" "e"), "Gr\xC3\xBC\xC3\x9F" "e");  // UTF-8 stays
  EXPECT_EQ(EscapeXmlText("a\xFF" "b\x01" "c\tz"), "a?b?c\tz");
  EXPECT_EQ(EscapeXmlText("\xC3"), "?");          // a sequence cut short
  EXPECT_EQ(EscapeXmlText("\xC0\xAF"), "??");     // an overlong form
  EXPECT_EQ(EscapeXmlText("\xED\xA0\x80"), "???");  // a surrogate

  fixtures::TempDir dir;
  const std::string path = dir.File("name.kml");
  KmlDocument doc;
  ASSERT_TRUE(doc.Create(path, "a & b <c> \xFF"));
  doc.WriteFix(1.5, 2.25);
  ASSERT_TRUE(doc.Close());
  EXPECT_NE(kml_test::ReadFile(path).find("<name>a &amp; b &lt;c&gt; ?</name>\r\n"), std::string::npos);
  kml_test::ExpectReadableTrack(path);
}

// Numbers keep the point whatever the user's locale: the document is made under a German locale built
// for the test, which writes "%f" with a decimal comma.
TEST(KmlDocument, NumbersAreWrittenTheCLocalesWay) {
  fixtures::TempDir dir;
  const std::string locales = dir.File("locales");
  std::filesystem::create_directories(locales);
  ASSERT_EQ(std::system(("localedef -i de_DE -f UTF-8 " + kml_test::Quoted(locales + "/de_DE.UTF-8") + " 2>/dev/null").c_str()), 0)
      << "localedef (package locales) is needed";
  setenv("LOCPATH", locales.c_str(), 1);
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  char probe[16];
  std::snprintf(probe, sizeof probe, "%f", 0.5);
  EXPECT_STREQ(probe, "0,500000");  // the locale is in force

  const std::string path = dir.File("de.kml");
  KmlDocument doc;
  ASSERT_TRUE(doc.Create(path, ""));
  doc.WriteFix(-121.502, 37.3909451);
  ASSERT_TRUE(doc.Close());
  std::setlocale(LC_ALL, previous.c_str());
  unsetenv("LOCPATH");
  EXPECT_NE(kml_test::ReadFile(path).find("\r\n-121.502000,37.390945,30\r\n"), std::string::npos);
}

TEST(KmlDocument, AFileThatCannotBeCreatedLeavesNothingOpen) {
  fixtures::TempDir dir;
  KmlDocument doc;
  EXPECT_FALSE(doc.Create(dir.File("missing/folder.kml"), "x"));
  EXPECT_FALSE(doc.IsOpen());
  doc.WriteFix(1, 2);
  EXPECT_TRUE(doc.Close());
}

}  // namespace
