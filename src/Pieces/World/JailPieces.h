// The jail break: the jail cell's TV wall with its lamps, the trigger block (JailTriggeredPiece, which loads with
// BasePiece::Load and binds no clips of its own) and the release button. Each class binds its asset's named clips
// into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the
// animation could not be loaded. Without a loaded animation every operation changes nothing and queries give the
// answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class JailCellTVPiece : public BasePiece {
 public:
  static i32 kP1A1, kP1A2, kP1A3, kP1A4, kP1A5, kP1A6, kP1A7, kP1A8, kP1A9, kP1A10, kP1A11, kP1A12, kP1A13, kP1A14,
      kP1A15, kP1A16, kP1A17, kP1A18, kP1A19, kP1A20, kP1A21, kP1A22, kP1A23, kP1A24, kP1A25, kP1A26, kP1A27, kP1A28,
      kP1A29, kP1A30, kP2A1, kP2A2, kP2A3, kP2A4, kP2A5, kP2A6, kP2A7, kP2A8, kP2A9, kP2A10, kP2A11, kP2A12, kP2A13,
      kP2A14, kP2A15, kP2A16, kP2A17, kP2A18, kP2A19, kP2A20, kP2A21, kP2A22, kP2A23, kP2A24, kP2A25, kP2A26, kP2A27,
      kP2A28, kP2A29, kP2A30, kP1W1, kP1W2, kP1W3, kP1W4, kP1W5, kP1W6, kP1W7, kP1W8, kP1W9, kP1W10, kP1W11, kP1W12,
      kP1W13, kP2W1, kP2W2, kP2W3, kP2W4, kP2W5, kP2W6, kP2W7, kP2W8, kP2W9, kP2W10, kP2W11, kP2W12, kP2W13;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  static constexpr u32 kALamps = 30;
  static constexpr u32 kWLamps = 13;
  // Player 0 the first player's lamps, any other player the second's. An "A" lamp shows frame 0 when
  // on and 1 when off; a "W" lamp frame 1 when on and 0 when off. Slots past the lamps: nothing.
  void SetAClipFrame(u32 player, u32 slot, bool on);
  void SetWClipFrame(u32 player, u32 slot, bool on);
};

class JailTriggeredPiece : public BasePiece {};

class ReleaseButtonPiece : public BasePiece {
 public:
  static i32 kButtonClip, kTriggerClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Updates the button counts as held after a press.
  static constexpr u32 kHoldUpdates = 12;

  // Presses the button: a raised button goes down and plays its trigger; the hold starts again in
  // any case (only with animation).
  void Press();
  void SetButtonFrameTo1();
  // No press in the last 12 updates (the counter only; no animation test).
  bool IsReleased() const;
  // Counts the hold down, then the clips advance: 0, or 1 without animation.
  int Update(f32 dt);

  u32 GetHoldCounter() const { return m_HoldCounter; }

 private:
  // Updates left before the button counts as released again.
  u32 m_HoldCounter = 0;
};
