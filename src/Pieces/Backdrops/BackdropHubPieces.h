// The backdrops of the five chapter hubs, with their level doors and player-count clips.
#pragma once
#include "Core/Types.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceClips.h"

class FlashObject;
class PlatformRenderer;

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
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName) override;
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

  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName) override;
};

// Hub 3: chapters 5 and 6.
class BackdropHub3Piece : public BackdropHubPiece<BackdropHub3Piece> {
 public:
  static constexpr u32 kFirstChapter = 5;
  static constexpr u32 kChapterCount = 2;
  static i32 kPlayersClips[kChapterCount];
  static i32 kDoorClips[kChapterCount][2][kHubDoorSlots];
  static const PieceClipSet kClipSet;

  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName) override;
};

// Hub 4: chapter 7.
class BackdropHub4Piece : public BackdropHubPiece<BackdropHub4Piece> {
 public:
  static constexpr u32 kFirstChapter = 7;
  static constexpr u32 kChapterCount = 1;
  static i32 kPlayersClips[kChapterCount];
  static i32 kDoorClips[kChapterCount][2][kHubDoorSlots];
  static const PieceClipSet kClipSet;

  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName) override;
};

// Hub 5: chapter 8.
class BackdropHub5Piece : public BackdropHubPiece<BackdropHub5Piece> {
 public:
  static constexpr u32 kFirstChapter = 8;
  static constexpr u32 kChapterCount = 1;
  static i32 kPlayersClips[kChapterCount];
  static i32 kDoorClips[kChapterCount][2][kHubDoorSlots];
  static const PieceClipSet kClipSet;

  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName) override;
};
