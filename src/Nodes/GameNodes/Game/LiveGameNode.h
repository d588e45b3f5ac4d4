// The game of an online session. Every machine runs one; the session's host decides the level flow
// and sends the game records, every machine sends the records of the objects it owns. Each frame it
// takes the received batches, hands each record to its owner (itself for game records, the map for
// map records, any other to the object of that id, made through the network factory when it is not
// there yet) after checking that the sending machine may send it, creates this machine's players,
// runs the level flow, updates the level objects and sends what is due. It is also the way between
// the machines' item services for the trades at the trading posts: a client's trade halves go to
// the host's service, which decides, and its decisions come back.
#pragma once
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Core/Platform/Services/PlatformItemServer.h"
#include "Core/Types.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Game/GameRecords.h"

class PlatformContent;

class LiveGameNode : public GameNode, public ItemTradeRelay {
 public:
  static constexpr u32 kTradeSlots = 4;
  // Send frames between two game state records.
  static constexpr u32 kStateSendFrames = 30;
  // The trading-post table goes out every 16th send frame of the store level.
  static constexpr u32 kTradeSendMask = 15;
  // From this many frames of the session's end on, object and map records are ignored.
  static constexpr u32 kEndingIgnoreFrames = 10;

  LiveGameNode(PlatformRenderer* renderer, SessionNode* session, GameSetup* setup, PlatformContent* playlist);
  ~LiveGameNode() override;

  int Update(f32 dt) override;

  void OpenPauseMenu(u32 controllerSlot) override;
  void ClosePauseMenu() override;
  void ShowPrisonerNotice() override;
  void AskExitDoor(i32 controllerSlot) override;
  // Refused while 0 < time left < 6 s, for a slot of 4 or more and for a taken slot; a client is
  // answered true and changes nothing (the host's table comes back in its record).
  bool ClaimTradeSlot(u32 tradeSlot, u32 playerId) override;
  // 1 the id owns the slot, 0 free, 2 another's (and for a slot of 4 or more).
  u32 GetTradeSlotState(u32 tradeSlot, u32 playerId) override;
  void ReleaseTradeSlot(u32 tradeSlot, u32 playerId) override;
  u32* GetTradeSlotOwner(u32* out, u32 tradeSlot) override;
  i32 ResetTradeSlots() override;
  void LoadCurrentLevel() override;
  void RestartLevel() override;

  // On the host these also queue the record that has every other machine do the same.
  void QueueSoundMsg(const char* name) override;
  void QueueGameSignal(u8 layer, const char* name) override;
  void PlayCinematic(i32 id) override;

  // ---- receiving ----
  // The records of one received batch from the machine with that peer index.
  void ProcessPacket(const u8* data, u32 size, u8 senderPeer, bool fromHost);
  // One game record (object type 0) of the host.
  void ProcessGameRecord(const u8* record, u32 length);

  // ---- sending (the host) ----
  // The game state record and, in the results states, the results record.
  void SendGameState();
  // The records as they would go out now.
  GameStateRecord BuildGameState() const;
  ResultsRecord BuildResults() const;
  LevelInfoRecord BuildLevelInfo() const;

  // ---- trades between the machines' item services ----
  // The item service whose trades this game carries (the program's own, made with the game); null
  // detaches the game.
  void AttachItemServer(PlatformItemServer* server);
  bool IsTradeArbiter() override { return IsHost(); }
  // Keep the latest copy of each half and decision for the next send frame.
  void RelayTradeHalf(const ItemTradeHalf& half) override;
  void RelayTradeDecision(const ItemTradeDecision& decision) override;
  // Queues the trade records kept for sending (each send frame).
  void SendTradeRecords();
  u32 GetWaitingTradeRecordCount() const { return u32(m_TradeOut.size()); }

  u32 GetNetId() const { return m_NetId; }
  u32 GetFrameCounter() const { return m_FrameCounter; }
  u32 GetRemotePlayerCount() const { return m_RemotePlayerCount; }
  bool IsForceSendPending() const { return m_ForceSend != 0; }
  bool IsResultsPending() const { return m_ResultsPending != 0; }
  u32 GetQueuedRecordCount() const { return u32(m_Queued[0].size() + m_Queued[1].size() + m_Queued[2].size()); }
  ObjectNode* GetPauseMenu() const { return m_PauseMenu; }

 private:
  void SendState(f32 dt);
  void ApplyGameState(const GameStateRecord& record);
  void ApplyPlayerResults(const ResultsRecord& record);
  void ApplyLevelStart(const LevelInfoRecord& record);
  // The sequence rule of kinds 0, 1 and 2.
  bool AcceptKind(u32 kind, u8 sequence);
  void CreateLocalPlayer(u32 slot);
  // A controller slot of this machine with a player in the session.
  bool HasSessionPlayer(u32 slot) const;
  void ApplyFixedView();
  // Loads the playlist entry (null: nothing loaded); false when there is none.
  bool LoadPlaylistEntry(i32 index, bool hubName);
  void SendRecord(void* record, u32 length);
  // A trade half from the machine of that peer, checked against the trading posts, for the service.
  void ReceiveTradeHalf(const u8* record, u32 length, i32 senderPeer);
  // This machine's player at a trading post whose user is the one given; 0xFFFFFFFF when none.
  u32 FindLocalTrader(u64 user);

  u32 m_NetId = 0;
  u32 m_RemotePlayerCount = 0;
  u32 m_FrameCounter = 0;
  ObjectNode* m_PauseMenu = nullptr;
  u8 m_ForceSend = 0;
  u8 m_ResultsPending = 0;
  u32 m_LastSequence[3] = {};
  u8 m_SequenceSeen[3] = {};
  // The host's outgoing records of kinds 0 to 3.
  GameStateRecord m_StateRecord;
  ResultsRecord m_ResultsRecord;
  TradeSlotRecord m_TradeRecord;
  LevelInfoRecord m_LevelInfoRecord;
  u32 m_TradeFrameCounter = 0;
  // Quip, level clip and game signal records, sent at the next send frame in this order.
  std::vector<std::vector<u8>> m_Queued[3];
  // The item service this game carries trades for, and the trade records for the next send frame,
  // by user, half id and kind.
  std::weak_ptr<PlatformItemServer> m_ItemServer;
  std::map<std::pair<u64, u64>, std::vector<u8>> m_TradeOut;
};

// Makes the online game node; the session's game factory.
GameNode* MakeLiveGameNode(PlatformRenderer* renderer, SessionNode* session, GameSetup* setup,
                           PlatformContent* playlist);
