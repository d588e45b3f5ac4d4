// Shared by the asset tests: the main thread's heap, a factory over the generated data (no renderer,
// so no textures are made) and waiting for the loader thread.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "Core/Memory.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/AssetRegistry.h"
#include "TestEnv.h"

namespace assettest {

// Polls until the record reads as loaded.
inline bool WaitForRecord(const AssetFactory& factory, u32 index) {
  while (!factory.IsAssetLoaded(0, index)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// Polls until the log holds the text.
inline bool WaitForLog(const LogCapture& log, const std::string& text) {
  while (!log.Contains(text)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// Points CAPERWICK_DATA at a folder for the scope's lifetime (TestEnv.h).
using ScopedDataFolder = ::ScopedDataFolder;

}  // namespace assettest

class AssetTest : public ::testing::Test {
 protected:
  void SetUp() override { SetThreadSlot(0, CurrentThreadId()); }

  ScopedTempHome m_Home;
  assettest::ScopedDataFolder m_Data{DataDir()};
};
