// Generator step: every font the game makes at start-up, for each language group: the screen fonts
// of the interface and the subtitles and the vector font of the screen titles. Each font holds the
// Latin characters and every character its languages' texts use, read from the string tables'
// files now, so that a new translation brings its glyphs with it. The CJK fonts come from
// WenQuanYi Micro Hei (Debian package fonts-wqy-microhei), the others from DejaVu.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../stringgen/StringSource.h"
#include "Core/Language.h"
#include "Core/Platform/FontFormat.h"
#include "Datagen.h"
#include "FontsWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The folders whose tables hold texts the fonts draw (tables with the string tables' header).
constexpr const char* kTextFolders[] = {"data/strings", "data/subtitles"};
// The vector font draws only the screen titles of this table.
constexpr const char* kTitleTable = "TableB.tsv";

struct Group {
  const char* suffix;       // of the font names
  std::vector<int> columns; // the languages whose texts it draws
  bool cjk;
  u32 screenSize, subtitleSize;
};
const Group kGroups[] = {
    {"EFIGSP", {0, 1, 2, 3, 4, 5}, false, 48, 32},
    {"Japanese", {6}, true, 32, 32},
    {"Korean", {7}, true, 32, 32},
    {"TradChinese", {8}, true, 24, 24},
    {"SimpChinese", {9}, true, 24, 24},
};

// Line heights of the screen and subtitle fonts, in pixels of a 48-pixel design.
constexpr f32 kScreenLineHeight = 28.0f;
// The height the CJK interface fonts show at a text scale of 1, against the other languages'.
constexpr f32 kCjkShownHeight = 0.87f;
constexpr f32 kSubtitleLineHeight = 30.0f;

struct Texts {
  std::set<u32> all[stringsource::kLanguageCount];     // every table
  std::set<u32> titles[stringsource::kLanguageCount];  // the title table only
};

void AddCodes(const std::u16string& text, std::set<u32>* codes) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // Units of a surrogate pair have no place in a map of UTF-16 units; they are skipped.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    codes->insert(c);
  }
}

bool ReadTexts(const fs::path& source, Texts* texts) {
  for (const char* folder : kTextFolders) {
    const fs::path dir = source / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
      if (entry.path().extension() == ".tsv") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::string bytes;
      if (!datagen::ReadFile(file, &bytes)) {
        std::fprintf(stderr, "datagen: cannot read %s\n", file.c_str());
        return false;
      }
      const bool stringTables = std::string(folder) == "data/strings";
      const stringsource::Table table = stringsource::ParseTable(bytes);
      if (!table.errors.empty()) {
        // The string tables must be sound (their compiler fails the build too). Another text file
        // of a layout of its own gives every language all of its characters.
        if (stringTables) {
          std::fprintf(stderr, "datagen: %s: %s\n", file.c_str(), table.errors.front().c_str());
          return false;
        }
        std::u16string all;
        if (!stringsource::AppendUtf8AsUtf16(bytes, &all)) {
          std::fprintf(stderr, "datagen: %s is not UTF-8; its characters are left out of the fonts\n", file.c_str());
          continue;
        }
        for (auto& set : texts->all) AddCodes(all, &set);
        continue;
      }
      const bool titles = stringTables && file.filename() == kTitleTable;
      for (const stringsource::Row& row : table.rows)
        for (int k = 0; k < stringsource::kLanguageCount; ++k) {
          AddCodes(row.text[k], &texts->all[k]);
          if (titles) AddCodes(row.text[k], &texts->titles[k]);
        }
    }
  }
  return true;
}

std::vector<u32> CodesFor(const Group& group, const std::set<u32>* perLanguage) {
  std::set<u32> codes;
  for (u32 c : datagen::LatinCharacters()) codes.insert(c);
  // Untranslated texts show in English, so every group draws the English column too.
  codes.insert(perLanguage[0].begin(), perLanguage[0].end());
  for (int k : group.columns) codes.insert(perLanguage[k].begin(), perLanguage[k].end());
  return {codes.begin(), codes.end()};
}

// The letters of players' names beyond the tables' texts that the interface font of the European
// languages holds too, so that such names show as written: Latin Extended-A and -B, Greek and
// Cyrillic (the codes DejaVu Sans draws).
std::vector<u32> NameLetters() {
  std::vector<u32> codes;
  auto range = [&codes](u32 from, u32 to) {
    for (u32 c = from; c <= to; ++c) codes.push_back(c);
  };
  range(0x100, 0x24F);
  range(0x386, 0x386);
  range(0x388, 0x38A);
  range(0x38C, 0x38C);
  range(0x38E, 0x3A1);
  range(0x3A3, 0x3CE);
  range(0x400, 0x45F);
  return codes;
}

std::string Describe(const std::vector<u32>& missing) {
  std::string s;
  for (size_t i = 0; i < missing.size() && i < 12; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, " U+%04X", missing[i]);
    s += buf;
  }
  if (missing.size() > 12) s += " ...";
  return s;
}

struct Job {
  std::string name;
  bool vector = false;
  datagen::FontRenderSpec desc;
  bool ok = false;
  std::string error;
};

void Run(const fs::path& out, Job* job) {
  if (job->vector) {
    datagen::RenderedFlashFont font;
    if (!datagen::RenderFlashFont(job->desc, &font, &job->error)) return;
    if (!font.missing.empty())
      std::fprintf(stderr, "datagen: font %s has no glyph for %zu characters:%s\n", job->name.c_str(),
                   font.missing.size(), Describe(font.missing).c_str());
    job->ok = datagen::WriteFlashFont(out, job->name, font);
  } else {
    datagen::RenderedScreenFont font;
    if (!datagen::RenderScreenFont(job->desc, &font, &job->error)) return;
    if (!font.missing.empty())
      std::fprintf(stderr, "datagen: font %s has no glyph for %zu characters:%s\n", job->name.c_str(),
                   font.missing.size(), Describe(font.missing).c_str());
    job->ok = datagen::WriteScreenFont(out, job->name, font);
  }
  if (!job->ok && job->error.empty()) job->error = "cannot write its files";
}

}  // namespace

DATAGEN_STEP(Fonts, 300) {
  Texts texts;
  if (!ReadTexts(ctx.source, &texts)) return false;

  std::error_code ec;
  const bool haveCjk = fs::exists(kMicroHei, ec);
  if (!haveCjk)
    std::fprintf(stderr, "datagen: %s is missing (package fonts-wqy-microhei, see scripts/setup.sh); the CJK fonts "
                         "are made without CJK glyphs\n", kMicroHei);

  std::vector<Job> jobs;
  for (const Group& group : kGroups) {
    // The CJK face has no bold style; the titles thicken its strokes instead.
    auto faces = [&](const char* latin, f32 cjkEmbolden = 0) {
      std::vector<datagen::FontFace> f;
      if (group.cjk && haveCjk) f.push_back({kMicroHei, 0, cjkEmbolden});
      f.push_back({latin, 0, 0});
      return f;
    };
    const std::vector<u32> screenCodes = CodesFor(group, texts.all);
    const std::string suffix = group.suffix;

    // The screen fonts are drawn at 48 pixels and laid out a little smaller than that: a line is
    // 28 pixels of a 48-pixel design (the menus space their lines by 0.06 units per unit of text
    // scale, and 512 design pixels make a unit), in every group whatever its design size.
    Job screen;
    screen.name = "VoskStrings_" + suffix;
    screen.desc.faces = faces(kDejaVuSans);
    screen.desc.pixelSize = group.screenSize;
    screen.desc.renderSize = 48;
    screen.desc.lineHeight = kScreenLineHeight * f32(group.screenSize) / 48.0f;
    if (group.cjk) {
      // The game draws these languages' interface text at a smaller height than width (their
      // language scales); their glyphs are drawn taller and narrower in the font to match, so that
      // the text shows square and, up to the width the scales give it, as tall as the other
      // languages' capitals and words.
      const u32 column = u32(group.columns.front());
      const f32 w = LanguageWidthScale[column], h = LanguageHeightScale[column];
      screen.desc.lineHeight *= std::min(kCjkShownHeight, w) / h;
      screen.desc.stretchX = h / w;
    }
    screen.desc.codes = screenCodes;
    if (!group.cjk) {
      const std::vector<u32> names = NameLetters();
      screen.desc.codes.insert(screen.desc.codes.end(), names.begin(), names.end());
    }
    screen.desc.missingMark = FontFormat::kScreenMissingGlyph;
    jobs.push_back(screen);

    Job subtitles;
    subtitles.name = "VodaraZuzuSubTitles_" + suffix;
    subtitles.desc.faces = faces(kDejaVuSansBold, 1.5f);
    subtitles.desc.pixelSize = group.subtitleSize;
    subtitles.desc.renderSize = 48;
    subtitles.desc.lineHeight = kSubtitleLineHeight * f32(group.subtitleSize) / 48.0f;
    subtitles.desc.codes = screenCodes;
    subtitles.desc.missingMark = FontFormat::kScreenMissingGlyph;
    jobs.push_back(subtitles);

    Job titles;
    titles.name = group.cjk ? "CWKFont3_48_" + suffix : std::string("CWKFont3_48");
    titles.vector = true;
    titles.desc.faces = faces(kDejaVuSansBold, 1.5f);
    titles.desc.pixelSize = 48;
    titles.desc.outline = 2;
    titles.desc.codes = CodesFor(group, texts.titles);
    jobs.push_back(titles);
  }

  std::vector<std::thread> threads;
  for (Job& job : jobs) threads.emplace_back(Run, ctx.out, &job);
  for (std::thread& t : threads) t.join();
  bool ok = true;
  for (const Job& job : jobs)
    if (!job.ok) {
      std::fprintf(stderr, "datagen: font %s: %s\n", job.name.c_str(), job.error.c_str());
      ok = false;
    }
  return ok;
}
