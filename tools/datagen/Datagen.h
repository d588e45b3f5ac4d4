// The data generator: writes the complete GameData folder from the formats' rules and the readable
// sources under data/. Each step registers itself; steps run in ascending order.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace datagen {

struct Context {
  std::filesystem::path out;     // the GameData folder being written
  std::filesystem::path source;  // the repository (readable sources under data/)
};

using StepFn = bool (*)(const Context&);
struct Step {
  const char* name;
  int order;
  StepFn fn;
};
std::vector<Step>& Steps();

struct Registrar {
  Registrar(const char* name, int order, StepFn fn) { Steps().push_back({name, order, fn}); }
};

// Writes a file only when its bytes differ, so repeated runs leave times and contents alone.
bool WriteFile(const std::filesystem::path& path, const void* data, size_t size);
bool WriteFile(const std::filesystem::path& path, const std::string& text);
bool ReadFile(const std::filesystem::path& path, std::string* bytes);

}  // namespace datagen

#define DATAGEN_CONCAT2(a, b) a##b
#define DATAGEN_CONCAT(a, b) DATAGEN_CONCAT2(a, b)
// DATAGEN_STEP(Name, order) { ... return true; }  — the body sees `const datagen::Context& ctx`.
#define DATAGEN_STEP(Name, order)                                                             \
  static bool DatagenStep_##Name(const datagen::Context& ctx);                                \
  static datagen::Registrar DATAGEN_CONCAT(g_DatagenRegistrar_, Name)(#Name, order, DatagenStep_##Name); \
  static bool DatagenStep_##Name(const datagen::Context& ctx)
