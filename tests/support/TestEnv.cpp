/*
 * Swaps process-wide state for the length of a test: environment variables, the suite's asset
 * factory and the log sink. The two environment guards save the old value on construction and
 * restore it on destruction, so nested guards must end in reverse order. DataDir reads the
 * variable that ScopedDataFolder sets, so its answer follows whichever guard is alive. SuiteAssets
 * relies on that: it pins the folder first, then runs one load to its end.
 */
#include "TestEnv.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Pieces/AssetFactory.h"
#include "Core/Settings.h"

namespace fs = std::filesystem;

ScopedTempHome::ScopedTempHome() {
  std::random_device rd;
  fs::path base = fs::temp_directory_path();
  do {
    m_Path = base / ("caperwick-test-" + std::to_string(rd()));
  } while (fs::exists(m_Path));
  fs::create_directories(m_Path);
  // Copied before setenv, which may invalidate getenv's pointer. The flag tells an unset variable
  // from an empty one.
  if (const char* prev = std::getenv("CAPERWICK_HOME")) {
    m_Previous = prev;
    m_HadPrevious = true;
  }
  setenv("CAPERWICK_HOME", m_Path.c_str(), 1);
  ReloadSettings();
}

ScopedTempHome::~ScopedTempHome() {
  if (m_HadPrevious) setenv("CAPERWICK_HOME", m_Previous.c_str(), 1);
  else unsetenv("CAPERWICK_HOME");
  ReloadSettings();
  // The error_code form does not throw on a failed removal; an exception leaving a destructor
  // would end the process.
  std::error_code ec;
  fs::remove_all(m_Path, ec);
}

ScopedDataFolder::ScopedDataFolder(const fs::path& folder) {
  if (const char* prev = std::getenv("CAPERWICK_DATA")) {
    m_Previous = prev;
    m_HadPrevious = true;
  }
  setenv("CAPERWICK_DATA", folder.c_str(), 1);
}

ScopedDataFolder::~ScopedDataFolder() {
  if (m_HadPrevious)
    setenv("CAPERWICK_DATA", m_Previous.c_str(), 1);
  else
    unsetenv("CAPERWICK_DATA");
}

void WriteDataFile(const fs::path& folder, const std::string& relative, const std::vector<u8>& bytes) {
  fs::create_directories((folder / relative).parent_path());
  std::ofstream out(folder / relative, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool WaitForAssetPass(const AssetFactory& factory, const std::function<void()>& each) {
  while (factory.IsLoading()) {
    if (each) each();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Runs once more for work queued between the last look and the end of loading.
  if (each) each();
  return factory.IsAssetLoaded(0, AssetFactory::kRecordCount - 1);
}

fs::path DataDir() {
  if (const char* d = std::getenv("CAPERWICK_DATA")) return d;
  return CAPERWICK_TEST_DATA;
}

fs::path BuildDataDir() { return CAPERWICK_TEST_DATA; }

fs::path SourceDir() { return CAPERWICK_SOURCE_DIR; }

const char* GameExe() { return CAPERWICK_EXE; }

namespace {
AssetFactory* s_SuiteFactory = nullptr;
ScopedDataFolder* s_SuiteData = nullptr;
}  // namespace

void SuiteAssets::Load() {
  SetThreadSlot(0, CurrentThreadId());
  s_SuiteData = new ScopedDataFolder(DataDir());
  s_SuiteFactory = new AssetFactory(nullptr);
  s_SuiteFactory->RequestLoad();
  WaitForAssetPass(*s_SuiteFactory);
}

void SuiteAssets::Unload() {
  // The factory goes before the folder guard, so CAPERWICK_DATA keeps its value while the factory
  // exists. The nulled pointers make a second Unload harmless.
  if (s_SuiteFactory) s_SuiteFactory->Shutdown();
  delete s_SuiteFactory;
  s_SuiteFactory = nullptr;
  delete s_SuiteData;
  s_SuiteData = nullptr;
}

AssetFactory* SuiteAssets::Factory() { return s_SuiteFactory; }

bool SuiteAssets::Loaded() {
  return s_SuiteFactory && s_SuiteFactory->IsAssetLoaded(0, AssetFactory::kRecordCount - 1);
}

LogCapture::LogCapture() {
  SetLogSink([this](const std::string& line) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Lines.push_back(line);
  });
}

// The sink holds this object's address, so it is replaced before the lock and the lines are
// destroyed.
LogCapture::~LogCapture() { SetLogSink({}); }

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Lines;
}

bool LogCapture::Contains(const std::string& text) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  for (const auto& l : m_Lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}
