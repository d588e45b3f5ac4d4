// The readable form of a localized string table (one TSV file per table, see data/strings/README.md):
// parsing, unescaping, UTF-8 decoding and the checks a table must pass before it is compiled in,
// including the optional name column that gives rows a constant the code can use.
// Header-only so that the build-time generator and the tests share one reading of the files.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stringsource {

constexpr int kLanguageCount = 10;
// The column names of the header line, in the order of the language numbers.
inline constexpr const char* kColumnNames[kLanguageCount] = {
    "English", "German", "French", "Spanish", "Italian",
    "Portuguese", "Japanese", "Korean", "TraditionalChinese", "SimplifiedChinese"};

// The header of the optional last column: a row's constant name (kTextBack), empty for none.
inline constexpr const char* kNameColumn = "name";

struct Row {
  uint32_t id = 0;
  int line = 0;                               // line number in the file, for messages
  std::u16string text[kLanguageCount];        // empty: no text in that column
  std::string name;                           // empty: the row has no name
  std::string englishCell;                    // the English cell as written (escapes kept), for comments
};

struct Table {
  std::vector<Row> rows;
  std::vector<std::string> errors;            // "line N: ..." messages; empty when the file is sound
  bool hasNames = false;                      // the header ends with the name column
};

// A row name must read as a constant: 'k', then an upper-case letter, then letters and digits.
inline bool IsRowName(std::string_view name) {
  if (name.size() < 2 || name[0] != 'k' || name[1] < 'A' || name[1] > 'Z') return false;
  for (char c : name.substr(2))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Appends the UTF-16 form of the UTF-8 text; false on a malformed sequence (overlong forms,
// surrogate code points and values above U+10FFFF are malformed too).
inline bool AppendUtf8AsUtf16(std::string_view utf8, std::u16string* out) {
  size_t i = 0;
  while (i < utf8.size()) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(utf8[k]); };
    uint32_t c = byte(i);
    int extra = 0;
    uint32_t minimum = 0;
    if (c < 0x80) {
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, c &= 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, c &= 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, c &= 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= utf8.size() || (byte(i + k) & 0xC0) != 0x80) return false;
      c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (extra > 0 && c < minimum) return false;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c >= 0x10000) {
      c -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(c));
    }
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

// Undoes the cell escapes: \t tab, \n line break, \s blank, \\ backslash. Any other backslash
// sequence is an error (error names it).
inline bool UnescapeCell(std::string_view cell, std::string* out, std::string* error) {
  out->clear();
  for (size_t i = 0; i < cell.size(); ++i) {
    char c = cell[i];
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    if (i + 1 >= cell.size()) {
      *error = "a backslash ends the cell (write \\\\ for a backslash)";
      return false;
    }
    char e = cell[++i];
    switch (e) {
      case 't': out->push_back('\t'); break;
      case 'n': out->push_back('\n'); break;
      case 's': out->push_back(' '); break;
      case '\\': out->push_back('\\'); break;
      default:
        *error = std::string("unknown escape \\") + e + " (known: \\t \\n \\s \\\\)";
        return false;
    }
  }
  return true;
}

// Reads a whole TSV file: a header line "id" + the ten column names (+ "name" for a table with
// row names), then one line per id 0, 1, 2, ... in order. In a table with row names a line may
// leave off its empty name cell. Blank lines and lines starting with '#' are skipped.
inline Table ParseTable(std::string_view file) {
  Table table;
  auto fail = [&](int line, const std::string& what) {
    table.errors.push_back("line " + std::to_string(line) + ": " + what);
  };
  if (file.size() >= 3 && file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
  bool headerSeen = false;
  int lineNumber = 0;
  size_t pos = 0;
  while (pos < file.size()) {
    size_t end = file.find('\n', pos);
    if (end == std::string_view::npos) end = file.size();
    std::string_view line = file.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;

    std::vector<std::string_view> cells;
    size_t start = 0;
    while (true) {
      size_t tab = line.find('\t', start);
      if (tab == std::string_view::npos) {
        cells.push_back(line.substr(start));
        break;
      }
      cells.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    if (!headerSeen) {
      headerSeen = true;
      table.hasNames = cells.size() == kLanguageCount + 2 && cells.back() == kNameColumn;
      bool ok = (cells.size() == kLanguageCount + 1 || table.hasNames) && cells[0] == "id";
      for (int k = 0; ok && k < kLanguageCount; ++k) ok = cells[k + 1] == kColumnNames[k];
      if (!ok) {
        std::string expected = "id";
        for (const char* name : kColumnNames) expected += std::string("<tab>") + name;
        fail(lineNumber, "the header line must be " + expected + " (optionally followed by <tab>" + kNameColumn + ")");
        return table;
      }
      continue;
    }
    const size_t languageCells = kLanguageCount + 1;
    if (cells.size() != languageCells && !(table.hasNames && cells.size() == languageCells + 1)) {
      std::string expected = std::to_string(languageCells);
      if (table.hasNames) expected += " or " + std::to_string(languageCells + 1);
      fail(lineNumber, "expected " + expected + " tab-separated cells, found " + std::to_string(cells.size()));
      continue;
    }
    Row row;
    row.line = lineNumber;
    std::string_view idCell = cells[0];
    bool idOk = !idCell.empty() && idCell.size() <= 9;
    uint32_t id = 0;
    for (char c : idCell) {
      if (c < '0' || c > '9') idOk = false;
      else id = id * 10 + static_cast<uint32_t>(c - '0');
    }
    if (!idOk) {
      fail(lineNumber, "the id \"" + std::string(idCell) + "\" is not a number");
      continue;
    }
    row.id = id;
    if (cells.size() > languageCells) row.name = std::string(cells[languageCells]);
    row.englishCell = std::string(cells[1]);
    for (int k = 0; k < kLanguageCount; ++k) {
      std::string plain, error;
      if (!UnescapeCell(cells[k + 1], &plain, &error)) {
        fail(lineNumber, std::string(kColumnNames[k]) + ": " + error);
        continue;
      }
      if (!AppendUtf8AsUtf16(plain, &row.text[k])) fail(lineNumber, std::string(kColumnNames[k]) + ": not UTF-8");
    }
    table.rows.push_back(std::move(row));
  }
  if (!headerSeen) fail(lineNumber, "the file has no header line");
  return table;
}

// The printf conversions of a text in order, each as its length modifier and conversion letter
// ("d", "ls", "lld", "*" for a star width or precision); "%%" takes no argument and is left out.
// d and i are the same kind. False (with error) for a '%' that starts no valid conversion.
inline bool PlaceholderSignature(const std::u16string& text, std::vector<std::string>* kinds, std::string* error) {
  kinds->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') continue;
    size_t j = i + 1;
    if (j < text.size() && text[j] == u'%') {
      i = j;
      continue;
    }
    while (j < text.size() && (text[j] == u'-' || text[j] == u'+' || text[j] == u' ' || text[j] == u'#' || text[j] == u'0')) ++j;
    if (j < text.size() && text[j] == u'*') kinds->push_back("*"), ++j;
    else while (j < text.size() && text[j] >= u'0' && text[j] <= u'9') ++j;
    if (j < text.size() && text[j] == u'$') {
      *error = "positional arguments (%n$) are not supported";
      return false;
    }
    if (j < text.size() && text[j] == u'.') {
      ++j;
      if (j < text.size() && text[j] == u'*') kinds->push_back("*"), ++j;
      else while (j < text.size() && text[j] >= u'0' && text[j] <= u'9') ++j;
    }
    std::string length;
    while (j < text.size() && (text[j] == u'h' || text[j] == u'l' || text[j] == u'L' || text[j] == u'z' ||
                               text[j] == u'j' || text[j] == u't') && length.size() < 2) {
      length.push_back(static_cast<char>(text[j]));
      ++j;
    }
    static constexpr std::u16string_view kConversions = u"diouxXeEfFgGaAcsp";
    if (j >= text.size() || kConversions.find(text[j]) == std::u16string_view::npos) {
      *error = "a '%' at unit " + std::to_string(i) + " starts no conversion (write %% for a percent sign)";
      return false;
    }
    char conversion = static_cast<char>(text[j]);
    if (conversion == 'i') conversion = 'd';
    kinds->push_back(length + conversion);
    i = j;
  }
  return true;
}

// The checks of a parsed table: exactly the ids 0 .. expectedCount - 1 in order, row 0 and every
// filled column sound, each filled translation with the English text's placeholders in kind and
// order, no translation in a row whose English text is empty, and row names that read as constants
// and are not given twice. Messages are appended to errors.
inline void CheckTable(const Table& table, uint32_t expectedCount, std::vector<std::string>* errors) {
  for (size_t i = 0; i < table.rows.size(); ++i) {
    const Row& row = table.rows[i];
    std::string where = "line " + std::to_string(row.line) + " (id " + std::to_string(row.id) + "): ";
    if (row.id != i) {
      errors->push_back(where + "ids must run 0, 1, 2, ... without gaps or repeats; expected id " + std::to_string(i));
      return;
    }
    if (!row.name.empty()) {
      if (!IsRowName(row.name)) {
        errors->push_back(where + "the name \"" + row.name +
                          "\" must be 'k', an upper-case letter, then letters and digits");
      } else {
        for (size_t j = 0; j < i; ++j)
          if (table.rows[j].name == row.name) {
            errors->push_back(where + "the name " + row.name + " is already given to id " +
                              std::to_string(table.rows[j].id));
            break;
          }
      }
    }
    std::vector<std::string> english;
    std::string error;
    if (!PlaceholderSignature(row.text[0], &english, &error)) {
      errors->push_back(where + "English: " + error);
      continue;
    }
    for (int k = 1; k < kLanguageCount; ++k) {
      if (row.text[k].empty()) continue;
      if (row.text[0].empty()) {
        errors->push_back(where + kColumnNames[k] + " has a text but English has none");
        continue;
      }
      std::vector<std::string> kinds;
      if (!PlaceholderSignature(row.text[k], &kinds, &error)) {
        errors->push_back(where + kColumnNames[k] + ": " + error);
      } else if (kinds != english) {
        auto list = [](const std::vector<std::string>& v) {
          std::string s;
          for (const std::string& k : v) s += (s.empty() ? "%" : " %") + k;
          return s.empty() ? std::string("none") : s;
        };
        errors->push_back(where + kColumnNames[k] + " has the placeholders " + list(kinds) +
                          " where English has " + list(english));
      }
    }
  }
  if (table.rows.size() != expectedCount)
    errors->push_back("the table has " + std::to_string(table.rows.size()) + " rows; it must have " +
                      std::to_string(expectedCount) + " (ids 0 to " + std::to_string(expectedCount - 1) + ")");
}

}  // namespace stringsource
