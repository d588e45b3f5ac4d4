// Runs this benchmark program again in a child process (exec'd afresh, so its figures count from an
// exec as a player's start does) and reads its figures back: the whole-program benchmarks' way to
// measure the real program.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The child runs with `home` as a fresh player's folder, no sound card and its log in home/log.txt;
// only the benchmark `childFilter` runs in it, and the write end of a pipe is named by the
// environment variable `fdVariable`. True when the child sent one whole Results record.
template <typename Results>
bool RunChildProgram(const std::filesystem::path& home, const char* fdVariable, const char* childFilter,
                     Results* results) {
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    setenv("CAPERWICK_HOME", home.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    const std::string log = (home / "log.txt").string();
    if (!std::freopen(log.c_str(), "w", stderr)) _exit(126);
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) _exit(125);
    self[n] = 0;
    const std::string fd = std::to_string(pipeFds[1]);
    setenv(fdVariable, fd.c_str(), 1);
    const std::string filter = std::string("--benchmark_filter=") + childFilter;
    execl(self, self, filter.c_str(), static_cast<char*>(nullptr));
    _exit(124);
  }
  close(pipeFds[1]);
  const ssize_t got = read(pipeFds[0], results, sizeof *results);
  close(pipeFds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return pid > 0 && got == ssize_t(sizeof *results);
}

// The last part of the child's log, for a run that failed.
inline void PrintChildLogTail(const std::filesystem::path& home) {
  std::ifstream in(home / "log.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::fprintf(stderr, "%s\n", text.substr(text.size() > 3000 ? text.size() - 3000 : 0).c_str());
}

// Copies the child's log to the file the environment variable `keepVariable` names, if it names one.
inline void KeepChildLog(const std::filesystem::path& home, const char* keepVariable) {
  if (const char* keep = std::getenv(keepVariable)) {
    std::error_code error;
    std::filesystem::copy_file(home / "log.txt", keep, std::filesystem::copy_options::overwrite_existing, error);
  }
}
