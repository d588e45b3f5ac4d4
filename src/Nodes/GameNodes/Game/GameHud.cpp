/*
 * Draws the score panel and money counters over a level and runs the act-name signs.
 * GameNode::UpdateBase hands SetShownPlayers a mask of slots and then calls GameHud::Update, which
 * counts the timers down and steps the pieces. Drawing goes through GameNode::DrawHud, which
 * chooses the boss bar or the score bulbs while its own panel timer runs and then draws the
 * counters. The signs work apart from GameHud: each enters the global frame lists and the
 * g_ActSigns chain when built, and leaves both when deleted.
 */
#include "Nodes/GameNodes/Game/GameHud.h"

#include <cstdio>

#include "Core/CameraView.h"
#include "Core/Language.h"
#include "Core/Memory.h"
#include "Core/ScreenFontMgr.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Hud/ActNameSignPiece.h"
#include "Pieces/Hud/HudPieces.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr f32 kBulbX[2] = {-0.85f, 0.85f};
constexpr f32 kScoreTextX[2] = {-0.55f, 0.55f};
constexpr i32 kAlignLeft = 1;
constexpr i32 kAlignCentre = 2;
// Boss health text: magenta, in the renderer's layout (alpha low, then red, green, blue).
constexpr u32 kBossTextColour = 0xFF00FFFFu;

// Head of the chain through m_Next, newest sign first; LiveCount and DeleteAll walk it.
ActNameSignNode* g_ActSigns = nullptr;

// A u32 has at most ten digits, so 16 characters hold any value and its terminator. The scales are
// multiplied by the current language's factors.
void DrawNumber(f32 x, f32 y, f32 sx, f32 sy, u32 colour, u32 value, i32 align) {
  if (!g_ScreenFontMgr) return;
  char16_t text[16];
  char narrow[16];
  std::snprintf(narrow, sizeof(narrow), "%u", value);
  WidenText(text, narrow, 16);
  g_ScreenFontMgr->DrawFontText(x, y, sx * LanguageWidthScale[LanguageIndex], sy * LanguageHeightScale[LanguageIndex],
                                0, colour, text, align, GameHud::kTextDepth);
}

}  // namespace

GameHud::GameHud(PlatformRenderer* renderer, GameNode* game) : m_Renderer(renderer), m_Game(game) {
  if (!g_AssetFactory) return;
  // The HUD owns these pieces and deletes them in its destructor. Any of them can be null, so
  // every use checks first.
  for (auto& counter : m_Counters) counter = g_AssetFactory->CreateHudMoneyCounterPiece();
  for (auto& bulb : m_Bulbs) bulb = g_AssetFactory->CreateHudScoreBulbPiece();
}

GameHud::~GameHud() {
  for (auto& counter : m_Counters) {
    delete counter;
    counter = nullptr;
  }
  for (auto& bulb : m_Bulbs) {
    delete bulb;
    bulb = nullptr;
  }
}

void GameHud::SetShownPlayers(u32 mask) {
  for (u32 slot = 0; slot < kSlots; ++slot) {
    if (!(mask & (1u << slot))) continue;
    // Drop runs only on entry to kShown. The mask can name the same slot frame after frame while
    // the action is held, which must refill the timer without restarting the clip.
    if (m_CounterState[slot] != kShown) {
      m_CounterState[slot] = kShown;
      if (m_Counters[slot]) m_Counters[slot]->Drop();
    }
    m_CounterTimer[slot] = kCounterFrames;
  }
}

void GameHud::Update(f32 dt) {
  if (g_AssetFactory)
    if (HudTugOfWarPiece* tug = g_AssetFactory->GetHudTugOfWarPiece()) tug->Update(dt);
  for (u32 slot = 0; slot < kSlots; ++slot) {
    if (m_CounterState[slot] == kShown) {
      // Counts updates, not seconds. A timer set to 80 falls to 79 in the same frame's Update, and
      // the 80th Update without a refill reaches 0 and starts the rise. The test for zero keeps
      // the unsigned timer from wrapping.
      if (m_CounterTimer[slot] > 0 && --m_CounterTimer[slot] == 0) {
        m_CounterState[slot] = kLeaving;
        if (m_Counters[slot]) m_Counters[slot]->Rise();
      }
    } else if (m_CounterState[slot] == kLeaving) {
      // A slot without a piece has no clip to wait for, so it hides at once instead of staying in
      // kLeaving.
      if (!m_Counters[slot] || m_Counters[slot]->IsRiseDone()) m_CounterState[slot] = kHidden;
    }
    if (m_Counters[slot]) m_Counters[slot]->Update(dt);
  }
  for (HudScoreBulbPiece* bulb : m_Bulbs)
    if (bulb) bulb->Update(dt);
}

// The three parts meet at 0.5, so the panel does not jump: timer 30 gives 0.75, 60 to 240 give
// 0.5, 270 gives 0.75 and 300 gives 1.0.
f32 GameHud::PanelY(u32 timer) {
  if (timer < 60) return 1.0f - f32(timer) / 120.0f;
  if (timer <= 240) return 0.5f;
  return 0.5f + f32(timer - 240) / 120.0f;
}

// An even score sits at 50. A lead of 49 gives 99 and larger leads stay there; a deficit of 49
// gives 1, the lower stop, so the cast never sees a negative number.
u32 GameHud::TugPosition(i32 score0, i32 score1) {
  const i32 d = score0 - score1;
  if (d < -49) return 1;
  if (d < 50) return u32(d + 50);
  return 99;
}

// Sums all bars before dividing, so larger bars weigh more: 30 of 100 and 50 of 300 give 80 * 100
// / 400 = 20. The product is 64-bit because a sum above 42,949,672 times 100 would overflow 32
// bits, and the division rounds down.
i32 GameHud::BossPercent(u32 count, const u32* remaining, const u32* totals) {
  u32 r = 0, t = 0;
  for (u32 i = 0; i < count; ++i) {
    r += remaining[i];
    t += totals[i];
  }
  if (t == 0) return -1;
  return i32((u64(r) * 100) / t);
}

void GameHud::DrawBossBar(u32 timer, u32 count, const u32* remaining, const u32* totals) {
  const f32 y = PanelY(timer);
  if (g_AssetFactory)
    if (HudScorePiece* panel = g_AssetFactory->GetHudScorePiece())
      panel->DrawAt(0, y, g_ScreenCamera, false, kPieceDepth, kWhite, 0, 0);
  const i32 percent = BossPercent(count, remaining, totals);
  if (percent >= 0) DrawNumber(0, y + 0.245f, 1.2f, 1.8f, kBossTextColour, u32(percent), kAlignCentre);
}

void GameHud::DrawScoreBulbs(u32 timer, u32 teamCount, const u16* scores, u32 mode, const u32* extra) {
  if (mode < 1 || mode > 8 || mode == 7 || !m_Game) return;
  const f32 y = PanelY(timer);
  for (u32 team = 0; team < 2; ++team) {
    HudScoreBulbPiece* bulb = m_Bulbs[team];
    // Compares with the score at the last draw, so a bulb flashes once per rise. The score is
    // stored even when it falls, so after 5 drops to 0 a new 1 flashes again.
    if (scores[team] > m_LastScore[team] && bulb) bulb->PlayBulbFlash();
    m_LastScore[team] = scores[team];
    if (bulb) bulb->DrawAt(kBulbX[team], y, g_ScreenCamera, false, kPieceDepth, m_Game->GetTeamColor(team), 1, 0);
  }
  if (g_AssetFactory)
    if (HudTugOfWarPiece* tug = g_AssetFactory->GetHudTugOfWarPiece())
      tug->Draw(mode, y, g_ScreenCamera, TugPosition(scores[0], scores[1]), m_Game->GetTeamColor(0),
                m_Game->GetTeamColor(1), extra);
  // Both bulbs are drawn whatever the team count, but numbers appear only for teams that exist,
  // capped at the two entries of the arrays.
  for (u32 team = 0; team < teamCount && team < 2; ++team) {
    // Three digits need a smaller scale to fit: 99 is drawn at 1.2 by 1.8, 100 at 1.0 by 1.0.
    const bool small = scores[team] < 100;
    DrawNumber(kScoreTextX[team], y + 0.245f, small ? 1.2f : 1.0f, small ? 1.8f : 1.0f, m_Game->GetTeamColor(team),
               scores[team], kAlignCentre);
  }
}

void GameHud::DrawMoneyCounters() {
  if (!m_Game) return;
  PlayerPiece* head = g_AssetFactory ? g_AssetFactory->GetPlayerPiece() : nullptr;
  for (u32 slot = 0; slot < kSlots; ++slot) {
    if (m_CounterState[slot] == kHidden) continue;
    u32 colour = 0, first = 0, second = 0;
    u8 family = 0, index = 0;
    if (!m_Game->GetPlayerHudInfo(slot, &colour, &first, &second, &family, &index)) continue;
    const f32 x = kCounterColumns[slot];
    HudMoneyCounterPiece* counter = m_Counters[slot];
    if (counter) counter->DrawAt(x, kCounterRow, g_ScreenCamera, false, kPieceDepth, kWhite, 0, 0);
    // The piece's offset carries the head and both numbers along with the counter as it drops and
    // rises.
    const f32 y2 = kCounterRow + (counter ? counter->GetOffset() : 0.0f);
    if (head) {
      // All slots share one PlayerPiece, so the head must be set right before each draw. Its depth
      // of -940100 lies between the counter's -940000 and the text's -941000.
      head->SetHead(family, index);
      head->DrawHead(g_ScreenCamera, 1.0f, x, y2 + 0.52f, 0, kPieceDepth - 100.0f, colour);
    }
    DrawNumber(x + 0.08f, y2 + 0.477f, 0.6f, 0.8f, kWhite, first, kAlignLeft);
    DrawNumber(x + 0.08f, y2 + 0.4f, 0.6f, 0.8f, kWhite, second, kAlignLeft);
  }
}

// ---- the game node's part -----------------------------------------------------------------------

void GameNode::DrawHud() {
  if (!m_Hud) return;
  if (m_ScorePanelTimer != 0) {
    // UpdateBase zeroes the bar count each frame, so the boss panel replaces the bulbs only while
    // bars keep being pushed.
    if (m_BossBarCount > 0) {
      m_Hud->DrawBossBar(m_ScorePanelTimer, m_BossBarCount, m_BossBarRemaining, m_BossBarTotals);
      m_Hud->DrawMoneyCounters();
      return;
    }
    u32 extra[2] = {0, 0};
    const i32 mode = MapGameMode();
    if (mode == kGameModeSoul) {
      LivePlayerNode* players[kPlayerSlots];
      const u32 count = RegisteredPlayers(players);
      // Adds up what each team's hittable players carry; the mask keeps the index inside the two
      // entries.
      for (u32 i = 0; i < count; ++i)
        if (players[i]->CanBeHit()) extra[players[i]->GetTeam() & 1] += players[i]->GetCarriedCount();
    } else if (mode == kGameModeHorse) {
      // Swapped on purpose of the index: each side receives the other team's value, so {3, 5} goes
      // out as {5, 3}.
      extra[0] = m_TeamExtra[1];
      extra[1] = m_TeamExtra[0];
    }
    m_Hud->DrawScoreBulbs(m_ScorePanelTimer, GetTeamCount(), m_TeamScores, mode < 0 ? 0 : u32(mode), extra);
  }
  m_Hud->DrawMoneyCounters();
}

// ---- act-name sign ------------------------------------------------------------------------------

ActNameSignNode::ActNameSignNode(f32 delay, u8 act, const char16_t* name) : m_Delay(delay) {
  if (g_AssetFactory) m_Piece = g_AssetFactory->CreateActNameSignPiece();
  if (m_Piece) m_Piece->SetAct(act);
  // Copies at most 15 characters into the zeroed array of 16, so the name stays terminated.
  if (name)
    for (u32 i = 0; i < 15 && name[i]; ++i) m_Name[i] = name[i];
  if (UpdateList) UpdateList->Insert(this, 11);
  if (RenderList) RenderList->Insert(this, 3);
  m_Next = g_ActSigns;
  g_ActSigns = this;
}

ActNameSignNode::~ActNameSignNode() {
  delete m_Piece;
  m_Piece = nullptr;
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // Walks the links themselves rather than the nodes, so removing the head needs no special case.
  for (ActNameSignNode** at = &g_ActSigns; *at; at = &(*at)->m_Next)
    if (*at == this) {
      *at = m_Next;
      break;
    }
}

int ActNameSignNode::Update(f32 dt) {
  if (m_Piece) m_Piece->Update(dt);
  m_Elapsed += dt;
  switch (m_State) {
    case kWaiting:
      if (m_Elapsed > m_Delay) {
        if (m_Piece) m_Piece->StartIn();
        m_Elapsed = 0;
        m_State = kDropping;
      }
      break;
    case kDropping:
      // Without a piece there is no clip to end, so the state moves on and the sign still reaches
      // its deletion.
      if (!m_Piece || m_Piece->IsInDone()) {
        m_State = kShown;
        m_Elapsed = 0;
      }
      break;
    case kShown:
      // The elapsed time was zeroed when the drop ended, so the second counts from there.
      if (m_Elapsed >= 1.0f) {
        if (m_Piece) m_Piece->StartOut();
        m_Elapsed = 0;
        m_State = kLeaving;
      }
      break;
    case kLeaving:
      // The node must be on the heap for this, and no member may be touched afterwards; the code
      // up to the return uses none.
      if (!m_Piece || m_Piece->IsOutDone()) delete this;
      break;
    default: break;
  }
  return 0;
}

int ActNameSignNode::Render(int, f32) {
  if (m_State != kWaiting && m_Piece) m_Piece->DrawAt(0, 0, g_ScreenCamera, false, kDepth, kWhite, 0, 0);
  return 0;
}

u32 ActNameSignNode::LiveCount() {
  u32 n = 0;
  for (ActNameSignNode* sign = g_ActSigns; sign; sign = sign->m_Next) ++n;
  return n;
}

// The loop ends because each destructor unlinks its sign, which moves g_ActSigns on to the next.
void ActNameSignNode::DeleteAll() {
  while (g_ActSigns) delete g_ActSigns;
}
