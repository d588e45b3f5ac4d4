#include "Core/Platform/Services/PlatformPeerNet.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

#include "Core/Clock.h"
#include "Core/Log.h"
#include "Core/PacketReader.h"
#include "Core/Platform/Services/PgConnection.h"
#include "Core/Platform/Services/PgLobbyDirectory.h"
#include "Core/Settings.h"

PlatformPeerNet* g_PlatformPeerNet = nullptr;

namespace {

// ENet channels: the session's packets, and the endpoint's own control messages.
constexpr u8 kSessionChannel = 0;
constexpr u8 kControlChannel = 1;
constexpr u32 kChannels = 2;
constexpr u32 kMaxConnections = 32;

// Control messages (reliable, on the control channel): the first byte is the kind.
constexpr u8 kHello = 1;         // u32 magic, u16 version, u64 user id
constexpr u8 kEnterRequest = 2;  // u16 lobby number
constexpr u8 kEnterAnswer = 3;   // u8 response, then on success the lobby state
constexpr u8 kLobbyState = 4;    // the lobby state
constexpr u8 kLeave = 5;
constexpr u8 kClosed = 6;
constexpr u32 kHelloMagic = 0x314B5743;  // "CWK1"
constexpr u16 kProtocolVersion = 1;

// Datagrams outside ENet, on the same socket: the search query, the host's challenge and its answer,
// and the loss layer's wake-up that this program sends itself.
//
// The socket hears every interface (broadcast queries come that way), so an answer must never be a
// way to send a stranger more bytes than the query that asked: a query without a cookie gets only a
// challenge of the query's own size, carrying a cookie for the asker's address; only a query that
// brings that cookie back (the asker showed it receives at its address) gets the lobby state.
constexpr u8 kQueryMagic[4] = {'C', 'W', 'K', 'Q'};
constexpr u8 kChallengeMagic[4] = {'C', 'W', 'K', 'C'};
constexpr u8 kReplyMagic[4] = {'C', 'W', 'K', 'R'};
constexpr u8 kTriggerMagic[4] = {'C', 'W', 'K', 'T'};
constexpr u8 kSearchVersion = 2;
constexpr u32 kQuerySize = 17;      // magic, version, nonce, cookie (0: none yet)
constexpr u32 kChallengeSize = 17;  // magic, version, nonce, cookie; never larger than the query
constexpr u32 kMaxReply = 1200;
// A cookie is good for this long (an asker that lost an answer asks again with it); a host keeps
// this many.
constexpr u64 kCookieMs = 10000;
// A search waits at most this long (or four search times) for the lobby directory's answer.
constexpr u64 kDirectoryWaitMs = 5000;
constexpr size_t kMaxCookies = 64;

// Limits of the lobby state a peer may send.
constexpr u32 kMaxMembers = 16;
constexpr u32 kMaxDataEntries = 32;
constexpr u32 kMaxText = 255;

// Packets of a user that has not been accepted wait this long, at most this many.
constexpr u64 kHeldMs = 4000;
constexpr size_t kMaxHeld = 16;
// Packets for a user whose connection is being made.
constexpr size_t kMaxQueued = 32;
// A connection another program made to this one is dropped when its hello has not come after this
// (a stranger that never says who it is).
constexpr u64 kHelloMs = 10000;
// A connection this program made waits longer for the other's hello: on a poor link the network
// layer's handshake and the hello, each resent with growing gaps, can take many seconds, and a
// joiner that dropped its own connection would then wait for the network layer to end it before
// it could try again. This is as long as the network layer keeps trying a silent peer.
constexpr u64 kOwnHelloMs = 30000;

constexpr u8 kTicketMagic[4] = {'C', 'W', 'A', 'T'};
constexpr u8 kTicketVersion = 1;

thread_local PlatformPeerNet* s_Servicing = nullptr;

// ENet keeps a clock of its own for the program: it is set to the program's clock before every call
// that reads it.
void SyncEnetTime() { enet_time_set(enet_uint32(PlatformPeerNet::NowMs())); }

bool StartsWith(const u8* data, u32 size, const u8 magic[4]) { return size >= 4 && std::memcmp(data, magic, 4) == 0; }

// An IPv4 address, or a host name resolved to one; false when the text is neither.
bool ParseIpv4(const std::string& text, u32* out) {
  in_addr a{};
  if (inet_pton(AF_INET, text.c_str(), &a) == 1) {
    *out = ntohl(a.s_addr);
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  *out = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

// Every IPv4 interface that is up: its broadcast addresses, or its first address that is not a
// loopback one.
std::vector<u32> InterfaceAddresses(bool broadcast) {
  std::vector<u32> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
    if (broadcast) {
      if ((i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr)
        out.push_back(ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr));
    } else if (!(i->ifa_flags & IFF_LOOPBACK)) {
      out.push_back(ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr));
    }
  }
  freeifaddrs(list);
  return out;
}

// "host", "host:port", "lan"; separated by blanks or commas. Words that name no address (or a port
// that is no number from 1 to 65535) are left out, and one log line names the setting and them.
std::vector<NetAddress> ParseAddressList(const char* key, const std::string& text) {
  std::vector<NetAddress> out;
  std::string word, refused;
  auto take = [&]() {
    if (word.empty()) return;
    if (word == "lan") {
      for (u32 a : InterfaceAddresses(true)) out.push_back({a, 0});
    } else {
      NetAddress n;
      std::string host = word;
      bool usable = true;
      const size_t colon = word.rfind(':');
      if (colon != std::string::npos) {
        host = word.substr(0, colon);
        const std::string digits = word.substr(colon + 1);
        const unsigned long port = std::strtoul(digits.c_str(), nullptr, 10);
        usable = !digits.empty() && digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos &&
                 port > 0 && port < 65536;
        n.port = usable ? u16(port) : 0;
      }
      if (usable && !host.empty() && ParseIpv4(host, &n.address) && n.address) out.push_back(n);
      else refused += (refused.empty() ? "" : ", ") + word;
    }
    word.clear();
  };
  for (char ch : text) {
    if (ch == ' ' || ch == ',' || ch == '\t') take();
    else word.push_back(ch);
  }
  take();
  if (!refused.empty())
    ReportSetting(key, "names what is no address, or no port from 1 to 65535 (" + refused + "); that is left out");
  return out;
}

// An address setting: the address it names, or `fallback` with a log line when it names none.
u32 AddressSetting(const char* key, bool anyAllowed, u32 fallback, const char* fallbackText) {
  const std::string text = GetSetting(key, "");
  if (text.empty()) return fallback;
  u32 address = 0;
  const bool parsed = ParseIpv4(text, &address);
  if (parsed && (address != 0 || anyAllowed)) return address;
  ReportSetting(key, std::string(parsed ? "is no address another machine can reach"
                                        : "is not an IPv4 address or a host name this machine can resolve") +
                         "; " + fallbackText + " is used");
  return fallback;
}

bool IsLoopback(u32 address) { return (address >> 24) == 127; }

// The lobby state, as the owner sends it and members and searchers read it.
void AppendU8(std::vector<u8>& b, u8 v) { b.push_back(v); }
void AppendU16(std::vector<u8>& b, u16 v) {
  b.push_back(u8(v));
  b.push_back(u8(v >> 8));
}
void AppendU32(std::vector<u8>& b, u32 v) {
  for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
}
void AppendU64(std::vector<u8>& b, u64 v) {
  for (int i = 0; i < 8; ++i) b.push_back(u8(v >> (8 * i)));
}
void AppendText(std::vector<u8>& b, const std::string& s) {
  const u8 n = u8(std::min<size_t>(s.size(), kMaxText));
  b.push_back(n);
  b.insert(b.end(), s.begin(), s.begin() + n);
}

struct ParsedState {
  u64 lobbyId = 0;
  u64 owner = 0;
  u32 type = 0;
  u32 maxMembers = 0;
  struct M {
    u64 userId;
    u32 address;
    u16 port;
  };
  std::vector<M> members;
  std::map<std::string, std::string> data;
};

// Reads a lobby state at offset; false when it breaks its limits or runs past the end.
bool ParseState(PacketReader& r, u32 offset, ParsedState* out) {
  out->lobbyId = r.U64(offset);
  out->owner = r.U64(offset + 8);
  out->type = r.U8(offset + 16);
  out->maxMembers = r.U8(offset + 17);
  const u32 count = r.U8(offset + 18);
  u32 p = offset + 19;
  if (!r.Ok() || count > kMaxMembers) return false;
  for (u32 i = 0; i < count; ++i, p += 14) out->members.push_back({r.U64(p), r.U32(p + 8), r.U16(p + 12)});
  const u32 entries = r.U8(p);
  ++p;
  if (!r.Ok() || entries > kMaxDataEntries) return false;
  for (u32 i = 0; i < entries; ++i) {
    std::string key, value;
    const u32 kn = r.U8(p);
    r.Text(p + 1, kn, &key);
    p += 1 + kn;
    const u32 vn = r.U8(p);
    r.Text(p + 1, vn, &value);
    p += 1 + vn;
    if (!r.Ok()) return false;
    out->data[key] = value;
  }
  return r.Ok() && p == r.Size();
}

int EnetUsers = 0;
bool EnetAcquire() {
  if (EnetUsers == 0 && enet_initialize() != 0) return false;
  ++EnetUsers;
  return true;
}
void EnetRelease() {
  if (EnetUsers > 0 && --EnetUsers == 0) enet_deinitialize();
}
}  // namespace

struct PlatformPeerNet::Connection {
  ENetPeer* peer = nullptr;
  u32 address = 0;
  u16 port = 0;
  u64 userId = 0;    // the id the other end announced; 0 until its hello
  u64 expected = 0;  // the member this connection was made for (0: none)
  bool outgoing = false;
  bool ready = false;  // the hello arrived
  bool closing = false;
  bool enterPending = false;
  u16 enterSerial = 0;
  u64 createdMs = PlatformPeerNet::NowMs();
  std::deque<std::vector<u8>> queued;  // session packets waiting for the hello
};

u64 PlatformPeerNet::NowMs() { return u64(GetClock().Now() * 1000.0); }

PeerNetConfig PeerNetConfig::FromSettings() {
  PeerNetConfig c;
  c.portBase = u16(GetSettingU64({"net_port", c.portBase, 1, 65535}));
  c.portCount = u16(GetSettingU64({"net_port_count", c.portCount, 1, 64}));
  // The range ends at the last port there is; the ports past it are not there to be taken or asked.
  if (u32(c.portBase) + c.portCount - 1 > 65535) {
    const u32 fit = 65536 - u32(c.portBase);
    // Said of the count where the file sets it, else of the port.
    const bool countSet = !GetSetting("net_port_count", "").empty();
    ReportSetting(countSet ? "net_port_count" : "net_port",
                  "and " + (countSet ? "net_port " + std::to_string(c.portBase) : "net_port_count " + std::to_string(c.portCount)) +
                      " run past port 65535; only " + std::to_string(fit) + (fit == 1 ? " port is used" : " ports are used"));
    c.portCount = u16(fit);
  }
  c.bindAddress = AddressSetting("net_bind_address", true, 0, "every interface");
  c.advertisedAddress = AddressSetting("net_address", false, 0, "the first address of an interface");
  c.broadcastTargets = ParseAddressList("net_search_broadcast", GetSetting("net_search_broadcast", "127.255.255.255"));
  c.searchAddresses = ParseAddressList("net_search_addresses", GetSetting("net_search_addresses", ""));
  c.peerTimeoutMs = u32(GetSettingU64({"net_peer_timeout_ms", 0, 0, 600000}));
  c.searchTimeMs = u32(GetSettingU64({"net_search_time_ms", c.searchTimeMs, 50, 10000}));
  c.testLossPercent = u32(GetSettingU64({"net_test_loss_percent", 0, 0, 100}));
  c.testDelayMs = u32(GetSettingU64({"net_test_delay_ms", 0, 0, 10000}));
  if (std::shared_ptr<PgConnection> shared = PgConnection::Shared())
    c.directory = std::make_shared<PgLobbyDirectory>(std::move(shared));
  return c;
}

PlatformPeerNet::PlatformPeerNet(u64 userId, const PeerNetConfig& config) : m_UserId(userId), m_Config(config) {
  // The loss layer's generator starts from the seed scrambled (splitmix64), so that small seeds do
  // not begin with a run of small numbers.
  u64 z = config.testSeed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  m_LossState = (z ^ (z >> 31)) | 1;
  std::random_device rd;
  m_NextSerial = u16((rd() % 0xFFFE) + 1);
  m_CookieRandom.seed((u64(rd()) << 32) ^ rd());
  if (!EnetAcquire()) {
    LogError("Net: ENet could not start\n");
    return;
  }
  for (u32 i = 0; i < m_Config.portCount && !m_Host; ++i) {
    ENetAddress a{};
    a.host = htonl(m_Config.bindAddress);
    a.port = u16(m_Config.portBase + i);
    if (u32(m_Config.portBase) + i > 65535) break;
    m_Host = enet_host_create(&a, kMaxConnections, kChannels, 0, 0);
    if (m_Host) m_Port = a.port;
  }
  if (!m_Host) {
    LogError("Net: no UDP port free in %u..%u; online play is off\n", m_Config.portBase,
             m_Config.portBase + m_Config.portCount - 1);
    EnetRelease();
    return;
  }
  enet_socket_set_option(m_Host->socket, ENET_SOCKOPT_BROADCAST, 1);
  m_Host->intercept = &PlatformPeerNet::Intercept;
  m_Advertised = m_Config.advertisedAddress;
  if (!m_Advertised && m_Config.bindAddress) m_Advertised = m_Config.bindAddress;
  if (!m_Advertised) {
    const std::vector<u32> own = InterfaceAddresses(false);
    m_Advertised = own.empty() ? 0x7F000001u : own.front();
  }
  LogDebug("Net: listening on UDP port %u as user %016llx\n", m_Port, static_cast<unsigned long long>(m_UserId));
}

PlatformPeerNet::~PlatformPeerNet() {
  if (g_PlatformPeerNet == this) g_PlatformPeerNet = nullptr;
  if (!m_Host) return;
  if (m_Lobby) LeaveLobby(m_Lobby->id);
  SyncEnetTime();
  for (auto& c : m_Connections)
    if (c->peer) enet_peer_disconnect(c->peer, 0);
  enet_host_flush(m_Host);
  for (auto& c : m_Connections)
    if (c->peer) c->peer->data = nullptr;
  enet_host_destroy(m_Host);
  m_Host = nullptr;
  EnetRelease();
}

// ---- the socket ----

int PlatformPeerNet::Intercept(_ENetHost* host, _ENetEvent*) {
  PlatformPeerNet* self = s_Servicing;
  if (!self || self->m_Host != host) return 0;
  return self->OnDatagram(host->receivedData, u32(host->receivedDataLength), ntohl(host->receivedAddress.host),
                          host->receivedAddress.port);
}

int PlatformPeerNet::OnDatagram(const u8* data, u32 size, u32 address, u16 port) {
  if (StartsWith(data, size, kTriggerMagic)) {
    // The wake-up of the delay layer: the earliest datagram that is due takes its place.
    if (size != 4 || m_Delayed.empty() || m_Delayed.front().dueMs > NowMs()) return 1;
    Delayed d = std::move(m_Delayed.front());
    m_Delayed.pop_front();
    if (HandleDiscovery(d.bytes.data(), u32(d.bytes.size()), d.address, d.port)) return 1;
    m_Substitute = std::move(d.bytes);
    m_Host->receivedData = m_Substitute.data();
    m_Host->receivedDataLength = m_Substitute.size();
    m_Host->receivedAddress.host = htonl(d.address);
    m_Host->receivedAddress.port = d.port;
    return 0;
  }
  if (m_Config.testLossPercent || m_Config.testDelayMs) {
    // xorshift: the same seed loses the same datagrams.
    m_LossState ^= m_LossState << 13;
    m_LossState ^= m_LossState >> 7;
    m_LossState ^= m_LossState << 17;
    if (m_LossState % 100 < m_Config.testLossPercent) return 1;
    if (m_Config.testDelayMs) {
      m_Delayed.push_back({NowMs() + m_Config.testDelayMs, address, port, std::vector<u8>(data, data + size)});
      return 1;
    }
  }
  return HandleDiscovery(data, size, address, port) ? 1 : 0;
}

void PlatformPeerNet::SendDatagram(u32 address, u16 port, const void* data, u32 size) {
  if (!m_Host) return;
  ENetAddress a{};
  a.host = htonl(address);
  a.port = port;
  ENetBuffer b;
  b.data = const_cast<void*>(data);
  b.dataLength = size;
  enet_socket_send(m_Host->socket, &a, &b, 1);
}

void PlatformPeerNet::PumpHost() {
  s_Servicing = this;
  ENetEvent e;
  for (int pass = 0; pass < 2; ++pass) {
    SyncEnetTime();
    while (m_Host && enet_host_service(m_Host, &e, 0) > 0) {
      switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT: OnConnected(e.peer); break;
        case ENET_EVENT_TYPE_DISCONNECT: OnDisconnected(e.peer); break;
        case ENET_EVENT_TYPE_RECEIVE:
          OnReceive(e.peer, e.channelID, e.packet->data, u32(e.packet->dataLength));
          enet_packet_destroy(e.packet);
          break;
        default: break;
      }
    }
    if (pass == 1) break;
    // Delayed datagrams that are due: one wake-up each, read by the second pass.
    const u64 now = NowMs();
    u32 due = 0;
    for (const Delayed& d : m_Delayed) {
      if (d.dueMs > now) break;
      ++due;
    }
    if (due == 0) break;
    for (u32 i = 0; i < due; ++i) SendDatagram(0x7F000001u, m_Port, kTriggerMagic, 4);
  }
  s_Servicing = nullptr;
}

void PlatformPeerNet::Service() {
  if (!m_Host) return;
  PumpHost();
  const u64 now = NowMs();

  // Connections that never said who they are.
  for (auto& c : m_Connections)
    if (c->peer && !c->ready && !c->closing && now - c->createdMs > (c->outgoing ? kOwnHelloMs : kHelloMs)) {
      c->closing = true;
      enet_peer_disconnect(c->peer, 0);
    }
  if (m_JoiningLobby && now > m_JoinDeadlineMs) FailJoin(kEnterError);
  ExpireHeld();

  // The search: the query goes out three times within its time, then the answers are counted.
  if (m_Searching) {
    const u64 elapsed = now - m_SearchStartMs;
    const u32 wanted = std::min<u32>(3, 1 + u32(elapsed * 3 / std::max<u32>(1, m_Config.searchTimeMs)));
    while (m_SearchSends < wanted) {
      for (const NetAddress& t : m_Config.broadcastTargets) SendQuery(m_SearchNonce, t);
      for (const NetAddress& t : m_Config.searchAddresses) SendQuery(m_SearchNonce, t);
      for (const auto& [where, cookie] : m_SearchCookies) SendQuery(m_SearchNonce, {where.first, where.second}, cookie);
      ++m_SearchSends;
    }
    // The hosts the directory lists are asked as soon as its answer is in, three times within a
    // search time of their own; a directory that does not answer in time is passed over.
    if (m_DirectoryPending) {
      std::vector<u64> listed;
      if (m_Config.directory && m_Config.directory->TakeFetched(&listed)) {
        m_DirectoryPending = false;
        m_DirectoryStartMs = now;
        for (u64 id : listed)
          if (LobbyAddress(id) && LobbyPort(id)) m_DirectoryTargets.push_back({LobbyAddress(id), LobbyPort(id)});
      } else if (elapsed >= std::max<u64>(kDirectoryWaitMs, 4ull * m_Config.searchTimeMs)) {
        m_DirectoryPending = false;
      }
    }
    if (!m_DirectoryTargets.empty()) {
      const u64 since = now - m_DirectoryStartMs;
      const u32 due = std::min<u32>(3, 1 + u32(since * 3 / std::max<u32>(1, m_Config.searchTimeMs)));
      while (m_DirectorySends < due) {
        for (const NetAddress& t : m_DirectoryTargets) {
          auto cookie = m_SearchCookies.find({t.address, t.port});
          SendQuery(m_SearchNonce, t, cookie != m_SearchCookies.end() ? cookie->second : 0);
        }
        ++m_DirectorySends;
      }
    }
    const bool directoryDone =
        !m_DirectoryPending && (m_DirectoryTargets.empty() || now - m_DirectoryStartMs >= m_Config.searchTimeMs);
    if (elapsed >= m_Config.searchTimeMs && directoryDone) FinishSearch();
  }
  if (m_Config.directory) {
    const bool hosting = m_Lobby && m_Lobby->owner == m_UserId && m_Lobby->type == kLobbyPublic;
    m_Config.directory->Step(now, hosting ? m_Lobby->id : 0, m_UserId);
  }
  for (size_t i = 0; i < m_DataRequests.size();) {
    if (now > m_DataRequests[i].deadlineMs) {
      const u64 id = m_DataRequests[i].lobbyId;
      m_DataRequests.erase(m_DataRequests.begin() + i);
      Post([id](PeerNetListener* l) { l->OnLobbyDataUpdate(id, false); });
    } else {
      ++i;
    }
  }

  if (m_Lobby && m_Lobby->owner == m_UserId && m_Lobby->dirty) ReplicateLobby();
  m_Log.Flush();
  // Connections gone from the list are freed (their peers were reset or disconnected).
  m_Connections.erase(std::remove_if(m_Connections.begin(), m_Connections.end(),
                                     [](const std::unique_ptr<Connection>& c) { return c->peer == nullptr; }),
                      m_Connections.end());
  Flush();
}

void PlatformPeerNet::Flush() {
  if (!m_Host) return;
  SyncEnetTime();
  enet_host_flush(m_Host);
}

// ---- callbacks ----

void PlatformPeerNet::Post(std::function<void(PeerNetListener*)> callback) { m_Queued.push_back(std::move(callback)); }

void PlatformPeerNet::RunCallbacks() {
  std::vector<std::function<void(PeerNetListener*)>> due;
  due.swap(m_Queued);
  for (auto& cb : due) {
    const std::vector<PeerNetListener*> listeners = m_Listeners;
    for (PeerNetListener* l : listeners)
      if (std::find(m_Listeners.begin(), m_Listeners.end(), l) != m_Listeners.end()) cb(l);
  }
}

void PlatformPeerNet::AddListener(PeerNetListener* listener) {
  if (listener && std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
    m_Listeners.push_back(listener);
}

void PlatformPeerNet::RemoveListener(PeerNetListener* listener) {
  m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), listener), m_Listeners.end());
}

// ---- connections ----

PlatformPeerNet::Connection* PlatformPeerNet::FindConnection(u64 userId) const {
  for (const auto& c : m_Connections)
    if (c->ready && !c->closing && c->peer && c->userId == userId) return c.get();
  return nullptr;
}

PlatformPeerNet::Connection* PlatformPeerNet::FindConnectionByAddress(u32 address, u16 port) const {
  for (const auto& c : m_Connections)
    if (!c->closing && c->peer && c->address == address && c->port == port) return c.get();
  return nullptr;
}

PlatformPeerNet::Connection* PlatformPeerNet::ConnectTo(u32 address, u16 port) {
  if (!m_Host || !address || !port) return nullptr;
  if (Connection* c = FindConnectionByAddress(address, port)) return c;
  ENetAddress a{};
  a.host = htonl(address);
  a.port = port;
  ENetPeer* peer = enet_host_connect(m_Host, &a, kChannels, 0);
  if (!peer) {
    LogError("Net: no room for another connection\n");
    return nullptr;
  }
  auto c = std::make_unique<Connection>();
  c->peer = peer;
  c->address = address;
  c->port = port;
  c->outgoing = true;
  peer->data = c.get();
  if (m_Config.peerTimeoutMs) enet_peer_timeout(peer, 0, m_Config.peerTimeoutMs, m_Config.peerTimeoutMs);
  m_Connections.push_back(std::move(c));
  return m_Connections.back().get();
}

void PlatformPeerNet::OnConnected(ENetPeer* peer) {
  auto* c = static_cast<Connection*>(peer->data);
  if (!c) {
    auto made = std::make_unique<Connection>();
    made->peer = peer;
    made->address = ntohl(peer->address.host);
    made->port = peer->address.port;
    peer->data = made.get();
    c = made.get();
    m_Connections.push_back(std::move(made));
  }
  if (m_Config.peerTimeoutMs) {
    enet_peer_timeout(peer, 0, m_Config.peerTimeoutMs, m_Config.peerTimeoutMs);
    enet_peer_ping_interval(peer, std::max<u32>(50, std::min<u32>(500, m_Config.peerTimeoutMs / 4)));
  }
  // The session's packets are sent unreliable on purpose; ENet must not thin them out on top.
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
  std::vector<u8> hello;
  AppendU8(hello, kHello);
  AppendU32(hello, kHelloMagic);
  AppendU16(hello, kProtocolVersion);
  AppendU64(hello, m_UserId);
  SendControl(c, hello);
}

void PlatformPeerNet::OnDisconnected(ENetPeer* peer) {
  auto* c = static_cast<Connection*>(peer->data);
  peer->data = nullptr;
  if (!c) return;
  c->peer = nullptr;
  const bool wasJoin = c == m_JoinConnection;
  const u64 user = c->ready ? c->userId : 0;
  c->ready = false;
  if (wasJoin) {
    // A connection lost while entering is made again until the entry's time is up.
    m_JoinConnection = nullptr;
    Connection* again =
        NowMs() < m_JoinDeadlineMs ? ConnectTo(LobbyAddress(m_JoiningLobby), LobbyPort(m_JoiningLobby)) : nullptr;
    if (again && again != c) {
      m_JoinConnection = again;
      again->enterPending = true;
      again->enterSerial = LobbySerial(m_JoiningLobby);
    } else {
      FailJoin(kEnterError);
    }
  }
  if (user && !FindConnection(user)) {
    m_Log.Debug("Net: connection to user %016llx ended\n", static_cast<unsigned long long>(user));
    if (m_Lobby) {
      if (m_Lobby->owner == m_UserId) {
        RemoveMember(user);
      } else if (m_Lobby->owner == user) {
        const u64 id = m_Lobby->id;
        m_Lobby.reset();
        Post([id](PeerNetListener* l) { l->OnLobbyChatUpdate(id); });
      }
    }
    auto it = m_Users.find(user);
    if (it != m_Users.end()) {
      it->second.accepted = false;
      it->second.held.clear();
      it->second.outgoing.clear();
    }
    Post([user](PeerNetListener* l) { l->OnP2PSessionConnectFail(user); });
  }
}

void PlatformPeerNet::SendControl(Connection* c, const std::vector<u8>& bytes) {
  if (!c || !c->peer || bytes.empty()) return;
  ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (p && enet_peer_send(c->peer, kControlChannel, p) != 0) enet_packet_destroy(p);
}

void PlatformPeerNet::OnReceive(ENetPeer* peer, u8 channel, const u8* data, u32 size) {
  auto* c = static_cast<Connection*>(peer->data);
  if (!c || c->closing) return;
  if (channel == kControlChannel) {
    OnControl(c, data, size);
  } else if (channel == kSessionChannel && c->ready) {
    // The sender is the connection's user, whatever the packet says.
    if (size > 0 && size <= kMaxPacket) DeliverSession(c->userId, data, size);
  }
}

void PlatformPeerNet::OnHello(Connection* c, u64 userId) {
  if (userId == 0 || userId == m_UserId) {
    m_Log.Error("Net: a connection claimed the user id %016llx; closed\n", static_cast<unsigned long long>(userId));
    c->closing = true;
    enet_peer_disconnect(c->peer, 0);
    return;
  }
  if (Connection* other = FindConnection(userId); other && other != c) {
    if (c == m_JoinConnection && other->address != c->address) {
      // The lobby's host, reached at another of its addresses than the connection there is: the
      // entry is asked on that connection (the host takes one connection per user).
      LogDebug("Net: user %016llx is reached already; the lobby is entered on that connection\n",
               static_cast<unsigned long long>(userId));
      const u16 serial = c->enterPending ? c->enterSerial : LobbySerial(m_JoiningLobby);
      c->enterPending = false;
      c->closing = true;
      enet_peer_disconnect(c->peer, 0);
      m_JoinConnection = other;
      std::vector<u8> req;
      AppendU8(req, kEnterRequest);
      AppendU16(req, serial);
      SendControl(other, req);
      return;
    }
    if (other->address == c->address && other->port == c->port) {
      // Both ends connected at once: the connection made by the smaller id stays.
      const u64 cMaker = c->outgoing ? m_UserId : userId;
      if (cMaker != std::min(m_UserId, userId)) {
        c->closing = true;
        enet_peer_disconnect(c->peer, 0);
        return;
      }
      other->closing = true;
      for (auto& q : other->queued) c->queued.push_back(std::move(q));
      other->queued.clear();
      enet_peer_disconnect(other->peer, 0);
    } else {
      // One id, one connection.
      m_Log.Error("Net: user %016llx is connected already; a second connection was refused\n",
               static_cast<unsigned long long>(userId));
      c->closing = true;
      enet_peer_disconnect(c->peer, 0);
      return;
    }
  }
  if (c->expected && c->expected != userId) c->queued.clear();
  c->userId = userId;
  c->ready = true;
  for (auto& bytes : c->queued) {
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_UNSEQUENCED);
    if (p && enet_peer_send(c->peer, kSessionChannel, p) != 0) enet_packet_destroy(p);
  }
  c->queued.clear();
  auto u = m_Users.find(userId);
  if (u != m_Users.end()) {
    for (auto& bytes : u->second.outgoing) {
      ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_UNSEQUENCED);
      if (p && enet_peer_send(c->peer, kSessionChannel, p) != 0) enet_packet_destroy(p);
    }
    u->second.outgoing.clear();
  }
  if (c->enterPending) {
    c->enterPending = false;
    std::vector<u8> req;
    AppendU8(req, kEnterRequest);
    AppendU16(req, c->enterSerial);
    SendControl(c, req);
  }
}

void PlatformPeerNet::OnControl(Connection* c, const u8* data, u32 size) {
  PacketReader r(data, size);
  const u8 kind = r.U8(0);
  if (!r.Ok()) return;
  if (kind == kHello) {
    const u32 magic = r.U32(1);
    const u16 version = r.U16(5);
    const u64 id = r.U64(7);
    if (!r.Ok() || size != 15 || magic != kHelloMagic || version != kProtocolVersion) {
      m_Log.Error("Net: a connection spoke another protocol; closed\n");
      c->closing = true;
      enet_peer_disconnect(c->peer, 0);
      return;
    }
    if (!c->ready) OnHello(c, id);
    return;
  }
  if (!c->ready) return;  // nothing else counts before the hello
  switch (kind) {
    case kEnterRequest: {
      const u16 serial = r.U16(1);
      if (r.Ok() && size == 3) OnEnterRequest(c, serial);
      break;
    }
    case kEnterAnswer:
      if (c == m_JoinConnection) OnLobbyState(c, data, size, true);
      break;
    case kLobbyState: OnLobbyState(c, data, size, false); break;
    case kLeave:
      if (m_Lobby && m_Lobby->owner == m_UserId) RemoveMember(c->userId);
      break;
    case kClosed:
      if (m_Lobby && m_Lobby->owner == c->userId && m_Lobby->owner != m_UserId) {
        const u64 id = m_Lobby->id;
        m_Lobby.reset();
        Post([id](PeerNetListener* l) { l->OnLobbyChatUpdate(id); });
      }
      break;
    default: break;
  }
}

bool PlatformPeerNet::IsConnectedTo(u64 userId) const { return FindConnection(userId) != nullptr; }

u64 PlatformPeerNet::GetDatagramsSent() const { return m_Host ? m_Host->totalSentPackets : 0; }
u64 PlatformPeerNet::GetWireBytesSent() const { return m_Host ? m_Host->totalSentData : 0; }

void PlatformPeerNet::Vanish() {
  for (auto& c : m_Connections) {
    if (!c->peer) continue;
    c->peer->data = nullptr;
    enet_peer_reset(c->peer);
    c->peer = nullptr;
  }
  m_Connections.clear();
  m_Lobby.reset();
  m_JoiningLobby = 0;
  m_JoinConnection = nullptr;
  m_Received.clear();
  m_Users.clear();
}

// ---- session packets ----

bool PlatformPeerNet::SendP2PPacket(u64 userId, const void* data, u32 length) {
  if (!m_Host || !data || length == 0 || length > kMaxPacket || userId == 0 || userId == m_UserId) return false;
  User& u = m_Users[userId];
  if (!u.accepted) {
    u.accepted = true;
    ReleaseHeld(userId);
  }
  const u8* bytes = static_cast<const u8*>(data);
  if (Connection* c = FindConnection(userId)) {
    ENetPacket* p = enet_packet_create(bytes, length, ENET_PACKET_FLAG_UNSEQUENCED);
    if (!p) return false;
    if (enet_peer_send(c->peer, kSessionChannel, p) != 0) {
      enet_packet_destroy(p);
      return false;
    }
    return true;
  }
  // A member of the lobby that is not connected yet: the smaller id makes the connection, and the
  // packet waits for it.
  const Member* member = nullptr;
  if (m_Lobby)
    for (const Member& m : m_Lobby->members)
      if (m.userId == userId) member = &m;
  Connection* pending = nullptr;
  for (auto& c : m_Connections)
    if (!c->ready && !c->closing && c->peer && c->expected == userId) pending = c.get();
  if (!pending && member && member->address && member->port && m_UserId < userId) {
    pending = ConnectTo(member->address, member->port);
    if (pending && !pending->ready) pending->expected = userId;
  }
  if (pending) {
    if (pending->queued.size() >= kMaxQueued) pending->queued.pop_front();
    pending->queued.emplace_back(bytes, bytes + length);
    return true;
  }
  if (member && member->address && member->port) {
    if (u.outgoing.size() >= kMaxQueued) u.outgoing.pop_front();
    u.outgoing.emplace_back(bytes, bytes + length);
    return true;
  }
  return false;
}

void PlatformPeerNet::DeliverSession(u64 sender, const u8* data, u32 size) {
  User& u = m_Users[sender];
  if (u.accepted) {
    m_Received.push_back({sender, std::vector<u8>(data, data + size)});
    return;
  }
  if (u.held.size() >= kMaxHeld) u.held.pop_front();
  u.held.push_back({std::vector<u8>(data, data + size), NowMs()});
  if (!u.requestQueued) {
    u.requestQueued = true;
    Post([this, sender](PeerNetListener* l) {
      auto it = m_Users.find(sender);
      if (it != m_Users.end()) it->second.requestQueued = false;
      l->OnP2PSessionRequest(sender);
    });
  }
}

void PlatformPeerNet::ReleaseHeld(u64 userId) {
  auto it = m_Users.find(userId);
  if (it == m_Users.end()) return;
  for (auto& h : it->second.held) m_Received.push_back({userId, std::move(h.bytes)});
  it->second.held.clear();
}

void PlatformPeerNet::ExpireHeld() {
  const u64 now = NowMs();
  for (auto& [id, u] : m_Users)
    while (!u.held.empty() && now - u.held.front().arrivedMs > kHeldMs) u.held.pop_front();
}

bool PlatformPeerNet::IsP2PPacketAvailable(u32* size) const {
  if (m_Received.empty()) return false;
  if (size) *size = u32(m_Received.front().bytes.size());
  return true;
}

bool PlatformPeerNet::ReadP2PPacket(void* buffer, u32 capacity, u32* size, u64* sender) {
  if (m_Received.empty()) return false;
  Received r = std::move(m_Received.front());
  m_Received.pop_front();
  if (size) *size = u32(r.bytes.size());
  if (sender) *sender = r.sender;
  if (!buffer || r.bytes.size() > capacity) return false;
  std::memcpy(buffer, r.bytes.data(), r.bytes.size());
  return true;
}

bool PlatformPeerNet::AcceptP2PSessionWithUser(u64 userId) {
  if (userId == 0) return false;
  m_Users[userId].accepted = true;
  ReleaseHeld(userId);
  return true;
}

bool PlatformPeerNet::CloseP2PSessionWithUser(u64 userId) {
  auto it = m_Users.find(userId);
  if (it == m_Users.end()) return false;
  it->second.accepted = false;
  return true;
}

// ---- lobbies ----

bool PlatformPeerNet::IsOwnLobbyId(u64 lobbyId) const {
  if (!m_Lobby || m_Lobby->owner != m_UserId) return false;
  if (LobbyPort(lobbyId) != m_Port || LobbySerial(lobbyId) != LobbySerial(m_Lobby->id)) return false;
  const u32 a = LobbyAddress(lobbyId);
  if (a == m_Advertised || IsLoopback(a) || (m_Config.bindAddress && a == m_Config.bindAddress)) return true;
  const std::vector<u32> own = InterfaceAddresses(false);
  return std::find(own.begin(), own.end(), a) != own.end();
}

bool PlatformPeerNet::IsCurrentLobby(u64 lobbyId) const { return m_Lobby && lobbyId != 0 && m_Lobby->id == lobbyId; }

u64 PlatformPeerNet::GetCurrentLobby() const { return m_Lobby ? m_Lobby->id : 0; }
u32 PlatformPeerNet::GetLobbyType() const { return m_Lobby ? m_Lobby->type : 0; }

void PlatformPeerNet::CreateLobby(u32 type, u32 maxMembers) {
  if (!m_Host) {
    Post([](PeerNetListener* l) { l->OnLobbyCreated(2, 0); });
    return;
  }
  if (m_Lobby) LeaveLobby(m_Lobby->id);
  m_Lobby = std::make_unique<Lobby>();
  const u16 serial = m_NextSerial++;
  if (m_NextSerial == 0) m_NextSerial = 1;
  m_Lobby->id = MakeLobbyId(m_Advertised, m_Port, serial);
  m_Lobby->owner = m_UserId;
  m_Lobby->type = type;
  m_Lobby->maxMembers = std::clamp<u32>(maxMembers, 1, kMaxMembers);
  m_Lobby->members.push_back({m_UserId, 0, 0});
  const u64 id = m_Lobby->id;
  LogDebug("Net: lobby %llu made; others join with +connect_lobby %llu\n", static_cast<unsigned long long>(id),
           static_cast<unsigned long long>(id));
  Post([id](PeerNetListener* l) { l->OnLobbyCreated(1, id); });
}

void PlatformPeerNet::JoinLobby(u64 lobbyId) {
  if (IsOwnLobbyId(lobbyId)) {
    const u64 id = m_Lobby->id;
    Post([id](PeerNetListener* l) { l->OnLobbyEnter(id, kEnterSuccess); });
    return;
  }
  if (m_Lobby) LeaveLobby(m_Lobby->id);
  if (m_JoiningLobby) FailJoin(kEnterError);
  const u32 address = LobbyAddress(lobbyId);
  const u16 port = LobbyPort(lobbyId);
  // A host this program is connected to already (its lobby found at another of its addresses) is
  // asked on that connection.
  Connection* c = nullptr;
  if (auto known = m_Known.find(lobbyId); known != m_Known.end() && LobbySerial(lobbyId)) c = FindConnection(known->second.owner);
  if (!c) c = (m_Host && address && port && LobbySerial(lobbyId)) ? ConnectTo(address, port) : nullptr;
  if (!c) {
    const u32 response = m_Host ? kEnterDoesntExist : kEnterError;
    Post([lobbyId, response](PeerNetListener* l) { l->OnLobbyEnter(lobbyId, response); });
    return;
  }
  m_JoiningLobby = lobbyId;
  m_JoinConnection = c;
  // Entering waits this long for the host (connections lost meanwhile are made again). Without a
  // time-out of our own it waits as long as ENet keeps trying a silent peer (30 s at most), so that a
  // poor link still gets in.
  const u32 wait = m_Config.peerTimeoutMs ? std::max<u32>(2000, 4 * m_Config.peerTimeoutMs) : 30000;
  m_JoinDeadlineMs = NowMs() + wait;
  if (c->ready) {
    std::vector<u8> req;
    AppendU8(req, kEnterRequest);
    AppendU16(req, LobbySerial(lobbyId));
    SendControl(c, req);
  } else {
    c->enterPending = true;
    c->enterSerial = LobbySerial(lobbyId);
  }
}

void PlatformPeerNet::FailJoin(u32 response) {
  if (!m_JoiningLobby) return;
  const u64 id = m_JoiningLobby;
  m_JoiningLobby = 0;
  if (m_JoinConnection) m_JoinConnection->enterPending = false;
  m_JoinConnection = nullptr;
  LogDebug("Net: lobby %llu could not be entered (%u)\n", static_cast<unsigned long long>(id), response);
  Post([id, response](PeerNetListener* l) { l->OnLobbyEnter(id, response); });
}

void PlatformPeerNet::LeaveLobby(u64 lobbyId) {
  if (!IsCurrentLobby(lobbyId)) return;
  if (m_Lobby->owner == m_UserId) {
    std::vector<u8> closed{kClosed};
    for (const Member& m : m_Lobby->members)
      if (m.userId != m_UserId) SendControl(FindConnection(m.userId), closed);
  } else {
    std::vector<u8> leave{kLeave};
    SendControl(FindConnection(m_Lobby->owner), leave);
  }
  for (const Member& m : m_Lobby->members) CloseP2PSessionWithUser(m.userId);
  m_Lobby.reset();
  Flush();
}

bool PlatformPeerNet::SetLobbyData(u64 lobbyId, const char* key, const char* value) {
  if (!IsCurrentLobby(lobbyId) || m_Lobby->owner != m_UserId || !key || !value) return false;
  const std::string k = key, v = value;
  if (k.empty() || k.size() > kMaxText || v.size() > kMaxText) return false;
  if (m_Lobby->data.size() >= kMaxDataEntries && !m_Lobby->data.count(k)) return false;
  m_Lobby->data[k] = v;
  m_Lobby->dirty = true;
  Post([lobbyId](PeerNetListener* l) { l->OnLobbyDataUpdate(lobbyId, true); });
  return true;
}

std::string PlatformPeerNet::GetLobbyData(u64 lobbyId, const char* key) const {
  if (!key) return "";
  const std::map<std::string, std::string>* data = nullptr;
  if (IsCurrentLobby(lobbyId)) data = &m_Lobby->data;
  else if (auto it = m_Known.find(lobbyId); it != m_Known.end()) data = &it->second.data;
  if (!data) return "";
  auto v = data->find(key);
  return v == data->end() ? "" : v->second;
}

u64 PlatformPeerNet::GetLobbyOwner(u64 lobbyId) const {
  if (IsCurrentLobby(lobbyId)) return m_Lobby->owner;
  auto it = m_Known.find(lobbyId);
  return it == m_Known.end() ? 0 : it->second.owner;
}

i32 PlatformPeerNet::GetNumLobbyMembers(u64 lobbyId) const {
  if (IsCurrentLobby(lobbyId)) return i32(m_Lobby->members.size());
  auto it = m_Known.find(lobbyId);
  return it == m_Known.end() ? 0 : i32(it->second.members);
}

u64 PlatformPeerNet::GetLobbyMemberByIndex(u64 lobbyId, i32 index) const {
  if (!IsCurrentLobby(lobbyId) || index < 0 || size_t(index) >= m_Lobby->members.size()) return 0;
  return m_Lobby->members[size_t(index)].userId;
}

std::vector<u8> PlatformPeerNet::LobbyStateBytes(u8 type) const {
  std::vector<u8> b;
  AppendU8(b, type);
  if (type == kEnterAnswer) AppendU8(b, u8(kEnterSuccess));
  AppendU64(b, m_Lobby->id);
  AppendU64(b, m_Lobby->owner);
  AppendU8(b, u8(m_Lobby->type));
  AppendU8(b, u8(m_Lobby->maxMembers));
  AppendU8(b, u8(m_Lobby->members.size()));
  for (const Member& m : m_Lobby->members) {
    AppendU64(b, m.userId);
    AppendU32(b, m.address);
    AppendU16(b, m.port);
  }
  AppendU8(b, u8(m_Lobby->data.size()));
  for (const auto& [k, v] : m_Lobby->data) {
    AppendText(b, k);
    AppendText(b, v);
  }
  return b;
}

void PlatformPeerNet::ReplicateLobby() {
  m_Lobby->dirty = false;
  const std::vector<u8> state = LobbyStateBytes(kLobbyState);
  for (const Member& m : m_Lobby->members)
    if (m.userId != m_UserId) SendControl(FindConnection(m.userId), state);
}

void PlatformPeerNet::OnEnterRequest(Connection* c, u16 serial) {
  const bool ours = m_Lobby && m_Lobby->owner == m_UserId && serial == LobbySerial(m_Lobby->id);
  auto refuse = [&](u32 response) {
    std::vector<u8> b{kEnterAnswer, u8(response)};
    SendControl(c, b);
  };
  if (!ours) return refuse(kEnterDoesntExist);
  const bool already = std::any_of(m_Lobby->members.begin(), m_Lobby->members.end(),
                                   [&](const Member& m) { return m.userId == c->userId; });
  if (!already) {
    if (m_Lobby->members.size() >= m_Lobby->maxMembers) return refuse(kEnterFull);
    m_Lobby->members.push_back({c->userId, c->address, c->port});
    const u64 id = m_Lobby->id;
    Post([id](PeerNetListener* l) { l->OnLobbyChatUpdate(id); });
  }
  SendControl(c, LobbyStateBytes(kEnterAnswer));
  m_Lobby->dirty = true;  // the other members learn of the newcomer
}

void PlatformPeerNet::OnLobbyState(Connection* c, const u8* data, u32 size, bool enterAnswer) {
  PacketReader r(data, size);
  u32 offset = 1;
  if (enterAnswer) {
    const u8 response = r.U8(1);
    if (!r.Ok()) return;
    if (response != kEnterSuccess) {
      FailJoin(response == kEnterFull ? kEnterFull : kEnterDoesntExist);
      return;
    }
    offset = 2;
  } else if (!m_Lobby || m_Lobby->owner != c->userId || m_Lobby->owner == m_UserId) {
    return;  // only the owner of this program's lobby describes it
  }
  ParsedState s;
  if (!ParseState(r, offset, &s) || s.owner != c->userId) {
    m_Log.Error("Net: a lobby state from user %016llx was refused\n", static_cast<unsigned long long>(c->userId));
    if (enterAnswer) FailJoin(kEnterError);
    return;
  }
  bool membersChanged = true;
  u64 id;
  if (enterAnswer) {
    id = m_JoiningLobby;
    m_Lobby = std::make_unique<Lobby>();
    m_Lobby->id = id;
    m_JoiningLobby = 0;
    m_JoinConnection = nullptr;
  } else {
    id = m_Lobby->id;
    membersChanged = s.members.size() != m_Lobby->members.size();
    for (size_t i = 0; !membersChanged && i < s.members.size(); ++i)
      membersChanged = s.members[i].userId != m_Lobby->members[i].userId;
  }
  // Users who are no longer members must be accepted again before their packets count.
  for (const Member& old : m_Lobby->members)
    if (std::none_of(s.members.begin(), s.members.end(), [&](const ParsedState::M& m) { return m.userId == old.userId; }))
      CloseP2PSessionWithUser(old.userId);
  m_Lobby->owner = s.owner;
  m_Lobby->type = s.type;
  m_Lobby->maxMembers = s.maxMembers;
  m_Lobby->data = std::move(s.data);
  m_Lobby->members.clear();
  for (const auto& m : s.members) m_Lobby->members.push_back({m.userId, m.address, m.port});
  if (enterAnswer) {
    LogDebug("Net: entered lobby %llu\n", static_cast<unsigned long long>(id));
    Post([id](PeerNetListener* l) { l->OnLobbyEnter(id, kEnterSuccess); });
  }
  Post([id](PeerNetListener* l) { l->OnLobbyDataUpdate(id, true); });
  if (membersChanged) Post([id](PeerNetListener* l) { l->OnLobbyChatUpdate(id); });
  ConnectToMembers();
}

void PlatformPeerNet::ConnectToMembers() {
  if (!m_Lobby) return;
  for (const Member& m : m_Lobby->members) {
    if (m.userId == m_UserId || m.userId == m_Lobby->owner || m_UserId > m.userId) continue;
    if (FindConnection(m.userId) || !m.address || !m.port) continue;
    Connection* c = ConnectTo(m.address, m.port);
    if (c && !c->ready) c->expected = m.userId;
  }
}

void PlatformPeerNet::RemoveMember(u64 userId) {
  if (!m_Lobby || m_Lobby->owner != m_UserId || userId == m_UserId) return;
  auto& ms = m_Lobby->members;
  const size_t before = ms.size();
  ms.erase(std::remove_if(ms.begin(), ms.end(), [&](const Member& m) { return m.userId == userId; }), ms.end());
  if (ms.size() == before) return;
  CloseP2PSessionWithUser(userId);
  m_Lobby->dirty = true;
  const u64 id = m_Lobby->id;
  Post([id](PeerNetListener* l) { l->OnLobbyChatUpdate(id); });
}

// ---- the search ----

void PlatformPeerNet::SendQuery(u32 nonce, const NetAddress& target, u64 cookie) {
  u8 q[kQuerySize];
  PacketWriter w(q, sizeof q);
  w.Bytes(0, kQueryMagic, 4);
  w.U8(4, kSearchVersion);
  w.U32(5, nonce);
  w.U64(9, cookie);
  if (target.port) {
    SendDatagram(target.address, target.port, q, kQuerySize);
    return;
  }
  for (u32 i = 0; i < m_Config.portCount && u32(m_Config.portBase) + i <= 65535; ++i) {
    const u16 port = u16(m_Config.portBase + i);
    if (port == m_Port && IsLoopback(target.address)) continue;  // not this program itself
    SendDatagram(target.address, port, q, kQuerySize);
  }
}

bool PlatformPeerNet::HandleDiscovery(const u8* data, u32 size, u32 address, u16 port) {
  if (StartsWith(data, size, kQueryMagic)) {
    PacketReader r(data, size);
    const u8 version = r.U8(4);
    const u32 nonce = r.U32(5);
    const u64 cookie = r.U64(9);
    // Only public lobbies answer a search; private and friends-only ones are joined by their id.
    if (!r.Ok() || size != kQuerySize || version != kSearchVersion || !m_Lobby || m_Lobby->owner != m_UserId ||
        m_Lobby->type != kLobbyPublic)
      return true;
    if (!TakeCookie(address, port, cookie)) {
      u8 challenge[kChallengeSize];
      PacketWriter w(challenge, sizeof challenge);
      w.Bytes(0, kChallengeMagic, 4);
      w.U8(4, kSearchVersion);
      w.U32(5, nonce);
      w.U64(9, MakeCookie(address, port));
      SendDatagram(address, port, challenge, kChallengeSize);
      return true;
    }
    std::vector<u8> reply(kReplyMagic, kReplyMagic + 4);
    reply.push_back(kSearchVersion);
    AppendU32(reply, nonce);
    std::vector<u8> state = LobbyStateBytes(kLobbyState);
    reply.insert(reply.end(), state.begin() + 1, state.end());
    if (reply.size() <= kMaxReply) SendDatagram(address, port, reply.data(), u32(reply.size()));
    return true;
  }
  if (StartsWith(data, size, kChallengeMagic)) {
    // A host asks this program to show it receives: the query goes again, with the cookie.
    PacketReader r(data, size);
    const u8 version = r.U8(4);
    const u32 nonce = r.U32(5);
    const u64 cookie = r.U64(9);
    if (!r.Ok() || size != kChallengeSize || version != kSearchVersion || cookie == 0) return true;
    const bool searched = m_Searching && nonce == m_SearchNonce;
    const bool asked = searched || std::any_of(m_DataRequests.begin(), m_DataRequests.end(),
                                               [&](const DataRequest& d) { return d.nonce == nonce; });
    if (!asked) return true;
    // The search's later rounds ask this host directly with the cookie (an answer may be lost).
    if (searched && m_SearchCookies.size() < kMaxCookies) m_SearchCookies[{address, port}] = cookie;
    SendQuery(nonce, {address, port}, cookie);
    return true;
  }
  if (!StartsWith(data, size, kReplyMagic)) return false;
  PacketReader r(data, size);
  const u8 version = r.U8(4);
  const u32 nonce = r.U32(5);
  ParsedState s;
  if (!r.Ok() || version != kSearchVersion || !ParseState(r, 9, &s)) return true;
  if (s.owner == m_UserId || s.owner == 0) return true;
  // The lobby is reached where the answer came from.
  FoundLobby f;
  f.id = MakeLobbyId(address, port, LobbySerial(s.lobbyId));
  f.owner = s.owner;
  f.members = u32(s.members.size());
  f.maxMembers = s.maxMembers;
  f.data = s.data;
  for (size_t i = 0; i < m_DataRequests.size(); ++i) {
    if (m_DataRequests[i].nonce != nonce) continue;
    const u64 asked = m_DataRequests[i].lobbyId;
    m_DataRequests.erase(m_DataRequests.begin() + i);
    FoundLobby copy = f;
    copy.id = asked;
    m_Known[asked] = copy;
    Post([asked](PeerNetListener* l) { l->OnLobbyDataUpdate(asked, true); });
    return true;
  }
  if (!m_Searching || nonce != m_SearchNonce) return true;
  for (FoundLobby& c : m_Candidates)
    if (c.owner == f.owner && LobbySerial(c.id) == LobbySerial(f.id)) {
      c = f;
      return true;
    }
  m_Candidates.push_back(f);
  return true;
}

u64 PlatformPeerNet::MakeCookie(u32 address, u16 port) {
  const u64 now = NowMs();
  m_Cookies.erase(std::remove_if(m_Cookies.begin(), m_Cookies.end(), [&](const Cookie& c) { return c.expiresMs <= now; }),
                  m_Cookies.end());
  for (const Cookie& c : m_Cookies)
    if (c.address == address && c.port == port) return c.value;
  if (m_Cookies.size() >= kMaxCookies) m_Cookies.erase(m_Cookies.begin());  // the oldest
  u64 value = 0;
  while (value == 0) value = m_CookieRandom();
  m_Cookies.push_back({address, port, value, now + kCookieMs});
  return value;
}

bool PlatformPeerNet::TakeCookie(u32 address, u16 port, u64 value) {
  if (value == 0) return false;
  const u64 now = NowMs();
  return std::any_of(m_Cookies.begin(), m_Cookies.end(), [&](const Cookie& c) {
    return c.address == address && c.port == port && c.value == value && c.expiresMs > now;
  });
}

void PlatformPeerNet::RequestLobbyList(const std::vector<LobbyListFilter>& filters, u32 maxResults) {
  m_Results.clear();
  m_Candidates.clear();
  m_SearchCookies.clear();
  m_Filters = filters;
  m_SearchMax = maxResults;
  if (!m_Host) {
    m_Searching = false;
    Post([](PeerNetListener* l) { l->OnLobbyMatchList(0, true); });
    return;
  }
  std::random_device rd;
  m_SearchNonce = rd();
  m_SearchSends = 0;
  m_SearchStartMs = NowMs();
  m_Searching = true;
  m_DirectoryTargets.clear();
  m_DirectorySends = 0;
  m_DirectoryPending = m_Config.directory != nullptr;
  if (m_Config.directory) m_Config.directory->StartFetch();
}

void PlatformPeerNet::CancelLobbyList() { m_Searching = false; }

void PlatformPeerNet::FinishSearch() {
  m_Searching = false;
  auto passes = [&](const FoundLobby& f) {
    if (f.members >= f.maxMembers) return false;
    for (const LobbyListFilter& filter : m_Filters) {
      auto it = f.data.find(filter.key);
      if (it == f.data.end() || it->second.empty()) return false;
      char* end = nullptr;
      const long v = std::strtol(it->second.c_str(), &end, 10);
      if (end == it->second.c_str()) return false;
      const long want = filter.value;
      bool ok = true;
      switch (filter.comparison) {
        case -2: ok = v <= want; break;
        case -1: ok = v < want; break;
        case 0: ok = v == want; break;
        case 1: ok = v > want; break;
        case 2: ok = v >= want; break;
        case 3: ok = v != want; break;
        default: break;
      }
      if (!ok) return false;
    }
    return true;
  };
  for (const FoundLobby& f : m_Candidates) {
    if (m_Results.size() >= m_SearchMax) break;
    if (!passes(f)) continue;
    m_Known[f.id] = f;
    m_Results.push_back(f.id);
  }
  m_Candidates.clear();
  const u32 count = u32(m_Results.size());
  Post([count](PeerNetListener* l) { l->OnLobbyMatchList(count, false); });
}

u64 PlatformPeerNet::GetLobbyByIndex(u32 index) const { return index < m_Results.size() ? m_Results[index] : 0; }

bool PlatformPeerNet::RequestLobbyData(u64 lobbyId) {
  if (!m_Host || !LobbyAddress(lobbyId) || !LobbyPort(lobbyId)) return false;
  std::random_device rd;
  DataRequest req{lobbyId, rd(), NowMs() + std::max<u32>(m_Config.searchTimeMs, 200)};
  SendQuery(req.nonce, {LobbyAddress(lobbyId), LobbyPort(lobbyId)});
  m_DataRequests.push_back(req);
  return true;
}

// ---- tickets ----

u32 PlatformPeerNet::GetAuthSessionTicket(u8* buffer, u32 capacity, u32* length) {
  if (length) *length = 0;
  if (!buffer || capacity < kTicketSize) return 0;
  std::random_device rd;
  const u64 nonce = (u64(rd()) << 32) ^ rd();
  PacketWriter w(buffer, capacity);
  w.Bytes(0, kTicketMagic, 4);
  w.U8(4, kTicketVersion);
  w.U64(5, m_UserId);
  w.U64(13, nonce);
  if (length) *length = kTicketSize;
  const u32 handle = m_NextTicket++;
  m_Tickets.push_back(handle);
  return handle;
}

u32 PlatformPeerNet::BeginAuthSession(const u8* ticket, u32 length, u64 userId) {
  PacketReader r(ticket, length);
  u8 magic[4] = {};
  r.Bytes(0, magic, 4);
  const u8 version = r.U8(4);
  const u64 named = r.U64(5);
  if (!r.Ok() || length != kTicketSize || std::memcmp(magic, kTicketMagic, 4) != 0) return kAuthInvalidTicket;
  if (version != kTicketVersion) return kAuthInvalidVersion;
  // The ticket only binds the id to the connection: it names the user, and that user must be the
  // one a live connection announced.
  if (named != userId || userId == 0) return kAuthInvalidTicket;
  if (std::find(m_AuthSessions.begin(), m_AuthSessions.end(), userId) != m_AuthSessions.end())
    return kAuthDuplicateRequest;
  m_AuthSessions.push_back(userId);
  const u32 response = FindConnection(userId) ? kAuthResponseOk : kAuthResponseNotConnected;
  Post([userId, response](PeerNetListener* l) { l->OnValidateAuthTicketResponse(userId, response); });
  return kAuthOk;
}

void PlatformPeerNet::EndAuthSession(u64 userId) {
  m_AuthSessions.erase(std::remove(m_AuthSessions.begin(), m_AuthSessions.end(), userId), m_AuthSessions.end());
}

void PlatformPeerNet::CancelAuthTicket(u32 handle) {
  m_Tickets.erase(std::remove(m_Tickets.begin(), m_Tickets.end(), handle), m_Tickets.end());
}
