// The closing tally after a chapter of the main story, an arena match or another playlist: every
// player stands on stage as a figure whose legs grow with the player's points in four bursts, the
// narrator comments, roses are thrown, and the best players get a falling star (the others a cloud).
// After the first seven chapters of the main story it then plays the chapter-complete cinematic and
// the chapter's movie with subtitles.
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class CinematicsPiece;
class ConfettiCloudPiece;
class ConfettiPiece;
class ConfettiStarPiece;
class GameNode;
class PlatformVideo;
class PlayerPiece;
class SubTitlesNode;

class SequenceScoreMenuNode : public BaseMenuNode {
 public:
  static constexpr u32 kStoryMaxPoints = 40;
  static constexpr u32 kGrowingLegsState = 65;

  struct TallyRow {
    u8 headFamily = 0;
    u8 headIndex = 0;
    u8 team = 0;
    u32 colour = 0xFFFFFFFFu;
    char16_t name[33] = {};
    u32 points = 0;
    u8 milestone[4] = {};
    u8 level = 0;
    f32 x = 0;
    PlayerPiece* playerPiece = nullptr;
    ConfettiStarPiece* starPiece = nullptr;
    ConfettiCloudPiece* cloudPiece = nullptr;
    f32 yJitter = 0;
    u32 dropDelay = 0;
  };

  // The level index the game passes is not used.
  SequenceScoreMenuNode(PlatformRenderer* renderContext, GameNode* game, i32 levelIndex);
  ~SequenceScoreMenuNode() override;
  SequenceScoreMenuNode(const SequenceScoreMenuNode&) = delete;
  SequenceScoreMenuNode& operator=(const SequenceScoreMenuNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;
  bool IsFinished() override { return m_ScreenState == 9; }
  bool IsTallyDone() const { return m_ScreenState >= 6; }

  // The four leg milestones of a row's points (bars = points x 40 / divisor, three random bursts of
  // at most half of what remains, then the rest).
  static void Milestones(u32 points, u32 divisor, u8 out[4]);

  u32 GetScreenState() const { return m_ScreenState; }
  u32 GetRowCount() const { return m_RowCount; }
  const TallyRow& GetRow(u32 i) const { return m_Rows[i < m_RowCount ? i : 0]; }
  u32 GetMaxPoints() const { return m_MaxPoints; }
  u32 GetCinematicKind() const { return m_CinematicKind; }

 private:
  void BuildStoryRows();
  void BuildMatchRows();
  void GrowthFrame(u32 k);
  bool SkipPressed() const;

  GameNode* m_Game;
  ConfettiPiece* m_Confetti = nullptr;
  CinematicsPiece* m_Cinematic = nullptr;
  u32 m_FrameCounter = 0;
  u32 m_ScreenState = 0;
  u32 m_MaxPoints = 0;
  bool m_IsMainStory = false;
  TallyRow* m_Rows = nullptr;
  u32 m_RowCount = 0;
  u32 m_QuipIndex = 0;
  PlatformVideo* m_Movie = nullptr;
  SubTitlesNode* m_Subtitles = nullptr;
  u32 m_CinematicKind = 0;
  f32 m_PlayTime = 0;
  bool m_CanSkip = false;
  i32 m_AudienceVoice = -1;
  bool m_StarSoundPlayed = false;
};
