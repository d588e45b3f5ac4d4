// The statistics screen: a score card that scrolls into view with the lifetime statistics of one
// local player slot, eight rows of 106 at a time, scrolled with the directions (held directions
// repeat) and switched between the slots with the triggers. Opened over a parent menu, to which
// it hands control back when it closes.
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class GameNode;
class SessionNode;
class ScorecardPiece;

class StatsMenuNode : public BaseMenuNode {
 public:
  enum State : u32 { kStateIdle = 0, kStateClosing = 1, kStateOpening = 2 };
  static constexpr u32 kRowCount = 106;
  static constexpr u32 kShownRows = 8;
  static constexpr f32 kHoldRepeat = 0.133333f;
  // The trigger actions: the next and the previous slot.
  static constexpr u32 kActionNextSlot = 58;
  static constexpr u32 kActionPrevSlot = 59;

  // One row of the list: the label's string id (which is also what the save data counts it by).
  static u32 RowStringId(u32 row);

  StatsMenuNode(PlatformRenderer* renderContext, BaseMenuNode* parentMenu, GameNode* gameNode, SessionNode* session,
                i32 controller);
  ~StatsMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  u32 GetSlotCount() const { return m_SlotCount; }
  i32 GetSelectedSlot() const { return m_SelectedSlot; }
  u32 GetFirstRow() const { return m_FirstRow; }
  f32 GetHoldTime() const { return m_HoldTime; }
  ScorecardPiece* GetScorecard() const { return m_Scorecard; }
  // The vertical offset of the page this frame (0 when idle).
  f32 PageOffset() const;
  // True when the value is above that of every other valid slot for the row.
  bool IsBestValue(u32 row) const;
  // A prompt of the screen's bar: its label left-aligned from x on the prompt line, squeezed into
  // the maximum width, on a box as the prompt bar draws them.
  static void DrawPromptLabel(f32 x, const char16_t* text, f32 sx, f32 sy, f32 maximumWidth);

 private:
  void Close();
  void UpdateIdle(f32 dt);
  void CountSlots();
  void StepRow(i32 delta);

  i32 m_Controller;
  BaseMenuNode* m_ParentMenu;
  GameNode* m_GameNode;
  SessionNode* m_Session;
  u32 m_SlotCount = 0;
  i32 m_SelectedSlot = -1;
  u32 m_FirstRow = 0;
  f32 m_HoldTime = 0;
  ScorecardPiece* m_Scorecard = nullptr;
};
