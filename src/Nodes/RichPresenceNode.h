// The player's presence state (who plays, in which mode), updated by the sessions, games and menus.
// Each change arms a short countdown after which the state counts as settled.
#pragma once
#include "Core/Types.h"
#include "Nodes/ObjectNode.h"

class RichPresenceNode : public ObjectNode {
 public:
  // The presence modes.
  enum : u32 { kInMenus = 0, kLocalGame = 1, kOnlineGameA = 2, kOnlineGameB = 3, kLobbyA = 4, kLobbyB = 5 };
  static constexpr i32 kStartCountdown = 900;
  static constexpr i32 kChangeCountdown = 10;

  RichPresenceNode() = default;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override { return 0; }

  void SetPlayerActive(u32 slot);
  void ClearPlayerActive(u32 slot);
  void SetInMenus();
  void SetLocalGame(u32 param);
  void SetOnlineGameA(u32 param);
  void SetOnlineGameB(u32 param);
  void SetLobbyA(u32 param);
  void SetLobbyB(u32 param);
  void SetLevelFlag();
  void ClearLevelFlag();
  void MarkChanged();

  bool IsPlayerActive(u32 slot) const { return slot < 4 && m_PlayerActive[slot] != 0; }
  u32 GetMode() const { return m_Mode; }
  u32 GetParam() const { return m_Param; }
  i32 GetCountdown() const { return m_Countdown; }
  bool GetLevelFlag() const { return m_LevelFlag != 0; }

 private:
  // A change restarts the countdown only once it has run out.
  void Arm();
  void SetMode(u32 mode, u32 param);

  u8 m_PlayerActive[4] = {0, 0, 0, 0};
  u32 m_Mode = kInMenus;
  i32 m_Countdown = kStartCountdown;
  u32 m_Param = 0;
  u8 m_LevelFlag = 0;
};

// Set by the start-up once the node exists.
extern RichPresenceNode* g_RichPresence;
