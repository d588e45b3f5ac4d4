// Checks over the string tables that run in CI: the compiled-in tables and their source files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../../tools/stringgen/StringSource.h"
#include "Core/StringTable.h"
#include "TestEnv.h"

namespace {
using stringsource::CheckTable;
using stringsource::ParseTable;
using stringsource::PlaceholderSignature;

// Holds the string tables built into the program against the .tsv files they come from, and tries
// the parser and checker on small tables written in the tests. kTables pairs each file name with
// its compiled rows and count, and the tests over the real data walk that list. The tests on
// made-up tables build their text from kHeader and Line, then either look at what ParseTable
// returns or pass the text to Faults, which goes on to CheckTable, and search the messages. Kinds
// reduces a text to its ordered placeholders, so that two wordings can be compared without their
// words.
struct CompiledTable {
  const char* file;
  const StringTableRow* rows;
  u32 count;
};
// A table is covered by the checks on rows, source match and translation only if it is listed
// here.
const CompiledTable kTables[] = {
    {"TableA.tsv", kStringTableA, kStringTableARowCount},
    {"TableB.tsv", kStringTableB, kStringTableBRowCount},
    {"Subtitles.tsv", kSubtitleTable, kSubtitleTableRowCount},
};

// Binary mode hands line ends and any byte-order mark to ParseTable as they are in the file. A
// file that cannot be opened comes back as an empty string, not as an error.
std::string ReadSource(const char* name) {
  std::ifstream in(SourceDir() / "data" / "strings" / name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A malformed placeholder fails the calling test but does not stop it: the kinds gathered up to
// then are still returned.
std::vector<std::string> Kinds(const char16_t* text) {
  std::vector<std::string> kinds;
  std::string error;
  EXPECT_TRUE(PlaceholderSignature(text, &kinds, &error)) << error;
  return kinds;
}

// Eleven columns: the id and ten languages. Tests cut this text by position, dropping the last
// character to extend the line and the first two to put a column after the id, so it must start
// with "id" and end in a single line feed.
const std::string kHeader =
    "id\tEnglish\tGerman\tFrench\tSpanish\tItalian\tPortuguese\tJapanese\tKorean\tTraditionalChinese\tSimplifiedChinese\n";
// The eight tabs at the end leave the other languages empty and bring the row to eleven cells.
// Cells go in unescaped, so a caller can plant a broken escape or bad bytes.
std::string Line(const std::string& id, const std::string& english, const std::string& german = "") {
  return id + "\t" + english + "\t" + german + "\t\t\t\t\t\t\t\t\n";
}
// CheckTable runs only on a table that parsed without errors, so a parse fault is not mixed with
// faults that follow from it. An empty result means a sound table.
std::vector<std::string> Faults(const std::string& file, u32 count) {
  stringsource::Table table = ParseTable(file);
  std::vector<std::string> errors = table.errors;
  if (errors.empty()) CheckTable(table, count, &errors);
  return errors;
}
}  // namespace

TEST(CompiledTables, RowCountsIdsAndPlaceholders) {
  // Exact counts: adding or removing a row in either table means changing the number here too.
  EXPECT_EQ(kStringTableARowCount, 1375u);
  EXPECT_EQ(kStringTableBRowCount, 97u);
  for (const CompiledTable& t : kTables) {
    for (u32 i = 0; i < t.count; ++i) {
      const StringTableRow& row = t.rows[i];
      ASSERT_EQ(row.id, i) << t.file;
      std::vector<std::string> english = Kinds(row.text[0]);
      for (u32 k = 0; k < kLanguageCount; ++k) {
        ASSERT_NE(row.text[k], nullptr) << t.file << " id " << i << " language " << k;
        // Order counts as well as kind, because printf-style arguments are matched to placeholders
        // by position.
        EXPECT_EQ(Kinds(row.text[k]), english) << t.file << " id " << i << " language " << k;
      }
    }
  }
}

TEST(CompiledTables, RowZeroOfTableAIsOneBlankInEveryLanguage) {
  // Wrapped in std::u16string to compare the characters; == on two pointers would compare
  // addresses.
  for (u32 k = 0; k < kLanguageCount; ++k) EXPECT_EQ(std::u16string(kStringTableA[0].text[k]), u" ") << k;
}

TEST(SourceTables, FilesPassTheChecksAndMatchTheBuild) {
  for (const CompiledTable& t : kTables) {
    std::string file = ReadSource(t.file);
    ASSERT_FALSE(file.empty()) << t.file;
    stringsource::Table table = ParseTable(file);
    // Unlike Faults, this keeps the parse errors and lets CheckTable add to them, so one run lists
    // both.
    std::vector<std::string> errors = table.errors;
    CheckTable(table, t.count, &errors);
    for (const std::string& e : errors) ADD_FAILURE() << t.file << ": " << e;
    // Must hold before the loop below, which indexes the file's rows with the compiled count.
    ASSERT_EQ(table.rows.size(), t.count);
    // The compiled rows are the file's rows, with empty translations taking the English text.
    for (u32 i = 0; i < t.count; ++i)
      for (int k = 0; k < stringsource::kLanguageCount; ++k) {
        const std::u16string& want = table.rows[i].text[k].empty() ? table.rows[i].text[0] : table.rows[i].text[k];
        ASSERT_EQ(std::u16string(t.rows[i].text[k]), want) << t.file << " id " << i << " language " << k;
      }
  }
}

TEST(SourceTables, EscapesAndEncoding) {
  // The literal is split before the "e" because a hex escape takes every hex digit that follows
  // it, and "\x9Fe" would be read as one number.
  std::string file = kHeader + Line("0", "\\sLead and trail\\s") + Line("1", "a\\tb\\nc\\\\d") +
                     Line("2", "Gr\xC3\xBC\xC3\x9F" "e \xE4\xBD\xA0 \xF0\x9F\x98\x80");
  stringsource::Table table = ParseTable(file);
  ASSERT_TRUE(table.errors.empty()) << table.errors[0];
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0].text[0], u" Lead and trail ");
  EXPECT_EQ(table.rows[1].text[0], u"a\tb\nc\\d");
  // The last character lies beyond 16 bits, so its four UTF-8 bytes become two char16_t, a
  // surrogate pair.
  EXPECT_EQ(table.rows[2].text[0], u"Grüße 你 \U0001F600");
  // Windows line ends, a byte-order mark and comment lines are accepted.
  stringsource::Table crlf = ParseTable("\xEF\xBB\xBF# note\r\n" + kHeader.substr(0, kHeader.size() - 1) + "\r\n" +
                                        "0\tx\t\t\t\t\t\t\t\t\t\r\n");
  ASSERT_TRUE(crlf.errors.empty()) << crlf.errors[0];
  EXPECT_EQ(crlf.rows.at(0).text[0], u"x");
}

TEST(SourceTables, FaultsAreReported) {
  struct Case {
    const char* what;
    std::string file;
    // The number of rows CheckTable is told to expect; the "too few rows" and "too many rows"
    // cases set it apart from the rows given.
    u32 count;
    const char* message;  // part of the expected message
  } cases[] = {
      {"header", "id\tEnglish\n" + Line("0", "a"), 1, "header line"},
      {"cell count", kHeader + "0\ta\tb\n", 1, "tab-separated cells"},
      {"id not a number", kHeader + Line("x1", "a"), 1, "not a number"},
      {"repeated id", kHeader + Line("0", "a") + Line("0", "b"), 2, "without gaps or repeats"},
      {"gap", kHeader + Line("0", "a") + Line("2", "b"), 2, "without gaps or repeats"},
      {"too few rows", kHeader + Line("0", "a"), 2, "it must have 2"},
      {"too many rows", kHeader + Line("0", "a") + Line("1", "b"), 1, "it must have 1"},
      {"unknown escape", kHeader + Line("0", "a\\q"), 1, "unknown escape"},
      {"trailing backslash", kHeader + Line("0", "a\\"), 1, "backslash ends"},
      {"bad UTF-8", kHeader + Line("0", "a\xC3"), 1, "not UTF-8"},
      {"overlong UTF-8", kHeader + Line("0", "\xC0\xAF"), 1, "not UTF-8"},
      {"encoded surrogate", kHeader + Line("0", "\xED\xA0\x80"), 1, "not UTF-8"},
      {"missing placeholder", kHeader + Line("0", "%d wins", "Siege"), 1, "placeholders none where English has %d"},
      {"other kind", kHeader + Line("0", "%d wins", "%s Siege"), 1, "%s where English has %d"},
      {"other order", kHeader + Line("0", "%ls: %d", "%d: %ls"), 1, "%d %ls where English has %ls %d"},
      {"extra placeholder", kHeader + Line("0", "%d", "%d %d"), 1, "%d %d where English has %d"},
      {"stray percent", kHeader + Line("0", "100%", ""), 1, "starts no conversion"},
      {"positional", kHeader + Line("0", "%1$s"), 1, "positional"},
      {"translation without English", kHeader + Line("0", "", "Hallo"), 1, "English has none"},
  };
  // One bad cell may raise several faults, so the expected message may be in any of them; on
  // failure only the first is printed.
  for (const Case& c : cases) {
    std::vector<std::string> faults = Faults(c.file, c.count);
    bool found = false;
    for (const std::string& f : faults) found = found || f.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << c.what << (faults.empty() ? std::string(": no fault reported") : ": got " + faults[0]);
  }
  // Sound tables report nothing; %% and the same placeholders in another wording are fine.
  EXPECT_TRUE(Faults(kHeader + Line("0", "%d%% of %ls", "%d%% von %ls") + Line("1", "%i", "%d"), 2).empty());
}

// Flags, width and precision are dropped and the length is kept: "%0.02f" gives "f", "%lld" gives
// "lld". A "*" is an entry of its own since it takes an argument, so "%*d %.*s" gives four. "%i"
// counts as "d", and "%%" gives nothing.
TEST(SourceTables, PlaceholderKinds) {
  struct Case {
    const char16_t* text;
    std::vector<std::string> kinds;
  } cases[] = {
      {u"none", {}},
      {u"%d %s %ls", {"d", "s", "ls"}},
      {u"%0.02f %5d %-3s %lld %x", {"f", "d", "s", "lld", "x"}},
      {u"%*d %.*s", {"*", "d", "*", "s"}},
      {u"100%% done", {}},
      {u"%i", {"d"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Kinds(c.text), c.kinds);
}

// Every row a screen shows has its text in all ten languages (rows without English are never shown),
// subtitle lines included.
TEST(SourceTables, EveryShownRowIsTranslated) {
  // Reads the source files because the compiled rows already have English in place of an empty
  // translation. CheckTable does not report such gaps either.
  for (const CompiledTable& t : kTables) {
    stringsource::Table table = ParseTable(ReadSource(t.file));
    ASSERT_TRUE(table.errors.empty()) << t.file;
    u32 missing = 0;
    for (const stringsource::Row& row : table.rows) {
      if (row.text[0].empty()) continue;
      for (int k = 1; k < stringsource::kLanguageCount; ++k) {
        // The count goes up only for an empty cell, and past ten it goes on without a message:
        // twelve gaps in a table give ten messages and a final count of 12.
        if (row.text[k].empty() && ++missing <= 10)
          ADD_FAILURE() << t.file << " id " << row.id << ": no " << stringsource::kColumnNames[k] << " text";
      }
    }
    EXPECT_EQ(missing, 0u) << t.file;
  }
}

// The optional name column: a name for some rows, left empty or left off on the others, and names
// that must read as constants and be given once.
TEST(SourceTables, RowNames) {
  const std::string header = kHeader.substr(0, kHeader.size() - 1) + "\tname\n";
  // Ten tabs after the English leave nine languages empty and make the name the twelfth cell.
  auto named = [](const std::string& id, const std::string& english, const std::string& name) {
    return id + "\t" + english + "\t\t\t\t\t\t\t\t\t\t" + name + "\n";
  };
  // Row 1 comes from Line and has no twelfth cell at all, while row 2 has an empty one; both must
  // read as no name.
  stringsource::Table table = ParseTable(header + named("0", "Back", "kTextBack") + Line("1", "Ready") +
                                         named("2", "Continue\\s", "") + named("3", "Go", "kText3D"));
  ASSERT_TRUE(table.errors.empty()) << table.errors[0];
  EXPECT_TRUE(table.hasNames);
  ASSERT_EQ(table.rows.size(), 4u);
  EXPECT_EQ(table.rows[0].name, "kTextBack");
  EXPECT_EQ(table.rows[0].text[0], u"Back");
  EXPECT_EQ(table.rows[1].name, "");
  EXPECT_EQ(table.rows[2].name, "");
  // englishCell keeps the cell as written, with its escape not yet turned into a blank.
  EXPECT_EQ(table.rows[2].englishCell, "Continue\\s");
  EXPECT_EQ(table.rows[3].name, "kText3D");
  EXPECT_TRUE(Faults(header + named("0", "Back", "kTextBack"), 1).empty());
  EXPECT_FALSE(ParseTable(kHeader + Line("0", "a")).hasNames);

  struct Case {
    const char* what;
    std::string file;
    // The cell count in the message depends on the header: 11 without a name column, 11 or 12 with
    // one.
    const char* message;
  } cases[] = {
      {"no k", header + named("0", "a", "TextBack"), "must be 'k'"},
      {"lower case after k", header + named("0", "a", "kback"), "must be 'k'"},
      {"underscore", header + named("0", "a", "kText_Back"), "must be 'k'"},
      {"k alone", header + named("0", "a", "k"), "must be 'k'"},
      {"given twice", header + named("0", "a", "kTextA") + named("1", "b", "kTextA"), "already given to id 0"},
      {"name without the column", kHeader + named("0", "a", "kTextA"), "expected 11 tab-separated cells"},
      {"a cell after the name", header + named("0", "a", "kTextA\t"), "expected 11 or 12 tab-separated cells"},
      {"column not last", "id\tname" + kHeader.substr(2), "header line"},
  };
  for (const Case& c : cases) {
    // Only "given twice" has two rows. The std::string makes this a comparison of text, not of
    // pointers.
    std::vector<std::string> faults = Faults(c.file, c.what == std::string("given twice") ? 2 : 1);
    bool found = false;
    for (const std::string& f : faults) found = found || f.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << c.what << (faults.empty() ? std::string(": no fault reported") : ": got " + faults[0]);
  }
}
