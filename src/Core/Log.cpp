#include "Core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {
std::mutex g_SinkLock;
std::function<void(const std::string&)> g_Sink;

void Emit(const char* prefix, const char* format, va_list args) {
  // Formatted per call on the caller's stack, so lines of different threads never share a buffer.
  char buffer[1024];
  int n = std::snprintf(buffer, sizeof buffer, "%s", prefix);
  std::vsnprintf(buffer + n, sizeof buffer - n, format, args);
  DebugOutput(buffer);
}
}  // namespace

void DebugOutput(const char* text) {
  char line[1000];
  std::snprintf(line, sizeof line, "%s", text);
  std::lock_guard<std::mutex> lock(g_SinkLock);
  std::fputs(line, stderr);
  if (g_Sink) g_Sink(line);
}

void LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit("ERROR: ", format, args);
  va_end(args);
}

void LogDebug(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit("DEBUG: ", format, args);
  va_end(args);
}

void LogDebugW(const char16_t* format, ...) {
  // Wide formats are narrowed unit by unit; the program's wide log texts are plain ASCII.
  char narrow[1024];
  size_t i = 0;
  for (; format[i] && i + 1 < sizeof narrow; ++i) narrow[i] = static_cast<char>(format[i]);
  narrow[i] = 0;
  va_list args;
  va_start(args, format);
  Emit("DEBUG: ", narrow, args);
  va_end(args);
}

void SetLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(g_SinkLock);
  g_Sink = std::move(sink);
}
