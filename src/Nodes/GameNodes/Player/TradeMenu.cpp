// The trade menu (its control, the cursor and the grid of items) and the drawing of a post's side
// and of the wanted-item bubble.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Core/Language.h"
#include "Core/Math.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/TradingPost.h"
#include "Nodes/MenuNodes/UnlockedMenuNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "Pieces/Objects/GemPieces.h"
#include "Pieces/Player/PlayerPiece.h"
#include "Pieces/World/TradingPostPieces.h"

namespace {

// Five head categories take three bands each, and weapons, yarn and gems one band each: 5 x 3 + 3
// = 18.
constexpr u32 kBands = 18;
// Three bands of 21 items hold the head indices 1 to 63, the last of which is the top bit of a
// 64-bit owned mask.
constexpr u32 kItems = 21;
// The cursor holds the scroll position of the grid, not the chosen cell. The chosen band is the
// cursor plus this offset, rounded, and kItemOffset does the same for the item: a band cursor of
// 2.35 chooses band 5.
constexpr f32 kBandOffset = 2.65f;
constexpr f32 kItemOffset = 3.45f;
constexpr u32 kVisibleBands = 7;
constexpr u32 kVisibleItems = 9;
// A held direction moves the cursor by kMove a frame, and Snap can add kSnap in that same frame,
// which makes 0.225 between two cells.
constexpr f32 kMove = 0.15f;
constexpr f32 kSnap = 0.075f;
constexpr f32 kSlideStep = 0.05f;
// The slide runs from 0.15 up to 1 on opening and back down to 0.15 on closing, about 17 frames
// each way at 0.05 a frame.
constexpr f32 kSlideClosed = 0.15f;
constexpr u32 kConfirmFrames = 60;
constexpr u32 kNoOwner = 0xFFFFFFFFu;

// Cursor directions of m_TradeCursorMove.
constexpr u32 kCursorUp = 1, kCursorDown = 2, kCursorLeft = 4, kCursorRight = 8;

// Sounds.
constexpr i32 kSoundOpen = 30;
constexpr i32 kSoundConfirm = 32;

// Texts of string table A.
constexpr u32 kTextOffering = 722;  // "I'm Offering"
constexpr u32 kTextWant = 723;      // "I want"

// Question-mark frames.
constexpr u32 kMarkOwned = 5;
constexpr u32 kMarkWanted = 6;
constexpr u32 kMarkGems = 8;
constexpr u32 kMarkYarn = 9;
constexpr u32 kMarkWeapons = 10;
constexpr u32 kMarkLateWeapons = 7;

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kMagenta = 0xFF00FFFFu;

// Flooring keeps the result within [0, 1) for negative input as well: -0.25 gives 0.75.
f32 Frac(f32 v) { return v - std::floor(v); }

// A cursor coordinate within [0, limit), the top end held just below it.
void Wrap(f32* v, f32 limit, f32 top) {
  // One turn is added or taken, so the value may be at most one limit outside the range. The
  // callers wrap once a frame, after moves far smaller than that.
  if (*v < 0) {
    *v += limit;
    // A tiny negative value plus the limit can round to the limit itself in floating point, which
    // is already outside the range.
    if (*v >= limit) *v = top;
  } else if (*v >= limit) {
    *v -= limit;
    if (*v < 0) *v = 0;
  }
}

// Moves a coordinate toward the nearer cell centre (or on in the last direction) unless it is within
// 0.05 of one.
void Snap(f32* v, f32 offset, bool back, bool on) {
  // The fraction is 0 with a cell centred. The zone left alone is 0.1 wide in all, wider than one
  // kSnap step, so a moving cursor cannot jump over it and run on.
  const f32 f = Frac(*v + offset);
  if (!(f > 0.05f && f < 0.95f)) return;
  // The last direction stays in force after the key is let go. One frame of Right gives 0.15 +
  // 0.075 = 0.225, then 0.075 more a frame until 0.975, where the next cell counts as reached.
  // Without a direction the nearer centre wins.
  if (back)
    *v -= kSnap;
  else if (on)
    *v += kSnap;
  else
    *v += f >= 0.5f ? kSnap : -kSnap;
}

Matrix ScaledAt(f32 x, f32 y, f32 sx, f32 sy) {
  Matrix m;
  m.SetScaling(sx, sy, 1.0f);
  Matrix t;
  t.SetTranslation(x, y, 0);
  m.MultiplyInPlace(t);
  return m;
}

void DrawNumber(f32 x, f32 y, f32 scale, u32 colour, u32 value, f32 depth, CameraNode* view) {
  if (!g_ScreenFontMgr) return;
  char16_t text[16];
  u32 n = 0;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%u", value);
  // The digits are plain ASCII, so widening them one by one gives valid UTF-16. A u32 has at most
  // ten digits, which fits both buffers with the terminator.
  for (const char* d = digits; *d && n < 15; ++d) text[n++] = char16_t(*d);
  text[n] = 0;
  const f32 sx = scale * LanguageWidthScale[LanguageIndex], sy = scale * LanguageHeightScale[LanguageIndex];
  // In the world (the game camera's view) through its projection; on the screen batched.
  if (view)
    g_ScreenFontMgr->DrawFontText(x, y, sx, sy, 0, colour, text, 2, depth, view->GetViewTransform());
  else
    g_ScreenFontMgr->DrawFontText(x, y, sx, sy, 0, colour, text, 2, depth);
}

// The amount of an offer of yarn or gems as shown: index + 1 yarn, 5 x index gems.
u32 Amount(u32 category, u32 index) { return category == kTradeYarn ? index + 1 : 5 * index; }

}  // namespace

// ---- opening and control ------------------------------------------------------------------------

void PlayerTradingPost::OpenTradeMenu() {
  // Starts at the size at which closing ends, so the menu grows from a small picture rather than
  // from nothing.
  g_TradeMenuSlide = kSlideClosed;
  m_TradeCursorMove = 0;
  // The state has to be set before SetTradeCursorFromItem below, which picks the left or right
  // cursor by it.
  g_TradeMenuState = MenuOpenState();
  g_TradeMenuOwner = m_Body->TraderControllerSlot();
  // A menu opens in offering mode, with the cursor on the current offer; kActionToggle in
  // StepLocal switches to wanting.
  m_TradeWantMode = 0;
  SetTradeCursorFromItem(m_Block.offerCategory, m_Block.offerIndex);
  m_Body->PlayTraderSound(kSoundOpen);
}

// States 1 to 3 use the left cursor and 5 to 7 the right one. With the menu closed (0) the left
// one is returned, so callers that need a real selection test the state themselves.
f32* PlayerTradingPost::MenuCursor() {
  return (g_TradeMenuState >= 5 && g_TradeMenuState <= 7) ? m_TradeCursorRight : m_TradeCursorLeft;
}
const f32* PlayerTradingPost::MenuCursor() const {
  return (g_TradeMenuState >= 5 && g_TradeMenuState <= 7) ? m_TradeCursorRight : m_TradeCursorLeft;
}

// Runs one frame of the menu for its owner. The states go open, confirm, closing and then 0,
// numbered 1, 2, 3 on one side and 5, 6, 7 on the other. StepLocal calls this before its own state
// step, which relies on m_MenuClosedThisFrame being set here.
void PlayerTradingPost::UpdateTradeMenu(bool forceClose) {
  const u32 open = MenuOpenState(), confirm = open + 1, closing = open + 2;
  const u32 before = g_TradeMenuState;
  if (g_TradeMenuState == open) {
    // forceClose is looked at in the open state; a confirmation that is already counting is not
    // cut short by it.
    if (forceClose || Pressed(kActionBack)) {
      g_TradeMenuState = closing;
    } else if (Pressed(kActionMenu) || Pressed(kActionConfirm)) {
      // Confirming needs the menu fully open; the same press during the slide closes it instead.
      // The test is >= because repeated additions of 0.05 need not land on 1 exactly.
      if (g_TradeMenuSlide >= 1.0f) {
        g_TradeMenuState = confirm;
        m_TradeConfirmFrames = 0;
        m_Body->PlayTraderSound(kSoundConfirm);
      } else {
        g_TradeMenuState = closing;
      }
    } else if (g_TradeMenuSlide < 1.0f) {
      // The cursor takes no input until the slide is complete.
      g_TradeMenuSlide += kSlideStep;
    } else if (Pressed(kActionLeave)) {
      JumpTradeCursorToWanted();
    } else {
      f32* cursor = MenuCursor();
      u32 horizontal = 0, vertical = 0;
      // Element 1 of the cursor is the item (horizontal) and element 0 the band (vertical). With
      // opposite directions held, left wins over right and up over down.
      if (m_Body->IsTraderActionHeld(kActionLeft)) {
        cursor[1] -= kMove;
        horizontal = kCursorLeft;
      } else if (m_Body->IsTraderActionHeld(kActionRight)) {
        cursor[1] += kMove;
        horizontal = kCursorRight;
      }
      if (m_Body->IsTraderActionHeld(kActionUp)) {
        cursor[0] -= kMove;
        vertical = kCursorUp;
      } else if (m_Body->IsTraderActionHeld(kActionDown)) {
        cursor[0] += kMove;
        vertical = kCursorDown;
      }
      // An axis without input keeps its last direction, so that Snap can finish that movement.
      // Holding Up after a move Right gives 8 | 1 = 9. With no input at all the whole value stays
      // as it was.
      if (horizontal || vertical)
        m_TradeCursorMove = (horizontal ? horizontal : (m_TradeCursorMove & (kCursorLeft | kCursorRight))) |
                            (vertical ? vertical : (m_TradeCursorMove & (kCursorUp | kCursorDown)));
    }
  } else if (g_TradeMenuState == confirm) {
    // The count is raised before the test, so the selection is committed on the 61st frame, after
    // the blinking that LayoutTradeMenu derives from the same counter.
    if (++m_TradeConfirmFrames > kConfirmFrames) {
      CommitTradeSelection();
      g_TradeMenuState = closing;
    }
  } else if (g_TradeMenuState == closing) {
    if (g_TradeMenuSlide > 0) g_TradeMenuSlide -= kSlideStep;
    // Closing ends at kSlideClosed, not at 0. The three globals are then reset together, since a
    // state or an owner left behind would make the menu count as open.
    if (g_TradeMenuSlide <= kSlideClosed) {
      g_TradeMenuState = 0;
      g_TradeMenuOwner = kNoOwner;
      g_TradeMenuSlide = 0;
    }
  }
  // Set on the frame in which closing begins. StepLocal sees the same button press afterwards and
  // would otherwise take it as a wish to open the menu again.
  if (g_TradeMenuState == closing && before != closing) m_MenuClosedThisFrame = true;

  // Snapping toward the cell centres, on each side's cursor in its open and closing states.
  const struct {
    // The confirm states 2 and 6 are left out, so the grid stands still while a selection blinks.
    u32 open, closing;
    f32* cursor;
  } sides[2] = {{1, 3, m_TradeCursorLeft}, {5, 7, m_TradeCursorRight}};
  for (const auto& side : sides) {
    if (g_TradeMenuState != side.open && g_TradeMenuState != side.closing) continue;
    Snap(&side.cursor[0], kBandOffset, (m_TradeCursorMove & kCursorUp) != 0, (m_TradeCursorMove & kCursorDown) != 0);
    Snap(&side.cursor[1], kItemOffset, (m_TradeCursorMove & kCursorLeft) != 0, (m_TradeCursorMove & kCursorRight) != 0);
  }
  for (f32* cursor : {m_TradeCursorLeft, m_TradeCursorRight}) {
    // Both cursors are wrapped whichever side is open, because the code that derives cells from
    // them assumes values within the grid.
    Wrap(&cursor[0], f32(kBands), 17.99999f);
    Wrap(&cursor[1], f32(kItems), 20.99999f);
  }
}

// ---- cursor and items -------------------------------------------------------------------------

void PlayerTradingPost::CellItem(u32 band, u32 item, u32* category, u32* index) {
  // Head indices start at 1, so head 0 has no cell and cannot be chosen. Band 4, item 6 is
  // category 4 / 3 = 1 and index 1 x 21 + 6 + 1 = 28. The last three bands count from 0 instead.
  band %= kBands;
  item %= kItems;
  if (band < 15) {
    *category = band / 3;
    *index = (band % 3) * kItems + item + 1;
  } else {
    *category = band - 10;  // 15 weapons, 16 yarn, 17 gems
    *index = item;
  }
}

// Gives band 0, item 0 (category 0, index 1) when no menu is open, so the result means a choice
// only in the menu's states.
void PlayerTradingPost::GetTradeCursorItem(u32* category, u32* index) const {
  u32 band = 0, item = 0;
  if ((g_TradeMenuState >= 1 && g_TradeMenuState <= 3) || (g_TradeMenuState >= 5 && g_TradeMenuState <= 7)) {
    const f32* cursor = MenuCursor();
    // Adding 0.5 and truncating rounds to the nearest cell. A band cursor of 16.35 gives 16.35 +
    // 2.65 + 0.5 = 19.5, so 19, which wraps to band 1. The cursor is below 18, so one subtraction
    // is enough.
    band = u32(std::max(0.0f, std::trunc(cursor[0] + kBandOffset + 0.5f)));
    item = u32(std::max(0.0f, std::trunc(cursor[1] + kItemOffset + 0.5f)));
    if (band >= kBands) band -= kBands;
    if (item >= kItems) item -= kItems;
  }
  CellItem(band, item, category, index);
}

// The inverse of CellItem, followed by taking off the offsets. Category 1, index 28 becomes band
// 4, item 6, and the cursor (1.35, 2.55). Head 0, which has no cell, goes to the first cell of its
// category.
void PlayerTradingPost::SetTradeCursorFromItem(u32 category, u32 index) {
  u32 band = 0, item = 0;
  if (category < 5) {
    const u32 i = index >= 1 ? std::min<u32>(index, 63) - 1 : 0;
    band = category * 3 + i / kItems;
    item = i % kItems;
  } else if (category < kTradeCategories) {
    band = category + 10;
    item = std::min<u32>(index, kItems - 1);
  }
  f32 b = f32(band) - kBandOffset, i = f32(item) - kItemOffset;
  // The first bands and items lie before the offset and come out negative: band 0 gives -2.65,
  // wrapped to 15.35.
  if (b < 0) b += f32(kBands);
  if (i < 0) i += f32(kItems);
  // Any state other than 1 writes the right cursor, so the menu must already be in its open state
  // when this is called.
  f32* cursor = g_TradeMenuState == 1 ? m_TradeCursorLeft : m_TradeCursorRight;
  cursor[0] = b;
  cursor[1] = i;
}

// Takes over the cell under the cursor as the offer or as the wish. A cell that fails the checks
// changes nothing and gives no sign of it.
void PlayerTradingPost::CommitTradeSelection() {
  u32 category = 0, index = 0;
  GetTradeCursorItem(&category, &index);
  PlayerTradingPost* partner = GetTradePartner();
  if (m_TradeWantMode) {
    // A wish has to be something the partner holds and this player can still take; without a
    // partner no wish is possible.
    if (partner && partner->HasTradeItem(category, index) && CanReceiveItem(category, index)) {
      m_Block.flags |= kTradeFlagWanted;
      m_Block.wantedCategory = u8(category);
      m_Block.wantedIndex = u8(index);
      // StepLocal ends this pose once the partner offers the wanted item, the partner is gone or
      // the state is no longer kTradeChoosing.
      m_Body->SetTraderState(kStateWantPose);
    }
  } else if (HasTradeItem(category, index) && !(partner && partner->OwnsItem(category, index))) {
    // The ids and the length of the block belong to the offer, so BuildOfferItemIds has to follow
    // a change of these two fields.
    m_Block.offerCategory = u8(category);
    m_Block.offerIndex = u8(index);
    BuildOfferItemIds();
  }
}

// Moves the cursor to what the partner asks for, as a shortcut while offering. It does not check
// that this player has the item; CommitTradeSelection does.
void PlayerTradingPost::JumpTradeCursorToWanted() {
  if (m_TradeWantMode) return;
  PlayerTradingPost* partner = GetTradePartner();
  u32 category = 0, index = 0;
  if (partner && partner->GetTradeState() != kTradeNone && partner->GetWantedItem(&category, &index))
    SetTradeCursorFromItem(category, index);
}

// ---- the grid as drawn ----------------------------------------------------------------------------

std::vector<TradeMenuCell> PlayerTradingPost::LayoutTradeMenu(f32 cx, f32 cy) const {
  std::vector<TradeMenuCell> cells;
  // The list is empty unless the menu on this machine belongs to this player.
  if (g_TradeMenuState == 0 || g_TradeMenuOwner != m_Body->TraderControllerSlot()) return cells;
  const f32 slide = g_TradeMenuSlide;
  const f32* cursor = MenuCursor();
  const PlayerTradingPost* partner = const_cast<PlayerTradingPost*>(this)->GetTradePartner();
  // While offering, the cells show this player's goods and the marks show what the partner owns
  // already. While wanting, the two blocks change places. A missing partner leaves one of them
  // null, and its cells then come out unavailable or unmarked.
  const TradingPostBlock* source = m_TradeWantMode ? (partner ? &partner->m_Block : nullptr) : &m_Block;
  const TradingPostBlock* marks = m_TradeWantMode ? &m_Block : (partner ? &partner->m_Block : nullptr);
  u32 selectedCategory = 0, selectedIndex = 0;
  GetTradeCursorItem(&selectedCategory, &selectedIndex);
  const bool confirming = g_TradeMenuState == 2 || g_TradeMenuState == 6;
  // Ten frames hidden, ten shown, starting hidden: counts 0 to 9 hide the chosen cell and 10 to 19
  // show it.
  const bool blinkOff = confirming && (m_TradeConfirmFrames / 10) % 2 == 0;
  u32 wantedCategory = 0, wantedIndex = 0;
  // The mark on the partner's wish blinks: it shows for the counts 11 to 31 of each 32 frames.
  const bool wanted = !m_TradeWantMode && partner && (m_TradeFrames & 31) > 10 &&
                      partner->GetWantedItem(&wantedCategory, &wantedIndex);

  const f32 dy = 0.245f * slide, dx = 0.24f * slide;
  const f32 shift = (m_Block.tradeSlot & 1) ? 0.14f * slide : 0.11f * slide;
  // The whole part picks the first visible cell and the fraction shifts the grid, which makes
  // scrolling smooth. The window of 7 by 9 is smaller than the grid, so no cell appears in it
  // twice.
  const f32 firstBand = std::floor(cursor[0]), firstItem = std::floor(cursor[1]);
  const f32 fb = cursor[0] - firstBand, fi = cursor[1] - firstItem;
  for (u32 r = 0; r < kVisibleBands; ++r) {
    for (u32 c = 0; c < kVisibleItems; ++c) {
      TradeMenuCell cell;
      cell.band = (u32(firstBand) + r) % kBands;
      cell.item = (u32(firstItem) + c) % kItems;
      CellItem(cell.band, cell.item, &cell.category, &cell.index);
      cell.y = cy + (3.5f - (f32(r) - fb)) * dy - 0.24f * slide;
      // With a centred cursor the chosen column has c - fi = 3.45, so it lands exactly on cx +
      // shift. The chosen row, at r - fb = 2.65, comes out about 0.03 below cy at full slide.
      cell.x = cx + (f32(c) - fi - kItemOffset) * dx + shift;
      cell.available = source && BlockHas(*source, cell.category, cell.index);
      cell.marked = marks && BlockOwns(*marks, cell.category, cell.index);
      cell.selected = cell.category == selectedCategory && cell.index == selectedIndex;
      cell.hidden = cell.selected && blinkOff;
      cell.wantedMark = wanted && cell.category == wantedCategory && cell.index == wantedIndex;
      cells.push_back(cell);
    }
  }
  return cells;
}

// ---- drawing ------------------------------------------------------------------------------------

void PlayerTradingPost::RenderTradingPost(u32 column, u32 row, bool leftSide, BasePiece* tvFrame) {
  const u8 state = m_Block.tradeState;
  if (state == kTradeWalkingIn || state == kTradeLeaving || !g_AssetFactory) return;
  MapNode* map = m_Body->TraderMap();
  CameraNode* camera = m_Body->TraderCamera();
  if (!map) return;
  WeaponPiece* weapon = g_AssetFactory->GetWeaponPiece();
  GemPiece* gem = g_AssetFactory->GetGemPiece();
  PlayerPiece* heads = g_TitlePlayerPiece;
  TradingPostQMPiece* question = g_AssetFactory->GetTradingPostQMPiece();

  // 1. The offer at the post.
  const f32 base = f32(column) + (leftSide ? -3.8f : -1.1f);
  const u32 category = m_Block.offerCategory, index = m_Block.offerIndex;
  const f32 depth = 885000.0f;
  if (category < 5 && heads) {
    heads->SetHead(category, index);
    heads->DrawHead(camera, 1.0f, map->MapToWorldX(base + 0.4f), map->MapToWorldY(f32(row) - 0.05f), leftSide ? 0 : 1,
                    depth, m_Body->GetTraderTeamColor());
  } else if (category == kTradeWeapons && weapon) {
    weapon->SetWeaponChoiceFrame(index);
    weapon->DrawAt(map->MapToWorldX(base + 0.3f), map->MapToWorldY(f32(row) - 0.8f), camera, false, depth, kWhite, 0, 0);
  } else if (category == kTradeYarn || category == kTradeGems) {
    // World coordinates with the game camera passed as the view, unlike the numbers in the menu,
    // which pass null and are placed on the screen.
    DrawNumber(map->MapToWorldX(base + 0.18f), map->MapToWorldY(f32(row) - 0.56f), 0.8f,
               category == kTradeYarn ? kWhite : kMagenta, Amount(category, index), depth, camera);
    if (gem) {
      gem->SetGemTypeFrame(category == kTradeYarn ? 1 : 0);
      gem->Draw(ScaledAt(map->MapToWorldX(base + 0.35f), map->MapToWorldY(f32(row) - 1.1f), 0.5f, 0.5f), camera, false,
                depth, kWhite, 0, 0);
    }
  }

  // 2. The menu, on the owner's machine, for its local owner.
  if (!m_Body->IsTraderLocal() || g_TradeMenuState == 0 || g_TradeMenuOwner != m_Body->TraderControllerSlot()) return;
  CameraView* screen = g_ScreenCamera;
  const f32 slide = g_TradeMenuSlide;
  const bool leftMenu = g_TradeMenuState <= 3;
  const f32 ax = map->MapToWorldX(f32(column) + (leftMenu ? -3.6f : -0.65f));
  const f32 ay = map->MapToWorldY(f32(row) - 1.0f);
  // The anchor's screen position through the game camera's view (x -16/9..16/9, y -1..1).
  f32 sx = 0, sy = 0;
  if (camera) {
    const f32* rect = camera->GetViewRect();  // left, right, top, bottom
    const f32 w = rect[1] - rect[0], h = rect[2] - rect[3];
    // A view without width or height would divide by zero; the menu then grows from the screen's
    // centre.
    if (w != 0 && h != 0) {
      sx = ((ax - rect[0]) / w * 2.0f - 1.0f) * (16.0f / 9.0f);
      sy = (ay - rect[3]) / h * 2.0f - 1.0f;
    }
  }
  // The menu travels from the post to the centre of the screen as it grows: at a slide of 0.15 it
  // is at 85 percent of the anchor's position, at 1 it is at 0.
  const f32 cx = sx * (1.0f - slide), cy = sy * (1.0f - slide);
  if (TVFrame2Piece* frame2 = g_AssetFactory->GetTVFrame2Piece())
    frame2->Draw(ScaledAt(cx, cy, 2.5f * slide, 2.5f * slide), screen, (m_Block.tradeSlot & 1) != 0, -870000.0f, kWhite,
                 0, 0);
  const f32 cellScale = slide;
  for (const TradeMenuCell& cell : LayoutTradeMenu(cx, cy)) {
    // The frames 0 to 4 of the question mark follow the head categories directly. Weapons change
    // their frame from item 13 on.
    const u32 qmFrame = cell.category < 5                  ? cell.category
                        : cell.category == kTradeWeapons   ? (cell.item >= 13 ? kMarkLateWeapons : kMarkWeapons)
                        : cell.category == kTradeYarn      ? kMarkYarn
                                                           : kMarkGems;
    // An unavailable cell blinks between its question mark and kMarkOwned during a confirmation,
    // while an available one blinks in and out.
    if (!cell.available) {
      if (question) {
        question->SetHeadFrameFrame(cell.hidden ? kMarkOwned : qmFrame);
        question->Draw(ScaledAt(cell.x, cell.y, cellScale, cellScale), screen, false,
                       cell.hidden ? -890000.0f : -880000.0f, kWhite, 0, 0);
      }
    } else if (!cell.hidden) {
      if (cell.category < 5 && heads) {
        heads->SetHead(cell.category, cell.index);
        heads->DrawHead(screen, 1.8f * slide, cell.x, cell.y, 0, -880000.0f, kWhite);
      } else if (cell.category == kTradeWeapons && weapon) {
        weapon->SetWeaponChoiceFrame(cell.index);
        weapon->Draw(ScaledAt(cell.x - 0.03f, cell.y + 0.13f, 1.8f * slide, 1.8f * slide), screen, false, -880000.0f,
                     kWhite, 0, 0);
      } else if (cell.category >= kTradeYarn) {
        DrawNumber(cell.x, cell.y + 0.01f, 0.8f * slide, cell.category == kTradeYarn ? kWhite : kMagenta,
                   Amount(cell.category, cell.index), -881000.0f, nullptr);
        if (gem) {
          gem->SetGemTypeFrame(cell.category == kTradeYarn ? 1 : 0);
          gem->Draw(ScaledAt(cell.x - 0.08f, cell.y + (cell.category == kTradeYarn ? 0.19f : 0.2f), 1.4f * slide,
                             1.4f * slide),
                    screen, false, -880000.0f, kWhite, 0, 0);
        }
      }
    }
    if (question && cell.marked && !cell.hidden) {
      question->SetHeadFrameFrame(kMarkOwned);
      question->Draw(ScaledAt(cell.x, cell.y, cellScale, cellScale), screen, false, -890000.0f, kWhite, 0, 0);
    }
    if (question && cell.wantedMark) {
      question->SetHeadFrameFrame(kMarkWanted);
      question->Draw(ScaledAt(cell.x, cell.y, cellScale, cellScale), screen, false, -880000.0f, kWhite, 0, 0);
    }
  }
  // Drawn after the cells. The layers have their own depths: -870000 for the back frame, about
  // -880000 for cells, -890000 for owned marks, -900000 here and -902000 for the title.
  if (tvFrame) tvFrame->Draw(ScaledAt(cx, cy, 2.5f * slide, 2.5f * slide), screen, false, -900000.0f, kWhite, 0, 0);
  // Title and button bar wait for the full slide, so they vanish on the first frame of closing.
  if (slide >= 1.0f) {
    if (g_ScreenFontMgr && g_StringTableA) {
      const char16_t* title = g_StringTableA->GetString(m_TradeWantMode ? kTextWant : kTextOffering);
      if (title)
        g_ScreenFontMgr->DrawFontText(0.0f, 0.75f, 2.5f * LanguageWidthScale[LanguageIndex],
                                      2.5f * LanguageHeightScale[LanguageIndex], 0, kWhite, title, 2, -902000.0f);
    }
    // GetWantedItem is asked just for its answer: the bar takes 1 when the partner has a wish to
    // jump to. The two values are not used.
    u32 c = 0, i = 0;
    PlayerTradingPost* partner = GetTradePartner();
    if (MenuButtonsPiece* buttons = g_AssetFactory->GetMenuButtonsPiece())
      buttons->DrawConfirmBar(partner && partner->GetWantedItem(&c, &i) ? 1 : 0, -960000.0f);
  }
}

void PlayerTradingPost::DrawWantedItem(f32 x, f32 y) {
  u32 category = 0, index = 0;
  MapNode* map = m_Body->TraderMap();
  if (!GetWantedItem(&category, &index) || !map || !g_AssetFactory) return;
  CameraNode* camera = m_Body->TraderCamera();
  const bool even = (m_Block.tradeSlot & 1) == 0;
  // Mirrors the horizontal offsets for the odd side: at x = 10 the item is placed at 10.15 on an
  // even slot and at 9.85 on an odd one.
  const f32 s = even ? 1.0f : -1.0f;
  const f32 bx = x + 0.15f * s, by = y - 0.22f;
  const f32 depth = 895000.0f;
  if (category < 5) {
    if (PlayerPiece* heads = g_TitlePlayerPiece) {
      heads->SetHead(category, index);
      heads->DrawHead(camera, 0.4f, map->MapToWorldX(bx), map->MapToWorldY(by), even ? 0 : 1, depth, kWhite);
    }
  } else if (category == kTradeWeapons) {
    if (WeaponPiece* weapon = g_AssetFactory->GetWeaponPiece()) {
      weapon->SetWeaponChoiceFrame(index);
      weapon->Draw(ScaledAt(map->MapToWorldX(bx + 0.003f * s), map->MapToWorldY(by - 0.33f), 0.4f, 0.4f), camera, false,
                   depth, kWhite, 0, 0);
    }
  } else if (category == kTradeYarn || category == kTradeGems) {
    if (GemPiece* gem = g_AssetFactory->GetGemPiece()) {
      gem->SetGemTypeFrame(category == kTradeYarn ? 1 : 0);
      gem->Draw(ScaledAt(map->MapToWorldX(bx - 0.08f * s), map->MapToWorldY(by - 0.43f), 0.3f, 0.3f), camera, false,
                depth, kWhite, 0, 0);
    }
    DrawNumber(map->MapToWorldX(bx - 0.1f * s), map->MapToWorldY(by - 0.2f), 0.4f,
               category == kTradeYarn ? kWhite : kMagenta, Amount(category, index), 894000.0f, camera);
  }
}
