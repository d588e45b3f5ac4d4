/*
 * Debug and Error pack their arguments and pass them to Line, which either writes the line or
 * counts it against its format pointer. Flush writes out counts whose window has ended, even when
 * no further line of that kind arrives. Both take the time from PlatformPeerNet::NowMs, so the
 * windows follow the program's clock.
 */
#include "Core/Platform/Services/PlatformPeerNetLog.h"

#include <cstdio>
#include <string>

#include "Core/Log.h"
#include "Core/Platform/Services/PlatformPeerNet.h"

void NetLogLimiter::Debug(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Line(false, format, args);
  va_end(args);
}

void NetLogLimiter::Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Line(true, format, args);
  va_end(args);
}

void NetLogLimiter::Line(bool error, const char* format, va_list args) {
  const u64 now = PlatformPeerNet::NowMs();
  // The key is the pointer, not the text, and Summary reads it later, so a format must outlive the
  // limiter, as a literal does.
  auto [it, fresh] = m_Kinds.try_emplace(format);
  Kind& kind = it->second;
  kind.error = error;
  // With a line written at 1000 ms, repeats up to 5999 ms are only counted; one at 6000 ms is
  // written again.
  if (!fresh && now - kind.sinceMs < kSummaryMs) {
    ++kind.counted;
    return;
  }
  if (kind.counted) Summary(format, kind);
  kind.counted = 0;
  kind.sinceMs = now;
  char text[kLogBufferSize];
  std::vsnprintf(text, sizeof text, format, args);
  if (error) LogError("%s", text);
  else LogDebug("%s", text);
}

void NetLogLimiter::Summary(const char* format, const Kind& kind) {
  std::string shown = format;
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == ' ')) shown.pop_back();
  const char* text = "Net: %u more lines like \"%s\" in the last %u s\n";
  const u32 seconds = u32(kSummaryMs / 1000);
  if (kind.error) LogError(text, kind.counted, shown.c_str(), seconds);
  else LogDebug(text, kind.counted, shown.c_str(), seconds);
}

void NetLogLimiter::Flush() {
  const u64 now = PlatformPeerNet::NowMs();
  for (auto& [format, kind] : m_Kinds) {
    if (kind.counted == 0 || now - kind.sinceMs < kSummaryMs) continue;
    Summary(format, kind);
    kind.counted = 0;
    // Restarting the window keeps a steady repeat down to summaries.
    kind.sinceMs = now;
  }
}
