// The session as the game world sees it: who this machine is, whether it is the authority for the
// game and whether the game is networked, the per-frame send buffer for network records, and the
// look-ups of players by peer and local index. The local and the online session implement it.
//
// A session owns its game set-up record (freed with the session) and the game node it creates.
// A peer is a peer index (0..3; -1 means this machine where a call says so); a local index is the
// controller slot of a player on its own machine.
#pragma once
#include <string>

#include "Core/Types.h"
#include "Nodes/ObjectNode.h"

class GameNode;
struct GamePacketSender;
struct GameSetup;

// The name a controller slot goes by: the player's own name on the primary slot, "Prisoner N" on
// the other pads and "Bad Guy N" on the computer players' slots (at most 32 characters).
std::u16string SlotDisplayName(u32 slot);

// Set by the game node when it plays the closing cinematic; read by the thank-you menu. Every new
// session clears it.
extern u8 g_ClosingCinematicPlayed;

class SessionNode : public ObjectNode {
 public:
  // Takes over the set-up record (null allowed).
  explicit SessionNode(GameSetup* setup = nullptr);
  ~SessionNode() override;
  SessionNode(const SessionNode&) = delete;
  SessionNode& operator=(const SessionNode&) = delete;

  int Update(f32 dt) override { return 0; }
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override { return 0; }

  // This machine's peer index: the low byte of the ids of the objects it makes.
  virtual u8 GetLocalPeerIndex() = 0;
  // This machine decides scores, results, level changes and the map's blocks.
  virtual bool IsHost() = 0;
  virtual bool IsOnline() = 0;

  // ---- network records ----
  // Empties the send buffer.
  virtual u32 ResetSendBuffer() { return 0; }
  // Queues a record (its sequence byte, byte 3, is advanced once queued): 0 sent, 1 no room.
  [[nodiscard]] virtual u32 SendMsg(u8* record, u32 length) { return 0; }
  // Sends what is queued; 0 when sent (an online session answers 4 for an empty buffer).
  virtual u32 FlushSendBuffer() { return 0; }
  // The next batch of records another machine sent, and who sent it: 0 delivered, 4 none waiting
  // (a local session never has one), 1 one was lost.
  virtual u32 ReceiveGamePacket(const u8** data, u32* length, GamePacketSender* sender) { return 4; }

  // ---- players ----
  // Stores the two head bytes in that player-info entry.
  virtual void SetPlayerHead(u32 playerInfo, u8 headFamily, u8 headIndex) {}
  // The player's team, -1 unknown.
  virtual i32 GetPlayerTeam(i32 peer, u32 localIndex) { return -1; }
  // Player-info index 0..3 of a player, -1 none.
  virtual i32 FindPlayerIndex(i32 peer, u32 localIndex) { return -1; }
  // Player-info index of this machine's player of that controller slot, -1 none.
  virtual i32 FindLocalPlayerIndex(u32 localIndex) { return -1; }
  // Writes the player's name, terminated, into at most length units of buffer; false when unknown.
  virtual bool GetPlayerName(i32 peer, u32 localIndex, char16_t* buffer, u32 length) { return false; }
  // The player's user id; 0 and false when unknown.
  virtual bool GetPlayerUserId(i32 peer, u32 localIndex, u64* userId) {
    if (userId) *userId = 0;
    return false;
  }
  // True when the player has left or is leaving the session.
  virtual bool IsPlayerGone(i32 peer, u32 localIndex) { return false; }
  // A record of that player arrived: the session does not time it out yet.
  virtual void KeepAlive(u32 peer, u32 localIndex) {}
  // The player of that controller slot leaves the session.
  virtual bool RemoveLocalPlayer(u32 localIndex) { return false; }
  // Colour index of team 0 or 1; -1 for any other team.
  virtual i32 GetTeamColorIndex(i32 team) { return -1; }
  virtual void SetVoiceChannel(i32 channel) {}
  virtual bool HasNoRemotePlayers() { return false; }
  virtual u32 CountRemotePlayers() { return 0; }

  // An online session winding down after its game; a local session never is.
  virtual bool IsEnding() { return false; }
  // One of the online game's player entries holds the achievement that passes to the players who
  // meet its holder; a local session has none.
  virtual bool HasFlaggedPeer() { return false; }
  // The state of the machine's live session: 0 idle, 1 lobby, kPlatformGameRunning, 3 ending; a
  // local session has none and answers 0.
  static constexpr u32 kPlatformGameRunning = 2;
  virtual u32 GetPlatformState() { return 0; }

  GameSetup* GetGameSetup() const { return m_GameSetup; }
  GameNode* GetGameNode() const { return m_GameNode; }

  // Set by the game's level flow when the session is to end; read by the menus.
  bool IsSessionOver() const { return m_SessionOver != 0; }
  void SetSessionOver(u8 over) { m_SessionOver = over; }

 protected:
  u8 m_SessionOver = 0;
  GameNode* m_GameNode = nullptr;    // owned; deleted by the derived session's end of game
  GameSetup* m_GameSetup = nullptr;  // owned; freed by this destructor
};
