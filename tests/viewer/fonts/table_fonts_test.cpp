/*
 * Checks that the interface font families together have a glyph for the characters of the stored
 * string tables, and that Windows face names resolve to the expected families. No window is
 * opened; Qt's font metrics and font info give the answers.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>

#include "controls/fonts/FontSubstitutes.h"
#include "viewer/lang/StringTables.h"

TEST(TableFonts, EveryCharacterOfEveryTableHasAFace) {
  std::vector<QFontMetrics> faces;
  for (const QString& family : controls::UiFontFamilies()) {
    QFont font(family);
    // QFont silently falls back to another family when one is absent, and the coverage below would
    // then be that of the wrong face.
    ASSERT_EQ(QFontInfo(font).family(), family) << "not installed: " << family.toStdString();
    faces.emplace_back(font);
  }
  const viewer::StringTables& tables = viewer::StringTables::Program();
  for (platform::LANGID language : tables.Languages()) {
    int missing = 0;
    for (const auto& [id, text] : tables.Stored(language)->Entries())
      for (char32_t c : QString::fromStdString(text).toUcs4()) {
        if (c == '\n' || c == '\t') continue;
        bool covered = false;
        for (const auto& face : faces) covered = covered || face.inFontUcs4(c);
        // The counter rises only for uncovered characters. The first four are reported one by one,
        // and the rest just add to the total.
        if (!covered && ++missing < 5) ADD_FAILURE() << "language " << language << ", string " << id << ": U+" << std::hex << unsigned(c);
      }
    EXPECT_EQ(missing, 0) << language;
  }
}

TEST(TableFonts, TheWindowsFacesResolveToInstalledOnes) {
  controls::InstallFontSubstitutes();
  EXPECT_EQ(QFontInfo(QFont("Arial")).family().toStdString(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(QFont("MS Sans Serif")).family().toStdString(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8("\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA"))).family().toStdString(),
            "Noto Sans CJK JP");
}
