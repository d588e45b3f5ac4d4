/*
 * Shows the how-to-play pages: a topic list, short chains of pages for the topics, a list of arena
 * modes and a run of editor pages. UpdateIdle turns input into a direction and starts the piece's
 * swipe; once the swipe is done, Update lets TurnPage pick the new page and shows it. Texts and
 * key prompts are not stored but rebuilt for each drawn frame by GetPageTexts and GetPageKeys.
 * Going back past the start ends in Close, which returns input to the parent menu and deletes this
 * one, so each caller has to stop when told the menu has closed.
 */
#include "Nodes/MenuNodes/HowToPlayMenuNode.h"

#include <iterator>

#include "Core/FlashFontMgr.h"
#include "Core/InputMgr.h"
#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuHowToPlayPiece.h"

namespace {
using HP = HowToPlayMenuNode;

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr i32 kRight = 0, kLeft = 1, kCentred = 2;

// The screen title: a row of string table B.
constexpr u32 kTitleText = 78;

// Mouse areas (left, right, top, bottom).
const FloatRect kTopicAreas[HP::kTopicCount] = {
    {-0.47f, 0.04f, 0.46f, 0.29f},   {-0.46f, 0.04f, 0.19f, 0.03f},   {-0.46f, 0.04f, -0.06f, -0.22f},
    {-0.46f, 0.04f, -0.32f, -0.48f}, {-0.46f, 0.04f, -0.58f, -0.74f},
};
// Left column from top to bottom, then the right one. The index is m_ArenaItem, so this order must
// match kArenaModePage and kArenaModeText.
const FloatRect kArenaAreas[HP::kArenaModeCount] = {
    {-0.51f, -0.02f, 0.23f, 0.07f},   {-0.51f, -0.02f, -0.02f, -0.18f}, {-0.51f, -0.02f, -0.28f, -0.43f},
    {-0.51f, -0.02f, -0.52f, -0.68f}, {0.03f, 0.51f, 0.23f, 0.07f},     {0.03f, 0.51f, -0.02f, -0.18f},
    {0.03f, 0.51f, -0.28f, -0.43f},   {0.03f, 0.51f, -0.52f, -0.68f},
};
const FloatRect kNextPageArea{0.65f, 0.85f, 0.07f, -0.17f};
const FloatRect kPreviousPageArea{-0.86f, -0.65f, 0.07f, -0.17f};

// The page each topic of page 0 opens, and each arena mode of page 8.
constexpr u32 kTopicFirstPage[HP::kTopicCount] = {1, 3, 6, HP::kArenaPage, HP::kFirstEditorPage};
// Indexed by list position, not by page order: item 2, the ball game, opens page 9.
constexpr u32 kArenaModePage[HP::kArenaModeCount] = {16, 13, 9, 11, 15, 17, 14, 12};
// The arena modes' names in list order (left column, then right column).
constexpr u32 kArenaModeText[HP::kArenaModeCount] = {
    kTextMuckle,        kTextGrabTheGold,   kTextBallGame,        kTextColorTheWorld,
    kTextKingOfTheHill, kTextSoulSnatcher,  kTextCaptureTheHorse, kTextChallenge};

// The options animation's last frame of each of the first nine options of the options page.
constexpr u32 kOptionThresholds[] = {64, 131, 199, 272, 364, 437, 509, 580, 653};
constexpr u32 kFirstOptionText = 913;
constexpr u32 kOptionExtraText = 923;

// Keyboard binding slots named beside the texts.
constexpr u32 kSlotGrab = 13, kSlotHelp = 15, kSlotJump = 17, kSlotAttack = 19, kSlotShove = 21, kSlotRelief = 23;
constexpr u32 kMenuKeys = 0, kGameKeys = 1, kEditorKeys = 2;

// A missing table and a missing string both give an empty text, so callers never pass null on to
// the font.
const char16_t* TextA(u32 id) {
  const char16_t* text = g_StringTableA ? g_StringTableA->GetString(id) : nullptr;
  return text ? text : u"";
}

// Collects a page's texts.
class TextList {
 public:
  explicit TextList(HP::PageText* out) : m_Out(out) {}
  void Add(u32 id, f32 x, f32 y, f32 scale, f32 width, i32 alignment) {
    // Entries beyond kMaxPageTexts are dropped, so a buffer of that size cannot overrun.
    if (m_Count < HP::kMaxPageTexts) m_Out[m_Count++] = {id, x, y, scale, width, alignment};
  }
  // Consecutive ids from `first` on evenly spaced lines.
  void Column(u32 first, u32 count, f32 x, f32 y, f32 step, f32 scale, f32 width, i32 alignment) {
    // A negative step runs down the screen: page 1 places 732 to 736 from -0.38 down to -0.66 in
    // steps of -0.07.
    for (u32 i = 0; i < count; ++i) Add(first + i, x, y + step * f32(i), scale, width, alignment);
  }
  // Consecutive ids from `first` at the given heights.
  template <size_t N>
  void Lines(u32 first, f32 x, const f32 (&ys)[N], f32 scale, f32 width, i32 alignment) {
    // The number of lines comes from the array itself, so adding a height also takes in the next
    // id.
    for (size_t i = 0; i < N; ++i) Add(first + u32(i), x, ys[i], scale, width, alignment);
  }
  u32 Count() const { return m_Count; }

 private:
  HP::PageText* m_Out;
  u32 m_Count = 0;
};

// The title line of an arena mode page or an editor page.
void ModeTitle(TextList& t, u32 id) { t.Add(id, 0.0f, 0.32f, 1.25f, 1.4f, kCentred); }
void EditorTitle(TextList& t, u32 id) { t.Add(id, 0.0f, 0.32f, 1.25f, 0.82f, kCentred); }

// An arena mode page: title, two lines under it, three lines at the foot.
void ModePage(TextList& t, u32 first, f32 upperWidth, f32 lowerWidth) {
  // Uses six ids in a row, first to first + 5. Page 9 takes 780 to 785, and page 10 goes on at
  // 786.
  ModeTitle(t, first);
  t.Add(first + 1, 0.0f, 0.2f, 1.25f, upperWidth, kCentred);
  t.Add(first + 2, 0.0f, 0.08f, 1.25f, upperWidth, kCentred);
  t.Column(first + 3, 3, 0.0f, -0.52f, -0.09f, 1.0f, lowerWidth, kCentred);
}

// The saving page's layout, shared by the adventure playlist page for its first eight lines: two
// centred lines, then lines alternating between two indents.
void SavingLines(TextList& t, u32 first, u32 count) {
  static constexpr f32 kY[] = {0.2f, 0.11f, -0.05f, -0.12f, -0.24f, -0.31f, -0.43f, -0.5f, -0.62f, -0.69f};
  for (u32 i = 0; i < count && i < std::size(kY); ++i) {
    if (i < 2)
      t.Add(first + i, 0.0f, kY[i], 1.0f, 1.2f, kCentred);
    else if (i % 2 == 0)
      t.Add(first + i, -0.85f, kY[i], 1.0f, 0.9f, kLeft);
    else
      t.Add(first + i, -0.7f, kY[i], 1.0f, 0.75f, kLeft);
  }
}

// The counterpart of TextList for key prompts: it fills the caller's array and drops what exceeds
// kMaxPageKeys.
class KeyList {
 public:
  explicit KeyList(HP::PageKey* out) : m_Out(out) {}
  void Add(u32 set, u32 slot, f32 x, f32 y, f32 scale = 0.8f) {
    if (m_Count < HP::kMaxPageKeys) m_Out[m_Count++] = {set, slot, x, y, scale};
  }
  u32 Count() const { return m_Count; }

 private:
  HP::PageKey* m_Out;
  u32 m_Count = 0;
};
}  // namespace

// Takes the first threshold that is not below the frame. Frame 100 is past 64 but within 131, so i
// is 1 and the id 914; frame 700 is past all of them and gives 922 with the extra line. The flag
// pointer may be null.
u32 HowToPlayMenuNode::OptionTextId(u32 optionsFrame, bool* extraLine) {
  for (u32 i = 0; i < std::size(kOptionThresholds); ++i) {
    if (optionsFrame <= kOptionThresholds[i]) {
      if (extraLine) *extraLine = false;
      return kFirstOptionText + i;
    }
  }
  if (extraLine) *extraLine = true;
  return kFirstOptionText + u32(std::size(kOptionThresholds));
}

// Fills `out`, which must have room for kMaxPageTexts entries, and returns how many were written.
// The options frame matters only on page 20, and an unknown page gives 0.
u32 HowToPlayMenuNode::GetPageTexts(u32 page, u32 optionsFrame, PageText* out) {
  TextList t(out);
  switch (page) {
    case 0: {
      static constexpr f32 kY[] = {0.315f, 0.05f, -0.2f, -0.46f, -0.708f};
      t.Lines(726, -0.4f, kY, 1.4f, 0.78f, kCentred);
      break;
    }
    case 1:
      t.Add(731, 0.0f, 0.25f, 1.25f, 1.5f, kCentred);
      t.Column(732, 5, -0.5f, -0.38f, -0.07f, 1.0f, 1.3f, kLeft);
      break;
    case 2:
      t.Add(737, 0.62f, 0.25f, 1.25f, 1.4f, kRight);
      t.Column(738, 2, -0.57f, -0.56f, -0.07f, 1.0f, 1.3f, kLeft);
      break;
    case 3:
      t.Add(740, 0.0f, 0.32f, 1.25f, 1.4f, kCentred);
      t.Add(741, 0.0f, 0.2f, 1.25f, 1.4f, kCentred);
      t.Column(742, 3, -0.47f, -0.5f, -0.095f, 1.0f, 1.3f, kLeft);
      break;
    case 4:
      t.Column(745, 5, -0.2f, 0.32f, -0.12f, 1.25f, 1.0f, kLeft);
      t.Column(750, 3, 0.0f, -0.5f, -0.095f, 1.0f, 1.3f, kCentred);
      break;
    case 5: {
      static constexpr f32 kY[] = {0.05f, -0.05f, -0.2f, -0.33f, -0.42f, -0.57f, -0.65f, -0.73f};
      t.Add(1004, 0.0f, 0.3f, 1.25f, 1.3f, kCentred);
      t.Add(1005, 0.0f, 0.2f, 1.25f, 1.3f, kCentred);
      t.Lines(1006, -0.08f, kY, 1.0f, 0.9f, kLeft);
      break;
    }
    case 6:
      t.Add(757, -0.4f, 0.32f, 1.25f, 0.7f, kCentred);
      t.Add(758, -0.4f, 0.2f, 1.25f, 0.7f, kCentred);
      // Ten rows from 0.36 down to about -0.7; the key prompts GetPageKeys gives for this page
      // stand to their left at nearly the same heights, so both have to be moved together.
      t.Column(759, 10, 0.36f, 0.36f, -0.118f, 1.0f, 0.4f, kLeft);
      break;
    case 7: {
      t.Add(769, 0.4f, 0.32f, 1.25f, 0.7f, kCentred);
      // Each move's name, its explanation a little lower in a smaller size, then the next name.
      f32 y = 0.16f;
      for (u32 i = 0; i < 5; ++i) {
        t.Add(770 + 2 * i, 0.28f, y, 1.0f, 0.5f, kLeft);
        y -= 0.05f;
        t.Add(771 + 2 * i, 0.28f, y, 0.8f, 0.5f, kLeft);
        y -= 0.137f;
      }
      break;
    }
    case kArenaPage:
      t.Add(174, 0.0f, 0.285f, 2.2f, 1.5f, kCentred);
      // The remainder gives the row and the half of the list gives the column: item 5 lands at x
      // 0.48 and y 0.095 - 0.251 = -0.156.
      for (u32 i = 0; i < kArenaModeCount; ++i)
        t.Add(kArenaModeText[i], i < 4 ? -0.48f : 0.48f, 0.095f - 0.251f * f32(i % 4), 1.4f, 0.75f, kCentred);
      break;
    case 9: ModePage(t, 780, 1.8f, 1.8f); break;
    case 10:
      ModeTitle(t, 786);
      t.Column(787, 5, 0.3f, 0.13f, -0.19f, 1.4f, 0.45f, kLeft);
      break;
    case 11: ModePage(t, 792, 1.8f, 1.8f); break;
    case 12: ModePage(t, 798, 1.8f, 1.8f); break;
    case 13: ModePage(t, 804, 1.8f, 1.6f); break;
    case 14: ModePage(t, 810, 1.8f, 1.8f); break;
    case 15: ModePage(t, 816, 1.8f, 1.8f); break;
    case 16: ModePage(t, 822, 1.5f, 1.5f); break;
    case 17: ModePage(t, 828, 1.8f, 1.8f); break;
    case 18: {
      static constexpr f32 kY[] = {0.2f, 0.09f, -0.03f, -0.15f, -0.28f, -0.35f, -0.47f, -0.54f, -0.68f};
      EditorTitle(t, 891);
      t.Lines(892, -0.53f, kY, 1.0f, 1.2f, kLeft);
      break;
    }
    case 19: {
      static constexpr f32 kY[] = {0.2f, 0.09f, -0.1f, -0.18f, -0.26f, -0.4f, -0.48f, -0.56f};
      EditorTitle(t, 901);
      // The first two lines start further right, which leaves room for the larger key prompt at x
      // -0.67 that GetPageKeys adds.
      for (u32 i = 0; i < std::size(kY); ++i)
        t.Add(902 + i, i < 2 ? -0.53f : -0.8f, kY[i], 1.0f, i < 2 ? 1.8f : 1.2f, kLeft);
      break;
    }
    case 20: {
      EditorTitle(t, 910);
      t.Add(911, -0.53f, 0.2f, 1.0f, 1.2f, kLeft);
      t.Add(912, -0.53f, 0.12f, 1.0f, 1.2f, kLeft);
      // The line follows the piece's options animation, so it changes while the page stays open.
      bool extra = false;
      t.Add(OptionTextId(optionsFrame, &extra), 0.0f, -0.65f, 1.0f, 1.7f, kCentred);
      if (extra) t.Add(kOptionExtraText, 0.0f, -0.72f, 1.0f, 1.7f, kCentred);
      break;
    }
    case 21:
      EditorTitle(t, 924);
      SavingLines(t, 925, 10);
      break;
    case 22:
      EditorTitle(t, 935);
      // Eight lines end at height -0.5, which leaves the space below for the three lines that
      // start at -0.62 with ids from another range.
      SavingLines(t, 936, 8);
      t.Column(1092, 3, -0.75f, -0.62f, -0.06f, 1.0f, 1.2f, kLeft);
      break;
    case 23: {
      static constexpr f32 kY[] = {0.1f, 0.0f, -0.1f, -0.2f, -0.3f, -0.45f, -0.55f};
      EditorTitle(t, 944);
      t.Lines(945, 0.85f, kY, 1.0f, 1.0f, kRight);
      break;
    }
    case 24:
      EditorTitle(t, 952);
      t.Column(953, 6, -0.7f, 0.1f, -0.1f, 1.0f, 1.0f, kLeft);
      break;
    default:
      // Page 25 has its title at 959 and its lines at 960 to 963; page 26 starts at 964. Pages
      // from kPageCount on add nothing.
      if (page > 24 && page < kPageCount) {
        // The editor tips: a title and four lines each, five ids apart.
        const u32 title = 959 + 5 * (page - 25);
        EditorTitle(t, title);
        t.Column(title + 1, 4, -0.6f, 0.1f, -0.1f, 1.0f, 0.98f, kLeft);
      }
      break;
  }
  return t.Count();
}

// Works like GetPageTexts, with room needed for kMaxPageKeys entries. Each entry names a key set
// and a slot, not a key, and the drawing code uses the list only when keyboard prompts are on.
u32 HowToPlayMenuNode::GetPageKeys(u32 page, PageKey* out) {
  KeyList k(out);
  switch (page) {
    case 3: k.Add(kGameKeys, kSlotRelief, -0.11f, 0.06f); break;
    case 4: k.Add(kGameKeys, kSlotRelief, -0.13f, -0.48f); break;
    case 5:
      k.Add(kGameKeys, kSlotGrab, -0.87f, -0.31f);
      k.Add(kGameKeys, kSlotGrab, -0.2f, 0.025f);
      k.Add(kGameKeys, kSlotJump, -0.2f, -0.185f);
      k.Add(kGameKeys, kSlotShove, -0.2f, -0.335f);
      k.Add(kGameKeys, kSlotJump, -0.2f, -0.565f);
      break;
    case 6:
      // Twelve prompts serve ten text rows: those at 0.24 and 0.01 show two keys side by side, at
      // x 0.042 and 0.19.
      k.Add(kGameKeys, kSlotJump, 0.19f, 0.35f);
      k.Add(kGameKeys, kSlotJump, 0.042f, 0.24f);
      k.Add(kGameKeys, kSlotJump, 0.19f, 0.24f);
      k.Add(kGameKeys, kSlotShove, 0.19f, 0.13f);
      k.Add(kGameKeys, kSlotJump, 0.042f, 0.01f);
      k.Add(kGameKeys, kSlotShove, 0.19f, 0.01f);
      k.Add(kGameKeys, kSlotAttack, 0.19f, -0.1f);
      k.Add(kGameKeys, kSlotRelief, 0.19f, -0.22f);
      k.Add(kGameKeys, kSlotShove, 0.19f, -0.338f);
      k.Add(kGameKeys, kSlotShove, 0.19f, -0.45f);
      k.Add(kGameKeys, kSlotShove, 0.19f, -0.566f);
      k.Add(kGameKeys, kSlotAttack, 0.19f, -0.68f);
      break;
    case 7: {
      // One slot for each of the five moves. The names in GetPageTexts are 0.05 + 0.137 = 0.187
      // apart, and these heights follow them closely.
      static constexpr u32 kSlots[] = {kSlotGrab, kSlotGrab, kSlotHelp, kSlotGrab, kSlotGrab};
      static constexpr f32 kY[] = {0.15f, -0.035f, -0.22f, -0.405f, -0.59f};
      for (size_t i = 0; i < std::size(kSlots); ++i) k.Add(kGameKeys, kSlots[i], 0.145f, kY[i]);
      break;
    }
    case 10:
      k.Add(kGameKeys, kSlotShove, 0.145f, 0.14f);
      k.Add(kGameKeys, kSlotAttack, 0.145f, -0.04f);
      k.Add(kGameKeys, kSlotJump, -0.005f, -0.23f);
      k.Add(kGameKeys, kSlotShove, 0.145f, -0.23f);
      k.Add(kGameKeys, kSlotShove, 0.145f, -0.415f);
      k.Add(kGameKeys, kSlotGrab, 0.145f, -0.59f);
      break;
    case 18: {
      // These slots are looked up in the editor's key set, not in the game set of the earlier
      // pages. The two arrays pair up by index and must stay equally long.
      static constexpr u32 kSlots[] = {17, 19, 21, 23, 13, 15, 13};
      static constexpr f32 kY[] = {0.21f, 0.09f, -0.02f, -0.13f, -0.3f, -0.48f, -0.66f};
      for (size_t i = 0; i < std::size(kSlots); ++i) k.Add(kEditorKeys, kSlots[i], -0.695f, kY[i]);
      break;
    }
    case 19: k.Add(kEditorKeys, 13, -0.67f, 0.155f, 1.1f); break;
    case 20: k.Add(kEditorKeys, 15, -0.67f, 0.155f, 1.1f); break;
    default: break;
  }
  // Stands outside the switch so that editor pages without a case of their own still get the
  // page-turn keys.
  if (page >= kFirstEditorPage && page <= kLastEditorPage) {
    // The page-turn keys beside the page arrows.
    k.Add(kMenuKeys, 15, -1.245f, -0.08f, 1.3f);
    k.Add(kMenuKeys, 13, 1.25f, -0.08f, 1.3f);
  }
  return k.Count();
}

HowToPlayMenuNode::HowToPlayMenuNode(PlatformRenderer* renderContext, BaseMenuNode* parentMenu, SessionNode* session,
                                     i32 controller, u32 startPage)
    : BaseMenuNode(renderContext),
      m_Controller(controller),
      m_ParentMenu(parentMenu),
      m_Session(session),
      m_StartPage(startPage) {
  // Corrected before EnableInput copies it to m_Page, so the menu never opens on a page that does
  // not exist.
  if (m_StartPage >= kPageCount) {
    LogError("HowToPlayMenuNode: no page %u, starting at the topic list\n", m_StartPage);
    m_StartPage = kTopicPage;
  }
  m_ArenaItem = 0;
  if (g_AssetFactory) {
    m_Piece = g_AssetFactory->GetMenuHowToPlayPiece();
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
  }
  // TurnPage sets this frame to 1 when the editor pages are entered from the topic list, and
  // LeaveEditorPages sets it back to 0.
  if (m_Piece) m_Piece->SetLTonoffFrame(m_StartPage != 0 ? 1 : 0);
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  // Comes last because it shows the start page, which needs both m_Piece and the corrected
  // m_StartPage.
  EnableInput();
}

// Input bindings are not released here; Close does that before it deletes the menu.
HowToPlayMenuNode::~HowToPlayMenuNode() {
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
}

void HowToPlayMenuNode::EnableInput() {
  // No flag records that input is bound, so each call has to be matched by one DisableInput.
  BindButtons(m_Controller);
  BindDirections(m_Controller);
  if (g_InputMgr) {
    // A nonzero result means the binding failed. That is only logged, and the mouse areas beside
    // the page still turn the editor pages.
    if (g_InputMgr->AddManipulator(m_Controller, kRawRightTrigger, kActionNextPage, 1.0f) != 0 ||
        g_InputMgr->AddManipulator(m_Controller, kRawLeftTrigger, kActionPreviousPage, 1.0f) != 0)
      LogError("No memory to bind the how-to-play page turns\n");
  }
  // Enabling input also starts the menu afresh: whatever page was open, it returns to m_StartPage
  // with the first topic selected.
  m_State = kStateIdle;
  m_Page = m_StartPage;
  if (m_Piece) m_Piece->ShowPage(m_Page);
  m_Selection = 0;
  if (m_Piece) m_Piece->SetTopFrame(0);
  m_InputDelay = kMenuInputDelay;
}

void HowToPlayMenuNode::DisableInput() {
  UnbindButtons(m_Controller);
  UnbindDirections(m_Controller);
  if (g_InputMgr) {
    g_InputMgr->ClearManipulator(m_Controller, kRawRightTrigger, kActionNextPage, 1.0f);
    g_InputMgr->ClearManipulator(m_Controller, kRawLeftTrigger, kActionPreviousPage, 1.0f);
  }
}

// Releases this menu's input before the parent binds its own. The object is deleted at the end, so
// callers must return without touching a member; the parent may be null.
void HowToPlayMenuNode::Close() {
  DisableInput();
  if (m_ParentMenu) {
    // Opened at the editor pages, the parent goes back to its idle state with its input bound;
    // otherwise it only gets its input back. Either way its input is bound exactly once.
    auto* resettable = m_StartPage != 0 ? dynamic_cast<ResettableMenu*>(m_ParentMenu) : nullptr;
    if (resettable)
      resettable->Reset();
    else
      m_ParentMenu->EnableInput();
  }
  delete this;
}

int HowToPlayMenuNode::Update(f32 dt) {
  u32 invitedSlot = 0;
  const bool lobbyJoin = g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&invitedSlot);
  // A session that is over closes the menu in either case, while one that is merely ending does so
  // only online. Both checks run ahead of the delay and the overlays, so neither can hold them up.
  const bool sessionEnds =
      m_Session && (m_Session->IsSessionOver() || (m_Session->IsOnline() && m_Session->IsEnding()));
  if (lobbyJoin || sessionEnds) {
    Close();
    return 0;
  }
  NoOpUpdate();
  if (m_Piece) m_Piece->Update(dt);
  if (m_InputDelay > 0) --m_InputDelay;
  // Applies only when the menu was opened from another one.
  if (m_ParentMenu && g_ErrorMenuNode && g_ErrorMenuNode->IsServiceNoticeShown()) {
    PlayUiSound(kUiSoundBack);
    Close();
    return 0;
  }
  if (IsPlatformOverlayActive() || IsMessageOverlayActive() || m_InputDelay != 0) return 0;

  switch (m_State) {
    case kStateTurningForward:
    case kStateTurningBack:
      // The page changes only after the old one has swiped out; without a piece it changes in the
      // next update that gets this far.
      if (!m_Piece || m_Piece->IsSwipeOutDone()) {
        // False means TurnPage has closed and deleted the menu, so writing m_State afterwards
        // would touch freed memory.
        if (!TurnPage(m_State == kStateTurningForward)) return 0;  // closed
        m_State = kStateIdle;
        if (m_Piece) m_Piece->ShowPage(m_Page);
      }
      break;
    case kStateIdle: UpdateIdle(); break;
    default: break;
  }
  return 0;
}

void HowToPlayMenuNode::UpdateIdle() {
  // Input is ignored until the new page has finished swiping in.
  if (m_Piece && !m_Piece->IsSwipeInDone()) return;
  // Cleared in each idle frame and set only by the page-turn controls. While a turn is under way
  // this method does not run, so the value lasts until TurnPage reads it.
  m_TabTurn = 0;
  bool accept = WasPressed(kMenuAccept, m_Controller) || WasClickedIn(kAcceptPromptArea);
  // Accept wins when both arrive in one frame. The lists below can still set accept through a
  // click, and it is tested first at the end too.
  const bool back =
      !accept && (WasPressed(kMenuBack, m_Controller) || WasClickedIn(kBackPromptArea) || WasRightClicked());

  if (m_Page == kTopicPage) {
    UpdateTopicList(&accept);
  } else if (m_Page == kArenaPage) {
    UpdateArenaList(&accept);
  } else if (m_Page >= kFirstEditorPage && m_Page <= kLastEditorPage) {
    // These turns run round the editor pages, whereas accept on the last page and back on any of
    // them leave the set; m_TabTurn tells TurnPage which kind it is.
    if (WasPressed(kActionNextPage, m_Controller) || WasClickedIn(kNextPageArea)) {
      PlayUiSound(kUiSoundSelect);
      m_State = kStateTurningForward;
      if (m_Piece) m_Piece->ShowSwipeOut();
      m_TabTurn = 1;
    } else if (WasPressed(kActionPreviousPage, m_Controller) || WasClickedIn(kPreviousPageArea)) {
      PlayUiSound(kUiSoundBack);
      m_State = kStateTurningBack;
      if (m_Piece) m_Piece->ShowSwipeOut();
      m_TabTurn = 1;
    }
  }

  // Accept and back come last, so they decide the direction of a turn started in the same frame.
  if (accept) {
    PlayUiSound(kUiSoundSelect);
    m_State = kStateTurningForward;
    if (m_Piece) m_Piece->ShowSwipeOut();
  } else if (back) {
    PlayUiSound(kUiSoundBack);
    m_State = kStateTurningBack;
    if (m_Piece) m_Piece->ShowSwipeOut();
  }
}

void HowToPlayMenuNode::UpdateTopicList(bool* accept) {
  // Kept so that keys, hovering and clicks together cause one sound and one highlight change, and
  // none when the selection ends where it began.
  const i32 before = m_Selection;
  const i32 count = i32(kTopicCount);
  // Wraps at both ends. With five topics, down from 4 gives 5 % 5 = 0 and up from 0 gives (0 + 5 -
  // 1) % 5 = 4.
  if (WasPressed(kMenuDown, m_Controller))
    m_Selection = (m_Selection + 1) % count;
  else if (WasPressed(kMenuUp, m_Controller))
    m_Selection = (m_Selection + count - 1) % count;
  // Requires movement, so a pointer left lying on a topic does not override the keys.
  if (WasMouseMoved()) {
    for (i32 i = 0; i < count; ++i) {
      if (IsMouseOver(kTopicAreas[i])) {
        m_Selection = i;
        break;
      }
    }
  }
  // Checked even when the mouse did not move; a click selects the topic and opens it in one go.
  for (i32 i = 0; i < count; ++i) {
    if (WasClickedIn(kTopicAreas[i])) {
      m_Selection = i;
      *accept = true;
      break;
    }
  }
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    if (m_Piece) m_Piece->SetTopFrame(u32(m_Selection));
  }
}

void HowToPlayMenuNode::UpdateArenaList(bool* accept) {
  const u32 before = m_ArenaItem;
  // The piece steps its highlight along two rows of four frames; the list shows the modes as two
  // columns of four (0..3 left, 4..7 right), so a step down the column is the piece's step to the
  // next frame and a step across the columns is its step to the other row.
  if (m_Piece) {
    if (WasPressed(kMenuDown, m_Controller))
      m_ArenaItem = m_Piece->MoveArenaModeRight();
    else if (WasPressed(kMenuUp, m_Controller))
      m_ArenaItem = m_Piece->MoveArenaModeLeft();
    else if (WasPressed(kMenuRight, m_Controller))
      m_ArenaItem = m_Piece->MoveArenaModeDown();
    else if (WasPressed(kMenuLeft, m_Controller))
      m_ArenaItem = m_Piece->MoveArenaModeUp();
  }
  if (WasMouseMoved()) {
    for (u32 i = 0; i < kArenaModeCount; ++i) {
      if (IsMouseOver(kArenaAreas[i])) {
        m_ArenaItem = i;
        break;
      }
    }
  }
  for (u32 i = 0; i < kArenaModeCount; ++i) {
    if (WasClickedIn(kArenaAreas[i])) {
      m_ArenaItem = i;
      *accept = true;
      break;
    }
  }
  // Brings an index outside the list back to the first mode before it reaches the piece or the
  // page table.
  if (m_ArenaItem >= kArenaModeCount) m_ArenaItem = 0;
  // Sends the final item to the piece, which has not yet heard of a choice made with the mouse.
  if (m_ArenaItem != before) {
    PlayUiSound(kUiSoundMove);
    if (m_Piece) m_Piece->SetArenaModeFrame(m_ArenaItem);
  }
}

// When the reader came from the topic list, the menu stays open and returns there. Otherwise the
// editor pages were opened directly, so the menu closes; false then means the object is gone.
bool HowToPlayMenuNode::LeaveEditorPages() {
  if (m_StartPage == kTopicPage) {
    m_Page = kTopicPage;
    if (m_Piece) m_Piece->SetLTonoffFrame(0);
    return true;
  }
  Close();
  return false;
}

// Sets m_Page for one step in the given direction and returns true, or returns false after the
// menu has closed and been deleted. It does not show the page; Update does that.
bool HowToPlayMenuNode::TurnPage(bool forward) {
  const u32 page = m_Page;
  if (page >= kFirstEditorPage && page <= kLastEditorPage) {
    if (forward) {
      // Before the last page, accept and the next-page control do the same; only on the last page
      // does m_TabTurn decide between starting over and leaving.
      if (page < kLastEditorPage) {
        m_Page = page + 1;
        return true;
      }
      if (m_TabTurn) {
        m_Page = kFirstEditorPage;
        return true;
      }
      return LeaveEditorPages();
    }
    // The previous-page control goes back one page and wraps from the first to the last, while the
    // back button leaves the editor pages from wherever the reader is.
    if (m_TabTurn) {
      m_Page = page == kFirstEditorPage ? kLastEditorPage : page - 1;
      return true;
    }
    return LeaveEditorPages();
  }

  switch (page) {
    case kTopicPage:
      if (!forward) {
        Close();
        return false;
      }
      // The remainder keeps the index inside the table; topic 2, for instance, opens page 6.
      m_Page = kTopicFirstPage[u32(m_Selection) % kTopicCount];
      // The stored item and the piece's highlight are reset together so that they agree. Coming
      // back from a mode page does not pass through here, so the list keeps its last choice.
      if (m_Page == kArenaPage) {
        m_ArenaItem = 0;
        if (m_Piece) m_Piece->SetArenaModeFrame(0);
      } else if (m_Page == kFirstEditorPage) {
        if (m_Piece) m_Piece->SetLTonoffFrame(1);
      }
      return true;
    // Pages 1 to 2, 3 to 5 and 6 to 7 form three chains. Forward from the end of a chain and back
    // from its start both return to page 0; back from page 4 gives 3.
    case 1: m_Page = forward ? 2 : 0; return true;
    case 2: m_Page = forward ? 0 : 1; return true;
    case 3: m_Page = forward ? 4 : 0; return true;
    case 4: m_Page = forward ? 5 : 3; return true;
    case 5: m_Page = forward ? 0 : 4; return true;
    case 6: m_Page = forward ? 7 : 0; return true;
    case 7: m_Page = forward ? 0 : 6; return true;
    case kArenaPage: m_Page = forward ? kArenaModePage[m_ArenaItem % kArenaModeCount] : kTopicPage; return true;
    // This mode has a second page, 10, so forward goes there first; the other mode pages return to
    // the arena list in either direction.
    case 9: m_Page = forward ? 10 : kArenaPage; return true;
    case 10: m_Page = forward ? kArenaPage : 9; return true;
    default: m_Page = kArenaPage; return true;  // the other arena mode pages, 11..17
  }
}

void HowToPlayMenuNode::DrawPageTexts() {
  if (!g_ScreenFontMgr) return;
  const f32 sx = LanguageWidthScale[LanguageIndex], sy = LanguageHeightScale[LanguageIndex];
  // Sized by the same limits that TextList and KeyList enforce, so no page can write past these
  // arrays.
  PageText texts[kMaxPageTexts];
  // Without a piece the frame is 0, which selects the first option's text.
  const u32 optionsFrame = m_Piece ? m_Piece->GetOptionsAnimationFrame() : 0;
  const u32 count = GetPageTexts(m_Page, optionsFrame, texts);
  for (u32 i = 0; i < count; ++i) {
    const PageText& t = texts[i];
    // The language's scales multiply the size of each text, while its width limit stays as the
    // page gives it.
    g_ScreenFontMgr->DrawFontTextFit(t.x, t.y, t.scale * sx, t.scale * sy, 0, kWhite, TextA(t.id), t.alignment,
                                     kMenuDepth, t.width);
  }
  if (g_KeyboardPrompts) {
    PageKey keys[kMaxPageKeys];
    const u32 keyCount = GetPageKeys(m_Page, keys);
    for (u32 i = 0; i < keyCount; ++i)
      DrawKeyPrompt(keys[i].set, keys[i].slot, keys[i].x, keys[i].y, kMenuDepth, false, nullptr, keys[i].scale);
  }
}

int HowToPlayMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  if (m_Piece) m_Piece->Draw();
  DrawFlashTextFitted(kTitleText, 2.0f, 2.0f, 2.2f, 0.0f, 0.65f, kMenuDepth);
  // The title and the page graphics stay on screen during a turn; texts and prompts wait until the
  // page rests, which is also when UpdateIdle starts to take input.
  if (m_State != kStateIdle || (m_Piece && !m_Piece->IsSwipeInDone())) return 0;
  DrawPageTexts();
  if (m_ButtonsPiece)
    m_ButtonsPiece->DrawPrompts(m_StartPage != 0 ? kTextCancel : kTextBack, kTextContinue, kMenuDepth);
  return 0;
}
