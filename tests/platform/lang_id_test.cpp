/*
 * Checks how a locale name becomes a numeric language id, and which environment variable supplies
 * the name for the user's default. The first test passes names straight to the conversion. The
 * second sets the variables through a scope guard, so its results do not depend on the locale the
 * tests run under.
 */
#include "platform/LangId.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using platform::LangIdFromLocaleName;

namespace {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(LangId, FromLocaleNames) {
  struct Case {
    const char* name;
    platform::LANGID id;
  } cases[] = {
      {"ja_JP.UTF-8", 1041}, {"en_US.UTF-8", 1033}, {"en_GB", 2057},    {"C", 1033},         {"POSIX", 1033},
      {"de_DE@euro", 1031},  {"de_AT.UTF-8", 3079}, {"pt_BR.UTF-8", 1046}, {"pt_PT", 2070},  {"zh_TW.UTF-8", 1028},
      {"zh_CN.GB2312", 2052}, {"zh_HK", 3076},      {"ar_EG.UTF-8", 3073}, {"ar_MA", 1025},  {"es_ES", 3082},
      {"ko_KR.eucKR", 1042}, {"tr_TR", 1055},       {"cs_CZ", 1029},     {"ru_RU.KOI8-R", 1049}, {"fr-CA", 3084},
      {"it_IT", 1040},       {"xx_YY", 1033},       {"", 1033},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::LangIdFromLocaleName(c.name), c.id) << c.name;
}

TEST(LangId, TheUsersDefaultComesFromTheFirstLocaleVariableThatIsSet) {
  ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", "fr_FR.UTF-8"), lang("LANG", "ja_JP.UTF-8");
  EXPECT_EQ(platform::GetUserDefaultLangID(), 1036);
  {
    ScopedEnv over("LC_ALL", "ko_KR.UTF-8");
    EXPECT_EQ(platform::GetUserDefaultLangID(), 1042);
  }
  // A variable set to an empty string counts as unset: LC_MESSAGES is passed over and LANG gives
  // 1041.
  ScopedEnv noMessages("LC_MESSAGES", "");
  EXPECT_EQ(platform::GetUserDefaultLangID(), 1041);
}
