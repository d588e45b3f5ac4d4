/*
 * Shows the achievements, either through the platform's overlay or on a scrolling page of the
 * game's own laid over the calling menu. ShowFromMenu makes that choice; the page then puts itself
 * in the update and render lists, where Update moves m_FirstRow and Render draws kShownRows rows
 * starting from it. Held states are asked of the dashboard at each draw, so one unlocked meanwhile
 * shows up by itself. Close gives input back to the menu and deletes the page, so nothing may
 * touch the object afterwards.
 */
#include "Nodes/MenuNodes/AchievementsMenuNode.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Core/Language.h"
#include "Core/Math.h"
#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Score/ScorecardPiece.h"

namespace {

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr i32 kLeft = 1, kRightAligned = 0, kCentred = 2;
constexpr i32 kTextAchievements = 4;
constexpr i32 kTextCount = 1272, kTextHeld = 1273, kTextNotHeld = 1274;
constexpr char kMedalClip[] = "kAchievementIconClip";

// 0xRRGGBBAA to the renderer's colour word (alpha in the low byte, then red, green, blue).
constexpr u32 FromRGBA(u32 rgba) {
  // For example 0xF4E8CCFF becomes 0xCCE8F4FF: alpha stays in the low byte and the three colour
  // bytes swap ends.
  return (rgba & 0xFF) | ((rgba >> 24) & 0xFF) << 8 | ((rgba >> 16) & 0xFF) << 16 | ((rgba >> 8) & 0xFF) << 24;
}
constexpr u32 kBright = FromRGBA(0xF4E8CCFFu);  // a held achievement's name
constexpr u32 kDim = FromRGBA(0x9AA0BCFFu);     // one not held yet, and the descriptions
constexpr u32 kHeldColour = FromRGBA(0x5CBB63FFu);
constexpr u32 kNotHeldColour = FromRGBA(0x8A90ACFFu);

// The list: the rows from the top, the medal, the texts beside it and the state at the right.
constexpr f32 kFirstRowY = 0.36f, kRowStep = 0.19f;
constexpr f32 kMedalX = -1.38f, kTextX = -1.2f, kStateX = 1.2f;
constexpr f32 kDepth = -960000.0f, kMedalDepth = -955000.0f;

f32 Sx() { return LanguageWidthScale[LanguageIndex]; }
f32 Sy() { return LanguageHeightScale[LanguageIndex]; }
const char16_t* TextA(i32 id) { return g_StringTableA ? g_StringTableA->GetString(u32(id)) : u""; }

// "%d of %d unlocked" with the two numbers.
std::u16string CountLine(u32 held, u32 all) {
  const char16_t* format = TextA(kTextCount);
  std::u16string out;
  const u32 numbers[2] = {held, all};
  u32 next = 0;
  for (const char16_t* f = format; f && *f; ++f) {
    // The numbers go in by position, so a translated format must name the held count first. A
    // third "%d" would be copied as plain text, and a null format gives an empty line.
    if (f[0] == u'%' && f[1] == u'd' && next < 2) {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%u", numbers[next++]);
      for (const char* d = digits; *d; ++d) out.push_back(char16_t(*d));
      ++f;
    } else {
      out.push_back(*f);
    }
  }
  return out;
}

Matrix At(f32 x, f32 y) {
  Matrix m;
  m.SetScaling(2.0f, 2.0f, 1.0f);
  m.m[3][0] = x;  // SetTranslation would reset the scaling
  m.m[3][1] = y;
  return m;
}

}  // namespace

AchievementsMenuNode::AchievementsMenuNode(PlatformRenderer* renderContext, BaseMenuNode* parent, SessionNode* session,
                                           i32 controller)
    : BaseMenuNode(renderContext), m_Parent(parent), m_Session(session), m_Controller(controller) {
  // Two pieces of the same kind are needed: one stays the card with its scroll bar, the other is
  // stripped to its medal and redrawn for each row.
  if (g_AssetFactory) {
    m_Card = g_AssetFactory->CreateScorecardPiece();
    m_Medal = g_AssetFactory->CreateScorecardPiece();
  }
  // The medal piece draws its medal clip alone.
  if (FlashObject* anim = m_Medal ? m_Medal->GetAnim() : nullptr) {
    m_MedalClip = anim->FindClip(kMedalClip);
    for (const char* other : {"kScrollBarClip", "kNoPlayerClip"})
      if (const i32 id = anim->FindClip(other); id >= 0) anim->SetClipVisible(id, false);
  }
  // MedalFrame numbers achievements from 1, so frame 0 puts none of their medals on the card
  // itself.
  if (FlashObject* anim = m_Card ? m_Card->GetAnim() : nullptr)
    if (const i32 id = anim->FindClip(kMedalClip); id >= 0) anim->SetClipFrame(id, 0);
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  EnableInput();
}

AchievementsMenuNode::~AchievementsMenuNode() {
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  delete m_Card;
  delete m_Medal;
}

void AchievementsMenuNode::EnableInput() {
  BindButtons(m_Controller);
  BindDirections(m_Controller);
  // The delay counts Update calls, not seconds. It keeps the press that opened the page from being
  // read again here and closing it at once.
  m_InputDelay = kMenuInputDelay;
}

void AchievementsMenuNode::DisableInput() {
  UnbindButtons(m_Controller);
  UnbindDirections(m_Controller);
}

AchievementsMenuNode::Shown AchievementsMenuNode::ShowFromMenu(BaseMenuNode* menu, SessionNode* session,
                                                               i32 controller) {
  PlayUiSound(kUiSoundSelect);
  if (g_PlatformDashboard && g_PlatformDashboard->HasOverlayPages()) {
    g_PlatformDashboard->ShowAchievementsOverlay(u32(controller));
    return Shown::Overlay;
  }
  // No overlay page: the game's own page, over the menu (the game beneath goes on).
  menu->DisableInput();
  PushMemTag(MemTag::LeaderboardMenuNode);
  // The pointer is not handed to the caller: the page owns itself from here on and ends in Close.
  BaseMenuNode* page = new AchievementsMenuNode(menu->GetRenderContext(), menu, session, controller);
  PopMemTag();
  return page ? Shown::Page : Shown::Failed;
}

bool AchievementsMenuNode::IsHeld(u32 index) {
  return index < kAchievements && g_PlatformDashboard && g_PlatformDashboard->GetAchievement(index);
}

u32 AchievementsMenuNode::CountHeld() {
  u32 n = 0;
  for (u32 i = 0; i < kAchievements; ++i) n += IsHeld(i) ? 1 : 0;
  return n;
}

u32 AchievementsMenuNode::MedalFrame(u32 index) {
  if (index >= kAchievements) return 0;
  // Held medals take frames 1 to kAchievements and the ones not held follow in the same order:
  // index 4 is frame 5 when held, 5 + kAchievements when not.
  return 1 + index + (IsHeld(index) ? 0 : kAchievements);
}

void AchievementsMenuNode::Close() {
  PlayUiSound(kUiSoundBack);
  // This page unbinds before the parent binds; the other way round, with both on one controller,
  // the unbinding could take away what the parent had just bound.
  DisableInput();
  if (m_Parent) m_Parent->EnableInput();
  delete this;
}

int AchievementsMenuNode::Update(f32) {
  NoOpUpdate();
  if (m_InputDelay > 0) --m_InputDelay;
  // A pending lobby invitation, or the end of the game the page lies over: back to the menu, which
  // answers them.
  u32 slot = 0;
  // Tested ahead of the overlay checks and the input delay, so neither can hold the page open. The
  // slot is only there for the call; the page does not use it.
  if ((g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&slot)) ||
      (m_Session && (m_Session->IsSessionOver() || m_Session->IsEnding()))) {
    Close();
    return 0;
  }
  if (IsMessageOverlayActive()) {
    // Refilled on every frame the message is up, so the press that dismisses it does not also act
    // on this page. Under the platform overlay the delay simply runs down.
    m_InputDelay = kMenuInputDelay;
    return 0;
  }
  if (IsPlatformOverlayActive() || m_InputDelay > 0) return 0;
  const i32 c = m_Controller;
  // Rows cannot be selected, so accept closes the page just as back does.
  if (WasPressed(kMenuBack, c) || WasPressed(kMenuAccept, c) || WasRightClicked() ||
      WasClickedIn(kBackPromptArea)) {
    Close();
    return 0;
  }
  // A held direction steps again after the input delay.
  const u32 before = m_FirstRow;
  if (WasPressed(kMenuDown, c) && m_FirstRow < kLastFirstRow) ++m_FirstRow;
  else if (WasPressed(kMenuUp, c) && m_FirstRow > 0) --m_FirstRow;
  // Only a real step makes a sound and restarts the delay; holding a direction at either end of
  // the list stays silent.
  if (m_FirstRow != before) {
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kMenuInputDelay;
  }
  return 0;
}

void AchievementsMenuNode::DrawRow(u32 row, u32 index) const {
  // Rows go downwards from 0.36 in steps of 0.19: row 1 lies at 0.17, row 2 at -0.02. The name
  // sits a little above this line and the description below it.
  const f32 y = kFirstRowY - kRowStep * f32(row);
  const bool held = IsHeld(index);
  if (m_Medal && m_MedalClip >= 0) {
    // All rows share the one medal piece, so its frame has to be set before each draw or the row
    // would show the previous row's medal.
    m_Medal->GetAnim()->SetClipFrame(m_MedalClip, MedalFrame(index));
    m_Medal->Draw(At(kMedalX, y), g_ScreenCamera, false, kMedalDepth, kWhite, 0, 0);
  }
  ScreenFontMgr* fonts = g_ScreenFontMgr;
  if (!fonts) return;
  const f32 sx = Sx(), sy = Sy();
  fonts->DrawFontTextFit(kTextX, y + 0.035f, 1.3f * sx, 1.3f * sy, 0, held ? kBright : kDim,
                         TextA(kFirstNameText + i32(index)), kLeft, kDepth, 1.9f);
  fonts->DrawFontTextFit(kTextX, y - 0.045f, 0.95f * sx, 0.95f * sy, 0, kDim,
                         TextA(kFirstDescriptionText + i32(index)), kLeft, kDepth, 2.15f);
  fonts->DrawFontTextFit(kStateX, y + 0.005f, 1.1f * sx, 1.1f * sy, 0, held ? kHeldColour : kNotHeldColour,
                         TextA(held ? kTextHeld : kTextNotHeld), kRightAligned, kDepth, 0.45f);
}

int AchievementsMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  if (BasePiece* board = g_AssetFactory ? g_AssetFactory->GetScorecardBGPiece() : nullptr)
    ScorecardPiece::DrawCardBackground(board);
  if (m_Card) {
    // Multiplying before dividing matters in whole numbers: the other order would give 0 for every
    // row but the last. The position runs from 0 at the top to 107 at kLastFirstRow.
    m_Card->SetScrollBarPosition(m_FirstRow * 107 / kLastFirstRow);
    m_Card->DrawCard();
  }
  if (ScreenFontMgr* fonts = g_ScreenFontMgr) {
    fonts->DrawFontTextFit(0.0f, 0.64f, 2.0f * Sx(), 2.0f * Sy(), 0, kBright, TextA(kTextAchievements), kCentred,
                           kDepth, 2.0f);
    // The string is kept in a local so that the pointer from c_str stays valid during the draw
    // call.
    const std::u16string count = CountLine(CountHeld(), kAchievements);
    fonts->DrawFontTextFit(0.0f, 0.51f, 1.1f * Sx(), 1.1f * Sy(), 0, kDim, count.c_str(), kCentred, kDepth, 1.6f);
  }
  for (u32 r = 0; r < kShownRows; ++r) DrawRow(r, m_FirstRow + r);
  if (MenuButtonsPiece* bar = g_AssetFactory ? g_AssetFactory->GetMenuButtonsPiece() : nullptr)
    bar->DrawPrompts(kTextBack, -1, kDepth);
  return 0;
}
