// The large scenery behind the special places of the game world: the store, the lobby, the five
// chapter hubs with their level doors, the playhouse exterior, the main entry, the breezeway, the jail
// cell, the boss stage and the boss hall. A backdrop has two virtual operations, its load and its
// update; the hubs, the lobby and the store load with their own bindings.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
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

// Hub 1: chapters 1 and 2.
class BackdropHub1Piece : public BackdropPiece {
 public:
  static constexpr u32 kFirstChapter = 1;
  static constexpr u32 kChapterCount = 2;
  static i32 kTalkStatesClip, kSpeechAppearClip, kSpeechDisappearClip;
  // "kC<c>PlayersClip" of each chapter.
  static i32 kPlayersClips[kChapterCount];
  // "kC<c>P<p><slot>": [chapter - first][player 0 or 1][slot].
  static i32 kDoorClips[kChapterCount][2][kHubDoorSlots];
  static const PieceClipSet kClipSet;

  int Load(PlatformRenderer* owner, const char* fileName) override;
};

// Hub 2: chapters 3 and 4.
class BackdropHub2Piece : public BackdropPiece {
 public:
  static constexpr u32 kFirstChapter = 3;
  static constexpr u32 kChapterCount = 2;
  // "kC<c>PlayersClip" of each chapter.
  static i32 kPlayersClips[kChapterCount];
  // "kC<c>P<p><slot>": [chapter - first][player 0 or 1][slot].
  static i32 kDoorClips[kChapterCount][2][kHubDoorSlots];
  static const PieceClipSet kClipSet;

  int Load(PlatformRenderer* owner, const char* fileName) override;
};

// Hub 3: chapters 5 and 6.
class BackdropHub3Piece : public BackdropPiece {
 public:
  static constexpr u32 kFirstChapter = 5;
  static constexpr u32 kChapterCount = 2;
  // "kC<c>PlayersClip" of each chapter.
  static i32 kPlayersClips[kChapterCount];
  // "kC<c>P<p><slot>": [chapter - first][player 0 or 1][slot].
  static i32 kDoorClips[kChapterCount][2][kHubDoorSlots];
  static const PieceClipSet kClipSet;

  int Load(PlatformRenderer* owner, const char* fileName) override;
};

// Hub 4: chapter 7.
class BackdropHub4Piece : public BackdropPiece {
 public:
  static constexpr u32 kFirstChapter = 7;
  static constexpr u32 kChapterCount = 1;
  // "kC<c>PlayersClip" of each chapter.
  static i32 kPlayersClips[kChapterCount];
  // "kC<c>P<p><slot>": [chapter - first][player 0 or 1][slot].
  static i32 kDoorClips[kChapterCount][2][kHubDoorSlots];
  static const PieceClipSet kClipSet;

  int Load(PlatformRenderer* owner, const char* fileName) override;
};

// Hub 5: chapter 8.
class BackdropHub5Piece : public BackdropPiece {
 public:
  static constexpr u32 kFirstChapter = 8;
  static constexpr u32 kChapterCount = 1;
  // "kC<c>PlayersClip" of each chapter.
  static i32 kPlayersClips[kChapterCount];
  // "kC<c>P<p><slot>": [chapter - first][player 0 or 1][slot].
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

  // Requests for hand 1 and hand 2; each lasts for the next update only.
  u8 m_HandRequest[2] = {0, 0};
};
