/*
 * Refuses an address unless its scheme, length and characters pass, then spawns the opener with it
 * as a single argument.
 */
#include "Core/Platform/Services/PlatformWebPage.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "Core/Log.h"

extern char** environ;

bool IsOpenableWebAddress(const std::string& address) {
  const bool scheme = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
  if (!scheme || address.size() > 2000) return false;
  for (char c : address)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  return true;
}

bool OpenWebPage(const std::string& address) {
  if (!IsOpenableWebAddress(address)) {
    LogError("Web page address refused: %s\n", address.c_str());
    return false;
  }
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    LogDebug("No desktop opener for %s\n", address.c_str());
    return false;
  }
  // A child that has ended stays a zombie until it is waited for, and waiting here would hold the
  // caller for as long as the opener runs.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}
