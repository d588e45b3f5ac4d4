// The results screen the game shows when a level ends. It runs one of four animated sequences,
// chosen at construction from the results the game has computed: a finished story level (gems
// stamped on the clipboard, bonus item, time bonus, grade ribbon, the level's door stamped on the
// chapter sheet), a failed challenge (the failure scene), an arena level (each team's score tallied
// by the drawing cat, the winner circled, the gems won flashed, the best player's ribbon, the match
// wins rolled) and a challenge run (finishing times and gems). Offline, any player may ask to play
// the level again; the screen then asks and tells the game.
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class GameNode;
class PlayerPiece;
class ScoreArenaNumbersPiece;
class ScoreCatStampPiece;
class ScoreClipboardPiece;
class ScoreMeterMVPPiece;
class ScoreMeterPiece;
class ScorePlayerInfoPiece;

class LevelScoreMenuNode : public BaseMenuNode {
 public:
  static constexpr u32 kRows = 4;
  static constexpr u32 kActionReplay = 65;
  static constexpr u32 kFinishedState = 24;
  static constexpr u32 kReplayQuestionState = 23;
  static constexpr u32 kFailureState = 22;
  enum Sequence : u32 { kStory = 0, kFailure = 1, kArena = 2, kChallenge = 3 };

  struct Row {
    bool isMvp = false;
    u32 time = 0;
    u32 gemsBefore = 0;
    u32 gemsWon = 0;
    char16_t name[33] = {};
    PlayerPiece* playerPiece = nullptr;
    ScorePlayerInfoPiece* infoPiece = nullptr;
    bool hasUserId = false;
    u64 userId = 0;
    i32 controller = -1;
    u32 team = 0;
    u8 finished = 0;
  };

  // The level number the game passes is not used: the screen reads the level from the map.
  LevelScoreMenuNode(PlatformRenderer* renderContext, GameNode* game, i32 levelNumber);
  ~LevelScoreMenuNode() override;
  LevelScoreMenuNode(const LevelScoreMenuNode&) = delete;
  LevelScoreMenuNode& operator=(const LevelScoreMenuNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;
  bool IsFinished() override { return m_ScreenState == kFinishedState; }

  // "%d:%02d:%02d" of minutes, seconds and hundredths, or "DNF" when not finished.
  static void TimeToText(char16_t* out, u32 capacity, u32 hundredths, bool finished);
  // The arena tally's timing for the larger team score: total frames and frames per point.
  static void TallyTiming(u32 maxScore, u32* totalFrames, f32* framesPerPoint, f32* textScale);

  u32 GetScreenState() const { return m_ScreenState; }
  Sequence GetSequence() const { return m_Sequence; }
  u32 GetRowCount() const { return m_RowCount; }
  const Row& GetRow(u32 i) const { return m_Rows[i < kRows ? i : 0]; }
  u32 GetStepCount() const { return m_StepCount; }
  u32 GetTallyFrames(u32 team) const { return team < 2 ? m_TallyFrames[team] : 0; }
  u32 GetShownScore(u32 team) const { return team < 2 ? m_ShownScore[team] : 0; }
  bool IsReplayRequested() const { return m_ReplayRequested; }
  bool IsReplayAllowed() const { return m_ReplayAllowed; }
  u32 GetLevelsDoneMask() const { return m_LevelsDoneMask; }
  // Story: the bonus item and time bonus stamps, and the grade the ribbon shows.
  bool HasBonusItem() const { return m_HasBonusItem; }
  bool IsUnderParTime() const { return m_UnderParTime; }
  u32 GetGrade() const { return m_Grade; }

 private:
  void BuildStoryRows(bool withLevels);
  void BuildArenaRows();
  void StartFailure();
  void EndSequence();
  void FlyOff();
  void TallyFrame(u32 team);
  void StepState(f32 dt);
  void StepInput();
  void PlayGradeQuip();
  void DrawRows(bool arena);
  void DrawReplayPrompt();

  GameNode* m_Game;
  u32 m_FrameCounter = 0;
  u32 m_ScreenState = 0;
  Sequence m_Sequence = kArena;
  u32 m_GameMode = 0;
  bool m_IsOnline = false;
  u32 m_RowCount = 0;
  u32 m_Step = 0;
  u32 m_StepCount = 0;
  bool m_HasBonusItem = false;
  bool m_UnderParTime = false;
  bool m_HasMvp = false;
  u32 m_MvpTeam = 0;
  char16_t m_MvpName[33] = {};
  u16 m_TeamScores[2] = {};
  u32 m_TeamCount = 2;
  i32 m_WinningTeam = -1;
  f32 m_FramesPerPoint = 1;
  f32 m_ScoreTextScale = 1;
  u32 m_TeamColour[2] = {};
  u32 m_ShownScore[2] = {};
  u32 m_TallyFrames[2] = {};
  ScoreMeterPiece* m_Meters[2] = {};
  ScoreArenaNumbersPiece* m_WinsNumbers[2] = {};
  u32 m_MatchWins[2] = {};
  bool m_TeamFinished[2] = {};
  ScoreClipboardPiece* m_Clipboard = nullptr;
  ScoreCatStampPiece* m_CatStamp = nullptr;
  ScoreMeterMVPPiece* m_Ribbon = nullptr;
  u32 m_TickCountdown = 0;
  u32 m_TeamRowsUsed[2] = {};
  Row m_Rows[kRows];
  u32 m_LevelsDoneMask = 0;
  i32 m_LevelNumber = 0;
  bool m_IsStory = false;
  u32 m_PaperFlipFrame = 0;
  bool m_SoundPending = false;
  bool m_ShowWinsTally = false;
  bool m_ReplayRequested = false;
  bool m_ReplayAllowed = true;
  u32 m_Grade = 0;
  bool m_WinsCountStarted = false;
};
