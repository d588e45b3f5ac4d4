/*
 * Checks the lookup of texts by id and language, first on a small table made here and then on the
 * program's own tables A and B. A table is given its rows by Init, SetLanguage picks the column,
 * and GetString reads the row in that column. Requests that do not fit leave the column alone or
 * give an empty text, never a null pointer. The last tests compare what the language names select
 * and create the global tables, which stay in place between calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/StringTable.h"

namespace {
// Row 1 has a different letter in each of its ten columns, so the text returned tells which column
// was read. Row 2 has no texts at all.
const StringTableRow kRows[] = {
    {0, {u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" "}},
    {1, {u"e", u"g", u"f", u"s", u"i", u"p", u"j", u"k", u"t", u"c"}},
    {2, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
};
// A null pointer becomes a visible text, so a lookup that returned null would not pass for an
// empty string.
std::u16string S(const char16_t* text) { return text ? std::u16string(text) : u"<null>"; }
}  // namespace

TEST(StringTableObject, FreshTableIsEmpty) {
  StringTable table;
  EXPECT_EQ(table.GetCount(), 0u);
  EXPECT_EQ(table.GetLanguage(), 0u);
  EXPECT_EQ(S(table.GetString(0)), u"");
}

TEST(StringTableObject, LanguageColumnsAndRange) {
  StringTable table;
  table.Init(10, kRows, 3);
  EXPECT_EQ(S(table.GetString(1)), u"e");
  table.SetLanguage(8);
  EXPECT_EQ(S(table.GetString(1)), u"t");
  // 10 and beyond are not languages: the column stays.
  table.SetLanguage(10);
  EXPECT_EQ(table.GetLanguage(), 8u);
  table.SetLanguage(0xFFFFFFFFu);
  EXPECT_EQ(S(table.GetString(1)), u"t");
  // Outside the table, and a row without a text, give an empty text.
  EXPECT_EQ(S(table.GetString(3)), u"");
  EXPECT_EQ(S(table.GetString(0xFFFFFFFFu)), u"");
  EXPECT_EQ(S(table.GetString(2)), u"");
}

TEST(StringTableObject, FewerLanguagesLimitTheColumn) {
  StringTable table;
  table.Init(2, kRows, 3);
  table.SetLanguage(1);
  EXPECT_EQ(S(table.GetString(1)), u"g");
  table.SetLanguage(2);
  // With two languages the valid columns are 0 and 1, so the request for 2 is ignored and column 1
  // stays.
  EXPECT_EQ(S(table.GetString(1)), u"g");
  // A language count beyond the row's columns cannot reach past them.
  table.Init(11, kRows, 3);
  table.SetLanguage(10);
  // Still column 1: the second Init kept the chosen language, and 10 was refused although the
  // count given was 11.
  EXPECT_EQ(S(table.GetString(1)), u"g");
}

TEST(StartupTables, LanguageSelectsColumns) {
  struct Case {
    const char* name;
    const char16_t* row1;
  } cases[] = {
      {"brazilian", u"Jogo Local"}, {"portuguese", u"Jogo Local"},
      {"english", u"Local Game"},   {"unknown-language", u"Local Game"},
  };
  for (const Case& c : cases) {
    StringTable a, b;
    u32 language = LanguageFromName(c.name);
    a.Init(10, kStringTableA, kStringTableARowCount);
    a.SetLanguage(language);
    b.Init(10, kStringTableB, kStringTableBRowCount);
    b.SetLanguage(language);
    EXPECT_EQ(S(a.GetString(1)), c.row1) << c.name;
    // The first and last rows of both tables come from the language's own column.
    bool english = language == kLanguageEnglish;
    // The check works both ways: English must give this text, and another language must not.
    EXPECT_EQ(S(b.GetString(0)) == u"Player Setup", english) << c.name;
    EXPECT_EQ(S(a.GetString(1374)) == u"PostgreSQL licence", english) << c.name;
    EXPECT_EQ(S(b.GetString(96)) == u"Voice Chat Settings", english) << c.name;
    EXPECT_FALSE(S(b.GetString(0)).empty()) << c.name;
    // Table A has 1375 rows, so 1374 is its last id and 1375 the first one outside.
    EXPECT_EQ(S(a.GetString(1375)), u"") << c.name;
    EXPECT_EQ(S(b.GetString(97)), u"") << c.name;
  }
}

TEST(StartupTables, UnknownLanguageIsEnglishEverywhere) {
  StringTable english, unknown;
  english.Init(10, kStringTableA, kStringTableARowCount);
  unknown.Init(10, kStringTableA, kStringTableARowCount);
  unknown.SetLanguage(LanguageFromName("esperanto"));
  // The english table never had SetLanguage called, so it reads column 0, where a fresh table
  // starts.
  for (u32 id = 0; id < kStringTableARowCount; ++id) ASSERT_EQ(S(unknown.GetString(id)), S(english.GetString(id))) << id;
}

TEST(StartupTables, CreateMakesTablesAndCulture) {
  ASSERT_EQ(CreateStringTables(kLanguageGerman), 0u);
  ASSERT_NE(g_StringTableA, nullptr);
  ASSERT_NE(g_StringTableB, nullptr);
  ASSERT_NE(g_CultureInfo, nullptr);
  EXPECT_EQ(g_StringTableA->GetCount(), 1375u);
  EXPECT_EQ(g_StringTableB->GetCount(), 97u);
  EXPECT_EQ(g_StringTableA->GetLanguage(), kLanguageGerman);
  EXPECT_EQ(g_StringTableB->GetLanguage(), kLanguageGerman);
  // The locale code stays en-en although German was asked for; the language sets the tables'
  // column, not this code.
  EXPECT_EQ(std::u16string(g_CultureInfo->GetLocaleCode()), u"en-en");
  // Made again (a second start-up in one process), the same objects are reused.
  StringTable* a = g_StringTableA;
  ASSERT_EQ(CreateStringTables(kLanguageEnglish), 0u);
  EXPECT_EQ(g_StringTableA, a);
  EXPECT_EQ(g_StringTableA->GetLanguage(), kLanguageEnglish);
}
