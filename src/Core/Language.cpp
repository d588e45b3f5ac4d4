/*
 * Works out which language the game shows and holds the tables and the culture object that go with
 * it. GetGameLanguageName takes a known setting or else passes the user's locale to
 * LanguageNameFromLocale, and LanguageFromName turns such a name into a language number. Both
 * lookups share one name table, and English is the fallback throughout.
 */
#include "Core/Language.h"

#include <cstdlib>
#include <cstring>

#include "Core/Settings.h"

u32 LanguageIndex = kLanguageEnglish;

// Entries follow the language numbers, so a new language needs its place in both tables. Index 6,
// Japanese, is drawn at 0.9 of the width and 0.6 of the height.
const f32 LanguageWidthScale[kLanguageCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.9f, 0.9f, 0.7f, 0.6f};
const f32 LanguageHeightScale[kLanguageCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.6f, 0.65f, 0.45f, 0.4f};

CultureInfo* g_CultureInfo = nullptr;

namespace {
// Two names may share one number, as portuguese and brazilian do. English has no row:
// LanguageFromName reaches it by finding no match.
struct LanguageName {
  const char* name;
  u32 language;
};
// Compared in this order; the first match wins.
constexpr LanguageName kLanguageNames[] = {
    {"german", kLanguageGerman},
    {"french", kLanguageFrench},
    {"spanish", kLanguageSpanish},
    {"italian", kLanguageItalian},
    {"portuguese", kLanguagePortuguese},
    {"brazilian", kLanguagePortuguese},
    {"korean", kLanguageKorean},
    {"tchinese", kLanguageTraditionalChinese},
    {"schinese", kLanguageSimplifiedChinese},
    {"japanese", kLanguageJapanese},
};

// Changes ASCII letters only, so the result does not depend on the C locale.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
}  // namespace

u32 LanguageFromName(const char* name) {
  if (!name) return kLanguageEnglish;
  for (const LanguageName& entry : kLanguageNames)
    if (std::strcmp(name, entry.name) == 0) return entry.language;
  return kLanguageEnglish;
}

std::string LanguageNameFromLocale(const std::string& locale) {
  // language[_territory][.codeset][@modifier]
  std::string rest = locale.substr(0, locale.find_first_of(".@"));
  std::string modifier;
  // Read from the full locale, because rest was cut before the '@'.
  if (size_t at = locale.find('@'); at != std::string::npos) modifier = Lower(locale.substr(at + 1));
  std::string language = Lower(rest.substr(0, rest.find_first_of("_-")));
  std::string territory;
  if (size_t sep = rest.find_first_of("_-"); sep != std::string::npos) territory = Lower(rest.substr(sep + 1));

  if (language == "de") return "german";
  if (language == "fr") return "french";
  if (language == "es") return "spanish";
  if (language == "it") return "italian";
  if (language == "pt") return territory == "br" ? "brazilian" : "portuguese";
  if (language == "ja") return "japanese";
  if (language == "ko") return "korean";
  // The script follows the territory or the modifier: "zh_HK.UTF-8" has territory "hk" and gives
  // tchinese, while a bare "zh" gives schinese.
  if (language == "zh") {
    bool traditional = territory == "tw" || territory == "hk" || territory == "mo" || territory == "hant" ||
                       modifier == "hant";
    return traditional ? "tchinese" : "schinese";
  }
  return "english";
}

std::string GetGameLanguageName() {
  std::string setting = GetSetting("language", "");
  // Tested apart because English is not in the table and would otherwise be reported as an unknown
  // name.
  if (setting == "english") return setting;
  for (const LanguageName& entry : kLanguageNames)
    if (setting == entry.name) return setting;
  // A name the game has no texts for would show English however the locale reads; the locale's
  // language is taken, as when nothing is set.
  if (!setting.empty())
    ReportSetting("language",
                  "is not one of english, german, french, spanish, italian, portuguese, brazilian, japanese, korean, "
                  "tchinese, schinese; the locale's language is used");
  // The first variable with content decides, even when it leads to English: LC_ALL=C with
  // LANG=de_DE gives english.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LanguageNameFromLocale(value);
  }
  return "english";
}

// The code points at a string literal, so the object owns nothing to free.
CultureInfo::CultureInfo(u32 language) : m_LocaleCode(u"en-en") {}

void CultureInfo::CheckText(const char16_t* text) {}

bool CultureInfo::IsTextAccepted() const { return true; }
