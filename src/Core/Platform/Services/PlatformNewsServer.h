// The news download: one GET of "/CWKNews.php" on the web service; the answer's bytes, widened one
// unit per byte, become the news text that the main menu's ticker shows. Owned by NewsServerNode.
#pragma once
#include <string>

#include "Core/Platform/Services/PlatformHttp.h"
#include "Core/Types.h"

class PlatformNewsServer {
 public:
  static constexpr u32 kStateNotAsked = 0;
  static constexpr u32 kStateAsked = 1;
  static constexpr u32 kStateReady = 2;
  static constexpr u64 kContextValue = 1;

  PlatformNewsServer() = default;
  // Lets go of a request still out; its answer is dropped.
  ~PlatformNewsServer();
  PlatformNewsServer(const PlatformNewsServer&) = delete;
  PlatformNewsServer& operator=(const PlatformNewsServer&) = delete;

  // Sends the request and sets state 1, also when it cannot be sent (no web service host set, among
  // others; that is logged): the news is asked for once.
  void Request();
  u32 GetState() const { return m_State; }
  // The news while the state is 2, else null.
  const char16_t* GetNewsText() const { return m_State == kStateReady ? m_NewsText.c_str() : nullptr; }
  // True once the request could not be sent or its answer brought no news (no web service set, the
  // service unreachable or failing): no news is coming this run.
  bool IsUnavailable() const { return m_Unavailable; }

 private:
  void OnRequestCompleted(const HTTPRequestCompleted* result, bool ioFailure);

  u32 m_State = kStateNotAsked;
  bool m_Unavailable = false;
  std::u16string m_NewsText;
  HTTPRequestHandle m_Request = kInvalidHTTPRequestHandle;
  HttpCallResult m_CallResult;
};
