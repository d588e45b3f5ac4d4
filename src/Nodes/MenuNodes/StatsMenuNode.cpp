/*
 * Shows one player slot's statistics on a scrolling card and lets the player move through the rows
 * and slots. The screen opens while the card scrolls down, reads input only when idle, and closes
 * once the card has scrolled up again. Update drives these states, while Render reads the same
 * first row, selected slot and card frame to place the text. Closing removes the bindings, hands
 * control to the parent or the main menu and deletes the screen, so each caller of Close must
 * return at once.
 */
#include "Nodes/MenuNodes/StatsMenuNode.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Core/InputMgr.h"
#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/UnlockedMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/MenuPieceOps.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Player/PlayerPiece.h"
#include "Pieces/Score/ScorecardPiece.h"

namespace {
// The label string ids in display order; the save data counts each statistic under its label's id.
constexpr u32 kRows[StatsMenuNode::kRowCount] = {
    318, 335, 336, 337, 380, 373, 339, 379, 338, 381, 340, 385, 343, 382, 341, 383, 342, 344, 386, 377, 387, 374,
    388, 375, 389, 376, 384, 378, 368, 369, 319, 320, 322, 323, 324, 325, 326, 327, 330, 329, 328, 331, 334, 332,
    333, 349, 350, 351, 352, 353, 354, 371, 360, 370, 359, 345, 346, 347, 348, 355, 356, 372, 361, 357, 358, 362,
    363, 364, 365, 366, 367, 390, 391, 392, 393, 394, 395, 405, 413, 396, 406, 414, 397, 398, 407, 415, 399, 400,
    411, 419, 401, 410, 418, 402, 409, 417, 403, 408, 416, 412, 420, 421, 422, 424, 425, 426,
};

// The page's offset by the frame of the card's scroll-down and scroll-up clips.
constexpr f32 kOpeningOffsets[16] = {-2.0f,   -2.0f,  -2.0f,   -2.0f,  -2.0f,  -1.64f, -1.44f,  -1.225f,
                                     -0.995f, -0.754f, -0.495f, -0.225f, 0.06f, 0.057f, 0.0475f, 0.0295f};
// The values are added to the page's height, so the text starts in place and sinks with the card,
// reaching -2 at frame 12.
constexpr f32 kClosingOffsets[16] = {0.0f, -0.025f, -0.068f, -0.15f, -0.26f, -0.4f, -0.58f, -0.79f,
                                     -1.03f, -1.3f,  -1.6f,   -1.9f,  -2.0f,  -2.0f, -2.0f,  -2.0f};

const FloatRect kBackArea{-0.65f, -0.4f, -0.74f, -0.86f};
constexpr i32 kSoundFlipIn = 6;
constexpr i32 kSoundSelect = 8;
constexpr u32 kBright = 0x50FF50FFu;  // 0xRRGGBBAA light green
constexpr u32 kDark = 0xA8CCA8FFu;    // 0xRRGGBBAA pale green, readable on the dark card
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr i32 kLeft = 1, kCentred = 2;
constexpr f32 kDepth = -960000.0f;
constexpr f32 kHeadDepth = -955000.0f;
// The prompts' line (that of the prompt bar's labels), and how much wider than its label a
// prompt's box is.
constexpr f32 kPromptY = -0.86f;
constexpr f32 kPromptBoxGrowth = 1.3f;

// 0xRRGGBBAA to the renderer's colour word (alpha in the low byte, then red, green, blue).
constexpr u32 FromRGBA(u32 rgba) {
  // Red and blue change places and green and alpha stay: 0x11223344 becomes 0x33221144.
  return (rgba & 0xFF) | ((rgba >> 24) & 0xFF) << 8 | ((rgba >> 16) & 0xFF) << 16 | ((rgba >> 8) & 0xFF) << 24;
}

bool IsValidSlot(u32 slot) {
  // Without a dashboard the four local slots all count as valid.
  return g_PlatformDashboard ? g_PlatformDashboard->IsValidPlayerSlot(slot) : slot < 4;
}

u32 StatOf(u32 row, u32 slot) {
  // The row indexes the table unchecked, so callers must keep it below kRowCount. Without save
  // data each statistic reads as 0.
  return g_SaveDataManager ? g_SaveDataManager->GetStat(kRows[row], slot) : 0;
}

const char16_t* TextA(u32 id) {
  const char16_t* text = g_StringTableA ? g_StringTableA->GetString(id) : nullptr;
  // Never returns null, because Render builds strings straight from the result and a null pointer
  // there would be undefined behaviour.
  return text ? text : u"";
}

void Bind(i32 c, u32 raw, u32 action) {
  // A failed binding is only logged; the screen carries on without that input.
  if (g_InputMgr && g_InputMgr->AddManipulator(c, raw, action, 1.0f) != 0)
    LogError("No memory to bind input %u to action %u\n", raw, action);
}
void Unbind(i32 c, u32 raw, u32 action) {
  // Passes the same controller, input, action and 1.0 factor as Bind, so that the two calls
  // describe the same binding.
  if (g_InputMgr) g_InputMgr->ClearManipulator(c, raw, action, 1.0f);
}
bool IsDown(u32 action, i32 c) {
  bool down = false;
  // Counts as held only when the query was answered; an unanswered one reads as not down.
  return g_InputMgr && g_InputMgr->IsActionDown(action, c, &down) == kQueryAnswered && down;
}
}  // namespace

u32 StatsMenuNode::RowStringId(u32 row) { return row < kRowCount ? kRows[row] : 0; }

StatsMenuNode::StatsMenuNode(PlatformRenderer* renderContext, BaseMenuNode* parentMenu, GameNode* gameNode,
                             SessionNode* session, i32 controller)
    : BaseMenuNode(renderContext),
      m_Controller(controller),
      m_ParentMenu(parentMenu),
      m_GameNode(gameNode),
      m_Session(session) {
  m_HoldTime = 0;
  // Prefers the slot of the controller that opened the screen. CountSlots must run after this,
  // since it picks the first valid slot when the selection is still -1.
  m_SelectedSlot = controller >= 0 && IsValidSlot(u32(controller)) ? controller : -1;
  CountSlots();
  m_FirstRow = 0;
  // This screen owns the card and deletes it in its destructor; the parent, game node and session
  // are only borrowed.
  if (g_AssetFactory) m_Scorecard = g_AssetFactory->CreateScorecardPiece();
  if (m_Scorecard) {
    m_Scorecard->SetScroll();
    m_Scorecard->ScrollDown();
  }
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  EnableInput();
}

StatsMenuNode::~StatsMenuNode() {
  delete m_Scorecard;
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
}

// No flag remembers the bindings, so calls must alternate with DisableInput. Each call also
// returns the screen to the opening state, which ends once the delay has run out and the card
// reports its scroll-down done.
void StatsMenuNode::EnableInput() {
  BindButtons(m_Controller);
  BindDirections(m_Controller);
  Bind(m_Controller, kRawRightTrigger, kActionNextSlot);
  Bind(m_Controller, kRawLeftTrigger, kActionPrevSlot);
  m_State = kStateOpening;
  m_InputDelay = kMenuInputDelay;
}

void StatsMenuNode::DisableInput() {
  UnbindButtons(m_Controller);
  UnbindDirections(m_Controller);
  Unbind(m_Controller, kRawRightTrigger, kActionNextSlot);
  Unbind(m_Controller, kRawLeftTrigger, kActionPrevSlot);
}

void StatsMenuNode::Close() {
  // The bindings go before the parent binds its own, which may be on the same controller.
  DisableInput();
  if (m_ParentMenu)
    m_ParentMenu->EnableInput();
  else
    OpenPrimaryMenu(m_RenderContext);  // never leave the player without a menu
  delete this;
}

void StatsMenuNode::CountSlots() {
  m_SlotCount = 0;
  for (u32 s = 0; s < 4; ++s)
    if (IsValidSlot(s)) ++m_SlotCount;
  // A selected slot that has become invalid is only cleared here; the next call picks the first
  // valid slot. In between the selection is -1 and Render draws no name, rows or head.
  if (m_SelectedSlot >= 0 && !IsValidSlot(u32(m_SelectedSlot))) {
    m_SelectedSlot = -1;
  } else if (m_SelectedSlot < 0) {
    for (u32 s = 0; s < 4; ++s)
      if (IsValidSlot(s)) {
        m_SelectedSlot = i32(s);
        break;
      }
  }
}

void StatsMenuNode::StepRow(i32 delta) {
  // Adding the row count before the remainder keeps the sum from going negative: from row 0 a step
  // of -1 gives 105 % 106 = 105, and from row 105 a step of 1 gives 212 % 106 = 0.
  m_FirstRow = u32((i32(m_FirstRow) + delta + i32(kRowCount)) % i32(kRowCount));
}

int StatsMenuNode::Update(f32 dt) {
  // Runs ahead of every return below, so the card keeps scrolling under overlays and during the
  // input delay.
  if (m_Scorecard) m_Scorecard->Update(dt);
  u32 primary = 0;
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&primary)) {
    // The join flags are set only when the screen was opened with a session; otherwise the
    // invitation just closes it.
    if (m_Session) {
      const GameSetup* setup = m_GameNode ? m_GameNode->GetSetup() : nullptr;
      u8 flags[4];
      for (u32 i = 0; i < 4; ++i) flags[i] = ((setup && setup->m_Players[i].m_Present) || i == primary) ? 1 : 0;
      g_PlatformDashboard->SetJoinPlayerFlags(flags);
    }
    Close();
    return 0;
  }
  // A session that is over, or an online one that has begun to end (its node goes soon after).
  if (m_Session && (m_Session->IsSessionOver() || (m_Session->IsOnline() && m_Session->IsEnding()))) {
    Close();
    return 0;
  }
  NoOpUpdate();
  if (MenuButtonsPiece* b = g_AssetFactory ? g_AssetFactory->GetMenuButtonsPiece() : nullptr) b->Update(dt);
  if (m_InputDelay > 0) --m_InputDelay;
  // A service notice closes the screen at once, without waiting for the card to scroll up, and
  // only when there is a parent to go back to.
  if (m_ParentMenu && g_ErrorMenuNode && g_ErrorMenuNode->IsServiceNoticeShown()) {
    PlayUiSound(kUiSoundBack);
    Close();
    return 0;
  }
  // A running game's countdown would hold the screen here; the game node has none to report.
  if (IsPlatformOverlayActive() || IsMessageOverlayActive() || m_InputDelay != 0) return 0;
  // Overlays and the input delay hold the state still, not just the input, so a finished scroll
  // takes effect only after they are gone.
  switch (m_State) {
    case kStateOpening:
      // Without a card there is nothing to wait for, so the screen goes idle straight away.
      if (!m_Scorecard || m_Scorecard->IsScrollDownDone()) m_State = kStateIdle;
      break;
    case kStateClosing:
      if (!m_Scorecard || m_Scorecard->IsScrollUpDone()) {
        PlayUiSound(kUiSoundBack);
        Close();
      }
      break;
    case kStateIdle: UpdateIdle(dt); break;
    default: break;
  }
  return 0;
}

// One branch runs per update, in order of priority: closing, a fresh press down or up, a change of
// slot, then held directions. The hold time is signed, positive while down is held and negative
// while up is held, so one field serves both.
void StatsMenuNode::UpdateIdle(f32 dt) {
  const i32 c = m_Controller;
  // Repeated on every idle update so that the selection follows slots that come and go while the
  // screen is open.
  CountSlots();
  if (WasPressed(kMenuAccept, c) || WasPressed(kMenuBack, c) ||
      (g_InputMgr && g_InputMgr->WasLeftClickedInRect(kBackArea, true)) || WasRightClicked()) {
    // Without a card to scroll away the screen closes on the next update.
    m_State = kStateClosing;
    if (m_Scorecard) m_Scorecard->ScrollUp();
    PlayUiSound(kSoundFlipIn);
    m_HoldTime = 0;
  } else if (WasPressed(kMenuDown, c)) {
    if (m_SelectedSlot >= 0) StepRow(1);
    m_HoldTime = 0;
  } else if (WasPressed(kMenuUp, c)) {
    if (m_SelectedSlot >= 0) StepRow(-1);
    m_HoldTime = 0;
  } else if (WasPressed(kActionNextSlot, c) || WasPressed(kActionPrevSlot, c)) {
    // A step of 3 is one back modulo 4 and avoids negative remainders. With slots 0 and 2 valid,
    // going back from 0 tries 3 and then 2. The fourth try returns to the starting slot, so a lone
    // slot stays selected.
    const i32 step = WasPressed(kActionNextSlot, c) ? 1 : 3;
    if (m_SlotCount > 0 && m_SelectedSlot >= 0) {
      for (i32 n = 1; n <= 4; ++n) {
        const i32 s = (m_SelectedSlot + step * n) % 4;
        if (IsValidSlot(u32(s))) {
          m_SelectedSlot = s;
          break;
        }
      }
    }
    // Sounds even when no other slot could be selected.
    PlayUiSound(kSoundSelect);
    m_HoldTime = 0;
  } else if (m_SelectedSlot >= 0 && IsDown(kMenuDown, c)) {
    // Time left over from holding up is negative; it is cleared first so that the new direction
    // starts a full interval.
    if (m_HoldTime < 0) {
      m_HoldTime = 0;
    } else {
      m_HoldTime += dt;
      // With updates of 0.05 s the hold time goes 0.05, 0.10, 0.15, so the third one steps a row.
      // The excess is dropped, not carried over.
      if (m_HoldTime > kHoldRepeat) {
        StepRow(1);
        m_HoldTime = 0;
      }
    }
  } else if (m_SelectedSlot >= 0 && IsDown(kMenuUp, c)) {
    if (m_HoldTime > 0) {
      m_HoldTime = 0;
    } else {
      m_HoldTime -= dt;
      // The same repeat, counted below zero for the upward direction.
      if (m_HoldTime < -kHoldRepeat) {
        StepRow(-1);
        m_HoldTime = 0;
      }
    }
  } else {
    m_HoldTime = 0;
  }
}

f32 StatsMenuNode::PageOffset() const {
  if (!m_Scorecard || m_State == kStateIdle) return 0;
  if (m_State == kStateClosing) return kClosingOffsets[std::min<u32>(m_Scorecard->GetScrollUpFrame(), 15)];
  // The opening rises slightly past its resting place, 0.06 at frame 12, and eases to 0.0295 at
  // frame 15; the idle state then sets it to 0. The frame is capped at 15 because each table has
  // 16 entries.
  return kOpeningOffsets[std::min<u32>(m_Scorecard->GetScrollDownFrame(), 15)];
}

void StatsMenuNode::DrawPromptLabel(f32 x, const char16_t* text, f32 sx, f32 sy, f32 maximumWidth) {
  ScreenFontMgr* fonts = g_ScreenFontMgr;
  if (!fonts) return;
  f32 width = 0, height = 0;
  // If the text cannot be measured, neither the box nor the label is drawn.
  if (fonts->GetTextExtent(0, text, &width, &height, sx, sy, true) != 0) return;
  if (width > maximumWidth && width > 0) {
    // Only the horizontal scale shrinks, so the label keeps its height: a width of 0.6 against a
    // maximum of 0.3 halves sx.
    sx *= maximumWidth / width;
    width = maximumWidth;
  }
  if (BasePiece* box = g_AssetFactory ? g_AssetFactory->GetSubTitleBoxPiece() : nullptr) {
    // The box follows the label's final width but never falls below the prompt bar's smallest box,
    // so short words still get a full one.
    Matrix m = menuclip::Scaling(std::max(width * kPromptBoxGrowth, MenuButtonsPiece::kMinBoxScale), 0.75f);
    // The label starts at x, so its middle, where the box belongs, lies half a width further
    // right.
    m.m[3][0] = x + width / 2;
    m.m[3][1] = kPromptY + 0.02f;
    box->Draw(m, g_ScreenCamera, false, kDepth + 2000.0f, kWhite, 0, 0);
  }
  fonts->DrawFontText(x, kPromptY, sx, sy, 0, kWhite, text, kLeft, kDepth);
}

bool StatsMenuNode::IsBestValue(u32 row) const {
  if (m_SelectedSlot < 0) return false;
  const u32 value = StatOf(row, u32(m_SelectedSlot));
  for (u32 s = 0; s < 4; ++s) {
    if (i32(s) == m_SelectedSlot || !IsValidSlot(s)) continue;
    // A tie is enough to lose the highlight. With only one valid slot nothing is compared and
    // every row counts as best, even at 0.
    if (StatOf(row, s) >= value) return false;
  }
  return true;
}

int StatsMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  const f32 offset = PageOffset();
  if (m_Scorecard) {
    if (BasePiece* bg = g_AssetFactory ? g_AssetFactory->GetScorecardBGPiece() : nullptr)
      ScorecardPiece::DrawCardBackground(bg);
    m_Scorecard->SetScrollBarPosition(m_FirstRow);
    m_Scorecard->DrawCard();
  }
  const f32 sx = LanguageWidthScale[LanguageIndex], sy = LanguageHeightScale[LanguageIndex];
  // Name, rows and head all hang from this height and so slide with the card; the prompts use a
  // fixed line and stay put.
  const f32 y0 = offset + 0.5f;
  ScreenFontMgr* fonts = g_ScreenFontMgr;
  if (fonts && m_SelectedSlot >= 0) {
    const u32 slot = u32(m_SelectedSlot);
    const std::u16string name = SlotDisplayName(slot);
    fonts->DrawFontTextFit(-0.55f, y0, 2.0f * sx, 2.0f * sy, 0, FromRGBA(kBright), name.c_str(), kLeft, kDepth, 1.2f);
    for (u32 k = 0; k < kShownRows; ++k) {
      // The list wraps round at its end: from first row 104 the screen shows 104, 105 and then 0
      // to 5.
      const u32 row = (m_FirstRow + k) % kRowCount;
      // At rest the first row sits at 0.5 - 0.18 = 0.32 and the eighth at 0.32 - 0.742 = -0.422.
      const f32 y = y0 - 0.18f - 0.106f * f32(k);
      const u32 colour = FromRGBA(IsBestValue(row) ? kBright : kDark);
      char value[32];
      std::snprintf(value, sizeof value, "%d", static_cast<int>(StatOf(row, slot)));
      fonts->DrawFontTextFit(-0.65f, y, sx, sy, 0, colour, value, kCentred, kDepth, 0.27f);
      fonts->DrawFontTextFit(-0.45f, y, sx, sy, 0, colour, TextA(kRows[row]), kLeft, kDepth, 1.25f);
    }
    if (g_TitlePlayerPiece && g_SaveDataManager) {
      // In a game the head wears the team colour of the slot's player; outside one it is untinted.
      LivePlayerNode* player = m_GameNode ? m_GameNode->GetPlayerNode(slot) : nullptr;
      const u32 colour = player ? player->GetTeamColor() : kWhite;
      // The title piece is a global shared with other code, so the head is set again on every
      // frame before it is drawn.
      g_TitlePlayerPiece->SetHead(g_SaveDataManager->GetHeadFamily(slot), g_SaveDataManager->GetHeadIndex(slot));
      g_TitlePlayerPiece->DrawHead(g_ScreenCamera, 1.5f, -0.75f, y0 + 0.022f, 0, kHeadDepth, colour);
    }
  }
  if (fonts) {
    // One line per prompt, each on a box as the prompt bar draws them, with its keys to its left.
    const bool keys = g_KeyboardPrompts;
    // The labels move right when keyboard prompts are shown, to make room for the two keys drawn
    // before each of them.
    const f32 xA = keys ? -0.25f : -0.2f, xB = keys ? 0.72f : 0.65f;
    const f32 px = 1.3f * sx, py = 1.3f * sy;
    // Each of these prompts is stored as two strings, joined here with a space so that they fit on
    // one line.
    const std::u16string players = std::u16string(TextA(1098)) + u" " + TextA(1099);
    const std::u16string stats = std::u16string(TextA(1100)) + u" " + TextA(1101);
    DrawPromptLabel(-0.96f, TextA(kTextBack), px, py, 0.3f);
    DrawPromptLabel(xA, players.c_str(), px, py, 0.52f);
    DrawPromptLabel(xB, stats.c_str(), px, py, 0.75f);
    if (MenuButtonsPiece* b = g_AssetFactory ? g_AssetFactory->GetMenuButtonsPiece() : nullptr) b->DrawBar(33, kDepth);
    if (keys) {
      DrawKeyPrompt(0, 19, -1.06f, kPromptY, kDepth, false, nullptr, 1.0f);
      // The pair of keys is placed relative to its label, so both move with it: for xA = -0.25
      // they stand at -0.53 and -0.40.
      DrawKeyPrompt(0, 15, xA - 0.28f, kPromptY, kDepth, false, nullptr, 1.0f);
      DrawKeyPrompt(0, 13, xA - 0.15f, kPromptY, kDepth, false, nullptr, 1.0f);
      DrawKeyPrompt(0, 1, xB - 0.28f, kPromptY, kDepth, false, nullptr, 1.0f);
      DrawKeyPrompt(0, 3, xB - 0.15f, kPromptY, kDepth, false, nullptr, 1.0f);
    }
  }
  return 0;
}
