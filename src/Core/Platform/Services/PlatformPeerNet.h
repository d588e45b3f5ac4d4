// One program's network endpoint: a UDP port with ENet connections to other programs, each
// connection bound to the user id the other end announced. Over it run the lobbies (the machine that
// makes one keeps its data and members and replicates them to the members), the lobby search (a UDP
// query sent by broadcast and to a configured list of addresses, answered by the hosts with their
// lobby data once the asker has returned a challenge's cookie), the session packets between members (unreliable; the sender id is the connection's
// user id, never read from the payload; packets of a user wait until the receiver accepts that user)
// and the authentication tickets (a ticket binds a user id to the connection it arrives on).
//
// Everything runs on the main thread. Service() reads the socket and is called once per frame;
// the listeners' callbacks are queued and delivered by RunCallbacks(), so a call made during a frame
// is answered on a later frame.
//
// Every timer of the endpoint, and of ENet below it (its resends, pings and time-outs), reads the
// program's clock (GetClock): a test that steps that clock frame by frame steps the network's time
// with it, so that a busy machine stretches the frames it counts and the network's time-outs alike.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Core/Platform/Services/PlatformPeerNetLog.h"
#include "Core/Types.h"

class LobbyDirectory;
struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

// An IPv4 address and UDP port in host byte order; port 0 stands for every port of the range.
struct NetAddress {
  u32 address = 0;
  u16 port = 0;
};

struct PeerNetConfig {
  u16 portBase = 27960;   // the first UDP port a program tries to bind
  u16 portCount = 8;      // programs on one machine take the ports base .. base + count - 1
  u32 bindAddress = 0;    // 0 binds every interface (needed to hear broadcast queries)
  u32 advertisedAddress = 0;  // the address put into this program's lobby ids; 0 picks one
  std::vector<NetAddress> broadcastTargets;  // where the search query is broadcast
  std::vector<NetAddress> searchAddresses;   // further hosts the search asks directly
  u32 peerTimeoutMs = 0;  // a silent connection is dropped after this (0: ENet's own time-out)
  u32 searchTimeMs = 500; // how long a search collects answers
  // A directory of public lobbies (the shared services' database) beside the broadcast search:
  // this endpoint's public lobby is listed there, and a search also asks the hosts it lists.
  std::shared_ptr<LobbyDirectory> directory;
  // A loss and delay layer under ENet for tests: this share of arriving datagrams is dropped and
  // the rest arrive this much later.
  u32 testLossPercent = 0;
  u32 testDelayMs = 0;
  u32 testSeed = 1;

  // From the settings: net_port, net_port_count, net_bind_address, net_address,
  // net_search_broadcast (default "127.255.255.255", the programs of this machine; "lan" adds every
  // interface's broadcast address),
  // net_search_addresses (host or host:port, separated by blanks or commas), net_peer_timeout_ms,
  // net_search_time_ms, net_test_loss_percent, net_test_delay_ms; the lobby directory of the
  // shared services' database when services_database names one.
  static PeerNetConfig FromSettings();
};

// A numeric filter of a lobby search: the lobby value of key compared with value (the
// comparison numbers: -2 at most, -1 less, 0 equal, 1 greater, 2 at least, 3 not equal).
struct LobbyListFilter {
  std::string key;
  i32 value = 0;
  i32 comparison = 0;
};

// Answers of the endpoint, delivered by RunCallbacks to every listener.
class PeerNetListener {
 public:
  virtual ~PeerNetListener() = default;
  // result 1 when made (lobbyId set), 2 when it could not be made.
  virtual void OnLobbyCreated(u32 result, u64 lobbyId) {}
  // response 1 when entered; 2 no such lobby, 4 full, 5 failed (no answer, no network).
  virtual void OnLobbyEnter(u64 lobbyId, u32 response) {}
  virtual void OnLobbyDataUpdate(u64 lobbyId, bool success) {}
  virtual void OnLobbyChatUpdate(u64 lobbyId) {}
  virtual void OnLobbyMatchList(u32 count, bool ioFailure) {}
  virtual void OnP2PSessionRequest(u64 userId) {}
  virtual void OnP2PSessionConnectFail(u64 userId) {}
  // response 0 when the ticket's user is the user of a live connection, else non-zero.
  virtual void OnValidateAuthTicketResponse(u64 userId, u32 response) {}
};

class PlatformPeerNet {
 public:
  // Results of BeginAuthSession.
  static constexpr u32 kAuthOk = 0;
  static constexpr u32 kAuthInvalidTicket = 1;
  static constexpr u32 kAuthDuplicateRequest = 2;
  static constexpr u32 kAuthInvalidVersion = 3;
  // Responses of OnValidateAuthTicketResponse.
  static constexpr u32 kAuthResponseOk = 0;
  static constexpr u32 kAuthResponseNotConnected = 1;
  // Lobby entry responses.
  static constexpr u32 kEnterSuccess = 1;
  static constexpr u32 kEnterDoesntExist = 2;
  static constexpr u32 kEnterFull = 4;
  static constexpr u32 kEnterError = 5;
  // Lobby types.
  static constexpr u32 kLobbyPrivate = 0;
  static constexpr u32 kLobbyFriendsOnly = 1;
  static constexpr u32 kLobbyPublic = 2;
  // The largest session packet.
  static constexpr u32 kMaxPacket = 1400;
  static constexpr u32 kTicketSize = 21;

  // Binds the first free port of the range. Without one (or without ENet) the endpoint is closed:
  // sends fail and lobby requests are answered with failures.
  PlatformPeerNet(u64 userId, const PeerNetConfig& config);
  // Leaves the lobby and closes every connection politely.
  ~PlatformPeerNet();
  PlatformPeerNet(const PlatformPeerNet&) = delete;
  PlatformPeerNet& operator=(const PlatformPeerNet&) = delete;

  // The program's clock in milliseconds, which every endpoint and ENet's timers read.
  static u64 NowMs();

  bool IsOpen() const { return m_Host != nullptr; }
  u64 GetUserId() const { return m_UserId; }
  u16 GetPort() const { return m_Port; }
  u32 GetAdvertisedAddress() const { return m_Advertised; }
  const PeerNetConfig& GetConfig() const { return m_Config; }
  // The test loss layer's share of dropped datagrams from now on (tests: a session made without loss
  // then played with it).
  void SetTestLossPercent(u32 percent) { m_Config.testLossPercent = percent < 100 ? percent : 100; }

  // Reads what arrived, runs the connections' and the search's timers and sends what is queued.
  void Service();
  // Sends what is queued now.
  void Flush();
  void RunCallbacks();
  void AddListener(PeerNetListener* listener);
  // Also forgets the callbacks queued for it.
  void RemoveListener(PeerNetListener* listener);

  // ---- session packets ----
  // Unreliable. True when sent or queued for a connection being made; false when the user cannot
  // be reached (no connection, no known address) or the packet is empty or too long. Sending to a
  // user also accepts packets from that user.
  bool SendP2PPacket(u64 userId, const void* data, u32 length);
  // The size of the next packet waiting.
  bool IsP2PPacketAvailable(u32* size) const;
  // Takes the next packet; false (and the packet dropped) when it does not fit in capacity.
  bool ReadP2PPacket(void* buffer, u32 capacity, u32* size, u64* sender);
  // Packets of this user are delivered from now on (those that waited first).
  bool AcceptP2PSessionWithUser(u64 userId);
  // Packets of this user wait again (and ask for acceptance) from now on.
  bool CloseP2PSessionWithUser(u64 userId);

  // ---- lobbies (one at a time) ----
  // Answered by OnLobbyCreated; the maker is the lobby's owner and first member.
  void CreateLobby(u32 type, u32 maxMembers);
  // Answered by OnLobbyEnter. The id names the host's address, port and lobby.
  void JoinLobby(u64 lobbyId);
  void LeaveLobby(u64 lobbyId);
  // Only the owner sets data; members see it once replicated.
  bool SetLobbyData(u64 lobbyId, const char* key, const char* value);
  // The value of a key of this program's lobby or of a lobby the search found; "" when unknown.
  std::string GetLobbyData(u64 lobbyId, const char* key) const;
  u64 GetLobbyOwner(u64 lobbyId) const;
  i32 GetNumLobbyMembers(u64 lobbyId) const;
  u64 GetLobbyMemberByIndex(u64 lobbyId, i32 index) const;
  u64 GetCurrentLobby() const;
  u32 GetLobbyType() const;

  // ---- lobby search ----
  // Asks every broadcast target and search address for public lobbies; OnLobbyMatchList after the
  // search time with the lobbies that pass every filter (at most maxResults).
  void RequestLobbyList(const std::vector<LobbyListFilter>& filters, u32 maxResults);
  void CancelLobbyList();
  u64 GetLobbyByIndex(u32 index) const;
  // Asks the lobby's host again; OnLobbyDataUpdate (success false when it does not answer).
  bool RequestLobbyData(u64 lobbyId);

  // ---- tickets ----
  // A ticket naming this program's user; its handle (never 0).
  u32 GetAuthSessionTicket(u8* buffer, u32 capacity, u32* length);
  // Checks the ticket against the user; answered later by OnValidateAuthTicketResponse.
  u32 BeginAuthSession(const u8* ticket, u32 length, u64 userId);
  void EndAuthSession(u64 userId);
  void CancelAuthTicket(u32 handle);

  // ---- tests ----
  bool IsConnectedTo(u64 userId) const;
  // What this endpoint has put on the wire since it opened: UDP datagrams and their bytes, the
  // network layer's own headers, acknowledgements and pings included (0 when closed).
  u64 GetDatagramsSent() const;
  u64 GetWireBytesSent() const;
  // Drops every connection without telling the other ends (as a program that vanished): they
  // notice only by their time-outs.
  void Vanish();

  // Lobby ids: address (32 bits), port (16), lobby number (16).
  static u64 MakeLobbyId(u32 address, u16 port, u16 serial) {
    return (u64(address) << 32) | (u64(port) << 16) | serial;
  }
  static u32 LobbyAddress(u64 id) { return u32(id >> 32); }
  static u16 LobbyPort(u64 id) { return u16(id >> 16); }
  static u16 LobbySerial(u64 id) { return u16(id); }

 private:
  struct Connection;
  struct Member {
    u64 userId = 0;
    u32 address = 0;
    u16 port = 0;
  };
  struct Lobby {
    u64 id = 0;
    u64 owner = 0;
    u32 type = 0;
    u32 maxMembers = 0;
    std::vector<Member> members;
    std::map<std::string, std::string> data;
    bool dirty = false;  // the owner has changes to replicate
  };
  struct HeldPacket {
    std::vector<u8> bytes;
    u64 arrivedMs;
  };
  struct User {
    bool accepted = false;
    bool requestQueued = false;
    std::deque<HeldPacket> held;
    std::deque<std::vector<u8>> outgoing;  // for a member whose connection the other end makes
  };
  struct Received {
    u64 sender;
    std::vector<u8> bytes;
  };
  struct FoundLobby {
    u64 id = 0;
    u64 owner = 0;
    u32 members = 0;
    u32 maxMembers = 0;
    std::map<std::string, std::string> data;
  };
  struct DataRequest {
    u64 lobbyId;
    u32 nonce;
    u64 deadlineMs;
  };
  struct Delayed {
    u64 dueMs;
    u32 address;
    u16 port;
    std::vector<u8> bytes;
  };

  static int Intercept(_ENetHost* host, _ENetEvent* event);
  int OnDatagram(const u8* data, u32 size, u32 address, u16 port);
  bool HandleDiscovery(const u8* data, u32 size, u32 address, u16 port);
  void SendDatagram(u32 address, u16 port, const void* data, u32 size);
  void SendQuery(u32 nonce, const NetAddress& target, u64 cookie = 0);
  // The cookie for an asker's address (the same one while it lives), and whether a query brought
  // back a live one.
  u64 MakeCookie(u32 address, u16 port);
  bool TakeCookie(u32 address, u16 port, u64 value);
  void PumpHost();

  Connection* ConnectTo(u32 address, u16 port);
  Connection* FindConnection(u64 userId) const;
  Connection* FindConnectionByAddress(u32 address, u16 port) const;
  void OnConnected(_ENetPeer* peer);
  void OnDisconnected(_ENetPeer* peer);
  void OnReceive(_ENetPeer* peer, u8 channel, const u8* data, u32 size);
  void OnControl(Connection* c, const u8* data, u32 size);
  void OnHello(Connection* c, u64 userId);
  void SendControl(Connection* c, const std::vector<u8>& bytes);
  void DeliverSession(u64 sender, const u8* data, u32 size);
  void ReleaseHeld(u64 userId);
  void ExpireHeld();

  bool IsOwnLobbyId(u64 lobbyId) const;
  bool IsCurrentLobby(u64 lobbyId) const;
  void ReplicateLobby();
  std::vector<u8> LobbyStateBytes(u8 type) const;
  void OnEnterRequest(Connection* c, u16 serial);
  void OnLobbyState(Connection* c, const u8* data, u32 size, bool enterAnswer);
  void RemoveMember(u64 userId);
  void ConnectToMembers();
  void FailJoin(u32 response);
  void FinishSearch();

  void Post(std::function<void(PeerNetListener*)> callback);

  u64 m_UserId;
  PeerNetConfig m_Config;
  _ENetHost* m_Host = nullptr;
  u16 m_Port = 0;
  u32 m_Advertised = 0;
  u16 m_NextSerial = 1;

  std::vector<std::unique_ptr<Connection>> m_Connections;
  std::map<u64, User> m_Users;
  std::deque<Received> m_Received;

  std::unique_ptr<Lobby> m_Lobby;
  // A lobby entry being made: the id asked for, the connection to its host, the deadline.
  u64 m_JoiningLobby = 0;
  Connection* m_JoinConnection = nullptr;
  u64 m_JoinDeadlineMs = 0;

  // The running search and the lobbies it (and RequestLobbyData) found.
  bool m_Searching = false;
  u32 m_SearchNonce = 0;
  u32 m_SearchSends = 0;
  u32 m_SearchMax = 0;
  u64 m_SearchStartMs = 0;
  std::vector<LobbyListFilter> m_Filters;
  std::vector<FoundLobby> m_Candidates;
  std::vector<u64> m_Results;
  // The directory's part of the running search: its answer awaited, the hosts it listed and
  // when they were first asked.
  bool m_DirectoryPending = false;
  std::vector<NetAddress> m_DirectoryTargets;
  u64 m_DirectoryStartMs = 0;
  u32 m_DirectorySends = 0;
  std::map<u64, FoundLobby> m_Known;
  std::vector<DataRequest> m_DataRequests;
  // The search's cookies this program handed out as a host.
  struct Cookie {
    u32 address;
    u16 port;
    u64 value;
    u64 expiresMs;
  };
  std::vector<Cookie> m_Cookies;
  // The cookies the running search was given, by the host's address and port.
  std::map<std::pair<u32, u16>, u64> m_SearchCookies;
  std::mt19937_64 m_CookieRandom;

  // Tickets: this program's handles, and the users whose tickets were checked.
  u32 m_NextTicket = 1;
  std::vector<u32> m_Tickets;
  std::vector<u64> m_AuthSessions;

  // The loss and delay layer.
  std::deque<Delayed> m_Delayed;
  u64 m_LossState;
  std::vector<u8> m_Substitute;

  std::vector<PeerNetListener*> m_Listeners;
  std::vector<std::function<void(PeerNetListener*)>> m_Queued;
  NetLogLimiter m_Log;
};

// The program's own endpoint, made at start-up (null before, or when the services did not start).
extern PlatformPeerNet* g_PlatformPeerNet;
