// Writes the animation assets described under data/anims/ (one JSON file per asset), and at the end
// of the run the settings-text pack gathered from every animation asset written by any step.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "AnimWriter.h"
#include "Core/FlashFormat.h"
#include "Datagen.h"

DATAGEN_STEP(AnimDescriptions, 200) {
  namespace fs = std::filesystem;
  fs::path from = ctx.source / "data" / "anims";
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return true;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(from, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::string text, error;
    datagen::AnimAssetSpec desc;
    if (!datagen::ReadFile(path, &text) || !datagen::ParseAnimAssetJson(text, &desc, &error)) {
      std::fprintf(stderr, "datagen: %s: %s\n", path.c_str(), error.empty() ? "unreadable" : error.c_str());
      return false;
    }
    if (!datagen::WriteAnimAsset(ctx.out, desc)) {
      std::fprintf(stderr, "datagen: %s: the asset does not fit the animation format\n", path.c_str());
      return false;
    }
  }
  return true;
}

// Late, so that every step that writes animation assets has added its settings texts.
DATAGEN_STEP(TextPack, 900) {
  std::vector<u8> pack = datagen::GlobalTextPack().Build();
  return datagen::WriteFile(ctx.out / FlashFormat::kPackFileName, pack.data(), pack.size());
}
