/*
 * Checks how the game language is chosen and what follows from it. A name comes from the settings
 * file if one is set there, otherwise from the locale variables, and is then turned into a
 * language number that indexes the text scale tables. Tests that look up the current name run in a
 * temporary home with the three locale variables under control, and reload the settings so that
 * values read earlier don't leak in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "Core/Language.h"
#include "Core/Paths.h"
#include "Core/Settings.h"
#include "TestEnv.h"

namespace {
// Sets or clears an environment variable for the scope, restoring it after.
class ScopedEnv {
 public:
  // The old value is copied into a string because a later setenv may invalidate the pointer getenv
  // returned. The name is only borrowed and must outlive the object; a null value unsets the
  // variable.
  ScopedEnv(const char* name, const char* value) : m_Name(name) {
    if (const char* old = std::getenv(name)) m_Old = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // Nested scopes on one variable unwind in reverse order, so each puts back what it found.
  ~ScopedEnv() {
    if (m_Old) setenv(m_Name, m_Old->c_str(), 1);
    else unsetenv(m_Name);
  }

 private:
  const char* m_Name;
  std::optional<std::string> m_Old;
};

void WriteSettings(const std::string& text) {
  std::filesystem::create_directories(ConfigFolder());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // reload reads it.
  std::ofstream(ConfigFolder() / "settings.conf") << text;
  ReloadSettings();
}
}  // namespace

TEST(LanguageNames, TableOfNames) {
  struct Case {
    const char* name;
    u32 language;
  } cases[] = {
      {"english", kLanguageEnglish},   {"german", kLanguageGerman},
      {"french", kLanguageFrench},     {"spanish", kLanguageSpanish},
      {"italian", kLanguageItalian},   {"portuguese", kLanguagePortuguese},
      {"brazilian", kLanguagePortuguese}, {"japanese", kLanguageJapanese},
      {"korean", kLanguageKorean},     {"tchinese", kLanguageTraditionalChinese},
      {"schinese", kLanguageSimplifiedChinese},
      // Exact, case-sensitive comparison: anything else is English.
      {"German", kLanguageEnglish},    {"german ", kLanguageEnglish},
      {"klingon", kLanguageEnglish},   {"", kLanguageEnglish},
      {"chinese", kLanguageEnglish},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageFromName(c.name), c.language) << c.name;
  EXPECT_EQ(LanguageFromName(nullptr), kLanguageEnglish);
}

TEST(LanguageNames, LocalesMapToNames) {
  struct Case {
    const char* locale;
    const char* name;
  } cases[] = {
      {"de_DE.UTF-8", "german"},     {"de_AT", "german"},          {"fr_CA.UTF-8", "french"},
      {"es_MX", "spanish"},          {"it_IT@euro", "italian"},    {"pt_PT.UTF-8", "portuguese"},
      {"pt_BR.UTF-8", "brazilian"},  {"ja_JP.eucJP", "japanese"},  {"ko_KR.UTF-8", "korean"},
      {"zh_TW.UTF-8", "tchinese"},   {"zh_HK", "tchinese"},        {"zh_CN.UTF-8", "schinese"},
      {"zh_SG", "schinese"},         {"zh", "schinese"},           {"en_US.UTF-8", "english"},
      {"C", "english"},              {"POSIX", "english"},         {"C.UTF-8", "english"},
      {"", "english"},               {"nl_NL", "english"},
  };
  // The country decides for Portuguese and Chinese, while an encoding or modifier such as ".eucJP"
  // or "@euro" is ignored.
  for (const Case& c : cases) EXPECT_EQ(LanguageNameFromLocale(c.locale), c.name) << c.locale;
}

TEST(LanguageNames, SettingBeforeLocale) {
  ScopedTempHome home;
  // LC_ALL and LC_MESSAGES outrank LANG, so both are cleared first to let LANG decide.
  ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "fr_FR.UTF-8");
  ReloadSettings();
  EXPECT_EQ(GetGameLanguageName(), "french");
  {
    ScopedEnv messages2("LC_MESSAGES", "ko_KR.UTF-8");
    EXPECT_EQ(GetGameLanguageName(), "korean");
    ScopedEnv all2("LC_ALL", "ja_JP.UTF-8");
    EXPECT_EQ(GetGameLanguageName(), "japanese");
  }
  WriteSettings("language = brazilian\n");
  EXPECT_EQ(GetGameLanguageName(), "brazilian");
  EXPECT_EQ(LanguageFromName(GetGameLanguageName().c_str()), kLanguagePortuguese);
  ReloadSettings();
}

TEST(LanguageNames, NoLocaleIsEnglish) {
  ScopedTempHome home;
  // An empty variable counts the same as an unset one.
  ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", ""), lang("LANG", nullptr);
  ReloadSettings();
  EXPECT_EQ(GetGameLanguageName(), "english");
}

TEST(LanguageScales, PerLanguageFactors) {
  const f32 width[kLanguageCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.9f, 0.9f, 0.7f, 0.6f};
  const f32 height[kLanguageCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.6f, 0.65f, 0.45f, 0.4f};
  for (u32 i = 0; i < kLanguageCount; ++i) {
    EXPECT_FLOAT_EQ(LanguageWidthScale[i], width[i]) << i;
    EXPECT_FLOAT_EQ(LanguageHeightScale[i], height[i]) << i;
  }
}

TEST(Culture, AlwaysEnglishCodeAndAcceptsEverything) {
  // 42 stands in for a number that belongs to no language.
  for (u32 language : {kLanguageEnglish, kLanguageJapanese, 42u}) {
    CultureInfo culture(language);
    EXPECT_EQ(std::u16string(culture.GetLocaleCode()), u"en-en");
    culture.CheckText(u"Any level name");
    culture.CheckText(nullptr);
    EXPECT_TRUE(culture.IsTextAccepted());
  }
}
