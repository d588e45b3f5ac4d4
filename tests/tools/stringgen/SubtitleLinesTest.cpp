// The subtitle table's translations keep step with the English lines: a movie shows its lines at
// the times kept with the movie, one line per cue, so each language's line N must say what English
// line N says. A translation that follows another text (or another split of the same text) shows up
// as sentences that end on other lines than the English ones.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../../../tools/stringgen/StringSource.h"
#include "Core/StringUtil.h"
#include "Nodes/SubTitlesNode.h"
#include "TestEnv.h"

namespace {

// Closing quotes and brackets of every script the table uses: English and Korean "...", German
// „...“, Italian, French and Spanish «...», Portuguese and Simplified Chinese “...”, Japanese and
// Traditional Chinese 「...」, and blanks (French puts one inside its guillemets).
bool IsCloser(char16_t c) {
  return std::u16string_view(u"\"'\u201D\u201C\u2019\u00BB\u300D\u300F)\uFF09 \u00A0\u202F\u3000").find(c) !=
         std::u16string_view::npos;
}

// Whether a line ends a sentence: its last mark, past closing quotes, is a full stop, a question or
// exclamation mark or an ellipsis of its script. A quoted question or exclamation that the sentence
// goes on from ("„Wie?“, fragte er", "«¿Cómo?»,") ends one too, as "How?" does in English.
bool EndsSentence(std::u16string_view s) {
  auto strip = [](std::u16string_view t) {
    while (!t.empty() && IsCloser(t.back())) t.remove_suffix(1);
    return t;
  };
  const std::u16string_view ends = u".!?\u2026\u3002\uFF01\uFF1F\uFF0E";
  std::u16string_view t = strip(s);
  if (t.empty()) return false;
  if (t.back() == u',' && t.size() >= 2 && IsCloser(t[t.size() - 2])) {
    std::u16string_view quoted = strip(t.substr(0, t.size() - 1));
    return !quoted.empty() && std::u16string_view(u"!?\uFF01\uFF1F").find(quoted.back()) != std::u16string_view::npos;
  }
  return ends.find(t.back()) != std::u16string_view::npos;
}

std::string Utf8(const std::u16string& s) { return Utf16ToUtf8(s.c_str()); }

struct Run {
  u32 first, count;
};

// Each language's faults against English, run by run: a line with no text where English has one (or
// the other way round), a line that ends a sentence where English's does not (or the other way
// round), and a run whose last line leaves a sentence open.
std::vector<std::string> StepFaults(const stringsource::Table& table, const std::vector<Run>& runs) {
  std::vector<std::string> faults;
  for (const Run& run : runs) {
    if (run.first + run.count > table.rows.size()) {
      faults.push_back("run at line " + std::to_string(run.first) + " goes past the table");
      continue;
    }
    for (int k = 1; k < stringsource::kLanguageCount; ++k) {
      const std::string language = stringsource::kColumnNames[k];
      u32 englishLines = 0, lines = 0;
      for (u32 i = run.first; i < run.first + run.count; ++i) {
        const stringsource::Row& row = table.rows[i];
        const std::u16string& english = row.text[0];
        const std::u16string& text = row.text[k];
        englishLines += !english.empty();
        lines += !text.empty();
        const std::string where = "id " + std::to_string(row.id) + " " + language + ": ";
        if (english.empty() != text.empty()) {
          faults.push_back(where + (text.empty() ? "no text" : "a text where English has none"));
          continue;
        }
        if (EndsSentence(english) != EndsSentence(text))
          faults.push_back(where + (EndsSentence(text) ? "ends a sentence" : "leaves a sentence open") + " where '" +
                           Utf8(english) + "' " + (EndsSentence(english) ? "ends one" : "does not") + ": '" +
                           Utf8(text) + "'");
      }
      if (lines != englishLines)
        faults.push_back("run at line " + std::to_string(run.first) + " " + language + ": " + std::to_string(lines) +
                         " lines where English has " + std::to_string(englishLines));
      const std::u16string& last = table.rows[run.first + run.count - 1].text[k];
      if (!last.empty() && !EndsSentence(last))
        faults.push_back("run at line " + std::to_string(run.first) + " " + language + " ends mid-sentence");
    }
  }
  return faults;
}

std::vector<Run> MovieRuns() {
  std::vector<Run> runs;
  for (const SubtitleMovie& m : kSubtitleMovies) runs.push_back({m.firstLine, m.lineCount});
  return runs;
}

std::string ReadSubtitles() {
  std::ifstream in(SourceDir() / "data" / "strings" / "Subtitles.tsv", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A table of the given rows: English, then one text for every other language.
stringsource::Table Fixture(const std::vector<std::pair<std::u16string, std::u16string>>& rows) {
  stringsource::Table table;
  for (size_t i = 0; i < rows.size(); ++i) {
    stringsource::Row row;
    row.id = u32(i);
    row.text[0] = rows[i].first;
    for (int k = 1; k < stringsource::kLanguageCount; ++k) row.text[k] = rows[i].second;
    table.rows.push_back(row);
  }
  return table;
}
}  // namespace

TEST(SubtitleLines, SentenceEndsInEachScript) {
  struct Case {
    const char16_t* text;
    bool ends;
  } cases[] = {
      {u"Ah, there you are.", true},
      {u"Do come in,", false},
      {u"\"Admit One.", true},
      {u"Do not be late.\"", true},
      {u"\"Welcome to the Playhouse,\"", false},
      {u"happier. \"Will we go back?\"", true},
      {u"asked one. \"Tomorrow,\"", false},
      {u"step on your way out. And", false},
      {u"„Wie denn?“,", true},                     // German: the quoted question, then the comma
      {u"„Willkommen im Playhouse“,", false},
      {u"« Ne soyez pas en retard. »", true},
      {u"En avant !", true},
      {u"«No lleguéis tarde».", true},
      {u"«¿Cómo?»,", true},
      {u"遅れずにお越しください。」", true},
      {u"「ジェムを集めなさい」", false},
      {u"さあ、どうぞ中へ、", false},
      {u"「怎麼離開？」", true},
      {u"“收集宝石，”", false},
      {u"늦지 마시오.”", true},
      {u"그런데,", false},
      {u"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(EndsSentence(c.text), c.ends) << Utf8(c.text);
}

TEST(SubtitleLines, FaultsAreFound) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::u16string, std::u16string>> rows;
    const char* message;  // part of the expected fault
  } cases[] = {
      {"a sentence ends a line early",
       {{u"Once upon a time,", u"Es war einmal."}, {u"there was a cat.", u"Eine Katze."}},
       "id 0 German: ends a sentence where"},
      {"a sentence runs on past the English one",
       {{u"A cat.", u"Eine Katze,"}, {u"A hat.", u"ein Hut."}},
       "id 0 German: leaves a sentence open"},
      {"a line left empty", {{u"A cat.", u""}, {u"A hat.", u"Ein Hut."}}, "id 0 German: no text"},
      {"the run ends mid-sentence", {{u"A cat", u"Eine Katze"}}, "German ends mid-sentence"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> faults = StepFaults(Fixture(c.rows), {{0, u32(c.rows.size())}});
    bool found = false;
    for (const std::string& f : faults) found = found || f.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << c.what << (faults.empty() ? std::string(": no fault found") : ": got " + faults[0]);
  }
  // Rows in step report nothing, whatever the languages' own punctuation.
  EXPECT_TRUE(StepFaults(Fixture({{u"\"How?\"", u"„Wie denn?“,"}, {u"whispered another.", u"flüsterte er."}}), {{0, 2}})
                  .empty());
}

// Every language of the subtitle file keeps step with English over every movie's run of lines.
TEST(SubtitleLines, TranslationsKeepStepWithEnglish) {
  stringsource::Table table = stringsource::ParseTable(ReadSubtitles());
  ASSERT_TRUE(table.errors.empty()) << table.errors[0];
  ASSERT_EQ(table.rows.size(), kSubtitleTableRowCount);
  std::vector<std::string> faults = StepFaults(table, MovieRuns());
  for (size_t i = 0; i < faults.size() && i < 20; ++i) ADD_FAILURE() << "Subtitles.tsv " << faults[i];
  EXPECT_EQ(faults.size(), 0u);
}
