/*
 * Plays a score tally in which each player's piece grows in four phases before stars and clouds
 * drop; a main story tally can continue with a cinematic and a chapter movie. The constructor
 * builds one row per player, with its place and growth targets fixed in advance. Update then walks
 * m_ScreenState from 0 to 9, timing the tally by counting its own calls in m_FrameCounter and the
 * two clips by summing dt. Render only reads that state. State 9 is the end: nothing is drawn, and
 * the node waits there for its deletion from outside.
 */
#include "Nodes/MenuNodes/SequenceScoreMenuNode.h"

#include <cstdio>
#include <new>

#include "Core/CameraView.h"
#include "Core/InputMgr.h"
#include "Core/Math.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformVideo.h"
#include "Core/Random.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/PriorityList.h"
#include "Nodes/SubTitlesNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Effects/CinematicsPiece.h"
#include "Pieces/Effects/ConfettiPieces.h"
#include "Pieces/Effects/FXPieces.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

constexpr i32 kAudienceSound = 18;
constexpr i32 kGrowSound = 17;
constexpr i32 kFamousSignSound = 15;
constexpr u32 kDropFrame = 260;
constexpr f32 kSkipAfter = 5.0f;

Matrix Placement(f32 x, f32 y) {
  Matrix m;
  m.SetScaling(2.0f, 2.0f, 1.0f);
  m.m[3][0] = x;
  m.m[3][1] = y;
  return m;
}

// Does nothing for a null piece, so callers can pass optional ones. The argument after the colour
// is 1 only when a tint other than white is given.
template <class P>
void DrawPiece(P* piece, f32 x, f32 y, f32 depth, u32 colour = 0xFFFFFFFFu) {
  if (piece) piece->Draw(Placement(x, y), g_ScreenCamera, false, depth, colour, colour == 0xFFFFFFFFu ? 0 : 1, 0);
}

// These two pieces belong to the factory and are fetched on each use; the destructor leaves them
// alone.
ConfettiTopPiece* Top() { return g_AssetFactory ? g_AssetFactory->GetConfettiTopPiece() : nullptr; }
RoseThrowFXPiece* Roses() { return g_AssetFactory ? g_AssetFactory->GetRoseThrowFXPiece() : nullptr; }

}  // namespace

// Turns points into up to 40 levels and splits them at random into four rising targets, one per
// growth phase. For 100 points with divisor 200 there are 20 levels; draws of 6, 5 and 3 give
// targets 6, 11, 14 and 20. Points must not exceed the divisor, or the result passes 40.
void SequenceScoreMenuNode::Milestones(u32 points, u32 divisor, u8 out[4]) {
  u32 bars = divisor ? points * 40 / divisor : 0;
  u32 remaining = bars, sum = 0;
  for (u32 k = 0; k < 3; ++k) {
    if (remaining > 1) {
      const u32 r = u32(SharedRandom.RandomInt(1, remaining / 2));
      sum += r;
      remaining -= r;
      out[k] = u8(sum);
    } else {
      // With at most one level left there is nothing to split. A target of 0 makes GrowthFrame
      // skip the row in this phase; it does not shrink it.
      out[k] = 0;
    }
  }
  // The last target is the sum of all draws plus the rest, which is exactly the full number of
  // levels.
  out[3] = u8(sum + remaining);
}

SequenceScoreMenuNode::SequenceScoreMenuNode(PlatformRenderer* renderContext, GameNode* game, i32 levelIndex)
    : BaseMenuNode(renderContext), m_Game(game) {
  (void)levelIndex;
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  if (g_AssetFactory) m_Confetti = g_AssetFactory->CreateConfettiPiece();
  EnableInput();
  const GameSetup* setup = m_Game ? m_Game->GetSetup() : nullptr;
  m_IsMainStory = setup && setup->m_GameType == kGameTypeMainStory;
  if (m_IsMainStory) {
    if (g_AudioNode) g_AudioNode->StopMusic();
    // Kind 4 is what state 6 needs to start the cinematic; with a hub index above 6 the tally goes
    // straight to the end state.
    m_CinematicKind = m_Game->GetHubIndex() <= 6 ? 4 : 0;
    // Only the session's host may skip the clips.
    m_CanSkip = m_Game->GetSession() && m_Game->GetSession()->IsHost();
    BuildStoryRows();
  } else if (m_Game) {
    BuildMatchRows();
  }
  // Centres the rows 0.25 apart and moves team 1 a further 0.25 to the right. Two against two
  // gives -0.375, -0.125, 0.375 and 0.625, which leaves a wider gap between the teams.
  for (u32 i = 0; i < m_RowCount; ++i)
    m_Rows[i].x = 0.25f * f32(i) - 0.125f * f32(m_RowCount - 1) + 0.25f * f32(m_Rows[i].team);
  if (ConfettiTopPiece* top = Top()) top->SetHandsFrameTo0();
  if (RoseThrowFXPiece* roses = Roses()) roses->StopMainAnim();
  for (u32 i = 0; i < m_RowCount; ++i) {
    TallyRow& row = m_Rows[i];
    if (g_AssetFactory) row.playerPiece = g_AssetFactory->CreatePlayerPiece();
    if (row.playerPiece) {
      row.playerPiece->SetWingMode1(false);
      row.playerPiece->SetHead(row.headFamily, row.headIndex);
      row.playerPiece->SetPlayerState(kGrowingLegsState);
    }
    if (!m_IsMainStory) {
      // If nobody scored, no one gets a star or a cloud. On a tie every row with the top score
      // gets a star.
      if (m_MaxPoints > 0) {
        if (row.points == m_MaxPoints) {
          if (g_AssetFactory) row.starPiece = g_AssetFactory->CreateConfettiStarPiece();
          // Stars draw a shorter delay than clouds, so the winners' stars do not fall after the
          // clouds.
          row.dropDelay = u32(SharedRandom.RandomInt(2, 20));
        } else {
          if (g_AssetFactory) row.cloudPiece = g_AssetFactory->CreateConfettiCloudPiece();
          row.dropDelay = u32(SharedRandom.RandomInt(20, 40));
        }
      }
      row.yJitter = SharedRandom.RandomFloat(0.0f, 0.2f);
    } else if (i == 0) {
      // In the story only the first row holds a star, which Render draws in the middle for the
      // whole group.
      if (g_AssetFactory) row.starPiece = g_AssetFactory->CreateConfettiStarPiece();
      row.dropDelay = 6;
      row.yJitter = 0.05f;
    }
  }
  m_QuipIndex = m_Game ? u32(m_Game->RandInt(0, 11)) : 0;
  if (g_AudioNode) m_AudienceVoice = g_AudioNode->PlaySfx(kAudienceSound, 1.0f, true);
}

// The rows own their player, star and cloud pieces, which were created for this node. m_RowCount
// stays 0 unless m_Rows was allocated, so the loop does not run on a null array.
SequenceScoreMenuNode::~SequenceScoreMenuNode() {
  if (g_AudioNode) {
    if (m_AudienceVoice >= 0) g_AudioNode->StopSfx(m_AudienceVoice);
    g_AudioNode->StopQuip();
  }
  DisableInput();
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  for (u32 i = 0; i < m_RowCount; ++i) {
    delete m_Rows[i].playerPiece;
    delete m_Rows[i].starPiece;
    delete m_Rows[i].cloudPiece;
  }
  delete[] m_Rows;
  m_Rows = nullptr;
  delete m_Confetti;
  if (m_Movie) {
    m_Movie->Close();
    delete m_Movie;
  }
  delete m_Subtitles;
}

void SequenceScoreMenuNode::EnableInput() { BindButtons(-1); }
void SequenceScoreMenuNode::DisableInput() { UnbindButtons(-1); }

// Walks the player objects twice, first to size the array and then to fill it, so the cursor must
// go back to 0 in between. If the allocation fails the count stays 0 and the tally runs without
// rows.
void SequenceScoreMenuNode::BuildStoryRows() {
  u32 count = 0, cursor = 0;
  GameObjNode* object = nullptr;
  while (m_Game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) ++count;
  if (count == 0) return;
  m_Rows = new (std::nothrow) TallyRow[count];
  if (!m_Rows) return;
  m_MaxPoints = kStoryMaxPoints;
  const bool solo = m_Game->GetCampaignPlayerMode() == 1;
  cursor = 0;
  while (m_RowCount < count && m_Game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* player = dynamic_cast<LivePlayerNode*>(object);
    // An object that is not a LivePlayerNode takes no row, so fewer rows than were counted may be
    // filled.
    if (!player) continue;
    TallyRow& row = m_Rows[m_RowCount++];
    const u32 points = player->SumLevelResults(solo ? 1 : 0);
    // Capped at the divisor passed to Milestones, which keeps the growth within 40 levels.
    row.points = points > kStoryMaxPoints ? kStoryMaxPoints : points;
    row.headFamily = u8(player->GetHeadFamily());
    row.headIndex = u8(player->GetHeadIndex());
    row.team = 0;
    row.colour = player->GetTeamColor();
    player->GetPlayerName(row.name, 33);
    Milestones(row.points, kStoryMaxPoints, row.milestone);
  }
}

// Sorts pointers to the records by insertion, so the best scores of both teams meet in the middle.
// Team 0 with 50 and 30 and team 1 with 20 and 80 end up as 30, 50, 80, 20. Among equal scores of
// one team the later record goes first.
void SequenceScoreMenuNode::BuildMatchRows() {
  const LevelPlayerRecord* records = m_Game->GetLevelPlayerRecords();
  const LevelPlayerRecord* order[kPlayerRecordCount];
  u32 n = 0;
  for (u32 i = 0; i < kPlayerRecordCount; ++i) {
    const LevelPlayerRecord& r = records[i];
    if (!r.IsPresent() || r.m_PlayerId == 0xFFFFFFFEu) continue;
    // Team 0 in ascending points first, then team 1 in descending points.
    u32 at = n;
    for (u32 k = 0; k < n; ++k) {
      const LevelPlayerRecord& o = *order[k];
      if (r.m_Team == 0) {
        if (o.m_Team != 0 || o.m_BonusPoints >= r.m_BonusPoints) {
          at = k;
          break;
        }
      } else if (o.m_Team != 0 && o.m_BonusPoints <= r.m_BonusPoints) {
        at = k;
        break;
      }
    }
    for (u32 k = n; k > at; --k) order[k] = order[k - 1];
    order[at] = &r;
    ++n;
  }
  if (n == 0) return;
  m_Rows = new (std::nothrow) TallyRow[n];
  if (!m_Rows) return;
  for (u32 i = 0; i < n; ++i) {
    TallyRow& row = m_Rows[m_RowCount++];
    const LevelPlayerRecord& r = *order[i];
    row.points = r.m_BonusPoints;
    row.headFamily = r.m_HeadFamily;
    row.headIndex = r.m_HeadIndex;
    row.team = r.m_Team & 1;
    row.colour = m_Game->GetTeamColor(row.team);
    for (u32 c = 0; c < 33; ++c) row.name[c] = r.m_Name[c];
    if (row.points > m_MaxPoints) m_MaxPoints = row.points;
  }
  // The divisor is at least 200, so low scores do not fill the scale: a best score of 100 grows 20
  // levels, one of 300 the full 40. It needs the highest score of all rows, hence the second loop.
  const u32 divisor = m_MaxPoints > 200 ? m_MaxPoints : 200;
  for (u32 i = 0; i < m_RowCount; ++i) Milestones(m_Rows[i].points, divisor, m_Rows[i].milestone);
}

void SequenceScoreMenuNode::GrowthFrame(u32 k) {
  // Growth happens on every fourth frame, one level per row. A phase with limit 60 therefore has
  // 16 steps and the last one, with limit 80, has 21.
  if (m_FrameCounter % 4 != 0) return;
  bool grew = false;
  for (u32 i = 0; i < m_RowCount; ++i) {
    TallyRow& row = m_Rows[i];
    if (row.level >= row.milestone[k]) continue;
    ++row.level;
    if (row.playerPiece) {
      row.playerPiece->SetPlayerState(kGrowingLegsState);
      row.playerPiece->SetCurrentClipFrame(row.level);
    }
    grew = true;
  }
  // The first step of a phase makes the sound whenever a row grew; later steps make it only at
  // random.
  if (grew && (m_FrameCounter == 0 || SharedRandom.RandomInt(0, 4) == 0)) PlaySfxIfEnabled(kGrowSound);
}

bool SequenceScoreMenuNode::SkipPressed() const {
  // m_PlayTime is reset when each clip starts, so the movie has its own waiting time even if the
  // cinematic was skipped.
  return m_CanSkip && m_PlayTime > kSkipAfter &&
         (WasPressed(kMenuAccept, -1) || WasPressed(kMenuBack, -1) || WasRightClicked());
}

int SequenceScoreMenuNode::Update(f32 dt) {
  NoOpUpdate();
  if (m_Confetti) m_Confetti->Update(dt);
  if (RoseThrowFXPiece* roses = Roses()) roses->Update(dt);
  switch (m_ScreenState) {
    case 0:
      // Waits for the curtains to open, or starts at once when there are none.
      if (CurtainMgrNode::IsOpen() || !CurtainMgrNode::Curtains()) {
        m_ScreenState = 1;
        m_FrameCounter = 0;
      }
      break;
    case 1: case 2: case 3: case 4: {
      GrowthFrame(m_ScreenState - 1);
      const u32 limit = m_ScreenState == 4 ? 80 : 60;
      if (m_FrameCounter > limit) {
        if (m_ScreenState == 1) {
          char name[24];
          // The index starts at 0 and the names at 01, so index 4 plays quipTALLY_05. It is spoken
          // once, after the first growth phase.
          std::snprintf(name, sizeof(name), "quipTALLY_%02u", m_QuipIndex + 1);
          PlayNamedQuip(name, 2);
        }
        if (m_ScreenState == 4)
          if (RoseThrowFXPiece* roses = Roses()) roses->PlayMainAnim();
        ++m_ScreenState;
        m_FrameCounter = 0;
      } else {
        ++m_FrameCounter;
      }
      break;
    }
    case 5: {
      bool starDropped = false;
      for (u32 i = 0; i < m_RowCount; ++i) {
        TallyRow& row = m_Rows[i];
        if (m_FrameCounter == kDropFrame + row.dropDelay) {
          if (row.cloudPiece) row.cloudPiece->PlayCloudDown();
          if (row.starPiece) {
            row.starPiece->PlayStarDown();
            starDropped = true;
          }
        }
        // Holds a piece still from frame 260 until its drop has been started. With a delay of 6
        // the drop is triggered on frame 266 and begins to move on frame 267.
        if (m_FrameCounter < kDropFrame || m_FrameCounter > kDropFrame + row.dropDelay) {
          if (row.starPiece) row.starPiece->Update(dt);
          if (row.cloudPiece) row.cloudPiece->Update(dt);
        }
      }
      // Several stars can fall on different frames, but the sound is played for the first one
      // only.
      if (starDropped && !m_StarSoundPlayed) {
        PlaySfxIfEnabled(kFamousSignSound);
        m_StarSoundPlayed = true;
      }
      if (m_FrameCounter > 500) {
        m_ScreenState = 6;
        m_FrameCounter = 0;
      } else {
        ++m_FrameCounter;
      }
      break;
    }
    case 6:
      for (u32 i = 0; i < m_RowCount; ++i) {
        if (m_Rows[i].starPiece) m_Rows[i].starPiece->Update(dt);
        if (m_Rows[i].cloudPiece) m_Rows[i].cloudPiece->Update(dt);
      }
      // Gives the curtains at most 46 frames to close, so the sequence cannot get stuck on them.
      // Without curtains it goes on immediately.
      if (!CurtainMgrNode::IsClosed() && m_FrameCounter < 46 && CurtainMgrNode::Curtains()) {
        ++m_FrameCounter;
        break;
      }
      if (m_CinematicKind == 4 && g_AssetFactory && (m_Cinematic = g_AssetFactory->GetCinematicBoss1Piece())) {
        m_Cinematic->Restart();
        m_PlayTime = 0;
        m_ScreenState = 7;
      } else {
        m_ScreenState = 9;
      }
      break;
    case 7:
      m_PlayTime += dt;
      // The cinematic keeps this state until it finishes or is skipped; the code below then runs
      // once, because it leaves for state 8 or 9.
      if (m_Cinematic && !m_Cinematic->IsFinished() && !SkipPressed()) {
        m_Cinematic->Update(dt);
        break;
      }
      if (g_AudioNode) g_AudioNode->StopMusic();
      {
        // Hub index 3 opens chapter_04.bk2 and creates the subtitles with number 7.
        const u32 chapter = m_Game ? m_Game->GetHubIndex() : 0;
        char name[24];
        std::snprintf(name, sizeof(name), "chapter_%02u.bk2", chapter + 1);
        PushMemTag(MemTag::Default);
        m_Movie = new PlatformVideo();
        if (m_Movie) m_Movie->Open(m_RenderContext, g_AudioNode, name, false);
        m_Subtitles = new SubTitlesNode(4 + chapter);
        PopMemTag();
      }
      if (m_Movie) {
        m_ScreenState = 8;
        m_PlayTime = 0;
      } else {
        m_ScreenState = 9;
      }
      break;
    case 8:
      if (m_Movie) m_Movie->Update(dt);
      m_PlayTime += dt;
      if (!m_Movie || !m_Movie->IsPlaying() || SkipPressed()) m_ScreenState = 9;
      break;
    default: break;
  }
  // Runs after the state switch, so a clip frame set by GrowthFrame is already in place when the
  // piece updates.
  for (u32 i = 0; i < m_RowCount; ++i)
    if (m_Rows[i].playerPiece) m_Rows[i].playerPiece->Update(dt);
  if (ConfettiTopPiece* top = Top()) top->Update(dt);
  return 0;
}

int SequenceScoreMenuNode::Render(int, f32) {
  if (m_ScreenState == 9) return 0;
  // The cinematic and the movie replace the tally picture completely, hence the early returns.
  if (m_ScreenState == 7) {
    if (m_Cinematic) m_Cinematic->Draw(g_ScreenCamera, -975000.0f);
    return 0;
  }
  if (m_ScreenState == 8) {
    if (m_Movie) m_Movie->Render();
    return 0;
  }
  // Each kind of piece has its own depth, from -910000 for the confetti to -940000 for the top
  // piece.
  DrawPiece(m_Confetti, 0, 0, -910000.0f);
  for (u32 i = 0; i < m_RowCount; ++i)
    if (m_Rows[i].playerPiece)
      m_Rows[i].playerPiece->Draw(Placement(m_Rows[i].x, -0.35f), g_ScreenCamera, false, -920000.0f, m_Rows[i].colour,
                                  1, 0);
  if (m_ScreenState >= 5) {
    // The roses go to the last row that holds a star, so with tied winners the rightmost one gets
    // them. Without a star they stay at the centre.
    f32 roseX = 0;
    for (u32 i = 0; i < m_RowCount; ++i) {
      const TallyRow& row = m_Rows[i];
      if (m_IsMainStory && i != 0) continue;
      const f32 x = m_IsMainStory ? 0.0f : row.x;
      DrawPiece(row.cloudPiece, x, 2 * row.yJitter, -932000.0f);
      if (row.starPiece) {
        DrawPiece(row.starPiece, x, 2 * row.yJitter, -930000.0f);
        roseX = x;
      }
    }
    if (RoseThrowFXPiece* roses = Roses()) {
      Matrix m = Placement(roseX, -0.43f);
      roses->Draw(m, g_ScreenCamera, false, -939000.0f, 0xFFFFFFFFu, 0, 0);
    }
  }
  if (ConfettiTopPiece* top = Top()) DrawPiece(top, 0, 0, -940000.0f);
  return 0;
}
