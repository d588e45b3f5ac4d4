// The online lobby: its four player panels (MenuMultiplayerLobbyPiece) and their foreground
// (MenuMultiplayerLobbyFGPiece). Each class binds its asset's named clips into class-wide clip ids (kClipSet, in
// binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a
// loaded animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class MenuMultiplayerLobbyPiece : public BasePiece {
 public:
  static i32 kL3Slot, kL4Slot, kR1Slot, kR2Slot, kL3UpClip, kL4UpClip, kR1UpClip, kR2UpClip, kL3DownClip, kL4DownClip,
      kR1DownClip, kR2DownClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Layout 0, 1 or 2 of the four panels' states; other layouts change nothing.
  void SetSlots(u32 layout);
  // One step of panel 0..3 toward up or down: a panel finishes its transition before it reverses.
  // Called every frame with the wanted state; extra has no effect.
  void AnimateSlot(i32 panel, u8 up, u32 extra);
};

class MenuMultiplayerLobbyFGPiece : public BasePiece {
 public:
  static i32 kMainClip, k4SelectClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void Set4SelectFrame(u32 n);
};
