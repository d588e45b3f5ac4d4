// Helpers shared by the tests: a temporary player's folder, the generated data (or a data folder of
// the test's own) and captured logs.
#pragma once
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Types.h"

class AssetFactory;

// A test waits for what another thread or process does until it happens (or the process ends),
// never up to a time a busy machine could reach: a thing that never happens is a hang, which the
// test's time-out reports.

// Points CAPERWICK_HOME at a fresh temporary folder for its lifetime, and removes the folder after.
class ScopedTempHome {
 public:
  ScopedTempHome();
  ~ScopedTempHome();
  const std::filesystem::path& Path() const { return m_Path; }

 private:
  std::filesystem::path m_Path;
  std::string m_Previous;
  bool m_HadPrevious = false;
};

// Points CAPERWICK_DATA at a folder for its lifetime; the value before (or its absence) comes back.
class ScopedDataFolder {
 public:
  explicit ScopedDataFolder(const std::filesystem::path& folder);
  ~ScopedDataFolder();
  ScopedDataFolder(const ScopedDataFolder&) = delete;
  ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

 private:
  std::string m_Previous;
  bool m_HadPrevious = false;
};

// Writes the bytes to folder/relative, making the folders on the way.
void WriteDataFile(const std::filesystem::path& folder, const std::string& relative, const std::vector<u8>& bytes);

// Waits until the asset loader's pass that was asked for has ended, however long a busy machine
// takes (ctest's time-out is the guard against a hang), running `each` between looks (the
// renderer's queued work, where the test draws); true when every record has loaded.
bool WaitForAssetPass(const AssetFactory& factory, const std::function<void()>& each = {});

// The data folder the tests use: CAPERWICK_DATA when set, else this build's generated GameData folder.
std::filesystem::path DataDir();
// This build's generated GameData folder, whatever CAPERWICK_DATA says.
std::filesystem::path BuildDataDir();
// The source tree, and the game's executable of this build. The paths live in TestEnv.cpp alone, so
// that no other test file's compile line names the folder it was built in.
std::filesystem::path SourceDir();
const char* GameExe();

// The generated data set's assets, loaded once for a suite of tests: SetUpTestSuite calls Load and
// TearDownTestSuite calls Unload; between the two, Factory is the loaded factory (the data folder
// points at the generated data, and this thread holds slot 0).
class SuiteAssets {
 public:
  static void Load();
  static void Unload();
  static AssetFactory* Factory();
  // Every record of the data set loaded.
  static bool Loaded();
};

// Collects every log text while alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> Lines() const;
  bool Contains(const std::string& text) const;

 private:
  mutable std::mutex m_Lock;
  std::vector<std::string> m_Lines;
};
