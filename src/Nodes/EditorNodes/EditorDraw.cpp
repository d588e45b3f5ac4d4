// What the editor draws over the level: the hint prompts of its two menus, each player's cursor box
// (with the key of the variant push for a keyboard player), the block palette with one icon per entry,
// and the level-parameter panel with the level time. The level itself, with the previews the players
// have written into it, is the map's to draw.
#include <cstdio>

#include "Core/Language.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/ScreenFontMgr.h"
#include "Nodes/CameraNode.h"
#include "Nodes/EditorNodes/EditorNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/RegistryPieces.h"

namespace {

// All bits set, so each colour channel and alpha is full; the draws below pass it when a piece
// should keep its own colours.
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kPlayerTint = 0xF5A569FFu;  // the player icon's blue (0xBBGGRRAA, the renderer's colour word)
// Depths run from the camera's near end at -1000000 towards 1000000, so the more negative value
// lies nearer the viewer. In the palette, the panel at -932000 is behind the bracket at -934000,
// and both are behind the icons at -938000. The layers of a single icon are spread by a few
// hundred up to a thousand around that last value, so a new depth has to keep clear of those
// steps.
constexpr f32 kHintDepth = -935000.0f;
constexpr f32 kPanelDepth = -932000.0f;
constexpr f32 kBracketDepth = -934000.0f;
constexpr f32 kCursorDepth = -940000.0f;
constexpr f32 kCursorKeyDepth = -942000.0f;
constexpr f32 kIconDepth = -938000.0f;
constexpr f32 kTextDepth = -960000.0f;
constexpr u32 kEditorKeySet = 2;
constexpr u32 kPaletteKeySlot = 13;
constexpr u32 kParamKeySlot = 15;
constexpr f32 kHintIdleSeconds = 30.0f;

constexpr f32 kPageX[EditorNode::kPalettePages] = {-1.185f, -0.815f, -0.45f, -0.0795f, 0.285f, 0.65f, 1.02f};
// Rows step down by 0.16, so row 3 sits at 0.7 - 3 * 0.16 = 0.22. The table holds ten rows, which
// is why the palette code tests against 10 before indexing it.
constexpr f32 kRowY[10] = {0.7f, 0.54f, 0.38f, 0.22f, 0.06f, -0.1f, -0.26f, -0.42f, -0.58f, -0.74f};
// Sideways offsets of the shuffle icon, one per animation step. They die away to 0 so that the
// icon reaches its resting place without a jump.
constexpr f32 kShuffleShake[12] = {0.12f, 0.12f, 0.12f, 0.1f, 0.1f, 0.08f, 0.08f, 0.058f, 0.058f, 0.01f, 0.01f, 0.0f};

Matrix Translated(f32 x, f32 y) {
  Matrix m;
  m.SetTranslation(x, y, 0.0f);
  return m;
}

// Both ends count as inside.
bool InRange(u32 b, u32 first, u32 last) { return b >= first && b <= last; }

}  // namespace

// Picks the cursor box's frame from the player's brush. RenderCursor also reads the result as the
// kind of variant keys to show: 2 for left and right, 3 for all directions, 4 for up and down,
// while 0 and 1 have none. Brush 100 gives 2, brush 171 gives 3, brush 149 gives 4 and brush 71
// falls through to 0.
u32 EditorNode::CursorFrame(u32 player) const {
  if (player >= kEditorPlayers) return 0;
  // A refusal outranks the brush, so the key hint also disappears while the refusal frames last.
  if (m_RefusedFrames[player] != 0) return 1;
  const u32 b = g_EditorBrush[player];
  if (b == 16 || b == 17 || b == 33 || b == 34 || InRange(b, 100, 105) || InRange(b, 121, 128) ||
      InRange(b, 138, 140) || InRange(b, 153, 170) || InRange(b, 175, 184) || InRange(b, 192, 201) || b == 205 ||
      b == 206)
    return 2;
  if (InRange(b, 35, 70) || InRange(b, 171, 174)) return 3;
  if (b == 149 || b == 150) return 4;
  return 0;
}

// The test of m_Map here covers the helpers too: RenderCursor, DrawShuffleIcon and
// DrawPaletteEntry use the map without testing it again. m_Game may be null, in which case nothing
// counts as blocking.
int EditorNode::Render(int, f32) {
  // Neither cursors nor menus while the pause menu or a curtain holds the game.
  if (!m_Map || (m_Game && m_Game->IsGameplayBlocked())) return 0;
  if (!m_MenuOpen) RenderHints();
  for (u32 i = 0; i < kEditorPlayers; ++i) {
    if (!m_Active[i]) continue;
    if (m_Mode[i] == kEditorModePalette) RenderPalette(i);
    else if (m_Mode[i] == kEditorModeParams) RenderParamPanel(i);
    else RenderCursor(i);
  }
  return 0;
}

// Shows the two menu hints in turn on a cycle of 18. The total time is cut to a whole number
// first, so 39.7 gives 39 % 18 = 3 and the palette hint appears; it stays through 5, and the
// parameter hint has 8 to 10. A hint is dropped once its menu has been opened often enough (4 and
// 3 times), but comes back when nothing has happened for more than 30 seconds.
void EditorNode::RenderHints() {
  if (!m_PromptPiece) return;
  const u32 phase = u32(m_TotalTime) % 18;
  const bool idle = m_IdleTime > kHintIdleSeconds;
  if (phase >= 3 && phase <= 5 && (idle || m_PaletteOpenCount < 4)) {
    m_PromptPiece->SetPrompt(0);
    m_PromptPiece->DrawAt(0.8f, 0.65f, g_ScreenCamera, false, kHintDepth, kWhite, 0, 0);
    if (g_KeyboardPrompts)
      DrawKeyPrompt(kEditorKeySet, kPaletteKeySlot, 0.78f, 0.63f, kHintDepth, false, nullptr, 0.75f);
  } else if (phase >= 8 && phase <= 10 && (idle || m_ParamOpenCount < 3)) {
    m_PromptPiece->SetPrompt(1);
    m_PromptPiece->DrawAt(0.8f, -0.65f, g_ScreenCamera, false, kHintDepth, kWhite, 0, 0);
    if (g_KeyboardPrompts) DrawKeyPrompt(kEditorKeySet, kParamKeySlot, 0.8f, -0.67f, kHintDepth, false, nullptr, 0.75f);
  }
}

// Draws the box through m_Camera and not the screen camera, because its position is a map cell
// turned into world coordinates and has to move with the level.
void EditorNode::RenderCursor(u32 player) {
  EditBoxPiece* box = m_CursorPieces[player];
  if (!box || !m_Camera) return;
  const u32 frame = CursorFrame(player);
  box->SetMainFrame(frame);
  f32 wx = 0, wy = 0;
  m_Map->MapToWorld(f32(g_EditorCursorCellX[player]), f32(g_EditorCursorCellY[player]), &wx, &wy);
  box->DrawAt(wx, wy, m_Camera, false, kCursorDepth, kWhite, 0, 0);
  if (!IsMouseSlot(player) || frame < 2 || !g_InputMgr || !g_ScreenFontMgr) return;
  // The keyboard's variant keys: the box's hint clip names the slot of the key it shows now.
  const u32 slot = frame == 2 ? box->GetRSLeftRightKBSlot() : frame == 3 ? box->GetRSAllDirKBSlot()
                                                                          : box->GetRSUpDownKBSlot();
  // Slot 0 means that the hint clip has no key to show at this moment.
  if (slot == 0) return;
  const char16_t* name = GetKeyName(g_InputMgr->GetKeyBinding(kEditorKeySet, slot));
  if (!name) return;
  f32 kx = 0, ky = 0;
  // MapToWorld takes fractions of a cell, so the label is placed in cells relative to the cursor:
  // cell (10, 5) puts the key name at (12, 6.15). It is drawn with the same camera's transform as
  // the box, which keeps the two together when the view moves.
  m_Map->MapToWorld(f32(g_EditorCursorCellX[player]) + 2.0f, f32(g_EditorCursorCellY[player]) + 1.15f, &kx, &ky);
  g_ScreenFontMgr->DrawFontTextFit(kx, ky, 0.5f, 0.5f, 0, kWhite, name, 2, kCursorKeyDepth, 0.1f,
                                   m_Camera->GetViewTransform());
}

void EditorNode::RenderPalette(u32 player) {
  // The parameter panel uses the same m_MenuColumn and goes up to at least column 9, so a column
  // that is no palette page falls back to page 0 instead of indexing past kPageX.
  const u32 page = m_MenuColumn[player] < kPalettePages ? m_MenuColumn[player] : 0;
  const u32 entry = m_MenuRow[player];
  if (m_PalettePiece) {
    // Sets all the tabs and not just the open one. The palette piece is shared by the players, so
    // a tab pulled for another page or another player has to be pushed back before this draw.
    for (u32 tab = 0; tab < kPalettePages; ++tab) m_PalettePiece->SetPull(tab, tab == page ? 1 : 0);
    m_PalettePiece->Draw(Translated(1.45f, 0.9f), g_ScreenCamera, false, kPanelDepth, kWhite, 0, 0);
  }
  if (g_AssetFactory && entry < 10) {
    if (EditorBracketPiece* bracket = g_AssetFactory->GetEditorBracketPiece()) {
      Matrix m;
      m.SetScaling(1.0f, 0.9f, 1.0f);
      // The position is written straight into the matrix's translation row after the scaling, so
      // the 0.9 squeezes the bracket but not its place. Page 2, row 3 gives x = -0.45 + 0.07 =
      // -0.38 and y = 0.22 - 0.04 = 0.18.
      m.m[3][0] = kPageX[page] + 0.07f;
      m.m[3][1] = kRowY[entry] - 0.04f;
      bracket->Draw(m, g_ScreenCamera, false, kBracketDepth, kWhite, 0, 0);
    }
  }
  for (u32 row = 0; row < PaletteEntryCount(page) && row < 10; ++row) {
    const u8 block = PaletteBlock(page, row);
    // Block 0 marks an empty entry and leaves a gap in the column.
    if (block != 0) DrawPaletteEntry(page, row, player, block);
  }
}

void EditorNode::DrawShuffleIcon(const Matrix& matrix) {
  ShufflePiece* shuffle = g_AssetFactory ? g_AssetFactory->GetShufflePiece() : nullptr;
  if (!shuffle) return;
  // A step lasts 4 frames and the cycle has 64 steps, 256 frames in all. The first 12 steps (48
  // frames) shake the icon, the others hold it still. Frame 20 is step 5, which moves it 0.08 to
  // the right.
  const u32 step = (m_FrameCount / 4) % 64;
  Matrix m = matrix;
  if (step < 12) {
    shuffle->SetShuffle(1, step);
    m.m[3][0] += kShuffleShake[step];
  } else {
    shuffle->SetShuffle(0, 8);
  }
  shuffle->Draw(m, g_ScreenCamera, false, kIconDepth, m_Map->GetColor0(), 0, 0);
}

// Draws one palette icon, chosen by block number; a number without a case draws nothing. Several
// cases fetch a piece from the same getter, such as the gem of blocks 31, 131 and 133, so a case
// sets the frame or state it needs right before it draws.
void EditorNode::DrawPaletteEntry(u32 page, u32 row, u32 player, u8 block) {
  (void)player;
  const AssetFactory* f = g_AssetFactory;
  if (!f) return;
  const f32 x = kPageX[page], y = kRowY[row];
  const u32 c0 = m_Map->GetColor0(), c1 = m_Map->GetColor1(), c2 = m_Map->GetColor2(), c3 = m_Map->GetColor3();
  // Without a game there is no team colour to ask for, so team pieces are drawn white.
  const u32 team = m_Game ? m_Game->GetTeamColor(0) : kWhite;
  CameraView* view = g_ScreenCamera;
  // Each icon is drawn with its pieces in order; a missing piece draws nothing.
  const auto draw = [&](BasePiece* piece, u32 colour = kWhite, f32 depth = kIconDepth, f32 dx = 0, f32 dy = 0,
                        u32 layer = 0) {
    if (piece) piece->Draw(Translated(x + dx, y + dy), view, false, depth, colour, 0, layer);
  };
  const auto cube = [&](u32 colour, f32 depth = kIconDepth) { draw(m_CubePiece, colour, depth); };
  const auto secretPath = [&](f32 cubeDepth, f32 frontDepth) {
    if (!m_SecretPathPiece) return;
    // The cube type is set on the class and not on the piece, so it has to be in place before
    // DrawCube. The cube and the front take separate depths because block 31 needs both of them
    // nearer than its gem.
    SecretPathPiece::SetCubeType(m_Map->GetStyle());
    m_SecretPathPiece->DrawCube(Translated(x, y), view, false, cubeDepth, c0);
    m_SecretPathPiece->DrawFront(Translated(x, y), view, false, frontDepth, c0);
  };
  switch (block) {
    case 1: draw(f->GetStartPiece()); break;
    case 6:
      // The comma joins both calls into the one statement the if governs, which is also the only
      // place where the pointer is in scope. The cases below use the same form.
      if (EndPiece* end = f->GetEndPiece()) end->SetExitStatusFrame(3), draw(end);
      break;
    case 7: cube(c0); break;
    case 9: draw(f->GetMoveCubePiece(), c0); break;
    case 11:
      // Three draws build the water: the base lies 100 further back than the icon depth, then the
      // same water piece follows twice, as layer 0 and as layer 5.
      draw(m_WaterBasePiece, c0, -937900.0f);
      draw(m_WaterPiece, c2);
      draw(m_WaterPiece, c2, kIconDepth, 0, 0, 5);
      break;
    case 13: draw(m_TarPiece); break;
    case 14:
      draw(f->GetJetBackPiece(), c0, -937900.0f);
      draw(f->GetJetTopPiece(), c0, kIconDepth, 0, 0.073f);
      break;
    case 16: draw(m_ConveyorLeftPiece); break;
    case 18: draw(f->GetSideFloaterPiece(), c0); break;
    case 20:
      draw(m_CloudBackPiece, kWhite, -937900.0f);
      draw(m_CloudPiece);
      break;
    case 21: draw(m_IcePiece); break;
    case 22: draw(f->GetLavaPiece()); break;
    case 26:
      if (EndPiece* end = f->GetEndPiece()) end->SetExitStatusFrame(5), draw(end);
      cube(c0, -938200.0f);
      break;
    case 27: secretPath(kIconDepth, -938200.0f); break;
    case 31:
      if (GemPiece* gem = f->GetGemPiece()) gem->SetGemTypeFrame(2), draw(gem);
      secretPath(-938300.0f, -938400.0f);
      break;
    case 33:
      if (BridgePiece* bridge = f->GetBridgePiece()) bridge->SetMainFrame(0), draw(bridge);
      break;
    case 38:
      if (LaserPiece* laser = f->GetLaserPiece()) laser->SetDirFrame(1), draw(laser);
      break;
    case 39:
      if (FanPiece* fan = f->GetFanPiece()) fan->SetDirection(FanPiece::kRight, 0, 0), draw(fan, c0);
      break;
    case 47:
      cube(c0);
      if (SpikePiece* spike = f->GetSpikePiece()) spike->SetMainFrame(8), draw(spike, c0, -938100.0f);
      break;
    case 55:
      cube(c0);
      draw(m_MonkeyBarPiece, c1, -938100.0f);
      break;
    case 63:
      cube(c0);
      if (TeleportPiece* teleport = f->GetTeleportPiece()) teleport->SetMainFrame(0), draw(teleport, c0, -938100.0f);
      break;
    case 71: draw(f->GetExplodingBlockPiece()); break;
    case 76: draw(f->GetRiddleBlockPiece()); break;
    case 88: DrawShuffleIcon(Translated(x, y)); break;
    case 100:
      if (CatapultPiece* catapult = f->GetCatapultPiece())
        catapult->SetMainFrame(1), draw(catapult, kWhite, -938200.0f, 0, 0.08f);
      break;
    case 106:
      if (CheckpointPiece* checkpoint = f->GetCheckpointPiece()) checkpoint->SetFlagRiseToEnd(), draw(checkpoint, c0);
      cube(c0, -938100.0f);
      break;
    case 121:
      if (GrassPiece* grass = f->GetGrassPiece()) grass->SetGrassFrame(0, 0), draw(grass, c3);
      break;
    case 131:
      if (GemPiece* gem = f->GetGemPiece()) gem->SetGemTypeFrame(2), draw(gem);
      break;
    case 133:
      if (GemPiece* gem = f->GetGemPiece()) gem->SetGemTypeFrame(4), draw(gem);
      break;
    case 135:
      // Wing mode is switched on for this draw and off again after it, so that it does not stay on
      // for the next user of the factory's puppet. The state, head and gem frame are left as set
      // here.
      if (PlayerPiece* puppet = f->GetPlayerPiece()) {
        puppet->SetPlayerState(0);
        puppet->SetHead(6, 0);
        puppet->SetBackpackGemFrame(2);
        puppet->SetWingMode1(true);
        draw(puppet, kPlayerTint, kIconDepth, 0.06f, -0.1f);
        puppet->SetWingMode1(false);
      }
      break;
    case 138:
      if (PowerUpPiece* powerUp = f->GetPowerUpPiece()) powerUp->SetPowerupsFrame(0), draw(powerUp);
      break;
    case 141: draw(f->GetHorsePiece()); break;
    case 142: draw(f->GetRockPiece(), kWhite, kIconDepth, 0.02f, 0); break;
    case 143: draw(f->GetTurretPiece()); break;
    case 144:
      draw(f->GetBoatPiece(), kWhite, -937900.0f);
      draw(f->GetBoatPiece(), kWhite, kIconDepth, 0, 0, 5);
      break;
    case 145:
      if (AISpammerPiece* spammer = f->GetAISpammerPiece())
        spammer->SetPlayerState(0), draw(spammer, kWhite, kIconDepth, 0.06f, -0.1f);
      break;
    case 146: draw(f->GetAIMonsterPiece(), kWhite, kIconDepth, 0.075f, -0.094f); break;
    case 147: draw(f->GetCatUFOPiece(), kWhite, kIconDepth, 0.08f, -0.05f); break;
    case 148: draw(f->GetToasterPiece()); break;
    case 149:
      if (AISawbladePiece* saw = f->GetAISawbladePiece())
        saw->SetMainFrame(0), draw(saw, kWhite, kIconDepth, 0.06f, -0.1f);
      break;
    case 151: draw(f->GetMissileRobotPiece(), kWhite, kIconDepth, 0.06f, -0.135f); break;
    case 152: draw(f->GetWonderWozzlePiece(), kWhite, kIconDepth, 0.06f, -0.1f); break;
    case 153: draw(f->GetAIDucklingPiece(), kWhite, kIconDepth, 0.06f, -0.1f); break;
    case 157:
      // The same piece as block 145, told apart by its state: 29 here, 0 there. Both cases have to
      // set it, or the icon would keep the state of whichever was drawn before.
      if (AISpammerPiece* spammer = f->GetAISpammerPiece()) {
        spammer->SetWeaponChoice(0);
        spammer->SetPlayerState(29);
        draw(spammer, kWhite, kIconDepth, 0.06f, -0.1f);
      }
      break;
    case 173:
      if (ArrowPiece* arrow = f->GetArrowPiece()) arrow->SetDirection(1), draw(arrow);
      break;
    case 177:
      if (TutorialSignPiece* sign = f->GetTutorialSignPiece()) sign->SetSign(2, 0), draw(sign);
      break;
    case 187: draw(f->GetBallSpawnerPiece()); break;
    case 188:
      draw(f->GetNetBackPiece(), team);
      draw(f->GetNetFrontPiece(), team, -939000.0f);
      break;
    case 192:
      cube(team);
      if (TeamStartPiece* start = f->GetTeamStartPiece()) start->SetTeamFrame(0), draw(start, kWhite, -938200.0f);
      break;
    case 194:
      draw(m_HorseStablePiece, team);
      draw(f->GetHorseStableFrontPiece(), team, -938200.0f);
      break;
    case 196:
      cube(c0);
      draw(f->GetReleaseButtonPiece(), kWhite, -938200.0f);
      break;
    case 198:
      cube(c0);
      draw(f->GetJailTriggeredPiece(), kWhite, -938200.0f);
      break;
    case 200:
      draw(f->GetJetBackPiece(), c0, -937900.0f);
      draw(f->GetJailTriggeredPiece(), kWhite, -938200.0f);
      draw(f->GetJetTopPiece(), c0, kIconDepth, 0, 0.073f);
      break;
    case 202: draw(f->GetKingCubePiece()); break;
    default: break;
  }
}

// Draws the panel for any column, but the time text just for column 9, and then not until that
// slider has finished rising, since the text is placed for the raised slider.
void EditorNode::RenderParamPanel(u32 player) {
  if (m_OptionsPiece)
    m_OptionsPiece->Draw(Translated(0.0f, -0.875f), g_ScreenCamera, false, kPanelDepth, kWhite, 0, 0);
  const u32 column = m_MenuColumn[player];
  if (column != 9 || !m_OptionsPiece || !m_OptionsPiece->IsRiseDone(9) || !g_ScreenFontMgr) return;
  // The level time rides up the slider with its value; the clock shows 15 seconds more than it holds.
  const u32 value = m_MenuRow[player];
  // A slider value of 75 makes t = 90 and is shown as "1:30".
  const u32 t = value + 15;
  char text[32];
  std::snprintf(text, sizeof text, "%u:%02u", t / 60, t % 60);
  // The text climbs 0.00538 per unit of the slider: value 0 puts it at y = -0.95, value 100 at
  // -0.412.
  g_ScreenFontMgr->DrawFontText(0.84f, -0.95f + f32(value) * 0.00538f, 0.75f, 0.75f, 0, kWhite, text, 3, kTextDepth);
}
