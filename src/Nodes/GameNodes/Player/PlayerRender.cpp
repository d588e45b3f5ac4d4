// Drawing the player: the three render passes (the body with its prompts, the body at a given depth,
// the indicator over everything), the remote copy's delay buffer, the depth that spreads players
// standing on one another, the rider a boat draws, the light over a player in dark story levels and
// the box the game camera keeps in view. Positions are map tiles and are converted to world units
// for drawing.
#include <cmath>

#include "Core/InputMgr.h"
#include "Core/Language.h"
#include "Core/Math.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/ScreenFontMgr.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Modes/GameBallNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/Hud/IndicatorPieces.h"
#include "Pieces/Player/PlayerPiece.h"
#include "Pieces/World/CubePieces.h"

// Shared by all players: each GetDepthBias call records its spot here for later calls to find.
// That function only adds entries, so the count has to return to 0 between frames or old positions
// would keep pushing players back.
PlayerDepthPoint g_DepthBiasPoints[kDepthBiasPoints];
u32 g_DepthBiasCount = 0;

namespace {

// Smaller depths are drawn in front, which puts the indicator ahead of the prompt sign.
constexpr f32 kIndicatorDepth = -880000.0f;
// The prompt sign over a player: in front of the foreground layers (-870000), behind the indicator.
constexpr f32 kPromptDepth = -875000.0f;
// Subtracted from the sign's depth, this puts the key name at -877000, in front of the sign but
// still behind the indicator.
constexpr f32 kPromptTextDepth = 2000.0f;
constexpr u32 kPromptKeySet = 1;
constexpr u32 kMapPromptBinding = 23, kInteractPromptBinding = 13;
constexpr i32 kCentred = 2;
constexpr u32 kWhite = 0xFFFFFFFFu;

}  // namespace

// ---- the remote delay buffer --------------------------------------------------------------------

void LivePlayerNode::StepRemoteBuffer() {
  // Write minus read tells how far drawing trails the received states. Drawing moves the read
  // counter on, and this step nudges either counter when the distance stays at an extreme. A local
  // player needs no delay.
  if (m_IsLocal) return;
  // The subtraction is signed, so a read counter that has overtaken the write counter gives a
  // negative distance instead of a huge one.
  i64 d = i64(m_RenderBuffWrite) - i64(m_RenderBuffRead);
  if (d < 0) {
    d = 0;
    // The counter catches up by one per call, while d is clamped at once because it indexes the
    // buffer below.
    ++m_RenderBuffWrite;
  } else if (d >= i64(kRenderBuffEntries)) {
    ++m_RenderBuffRead;
    d = kRenderBuffEntries - 1;
  }
  switch (d) {
    case 0:
      // The low count is cleared at distance 5 or 6, not at 1 to 4, so visits to 0 add up across
      // small swings. The eleventh moves the write counter on and restores a distance of 1.
      if (++m_RenderBuffLow > 10) {
        ++m_RenderBuffWrite;
        m_RenderBuffLow = 0;
      }
      m_RenderBuffHigh = 0;
      break;
    case 1:
      m_RenderBuffHigh = 0;
      break;
    case 5:
      m_RenderBuffLow = 0;
      break;
    case 6:
      // The mirror of case 0: the high count is cleared at 0 and 1 only, and the eleventh visit to
      // 6 skips one entry to shorten the delay.
      ++m_RenderBuffHigh;
      m_RenderBuffLow = 0;
      if (m_RenderBuffHigh > 10) {
        ++m_RenderBuffRead;
        m_RenderBuffHigh = 0;
      }
      break;
    default:
      break;
  }
  // While the player is eaten, held or leaving, the buffered state must not overwrite the current
  // one. The puppet is told only when the state really changes.
  if (!IsEaten() && !m_RemoteHold && !m_Leaving) {
    const u32 state = m_NetPlayerRenderBuff[d].state;
    if (state < PS_Count && state != m_State) {
      m_State = state;
      if (m_Puppet) m_Puppet->SetPlayerState(state);
    }
  }
  // The test uses the latest message, not the delayed state. When a jump has arrived and drawing
  // trails by four or more, one entry is skipped so that the jump shows sooner.
  if (d >= 4 && (m_StateMsg.m_State == PS_Jump || m_StateMsg.m_State == PS_Jump2)) ++m_RenderBuffRead;
}

void LivePlayerNode::GetDrawInfo(f32* x, f32* y, u32* facing, u32* state, u32* frame) {
  // Remote players are drawn from the delay buffer. Eaten or in PS_Slider, they use the live
  // values, as the local player does.
  if (!m_IsLocal && !IsEaten() && m_State != PS_Slider) {
    i64 d = i64(m_RenderBuffWrite) - i64(m_RenderBuffRead);
    // The counters may have moved since StepRemoteBuffer ran, so the distance is worked out and
    // clamped again before it is used as an index.
    d = d < 0 ? 0 : d > 6 ? 6 : d;
    const RenderBuffEntry& entry = m_NetPlayerRenderBuff[d];
    *x = entry.x;
    *y = entry.y;
    // The seat takes precedence over the buffered position: GetRidePosition rewrites both x and y.
    if (IsOnLauncher()) GetRidePosition(x, y);
    *facing = entry.facing;
    *state = entry.state;
  } else {
    *x = m_CurX;
    *y = m_CurY;
    if (IsOnLauncher()) GetRidePosition(x, y);
    *facing = IsFacingRight() ? 1 : 0;
    *state = m_State;
  }
  *frame = ClipFrame();
}

// ---- depth --------------------------------------------------------------------------------------

f32 LivePlayerNode::GetDepthBias(f32 x, f32 y) {
  // Every recorded player less than a tile away on both axes adds 50, so the third player on one
  // spot is drawn 100 further back. Each call also records the caller, so it should be made once
  // per player and draw.
  f32 bias = 0;
  for (u32 i = 0; i < g_DepthBiasCount && i < kDepthBiasPoints; ++i) {
    const PlayerDepthPoint& p = g_DepthBiasPoints[i];
    if (std::fabs(p.x - x) < 1.0f && std::fabs(p.y - y) < 1.0f) bias += 50.0f;
  }
  // The count stops one short of the array size. After that, callers share the last slot, which
  // the search above does not read, so they still receive a bias but cause none.
  const u32 slot = g_DepthBiasCount < kDepthBiasPoints ? g_DepthBiasCount : kDepthBiasPoints - 1;
  g_DepthBiasPoints[slot] = {x, y, this};
  if (g_DepthBiasCount < kDepthBiasPoints - 1) ++g_DepthBiasCount;
  const MapNode* map = m_Context.map;
  if (map && !IsFacingRight() && m_CurX > 1 && m_CurY > 1) {
    // Facing left into a wall corner: drawn in front of the wall's cells.
    const i32 c = i32(m_CurX), r = i32(std::floor(m_CurY - 0.5f));
    // At x 5.3 and y 8.0 this asks for solid cells at (4,7) and (4,6) and an open one at (5,6).
    if (map->IsSolidCell(c - 1, r) && map->IsSolidCell(c - 1, r - 1) && !map->IsSolidCell(c, r - 1)) bias -= 4096.0f;
  }
  return bias;
}

// ---- colours and switches -----------------------------------------------------------------------

bool LivePlayerNode::DrawsBody() const {
  // A player on a boat is drawn by RenderAsRider instead, so drawing the body here as well would
  // show it twice.
  if (IsOnBoat() || IsTeleporting()) return false;
  // Being out of play or finished hides the body, except in the one state that each of these two
  // checks lets through.
  if (IsOutOfPlay() && m_State != PS_WaitingToSpawn) return false;
  if (IsFinishedHere() && m_State != PS_YouMadeIt) return false;
  return true;
}

u32 LivePlayerNode::BodyColour() const { return MapScaleColor(IsBurning() ? GetTeamColorDim() : GetTeamColor()); }

void LivePlayerNode::DrawIndicatorAt(f32 wx, f32 wy, f32 depth, u32 colour) {
  if (!m_Indicator) return;
  // In this mode the indicator takes the other team's colour, whatever the caller passed; the XOR
  // swaps teams 0 and 1.
  if (IsKillScoringMode() && m_Context.game) colour = MapScaleColor(m_Context.game->GetTeamColor(GetTeam() ^ 1));
  m_Indicator->DrawAt(wx, wy, m_Context.camera, depth, colour);
}

void LivePlayerNode::DrawKeyName(u32 binding, f32 x, f32 y, f32 depth, bool firstPrompt) {
  if (!g_InputMgr || !g_ScreenFontMgr || !m_Context.camera || !m_Context.map) return;
  const char16_t* name = GetKeyName(g_InputMgr->GetKeyBinding(kPromptKeySet, binding));
  if (!name) return;
  u32 frame = m_ButtonPiece ? (firstPrompt ? m_ButtonPiece->GetPLoop1Frame() : m_ButtonPiece->GetPloop2Frame()) : 0;
  // Keeps the index within the first 16 entries of the pulse tables, however long the piece's loop
  // runs. The language index is limited in the same way below.
  if (frame > 15) frame = 15;
  const f32 pulse = firstPrompt ? kPromptPulse1[frame] : kPromptPulse2[frame];
  const u32 language = LanguageIndex < 10 ? LanguageIndex : 0;
  const f32 scaleA = kPromptScaleA[language] * 0.4f * pulse, scaleB = 0.4f * kPromptScaleB[language] * pulse;
  // Only the first scale is fitted to the key's name; the second goes to the text call unchanged.
  const f32 fit = g_ScreenFontMgr->GetFitScale(0, name, scaleA, 0.1f * pulse, true);
  f32 wx, wy;
  m_Context.map->MapToWorld(x, y, &wx, &wy);
  g_ScreenFontMgr->DrawFontText(wx, wy, fit, scaleB, 0, kWhite, name, kCentred, depth - kPromptTextDepth,
                                m_Context.camera->GetViewTransform());
}

// The ball game's pass marker: a free ball (neither gone nor carried) on a pass shows its marker
// over each player of the passing team while the pass counts.
void LivePlayerNode::DrawPassMarkers(f32 wx, f32 wy, f32 depth) {
  GameNode* game = m_Context.game;
  if (!game) return;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  // NextObject returns 0 for as long as it finds another ball, and the cursor carries the search
  // on, so several balls can each show a marker.
  while (game->NextObject(&cursor, &object, kGameBallNodeType) == 0) {
    auto* ball = dynamic_cast<GameBallNode*>(object);
    if (!ball || ball->Has(GameBallNode::kGone | GameBallNode::kCarried)) continue;
    if (ButtonPiece* marker = ball->GetPassIndicator(GetTeam()))
      marker->DrawAt(wx, wy, m_Context.camera, false, depth, kWhite, 0, 0);
  }
}

// ---- render -------------------------------------------------------------------------------------

int LivePlayerNode::Render(int pass, f32 value) {
  // Hidden players leave before any pass, so their read counter does not move here. The value
  // argument matters to pass 3 alone, which uses it as the depth.
  if (!DrawsBody()) return 0;
  f32 x, y;
  u32 facing, state, frame;
  GetDrawInfo(&x, &y, &facing, &state, &frame);
  if (pass != 2 && pass != 3 && pass != 6) return 1;
  MapNode* map = m_Context.map;
  GameCameraNode* view = m_Context.camera;
  if (!map) return 1;
  const bool mirror = facing == 0;
  f32 wx, wy;

  if (pass == 3) {
    map->MapToWorld(x, y, &wx, &wy);
    if (view && view->IsBoxInView(wx, wy, 0.1f, 0.1f)) {
      const u32 colour = BodyColour();
      DrawIndicatorAt(wx, wy, value, colour);
      if (m_Puppet) m_Puppet->DrawAt(wx, wy, view, mirror, value, colour, 0, 0);
    }
    // Stands outside the view test so that a remote player off screen still uses up its buffer and
    // does not fall behind.
    ++m_RenderBuffRead;
    return 0;
  }

  if (pass == 6) {
    if (!m_Indicator || !m_ShowIndicator) return 1;
    const u32 colour = BodyColour();
    // Without a preview one indicator stands over the player. With one, two stand 0.4 tiles to
    // either side, and the right-hand one is given the preview id.
    if (!m_ShowPreview) {
      map->MapToWorld(x, y, &wx, &wy);
      DrawIndicatorAt(wx, wy, kIndicatorDepth, colour);
    } else {
      map->MapToWorld(x - 0.4f, y, &wx, &wy);
      DrawIndicatorAt(wx, wy, kIndicatorDepth, colour);
      m_Indicator->SetMode(1, i32(m_PreviewId));
      map->MapToWorld(x + 0.4f, y, &wx, &wy);
      DrawIndicatorAt(wx, wy, kIndicatorDepth, colour);
    }
    return 0;
  }

  // Pass 2, the body. First a held block beside the player.
  const u32 hold = GetHoldKind();
  if (hold == 1 || hold == 2) {
    // Hold kind 1 places the block to the left and 2 to the right, anchored a tile above the feet.
    const f32 bx = hold == 1 ? x - 1.2f : x + 0.2f, by = y - 1.0f;
    map->MapToWorld(bx, by, &wx, &wy);
    MoveCubePiece* cube = g_AssetFactory ? g_AssetFactory->GetMoveCubePiece() : nullptr;
    if (cube && view && view->IsBoxInView(wx, wy, 0.15f, 0.15f))
      cube->DrawAt(wx, wy, view, false, MapDepthAt(bx, by),
                   MapScaleColor(map->GetTeamColor((m_HeldMsg.m_Hold & PlayerHeldMsg::kSecondBlock) ? 1 : 0)), 0, 0);
  }
  // This comes after the held block, which therefore still shows in water although the body does
  // not.
  if (m_InWater) return 1;
  // While pushing or pulling, x is worked out from the live position instead of the buffered one.
  // With m_CurX at 10, a ground speed of 0.1 gives 9.35 and -0.1 gives 10.75.
  if (m_GroundSpeed != 0 && hold == 0 && (state == PS_Push || state == PS_Pull))
    x = m_GroundSpeed > 0 ? m_CurX + m_GroundSpeed - 0.75f : m_CurX + m_GroundSpeed + 0.85f;

  // These offsets choose the map point whose depth the body takes, by default the upper left
  // corner of the standing box. Movement shifts that point according to facing, hold and air time.
  f32 dx = -0.3f, dy = -0.95f;
  if (m_StateMsg.m_Look & psm::kMoving) {
    if (!IsFacingRight()) {
      dx = hold == 2 ? -0.55f : -0.4f;
      if (m_AirTime) dy = -1.2f;
    } else {
      dx = -0.2f;
      if (m_AirTime) dy = -0.8f;
    }
  }
  map->MapToWorld(x, y, &wx, &wy);
  f32 depth;
  // Trading, the two bounces and the door walk use fixed depths. They skip GetDepthBias, so these
  // players are not recorded as neighbours, and they show no sign or pass marker.
  if (m_StateMsg.m_Status & psm::kTrading) {
    depth = state == PS_Walk ? 905000.0f : 900000.0f;
  } else if (state == PS_HeadBounce) {
    depth = -740000.0f;
  } else if (state == PS_DoorWalk) {
    depth = 900000.0f;
  } else if (state == PS_SkullBounce) {
    depth = -700000.0f;
  } else {
    depth = MapDepthAt(x + dx, y + dy) + GetDepthBias(x, y);
    // Only one thing shows over the player: the weapon swap first, then a prompt, then the pass
    // markers.
    if (m_StateMsg.m_Life & psm::kWeaponSwapShown) {
      if (m_ButtonPiece) m_ButtonPiece->DrawAt(wx, wy, view, false, depth, kWhite, 0, 0);
    } else if (m_MapPrompt || m_InteractPrompt) {
      // The sign over the player names the control of the player's device: the bound key's name in
      // its face on the keyboard, the pad button's glyph on a pad. It stands in front of the level's
      // scenery and foreground, so no pillar or tree hides it.
      const bool keyboard = m_ControllerType == kControllerKeyboard;
      // When both prompts are set the map prompt wins; the sign, the binding and the text height
      // all follow that choice.
      const u32 sign = m_MapPrompt ? 0 : 1;
      const u32 binding = m_MapPrompt ? kMapPromptBinding : kInteractPromptBinding;
      if (m_ButtonPiece) {
        m_ButtonPiece->SetButtonType(PromptSignType(sign, keyboard, PadInputOfKeySlot(binding)));
        m_ButtonPiece->DrawAt(wx, wy, view, false, kPromptDepth, kWhite, 0, 0);
      }
      if (keyboard) DrawKeyName(binding, x, y - (m_MapPrompt ? 1.5f : 1.65f), kPromptDepth, m_MapPrompt != 0);
    } else if (MapGameMode() == kGameModeBall) {
      DrawPassMarkers(wx, wy, depth);
    }
  }
  // These shifts add up and apply to the fixed depths too: carrying while on the horse moves the
  // body 17000 further back.
  if (IsEaten()) depth -= 8000.0f;
  if (InStateGroup(state, kStateCarrying)) depth += 7000.0f;
  if (IsOnHorse()) depth += 10000.0f;

  const u32 colour = BodyColour();
  if (m_Indicator && m_ShowIndicator && MapLevelId() != GameNode::kLobbyLevel) DrawIndicatorAt(wx, wy, depth, colour);
  if (m_Puppet) {
    if (state == PS_HeadBounce || state == PS_SkullBounce) {
      Matrix placement;
      // The bounces spin the body, which needs a full matrix instead of DrawAt. The position is
      // written into row 3 after the rotation is set, so that setting the rotation cannot wipe it.
      placement.SetRotationAxis(Vector4(0, 0, 1), m_DeathSpin[0]);
      placement.m[3][0] = wx;
      placement.m[3][1] = wy;
      m_Puppet->Draw(placement, view, mirror, depth, colour, 0, 0);
    } else {
      m_Puppet->DrawAt(wx, wy, view, mirror, depth, colour, 0, 0);
    }
  }
  if ((m_StateMsg.m_Status & psm::kTrading) && state == PS_Want) DrawWantedItem();
  ++m_RenderBuffRead;
  return 0;
}

u32 LivePlayerNode::RenderAsRider(const Matrix* placement, f32 depth) {
  if (m_Puppet && placement) m_Puppet->Draw(*placement, m_Context.camera, !IsFacingRight(), depth, BodyColour(), 0, 0);
  // Render leaves early for a player on a boat, so the read counter has to advance here instead.
  ++m_RenderBuffRead;
  return 0;
}

// ---- light and camera ---------------------------------------------------------------------------

void LivePlayerNode::AddPlayerLight() {
  GameNode* game = m_Context.game;
  MapNode* map = m_Context.map;
  // Bots carry no light, and it appears only in the two story levels this test admits.
  if (IsBot() || !game || !map || !game->IsStoryLevel9Or10()) return;
  const f32 dx = m_CurX - m_LightX, dy = m_CurY - m_LightY;
  // The light trails the player like a damped spring: its speed moves 0.5% of the way towards the
  // gap, then loses 7%. From rest with a gap of 10 tiles, the first step is 10 * 0.005 * 0.93 =
  // 0.0465 tiles.
  m_LightVelX = ((dx - m_LightVelX) * 0.005f + m_LightVelX) * 0.93f;
  m_LightVelY = ((dy - m_LightVelY) * 0.005f + m_LightVelY) * 0.93f;
  m_LightX += m_LightVelX;
  m_LightY += m_LightVelY;
  const f32 radius = game->GetCampaignPlayerMode() != 2 ? 0.4f : 0.22f;
  f32 wx, wy;
  map->MapToWorld(m_LightX, m_LightY - 1.0f, &wx, &wy);
  PlatformRenderer* renderer = m_Context.renderer;
  // Tested after the easing, so the light keeps following the player even when it cannot be drawn.
  if (!renderer || !m_Context.camera) return;
  Vector4 point, out;
  // A w of 1 makes the camera's translation apply to the point.
  point.Set(wx, wy, 0, 1);
  point.Transform(out, *m_Context.camera->GetViewTransform());
  renderer->AddLight(out.x, out.y, radius, 1.0f, 1.0f, 0.5625f);
}

void LivePlayerNode::GetCameraBox(f32* x0, f32* x1, f32* y0, f32* y1) {
  const f32 e = GameIntroTime();
  f32 left = m_CurX - 0.3f, right = m_CurX + 0.3f, top = m_CurY - 0.95f - e, bottom = m_CurY - e;
  GameNode* game = m_Context.game;
  MapNode* map = m_Context.map;
  // Only a local human player can steer the view. For anyone else the box is simply the body,
  // raised by the intro time.
  const bool look = m_IsLocal && !IsBot() && g_InputMgr;
  bool done = false;
  if (look) {
    const i32 slot = i32(ControllerSlot());
    auto held = [slot](u32 action) {
      bool down = false;
      // A query that goes unanswered counts as not pressed.
      return g_InputMgr->IsActionDown(action, slot, &down) == kQueryAnswered && down;
    };
    const GameSetup* setup = game ? game->GetSetup() : nullptr;
    if (held(kActionLookAtGoal)) {
      const bool mainStory = setup && setup->m_GameType == kGameTypeMainStory && m_State != PS_HatIsFound;
      if (!mainStory) {
        const bool challengeInPlay = MapGameMode() == kGameModeChallenge && !IsOutOfPlay();
        if (!challengeInPlay && MapGameMode() == kGameModeBall && m_Context.session && m_Context.session->IsOnline() &&
            game) {
          u32 cursor = 0;
          GameObjNode* ball = nullptr;
          if (game->NextObject(&cursor, &ball, kGameBallNodeType) == 0) {
            // The first ball found replaces the player's box entirely, and done then blocks both
            // spectating and panning.
            ball->GetBounds(&left, &right, &top, &bottom, true);
            done = true;
          }
        }
      } else {
        bool found = false;
        if (m_Context.session && m_Context.session->IsOnline() && game) {
          u32 cursor = 0;
          GameObjNode* object = nullptr;
          while (!found && game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
            LivePlayerNode* mate = AsPlayer(object);
            if (!mate || mate == this || mate->GetTeam() != GetTeam() || !mate->CanBeHit()) continue;
            const f32 ddx = mate->m_CurX - m_CurX, ddy = mate->m_CurY - m_CurY;
            // 36 is six tiles squared. The first teammate within that range is taken, in object
            // order, which need not be the nearest.
            if (ddx * ddx + ddy * ddy > 36.0f) continue;
            left = mate->m_CurX - 0.3f, right = mate->m_CurX + 0.3f;
            top = mate->m_CurY - 0.95f - e, bottom = mate->m_CurY;
            found = true;
          }
        }
        f32 ex, ey;
        // The exit is the fallback when no teammate qualified. If it has no position either, done
        // stays false and the pan keys still work.
        if (!found && map && map->GetExitPosition(&ex, &ey)) {
          left = ex - 0.3f, right = ex + 0.3f, top = ey - 0.95f, bottom = ey;
          found = true;
        }
        done = found;
      }
    }
    if (!done && IsOutOfPlay() && game && game->IsCoopCampaign()) {
      u32 cursor = 0;
      GameObjNode* object = nullptr;
      while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
        LivePlayerNode* other = AsPlayer(object);
        // A local player out of play in co-op watches the first remote player still in play.
        if (!other || other == this || other->m_IsLocal || other->IsOutOfPlay()) continue;
        // The recursion ends after one step: the player followed is not local, so its own call
        // skips the whole look block.
        other->GetCameraBox(x0, x1, y0, y1);
        return;
      }
    }
    if (!done && m_State != PS_HatIsFound) {
      GameCameraNode* camera = m_Context.camera;
      u32 pan = 0;
      // Right wins over left and up over down, but one from each pair can combine: right and up
      // give a pan of 9. The box is stretched on the chosen side only, so the player stays inside
      // it.
      if (held(kActionLookRight)) {
        right += 4.0f;
        pan |= 8;
      } else if (held(kActionLookLeft)) {
        left -= 4.0f;
        pan |= 4;
      }
      if (held(kActionLookUp)) {
        top -= 3.0f;
        pan |= 1;
      } else if (held(kActionLookDown)) {
        bottom += 3.0f;
        pan |= 2;
      }
      if (pan && camera) camera->Pan(pan);
    }
  }
  // In world units y0 takes the bottom edge and y1 the top. Without a map the box stays in tiles,
  // with the top in y0.
  if (map) {
    *x0 = map->MapToWorldX(left);
    *x1 = map->MapToWorldX(right);
    *y0 = map->MapToWorldY(bottom);
    *y1 = map->MapToWorldY(top);
  } else {
    *x0 = left, *x1 = right, *y0 = top, *y1 = bottom;
  }
}
