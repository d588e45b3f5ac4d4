/*
 * Plays the web service on the loopback interface and builds the enciphered answers it hands out.
 * The test thread fills a table of answers by path while the server thread takes one connection at
 * a time and looks its path up; one lock guards the table and the request counts.
 * SampleFeatureConfig makes a record, WriteFeatureRecord lays it out as bytes, and
 * BuildFeatureAnswer adds the digest and enciphers the result. WebServiceTest points the settings
 * at the server, and the frame loops then drive the HTTP requests and callbacks.
 */
#include "WebTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "Core/Blowfish.h"
#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformHttp.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Settings.h"
#include "Core/Sha1.h"

namespace {
const char* ReasonText(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// send may take only part of the data, so the rest is offered again. MSG_NOSIGNAL turns a client
// that hung up into an error return instead of a SIGPIPE that would kill the test process.
void SendAll(int fd, const u8* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// Lowest byte first whatever the host's byte order: 0x11223344 is stored as 44 33 22 11.
void PutU32(std::vector<u8>& out, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) out[at + i] = u8(v >> (8 * i));
}
void PutU64(std::vector<u8>& out, size_t at, u64 v) {
  for (int i = 0; i < 8; ++i) out[at + i] = u8(v >> (8 * i));
}
// Writes exactly `units` units of two bytes and does not stop at a zero, so the field's padding is
// written too.
void PutText(std::vector<u8>& out, size_t at, const char16_t* text, u32 units) {
  for (u32 i = 0; i < units; ++i) {
    out[at + 2 * i] = u8(text[i]);
    out[at + 2 * i + 1] = u8(text[i] >> 8);
  }
}
}  // namespace

LocalHttpServer::LocalHttpServer() {
  m_Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_Socket < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_Socket, 16) != 0 ||
      ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(m_Socket);
    m_Socket = -1;
    return;
  }
  m_Port = ntohs(address.sin_port);
  // Started last, when the socket and port no longer change. The socket already listens, so a
  // client that connects before the thread runs waits in the queue.
  m_Thread = std::thread([this] { Run(); });
}

LocalHttpServer::~LocalHttpServer() {
  // Stop, join, then close: closing first would leave the thread polling a descriptor number the
  // system may have given to something else.
  m_Stop = true;
  if (m_Thread.joinable()) m_Thread.join();
  if (m_Socket >= 0) ::close(m_Socket);
}

std::string LocalHttpServer::Host() const { return "127.0.0.1:" + std::to_string(m_Port); }

void LocalHttpServer::Serve(const std::string& path, int status, std::vector<u8> body) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Fixtures[path] = Fixture{status, std::move(body), {}};
}

void LocalHttpServer::Serve(const std::string& path, int status, const std::string& body) {
  Serve(path, status, std::vector<u8>(body.begin(), body.end()));
}

void LocalHttpServer::ServeRedirect(const std::string& path, int status, const std::string& location) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Fixtures[path] = Fixture{status, {}, location};
}

u32 LocalHttpServer::RequestCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  auto it = m_Counts.find(path);
  return it == m_Counts.end() ? 0 : it->second;
}

void LocalHttpServer::Run() {
  while (!m_Stop) {
    pollfd waiting{m_Socket, POLLIN, 0};
    // The 10 ms limit lets an idle server notice m_Stop, which nothing else would wake it for.
    if (::poll(&waiting, 1, 10) <= 0) continue;
    int client = ::accept4(m_Socket, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Reply(client);
    ::close(client);
  }
}

void LocalHttpServer::Reply(int client) {
  // The request head, up to its blank line (the requests here have no body).
  std::string head;
  char buffer[1024];
  // The whole head is searched after each read, so a blank line split between two reads is still
  // found. The size limit ends a head that never finishes.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384 && !m_Stop) {
    pollfd readable{client, POLLIN, 0};
    if (::poll(&readable, 1, 2000) <= 0) return;
    ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    head.append(buffer, static_cast<size_t>(n));
  }
  // "GET /path HTTP/1.1"
  size_t first = head.find(' ');
  size_t second = first == std::string::npos ? std::string::npos : head.find(' ', first + 1);
  if (second == std::string::npos) return;
  std::string method = head.substr(0, first);
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4. A
  // query string stays part of the path and must be in the table's key.
  std::string path = head.substr(first + 1, second - first - 1);

  Fixture fixture;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    // Counted before the lookup, so requests answered with 404 and methods other than GET count
    // too.
    ++m_Counts[path];
    auto it = m_Fixtures.find(path);
    // Copied so that the lock is free during the sends, and a Serve call meanwhile cannot change
    // the answer being sent.
    if (method == "GET" && it != m_Fixtures.end()) fixture = it->second;
  }
  std::string status = "HTTP/1.1 " + std::to_string(fixture.status) + " " + ReasonText(fixture.status) +
                       "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                       std::to_string(fixture.body.size()) + "\r\nConnection: close\r\n" +
                       (fixture.location.empty() ? "" : "Location: " + fixture.location + "\r\n") + "\r\n";
  SendAll(client, reinterpret_cast<const u8*>(status.data()), status.size());
  SendAll(client, fixture.body.data(), fixture.body.size());
}

void WriteSettings(const std::filesystem::path& home, const std::string& lines) {
  std::filesystem::create_directories(home / "config");
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the settings are reread. Earlier content is replaced.
  std::ofstream(home / "config" / "settings.conf") << lines;
  ReloadSettings();
}

std::vector<u8> WriteFeatureRecord(const FeatureConfig& record) {
  std::vector<u8> out(2376, 0);
  for (u32 e = 0; e < 3; ++e) {
    const FeatureConfigEntry& entry = record.entries[e];
    // An entry fills 528 bytes: the last text starts at 404 and its 62 units take 124. Three
    // entries end at 1584, where the 792 unread bytes bring the record to 2376.
    const size_t base = e * 528;
    std::memcpy(&out[base], entry.unused, 8);
    PutU64(out, base + 8, entry.publishedFileId);
    PutU32(out, base + 16, static_cast<u32>(entry.rewardHead));
    PutText(out, base + 20, entry.title, 64);
    PutText(out, base + 148, entry.text, 64);
    PutText(out, base + 276, entry.unlockLine1, 64);
    PutText(out, base + 404, entry.unlockLine2, 62);
  }
  std::memcpy(&out[1584], record.unread, 792);
  return out;
}

std::vector<u8> BuildFeatureAnswer(const FeatureConfig& record) {
  std::vector<u8> plain(2400, 0);
  plain[0] = 'C', plain[1] = 'W', plain[2] = 'F', plain[3] = 'C';
  std::vector<u8> bytes = WriteFeatureRecord(record);
  std::memcpy(&plain[24], bytes.data(), bytes.size());
  // The digest covers the record alone, so the record must be in place first. Its 20 bytes fill
  // offsets 4 to 23, right before the record at 24; the total of 2400 is a whole number of
  // Blowfish's 8-byte blocks.
  Sha1Digest(&plain[24], 2376, &plain[4]);

  u8 key[kFeatureKeySize];
  // The key in force now is used, so a test that sets its own must write the settings before
  // building the answer.
  GetFeatureConfigKey(key);
  std::vector<u8> answer(2403);
  answer[0] = 0xEF, answer[1] = 0xBB, answer[2] = 0xBF;  // three leading bytes the reader drops
  Blowfish cipher;
  cipher.Encrypt(key, kFeatureKeySize, plain.data(), &answer[3], 2400);
  return answer;
}

// Zeroes the rest of the field after a short text; a text of `units` or more is cut and leaves no
// terminator.
void SetText(char16_t* field, u32 units, const std::u16string& text) {
  for (u32 i = 0; i < units; ++i) field[i] = i < text.size() ? text[i] : u'\0';
}

FeatureConfig SampleFeatureConfig(u32 seed) {
  FeatureConfig record{};
  static const char16_t* kNames[3] = {u"Solo", u"Coop", u"Arena"};
  for (u32 e = 0; e < 3; ++e) {
    FeatureConfigEntry& entry = record.entries[e];
    for (u32 i = 0; i < 8; ++i) entry.unused[i] = u8(0xA0 + e * 8 + i);
    // Seed 2, entry 1 adds 0x201, giving 0x1122334455667989.
    entry.publishedFileId = 0x1122334455667788ull + seed * 0x100 + e;
    entry.rewardHead = static_cast<i32>(seed + e);
    std::u16string name = kNames[e];
    SetText(entry.title, 64, name + u" title \u00e9\u4e2d " + std::u16string(1, char16_t(u'0' + seed % 10)));
    SetText(entry.text, 64, name + u" text");
    SetText(entry.unlockLine1, 64, name + u" line one");
    SetText(entry.unlockLine2, 62, name + u" line two");
  }
  // The cast keeps the low byte: i 40 with seed 1 is 281, stored as 25.
  for (u32 i = 0; i < 792; ++i) record.unread[i] = u8(i * 7 + seed);
  return record;
}

// At least one frame runs even if done() already holds. There is no other way out, so the result
// is never false.
bool RunFramesUntil(const std::function<bool()>& done, const std::function<void()>& update) {
  for (;;) {
    PlatformHttp::Wait(2);
    PlatformHttp::Poll();
    PlatformServices::RunCallbacks();
    if (update) update();
    if (done()) return true;
  }
}

bool RunFramesUntilAllReleased(const std::function<void()>& update) {
  return RunFramesUntil([] { return PlatformHttp::GetRequestCount() == 0; }, update);
}

// Returns 0 when no port could be had.
u16 UnusedLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  u16 port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) ::close(fd);
  return port;
}

void WebServiceTest::SetUp() {
  SetThreadSlot(0, CurrentThreadId());
  // The requests go straight to the local server, whatever proxy the environment names.
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  ASSERT_TRUE(m_Server.IsListening());
  UseHost(m_Server.Host());
}

void WebServiceTest::TearDown() {
  // Runs before the fixture's members are destroyed, so HTTP is shut down while the server and the
  // temporary folder still exist.
  PlatformHttp::Shutdown();
  PlatformServices::RunCallbacks();
  ReloadSettings();
}

// Each call replaces the whole file, so further lines from an earlier call must be passed again.
void WebServiceTest::UseHost(const std::string& host, const std::string& moreLines) {
  WriteSettings(m_Home.Path(), "web_service_host = " + host + "\n" + moreLines);
}
