// The large scenery behind the special places of the game world: the store, the lobby, the five
// chapter hubs with their level doors, the playhouse exterior, the main entry, the breezeway, the jail
// cell, the boss stage and the boss hall. A backdrop has two virtual operations, its load and its
// update; the hubs, the lobby and the store load with their own bindings.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class BackdropPiece : public BasePiece {
 public:
  // The names every backdrop may be asked for by name ("kMainClip", for its main frame).
  static const PieceClipSet kClipSet;

  virtual ~BackdropPiece() = default;
  // The shared load: the animation alone; 0 ok, 1 failed.
  virtual int Load(PlatformRenderer* owner, const char* fileName);
  // The shared update: advances the animation.
  virtual int Update(f32 dt);
  // Sets "kMainClip" (looked up by name) to the frame: the lobby's room, the playhouse, the stage
  // and the hall show their variant this way.
  void SetMainFrame(u32 frame);
};

class BackdropBossPiece : public BackdropPiece {};
class BackdropBossHallPiece : public BackdropPiece {};
class BackdropCellPiece : public BackdropPiece {};
class BackdropMainEntryPiece : public BackdropPiece {};
class BackdropPlayhousePiece : public BackdropPiece {};

// The breezeway shows pad-button prompts, set by name for the player's controller.
class BackdropBreezewayPiece : public BackdropPiece {
 public:
  static const PieceClipSet kClipSet;
};

class BackdropLobbyPiece : public BackdropPiece {
 public:
  static const PieceClipSet kClipSet;
  // The shared load, then the locked exit shown (frame 1).
  int Load(PlatformRenderer* owner, const char* fileName) override;
};

// Door slots of a hub chapter: Level1 to Level9, Finale1, Finale2, Encore1 to Encore3.
constexpr u32 kHubDoorSlots = 14;
// The slot names in slot order; a door clip is "kC<chapter>P<player 1 or 2><slot name>".
extern const char* const kHubDoorSlotNames[kHubDoorSlots];

// What every hub does with its player-count clips and door clips. Hub is the class itself, which
// holds the clip ids: kFirstChapter, kChapterCount, kPlayersClips[chapter] and
// kDoorClips[chapter][player][slot].
template <class Hub>
class BackdropHubPiece : public BackdropPiece {
 public:
  // Every player-count clip of the hub to frame count - 1 (unsigned: 0 asks for the last frame).
  void SetPlayerCount(u32 count) {
    FlashObject* anim = LiveAnim(*this);
    if (!anim) return;
    for (u32 c = 0; c < Hub::kChapterCount; ++c) anim->SetClipFrame(Hub::kPlayersClips[c], count - 1);
  }
  // chapterIndex 0 to 7 names chapter chapterIndex + 1; only the hub's own chapters act. Player 0
  // selects the first player's doors, any other player the second's; slots past the last door and
  // other chapters do nothing.
  void SetDoorFrame(u32 player, u32 chapterIndex, u32 slot, u32 frame) {
    FlashObject* anim = LiveAnim(*this);
    if (!anim || slot >= kHubDoorSlots) return;
    const u32 chapter = chapterIndex + 1;
    if (chapter < Hub::kFirstChapter || chapter >= Hub::kFirstChapter + Hub::kChapterCount) return;
    anim->SetClipFrame(Hub::kDoorClips[chapter - Hub::kFirstChapter][player == 0 ? 0 : 1][slot], frame);
  }
};

// Hub 1: chapters 1 and 2, with the speech bubble of its host.
class BackdropHub1Piece : public BackdropHubPiece<BackdropHub1Piece> {
 public:
  static constexpr u32 kFirstChapter = 1;
  static constexpr u32 kChapterCount = 2;
  static i32 kTalkStatesClip, kSpeechAppearClip, kSpeechDisappearClip;
  // "kC<c>PlayersClip" of each chapter.
  static i32 kPlayersClips[kChapterCount];
  // "kC<c>P<p><slot>": [chapter - first][player 0 or 1][slot].
  static i32 kDoorClips[kChapterCount][2][kHubDoorSlots];
  static const PieceClipSet kClipSet;

  // The shared load and the bindings, then the talk states at their end (no bubble).
  int Load(PlatformRenderer* owner, const char* fileName) override;
  // The bubble comes: talk state 0 and the appearing clip from its start.
  void ShowSpeechAppear();
  // The bubble goes: talk state 1 and the disappearing clip from its start.
  void ShowSpeechDisappear();
};

// Hub 2: chapters 3 and 4.
class BackdropHub2Piece : public BackdropHubPiece<BackdropHub2Piece> {
 public:
  static constexpr u32 kFirstChapter = 3;
  static constexpr u32 kChapterCount = 2;
  static i32 kPlayersClips[kChapterCount];
  static i32 kDoorClips[kChapterCount][2][kHubDoorSlots];
  static const PieceClipSet kClipSet;

  int Load(PlatformRenderer* owner, const char* fileName) override;
};

// Hub 3: chapters 5 and 6.
class BackdropHub3Piece : public BackdropHubPiece<BackdropHub3Piece> {
 public:
  static constexpr u32 kFirstChapter = 5;
  static constexpr u32 kChapterCount = 2;
  static i32 kPlayersClips[kChapterCount];
  static i32 kDoorClips[kChapterCount][2][kHubDoorSlots];
  static const PieceClipSet kClipSet;

  int Load(PlatformRenderer* owner, const char* fileName) override;
};

// Hub 4: chapter 7.
class BackdropHub4Piece : public BackdropHubPiece<BackdropHub4Piece> {
 public:
  static constexpr u32 kFirstChapter = 7;
  static constexpr u32 kChapterCount = 1;
  static i32 kPlayersClips[kChapterCount];
  static i32 kDoorClips[kChapterCount][2][kHubDoorSlots];
  static const PieceClipSet kClipSet;

  int Load(PlatformRenderer* owner, const char* fileName) override;
};

// Hub 5: chapter 8.
class BackdropHub5Piece : public BackdropHubPiece<BackdropHub5Piece> {
 public:
  static constexpr u32 kFirstChapter = 8;
  static constexpr u32 kChapterCount = 1;
  static i32 kPlayersClips[kChapterCount];
  static i32 kDoorClips[kChapterCount][2][kHubDoorSlots];
  static const PieceClipSet kClipSet;

  int Load(PlatformRenderer* owner, const char* fileName) override;
};

// The store: the shopkeeper's two hands, the weapon wheels, the speech bubbles and five loops.
class BackdropStorePiece : public BackdropPiece {
 public:
  static i32 kCatLoopClip, kBulbLoop, kSneakyLoop1Clip, kSneakyLoop2Clip, kReadLoopClip, kHandRetract1Clip,
      kHandRetract2Clip, kHandExtend1Clip, kHandExtend2Clip, kYarnReceive1Clip, kYarnReceive2Clip, kHandActions1Clip,
      kHandActions2Clip, kWeaponChoiceClip, kWeaponChoice2Clip, kRumble1Clip, kRumble2Clip, kRumble3Clip, kRumble4Clip,
      kWheelTurnSphereClip, kWheelTurnTriClip, kWheelTurnSquareClip, kWheelTurnCylinderClip, kTalkStatesClip,
      kTalkStates2Clip, kTalkStates3Clip, kSpeechAppearClip, kSpeechAppear2Clip, kSpeechAppear3Clip,
      kSpeechDisappearClip, kSpeechDisappear2Clip, kSpeechDisappear3Clip;
  static const PieceClipSet kClipSet;

  // Clears the hand requests, then the shared load, the bindings and the starting frames (hands in,
  // wheels, rumbles, talk states and retracts at their ends, the weapon-tools label in the language).
  int Load(PlatformRenderer* owner, const char* fileName) override;
  // Runs both hands' state machines on this frame's requests, clears the requests, then advances
  // the animation.
  int Update(f32 dt) override;

  // Hand 0 asks for hand 1, any other hand for hand 2, for the next update only (also without an
  // animation). A hand comes out only while it is asked for every frame.
  void RequestHand(u32 hand);
  // The hand takes the yarn and shows the weapon (state 1 from any state).
  void ShowWeaponChoice(u32 hand, u32 weapon);
  // Shapes 0 sphere, 1 tri, 2 square, 3 cylinder: starts that wheel and its rumble when the wheel
  // stands still (its clip at its last frame); false while it turns, for other shapes and without
  // an animation.
  bool TurnWheel(u32 shape);
  // The wheel's turning frame (0 for other shapes and without an animation).
  u32 GetWheelTurnFrame(u32 shape) const;
  // Speakers 0 to 2: the bubble appears (talk state 0) or goes (talk state 1); others nothing.
  void ShowSpeech(u32 speaker);
  void HideSpeech(u32 speaker);

  // Frames of the hand-actions clips.
  enum HandState : u32 { kHandOut = 0, kHandReceiving = 1, kHandIn = 2, kHandExtending = 3 };

  // Requests for hand 1 and hand 2; each lasts for the next update only.
  u8 m_HandRequest[2] = {0, 0};

 private:
  void StepHand(u32 hand);
};
