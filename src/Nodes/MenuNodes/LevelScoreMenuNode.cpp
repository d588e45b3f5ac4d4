/*
 * Runs the results screen of a level as a state machine on m_ScreenState. The constructor copies
 * the results out of the GameNode and picks one of four sequences: arena (states 0 to 10), story
 * (12 to 18), challenge (19 to 21) or failure. The first three meet in the fly-off, state 11, and
 * every sequence leaves through EndSequence, which either asks about a replay or finishes. Each
 * Update advances the pieces, then the state, then the input, and Render chooses its drawing from
 * the same state number. The states share m_FrameCounter, m_Step and m_SoundPending, so whoever
 * changes the state must also reset what the next one counts with.
 */
#include "Nodes/MenuNodes/LevelScoreMenuNode.h"

#include <cstdio>
#include <cstring>

#include "Core/CameraView.h"
#include "Core/InputMgr.h"
#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Random.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Player/PlayerPiece.h"
#include "Pieces/Score/ScoreArenaPieces.h"
#include "Pieces/Score/ScoreClipboardPiece.h"
#include "Pieces/Score/ScoreMeterPieces.h"

namespace {

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kBlack = 0x000000FFu;
// (60, 76, 104, 255) in the renderer's layout: alpha low, then red, green, blue.
constexpr u32 kNameColour = 0x68344CFFu;
constexpr i32 kAlignRight = 0;
constexpr i32 kAlignLeft = 1;
constexpr i32 kAlignCentre = 2;
constexpr u32 kSceneClearSound = 14;
constexpr u32 kCrayonSound = 9;
constexpr u32 kStampSound = 10;
constexpr u32 kPageTearSound = 11;
constexpr u32 kMvpSound = 16;
constexpr u32 kRibbonSound = 19;
// Ids in string table A, except the replay header, which Render looks up in table B.
constexpr u32 kTextDnf = 430;
constexpr u32 kTextReplayHeader = 6;  // table B
constexpr u32 kTextReplayQuestion = 595;
constexpr u32 kTextReplayYes = 596;
constexpr u32 kTextReplayNo = 597;
constexpr u32 kTextReplayPrompt = 594;
constexpr u32 kReplayKeySlot = 23;  // of the menus' key set: the replay key (Y on a pad)

// A missing table gives an empty string instead of null, so callers can pass the result straight
// on.
const char16_t* TextA(u32 id) { return g_StringTableA ? g_StringTableA->GetString(id) : u""; }

// Scales by two in x and y and puts the position in the fourth row, where this matrix type keeps
// its translation.
Matrix Placement(f32 x, f32 y) {
  Matrix m;
  m.SetScaling(2.0f, 2.0f, 1.0f);
  m.m[3][0] = x;
  m.m[3][1] = y;
  return m;
}

// Accepts a null piece, so results of the factory's getters can be passed in unchecked. White
// means untinted: only another colour sets the argument after it to 1.
template <class P>
void DrawPiece(P* piece, f32 x, f32 y, f32 depth, u32 colour = kWhite) {
  if (piece) piece->Draw(Placement(x, y), g_ScreenCamera, false, depth, colour, colour == kWhite ? 0 : 1, 0);
}

// Sizes are multiplied by the current language's width and height factors, so callers give them
// for an unscaled font. A width above 0 selects the fitting call; 0 draws the text at its given
// size.
void DrawText(f32 x, f32 y, f32 sx, f32 sy, u32 colour, const char16_t* text, i32 align, f32 depth, f32 width = 0) {
  if (!g_ScreenFontMgr || !text) return;
  const f32 lx = sx * LanguageWidthScale[LanguageIndex], ly = sy * LanguageHeightScale[LanguageIndex];
  if (width > 0)
    g_ScreenFontMgr->DrawFontTextFit(x, y, lx, ly, 0, colour, text, align, depth, width);
  else
    g_ScreenFontMgr->DrawFontText(x, y, lx, ly, 0, colour, text, align, depth);
}

// A u32 has at most ten digits, so sixteen characters always hold the number and its terminator.
void DrawNumber(f32 x, f32 y, f32 scale, u32 colour, u32 value, f32 depth) {
  char narrow[16];
  char16_t text[16];
  std::snprintf(narrow, sizeof(narrow), "%u", value);
  WidenText(text, narrow, 16);
  DrawText(x, y, scale, scale, colour, text, kAlignCentre, depth);
}

void PlaySound(u32 sound) {
  if (g_AudioNode) g_AudioNode->PlaySfx(i32(sound), 1.0f);
}

void SetCursorMode(u32 mode) {
  if (g_InputMgr) g_InputMgr->SetInputMode(mode);
}

// Must mirror UnbindReplay: both name the same controller, input, action and scale, so that what
// EnableInput adds DisableInput clears.
void BindReplay() {
  if (g_InputMgr) (void)g_InputMgr->AddManipulator(-1, kRawY, LevelScoreMenuNode::kActionReplay, 1.0f);
}
void UnbindReplay() {
  if (g_InputMgr) g_InputMgr->ClearManipulator(-1, kRawY, LevelScoreMenuNode::kActionReplay, 1.0f);
}

// Picks the act for the clipboard's header. Levels not listed give 0, and so does level 0, which
// the constructor also uses when there is no map.
u32 ActOfLevel(i32 level) {
  switch (level) {
    case 1: case 4: case 7: case 12: return 1;
    case 2: case 5: case 8: case 13: return 2;
    default: return 0;
  }
}

}  // namespace

// Turns hundredths of a second into minutes, seconds and hundredths: 7534 is 1 minute (6000), 15
// seconds and 34 left over, written 1:15:34. An unfinished run gets the DNF text instead, whatever
// time is passed.
void LevelScoreMenuNode::TimeToText(char16_t* out, u32 capacity, u32 hundredths, bool finished) {
  if (!out || capacity == 0) return;
  if (!finished) {
    const char16_t* dnf = TextA(kTextDnf);
    u32 n = 0;
    // Stops one unit short of the capacity, so the terminator below always fits and a long
    // translation is cut.
    for (; dnf && dnf[n] && n + 1 < capacity; ++n) out[n] = dnf[n];
    out[n] = 0;
    return;
  }
  char narrow[32];
  std::snprintf(narrow, sizeof(narrow), "%u:%02u:%02u", hundredths / 6000, (hundredths % 6000) / 100, hundredths % 100);
  WidenText(out, narrow, capacity);
}

// Sets the pace at which the arena scores are counted up. A top score up to 50 takes 50 frames and
// one of 200 or more takes 100; between them a frame is added for every 3 points, so 110 gives 50
// + 60 / 3 = 70. Each output pointer may be null.
void LevelScoreMenuNode::TallyTiming(u32 maxScore, u32* totalFrames, f32* framesPerPoint, f32* textScale) {
  u32 n = maxScore;
  u32 total;
  if (n == 0) {
    total = 50;
    // Only the divisor becomes 1; the text scale below still goes by the real maxScore of 0.
    n = 1;
  } else if (n <= 50) {
    total = 50;
  } else if (n >= 200) {
    total = 100;
  } else {
    total = 50 + (n - 50) / 3;
  }
  if (totalFrames) *totalFrames = total;
  if (framesPerPoint) *framesPerPoint = f32(total) / f32(n);
  // The more digits the top score has, the smaller both numbers are drawn: one digit at 1.6, two
  // at 1.35, three at 1.0 and longer ones at 0.75.
  if (textScale) *textScale = maxScore < 10 ? 1.6f : maxScore < 100 ? 1.35f : maxScore < 1000 ? 1.0f : 0.75f;
}

// Order matters here: the node joins the lists, takes input and creates its common pieces before
// the results are read, so the early returns into the failure sequence still leave a screen that
// updates and draws. Pieces from the factory's Create calls belong to this node and are deleted in
// the destructor; those from its Get calls are not.
LevelScoreMenuNode::LevelScoreMenuNode(PlatformRenderer* renderContext, GameNode* game, i32 levelNumber)
    : BaseMenuNode(renderContext), m_Game(game) {
  (void)levelNumber;
  PlaySound(kSceneClearSound);
  SetCursorMode(0);
  SessionNode* session = m_Game ? m_Game->GetSession() : nullptr;
  if (session) {
    session->SetVoiceChannel(0);
    m_IsOnline = session->IsOnline();
  }
  // -1 means no row is selected. The row cursor works only online, and offline the selection gets
  // a use only when EndSequence opens the replay question.
  m_Selection = m_IsOnline ? 0 : -1;
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, 6);
  // During construction this virtual call runs this class's own version, even if a further class
  // derives from it.
  EnableInput();
  if (g_AssetFactory) {
    m_Clipboard = g_AssetFactory->CreateScoreClipboardPiece();
    m_CatStamp = g_AssetFactory->CreateScoreCatStampPiece();
    m_Ribbon = g_AssetFactory->CreateScoreMeterMVPPiece();
  }
  MapNode* map = m_Game ? m_Game->GetMap() : nullptr;
  m_GameMode = map ? map->GetGameMode() : 0;
  for (u32 team = 0; team < 2; ++team) m_TeamColour[team] = m_Game ? m_Game->GetTeamColor(team) : kWhite;
  const GameSetup* setup = m_Game ? m_Game->GetSetup() : nullptr;
  // Without a setup the type falls back to the main story, so the campaign art is used while
  // m_IsStory stays false.
  const u32 gameType = setup ? setup->m_GameType : kGameTypeMainStory;
  const bool campaignArt = gameType == kGameTypeMainStory || (setup && setup->m_IsStory && gameType == kGameTypeFeatured);
  if (m_Clipboard) m_Clipboard->ShowYarnOrange(campaignArt);
  m_IsStory = setup && setup->m_IsStory;
  if (m_Ribbon) m_Ribbon->SetMainFrame(m_IsStory ? 1 : 0);
  m_LevelNumber = map ? map->GetLevelId() : 0;
  const u32 act = ActOfLevel(m_LevelNumber);
  // Everything below dereferences m_Game, while the failure sequence can run without it.
  if (!m_Game) {
    StartFailure();
    return;
  }
  m_TeamCount = m_Game->GetTeamCount();
  m_WinningTeam = m_Game->GetWinningTeam();
  const u16* scores = m_Game->GetTeamScores();
  m_TeamScores[0] = scores[0];
  m_TeamScores[1] = scores[1];

  if (m_IsStory) {
    // In a challenge a negative winning team means nobody made it, so there is no tally to show.
    // Levels 9 and 10 then also lose the replay prompt.
    if (m_GameMode == kGameModeChallenge && m_WinningTeam < 0) {
      StartFailure();
      if (m_LevelNumber == 9 || m_LevelNumber == 10) m_ReplayAllowed = false;
      return;
    }
    m_Sequence = kStory;
    // Story results are read for team 0. Its win count is the number of gem stamps that state 13
    // puts down one after another.
    m_StepCount = m_Game->GetTeamWins(0);
    m_HasBonusItem = m_Game->HasLevelBonusItem(0);
    m_UnderParTime = m_Game->IsUnderParTime(0);
    if (m_Clipboard) m_Clipboard->SetHeader(act, 2, m_HasBonusItem ? 1 : 0, m_Game->GetLevelGemCount());
    m_Grade = m_Game->GetLevelGrade();
    // Better grades map to lower ribbon numbers: grade 4 gives 2, grade 3 gives 3, grade 2 gives 4
    // and anything else 5. PlayGradeQuip splits the grades the same way.
    const u32 ribbon = m_Grade == 4 ? 2 : m_Grade == 3 ? 3 : m_Grade == 2 ? 4 : 5;
    if (m_Ribbon) m_Ribbon->Reset(ribbon, campaignArt);
    BuildStoryRows(true);
    m_ScreenState = 12;
    return;
  }
  if (m_GameMode == kGameModeChallenge) {
    if (m_WinningTeam < 0) {
      StartFailure();
      return;
    }
    m_Sequence = kChallenge;
    if (m_Clipboard) m_Clipboard->SetHeader(act, 1, 0, 0);
    m_ScreenState = 19;
    BuildStoryRows(false);
    // The rows must already be built, since the wins tally is shown only when some row belongs to
    // team 1. With a single team the sequence ends on the clipboard's fly-off instead.
    bool teamOne = false;
    for (u32 i = 0; i < m_RowCount; ++i) teamOne |= m_Rows[i].team == 1;
    if (teamOne) {
      for (u32 team = 0; team < 2; ++team) {
        m_MatchWins[team] = m_Game->GetMatchWins(team);
        if (g_AssetFactory) m_WinsNumbers[team] = g_AssetFactory->CreateScoreArenaNumbersPiece();
        // The winner's number starts one short so that StartCount in state 11 can bring in the new
        // win: with 3 match wins the winner first shows 2. The other team shows its real number,
        // and 0 is never lowered.
        const u32 shown = i32(team) == m_WinningTeam && m_MatchWins[team] > 0 ? m_MatchWins[team] - 1 : m_MatchWins[team];
        if (m_WinsNumbers[team]) m_WinsNumbers[team]->SetNumber(shown);
      }
      m_ShowWinsTally = true;
    }
    return;
  }
  m_Sequence = kArena;
  if (m_Ribbon) m_Ribbon->Reset(0, true);
  if (m_Clipboard) m_Clipboard->SetHeader(act, 0, 2, 0);
  // 0xFFFFFFFF stands for no best player. Left unchanged, it keeps m_HasMvp unset and state 8
  // skips the ribbon step.
  u32 best = 0xFFFFFFFFu;
  m_Game->GetBestPlayerId(&best);
  if (best != 0xFFFFFFFFu)
    if (auto* mvp = dynamic_cast<LivePlayerNode*>(m_Game->FindObjectById(best))) {
      m_HasMvp = true;
      m_MvpTeam = mvp->GetTeam();
      mvp->GetPlayerName(m_MvpName, 33);
    }
  m_ShowWinsTally = true;
  // This piece comes from the factory and is not made anew for this screen, so it is set back to
  // its first frame before the tally is played.
  if (g_AssetFactory)
    if (ScoreArenaWinsPiece* wins = g_AssetFactory->GetScoreArenaWinsPiece()) wins->SetArenaTallyFrameTo0();
  m_ScreenState = 0;
  for (u32 team = 0; team < 2; ++team) {
    m_MatchWins[team] = m_Game->GetMatchWins(team);
    if (g_AssetFactory) {
      m_Meters[team] = g_AssetFactory->CreateScoreMeterPiece();
      m_WinsNumbers[team] = g_AssetFactory->CreateScoreArenaNumbersPiece();
    }
    if (m_Meters[team]) {
      m_Meters[team]->ShowCatActions(team);
      m_Meters[team]->ShowCatDraw(0);
    }
    const u32 shown = i32(team) == m_WinningTeam && m_MatchWins[team] > 0 ? m_MatchWins[team] - 1 : m_MatchWins[team];
    if (m_WinsNumbers[team]) m_WinsNumbers[team]->SetNumber(shown);
  }
  u32 total = 50;
  // Both teams are paced by the higher score, so a point takes equally long on either side and the
  // lower score finishes sooner.
  TallyTiming(m_TeamScores[0] > m_TeamScores[1] ? m_TeamScores[0] : m_TeamScores[1], &total, &m_FramesPerPoint,
              &m_ScoreTextScale);
  for (u32 team = 0; team < 2; ++team) {
    u32 frames = u32(f32(m_TeamScores[team]) * m_FramesPerPoint);
    // With scores 25 and 10 the pace is 50 / 25 = 2 frames a point, giving 50 and 20 frames. The
    // minimum of 5 gives a team with no points a short turn too and keeps TallyFrame's divisor
    // above zero.
    m_TallyFrames[team] = frames < 5 ? 5 : frames;
  }
  BuildArenaRows();
}

// Input and list entries go first, so nothing calls into the node while its pieces are being
// deleted. Input mode 1 replaces the mode 0 set by the constructor. Rows and teams without pieces
// need no check, since deleting null does nothing.
LevelScoreMenuNode::~LevelScoreMenuNode() {
  DisableInput();
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  SetCursorMode(1);
  for (Row& row : m_Rows) {
    delete row.playerPiece;
    delete row.infoPiece;
    row.playerPiece = nullptr;
    row.infoPiece = nullptr;
  }
  for (u32 team = 0; team < 2; ++team) {
    delete m_Meters[team];
    delete m_WinsNumbers[team];
    m_Meters[team] = nullptr;
    m_WinsNumbers[team] = nullptr;
  }
  delete m_Clipboard;
  delete m_CatStamp;
  delete m_Ribbon;
}

void LevelScoreMenuNode::EnableInput() {
  BindButtons(-1);
  BindDirections(-1);
  BindReplay();
}

void LevelScoreMenuNode::DisableInput() {
  UnbindButtons(-1);
  UnbindDirections(-1);
  UnbindReplay();
}

// Also called with no game, in which case the first clip is chosen. The random 0 to 19 becomes a
// two-digit number from 01, so a draw of 4 plays quipFAIL_05.
void LevelScoreMenuNode::StartFailure() {
  m_Sequence = kFailure;
  if (g_AssetFactory)
    if (ScoreSceneFailedPiece* failed = g_AssetFactory->GetScoreSceneFailedPiece()) failed->PlayMain();
  m_ScreenState = kFailureState;
  char name[32];
  std::snprintf(name, sizeof(name), "quipFAIL_%02d", (m_Game ? m_Game->RandInt(0, 19) : 0) + 1);
  PlayNamedQuip(name, 2);
}

// ---- rows ---------------------------------------------------------------------------------------

void LevelScoreMenuNode::BuildStoryRows(bool withLevels) {
  // Fills the rows in the order the game lists its players, for both story and challenge.
  // withLevels collects the finished levels for the door page; without it each row gets its time
  // and gems instead. Needs a non-null m_Game.
  const GameSetup* setup = m_Game->GetSetup();
  const bool community = setup && setup->m_GameType == kGameTypeCommunity;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (m_RowCount < kRows && m_Game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* player = dynamic_cast<LivePlayerNode*>(object);
    // Bots are passed over before a row is claimed, so the used rows stay contiguous from 0 up to
    // m_RowCount.
    if (!player || player->IsBot()) continue;
    Row& row = m_Rows[m_RowCount++];
    player->GetPlayerName(row.name, 33);
    if (g_AssetFactory) row.playerPiece = g_AssetFactory->CreatePlayerPiece();
    if (row.playerPiece) {
      row.playerPiece->SetHead(u32(player->GetHeadFamily()), u32(player->GetHeadIndex()));
      row.playerPiece->SetPlayerState(0);
    }
    if (m_IsOnline) row.hasUserId = player->GetPlatformUserId(&row.userId);
    // Only a local player with a platform user id gets a pad number; StepInput skips rows whose
    // controller is negative.
    if (player->IsLocal() && row.hasUserId) row.controller = i32(player->ControllerSlot());
    row.team = player->GetTeam();
    row.finished = m_Game->GetPlayerProgressState(player->Id());
    // One finisher is enough to mark the whole team as finished, which decides whether Render
    // prints the team's time or the DNF text.
    if (row.finished) m_TeamFinished[row.team & 1] = true;
    if (withLevels) {
      const bool solo = m_Game->GetCampaignPlayerMode() == 1;
      // Bit n stands for level n, and the players' results are merged: if one player has done
      // level 0 and another level 3, the mask is 0x9.
      for (u32 level = 0; level < 15; ++level)
        if (player->GetLevelResult(m_Game->GetHubIndex(), level, solo ? 1 : 0) != 0) m_LevelsDoneMask |= 1u << level;
    } else {
      m_Game->GetPlayerResult(player->Id(), &row.time, &row.gemsBefore, &row.gemsWon);
      if (g_AssetFactory) row.infoPiece = g_AssetFactory->CreateScorePlayerInfoPiece();
      if (row.infoPiece) {
        row.infoPiece->SetGems(row.team, row.gemsBefore, 0, community);
        row.infoPiece->SetColumn(2, community);
      }
      // The flashing runs as long as the richest row needs: with rows that won 1 and 3 gems there
      // are 3 steps, and the first row flashes only in step one.
      if (row.gemsWon > m_StepCount) m_StepCount = row.gemsWon;
    }
  }
}

// Lays the players out by team, two each: team 0 takes rows 0 and 2 (left), team 1 rows 1 and 3
// (right). Bots are included, unlike in BuildStoryRows, and further players of a full team are
// left out.
void LevelScoreMenuNode::BuildArenaRows() {
  const GameSetup* setup = m_Game->GetSetup();
  const bool community = setup && setup->m_GameType == kGameTypeCommunity;
  u32 best = 0xFFFFFFFFu;
  m_Game->GetBestPlayerId(&best);
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (m_Game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* player = dynamic_cast<LivePlayerNode*>(object);
    if (!player) continue;
    const u32 team = player->GetTeam() & 1;
    if (m_TeamRowsUsed[team] >= 2) continue;
    const u32 index = team + 2 * m_TeamRowsUsed[team]++;
    Row& row = m_Rows[index];
    // The count is the highest used index plus one, so it can span an empty row: two players on
    // team 0 alone use rows 0 and 2 and give 3, with row 1 unfilled.
    if (index + 1 > m_RowCount) m_RowCount = index + 1;
    row.isMvp = player->Id() == best;
    player->GetPlayerName(row.name, 33);
    m_Game->GetPlayerResult(player->Id(), &row.time, &row.gemsBefore, &row.gemsWon);
    if (g_AssetFactory) {
      row.playerPiece = g_AssetFactory->CreatePlayerPiece();
      row.infoPiece = g_AssetFactory->CreateScorePlayerInfoPiece();
    }
    if (row.playerPiece) {
      row.playerPiece->SetHead(u32(player->GetHeadFamily()), u32(player->GetHeadIndex()));
      row.playerPiece->SetPlayerState(0);
    }
    if (row.infoPiece) row.infoPiece->SetGems(team, row.gemsBefore, 0, community);
    if (m_IsOnline) row.hasUserId = player->GetPlatformUserId(&row.userId);
    if (player->IsLocal() && row.hasUserId) row.controller = i32(player->ControllerSlot());
    row.team = team;
    // The best player's last gem is held back for state 10, where it flashes with the ribbon, so
    // it must not lengthen the common count.
    const u32 won = row.isMvp && row.gemsWon > 0 ? row.gemsWon - 1 : row.gemsWon;
    if (won > m_StepCount) m_StepCount = won;
  }
}

// ---- the frame ----------------------------------------------------------------------------------

void LevelScoreMenuNode::EndSequence() {
  // Reached when the closing animation is over. A replay asked for earlier is only confirmed here,
  // with Yes (1) selected beforehand; otherwise the screen goes to the finished state, in which
  // Render draws nothing.
  if (m_ReplayRequested) {
    m_ScreenState = kReplayQuestionState;
    m_Selection = 1;
    if (g_AssetFactory)
      if (MenuConfirmPiece* box = g_AssetFactory->GetMenuConfirmPiece()) {
        box->SetMainFrame(6);
        box->ShowYesNo(1);
      }
  } else {
    m_ScreenState = kFinishedState;
  }
}

// Common exit of the arena, story and challenge sequences. The counter restarts because state 11
// times the wins count from this moment.
void LevelScoreMenuNode::FlyOff() {
  if (m_Clipboard) m_Clipboard->ShowFlyOff();
  m_ScreenState = 11;
  m_FrameCounter = 0;
}

// Advances one team's count by a frame, in calls and not in dt. With 25 points over 50 frames,
// frame 30 shows 25 * 30 / 50 = 15, and the last frame gives exactly the full score. The product
// is taken in 64 bits so it cannot overflow.
void LevelScoreMenuNode::TallyFrame(u32 team) {
  ++m_FrameCounter;
  const u32 frames = m_TallyFrames[team] ? m_TallyFrames[team] : 1;
  m_ShownScore[team] = u32(u64(m_TeamScores[team]) * m_FrameCounter / frames);
  if (m_Meters[team])
    m_Meters[team]->ShowCatDraw(u32(f32(m_TeamScores[team]) * f32(m_FrameCounter) * m_FramesPerPoint / f32(frames)));
  // Spreads the crayon sounds unevenly. The frame that plays one draws the next wait, so a draw of
  // 15 brings the next sound 16 frames later.
  if (m_TickCountdown == 0) {
    PlaySound(kCrayonSound);
    m_TickCountdown = SharedRandom.RandomInt(11, 20);
  } else {
    --m_TickCountdown;
  }
}

// Each grade has its own number of clips, numbered from 01, hence the + 1 on the zero-based draw.
// The ribbon sound is played along with the voice.
void LevelScoreMenuNode::PlayGradeQuip() {
  const char* prefix;
  i32 index;
  switch (m_Grade) {
    case 4: prefix = "quipSCORE_Aplus_"; index = m_Game ? m_Game->RandInt(0, 28) : 0; break;
    case 3: prefix = "quipSCORE_A_"; index = m_Game ? m_Game->RandInt(0, 27) : 0; break;
    case 2: prefix = "quipSCORE_B_"; index = m_Game ? m_Game->RandInt(0, 24) : 0; break;
    default: prefix = "quipSCORE_C_"; index = m_Game ? m_Game->RandInt(0, 26) : 0; break;
  }
  char name[40];
  std::snprintf(name, sizeof(name), "%s%02d", prefix, index + 1);
  PlayNamedQuip(name, 2);
  PlaySound(kRibbonSound);
}

// Moves the current sequence on by one frame. A state waits for its piece to report that it is
// done or for m_FrameCounter to reach a count; a missing piece counts as done, so the sequence
// cannot hang on it. Frame counts are Update calls, whatever dt is.
void LevelScoreMenuNode::StepState(f32 dt) {
  // Starts one stamp on the clipboard. Resetting the counter and arming m_SoundPending belong
  // together, because stampSound plays once, when the counter has reached 10, as the hand comes
  // down.
  auto stamp = [&](u32 gems) {
    if (m_Clipboard) m_Clipboard->SetGemCount(gems);
    if (m_CatStamp) m_CatStamp->Stamp(gems);
    m_FrameCounter = 0;
    m_SoundPending = true;
  };
  auto stampSound = [&]() {
    if (m_SoundPending && m_FrameCounter >= 10) {
      PlaySound(kStampSound);
      m_SoundPending = false;
    }
  };
  auto stampDone = [&]() { return !m_CatStamp || m_CatStamp->IsHandStampDone(); };
  auto showRibbon = [&]() {
    if (m_Ribbon) m_Ribbon->Show();
    m_ScreenState = 16;
    m_FrameCounter = 0;
    m_SoundPending = true;
  };
  ScoreMeterPiece* meter0 = m_Meters[0];
  ScoreMeterPiece* meter1 = m_Meters[1];
  ScoreArenaWinsPiece* wins = g_AssetFactory ? g_AssetFactory->GetScoreArenaWinsPiece() : nullptr;
  switch (m_ScreenState) {
    // States 0 to 6 take the teams in turn: the clipboard slides in, the hand approaches the first
    // meter, draws and withdraws, and only then does the second meter start.
    case 0:
      if (!m_Clipboard || m_Clipboard->IsScoreSlideDone()) {
        if (meter0) meter0->StartCatHandTowards();
        m_ScreenState = 1;
      }
      break;
    case 1:
      if (!meter0 || meter0->IsCatHandTowardsDone()) {
        if (meter0) meter0->StartCatDraw();
        m_ScreenState = 2;
        m_FrameCounter = 0;
      }
      break;
    case 2:
      TallyFrame(0);
      if (m_FrameCounter >= m_TallyFrames[0]) {
        if (meter0) meter0->StartCatHandAway();
        m_ScreenState = 3;
      }
      break;
    case 3:
      if (!meter0 || meter0->IsCatHandAwayDone()) {
        if (meter1) meter1->StartCatHandTowards();
        m_ScreenState = 4;
      }
      break;
    case 4:
      if (!meter1 || meter1->IsCatHandTowardsDone()) {
        if (meter1) meter1->StartCatDraw();
        m_ScreenState = 5;
        m_FrameCounter = 0;
      }
      break;
    case 5:
      TallyFrame(1);
      if (m_FrameCounter >= m_TallyFrames[1]) {
        if (meter1) meter1->StartCatHandAway();
        m_ScreenState = 6;
      }
      break;
    case 6:
      if (!meter1 || meter1->IsCatHandAwayDone()) {
        m_FrameCounter = 0;
        // A winner outside 0 and 1 means no team won, so no score is circled. The check also
        // guards the use of the value as an index into m_Meters.
        if (m_WinningTeam < 0 || m_WinningTeam > 1) {
          m_ScreenState = 8;
        } else {
          if (m_Meters[m_WinningTeam]) m_Meters[m_WinningTeam]->PlayCircle();
          m_ScreenState = 7;
        }
      }
      break;
    case 7:
      if (m_WinningTeam < 0 || m_WinningTeam > 1 || !m_Meters[m_WinningTeam] || m_Meters[m_WinningTeam]->IsCircleDone()) {
        m_ScreenState = 8;
        m_FrameCounter = 0;
      }
      break;
    case 8:
      ++m_FrameCounter;
      // A gem step comes every 51 frames, the first one after a full interval. The counter is not
      // reset between steps, so they fall on frames 51, 102, 153 and so on.
      if (m_FrameCounter % 51 != 0) break;
      if (m_Step >= m_StepCount) {
        if (m_HasMvp) {
          if (m_Ribbon) m_Ribbon->Show();
          m_ScreenState = 10;
          m_FrameCounter = 0;
        } else {
          FlyOff();
          if (wins) wins->PlayArenaTally();
        }
        break;
      }
      for (u32 i = 0; i < kRows; ++i) {
        Row& row = m_Rows[i];
        // All rows flash together, each its own next gem. A best player with 5 gems before and 3
        // won flashes gems 5 and 6 here, and gem 7 follows in state 10.
        const u32 won = row.isMvp && row.gemsWon > 0 ? row.gemsWon - 1 : row.gemsWon;
        if (won > m_Step && row.infoPiece) row.infoPiece->FlashGem(row.gemsBefore + m_Step);
      }
      ++m_Step;
      break;
    case 10:
      if (m_Ribbon) m_Ribbon->Update(dt);
      ++m_FrameCounter;
      // The held-back gem and its sound come at frame 40, once the ribbon has had time to appear,
      // and the picture then stands until frame 180.
      if (m_FrameCounter == 40) {
        for (Row& row : m_Rows)
          if (row.isMvp && row.infoPiece) row.infoPiece->FlashGem(row.gemsBefore + row.gemsWon - 1);
        PlaySound(kMvpSound);
      }
      if (m_FrameCounter > 180) {
        FlyOff();
        if (wins) wins->PlayArenaTally();
      }
      break;
    case 11:
      if (wins) wins->Update(dt);
      if (m_ShowWinsTally) {
        for (auto* number : m_WinsNumbers)
          if (number) number->Update(dt);
        ++m_FrameCounter;
        // Without a winner no number counts up. The count starts once, 60 frames after the fly-off
        // began, while the wins piece plays its own tally.
        if (m_WinningTeam >= 0 && m_WinningTeam < 2 && m_WinsNumbers[m_WinningTeam]) {
          if (m_FrameCounter == 60 && !m_WinsCountStarted) {
            m_WinsNumbers[m_WinningTeam]->StartCount();
            m_WinsCountStarted = true;
          }
          m_WinsNumbers[m_WinningTeam]->Update(dt);
        }
        if (!wins || wins->IsArenaTallyDone()) EndSequence();
      } else if (!m_Clipboard || m_Clipboard->IsFlyOffDone()) {
        EndSequence();
      }
      break;
    case 12:
      if (!m_Clipboard || m_Clipboard->IsScoreSlideDone()) {
        m_ScreenState = 13;
        m_FrameCounter = 0;
        m_SoundPending = true;
      }
      break;
    case 13:
      if (m_CatStamp) m_CatStamp->Update(dt);
      ++m_FrameCounter;
      stampSound();
      // At step 0 nothing has been stamped yet, so there is no stamp to wait for. With 3 gems and
      // both extras the stamps run 1, 2, 3, then 8 for the bonus item and 9 for the par time, and
      // then the ribbon appears.
      if (m_Step == 0 || stampDone()) {
        if (m_Step < m_StepCount) {
          ++m_Step;
          stamp(m_Step);
        } else if (m_HasBonusItem) {
          stamp(8);
          m_ScreenState = 14;
        } else if (m_UnderParTime) {
          stamp(9);
          m_ScreenState = 15;
        } else {
          showRibbon();
        }
      }
      break;
    case 14:
      if (m_CatStamp) m_CatStamp->Update(dt);
      ++m_FrameCounter;
      stampSound();
      if (stampDone()) {
        if (m_UnderParTime) {
          stamp(9);
          m_ScreenState = 15;
        } else {
          showRibbon();
        }
      }
      break;
    case 15:
      if (m_CatStamp) m_CatStamp->Update(dt);
      ++m_FrameCounter;
      stampSound();
      if (stampDone()) showRibbon();
      break;
    case 16:
      if (m_Ribbon) m_Ribbon->Update(dt);
      ++m_FrameCounter;
      if (m_SoundPending && m_FrameCounter >= 10) {
        PlayGradeQuip();
        m_SoundPending = false;
      }
      if (!m_Ribbon || m_Ribbon->IsRibbonAppearDone()) {
        // Only these levels go on to the page of doors; the others, such as 9, 10 and 14, fly off
        // straight after the ribbon.
        const bool doors = (m_LevelNumber >= 0 && m_LevelNumber <= 8) || (m_LevelNumber >= 11 && m_LevelNumber <= 13);
        if (doors) {
          if (m_Clipboard) m_Clipboard->PlayPaperFlip();
          m_SoundPending = true;
          m_ScreenState = 17;
          m_FrameCounter = 0;
        } else {
          FlyOff();
        }
      }
      break;
    case 17: {
      if (m_CatStamp) m_CatStamp->Update(dt);
      // The flip frame is kept in a member because DrawRows and Render use it to hide what is on
      // the torn page. Without a clipboard 11 is taken, which counts as fully flipped.
      m_PaperFlipFrame = m_Clipboard ? m_Clipboard->GetPaperFlipFrame() : 11;
      if (m_SoundPending && m_PaperFlipFrame >= 4) {
        PlaySound(kPageTearSound);
        m_SoundPending = false;
      }
      // The doors of the levels already done appear from flip frame 11 on. This level's own door
      // is stamped only when the flip has ended, together with the hand in state 18.
      if (m_PaperFlipFrame >= 11 && m_Clipboard) m_Clipboard->StampDoors(u32(m_LevelNumber), m_LevelsDoneMask);
      if (!m_Clipboard || m_Clipboard->IsPaperFlipDone()) {
        if (m_Clipboard) m_Clipboard->StampDoor(u32(m_LevelNumber));
        if (g_AssetFactory)
          if (ScoreDoorCrossoutPiece* crossout = g_AssetFactory->GetScoreDoorCrossoutPiece())
            crossout->ShowHandStamp(u32(m_LevelNumber));
        m_FrameCounter = 0;
        m_SoundPending = true;
        m_ScreenState = 18;
      }
      break;
    }
    case 18:
      if (g_AssetFactory)
        if (ScoreDoorCrossoutPiece* crossout = g_AssetFactory->GetScoreDoorCrossoutPiece()) crossout->Update(dt);
      ++m_FrameCounter;
      stampSound();
      if (m_FrameCounter > 100) FlyOff();
      break;
    case 19:
      if (!m_Clipboard || m_Clipboard->IsScoreSlideDone()) {
        if (g_AssetFactory)
          if (ScoreTimeCatHandPiece* hand = g_AssetFactory->GetScoreTimeCatHandPiece()) hand->PlayWinner();
        m_ScreenState = 20;
      }
      break;
    case 20: {
      ScoreTimeCatHandPiece* hand = g_AssetFactory ? g_AssetFactory->GetScoreTimeCatHandPiece() : nullptr;
      if (hand) hand->Update(dt);
      if (!hand || hand->IsWinnerDone()) {
        m_ScreenState = 21;
        m_FrameCounter = 0;
      }
      break;
    }
    case 21:
      ++m_FrameCounter;
      if (m_FrameCounter % 51 != 0) break;
      // Works like state 8, but without a best player, so each row flashes all the gems it won.
      if (m_Step < m_StepCount) {
        for (Row& row : m_Rows)
          if (row.gemsWon > m_Step && row.infoPiece) row.infoPiece->FlashGem(row.gemsBefore + m_Step);
        ++m_Step;
      } else {
        FlyOff();
        if (m_ShowWinsTally && wins) wins->PlayArenaTally();
      }
      break;
    case kFailureState: {
      ScoreSceneFailedPiece* failed = g_AssetFactory ? g_AssetFactory->GetScoreSceneFailedPiece() : nullptr;
      if (failed) failed->Update(dt);
      if (!failed || failed->IsMainDone()) EndSequence();
      break;
    }
    case kReplayQuestionState:
      if (g_AssetFactory)
        if (MenuConfirmPiece* box = g_AssetFactory->GetMenuConfirmPiece()) box->Update(dt);
      break;
    default: break;
  }
}

void LevelScoreMenuNode::StepInput() {
  const u32 s = m_ScreenState;
  // The states in which the player rows are on screen.
  const bool cursor = (s >= 1 && s <= 10) || (s >= 13 && s <= 17) || s == 20 || s == 21;
  if (cursor && m_IsOnline) {
    // The rows form a two by two grid, 0 and 1 above 2 and 3. Up and down therefore move by 2,
    // left and right by 1, and a move is refused when the target row has no user id.
    auto hasId = [&](i32 row) { return row >= 0 && row < i32(kRows) && m_Rows[row].hasUserId; };
    bool moved = true;
    if (WasPressed(kMenuDown, -1)) {
      if (m_Selection < 0) m_Selection = 0;
      else if (m_Selection < 2 && hasId(m_Selection + 2)) m_Selection += 2;
    } else if (WasPressed(kMenuUp, -1)) {
      if (m_Selection < 0) m_Selection = 0;
      else if (m_Selection > 1 && hasId(m_Selection - 2)) m_Selection -= 2;
    } else if (WasPressed(kMenuRight, -1)) {
      if (m_Selection < 0) m_Selection = 0;
      else if (m_Selection < 3 && hasId(m_Selection + 1)) m_Selection += 1;
    } else if (WasPressed(kMenuLeft, -1)) {
      if (m_Selection < 0) m_Selection = 0;
      else if (m_Selection > 0 && hasId(m_Selection - 1)) m_Selection -= 1;
    } else {
      moved = false;
    }
    // A direction press takes the whole frame, even when the cursor could not move, so a replay
    // key pressed with it is not read as a profile request.
    if (!moved && hasId(m_Selection))
      for (const Row& row : m_Rows)
        if (row.controller >= 0 && WasPressed(kActionReplay, row.controller))
          // The platform has no in-game overlay for another player's profile.
          LogDebug("LevelScoreMenuNode: profile of user %llx asked for by pad %d (no profile page here)\n",
                   static_cast<unsigned long long>(m_Rows[m_Selection].userId), row.controller);
    return;
  }
  if (s != kReplayQuestionState) return;
  // While an overlay is open its key presses must not also answer the question underneath.
  if (IsPlatformOverlayActive() || IsMessageOverlayActive()) return;
  MenuConfirmPiece* box = g_AssetFactory ? g_AssetFactory->GetMenuConfirmPiece() : nullptr;
  if (WasPressed(kMenuRight, -1) && m_Selection == 0) {
    m_Selection = 1;
    if (box) box->ShowYesNo(1);
  } else if (WasPressed(kMenuLeft, -1) && m_Selection == 1) {
    m_Selection = 0;
    if (box) box->ShowYesNo(0);
  } else if (WasPressed(kMenuAccept, -1)) {
    // Selection 1 is Yes. Either answer ends in the finished state; Yes additionally asks the game
    // for the replay.
    if (m_Selection == 1 && m_Game) m_Game->RequestReplayLevel();
    m_ScreenState = kFinishedState;
  }
}

int LevelScoreMenuNode::Update(f32 dt) {
  NoOpUpdate();
  if (m_Clipboard) m_Clipboard->Update(dt);
  for (auto* meter : m_Meters)
    if (meter) meter->Update(dt);
  for (Row& row : m_Rows) {
    if (row.playerPiece) row.playerPiece->Update(dt);
    if (row.infoPiece) row.infoPiece->Update(dt);
  }
  // The press is only remembered, since the animation is to play to its end before EndSequence
  // asks. Reading it before StepState lets a press on the last frame still count.
  if (!m_IsOnline && m_ScreenState >= 12 && m_ScreenState <= 22 && m_ReplayAllowed && WasPressed(kActionReplay, -1))
    m_ReplayRequested = true;
  StepState(dt);
  StepInput();
  return 0;
}

// ---- drawing ------------------------------------------------------------------------------------

void LevelScoreMenuNode::DrawReplayPrompt() {
  if (m_IsOnline || !g_AssetFactory) return;
  MenuButtonsPiece* buttons = g_AssetFactory->GetMenuButtonsPiece();
  if (!buttons) return;
  // Things on the clipboard use depths more negative than its -970000; the control on the bar lies
  // at -975000 or at the bar's own depth.
  buttons->DrawBar(18, -973000.0f);
  DrawText(-0.21f, -0.89f, 1.0f, 1.2f, kBlack, TextA(kTextReplayPrompt), kAlignLeft, -973000.0f, 0.5f);
  // The bar's cap holds the replay control: the bound key's name on the keyboard, the pad's button
  // (Y, the round button of the shared button piece) on a pad.
  if (g_KeyboardPrompts) {
    DrawKeyPrompt(kKeyBindingsMenus, kReplayKeySlot, -0.305f, -0.83f, -973000.0f, false, nullptr, 1.0f);
  } else if (ButtonPiece* button = g_AssetFactory->GetButtonPiece()) {
    constexpr u32 kRoundY = 3;  // the button piece's round Y button
    if (PadInputOfKeySlot(kReplayKeySlot) == kRawY) {
      button->SetButtonType(kRoundY);
      button->DrawAt(-0.305f, -0.845f, g_ScreenCamera, false, -975000.0f, kWhite, 0, 0);
    }
  }
}

void LevelScoreMenuNode::DrawRows(bool arena) {
  for (u32 i = 0; i < kRows; ++i) {
    const Row& row = m_Rows[i];
    const bool even = (i & 1) == 0;
    const f32 y = i < 2 ? 0.185f : -0.09f;
    if (arena) {
      const f32 x = even ? -0.42f : 0.42f;
      DrawPiece(row.infoPiece, x, y, -971000.0f);
      if (row.playerPiece) {
        DrawText(x - (even ? 0.19f : 0.18f), y + 0.115f, 1.0f, 1.0f, kNameColour, row.name, kAlignLeft, -972000.0f, 0.37f);
        row.playerPiece->DrawHead(g_ScreenCamera, 1.5f, x + (even ? -0.185f : 0.185f), y + 0.12f, 0, -972000.0f,
                                  m_TeamColour[row.team & 1]);
      }
      // The ribbon is drawn beside the best player's card only in state 10, the state that plays
      // it.
      if (m_ScreenState == 10 && row.isMvp && m_Ribbon) DrawPiece(m_Ribbon, x + (even ? -0.37f : 0.36f), y + 0.2f, -975000.0f);
      if (m_IsOnline && i32(i) == m_Selection && g_AssetFactory)
        if (ButtonPiece* button = g_AssetFactory->GetButtonPiece()) {
          // The sign holds the pad's glyph of the bound button, or on the keyboard the key's name.
          const f32 bx = even ? -0.67f : 0.69f;
          button->SetButtonType(PromptSignType(0, g_KeyboardPrompts, PadInputOfKeySlot(kReplayKeySlot)));
          button->DrawAt(bx, y + 0.01f, g_ScreenCamera, false, -975000.0f, kWhite, 0, 0);
          if (g_KeyboardPrompts)
            DrawKeyPrompt(kKeyBindingsMenus, kReplayKeySlot, bx, y + 0.14f, -980000.0f, false, nullptr, 0.7f);
        }
    } else {
      const f32 x = (i == 0 || i == 2) ? -0.34f : 0.34f;
      // As the page tears, the rows vanish one by one, the lower ones first and the right before
      // the left: row 3 is gone from flip frame 3, row 2 from 4, row 1 from 6 and row 0 from 8.
      static const u32 kFlipLimit[kRows] = {8, 6, 4, 3};
      if (!row.playerPiece || m_PaperFlipFrame >= kFlipLimit[i]) continue;
      DrawText(x - 0.19f, y + 0.115f, 1.0f, 1.0f, kNameColour, row.name, kAlignLeft, -972000.0f, 0.37f);
      row.playerPiece->DrawHead(g_ScreenCamera, 1.5f, x - 0.185f, y + 0.12f, 0, -972000.0f, m_TeamColour[row.team & 1]);
    }
  }
}

int LevelScoreMenuNode::Render(int, f32) {
  const u32 s = m_ScreenState;
  if (s == kFinishedState) return 0;
  const f32 sx = LanguageWidthScale[LanguageIndex];
  // While the clipboard slides in or flies off it is drawn without rows or stamps, since those are
  // placed at fixed screen positions and would not move with it.
  if (s == 0 || s == 12 || s == 19 || (s == 11 && !m_ShowWinsTally)) {
    DrawPiece(m_Clipboard, 0, 0, -970000.0f);
    if (s == 11 || s == 12) DrawReplayPrompt();
    return 0;
  }
  if (s >= 1 && s <= 10) {
    DrawPiece(m_Clipboard, 0, 0, -970000.0f);
    DrawRows(true);
    for (u32 team = 0; team < 2; ++team) DrawPiece(m_Meters[team], 0, 0, -973000.0f, m_TeamColour[team]);
    DrawNumber(-0.09f, 0.36f, m_ScoreTextScale, kWhite, m_ShownScore[0], -973000.0f);
    DrawNumber(0.09f, 0.36f, m_ScoreTextScale, kWhite, m_ShownScore[1], -973000.0f);
    return 0;
  }
  if (s == 11) {
    if (g_AssetFactory) {
      DrawPiece(g_AssetFactory->GetScoreArenaWinsPiece(), 0, 0, -970000.0f);
      DrawPiece(g_AssetFactory->GetScoreArenaCupPiece(), 0, 0, -972000.0f);
    }
    DrawPiece(m_WinsNumbers[0], -0.475f, 0.146f, -974000.0f, m_TeamColour[0]);
    DrawPiece(m_WinsNumbers[1], 0.535f, 0.146f, -974000.0f, m_TeamColour[1]);
    return 0;
  }
  if (s >= 13 && s <= 17) {
    DrawPiece(m_Clipboard, 0, 0, -970000.0f);
    DrawRows(false);
    DrawReplayPrompt();
    // The stamp is left out once the page turns, and the ribbon goes at flip frame 5, with the
    // page it lies on.
    if (s != 17) DrawPiece(m_CatStamp, 0, 0, -975000.0f);
    if (m_PaperFlipFrame < 5) DrawPiece(m_Ribbon, 0.24f, -0.44f, -975000.0f);
    return 0;
  }
  if (s == 18) {
    DrawPiece(m_Clipboard, 0, 0, -970000.0f);
    DrawReplayPrompt();
    if (g_AssetFactory) DrawPiece(g_AssetFactory->GetScoreDoorCrossoutPiece(), 0, 0, -975000.0f);
    return 0;
  }
  if (s == 20 || s == 21) {
    DrawPiece(m_Clipboard, 0, 0, -970000.0f);
    ScoreTimeStampPiece* stamp = g_AssetFactory ? g_AssetFactory->GetScoreTimeStampPiece() : nullptr;
    char16_t text[32];
    if (m_TeamCount == 2) {
      DrawPiece(stamp, -0.315f, 0.22f, -972000.0f, m_TeamColour[0]);
      DrawPiece(stamp, 0.315f, 0.22f, -972000.0f, m_TeamColour[1]);
      // In a challenge the team scores are times in hundredths, so they go through TimeToText like
      // the players' own times.
      TimeToText(text, 32, m_TeamScores[0], m_TeamFinished[0]);
      DrawText(-0.42f, 0.19f, 1.0f, 1.0f, kBlack, text, kAlignLeft, -973000.0f);
      TimeToText(text, 32, m_TeamScores[1], m_TeamFinished[1]);
      DrawText(0.22f, 0.19f, 1.0f, 1.0f, kBlack, text, kAlignLeft, -973000.0f);
    } else {
      DrawPiece(stamp, 0, 0.22f, -972000.0f, m_TeamColour[0]);
      TimeToText(text, 32, m_TeamScores[0], m_TeamFinished[0]);
      DrawText(-0.1f, 0.19f, 1.0f, 1.0f, kBlack, text, kAlignLeft, -973000.0f);
    }
    static const f32 kRowY[kRows] = {-0.413f, -0.563f, -0.713f, -0.863f};
    for (u32 i = 0; i < m_RowCount && i < kRows; ++i) {
      const Row& row = m_Rows[i];
      const f32 y = kRowY[i];
      DrawPiece(row.infoPiece, -0.3635f, y, -971000.0f);
      if (row.playerPiece) {
        DrawText(-0.4635f, y + 0.24f, 1.0f, 1.0f, kNameColour, row.name, kAlignLeft, -973000.0f, 0.37f);
        row.playerPiece->DrawHead(g_ScreenCamera, 1.5f, -0.5585f, y + 0.13f, 0, -972000.0f, m_TeamColour[row.team & 1]);
      }
      TimeToText(text, 32, row.time, row.finished != 0);
      DrawText(0.1365f, y + 0.16f, 1.0f, 1.0f, kBlack, text, kAlignLeft, -973000.0f);
    }
    if (m_WinningTeam >= 0 && m_WinningTeam < 2 && g_AssetFactory) {
      // The hand points at the winner's stamp, so its x must match the stamp positions above: the
      // middle for a single team, otherwise 0.315 to the team's side.
      const f32 x = m_TeamCount == 1 ? 0.0f : (m_WinningTeam == 0 ? -0.315f : 0.315f);
      DrawPiece(g_AssetFactory->GetScoreTimeCatHandPiece(), x, 0.22f, -975000.0f, m_TeamColour[m_WinningTeam]);
    }
    return 0;
  }
  if (s == kFailureState) {
    if (g_AssetFactory) DrawPiece(g_AssetFactory->GetScoreSceneFailedPiece(), 0, 0, -970000.0f);
    if (m_ReplayAllowed) DrawReplayPrompt();
    return 0;
  }
  if (s == kReplayQuestionState) {
    const char16_t* header = g_StringTableB ? g_StringTableB->GetString(kTextReplayHeader) : u"";
    DrawText(0, 0.55f, 2.5f, 2.5f, kWhite, header, kAlignCentre, -973000.0f, 2.2f);
    if (g_AssetFactory)
      if (MenuConfirmPiece* box = g_AssetFactory->GetMenuConfirmPiece()) box->Draw(-973000.0f);
    DrawText(0, 0.35f, 1.5f, 1.5f, kWhite, TextA(kTextReplayQuestion), kAlignCentre, -973000.0f, 1.8f);
    // Only the answer currently selected is written out, and it changes as the selection moves.
    DrawText(0, 0.15f, 1.5f, 1.5f, kWhite, TextA(m_Selection == 1 ? kTextReplayYes : kTextReplayNo), kAlignCentre,
             -973000.0f, 1.8f);
  }
  (void)sx;
  (void)kAlignRight;
  return 0;
}
