// The generator step that writes the registry's animation assets (built by AssetsAnimationsWriter).
#include <cstdio>
#include <string>
#include <vector>

#include "AnimWriter.h"
#include "AssetsAnimations.h"
#include "Datagen.h"

// Loads the clip table and the interface texts, builds all the descriptions in memory and only
// then writes them, so a malformed table line fails the step before any animation is written.
DATAGEN_STEP(RegistryAnimations, 300) {
  std::string text, error;
  if (!datagen::ReadFile(ctx.source / "data" / "assets" / "animations.txt", &text)) {
    std::fprintf(stderr, "datagen: data/assets/animations.txt is missing\n");
    return false;
  }
  datagen::ArtTexts texts;
  if (!datagen::LoadArtTexts(ctx.source, &texts, &error)) {
    std::fprintf(stderr, "datagen: %s\n", error.c_str());
    return false;
  }
  std::vector<datagen::AnimAssetSpec> descs;
  if (!datagen::BuildRegistryAnimationSpecs(text, &descs, &error, &texts)) {
    // The builder's messages give at most a line number, so the table's path is put in front here.
    std::fprintf(stderr, "datagen: data/assets/animations.txt: %s\n", error.c_str());
    return false;
  }
  for (const auto& desc : descs) {
    // Stops at the first failure; descriptions earlier in the list have been written by then.
    if (!datagen::WriteAnimAsset(ctx.out, desc)) {
      std::fprintf(stderr, "datagen: the animation %s does not fit the file format\n", desc.name.c_str());
      return false;
    }
  }
  return true;
}
