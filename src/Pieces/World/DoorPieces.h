// The doors of the level: the level door with its lock, icon and style (DoorPiece), the boss door, the hub door, and
// the steel and playhouse doors (those three load with BasePiece::Load and bind no clips of their own). Each class
// binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load
// returns 0, or 1 when the animation could not be loaded. Without a loaded animation every operation changes nothing
// and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class DoorPiece : public BasePiece {
 public:
  static i32 kMainClip, kDoorClose, kDoorOpeningClip, kIconListClip, kDoorFrameClip, kDoorPanelClip, kDoorPanel2Clip,
      kDoorPanel3Clip, kLockStatesClip, kGemStrawberryClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Shut: main frame 2 and the closing clip at its end.
  void ShowClosed();
  void StartOpening();
  void StartClosing();
  void SetMainFrameTo3();
  // Only from main frame 3: shut.
  void FinishClosing();
  void SetLockStatesFrameTo1();
  // The icon over the door; icon 0 (the gem) also shows the strawberry when flag is set.
  void ShowGemStrawberry(u32 icon, u8 flag);
  void SetMainFrameTo4();
  // Frame, panel and both inner panels in one style.
  void SetDoorStyle(u32 style);
};

class BossDoorPiece : public BasePiece {
 public:
  static i32 kMainClip, kOpenCloseClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetOpenCloseFrameTo1();
  void SetOpenCloseFrameTo0();
  // Frame 1, leaving the clip's time alone when it already shows 1.
  void ForceOpenCloseFrame1();
  // Frame 1 only from frame 0.
  void AdvanceOpenCloseFrom0();
  void SetMainFrame(u32 frame);
};

class HubDoorPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrameTo1();
};

// The steel door of the halls and the story hub. Its "kLookClip" has a frame per look: the plain door,
// and the hub's doors, each showing where it leads (the map picks the frame from the hub's door table).
class SteelDoorPiece : public BasePiece {
 public:
  static constexpr u32 kLookPlain = 0;
  static constexpr u32 kLookChapter = 1;        // + chapter index 0..7: the chapter's door
  static constexpr u32 kLookNextChapter = 9;    // + chapter index: the same with its lamp lit, the one to play next
  static constexpr u32 kLookHome = 17;          // the jail cell
  static constexpr u32 kLookPlayhouse = 18;     // a room of the playhouse, or its yard
  static constexpr u32 kLookHallRight = 19;     // + hub area 0..4: the way on to that hall, to the right
  static constexpr u32 kLookHallLeft = 24;      // + hub area 0..4: the way back to that hall, to the left
  static constexpr u32 kLookCount = 29;
  static constexpr u32 kChapters = 8, kHalls = 5;
};

class PlayhouseDoorPiece : public BasePiece {};

class PlayhouseDoor2Piece : public BasePiece {};
