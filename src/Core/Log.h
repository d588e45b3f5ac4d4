// The program's log: printf-style lines with an "ERROR: " or "DEBUG: " prefix, safe from every thread.
// On Linux the debugger output is standard error. Lines carry their own "\n"; none is added.
#pragma once
#include <functional>
#include <string>

constexpr int kLogBufferSize = 1024;       // prefix + formatted text + NUL
constexpr int kLogPrefixLength = 7;        // "ERROR: " / "DEBUG: "
constexpr int kDebugOutputMaxChars = 999;  // a narrow line shows at most this many, prefix included

// Formats into 1024 bytes (the text at most 1015 characters after the prefix) and sends the line
// through DebugOutput, which shows at most 999 characters.
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The UTF-16 form: formats like wprintf (%s and %ls take char16_t strings, %hs an 8-bit one) into
// 1024 units and outputs the whole line (prefix + at most 1015 units).
void LogDebugW(const char16_t* format, ...);
// Sends a finished text (prefix included, at most 999 characters of it) to the debugger output:
// standard error, and the sink when one is set.
void DebugOutput(const char* text);

// Tests and tools may observe every output text; pass an empty function to stop. The sink runs
// under the log's lock and must not log.
void SetLogSink(std::function<void(const std::string&)> sink);
