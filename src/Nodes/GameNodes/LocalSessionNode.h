// The couch session: one to four players on the controllers of one machine, also the host of the
// level editor. It creates and owns the local game, tracks the four controller slots (empty, waiting
// for a controller, joined), answers the session look-ups from the game set-up record, and deletes
// itself on the frame after its game has been ended.
#pragma once
#include "Core/Memory.h"
#include "Core/Types.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/GameNodes/SessionNode.h"

class PlatformContent;
class PlatformRenderer;

// The platform's local-session object, made once the signed-in user's own controller joins. This
// platform has nothing to tell it: its operations are empty and it never has pending work, but the
// session still waits on that word before it goes.
class PlatformLocalSession : public HeapObject {
 public:
  void NotifySlot(u32 slot) {}
  void Stop() {}
  void Update(f32 dt) {}
  u32 m_PendingWork = 0;
};

// LocalSessionNode phases.
enum LocalSessionPhase : u32 { kLocalSessionRunning = 0, kLocalSessionEnded = 1 };

// State of one controller slot.
enum LocalSlotState : u32 { kLocalSlotEmpty = 0, kLocalSlotWaiting = 1, kLocalSlotJoined = 2 };

class LocalSessionNode : public SessionNode {
 public:
  static constexpr u32 kLocalSlots = 4;
  // Where the menus put the session in the global update list. It is not in the render list.
  static constexpr i32 kUpdatePriority = kLocalSessionUpdatePriority;

  // Makes the game node of a local game. The content (null for a new editor level) passes to the
  // game node; the set-up stays the session's.
  using GameFactory = GameNode* (*)(PlatformRenderer* renderer, LocalSessionNode* session, GameSetup* setup,
                                    PlatformContent* content);

  // Takes over the content and the set-up and creates the game node through the factory (the one
  // given, else the session's own).
  LocalSessionNode(PlatformRenderer* renderer, PlatformContent* content, GameSetup* setup,
                   GameFactory factory = nullptr);
  ~LocalSessionNode() override;

  // The menus' way in: makes the session (memory tag LocalSessionNode) and lists it in UpdateList
  // at priority 8. Null when it cannot be made; the caller then still owns content and set-up.
  [[nodiscard]] static LocalSessionNode* Start(PlatformRenderer* renderer, PlatformContent* content, GameSetup* setup,
                                               GameFactory factory = nullptr);

  // Replaces the game factory (tests); null restores the built-in one. Returns the previous one.
  static GameFactory SetGameFactory(GameFactory factory);

  // Running: follows the controllers of the slots. Ended: deletes the session once the platform
  // object has no pending work. Always 0.
  int Update(f32 dt) override;

  u8 GetLocalPeerIndex() override { return 0; }
  bool IsHost() override { return true; }
  bool IsOnline() override { return false; }

  u32 ResetSendBuffer() override { return 0; }
  [[nodiscard]] u32 SendMsg(u8* record, u32 length) override { return 0; }
  u32 FlushSendBuffer() override { return 0; }
  void SetPlayerHead(u32 playerInfo, u8 headFamily, u8 headIndex) override {}
  // The team byte of the set-up entry of the local index, sign-extended; the peer is ignored.
  i32 GetPlayerTeam(i32 peer, u32 localIndex) override;
  i32 FindPlayerIndex(i32 peer, u32 localIndex) override { return -1; }
  i32 FindLocalPlayerIndex(u32 localIndex) override { return -1; }
  // The display name of the slot ("Prisoner N", "Bad Guy N" or the user's name), cut to the room
  // given and to 33 units with the terminator.
  bool GetPlayerName(i32 peer, u32 localIndex, char16_t* buffer, u32 length) override;
  // The signed-in user's id whatever the slot.
  bool GetPlayerUserId(i32 peer, u32 localIndex, u64* userId) override;
  bool IsPlayerGone(i32 peer, u32 localIndex) override { return false; }
  // Frees the slot: its set-up entry is no longer joined. The game node deletes the player itself.
  bool RemoveLocalPlayer(u32 localIndex) override;
  i32 GetTeamColorIndex(i32 team) override;
  void SetVoiceChannel(i32 channel) override {}
  bool HasNoRemotePlayers() override { return false; }
  u32 CountRemotePlayers() override { return 0; }

  // A controller joins during the game: 0, or 1 (nothing changed) for a slot of 4 or more.
  u32 AddLocalPlayer(u32 slot);
  // Ends the game: 0 when this call ended it, 1 when it had ended already. Either way the game node,
  // if any, is deleted. A caller quitting to the main menu opens the main menu first.
  u32 EndGame();

  PlatformRenderer* GetRenderer() const { return m_Renderer; }
  u32 GetPhase() const { return m_Phase; }
  bool IsControllerLost() const { return m_ControllerLost != 0; }
  void ClearControllerLost() { m_ControllerLost = 0; }
  u32 GetSlotState(u32 slot) const { return slot < kLocalSlots ? m_SlotState[slot] : kLocalSlotEmpty; }
  PlatformLocalSession* GetPlatformSession() const { return m_Platform; }

 protected:
  // Whether the slot's controller is there. Every slot 0..3 is, on this platform.
  virtual bool IsSlotConnected(u32 slot) const;
  // Asks the game node to create the player of a slot that joined during the game.
  virtual void AddPlayerToGame(u32 slot);
  // Tells the game node that the slot's controller was found again or lost.
  virtual void SetGamePlayerConnected(u32 slot, bool connected);

 private:
  // A valid slot joins (the user's own slot makes or tells the platform object), any other waits.
  void JoinSlot(u32 slot);
  // The signed-in user's own slot: creates the platform object if there is none, then notifies it.
  void NotifyPlatform(u32 slot, bool create);

  PlatformLocalSession* m_Platform = nullptr;
  PlatformRenderer* m_Renderer = nullptr;
  u32 m_Phase = kLocalSessionRunning;
  u8 m_ControllerLost = 0;
  u32 m_SlotState[kLocalSlots] = {kLocalSlotEmpty, kLocalSlotEmpty, kLocalSlotEmpty, kLocalSlotEmpty};
};
