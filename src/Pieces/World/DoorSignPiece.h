// The sign over a level door of the hub levels: it drops while a player stands at the door, shows
// the level's name below it, whole and fitted to the board at first and then scrolling through a
// narrow window, and rises again once nobody stands there. The map keeps one copy per door, calls
// ShowScoreDown2 every frame a player stands at it, Update every frame and DrawAt to draw it.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class CameraView;
class MapCoordinates;
class PlatformRenderer;

class DoorSignPiece : public BasePiece {
 public:
  static i32 kMainClip, kScoreDown2Clip, kScoreUpClip, kScoreUp2Clip, kCheckMarkClip;
  static const PieceClipSet kClipSet;

  // Units of the level-name field the map passes (a level's stored name, which may come from a
  // peer and need not end in a zero).
  static constexpr u32 kLevelNameUnits = 16;
  // The longest name ScrollLevelName takes in.
  static constexpr u32 kMaxNameUnits = 100;
  // The gap of spaces between two repeats of the name.
  static constexpr u32 kGapUnits = 3;
  // Units of the window text ScrollLevelName fills: the longest name, the gap and a terminator.
  static constexpr u32 kWindowUnits = kMaxNameUnits + kGapUnits + 1;
  // The width of the window the name scrolls through, and how far it moves per counter step.
  static constexpr f32 kWindowWidth = 0.29f;
  static constexpr f32 kScrollPerStep = 0.001f;
  // Frames the name first shows whole, before it starts to scroll; and the widest it is then drawn
  // (world units: the board's strip from where the text starts), shrunk to fit when longer.
  static constexpr u32 kWholeNameFrames = 150;
  static constexpr f32 kWholeNameWidth = 0.235f;

  enum State : u32 { kIdle = 0, kDropping = 1, kDown = 2, kRising = 3 };

  DoorSignPiece() = default;
  DoorSignPiece(const DoorSignPiece& copy) = default;

  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // A player stands at the door: an idle sign starts to drop. Called every frame while one stands
  // there; the sign rises at the first update without a call.
  void ShowScoreDown2();
  // The sign's step, then the clips advance: 0, or 1 without animation.
  int Update(f32 dt);
  // Back to idle with the name hidden (the reset the map applies when it builds a level).
  void SetMainFrameTo2();
  // The sign is not resting up; false without animation.
  bool IsBusy() const;
  // The check mark of a finished level (done non-zero) or its empty box.
  void SetCheckMarkFrame(u8 done);

  // Draws the sign at a map cell and, while the name is revealed, the name below it. levelName is
  // the level's name field: read up to its terminator, its first '.' or kLevelNameUnits units,
  // whichever comes first. counter counts the frames the sign has been showing (GetShownFrames):
  // below kWholeNameFrames the whole name is drawn, shrunk to kWholeNameWidth when wider; from
  // there it scrolls, starting from its first character. Returns the reveal.
  f32 DrawAt(i32 column, i32 row, CameraView* view, const MapCoordinates* map, const char16_t* levelName, u32 counter);
  // The level's name on the resting sign's strip, whole and shrunk to fit as when it first comes
  // down, so that the door reads before anyone stands at it. The map draws it while the reveal is 0.
  void DrawNameAtRest(i32 column, i32 row, CameraView* view, const MapCoordinates* map, const char16_t* levelName) const;

  // Fills `window` (kWindowUnits units) with the part of the scrolling name that shows at the
  // counter, and returns how far right of the window's left edge its first whole character
  // starts. The name is read up to its terminator, its first '.' or min(nameUnits,
  // kMaxNameUnits) units; a null name reads as empty. Widths are those of screen font 0 at the
  // language's text scales (all 0 without the font manager).
  static f32 ScrollLevelName(u32 counter, const char16_t* name, u32 nameUnits, char16_t* window);
  // The text the sign shows of a name (kMaxNameUnits + 1 units): read as ScrollLevelName reads it.
  // Returns its length.
  static u32 WholeLevelName(const char16_t* name, u32 nameUnits, char16_t* work);
  // How much the whole name is shrunk to fit kWholeNameWidth at the text's scale: 1 when it fits
  // (or without the font).
  static f32 WholeNameFit(const char16_t* text);

  State GetState() const { return State(m_State); }
  f32 GetReveal() const { return m_Reveal; }
  // Updates since the sign came down, held while it rises; 0 while it rests up.
  u32 GetShownFrames() const { return m_ShownFrames; }

 private:
  // 0 idle (up), 1 dropping, 2 down, 3 rising.
  u32 m_State = kIdle;
  // Set by every drop request, cleared at the end of every update.
  u8 m_Held = 0;
  // How far the level name is shown (its text scale factor), 0 to about 1.
  f32 m_Reveal = 0.0f;
  u32 m_ShownFrames = 0;
};
