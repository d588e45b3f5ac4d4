// The interface language: LanguageIndex, chosen once at start-up from the game language name, the
// per-language text scales every localized drawing applies, and the culture object.
#pragma once
#include <string>

#include "Core/Types.h"

// Language numbers, also the column order of every string table.
constexpr u32 kLanguageEnglish = 0;
constexpr u32 kLanguageGerman = 1;
constexpr u32 kLanguageFrench = 2;
constexpr u32 kLanguageSpanish = 3;
constexpr u32 kLanguageItalian = 4;
constexpr u32 kLanguagePortuguese = 5;
constexpr u32 kLanguageJapanese = 6;
constexpr u32 kLanguageKorean = 7;
constexpr u32 kLanguageTraditionalChinese = 8;
constexpr u32 kLanguageSimplifiedChinese = 9;
constexpr u32 kLanguageCount = 10;

// The current language, 0..9; set once at start-up and not changed afterwards.
extern u32 LanguageIndex;

// Text scales by LanguageIndex, multiplied into the width and height of localized text.
extern const f32 LanguageWidthScale[kLanguageCount];
extern const f32 LanguageHeightScale[kLanguageCount];

// The language of a game language name ("german", "brazilian", ...), compared exactly;
// any other name (or null) is English.
u32 LanguageFromName(const char* name);

// The game language name of a POSIX locale ("de_DE.UTF-8" -> "german", "pt_BR" -> "brazilian",
// "zh_TW" -> "tchinese"); "english" for C, POSIX, an empty locale and languages the game lacks.
std::string LanguageNameFromLocale(const std::string& locale);

// The game language name: the "language" setting when it is set, else the user's locale
// (LC_ALL, then LC_MESSAGES, then LANG, the first that is set and not empty).
std::string GetGameLanguageName();

// The culture object of the level editor's name checks. It holds the locale code "en-en" whatever
// language it is made for, accepts every text and changes none.
class CultureInfo {
 public:
  explicit CultureInfo(u32 language);
  const char16_t* GetLocaleCode() const { return m_LocaleCode; }
  // No effect; the editor calls it with a level's name before saving.
  void CheckText(const char16_t* text);
  // Always true; the editor asks it before it goes on with a save.
  bool IsTextAccepted() const;

 private:
  const char16_t* m_LocaleCode;
};

extern CultureInfo* g_CultureInfo;
