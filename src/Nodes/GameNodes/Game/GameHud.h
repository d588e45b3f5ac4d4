// The in-game HUD above the level: the score panel that slides in when a score changes (the teams'
// score bulbs with the tug-of-war bar, or a boss's health), one money counter per local player that
// drops in when the player earns something, and the act-name sign at the start of a story level.
// Everything is drawn through the screen camera.
#pragma once
#include "Core/Types.h"
#include "Nodes/ObjectNode.h"

class ActNameSignPiece;
class GameNode;
class HudMoneyCounterPiece;
class HudScoreBulbPiece;
class PlatformRenderer;

class GameHud {
 public:
  static constexpr u32 kSlots = 4;
  static constexpr u32 kCounterFrames = 80;
  static constexpr f32 kPieceDepth = -940000.0f;
  static constexpr f32 kTextDepth = -941000.0f;
  static constexpr f32 kCounterRow = 0.6f;
  static constexpr f32 kCounterColumns[kSlots] = {-1.0f, -0.68f, 0.68f, 1.0f};
  enum CounterState : u32 { kHidden = 0, kShown = 1, kLeaving = 2 };

  GameHud(PlatformRenderer* renderer, GameNode* game);
  ~GameHud();
  GameHud(const GameHud&) = delete;
  GameHud& operator=(const GameHud&) = delete;

  // Each slot of the mask shows its counter (a hidden or leaving one drops in) for 80 frames more.
  void SetShownPlayers(u32 mask);
  void Update(f32 dt);
  // The panel's height on the screen for the score panel timer: slides down from the top in one
  // second, stays three and slides back in one.
  static f32 PanelY(u32 timer);
  // The tug-of-war bar's position 1..99 for the two team scores.
  static u32 TugPosition(i32 score0, i32 score1);
  // The boss's health in percent of the pushed bars; -1 when their totals are 0.
  static i32 BossPercent(u32 count, const u32* remaining, const u32* totals);
  void DrawBossBar(u32 timer, u32 count, const u32* remaining, const u32* totals);
  void DrawScoreBulbs(u32 timer, u32 teamCount, const u16* scores, u32 mode, const u32* extra);
  void DrawMoneyCounters();

  u32 GetCounterState(u32 slot) const { return slot < kSlots ? m_CounterState[slot] : kHidden; }
  u32 GetCounterTimer(u32 slot) const { return slot < kSlots ? m_CounterTimer[slot] : 0; }

 private:
  PlatformRenderer* m_Renderer;
  GameNode* m_Game;
  HudMoneyCounterPiece* m_Counters[kSlots] = {};
  u32 m_CounterState[kSlots] = {};
  u32 m_CounterTimer[kSlots] = {};
  HudScoreBulbPiece* m_Bulbs[2] = {};
  u16 m_LastScore[2] = {};
};

// The act-name sign of a story level: waits its delay, drops in, stays a second, leaves and deletes
// itself. It sits in the global update list at priority 11 and the render list at priority 3.
class ActNameSignNode : public ObjectNode {
 public:
  static constexpr f32 kDepth = -880000.0f;
  enum State : u32 { kWaiting = 0, kDropping = 1, kShown = 2, kLeaving = 3 };

  // The name is kept but not shown (the sign's art carries the act and scene).
  ActNameSignNode(f32 delay, u8 act, const char16_t* name);
  ~ActNameSignNode() override;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int, u64) override { return 0; }

  u32 GetState() const { return m_State; }
  // Signs alive now (tests and the level flow's clean-up read it).
  static u32 LiveCount();
  // Deletes every sign still alive (the game ends).
  static void DeleteAll();

 private:
  ActNameSignPiece* m_Piece = nullptr;
  f32 m_Delay;
  f32 m_Elapsed = 0;
  u32 m_State = kWaiting;
  char16_t m_Name[16] = {};
  ActNameSignNode* m_Next = nullptr;
};
