// Localized texts by numeric id: a StringTable reads one compiled-in table of rows, each holding a
// UTF-16 text per language, and returns a row's text in its current language. Table A holds the
// menu texts, table B the menu screen titles; their rows come from data/strings at build time.
// The ids of the rows the tables name (kTextBack, ...) are in the generated Core/StringIds.h.
#pragma once
#include "Core/Language.h"
#include "Core/Types.h"

// Row i of a table has id i, so a text is found by indexing.
struct StringTableRow {
  u32 id;
  const char16_t* text[kLanguageCount];
};

constexpr u32 kStringTableARowCount = 1375;
constexpr u32 kStringTableBRowCount = 97;
extern const StringTableRow kStringTableA[kStringTableARowCount];
extern const StringTableRow kStringTableB[kStringTableBRowCount];
// The narrator's lines of every movie, one run per movie (Nodes/SubTitlesNode.h).
constexpr u32 kSubtitleTableRowCount = 731;
extern const StringTableRow kSubtitleTable[kSubtitleTableRowCount];

class StringTable {
 public:
  StringTable() = default;
  void Init(u32 languageCount, const StringTableRow* rows, u32 count);
  // Ignored when index >= the language count.
  void SetLanguage(u32 index);
  // The text of row id in the current language; an empty text for an id outside the table.
  const char16_t* GetString(u32 id) const;

  u32 GetCount() const { return m_Count; }
  u32 GetLanguage() const { return m_Language; }

 private:
  u32 m_Count = 0;
  u32 m_LanguageCount = 0;
  u32 m_Language = 0;
  const StringTableRow* m_Rows = nullptr;
};

// The two tables of the menus, made at start-up.
extern StringTable* g_StringTableA;
extern StringTable* g_StringTableB;

// Start-up: tables A and B over the compiled-in rows in the given language, then the culture
// object. 0 on success, 1 when any of the three cannot be made. Objects already made are kept.
[[nodiscard]] u32 CreateStringTables(u32 language);
