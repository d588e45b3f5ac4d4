// Writes the renderer's 38 program files into GameData/Shaders from the GLSL templates in data/shaders:
// for every program base F, the vertex program F_v3.xvu / F_v2.xvu and the pixel programs F_v3.xpu /
// F_v2.xpu, and for the lit bases the 1, 2 and 3 light variants (F1Light, F2Lights, F3Lights).
#include <cstdio>
#include <filesystem>
#include <string>

#include "Datagen.h"

namespace {
struct ProgramBase {
  const char* name;
  bool lit;
};
constexpr ProgramBase kBases[] = {
    {"FlashSprite", true}, {"ColoredVertex", true}, {"ScreenFontImmed", true},
    {"DiffuseTexture", false}, {"ScreenFont", false},
};
// Both program models are the same program on this renderer.
constexpr const char* kModels[] = {"_v2", "_v3"};

std::string Compose(int lights, const std::string& common, const std::string& body) {
  std::string text = "#version 330 core\n#define LIGHT_COUNT " + std::to_string(lights) + "\n";
  // Source numbers 1 (the shared part) and 2 (the program) keep compiler messages pointing at the templates.
  if (!common.empty()) text += "#line 1 1\n" + common;
  text += "#line 1 2\n" + body;
  return text;
}
}  // namespace

DATAGEN_STEP(Shaders, 10) {
  namespace fs = std::filesystem;
  const fs::path from = ctx.source / "data" / "shaders";
  const fs::path to = ctx.out / "Shaders";
  std::string common;
  if (!datagen::ReadFile(from / "Common.frag", &common)) {
    std::fprintf(stderr, "datagen: %s missing\n", (from / "Common.frag").c_str());
    return false;
  }
  for (const ProgramBase& base : kBases) {
    std::string vertex, pixel;
    if (!datagen::ReadFile(from / (std::string(base.name) + ".vert"), &vertex) ||
        !datagen::ReadFile(from / (std::string(base.name) + ".frag"), &pixel)) {
      std::fprintf(stderr, "datagen: the templates of %s are missing\n", base.name);
      return false;
    }
    for (const char* model : kModels) {
      if (!datagen::WriteFile(to / (std::string(base.name) + model + ".xvu"), Compose(0, "", vertex))) return false;
      if (!datagen::WriteFile(to / (std::string(base.name) + model + ".xpu"), Compose(0, common, pixel))) return false;
      if (!base.lit) continue;
      static const char* const kLights[3] = {"1Light", "2Lights", "3Lights"};
      for (int n = 1; n <= 3; ++n) {
        std::string file = std::string(base.name) + kLights[n - 1] + model + ".xpu";
        if (!datagen::WriteFile(to / file, Compose(n, common, pixel))) return false;
      }
    }
  }
  return true;
}
