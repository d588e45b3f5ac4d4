// The map's overlay layer, drawn after the objects between the cells: the fronts of the gem holders,
// the decorations the level set-up took out of the grid, the level's full-screen effect, the
// trading posts of the lobby and the store, and the foreground art; then the frame's piece list and
// the player store bytes are emptied.
#include "Core/Language.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/ScreenFontMgr.h"
#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/ForegroundPieces.h"
#include "Pieces/Effects/ScreenEffectPieces.h"
#include "Pieces/World/SecretPathPiece.h"
#include "Pieces/World/TradingPostPieces.h"

namespace {
constexpr u32 kWhite = 0xFFFFFFFFu;
// Both ids bring in the trading posts, but only the lobby's also repeats the object pass at the
// end of DrawOverlay.
constexpr i32 kLobbyLevel = -3;
constexpr i32 kStoreLevel = -4;
// These depths fall in the order DrawTradingPosts draws: back 910000, post 890000, TV 880000 or
// 879000, prompts 870000. A new part of a post needs a value that fits its place in that sequence.
constexpr f32 kTradingPostBackDepth = 910000.0f;
constexpr f32 kTradingPostDepth = 890000.0f;
constexpr f32 kTradingPostTVDepth = 880000.0f;
constexpr f32 kTradingPostBareTVDepth = 879000.0f;
constexpr f32 kTradingPostPromptDepth = 870000.0f;
// The foreground depths fall in the same way, from the pillars at -851000 to the layers and
// playlist text at -870000.
constexpr f32 kPillarDepth = -851000.0f;
constexpr f32 kCurtainDepth = -855000.0f;
constexpr f32 kForegroundDepth = -865000.0f;
constexpr f32 kForegroundLayersDepth = -870000.0f;

// An index at or past kLanguageCount falls back to entry 0, so the tables are not read beyond
// their languages.
f32 LanguageX() { return LanguageWidthScale[LanguageIndex < kLanguageCount ? LanguageIndex : 0]; }
f32 LanguageY() { return LanguageHeightScale[LanguageIndex < kLanguageCount ? LanguageIndex : 0]; }
}  // namespace

// Only the drawing depends on a camera and a loaded map; the clearing at the end runs on every
// call. An early return would skip that clearing and could leave the sprite batch open.
int MapNode::DrawOverlay() {
  CameraNode* view = GetDrawCamera();
  const AssetFactory* f = g_AssetFactory;
  const bool visible = view && m_Loaded == 1;
  if (visible && m_Context.renderer) m_Context.renderer->BeginSpriteBatch();
  if (visible) {
    // Both ends are inclusive, and m_TopRow is the smaller row number because rows grow downwards.
    auto inRange = [&](i32 column, i32 row) {
      return column >= m_FirstColumn && column <= m_LastColumn && row >= m_TopRow && row <= m_BottomRow;
    };
    // Gem-holder fronts.
    for (u32 i = 0; i < m_GemHolders.Count(); ++i) {
      const CellPieceMap::Pair& pair = m_GemHolders.At(i);
      // The cast is unchecked, so the holder map must contain nothing but SecretPathPiece pointers
      // or null, which is skipped below.
      const auto* piece = static_cast<const SecretPathPiece*>(pair.pointer);
      u32 column = 0, row = 0;
      IndexToCell(pair.cell, &column, &row);
      if (!piece || !inRange(i32(column), i32(row))) continue;
      const u8 block = GetBlockAtIndex(i32(pair.cell));
      // The tint follows the block now in the grid: 27, 29 and 31 take m_TintColour0, and any
      // other id takes m_TintColour1.
      const bool first = block == 27 || block == 29 || block == 31;
      piece->DrawFrontAt(MapToWorldX(f32(column)), MapToWorldY(f32(row)), view, false, kOverlayDepth,
                         first ? m_TintColour0 : m_TintColour1);
    }
    // Decorations.
    for (u32 i = 0; i < m_DecorationRecord.m_Count && i < kMaxDecorations; ++i) {
      const MapDecoration& e = m_DecorationRecord.m_Entries[i];
      if (!inRange(e.column, e.row)) continue;
      DrawDecoration(e.block, e.column, e.row, m_Record.m_FrameCounter, false);
    }
    // The level's full-screen effect.
    const u8 flags = GetFlags();
    if (f) {
      // At most one effect draws, with colour removal ahead of the second phase and that ahead of
      // the gem fight. If the chosen piece is missing, the chain does not fall through to the
      // next.
      if (flags & kMapFlagColourRemoval) {
        if (DecolorizerPiece* piece = f->GetDecolorizerPiece()) piece->Draw();
      } else if (flags & kMapFlagColourSecondPhase) {
        if (Round2Piece* piece = f->GetRound2Piece()) piece->Draw();
      } else if (flags & kMapFlagGemFight) {
        if (GoldenHatFightPiece* piece = f->GetGoldenHatFightPiece()) piece->Draw();
      }
    }
    const i32 levelId = GetLevelId();
    if (levelId == kLobbyLevel || levelId == kStoreLevel || (m_Context.game && m_Context.game->IsEditorTest()))
      DrawTradingPosts();
    DrawForeground();
    // The lobby's objects draw once more over the overlay (their signs and labels).
    if (levelId == kLobbyLevel) {
      // The walk relies on the list being sorted by falling row. With visible rows 5 to 20, an
      // entry in row 22 is skipped, rows 20 to 5 are visited and the first entry in row 4 ends it.
      // Columns have no such order, so each entry's column is tested.
      MapPieceEntry* e = m_PieceList;
      while (e && e->row > m_BottomRow) e = e->next;
      for (; e && e->row >= m_TopRow; e = e->next)
        if (e->column >= m_FirstColumn && e->column <= m_LastColumn && e->thisPiece) e->thisPiece->Render(6, e->depth);
    }
  }
  if (visible && m_Context.renderer) m_Context.renderer->EndSpriteBatch();
  // Only the pointers are dropped; no entry is freed here.
  m_PieceList = nullptr;
  m_PieceCursor = nullptr;
  // DrawTradingPosts reads these bytes for the TVs, so they may be zeroed only after it has run.
  for (u8& byte : m_PlayerStoreBytes) byte = 0;
  return 0;
}

// Scans the visible cells plus a margin for block 186, the anchor of a post, so that a post still
// draws when its anchor lies just outside the view.
void MapNode::DrawTradingPosts() {
  CameraNode* view = GetDrawCamera();
  const AssetFactory* f = g_AssetFactory;
  if (!view || !f) return;
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  // The scan is clamped inside the border: with height 54, a bottom row of 20 gives 23, while 53
  // gives 52.
  const i32 rowFrom = m_BottomRow + 3 < height - 2 ? m_BottomRow + 3 : height - 2;
  const i32 rowTo = m_TopRow - 3 > 1 ? m_TopRow - 3 : 1;
  const i32 columnFrom = m_FirstColumn - 2 > 1 ? m_FirstColumn - 2 : 1;
  // This bound is exclusive, unlike rowTo: a last column of 40 in a wide map gives 42, so column
  // 41 is the last one scanned.
  const i32 columnTo = m_LastColumn + 2 < width - 2 ? m_LastColumn + 2 : width - 2;
  TradingPostTVPiece* tv = f->GetTradingPostTVPiece();
  const u32 tick = m_Record.m_FrameCounter;
  for (i32 row = rowFrom; row >= rowTo; --row) {
    for (i32 column = columnFrom; column < columnTo; ++column) {
      if (GetBlock(column, row) != 186) continue;
      f32 x = 0, y = 0;
      MapToWorld(f32(column), f32(row), &x, &y);
      if (TradingPost2Piece* back = f->GetTradingPost2Piece())
        back->DrawAt(x, y, view, false, kTradingPostBackDepth, kWhite, 0, 0);
      // Indices 0 and 1 have their own art, trade slots and store bytes; any other result draws
      // the plain post with both TV sides at 0.
      const i32 k = FindTradingPostAt(u32(column), u32(row));
      if (k == 0 || k == 1) {
        if (TradingPostPiece* post = m_Art.tradingPosts[k])
          post->DrawAt(x, y, view, false, kTradingPostDepth, kWhite, 0, 0);
        // The players in the post's two trade slots draw their sides of it: the offer and, while
        // they choose, the trade menu.
        if (GameNode* game = m_Context.game) {
          for (u32 side = 0; side < 2; ++side) {
            // Preset to the empty value, so a slot for which the call writes no owner is skipped.
            u32 owner = 0xFFFFFFFFu;
            // Post 0 uses slots 0 and 1, post 1 slots 2 and 3; the store bytes below are paired
            // the same way.
            game->GetTradeSlotOwner(&owner, 2 * u32(k) + side);
            if (owner == 0xFFFFFFFFu) continue;
            auto* trader = dynamic_cast<LivePlayerNode*>(game->FindObjectById(owner));
            // The subtraction cannot wrap, since the scan never goes above row 1.
            if (trader && trader->GetTradingPost())
              trader->GetTradingPost()->RenderTradingPost(u32(column), u32(row - 1), side == 0, m_TradingPostTVs[k]);
          }
        }
        // The TV shows the state of each side's trader.
        if (tv) {
          tv->SetSide(0, m_PlayerStoreBytes[2 * k], tick);
          tv->SetSide(1, m_PlayerStoreBytes[2 * k + 1], tick);
          tv->DrawAt(x, y, view, false, kTradingPostTVDepth, kWhite, 0, 0);
        }
      } else {
        if (TradingPostPiece* plain = f->GetTradingPostPiece())
          plain->DrawAt(x, y, view, false, kTradingPostDepth, kWhite, 0, 0);
        if (tv) {
          // The TV piece is shared by all posts, so both sides are reset or they would keep the
          // previous post's state.
          tv->SetSide(0, 0, tick);
          tv->SetSide(1, 0, tick);
          tv->DrawAt(x, y, view, false, kTradingPostBareTVDepth, kWhite, 0, 0);
        }
      }
      if (g_KeyboardPrompts) {
        DrawKeyPrompt(1, 13, MapToWorldX(f32(column) - 4.67f), MapToWorldY(f32(row) - 2.53f), kTradingPostPromptDepth,
                      true, view->GetViewTransform(), 0.5f);
        DrawKeyPrompt(1, 13, MapToWorldX(f32(column) + 0.52f), MapToWorldY(f32(row) - 2.53f), kTradingPostPromptDepth,
                      true, view->GetViewTransform(), 0.5f);
      }
    }
  }
}

void MapNode::DrawForeground() {
  CameraNode* view = GetDrawCamera();
  if (!view) return;
  const u32 id = GetForegroundId();
  const f32 height = f32(GetHeight()), width = f32(GetWidth());
  ForegroundPiece* main = m_Foregrounds[0];
  ForegroundPiece* second = m_Foregrounds[1];
  // Missing art is skipped without disturbing the rest of the foreground.
  auto at = [&](ForegroundPiece* piece, f32 column, f32 row, f32 depth, bool mirror = false) {
    if (piece) piece->DrawAt(MapToWorldX(column), MapToWorldY(row), view, mirror, depth, kWhite, 0, 0);
  };
  auto stage = [&]() {
    ForegroundPiece* curtain = m_Foregrounds[2];
    ForegroundPiece* pillar = m_Foregrounds[3];
    ForegroundPiece* floor = m_Foregrounds[4];
    ForegroundPiece* crowd = m_Foregrounds[5];
    // One pillar piece serves both edges: mirrored at column 0, then unmirrored at column `width`.
    at(pillar, 0, 0, kPillarDepth, true);
    if (pillar) pillar->DrawAt(MapToWorldX(width), MapToWorldY(0), view, false, kPillarDepth, kWhite, 0, 0);
    at(curtain, 0, 0, kCurtainDepth);
    at(floor, 0, height, kForegroundDepth);
    if (crowd) crowd->DrawLayers4(view, MapToWorldX(0), MapToWorldY(height), kForegroundLayersDepth);
  };
  if (id == 0 || id == 42) {
    stage();
  } else if (id == 15 || id == 41) {
    at(main, 1, height, kForegroundDepth);
    if (second) second->DrawLayers6(view, MapToWorldX(0), MapToWorldY(height), kForegroundLayersDepth);
  } else if (id == 24 || id == 43) {
    at(main, 1, height - 1, kForegroundDepth);
  } else if (id >= 25 && id <= 40) {
    at(main, 1, height - 1, kForegroundDepth);
    stage();
  } else {
    // Every remaining id lands here, including 12 to 14, which add the playlist's name and author
    // over the art.
    at(main, 1, height - 1, kForegroundDepth);
    if (id >= 12 && id <= 14 && g_ScreenFontMgr && m_Context.game && m_Context.game->GetSetup()) {
      const GameSetup* setup = m_Context.game->GetSetup();
      const char16_t* texts[2] = {setup->m_PlaylistName, setup->m_PlaylistAuthor};
      const f32 rows[2] = {15.2f, 16.32f};
      for (u32 i = 0; i < 2; ++i) {
        // Only the horizontal scale is fitted to the text; the vertical one stays at 0.4 times the
        // language's height scale whatever the length.
        const f32 sx = g_ScreenFontMgr->GetFitScale(0, texts[i], 0.4f * LanguageX(), 0.17f, true);
        g_ScreenFontMgr->DrawFontText(MapToWorldX(2.12f), MapToWorldY(rows[i]), sx, 0.4f * LanguageY(), 0, kWhite,
                                      texts[i], 2, kForegroundLayersDepth, view->GetViewTransform());
      }
    }
  }
}
