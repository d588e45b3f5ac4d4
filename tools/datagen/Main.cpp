// datagen OUTDIR [SOURCEDIR]: writes the GameData folder. Deterministic: the same sources give the same bytes.
// datagen --census [SOURCEDIR]: prints what the built-in playlists hold (exit code 1 when a chapter
// falls short); datagen --level WORDS: prints a generated level's text (WORDS as a "generate" line).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Census.h"
#include "Datagen.h"

namespace datagen {

std::vector<Step>& Steps() {
  static std::vector<Step> steps;
  return steps;
}

bool WriteFile(const std::filesystem::path& path, const void* data, size_t size) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::string old;
  if (ReadFile(path, &old) && old.size() == size && std::equal(old.begin(), old.end(), static_cast<const char*>(data)))
    return true;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  return bool(out);
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) { return WriteFile(path, text.data(), text.size()); }

bool ReadFile(const std::filesystem::path& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *bytes = s.str();
  return true;
}

}  // namespace datagen

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--census")
    return datagen::RunCensus(argc > 2 ? argv[2] : CAPERWICK_SOURCE_DIR, stdout) ? 0 : 1;
  if (argc >= 3 && std::string(argv[1]) == "--level") {
    std::string words;
    for (int i = 2; i < argc; ++i) words += std::string(i > 2 ? " " : "") + argv[i];
    return datagen::PrintGeneratedLevel(words, stdout) ? 0 : 1;
  }
  // An option such as --help is not a folder to fill: writing the whole data set under it would
  // only leave a stray folder behind.
  if (argc < 2 || argc > 3 || argv[1][0] == '-' || (argc > 2 && argv[2][0] == '-')) {
    std::fprintf(stderr, "usage: datagen OUTDIR [SOURCEDIR] | --census [SOURCEDIR] | --level WORDS\n");
    return 2;
  }
  datagen::Context ctx;
  ctx.out = argv[1];
  ctx.source = argc > 2 ? argv[2] : CAPERWICK_SOURCE_DIR;
  auto steps = datagen::Steps();
  std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  for (const auto& step : steps) {
    if (!step.fn(ctx)) {
      std::fprintf(stderr, "datagen: step %s failed\n", step.name);
      return 1;
    }
  }
  return 0;
}
