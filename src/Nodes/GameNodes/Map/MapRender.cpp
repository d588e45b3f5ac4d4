// The level's render: the backdrop and the level background, the special texts and signs of the
// store, the hubs and the lobby, then the block grid bottom row first, each cell's block and the
// objects of the piece list at that cell, water runs with what swims in them, and in the editor the
// markers of blocks that play does not show.
#include <cstdio>

#include <algorithm>

#include "Core/Language.h"
#include "Core/Math.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/PlatformVideo.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/Map/BackgroundNode.h"
#include "Pieces/Backdrops/BackgroundPieces.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/Creatures/AIDucklingPiece.h"
#include "Pieces/Creatures/AIMonsterPiece.h"
#include "Pieces/Creatures/AISpammerPiece.h"
#include "Pieces/Creatures/CreaturePieces.h"
#include "Pieces/Creatures/DuckPieces.h"
#include "Pieces/Effects/CinematicsPiece.h"
#include "Pieces/Effects/FXPieces.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "Pieces/Objects/BallPieces.h"
#include "Pieces/Objects/GemPieces.h"
#include "Pieces/Objects/HorsePieces.h"
#include "Pieces/Objects/MissilePieces.h"
#include "Pieces/Objects/PickupPieces.h"
#include "Pieces/Objects/TurretPieces.h"
#include "Pieces/Objects/VehiclePieces.h"
#include "Pieces/Player/PlayerPiece.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/CheckpointPieces.h"
#include "Pieces/World/CubePieces.h"
#include "Pieces/World/DecorPieces.h"
#include "Pieces/World/DoorPieces.h"
#include "Pieces/World/DoorSignPiece.h"
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/IcePieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/JetPieces.h"
#include "Pieces/World/LaserPieces.h"
#include "Pieces/World/LavaPieces.h"
#include "Pieces/World/MechanismPieces.h"
#include "Pieces/World/SecretPathPiece.h"
#include "Pieces/World/StorePieces.h"
#include "Pieces/World/TarPieces.h"
#include "Pieces/World/TeleportPieces.h"
#include "Pieces/World/TradingPostPieces.h"
#include "Pieces/World/TutorialPieces.h"
#include "Pieces/World/WaterPieces.h"

namespace {

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kBlack = 0x000000FFu;
constexpr u32 kGreen = 0x00FF00FFu;
// The light blue of the prisoner blocks 134 and 135 (red 0x69, green 0xA5, blue 0xF5), in the
// renderer's layout (alpha, red, green, blue from the low byte up).
constexpr u32 kPrisonerColour = 0xF5A569FFu;
// Larger depths lie further back. The order from the back is gallery, greeting, sign texts, the
// store's back door, doors, signs and far doors, with the lamps and tips at negative depths well
// in front.
constexpr f32 kDoorDepth = 905000.0f;
constexpr f32 kFarDoorDepth = 880000.0f;
constexpr f32 kStoreBackDoorDepth = 910000.0f;
constexpr f32 kSignDepth = 890000.0f;
constexpr f32 kLampDepth = -710000.0f;
constexpr f32 kTipDepth = -960000.0f;
constexpr f32 kIntroCinematicDepth = 885000.0f;
constexpr f32 kLevelTextDepth = 935000.0f;
constexpr f32 kGreetingDepth = 945000.0f;
constexpr f32 kGalleryDepth = 950000.0f;
// Both ends are excluded, so a sign's text shows while its timer is between 501 and 969.
constexpr f32 kSpeechShownFrom = 500, kSpeechShownTo = 970;
constexpr u32 kSpeechLevelGreeting = 1;
constexpr u32 kGreetingIds[MapNode::kGreetingLines] = {468, 469, 470};

constexpr i32 kLobbyLevel = -3;
constexpr i32 kStoreLevel = -4;

// The row offsets of the art variants: a cell's variant is (column mod 8) + kVariantRows[row mod 8],
// so no two neighbours in a row or a column share one.
constexpr u8 kVariantRows[8] = {0, 5, 2, 4, 7, 1, 3, 6};
// The result runs from 0 to 14, as both parts reach 7. Row 1 and column 3 give 3 + 5 = 8.
// DrawBlock uses it unreduced as an index into the tar, ice, lava and cloud art, so those arrays
// need at least 15 entries.
u32 VariantIndex(i32 column, i32 row) { return u32(column & 7) + kVariantRows[row & 7]; }

// The laser beam's clips wrap at 21, 10 and 16 frames; a phase that a cell's offset takes below zero
// is brought back into one whole cycle of all three, so the beam keeps moving in step.
u32 BeamPhase(i32 value) {
  // The cycle is 3360 ticks. The remainder of a negative number is negative in C++, so -40 is
  // lifted to 3320 before it becomes unsigned.
  constexpr i32 kCycle = 21 * 10 * 16;
  const i32 m = value % kCycle;
  return u32(m < 0 ? m + kCycle : m);
}

// A language index outside the table falls back to the first entry instead of reading past the
// end.
f32 LanguageX() { return LanguageWidthScale[LanguageIndex < kLanguageCount ? LanguageIndex : 0]; }
f32 LanguageY() { return LanguageHeightScale[LanguageIndex < kLanguageCount ? LanguageIndex : 0]; }

// Gives null when no string table is loaded, so callers test the result before they draw.
const char16_t* TableText(u32 id) { return g_StringTableA ? g_StringTableA->GetString(id) : nullptr; }

// The scales at which every line of a sign fits its width: the x scale each line's fit starts from
// the last one's, the y scale follows it.
void FitSignLines(const u32* ids, u32 count, f32* sx, f32* sy) {
  // The font manager must exist here, and both callers check it first. Lines without a text are
  // skipped. The height is reduced by the same share as the width: if the fit takes the x scale
  // from 0.55 to 0.44, the y scale drops to four fifths as well, and the letters keep their shape.
  const f32 sx0 = 0.55f * LanguageX(), sy0 = 0.55f * LanguageY();
  f32 s = sx0;
  for (u32 i = 0; i < count; ++i)
    if (const char16_t* text = TableText(ids[i])) s = g_ScreenFontMgr->GetFitScale(0, text, s, 0.22f, true);
  *sx = s;
  *sy = sy0 * s / sx0;
}

// Accepts a null piece and then draws nothing, so the switch in DrawBlock can pass on factory
// results and art entries without testing each one.
template <typename Piece>
void Put(Piece* piece, f32 x, f32 y, CameraNode* view, f32 depth, u32 colour, bool mirror = false, u32 layer = 0) {
  if (piece) piece->DrawAt(x, y, view, mirror, depth, colour, 0, layer);
}

}  // namespace

u32 MapNode::ScaleColor(u32 colour) const {
  // Red, green and blue are the three high bytes in the renderer's layout; alpha is the low one.
  const u32 f = m_TintFactor;
  // A factor of 256 leaves a channel as it is, and 128 turns 255 into 127. Each byte is masked out
  // and multiplied on its own, so no channel spills into the next.
  const u32 b3 = ((colour >> 24) & 0xFF) * f / 256, b2 = ((colour >> 16) & 0xFF) * f / 256;
  const u32 b1 = ((colour >> 8) & 0xFF) * f / 256;
  return (b3 << 24) | (b2 << 16) | (b1 << 8) | (colour & 0xFF);
}

void MapNode::UpdateTints() {
  // A level that begins with its clock below -1 fades in as the clock rises.
  f32 v = 1.0f;
  if (m_Context.game) {
    const f32 clock = m_Context.game->GetLevelClock();
    if (clock < -1.0f) {
      // The fade joins full brightness without a jump, because a clock of -1 gives exactly 1. At
      // -1.5 the value is 0.5 and the factor 128. At -3 it would be -1, so the floor of 0.1
      // applies and the level stays faintly visible.
      v = clock + 2.0f;
      if (v < 0.1f) v = 0.1f;
    }
  }
  m_TintFactor = u32(i32(v * 256.0f));
  const u32 c = (m_TintFactor * 255) >> 8;
  m_TintGrey = (c << 24) | (c << 16) | (c << 8) | 0xFF;
  // The scaled colours are stored once per frame, and DrawBlock reads them for each cell. That is
  // why Render calls this before it draws the grid.
  m_TintColour0 = ScaleColor(LevelPaletteColour(GetColorIndex0()));
  m_TintColour1 = ScaleColor(LevelPaletteColour(GetColorIndex1()));
}

// Reports the cells that Render last worked out, both ends included. The numbers follow the camera
// just when Render runs, so a call before it sees the previous frame's view.
void MapNode::GetVisibleRange(i32* firstColumn, i32* lastColumn, i32* topRow, i32* bottomRow) const {
  *firstColumn = m_FirstColumn;
  *lastColumn = m_LastColumn;
  *topRow = m_TopRow;
  *bottomRow = m_BottomRow;
}

CameraNode* MapNode::GetDrawCamera() const {
  // A camera set for drawing takes precedence over the one in the context, so the level can be
  // drawn from another view. The result may be null, which the drawing methods here test before
  // use.
  if (m_DrawCamera) return m_DrawCamera;
  return m_Context.camera;
}

// Draws in pass 0 alone, and just for a loaded level. The return value is 0 on each path and tells
// nothing about what was drawn. An intro replaces the whole level for as long as m_IntroKind is
// set.
int MapNode::Render(int pass, f32 value) {
  (void)value;
  if (pass != 0 || m_Loaded != 1) return 0;
  UpdateTints();
  // The cursor goes through the list once per frame and never back. The entries must therefore be
  // sorted like the cell walk: bottom row first, then by column from the left. An entry out of
  // order would hold up those behind it.
  m_PieceCursor = m_PieceList;
  m_ZapCount = 0;

  if (m_IntroKind != 0) {
    DrawIntro();
    return 0;
  }
  CameraNode* view = GetDrawCamera();
  if (!view) return 0;
  PlatformRenderer* renderer = m_Context.renderer;
  // Alike blocks next to one another become one draw.
  if (renderer) renderer->BeginSpriteBatch();
  const bool edit = m_Context.game && m_Context.game->IsEditorTest();
  const u32 tick = m_Record.m_FrameCounter;
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  const i32 levelId = GetLevelId();

  // The view widened by a margin, in cells.
  const f32 margin = levelId == kStoreLevel ? 0.4f : 0.2f;
  const f32* rect = view->GetViewRect();  // left, right, top, bottom
  // World y grows upwards and rows grow downwards, so the top edge plus the margin gives the first
  // row and the bottom edge minus the margin the last. The limits keep the walk inside the grid. A
  // view entirely outside the level leaves the first index above the last, and the loops then do
  // nothing.
  m_TopRow = i32(WorldToMapY(rect[2] + margin));
  if (m_TopRow < 0) m_TopRow = 0;
  m_BottomRow = i32(WorldToMapY(rect[3] - margin));
  if (m_BottomRow > height - 1) m_BottomRow = height - 1;
  m_FirstColumn = i32(WorldToMapX(rect[0] - margin));
  if (m_FirstColumn < 0) m_FirstColumn = 0;
  m_LastColumn = i32(WorldToMapX(rect[1] + margin));
  if (m_LastColumn > width - 1) m_LastColumn = width - 1;

  // When the background isn't updated, just its surround is drawn here, at a depth derived from
  // the background's own so that the two can't drift apart.
  if (m_UpdateBackground && m_Background) m_Background->Draw(view);
  else if (m_Background)
    DrawBackgroundSurround(view, BackgroundNode::kDepth + kBackgroundGradientDepthOffset + kBackgroundSurroundDepthOffset);

  f32 px = 0, py = 0;
  MapToWorld(1, f32(height - 1), &px, &py);
  const u32 backdrop = m_Record.m_MapData[kMapBackdropByte];
  if (m_Backdrop) {
    m_Backdrop->DrawAt(px, py, view, false, kBackdropDepth, m_TintGrey, 0, 0);
    DrawSignTexts();
    // The key's name is shown just with backdrop 19, more than one human player and keyboard
    // prompts switched on. The font and input managers are tested in the same condition because
    // the lines below use both without a further check.
    if (backdrop == 19 && m_Context.game && m_Context.game->CountHumanPlayers() > 1 && g_KeyboardPrompts &&
        g_InputMgr && g_ScreenFontMgr) {
      if (const char16_t* name = GetKeyName(g_InputMgr->GetKeyBinding(1, 21))) {
        const f32 sx = g_ScreenFontMgr->GetFitScale(0, name, 0.5f, 0.05f, true);
        g_ScreenFontMgr->DrawFontText(MapToWorldX(24.48f), MapToWorldY(6.34f), sx, 0.5f, 0, kWhite, name, 2,
                                      kLevelTextDepth, view->GetViewTransform());
      }
    }
  }
  if (backdrop == 18) DrawHeadGallery(px, py);
  if (backdrop == 17 && g_KeyboardPrompts) {
    DrawKeyPrompt(1, 17, MapToWorldX(20.48f), MapToWorldY(11.22f), kGreetingDepth, true, view->GetViewTransform(),
                  0.4f);
    DrawKeyPrompt(1, 17, MapToWorldX(21.14f), MapToWorldY(11.15f), kGreetingDepth, true, view->GetViewTransform(),
                  0.4f);
  }

  DrawDoorSigns(m_FirstColumn, m_LastColumn, m_TopRow, m_BottomRow);
  // DrawDoorSigns has just read these values, so they are cleared after it and not before. A
  // number has to be set again before the next frame to be shown in it.
  for (u32& v : m_LobbyPadValues) v = 0;

  // The cell walk: bottom row first, each row left to right, the piece list's entries of a cell
  // drawn right after its block.
  while (m_PieceCursor && m_PieceCursor->row > m_BottomRow) m_PieceCursor = m_PieceCursor->next;
  for (i32 row = m_BottomRow; row >= m_TopRow; --row) {
    while (m_PieceCursor && m_PieceCursor->row == row && m_PieceCursor->column < m_FirstColumn)
      m_PieceCursor = m_PieceCursor->next;
    // The column is a member and not a local because DrawWaterRun moves it: after a run from
    // column 5 to 9 it stands at 9, and the loop goes on with 10.
    for (m_CurrentColumn = m_FirstColumn; m_CurrentColumn <= m_LastColumn; ++m_CurrentColumn) {
      const u8 block = GetBlock(m_CurrentColumn, row);
      if (block != 0) DrawBlock(block, m_CurrentColumn, row, edit, tick);
      // More than one entry may share a cell, and they are drawn in list order. After a water run
      // this finds nothing for the run's last cell, as the run has already drawn the objects in
      // its cells.
      while (m_PieceCursor && m_PieceCursor->row == row && m_PieceCursor->column == m_CurrentColumn) {
        if (m_PieceCursor->thisPiece) m_PieceCursor->thisPiece->Render(2, m_PieceCursor->depth);
        m_PieceCursor = m_PieceCursor->next;
      }
    }
    while (m_PieceCursor && m_PieceCursor->row == row) m_PieceCursor = m_PieceCursor->next;
  }
  // The markers come after the whole grid, but still inside the batch.
  if (edit) DrawEditMarkers(tick);
  if (renderer) renderer->EndSpriteBatch();
  return 0;
}

void MapNode::DrawIntro() {
  // A movie takes precedence over a cinematic. The cinematic uses the screen camera, so the
  // level's view doesn't move it.
  if (m_IntroMovie) {
    m_IntroMovie->Render();
  } else if (m_IntroCinematic) {
    m_IntroCinematic->Draw(g_ScreenCamera, kIntroCinematicDepth);
    if (GetLevelId() == 6 && g_ScreenFontMgr) {
      const f32 sx = 2.2f * LanguageX(), sy = 2.2f * LanguageY();
      if (const char16_t* tip = TableText(1105))
        g_ScreenFontMgr->DrawFontTextFit(0, -0.77f, sx, sy, 0, kWhite, tip, 2, kTipDepth, 2.3f);
      if (const char16_t* tip = TableText(1106))
        g_ScreenFontMgr->DrawFontTextFit(0, -0.9f, sx, sy, 0, kWhite, tip, 2, kTipDepth, 2.3f);
    }
  }
  // The listed pieces are drawn in list order with no test against the view, since the visible
  // range isn't worked out during an intro. The list is then dropped, so a later frame can't draw
  // the same entries again.
  for (MapPieceEntry* e = m_PieceList; e; e = e->next)
    if (e->thisPiece) e->thisPiece->Render(2, e->depth);
  m_PieceList = nullptr;
  m_PieceCursor = nullptr;
}

// Writes the texts on the store's three signs or the greeting of level 1 in a hub playlist. Render
// calls it just when there is a backdrop, right after drawing that backdrop.
void MapNode::DrawSignTexts() {
  CameraNode* view = GetDrawCamera();
  if (!view || !g_ScreenFontMgr) return;
  auto shown = [&](u32 timer) { return f32(timer) > kSpeechShownFrom && f32(timer) < kSpeechShownTo; };
  const auto fit = FitSignLines;
  auto line = [&](u32 id, f32 x, f32 y, f32 sx, f32 sy, f32 depth) {
    if (const char16_t* text = TableText(id))
      g_ScreenFontMgr->DrawFontText(MapToWorldX(x), MapToWorldY(y), sx, sy, 0, kBlack, text, 2, depth,
                                    view->GetViewTransform());
  };
  if (GetLevelId() == kStoreLevel) {
    static constexpr u32 kSignIds[3][3] = {{459, 460, 461}, {462, 463, 464}, {465, 466, 467}};
    static constexpr f32 kSignAt[3][2] = {{16.35f, 13.67f}, {26.53f, 13.85f}, {10.23f, 3.0f}};
    for (u32 s = 0; s < 3; ++s) {
      // Each sign has its own timer, so several can show at once.
      if (!shown(m_SpeechTimers[s])) continue;
      f32 sx = 0, sy = 0;
      // One fit covers the sign's whole set of texts, so its lines share a size. Fitting them one
      // by one would give a short line larger letters than the long one above it.
      fit(kSignIds[s], 3, &sx, &sy);
      line(kSignIds[s][0], kSignAt[s][0], kSignAt[s][1], sx, sy, kLevelTextDepth);
      line(kSignIds[s][1], kSignAt[s][0], kSignAt[s][1] + 0.3f, sx, sy, kLevelTextDepth);
    }
  } else if (GetLevelId() == i32(kSpeechLevelGreeting) && m_Context.game && m_Context.game->IsHubPlaylist() &&
             shown(m_SpeechTimers[0])) {
    // The layout follows the area in view, so the greeting is worked out anew each frame and
    // slides along with the camera near the edges.
    GreetingLayout layout;
    FloatRect seen;
    view->GetViewRect(&seen);
    if (!LayoutGreeting(GreetingAnchorX(), seen, &layout)) return;
    for (u32 k = 0; k < kGreetingLines; ++k)
      if (const char16_t* text = TableText(kGreetingIds[k]))
        g_ScreenFontMgr->DrawFontText(layout.centreX, MapToWorldY(7.78f + 0.3f * f32(k)), layout.sx, layout.sy, 0, kBlack,
                                      text, 2, kGreetingDepth, view->GetViewTransform());
  }
}

// Works out where the greeting goes without drawing it. The result also holds the left and right
// edge of each line, which DrawSignTexts doesn't need. False means that the fonts, the string
// table or the output is missing.
bool MapNode::LayoutGreeting(f32 anchorX, const FloatRect& view, GreetingLayout* out) {
  if (!g_ScreenFontMgr || !g_StringTableA || !out) return false;
  *out = GreetingLayout{};
  FitSignLines(kGreetingIds, kGreetingLines, &out->sx, &out->sy);
  f32 width[kGreetingLines] = {}, half = 0;
  for (u32 k = 0; k < kGreetingLines; ++k) {
    f32 h = 0;
    // A return value other than 0 means the text couldn't be measured, and its width then counts
    // as 0. The widest line decides how far the centre must stay from the edges.
    if (const char16_t* text = TableText(kGreetingIds[k]))
      if (g_ScreenFontMgr->GetTextExtent(0, text, &width[k], &h, out->sx, out->sy, false) != 0) width[k] = 0;
    half = std::max(half, width[k] / 2);
  }
  f32 cx = anchorX;
  const f32 margin = 0.02f * (view.right - view.left);
  // The centre is held inside the view just when the widest line and both margins fit, which also
  // ensures that the lower limit of the clamp is below the upper. For a view from 0 to 4 and a
  // half width of 1 the margin is 0.08, so an anchor at 3.5 moves to 2.92. In a narrower view the
  // anchor stays as it is.
  if (view.right - view.left > 2 * (half + margin))
    cx = std::clamp(cx, view.left + half + margin, view.right - half - margin);
  out->centreX = cx;
  for (u32 k = 0; k < kGreetingLines; ++k) {
    out->left[k] = cx - width[k] / 2;
    out->right[k] = cx + width[k] / 2;
  }
  return true;
}

// Shows a scrolling list of heads for one or two players, eight to a row, with a different piece
// for the heads a player hasn't unlocked. The position comes from m_Backdrop18Timer alone, so
// nothing is remembered between frames.
void MapNode::DrawHeadGallery(f32 x, f32 y) {
  CameraNode* view = GetDrawCamera();
  const AssetFactory* f = g_AssetFactory;
  if (!view || !f) return;
  GameNode* game = m_Context.game;
  PlayerPiece* heads = f->GetPlayerPiece();
  TradingPostQMPiece* unknown = f->GetTradingPostQMPiece();
  const f32 s = m_Backdrop18Timer;
  const u32 n = u32(s < 0 ? 0 : s);
  // The timer alternates between standing and moving by one row. At 5.25 the whole part is 5, so
  // the list is moving: the first row is 2, it is raised by a quarter of a row, and a fifth row is
  // drawn to fill the gap. At 6 the first row becomes 3 with no offset, which is where the
  // movement ended.
  const bool moving = (n & 1) != 0;
  const f32 fraction = moving ? s - f32(n) : 0.0f;
  const u32 rows = moving ? 5 : 4;
  const u32 firstRow = n / 2;
  const u32 players = game ? (game->GetCampaignPlayerMode() == 1 ? 1 : 2) : 0;
  for (u32 i = 0; i < players; ++i) {
    LivePlayerNode* player = game->GetPlayerByIndex(i32(i));
    if (!player) continue;
    const u32 colour = GetTeamColour(i);
    const f32 x0 = -0.504f + 0.66f * f32(i);
    f32 hx = x0, hy = 0.1f + 0.06f * fraction;
    // Each family has 64 bits, or 8 rows, and the five families repeat after 40 rows. Row 10 is
    // family 1 starting at bit 16.
    u32 family = (firstRow / 8) % 5;
    u32 bit = (firstRow % 8) * 8;
    u64 mask = player->GetHeadUnlockMask(family);
    for (u32 k = 0; k < rows * 8; ++k) {
      if ((mask >> bit) & 1u) {
        if (heads) {
          heads->SetHead(family, bit);
          heads->DrawHead(view, 0.5f, hx, hy, 0, kGalleryDepth, colour);
        }
      } else if (unknown) {
        unknown->SetHeadFrameFrame(family);
        Matrix m;
        m.SetScaling(0.25f, 0.25f, 1);
        m.m[3][0] = hx;
        m.m[3][1] = hy;
        unknown->Draw(m, view, false, kGalleryDepth, kWhite, 0, 0);
      }
      ++bit;
      hx += 0.05f;
      if (k % 8 == 7) {
        hx = x0;
        hy -= 0.06f;
      }
      // The step to the next family must come before the next test, as shifting a 64-bit mask by
      // 64 is undefined. The mask is read again because each family has its own.
      if (bit == 64) {
        family = (family + 1) % 5;
        bit = 0;
        mask = player->GetHeadUnlockMask(family);
      }
    }
  }
  // This piece is drawn last and 5000 nearer than the heads, so it lies over the list. It appears
  // even when there are no players to list.
  Put(f->GetJailCellTVPiece(), x, y, view, kGreetingDepth, m_TintGrey);
}

// The range is ignored: the lobby's doors are gone through from the door list and not from the
// visible cells, because a sign reaches well beyond the door's own cell.
void MapNode::DrawDoorSigns(i32 firstColumn, i32 lastColumn, i32 topRow, i32 bottomRow) {
  (void)firstColumn;
  (void)lastColumn;
  (void)topRow;
  (void)bottomRow;
  CameraNode* view = GetDrawCamera();
  if (!view) return;
  const i32 levelId = GetLevelId();
  if (levelId == kLobbyLevel) {
    for (u32 i = 0; i < m_DoorCount && i < kMaxDoors; ++i) {
      const u32 cell = m_DoorCells[i];
      u32 column = 0, row = 0;
      IndexToCell(cell, &column, &row);
      const u8 block = GetBlockAtIndex(i32(cell));
      // The door list holds cell numbers, so the block is looked up again and the entry skipped if
      // there is no door in that cell now.
      if (block < 108 || block > 110) continue;
      f32 x = 0, y = 0;
      MapToWorld(f32(column), f32(row), &x, &y);
      Put(m_Art.doors[i], x, y, view, kDoorDepth, kWhite);
      if (i < m_DoorListRecord.m_Count && block != 110 && m_Art.doorSigns[i]) {
        // The name shows whole when the sign comes down, and scrolls from its first character.
        DoorSignPiece* sign = m_Art.doorSigns[i];
        // The sign reports how far it is open. Above 0 it can show the level's picture, once that
        // is marked ready. At 0 or below it gets its name drawn at rest instead.
        const f32 reveal = sign->DrawAt(i32(column), i32(row), view, this, m_DoorListRecord.m_Names[i],
                                        sign->GetShownFrames());
        if (reveal > 0 && m_DoorPictureReady[i]) DrawDoorPicture(i32(column), i32(row), reveal, i);
        if (reveal <= 0) sign->DrawNameAtRest(i32(column), i32(row), view, this, m_DoorListRecord.m_Names[i]);
      }
    }
  } else if (levelId == kStoreLevel && g_ScreenFontMgr) {
    static constexpr f32 kPadX[4] = {5.92f, 29.0f, 12.1f, 36.0f};
    for (u32 k = 0; k < 4; ++k) {
      // A value of 0 means that nothing is shown at this place. The text buffers hold 16
      // characters, enough for the 11 of the longest 32-bit number and its end mark.
      if (m_LobbyPadValues[k] == 0) continue;
      char text[16];
      std::snprintf(text, sizeof text, "%d", i32(m_LobbyPadValues[k]));
      char16_t wide[16];
      WidenText(wide, text, 16);
      g_ScreenFontMgr->DrawFontText(MapToWorldX(kPadX[k]), MapToWorldY(13.98f), 0.5f * LanguageX(), 0.5f * LanguageY(),
                                    0, kGreen, wide, 2, kOverlayDepth, view->GetViewTransform());
    }
  }
}

void MapNode::DrawDoorPicture(i32 column, i32 row, f32 reveal, u32 door) {
  if (door >= kMaxDoors) return;
  const u8* level = m_DoorLevels[door];
  const f32 w = f32(level[kMapWidthByte]), h = f32(level[kMapHeightByte]);
  if (w <= 0 || h <= 0) return;
  // The picture is drawn at 0.1 unless the level is wider than 20 cells or higher than 17, when it
  // shrinks to fit. The smaller of the two scales serves both directions, so the level isn't
  // distorted. A level of 40 by 10 cells gives 0.05 and 0.1, and 0.05 is used.
  const f32 a = 0.1f * w > 2.0f ? 2.0f / w : 0.1f;
  const f32 b = 0.1f * h > 1.7f ? 1.7f / h : 0.1f;
  const f32 m = a < b ? a : b;
  // The picture opens sideways as a thin strip, then grows to its height.
  f32 sx = m, sy = reveal * m;
  // During the first quarter the strip keeps a height of 0.15 while its width grows: a reveal of
  // 0.1 gives 0.4 of the width. From 0.25 on the width is full and the height follows the reveal,
  // so 0.5 gives half of it.
  if (reveal < 0.25f) {
    sx = 4 * reveal * m;
    sy = 0.15f * m;
  }
  // The depth comes to 895000, in front of the door at 905000.
  DrawPictureQuad(level, GetDrawCamera(), MapToWorldX(f32(column) + 0.62f), MapToWorldY(f32(row) - 3.26f), sx, sy,
                  900000.0f - 5000.0f, door);
}

void MapNode::DrawPictureQuad(const u8* mapData, CameraNode* camera, f32 x, f32 y, f32 sx, f32 sy, f32 depth,
                              u32 door) {
  (void)mapData;
  PlatformRenderer* r = m_Context.renderer;
  // Needs both the picture and the quad that BuildDoorPicture filled. With either one absent
  // nothing is drawn and the renderer's state isn't touched.
  if (!r || !camera || door >= kDoorPreviews || !m_DoorPictures[door] || !m_DoorPreviews[door]) return;
  Matrix world;
  world.SetScaling(sx, sy, 1);
  world.m[3][0] = x;
  world.m[3][1] = y;
  r->SetShader(kShaderFlashSprite);
  r->SetDepth(depth);
  // The shader, depth, colour, projection and texture are each set anew, so the picture doesn't
  // depend on what was drawn before it.
  r->SetColorMultiplier(kWhite);
  r->SetProjectionMatrix(camera->GetViewTransform());
  r->SetTexture(m_DoorPictures[door]);
  r->DrawTriangles(m_DoorPreviews[door], 2, &world);
}

// Draws a whole row of connected water in three layers: the bodies, then what floats in them, then
// the surfaces with the objects in front. Cell by cell, the body of one cell would cover a swimmer
// reaching over from its neighbour. It starts at m_CurrentColumn and may run beyond the visible
// columns, up to the level's edge.
void MapNode::DrawWaterRun(i32 row) {
  CameraNode* view = GetDrawCamera();
  const AssetFactory* f = g_AssetFactory;
  const i32 first = m_CurrentColumn;
  const u32 q = VariantIndex(first, row);
  i32 last = first;
  while (last + 1 < i32(GetWidth()) && IsWaterBlock(GetBlock(last + 1, row))) ++last;
  const u32 water = LevelPaletteColour(GetColorIndex2());
  // The bodies take their depth from the run's first cell and the surfaces from its last, so each
  // layer has one base for the whole run. The 10 per cell then gives neighbours a fixed order.
  const f32 d0 = GetDepthAt(f32(first), f32(row));
  const f32 d1 = GetDepthAt(f32(last), f32(row));
  // The bodies, far behind their cells.
  for (i32 c = first, k = 0; c <= last; ++c, ++k) {
    f32 x = 0, y = 0;
    MapToWorld(f32(c), f32(row), &x, &y);
    // Counting on from the first cell's variant gives neighbours in the run different art, and the
    // remainder keeps the index inside the array. The surface below uses the same index, so both
    // layers of a cell match.
    Put(m_Art.water[(q + u32(k)) % MapArtPieces::kVariants], x, y, view, d0 + 14745.6f - 10.0f * f32(k), water);
  }
  // What is in the water, between the bodies and the surfaces; the list's cursor stays.
  MapPieceEntry* e = m_PieceCursor;
  for (i32 c = first; c <= last; ++c) {
    while (e && e->row == row && e->column < c) e = e->next;
    // This pass goes through the entries with a cursor of its own, because the surface pass has to
    // visit them again. The objects get pass 3 here and pass 2 later, so each one can draw its
    // part under water and its part above separately.
    for (; e && e->row == row && e->column == c; e = e->next)
      if (e->thisPiece) e->thisPiece->Render(3, GetDepthAt(f32(c), f32(row)) + 8192.0f);
  }
  // The surfaces, and the objects at the surface in front of them.
  WaterBasePiece* base = f ? f->GetWaterBasePiece() : nullptr;
  for (i32 c = first, k = 0; c <= last; ++c, ++k) {
    f32 x = 0, y = 0;
    MapToWorld(f32(c), f32(row), &x, &y);
    const f32 depth = d1 - 10.0f * f32(k);
    // The base lies 1638.4 behind the surface and the objects come 1638.4 in front of it. Block 11
    // takes the level's first colour and other water the second.
    Put(base, x, y, view, depth + 1638.4f, GetBlock(c, row) == 11 ? m_TintColour0 : m_TintColour1);
    Put(m_Art.water[(q + u32(k)) % MapArtPieces::kVariants], x, y, view, depth, water, false, 5);
    while (m_PieceCursor && m_PieceCursor->row == row && m_PieceCursor->column < c) m_PieceCursor = m_PieceCursor->next;
    while (m_PieceCursor && m_PieceCursor->row == row && m_PieceCursor->column == c) {
      if (m_PieceCursor->thisPiece) m_PieceCursor->thisPiece->Render(2, depth - 1638.4f);
      m_PieceCursor = m_PieceCursor->next;
    }
  }
  // Leaves the column on the last cell of the run, so that Render's own step goes to the cell
  // after it and no water is drawn twice.
  m_CurrentColumn = last;
}

// Draws one cell of the grid. Blocks that change during play find their own piece through the cell
// number, while the rest use shared pieces that are set right before each draw. With edit on,
// blocks that play hides or leaves to other code are shown in a resting state.
void MapNode::DrawBlock(u8 block, i32 column, i32 row, bool edit, u32 tick) {
  CameraNode* view = GetDrawCamera();
  const AssetFactory* f = g_AssetFactory;
  if (!f) return;
  const f32 d = GetDepthAt(f32(column), f32(row));
  const u32 p = VariantIndex(column, row);
  const u32 cell = CellIndex(column, row);
  const u32 s = u32(column + row);
  const u32 w = m_TintGrey, c0 = m_TintColour0, c1 = m_TintColour1;
  f32 x = 0, y = 0;
  MapToWorld(f32(column), f32(row), &x, &y);
  f32 bx = 0, by = 0;  // the bottom centre of the cell, where figures stand
  MapToWorld(f32(column) + 0.5f, f32(row) + 1, &bx, &by);
  CubePiece* cube = m_Art.cube;
  // Many blocks come in pairs of an odd and an even number that differ just in colour, and this
  // picks by the lowest bit. Some pairs start with the even number, so check which colour goes
  // first when adding one.
  auto two = [&](u32 odd, u32 even) { return (block & 1) ? odd : even; };
  auto cubeAt = [&](f32 depth, u32 colour) { Put(cube, x, y, view, depth, colour); };
  auto end = [&](u32 frame, u32 colour) {
    if (!m_Art.end) return;
    m_Art.end->SetExitStatusFrame(frame);
    Put(m_Art.end, x, y, view, d, colour);
  };
  auto jet = [&](u32 colour) {
    Put(f->GetJetBackPiece(), x, y, view, d, colour);
    if (edit) Put(f->GetJetTopPiece(), x, y + 0.077f, view, d - 100, colour);
  };
  auto fan = [&](u32 direction, bool running, u32 colour) {
    FanPiece* piece = f->GetFanPiece();
    if (!piece) return;
    // A running fan moves on one frame every two ticks, and each column is one frame ahead of the
    // one to its left, so a row of fans doesn't turn in lockstep. A fan that is off stays at frame
    // 0.
    piece->SetDirection(direction, running ? 1 : 0, running ? tick / 2 + u32(column) : 0);
    Put(piece, x, y, view, d, colour);
  };
  auto spike = [&](u32 frame, f32 depth, u32 colour) {
    if (SpikePiece* piece = f->GetSpikePiece()) {
      piece->SetMainFrame(frame);
      Put(piece, x, y, view, depth, colour);
    }
  };
  auto monkey = [&](u32 main, u32 shine, f32 depth, u32 colour) {
    if (MonkeyBarPiece* piece = f->GetMonkeyBarPiece()) {
      piece->ShowMonkeyShine(main, shine);
      Put(piece, x, y, view, depth, colour);
    }
  };
  auto teleport = [&](u32 frame, f32 depth, u32 colour) {
    if (TeleportPiece* piece = f->GetTeleportPiece()) {
      piece->SetMainFrame(frame);
      Put(piece, x, y, view, depth, colour);
    }
  };
  auto shuffle = [&](u32 kind, u32 frame, f32 dy, u32 colour) {
    if (ShufflePiece* piece = f->GetShufflePiece()) {
      piece->SetShuffle(kind, frame);
      Put(piece, x, y + dy, view, d, colour);
    }
  };
  auto gemHolder = [&](u32 colour) {
    // The holder belongs to this one cell and carries its own state. Without an entry for the cell
    // nothing is drawn.
    if (auto* piece = static_cast<SecretPathPiece*>(m_GemHolders.Find(cell))) piece->DrawCubeAt(x, y, view, false, d, colour);
  };
  auto beam = [&](u8 horizontal, u32 k, i32 phase, i32 second, const Matrix* placement, f32 at, bool mirror) {
    LaserBeamPiece* piece = m_Art.laserBeam;
    // The beam is counted even when its piece is missing, so the count depends on the level and
    // not on the art. Render resets it each frame, and it covers just the cells that are drawn.
    ++m_ZapCount;
    if (!piece) return;
    piece->SetBeam(horizontal, k, BeamPhase(phase), BeamPhase(second));
    if (placement) piece->Draw(*placement, view, mirror, d, w, 0, 0);
    else Put(piece, at, y, view, d, w, mirror);
  };
  const i32 t = i32(tick), si = i32(s);

  switch (block) {
    case 1: Put(f->GetStartPiece(), x, y, view, d, w); break;
    // In the editor this cell alternates between the start piece and the cube, 32 ticks each, so
    // both remain recognisable.
    case 2:
      if (edit && (tick & 32) != 0) Put(f->GetStartPiece(), x, y, view, d, w);
      else cubeAt(d, c0);
      break;
    case 3: case 4: case 5: end(block - 3u, w); break;
    case 6: end(3, kWhite); break;
    case 7: case 8: cubeAt(d, two(c0, c1)); break;
    case 9: case 10: Put(f->GetMoveCubePiece(), x, y, view, d, two(c0, c1)); break;
    case 11: case 12: DrawWaterRun(row); break;
    case 13: Put(m_Art.tar[p], x, y, view, d, w); break;
    case 14: case 15: jet(block == 14 ? c0 : c1); break;
    case 16: Put(m_Art.conveyorLeft[p % MapArtPieces::kConveyorFrames], x, y, view, d, w); break;
    case 17: Put(m_Art.conveyorRight[p % MapArtPieces::kConveyorFrames], x, y, view, d, w); break;
    case 18: case 19:
      if (edit) Put(f->GetSideFloaterPiece(), x, y, view, d, block == 18 ? c0 : c1);
      break;
    // The cloud is split in two: this back part lies 14336 behind the cell, and DrawDecoration
    // draws the front part at the overlay depth, so figures pass between them.
    case 20: Put(m_Art.cloudBack[p], x, y, view, d + 14336, w); break;
    case 21: Put(m_Art.ice[p], x, y, view, d, w); break;
    case 22: Put(m_Art.lava[p], x, y, view, d, w); break;
    case 25:
      if (edit) Put(f->GetCampaignTriggerPiece(), x, y, view, d, w);
      break;
    case 26:
      // In play this block can't be told from an ordinary cube. The editor adds the end piece to
      // show what it is.
      if (edit) end(5, kWhite);
      cubeAt(d, c0);
      break;
    case 27: case 28: gemHolder(block == 27 ? c0 : c1); break;
    case 29: case 30: case 31: case 32: {
      if (edit) {
        GemPiece* gem = m_Art.gems[block <= 30 ? 0 : 2];
        Put(gem, x, y, view, d + 200, w);
      }
      gemHolder(two(c0, c1));
      break;
    }
    case 33: case 34:
      if (BridgePiece* piece = f->GetBridgePiece()) {
        piece->SetMainFrame(block - 33u);
        Put(piece, x, y, view, d, w);
      }
      break;
    case 35: case 36: case 37: case 38:
      if (LaserPiece* piece = f->GetLaserPiece()) {
        static constexpr u32 kDirections[4] = {8, 2, 4, 1};
        piece->SetDirFrame(kDirections[block - 35]);
        Put(piece, x, y, view, d, w);
      }
      break;
    case 39: fan(8, false, c0); break;
    case 41: fan(4, false, c1); break;
    case 43: fan(1, false, c0); break;
    case 45: fan(2, false, c1); break;
    // The even numbers from 40 to 46 are the running forms of the odd ones before them. Both share
    // a direction and a colour, so the colour can't be picked by the lowest bit as elsewhere.
    case 40: fan(8, true, c0); break;
    case 42: fan(4, true, c1); break;
    case 44: fan(1, true, c0); break;
    case 46: fan(2, true, c1); break;
    case 47: case 48: case 49: case 50:
      if (edit) {
        const u32 colour = two(c0, c1);
        cubeAt(d + 100, colour);
        spike(block <= 48 ? 1 : 8, d, colour);
      }
      break;
    case 51: case 52: case 53: case 54:
      if (edit) {
        const u32 colour = two(c0, c1);
        spike(block <= 52 ? 4 : 2, d + kCellDepthStep + 100, colour);
        cubeAt(d, colour);
      }
      break;
    case 55: case 56:
      cubeAt(d + 100, two(c0, c1));
      // The bar takes the colour that its cube doesn't have. Each column is 16 steps behind the
      // one to its left, so the shine seems to travel to the right. On the upright bars below, the
      // row gives the offset and the shine travels upwards.
      monkey(0, u32((i32(GetWidth()) - column) * 16 + t), d + 100, two(c1, c0));
      break;
    case 57: case 58:
      cubeAt(d + 100, two(c0, c1));
      monkey(1, u32(row * 16 + t), d + 100, two(c1, c0));
      break;
    case 59: case 60:
      monkey(3, u32(row * 16 + t), d + 25000, two(c1, c0));
      cubeAt(d, two(c0, c1));
      break;
    case 61: case 62:
      monkey(2, u32((i32(GetWidth()) - column) * 16 + t), d + 25000, two(c1, c0));
      cubeAt(d, two(c0, c1));
      break;
    // Frames 0 and 1 lie behind the cube's front at the same depth offset as the cube, and frames
    // 2 and 3 lie 100 in front of it.
    case 63: case 64: cubeAt(d + 100, two(c0, c1)); teleport(0, d + 100, two(c0, c1)); break;
    case 65: case 66: cubeAt(d, two(c0, c1)); teleport(2, d - 100, two(c0, c1)); break;
    case 67: case 68: cubeAt(d, two(c0, c1)); teleport(3, d - 100, two(c0, c1)); break;
    case 69: case 70: cubeAt(d + 100, two(c0, c1)); teleport(1, d + 100, two(c0, c1)); break;
    case 71: case 72: case 73: case 75:
      if (edit) Put(f->GetExplodingBlockPiece(), x, y, view, d, w);
      else Put(static_cast<ExplodingBlockPiece*>(m_Crumbling.Find(cell)), x, y, view, d, w);
      break;
    case 88: case 89: shuffle(0, 8, 0, two(c1, c0)); break;
    case 90: case 91: shuffle(0, tick % 12, 0, block == 90 ? c0 : c1); break;
    case 92: case 93: shuffle(1, tick % 12, 0, block == 92 ? c0 : c1); break;
    case 94: case 95: shuffle(2, tick % 12, 0, block == 94 ? c0 : c1); break;
    // The cube starts 0.06 below its place and rises by 0.01 about every two ticks: tick 0 gives
    // 12 / 2 = 6 steps, tick 4 gives 4 and tick 11 none. Blocks 98 and 99 do the same from above.
    case 96: case 97: shuffle(0, 8, -f32((12 - tick % 12) / 2) * 0.01f, block == 96 ? c0 : c1); break;
    case 98: case 99: shuffle(0, 8, f32((12 - tick % 12) / 2) * 0.01f, block == 98 ? c0 : c1); break;
    case 100: case 101: case 102: case 103: case 104: case 105:
      if (edit) {
        if (CatapultPiece* piece = f->GetCatapultPiece()) {
          // SetMainFrame(1) shows main frame 0, any other value frame 1.
          piece->SetMainFrame(block <= 102 ? 1 : 0);
          Put(piece, x, y, view, d + 15000, w);
        }
      } else {
        // In play each catapult has its own piece, found by its cell, since several may be in
        // different phases of their movement. The editor has one shared piece in a fixed position.
        for (u32 i = 0; i < m_CatapultCount; ++i)
          if (m_Catapults[i].cell == cell) Put(m_Art.catapults[i], x, y, view, d + 15000, w);
      }
      break;
    case 106: case 107:
      if (edit) {
        if (CheckpointPiece* piece = f->GetCheckpointPiece()) {
          piece->SetFlagRiseToEnd();
          Put(piece, x, y, view, d + 25000, c0);
        }
        cubeAt(d, c0);
      } else {
        for (u32 i = 0; i < m_CheckpointCount; ++i) {
          if (m_Checkpoints[i].cell != cell) continue;
          Put(m_Art.checkpoints[i], x, y, view, d + 10000, c0);
          cubeAt(d, c0);
          Put(m_Art.checkpointScreens[i], x, y, view, d - 5000, kWhite);
          for (u32 team = 0; team < 2 && g_ScreenFontMgr; ++team) {
            const u32 seconds = m_Checkpoints[i].teamTimes[team];
            // A time of 0 means the team has none to show, so its line is left out. The second
            // team's line sits lower on the same screen.
            if (seconds == 0) continue;
            u32 minutes = seconds / 60, rest = seconds % 60;
            // Times from 100 minutes on are held at 99:59 so that the text keeps to the width of
            // the screen. 6000 seconds would otherwise read 100:00.
            if (minutes > 99) minutes = 99, rest = 59;
            char text[16];
            std::snprintf(text, sizeof text, "%u:%02u", minutes, rest);
            char16_t wide[16];
            WidenText(wide, text, 16);
            g_ScreenFontMgr->DrawFontText(MapToWorldX(f32(column) + 0.5f), MapToWorldY(f32(row) + (team ? 0.85f : 0.45f)),
                                          0.35f * LanguageX(), 0.35f * LanguageY(), 0,
                                          m_Context.game ? m_Context.game->GetTeamColor(team) : kWhite, wide, 2,
                                          d - 10000, view->GetViewTransform());
          }
          break;
        }
      }
      break;
    case 108: case 109: case 110:
      // The lobby's doors are already on screen from DrawDoorSigns, and drawing them here would
      // double them.
      if (GetLevelId() != kLobbyLevel && GetLevelId() != kStoreLevel) Put(f->GetDoorPiece(), x, y, view, kDoorDepth, w);
      break;
    case 111:
      if (edit) end(4, kWhite);
      else cubeAt(d, c0);
      break;
    case 112: Put(f->GetStoreExitPiece(), x, y, view, kFarDoorDepth, w); break;
    case 113:
      // The store's door consists of two pieces 30000 apart in depth, so something standing
      // between them appears to be in the doorway.
      Put(f->GetStoreDoor2Piece(), x, y, view, kStoreBackDoorDepth, w);
      Put(f->GetStoreDoorPiece(), x, y, view, kFarDoorDepth, w);
      break;
    case 114: Put(f->GetHubDoorPiece(), x, y, view, d + 10000, w); break;
    case 115: Put(m_Art.hubDoor, x, y, view, d + 10000, w); break;
    case 117: case 118: case 119: Put(m_Art.bossDoor, x, y, view, kFarDoorDepth, w); break;
    case 120:
      if (SteelDoorPiece* door = f->GetSteelDoorPiece()) {
        door->SetClipFrameByName("kLookClip", HubDoorLook(column, row));
        Put(door, x, y, view, kFarDoorDepth, w);
      }
      break;
    case 129: case 131: {
      GemPiece* gem = m_Art.gems[block == 129 ? 0 : 2];
      // These two gems share their pieces with others of their kind, so the frame is set for each
      // cell. The variant times 9 puts neighbouring gems out of step, and the frame advances every
      // second tick.
      if (gem) gem->SetGem1Frame(p * 9 + tick / 2);
      Put(gem, x, y, view, d, w);
      break;
    }
    case 130: Put(m_Art.gems[1], x, y, view, d, w); break;
    case 132: case 133: Put(m_Art.gems[block == 132 ? 3 : 4], x, y, view, d, w); break;
    case 134: case 135:
      if (PlayerPiece* piece = f->GetPlayerPiece()) {
        piece->SetPlayerState(0);
        piece->SetHead(6, 0);
        piece->SetBackpackGemFrame(block == 134 ? 0 : 2);
        // As the player piece is shared, the flag must be lowered again after the draw, or it
        // would show on the next figure drawn with it.
        piece->SetWingFlagC(1);
        Put(piece, bx, by, view, d, kPrisonerColour);
        piece->SetWingFlagC(0);
      }
      break;
    case 138: case 139: case 140:
      if (PowerUpPiece* piece = f->GetPowerUpPiece()) {
        piece->SetPowerupsFrame(block - 138u);
        Put(piece, x, y, view, d, w);
      }
      break;
    case 141: Put(f->GetHorsePiece(), x, y, view, d, w); break;
    case 142:
      if (edit) Put(f->GetRockPiece(), x, y, view, d, w);
      break;
    case 143:
      if (edit) Put(m_Art.turret, x, y, view, d, w);
      break;
    case 144:
      if (edit) {
        BoatPiece* boat = f->GetBoatPiece();
        Put(boat, x, y - 0.025f, view, d, w);
        Put(boat, x, y - 0.025f, view, d - 200, w, false, 5);
      }
      break;
    case 145: case 170:
      if (AISpammerPiece* piece = f->GetAISpammerPiece()) {
        if (block == 145) piece->SetPlayerState(0);
        Put(piece, bx, by, view, d, kWhite);
      }
      break;
    case 146:
      if (edit) Put(f->GetAIMonsterPiece(), bx, by, view, d, w);
      break;
    case 147:
      if (edit) {
        f32 ux = 0, uy = 0;
        MapToWorld(f32(column) + 1, f32(row), &ux, &uy);
        Put(f->GetCatUFOPiece(), ux, uy, view, d, w);
      }
      break;
    case 148:
      if (edit) Put(f->GetToasterPiece(), bx, by, view, d, w);  // stands in its cell, as in play
      break;
    case 149: case 150:
      if (AISawbladePiece* piece = f->GetAISawbladePiece()) {
        piece->SetMainFrame(block - 149u);
        Put(piece, bx, by, view, d, w);
      }
      break;
    case 151: Put(f->GetMissileRobotPiece(), bx, by, view, d, w); break;
    case 152: Put(f->GetWonderWozzlePiece(), bx, by, view, d, w); break;
    case 155: case 156:
      // Block 156 is visible in play, while 155 shows in the editor alone.
      if (block == 156 || edit) {
        if (DuckStopPiece* piece = f->GetDuckStopPiece()) {
          piece->SetMainFrame(block - 155u);
          Put(piece, x, y, view, kSignDepth, w);
        }
      }
      break;
    case 157: case 158: case 159: case 160: case 161: case 162: case 163: case 164: case 165: case 166: case 167:
    case 168: case 169: {
      struct Held {
        u32 weapon;
        f32 a, b;
      };
      // Each entry names a weapon and where it is held, as fractions of the cell. Block 164 is
      // entry 7: weapon 8 at the middle of the cell, and the one entry that is drawn mirrored. The
      // weapon numbers don't follow the block numbers, as 166 holds weapon 7.
      static constexpr Held kHeld[13] = {{0, 0.35f, 0.7f}, {1, 0.35f, 0.7f}, {2, 0.35f, 0.7f}, {3, 0.35f, 0.7f},
                                         {4, 0.35f, 0.7f}, {5, 0.4f, 0.7f},  {6, 0.4f, 0.6f},  {8, 0.5f, 0.7f},
                                         {9, 0.35f, 0.7f}, {7, 0.4f, 0.6f},  {10, 0.35f, 0.7f}, {11, 0.35f, 0.7f},
                                         {12, 0.35f, 0.7f}};
      Put(f->GetAISpammerPiece(), bx, by, view, d, kWhite);
      const Held& held = kHeld[block - 157];
      if (WeaponPiece* weapon = f->GetWeaponPiece()) {
        weapon->SetWeaponChoiceFrame(held.weapon);
        f32 wx = 0, wy = 0;
        MapToWorld(f32(column) + held.a, f32(row) + held.b, &wx, &wy);
        Put(weapon, wx, wy, view, d - 3000, kWhite, block == 164);
      }
      break;
    }
    case 177: case 178: case 179: case 180: case 181:
      if (TutorialSignPiece* piece = f->GetTutorialSignPiece()) {
        piece->SetSign(block - 175u, 0);
        Put(piece, x, y, view, kSignDepth, w);
      }
      break;
    case 185:
      if (DecorLampPiece* piece = f->GetDecorLampPiece()) {
        // The offset by row and column gives lamps different points in the flicker, so they don't
        // all go dim together.
        piece->ShowLightFlicker(kVariantRows[row & 7] + u32(column) * 3 + tick);
        Put(piece, x, y, view, kLampDepth, kWhite);
      }
      break;
    case 187: Put(f->GetBallSpawnerPiece(), x, y, view, d, c0); break;
    case 188: case 189: case 190: case 191: {
      // 188 and 190 are team 1's goals, 189 and 191 team 0's.
      const u32 team = (block == 188 || block == 190) ? 1 : 0;
      const u32 colour = GetTeamColour(team);
      if (edit) {
        static constexpr u32 kNetTypes[4] = {0, 0, 2, 1};
        NetBackPiece* back = f->GetNetBackPiece();
        NetFrontPiece* front = f->GetNetFrontPiece();
        if (back) back->SetNetTypeFrame(kNetTypes[block - 188]);
        if (front) front->SetNetTypeFrame(kNetTypes[block - 188]);
        Put(back, x, y, view, d, colour);
        Put(front, x, y, view, kOverlayDepth, colour);
      } else {
        // In play each goal has its own back and front piece, matched by cell. The front is at the
        // overlay depth and the back at the cell's, which leaves room for objects inside the net.
        for (u32 i = 0; i < m_NetCount; ++i) {
          if (m_NetCells[i] != cell) continue;
          Put(m_Art.netBacks[i], x, y, view, d, colour);
          Put(m_Art.netFronts[i], x, y, view, kOverlayDepth, colour);
          break;
        }
      }
      break;
    }
    case 192: case 193: cubeAt(d, GetTeamColour(block - 192u)); break;
    case 194: case 195:
      Put(m_Art.horseStables[block - 194], x, y, view, d, GetTeamColour(block - 194u));
      Put(f->GetHorseStableFrontPiece(), x, y, view, kOverlayDepth, GetTeamColour(block - 194u));
      break;
    case 196: case 226: case 197: case 227: {
      const u32 team = (block == 196 || block == 226) ? 0 : 1;
      cubeAt(d, team ? c1 : c0);
      // The button's state is kept per cell in its team's trigger. The number 226 is handled like
      // 196, and 227 like 197, so the state shows through the piece found here and not through the
      // block number.
      if (edit) Put(f->GetReleaseButtonPiece(), x, y, view, d - 100, w);
      else Put(static_cast<ReleaseButtonPiece*>(m_Triggers[team].buttons.Find(cell)), x, y, view, d - 100, w);
      break;
    }
    case 198: case 228: case 199: case 229:
      cubeAt(d, (block == 198 || block == 228) ? c0 : c1);
      Put(f->GetJailTriggeredPiece(), x, y, view, d - 100, w);
      break;
    case 200: case 201:
      jet(block == 200 ? c0 : c1);
      Put(f->GetJailTriggeredPiece(), x, y, view, d - 100, w);
      break;
    case 202: case 203:
      if (KingCubePiece* piece = f->GetKingCubePiece()) {
        if (block == 202) piece->ShowSparkle(0, 0);
        else piece->ShowSparkle(1, s * 7 + tick);
        Put(piece, x, y, view, d, w);
      }
      break;
    case 204:
      if (edit) Put(f->GetBlobPiece(), bx, by, view, d, w);
      break;
    case 207: case 208: case 209: case 210:
      // A mirrored beam extends to the left of its origin, so it is placed 1.25 cells to the right
      // of the column. Its phase grows with column + row where that of blocks 211 to 214 falls,
      // which lets the pattern run on from cell to cell in both directions.
      beam(1, block - 207u, t + 4 * si, t + 5 * si, nullptr, MapToWorldX(f32(column) + 1.25f), true);
      break;
    case 211: case 212: case 213: case 214: beam(1, block - 211u, t - 4 * si, t - 5 * si, nullptr, x, false); break;
    case 215: case 216: case 217: case 218: beam(0, block - 215u, t + 4 * si, t + 5 * si, nullptr, x, false); break;
    case 219: case 220: case 221: case 222: {
      Matrix flip;
      // Turns the upright beam over by a negative height, and moves the origin 0.75 rows down to
      // bring it back onto its cell. The phase can fall below zero here: tick 0 at column + row =
      // 10 gives -40, which BeamPhase corrects.
      flip.SetScaling(1, -1, 1);
      flip.m[3][0] = x;
      flip.m[3][1] = MapToWorldY(f32(row) + 0.75f);
      beam(0, block - 219u, t - 4 * si, t - 5 * si, &flip, x, false);
      break;
    }
    case 223: case 224: {
      const u32 team = block - 223u;
      bool light = m_ColourCells == nullptr || cell >= m_CellArraySize;
      if (!light) {
        const u8 timer = m_ColourCells[cell].timer;
        // Below 200 the cell blinks, light for counts 0 to 7, dark for 8 to 15 and so on. From 200
        // on it stays in the plain team colour. Without a record for the cell it is light.
        light = timer < 200 && (timer & 8) == 0;
      }
      cubeAt(d, light ? GetTeamLightColour(team) : GetTeamColour(team));
      break;
    }
    case 225:
      if (BridgePiece* piece = f->GetBridgePiece()) {
        piece->SetHologramFrame(u32(t / 2 - column - row + 256));
        piece->SetMainFrame(2);
        Put(piece, x, y, view, d, w);
      }
      break;
    case 76: case 77: case 78: case 79: case 80: case 81: case 82: case 83: case 84: case 85: case 86: case 87:
      if (edit) {
        Put(f->GetRiddleBlockPiece(), x, y, view, d, w);
      } else if (RiddleRecord* record = FindRiddleBlock(cell)) {
        Put(record->piece, x, y, view, d, w);
      }
      break;
    default: break;  // drawn by the overlay or the edit markers, or nothing
  }
}

// Goes over the visible cells a second time for the pieces that lie in front of the grid. It
// relies on the range that Render has just set.
void MapNode::DrawEditMarkers(u32 tick) {
  for (i32 row = m_BottomRow; row >= m_TopRow; --row)
    for (i32 column = m_FirstColumn; column <= m_LastColumn; ++column) {
      const u8 block = GetBlock(column, row);
      if (block != 0) DrawDecoration(block, column, row, tick, true);
    }
}

// The result tells whether the block belongs to the pieces drawn here, not whether something
// appeared: a missing piece still gives true. Blocks 23 and 24 count in the editor alone. With
// edit on, most pieces follow the level's fade tint instead of plain white.
bool MapNode::DrawDecoration(u8 block, i32 column, i32 row, u32 tick, bool edit) {
  CameraNode* view = GetDrawCamera();
  const AssetFactory* f = g_AssetFactory;
  if (!view || !f) return false;
  f32 x = 0, y = 0;
  MapToWorld(f32(column), f32(row), &x, &y);
  const u32 p = VariantIndex(column, row);
  switch (block) {
    case 20: Put(m_Art.cloud[p], x, y, view, kOverlayDepth, edit ? m_TintGrey : kWhite); return true;
    case 23: case 24:
      if (!edit) return false;
      if (NoSignFXPiece* piece = f->GetNoSignFXPiece()) {
        Matrix m;
        m.SetScaling(0.7f, 0.7f, 1);
        MapToWorld(f32(column) + 0.5f, f32(row) + 0.5f, &m.m[3][0], &m.m[3][1]);
        piece->Draw(m, view, false, kOverlayDepth, block == 23 ? kBlack : m_TintGrey, 0, 0);
      }
      return true;
    case 121: case 122: case 123: case 124: case 125: case 126: case 127: case 128:
      if (GrassPiece* piece = m_Art.grass) {
        // The row and column shift the sway, so neighbouring tufts move one after another. One
        // column makes a difference of 16 frames.
        piece->SetGrassFrame(block - 121u, tick + (kVariantRows[row & 7] + u32(column & 7) * 4) * 4);
        Put(piece, x, y, view, kOverlayDepth - f32(i32(GetHeight()) - row + column) * 1000.0f,
            LevelPaletteColour(GetColorIndex3()));
      }
      return true;
    case 136: Put(f->GetPickupHatPiece(), x, y, view, kOverlayDepth, m_TintGrey); return true;
    case 137: Put(f->GetPickupKeyPiece(), x, y, view, kOverlayDepth, m_TintGrey); return true;
    case 153: case 154: {
      f32 bx = 0, by = 0;
      MapToWorld(f32(column) + 0.5f, f32(row) + 1, &bx, &by);
      const bool mirror = block == 153;
      // In play just the nest comes from here. The duckling is added in the editor, behind the
      // nest by 10000.
      if (edit) Put(f->GetAIDucklingPiece(), bx, by, view, kOverlayDepth, m_TintGrey, mirror);
      Put(f->GetDuckNestPiece(), bx, by, view, kOverlayDepth - 10000, m_TintGrey, mirror);
      return true;
    }
    case 171: case 172: case 173: case 174:
      if (ArrowPiece* piece = f->GetArrowPiece()) {
        static constexpr u32 kDirections[4] = {4, 8, 1, 2};
        piece->SetDirection(kDirections[block - 171]);
        Put(piece, x, y, view, kOverlayDepth, edit ? m_TintGrey : kWhite);
      }
      return true;
    case 175: case 176: case 182: case 183: case 184: case 205: case 206:
      if (TutorialSignPiece* piece = f->GetTutorialSignPiece()) {
        u32 sign = 0;
        switch (block) {
          case 175: sign = 0; break;
          case 176: sign = 1; break;
          case 182: sign = 7; break;
          case 183: sign = 8; break;
          case 184: sign = 9; break;
          case 205: sign = 10; break;
          default: sign = 11; break;
        }
        // Block 176 is held at frame 0, while the other signs run with the tick.
        piece->SetSign(sign, block == 176 ? 0 : tick);
        Put(piece, x, y, view, kOverlayDepth, edit ? m_TintGrey : kWhite);
        // Must follow SetSign, because the prompt reads the loop frame that this call has just put
        // into the shared sign piece.
        if (g_KeyboardPrompts) DrawTutorialKeyPrompt(block, column, row);
      }
      return true;
    default: return false;
  }
}

// Shows the key beside a sign while the sign's animation is at a moment that calls for it. Each
// case lists the frames of its own loop in which the key is visible. Changing an animation's
// length means changing these frames too.
void MapNode::DrawTutorialKeyPrompt(u8 block, i32 column, i32 row) {
  CameraNode* view = GetDrawCamera();
  TutorialSignPiece* sign = g_AssetFactory ? g_AssetFactory->GetTutorialSignPiece() : nullptr;
  if (!view || !sign) return;
  // Action 13 and the position and scale below are the starting values, and a case replaces just
  // what differs for its sign.
  u32 action = 13;
  bool shown = false;
  f32 dx = 0.37f, dy = 1.82f, scale = 0.75f;
  switch (block) {
    case 175: {
      const u32 f = sign->GetThrowLoopFrame();
      shown = f <= 27 || (f >= 68 && f <= 95);
      break;
    }
    case 176: shown = true, dy = 0.85f; break;
    case 182: {
      const u32 f = sign->GetBoatLoopFrame();
      shown = f <= 27 || (f >= 66 && f <= 93);
      break;
    }
    case 183: {
      const u32 f = sign->GetHelpLoopFrame();
      shown = f <= 27 || (f >= 62 && f <= 94);
      dy = 2.12f;
      break;
    }
    case 184: {
      const u32 f = sign->GetRockThrowLoopFrame();
      // This sign asks for two different keys in one loop: action 13 up to frame 27 and again from
      // 116 to 142, and action 19 from 52 to 71 and from 167 to 187. Between these stretches no
      // key is shown.
      if (f < 28 || (f >= 116 && f < 143)) shown = true;
      else if ((f >= 52 && f < 72) || (f >= 167 && f <= 187)) shown = true, action = 19;
      break;
    }
    case 205: {
      const u32 f = sign->GetHorseLoopFrame();
      shown = f <= 28 || (f >= 79 && f <= 107);
      action = 15;
      break;
    }
    case 206: {
      const u32 f = sign->GetSlideLoopFrame();
      shown = f <= 28 || (f >= 54 && f <= 82);
      // This prompt is smaller and placed further to the right than the others, and it uses the
      // same action number as the key name that Render writes for backdrop 19.
      action = 21, dx = 0.6f, dy = 1.7f, scale = 0.4f;
      break;
    }
    default: return;
  }
  if (!shown) return;
  DrawKeyPrompt(1, action, MapToWorldX(f32(column) + dx), MapToWorldY(f32(row) + dy), kOverlayDepth, true,
                view->GetViewTransform(), scale);
}
