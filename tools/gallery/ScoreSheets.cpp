// The gallery's pictures of the score screens (see ScoreSheets.h).
#include "ScoreSheets.h"

#include <string>

#include "Core/CameraView.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/ScreenFontMgr.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/MenuNodes/LevelScoreMenuNode.h"
#include "Nodes/MenuNodes/SequenceScoreMenuNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Effects/CurtainsPiece.h"

namespace gallery {
namespace {

constexpr f32 kStep = 1.0f / 60;

// The players' heads: one of each family's first shapes, each with a face of its own.
constexpr u8 kHeads[4][2] = {{0, 3}, {1, 9}, {2, 17}, {3, 26}};

struct Match {
  GameSetup setup;
  GameNode* game = nullptr;
  LivePlayerNode* player[4] = {};
  u32 players = 4;

  ~Match() { delete game; }
  // A game of the type on a small level of its mode with four players, two a team when teams is
  // set; false when the level cannot be built.
  bool Make(u32 gameType, bool story, const std::string& header, const std::string& row, i16 levelId, bool teams,
            u32 count = 4) {
    setup.m_GameType = gameType;
    setup.m_IsStory = story;
    players = count < 4 ? count : 4;
    for (u32 slot = 0; slot < players; ++slot) {
      setup.m_Players[slot].m_Present = 1;
      setup.m_Players[slot].m_Team = teams ? u8(slot & 1) : 0;
    }
    game = new GameNode(MainRenderer, nullptr, &setup);
    auto* map = new MapNode(game->Context());
    game->SetMap(map);
    const std::string wall(row.size(), '#');
    MapTextLevel level;
    std::string error;
    if (!CompileMapText(header + "\ngrid\n" + wall + "\n" + row + "\n" + wall + "\n", &level, &error)) return false;
    if (map->SetMapData(level.m_MapData.data(), u32(level.m_MapData.size()), levelId, false, nullptr) != 0) return false;
    for (u32 slot = 0; slot < players; ++slot) {
      auto* p = new LivePlayerNode(game->Context(), slot);
      p->SetState(PS_IdleStand);
      p->SetOutOfPlay(0);
      p->SetPositionIfLocal(1.5f + 2 * f32(slot), 1.5f);
      p->SetTeam(teams ? u8(slot & 1) : 0);
      p->SetHead(kHeads[slot][0], kHeads[slot][1]);
      player[slot] = p;
      if (LevelPlayerRecord* r = Record(slot)) r->m_Team = teams ? u8(slot & 1) : 0;
    }
    return true;
  }
  LevelPlayerRecord* Record(u32 slot) { return game->FindPlayerRecord(player[slot]->NetId()); }
};

// Steps a level score screen until it is in the state, then `more` frames while it stays there.
void RunTo(LevelScoreMenuNode* screen, u32 state, u32 more) {
  for (u32 i = 0; i < 4000 && screen->GetScreenState() != state; ++i) screen->Update(kStep);
  for (u32 i = 0; i < more && screen->GetScreenState() == state; ++i) screen->Update(kStep);
}

// The screen drawn over the closed curtains, its text last, into a target of the screen's size.
bool Draw(ObjectNode* screen, bool curtains, Image* out) {
  PlatformRenderer* r = MainRenderer;
  u32 width = 1280, height = 720;
  r->GetBackBufferSize(&width, &height);
  CurtainsPiece* shared = g_AssetFactory ? g_AssetFactory->GetCurtainsPiece() : nullptr;
  CurtainsPiece* closed = curtains && shared ? new CurtainsPiece(*shared) : nullptr;
  if (closed) {
    closed->CloseFast();
    for (u32 i = 0; i < 120 && !closed->IsCloseDone(); ++i) closed->Update(kStep);
  }
  PlatformTexture* target = r->BeginRenderToTexture(width, height);
  bool ok = target != nullptr;
  if (ok) {
    if (g_ScreenFontMgr) g_ScreenFontMgr->Update(0);
    if (closed) closed->DrawAt(0, 0, g_ScreenCamera, false, -900000.0f, 0xFFFFFFFFu, 0, 0);
    screen->Render(0, 0);
    if (g_ScreenFontMgr) g_ScreenFontMgr->Render();
    r->EndRenderToTexture();
    ok = r->ReadTexture(target, out);
    r->ReleaseTexture(target);
  }
  delete closed;
  return ok;
}

bool Story(u32 count, Image* out) {
  Match m;
  if (!m.Make(kGameTypeMainStory, true, "mode story\ntime 30", "#S*s*S*s*E#", 2, false, count)) return false;
  // Three gems, the yarn and the exit under the par time: grade A.
  for (u32 g = 0; g < 3; ++g) (void)m.game->CollectGem(m.player[g % m.players]->NetId(), 0, false);
  (void)m.game->CollectGem(m.player[3 % m.players]->NetId(), 1, false);
  for (u32 slot = 0; slot < m.players; ++slot) m.game->SetPlayerProgress(m.player[slot]->NetId(), 2, 0, 1);
  m.game->ComputeLevelResults();
  auto* screen = new LevelScoreMenuNode(MainRenderer, m.game, 2);
  RunTo(screen, 16, 40);
  const bool ok = Draw(screen, true, out);
  delete screen;
  return ok;
}

// An arena match of gold: team 1 has won two rounds and team 0 one, and wins this one 132 to 47.
bool Arena(bool winsBoard, u32 count, Image* out) {
  Match m;
  if (!m.Make(kGameTypeGrabGold, false, "mode gold", "#1.2.1.2E#", 4, count > 1, count)) return false;
  const u16 earlier[3][2] = {{20, 31}, {44, 12}, {18, 60}};
  for (const auto& round : earlier) {
    m.game->GetTeamScores()[0] = round[0];
    m.game->GetTeamScores()[1] = round[1];
    m.game->ComputeLevelResults();
  }
  const u32 mvp[4] = {4, 6, 11, 5}, team[4] = {21, 58, 26, 74}, before[4] = {1, 2, 0, 1};
  for (u32 slot = 0; slot < m.players; ++slot)
    if (LevelPlayerRecord* r = m.Record(slot)) {
      r->m_MvpPoints = mvp[slot];
      r->m_TeamPoints = team[slot];
    }
  m.game->GetTeamScores()[0] = 47;
  m.game->GetTeamScores()[1] = 132;
  m.game->ComputeLevelResults();
  for (u32 slot = 0; slot < m.players; ++slot)
    if (LevelPlayerRecord* r = m.Record(slot)) r->m_LevelBest = before[slot];
  auto* screen = new LevelScoreMenuNode(MainRenderer, m.game, 4);
  if (winsBoard) RunTo(screen, 11, 200);
  else RunTo(screen, 10, 60);
  const bool ok = Draw(screen, !winsBoard, out);
  delete screen;
  return ok;
}

bool Challenge(Image* out) {
  Match m;
  if (!m.Make(kGameTypeChallenge, false, "mode challenge", "#1.2.1.2E#", 4, true)) return false;
  const u32 times[4] = {4123, 4731, 3988, 0};
  for (u32 slot = 0; slot < 4; ++slot)
    if (LevelPlayerRecord* r = m.Record(slot)) {
      r->m_TeamPoints = times[slot];
      r->m_Finished = slot != 3;
    }
  m.game->ComputeChallengeResults();
  const u32 won[4] = {2, 1, 3, 0}, before[4] = {1, 2, 0, 1};
  for (u32 slot = 0; slot < 4; ++slot)
    if (LevelPlayerRecord* r = m.Record(slot)) {
      r->m_LevelAward = won[slot];
      r->m_LevelBest = before[slot];
    }
  auto* screen = new LevelScoreMenuNode(MainRenderer, m.game, 4);
  RunTo(screen, 21, 200);
  const bool ok = Draw(screen, true, out);
  delete screen;
  return ok;
}

bool Tally(Image* out) {
  Match m;
  if (!m.Make(kGameTypeGrabGold, false, "mode gold", "#1.2.1.2E#", 4, true)) return false;
  const u32 points[4] = {120, 35, 200, 80};
  for (u32 slot = 0; slot < 4; ++slot)
    if (LevelPlayerRecord* r = m.Record(slot)) r->m_BonusPoints = points[slot];
  auto* tally = new SequenceScoreMenuNode(MainRenderer, m.game, 0);
  // The curtains stand open in the walk; the tally runs through its growth to the dropped stars.
  for (u32 i = 0; i < 4000 && tally->GetScreenState() != 5; ++i) tally->Update(kStep);
  for (u32 i = 0; i < 330; ++i) tally->Update(kStep);
  const bool ok = Draw(tally, false, out);
  delete tally;
  return ok;
}

}  // namespace

bool DrawScoreSheet(ScoreSheet sheet, Image* out) {
  if (!MainRenderer || !out || !g_AssetFactory) return false;
  switch (sheet) {
    case ScoreSheet::kStory: return Story(4, out);
    case ScoreSheet::kStoryOne: return Story(1, out);
    case ScoreSheet::kArena: return Arena(false, 4, out);
    case ScoreSheet::kArenaOne: return Arena(false, 1, out);
    case ScoreSheet::kArenaWins: return Arena(true, 4, out);
    case ScoreSheet::kChallenge: return Challenge(out);
    case ScoreSheet::kTally: return Tally(out);
  }
  return false;
}

}  // namespace gallery
