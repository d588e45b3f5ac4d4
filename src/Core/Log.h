// The program's log: printf-style lines with an "ERROR: " or "DEBUG: " prefix, safe from every thread.
#pragma once
#include <functional>
#include <string>

void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogDebugW(const char16_t* format, ...);
// Sends a finished text (prefix included) to the debugger output: standard error, and the sink when one is set.
void DebugOutput(const char* text);

// Tests and tools may observe every log text; pass an empty function to stop.
void SetLogSink(std::function<void(const std::string&)> sink);
