/*
 * Looks up localized texts by row index and makes the two menu tables and the culture object,
 * calling Init before SetLanguage because a new table has a language count of 0 and ignores every
 * index.
 */
#include "Core/StringTable.h"

#include <new>

StringTable* g_StringTableA = nullptr;
StringTable* g_StringTableB = nullptr;

void StringTable::Init(u32 languageCount, const StringTableRow* rows, u32 count) {
  // Capped because a row holds only kLanguageCount texts.
  m_LanguageCount = languageCount > kLanguageCount ? kLanguageCount : languageCount;
  m_Rows = rows;
  // Null rows count as none, so GetString never indexes them.
  m_Count = rows ? count : 0;
}

void StringTable::SetLanguage(u32 index) {
  if (index < m_LanguageCount) m_Language = index;
}

const char16_t* StringTable::GetString(u32 id) const {
  if (id >= m_Count) return u"";
  const char16_t* text = m_Rows[id].text[m_Language];
  return text ? text : u"";
}

u32 CreateStringTables(u32 language) {
  if (!g_StringTableA) g_StringTableA = new (std::nothrow) StringTable();
  if (!g_StringTableA) return 1;
  g_StringTableA->Init(kLanguageCount, kStringTableA, kStringTableARowCount);
  g_StringTableA->SetLanguage(language);

  if (!g_StringTableB) g_StringTableB = new (std::nothrow) StringTable();
  if (!g_StringTableB) return 1;
  g_StringTableB->Init(kLanguageCount, kStringTableB, kStringTableBRowCount);
  g_StringTableB->SetLanguage(language);

  if (!g_CultureInfo) g_CultureInfo = new (std::nothrow) CultureInfo(language);
  if (!g_CultureInfo) return 1;
  return 0;
}
