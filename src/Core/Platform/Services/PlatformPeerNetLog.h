// The log lines another machine can make this one repeat without end (a lost peer's failed sends
// every frame, refused second connections, spoofed or malformed messages): each kind is written the
// first time, then counted, and one summary line every few seconds says how many more there were.
// A kind is named by its format string (the address of the literal at the call).
#pragma once
#include <cstdarg>
#include <map>

#include "Core/Types.h"

class NetLogLimiter {
 public:
  static constexpr u64 kSummaryMs = 5000;

  void Debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes the summaries that are due; called every frame.
  void Flush();

 private:
  struct Kind {
    u64 sinceMs = 0;  // when its last line or summary was written
    u32 counted = 0;
    bool error = false;
  };
  void Line(bool error, const char* format, va_list args);
  static void Summary(const char* format, const Kind& kind);

  std::map<const char*, Kind> m_Kinds;
};
