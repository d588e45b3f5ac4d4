// Helpers shared by the tests: a temporary player's folder, the generated data and captured logs.
#pragma once
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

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

// The generated GameData folder of this build.
std::filesystem::path DataDir();
std::filesystem::path SourceDir();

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
