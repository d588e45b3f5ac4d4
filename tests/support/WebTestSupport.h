// Test support of the web downloads: a small HTTP/1.1 server on 127.0.0.1 that serves fixed
// answers, the writer of feature configuration answers, and frame stepping.
#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Platform/Services/FeatureConfig.h"
#include "Core/Types.h"
#include "TestEnv.h"

// Listens on 127.0.0.1 at a port the system picks; every connection gets one answer and is closed.
// A path without an answer gets 404 with an empty body.
class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool IsListening() const { return m_Socket >= 0; }
  u16 Port() const { return m_Port; }
  // "127.0.0.1:port", the value for the web_service_host setting.
  std::string Host() const;
  void Serve(const std::string& path, int status, std::vector<u8> body);
  void Serve(const std::string& path, int status, const std::string& body);
  // An empty answer of the status with a Location header.
  void ServeRedirect(const std::string& path, int status, const std::string& location);
  // How many requests asked for the path.
  u32 RequestCount(const std::string& path) const;

 private:
  struct Fixture {
    int status = 404;
    std::vector<u8> body;
    std::string location;
  };
  void Run();
  void Reply(int client);

  int m_Socket = -1;
  u16 m_Port = 0;
  std::atomic<bool> m_Stop{false};
  mutable std::mutex m_Lock;
  std::map<std::string, Fixture> m_Fixtures;
  std::map<std::string, u32> m_Counts;
  std::thread m_Thread;
};

// Writes settings.conf in the test's config folder (CAPERWICK_HOME/config) and rereads the settings.
void WriteSettings(const std::filesystem::path& home, const std::string& lines);

// The record's 2,376 bytes, written at the field offsets of the service's layout.
std::vector<u8> WriteFeatureRecord(const FeatureConfig& record);
// A complete 2,403-byte answer: 3 leading bytes, then the enciphered 2,400 bytes (4 unused bytes,
// the SHA-1 of the record, the record) under the feature_config_key setting's key.
std::vector<u8> BuildFeatureAnswer(const FeatureConfig& record);
// A record whose three entries carry distinct ids, rewards and texts derived from `seed`.
FeatureConfig SampleFeatureConfig(u32 seed);
void SetText(char16_t* field, u32 units, const std::u16string& text);

// Runs frames (the callback step: HTTP poll, then the callbacks; then `update` when given) until
// done() holds; each frame waits at most 2 ms for network activity.
bool RunFramesUntil(const std::function<bool()>& done, const std::function<void()>& update = {});
// Runs frames until no request is left unreleased (the completion has run and let its request go).
bool RunFramesUntilAllReleased(const std::function<void()>& update = {});

// A port on 127.0.0.1 where nothing listens (bound once, then closed).
u16 UnusedLoopbackPort();

// Each test: a temporary player's folder, a local server and the web service host pointed at it.
class WebServiceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Rewrites settings.conf with the host and any further lines.
  void UseHost(const std::string& host, const std::string& moreLines = "");

  ScopedTempHome m_Home;
  LocalHttpServer m_Server;
};
