// The feature configuration download: one GET of "/FeatureConfig.php" on the web service, asked
// for by the main menu; the answer is checked and kept for the whole run (Get* readers).
#pragma once
#include "Core/Platform/Services/FeatureConfig.h"
#include "Core/Platform/Services/PlatformHttp.h"
#include "Core/Types.h"

class PlatformFeatureServer {
 public:
  static constexpr u32 kStateNotAsked = 0;
  static constexpr u32 kStateRequested = 1;
  static constexpr u32 kStateReady = 2;
  static constexpr u32 kStateFailed = 3;
  // The context value of the request, checked in its completion.
  static constexpr u64 kContextValue = 2;

  PlatformFeatureServer() = default;
  // Lets go of a request still out; its answer is dropped.
  ~PlatformFeatureServer();
  PlatformFeatureServer(const PlatformFeatureServer&) = delete;
  PlatformFeatureServer& operator=(const PlatformFeatureServer&) = delete;

  // Sends the request; true when it was sent (state 1). A request that cannot be sent (no web
  // service host set, among others) logs and sets state 3.
  [[nodiscard]] bool RequestConfig();
  // The record while the state is 2, else null.
  const FeatureConfig* GetConfig() const { return m_State == kStateReady ? &m_Config : nullptr; }
  u32 GetState() const { return m_State; }
  bool IsReady() const { return m_State == kStateReady; }

  // Entry 0 (solo story), 1 (co-op story) and 2 (arena): the playlist's Workshop id, its title and
  // its second text. 0 or null while the configuration is not ready.
  u64 GetSoloPlaylistId() const { return PlaylistId(kFeatureEntrySolo); }
  const char16_t* GetSoloTitle() const { return Title(kFeatureEntrySolo); }
  const char16_t* GetSoloText() const { return Text(kFeatureEntrySolo); }
  u64 GetCoopPlaylistId() const { return PlaylistId(kFeatureEntryCoop); }
  const char16_t* GetCoopTitle() const { return Title(kFeatureEntryCoop); }
  const char16_t* GetCoopText() const { return Text(kFeatureEntryCoop); }
  u64 GetArenaPlaylistId() const { return PlaylistId(kFeatureEntryArena); }
  const char16_t* GetArenaTitle() const { return Title(kFeatureEntryArena); }
  const char16_t* GetArenaText() const { return Text(kFeatureEntryArena); }

 private:
  void OnRequestCompleted(const HTTPRequestCompleted* result, bool ioFailure);
  u64 PlaylistId(u32 entry) const { return IsReady() ? m_Config.entries[entry].publishedFileId : 0; }
  const char16_t* Title(u32 entry) const { return IsReady() ? m_Config.entries[entry].title : nullptr; }
  const char16_t* Text(u32 entry) const { return IsReady() ? m_Config.entries[entry].text : nullptr; }

  FeatureConfig m_Config{};
  u32 m_State = kStateNotAsked;
  HTTPRequestHandle m_Request = kInvalidHTTPRequestHandle;
  HttpCallResult m_CallResult;
};

// The program's feature server, made at start-up (CreateWebServices) and never destroyed.
extern PlatformFeatureServer* g_PlatformFeatureServer;
