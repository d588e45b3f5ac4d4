// The playlist manager's screens: the list, the edit screen with its level grid, the questions, the
// messages, the help overlays and the busy animation. Drawing only; Update changes the state.
#include <cstdio>
#include <string>

#include "Core/FlashFontMgr.h"
#include "Core/Language.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Pieces/KeyPrompts.h"
#include "Nodes/MenuNodes/PlaylistMenuNode.h"
#include "Nodes/MenuNodes/KeyboardHelper.h"
#include "Online/PlatformContent.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Menus/MenuPlaylistPiece.h"
#include "Pieces/Menus/MenuUGCPiece.h"
#include "Nodes/MenuNodes/LevelIconPlacement.h"
#include "Pieces/World/DoorPieces.h"

namespace {
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr f32 kPieceDepth = -950000.0f;
constexpr f32 kBoxDepth = -955000.0f;
constexpr f32 kBusyDepth = -972000.0f;
constexpr i32 kAlignLeft = 1;
constexpr i32 kAlignCentre = 2;
constexpr i32 kAlignOnColon = 3;
// Header texts (table B).
constexpr u32 kHeaderDelete = 40;
constexpr u32 kHeaderUpload = 41;
constexpr u32 kHeaderEditor = 43;

f32 Sx() { return LanguageWidthScale[LanguageIndex]; }
f32 Sy() { return LanguageHeightScale[LanguageIndex]; }
// Falls back to an empty string while no string table is loaded, so the callers can build strings
// from the result without testing for the table.
const char16_t* TextA(i32 id) { return g_StringTableA ? g_StringTableA->GetString(u32(id)) : u""; }

// Callers pass plain scales; the current language's width and height scales are multiplied in
// here, so a caller must not apply Sx or Sy itself. Without a font manager or with null text
// nothing is drawn.
void Text(f32 x, f32 y, f32 sx, f32 sy, const char16_t* text, i32 alignment, f32 width) {
  if (g_ScreenFontMgr && text)
    g_ScreenFontMgr->DrawFontTextFit(x, y, sx * Sx(), sy * Sy(), 0, kWhite, text, alignment, kMenuDepth, width);
}
// One centred line of a question, given by text id. The defaults suit a two-line question; the
// three-line one passes smaller scales.
void Line(f32 y, i32 id, f32 sx = 1.875f, f32 sy = 2.5f, f32 width = 1.8f) {
  Text(0.0f, y, sx, sy, TextA(id), kAlignCentre, width);
}
// Draws a key picture only while keyboard prompts are on. With a pad in use the same screens keep
// their texts, and the keys are simply left out.
void Key(u32 slot, f32 x, f32 y) {
  if (g_KeyboardPrompts) DrawKeyPrompt(0, slot, x, y, kMenuDepth, false, nullptr, 1.0f);
}
}  // namespace

void PlaylistMenuNode::DrawHeader(u32 id) const { DrawFlashTextFitted(id, 2.0f, 2.0f, 2.2f, 0.0f, 0.65f, kMenuDepth); }

// Chooses what to draw from m_State alone. While the message overlay is up nothing is drawn here;
// otherwise the UGC piece goes first, under each state's own content. A state without a case of
// its own lands in DrawMessage, which draws only if its table has a row for that state, so a new
// state needs either a case here or a row there.
int PlaylistMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  if (m_UGCPiece) m_UGCPiece->Draw();
  switch (m_State) {
    case kList:
      DrawHeader(kHeaderEditor);
      if (m_PlaylistPiece) m_PlaylistPiece->Draw(kPieceDepth);
      if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(22, kMenuDepth);
      DrawPlaylistList();
      break;
    case kMoving:
    case kEdit:
      DrawHeader(kHeaderEditor);
      if (m_PlaylistPiece) m_PlaylistPiece->Draw(kPieceDepth);
      // Moving a level shares the edit screen and differs only in the button bar: 21 while
      // editing, 3 while moving.
      if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(m_State == kEdit ? 21 : 3, kMenuDepth);
      DrawEditScreen();
      break;
    case kAskDeletePlaylist:
    case kAskDeleteLevel:
    case kAskSoloOrCoop:
    case kAskUpload:
    case kAskSave: DrawQuestion(); break;
    case kEnteringDescription:
      if (m_Entry) m_Entry->Render(0, kPieceDepth);
      break;
    case kPreviewStored:
    case kUploading:
      if (m_SearchingPiece) m_SearchingPiece->Draw(kBusyDepth);
      break;
    case kHelpList:
    case kHelpEdit:
    case kHelpMove: DrawHelp(); break;
    // Working states show nothing beyond the UGC piece. They are listed so that they do not fall
    // through to DrawMessage.
    case kListing:
    case kLoading:
    case kCountingLevels:
    case kDeletingPlaylist:
    case kDeletingLevel:
    case kSaving:
    case kFetchingDescription:
    case kClosing: break;
    default: DrawMessage(); break;
  }
  return 0;
}

// Shows a window of kListRows names starting at m_ListTop. Rows go down by 0.107 from 0.495, so
// row 3 lies at 0.495 - 0.321 = 0.174. A long name is narrowed to a width of 0.85 while its height
// stays the same, which keeps the rows even.
void PlaylistMenuNode::DrawPlaylistList() const {
  if (!m_Content || !g_ScreenFontMgr) return;
  for (u32 r = 0; r < kListRows; ++r) {
    const char16_t* name = m_Content->GetPlaylistName(i32(m_ListTop + r));
    // A null name marks the end of the playlists, so the remaining rows stay blank.
    if (!name) break;
    const f32 sx = g_ScreenFontMgr->GetFitScale(0, name, 1.5f * Sx(), 0.85f, true);
    g_ScreenFontMgr->DrawFontText(0.0f, 0.495f - 0.107f * f32(r), sx, 1.5f * Sy(), 0, kWhite, name, kAlignCentre,
                                  kMenuDepth);
  }
}

void PlaylistMenuNode::DrawEditScreen() const {
  if (!m_Content) return;
  const char16_t* name = m_Content->GetSelectedPlaylistName();
  if (name && name[0]) Text(0.0f, 0.375f, 2.0f, 2.0f, name, kAlignCentre, 1.2f);
  for (u32 i = 0; i < m_LevelCount && i < 15; ++i) {
    const char16_t* level = m_Content->GetLevelName(i);
    // A level without a name leaves its own cell empty; the later levels keep their numbers and
    // places.
    if (!level) continue;
    const f32 y = 0.265f - 0.107f * f32(i / 2);
    const bool last = i == 14, left = (i % 2) == 0;
    const f32 numberX = last ? -0.46f : (left ? -0.97f : 0.04f);
    const f32 doorX = last ? -0.33f : (left ? -0.83f : 0.18f);
    const f32 nameX = last ? -0.28f : (left ? -0.78f : 0.23f);
    char label[8];
    // The loop stops at 15 levels, so the longest label is "15)", four bytes with its terminator.
    std::snprintf(label, sizeof label, "%u)", i + 1);
    if (g_ScreenFontMgr)
      g_ScreenFontMgr->DrawFontTextFit(numberX, y, 1.3f * Sx(), 1.3f * Sy(), 0, kWhite, label, kAlignLeft, kMenuDepth,
                                       0.09f);
    if (m_DoorPiece) {
      const int mode = MapNode::GetMapDataGameMode(m_Content->GetLevelData(i), m_Content->GetLevelDataSize(i));
      // The one door piece is used for all the levels, so its mode must be set before each Draw or
      // a level would show the previous one's icon. A mode outside 0 to 8 is shown as mode 0,
      // which also keeps a negative value out of the cast.
      m_DoorPiece->ShowGemStrawberry(u32(mode >= 0 && mode <= 8 ? mode : 0), 1);
      m_DoorPiece->Draw(LevelIconPlacement(doorX, y), g_ScreenCamera, false, kMenuDepth, kWhite, 0, 0);
    }
    Text(nameX, y, 1.3f, 1.3f, level, kAlignLeft, 0.74f);
  }
}

// Draws the prompts, the box and the question's texts. In all but the solo-or-co-op question the
// line at 0.13 names the answer that m_Selection highlights, so it changes as the player moves
// between the buttons.
void PlaylistMenuNode::DrawQuestion() const {
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextCancel, kTextSelect, kMenuDepth);
  if (m_ConfirmPiece) m_ConfirmPiece->Draw(kBoxDepth);
  switch (m_State) {
    case kAskDeletePlaylist:
    case kAskDeleteLevel: {
      const bool playlist = m_State == kAskDeletePlaylist;
      DrawHeader(kHeaderDelete);
      Line(0.45f, playlist ? 536 : 543);
      Line(0.33f, playlist ? 537 : 544);
      // Selection 1 is the deletion; the other value shows Cancel.
      Line(0.13f, m_Selection == 1 ? (playlist ? 538 : 545) : kTextCancel);
      break;
    }
    case kAskSoloOrCoop: {
      DrawHeader(kHeaderUpload);
      // The choice is held in the first category code itself: 3 is the co-op story tag, and any
      // other value shows the solo texts.
      const bool solo = m_Categories[0] != 3;
      Line(0.35f, solo ? 683 : 685);
      Line(0.18f, solo ? 684 : 686);
      break;
    }
    case kAskUpload:
      DrawHeader(kHeaderUpload);
      // A playlist without a published id gets the three-line question, one already published the
      // two-line question. The three lines are smaller and 0.11 apart (0.53, 0.42, 0.31) to fit
      // above the answer at 0.13.
      if (m_PublishedFileId == 0) {
        Line(0.53f, 556, 1.8f, 1.8f);
        Line(0.42f, 557, 1.8f, 1.8f);
        Line(0.31f, 558, 1.8f, 1.8f);
      } else {
        Line(0.45f, 559);
        Line(0.33f, 560);
      }
      Line(0.13f, m_Selection == 1 ? (m_PublishedFileId == 0 ? 562 : 561) : kTextCancel);
      break;
    case kAskSave: {
      Line(0.45f, 550, 1.875f, 2.0f);
      Line(0.33f, 551, 1.875f, 2.0f);
      static const i32 kAnswers[3] = {252, 251, kTextCancel};
      // This question has three answers, and a selection outside 0 to 2 shows the first one
      // instead of reading past the array.
      Line(0.13f, kAnswers[m_Selection >= 0 && m_Selection < 3 ? m_Selection : 0]);
      break;
    }
    default: break;
  }
}

// Finds the row for the current state and draws its prompts and its box. A state that has no row
// draws nothing.
void PlaylistMenuNode::DrawMessage() const {
  struct Box {
    u32 state;
    // Text id handed to DrawPrompts as its first argument, or -1 in place of an id. The two states
    // with their own bar do not use it.
    i32 left;
    u32 look;
    // Text ids of the box, with -1 after the last one. The number of ids picks the call: {158, -1,
    // -1} goes to DrawMessage, {1109, 1110, 1111} to DrawMessage3.
    i32 lines[3];
  };
  static const Box kBoxes[] = {
      {kPlaylistDeleted, -1, 1, {541, 542, -1}},
      {kPlaylistNotDeleted, kTextBack, 0, {539, 540, -1}},
      {kLevelDeleted, -1, 1, {548, 549, -1}},
      {kLevelNotDeleted, kTextBack, 0, {546, 547, -1}},
      {kSaved, -1, 1, {552, 553, -1}},
      {kNotSaved, kTextBack, 0, {554, 555, -1}},
      {kUploaded, -1, 1, {138, 139, -1}},
      {kUploadedIdNotKept, -1, 1, {138, 139, -1}},
      {kNoticeDamaged, kTextBack, 0, {114, 115, -1}},
      {kNoticeNoPlaylists, kTextBack, 0, {158, -1, -1}},
      {kNoticeNoLevels, kTextBack, 0, {159, 160, -1}},
      {kNoticeLevelDamaged, kTextBack, 0, {161, 162, -1}},
      {kUploadFailed, -1, 0, {136, 137, -1}},
      {kNeedThreeLevels, -1, 0, {1109, 1110, 1111}},
  };
  for (const Box& box : kBoxes) {
    if (box.state != m_State) continue;
    // These two notices offer a third action besides Back and Continue, so they draw bar 34 with
    // three texts of their own instead of the usual prompts, and they also name the playlist
    // concerned.
    const bool damagedBar = m_State == kNoticeDamaged || m_State == kNoticeNoLevels;
    if (damagedBar) {
      if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(34, kMenuPopupDepth);
      Text(-0.97f, -0.86f, 1.2f, 1.6f, TextA(kTextBack), kAlignLeft, 0.3f);
      Text(-0.21f, -0.86f, 1.2f, 1.6f, TextA(438), kAlignLeft, 0.8f);
      Text(0.79f, -0.86f, 1.2f, 1.6f, TextA(kTextContinue), kAlignLeft, 0.3f);
      // Each key sits 0.09 to the left of its text, for example -1.06 beside -0.97; move both
      // together.
      Key(25, -1.06f, -0.86f);
      Key(21, -0.30f, -0.86f);
      Key(28, 0.70f, -0.86f);
    } else if (m_ButtonsPiece) {
      m_ButtonsPiece->DrawPrompts(box.left, kTextContinue, kMenuPopupDepth);
    }
    if (m_ErrorPiece) {
      if (box.lines[2] >= 0) m_ErrorPiece->DrawMessage3(box.look, box.lines[0], box.lines[1], box.lines[2], 0.0f);
      else if (box.lines[1] >= 0) m_ErrorPiece->DrawMessage2(box.look, box.lines[0], box.lines[1], 0.0f);
      else m_ErrorPiece->DrawMessage(box.look, box.lines[0], 0.0f);
    }
    if (damagedBar && g_ScreenFontMgr && m_Content) {
      char16_t line[64] = {};
      const std::u16string label = TextA(217);
      const char16_t* name = m_Content->GetSelectedPlaylistName();
      std::u16string text = label + u":  " + (name ? name : u"");
      // The buffer holds 64 units and starts zeroed, so cutting the text at 63 keeps the
      // terminator.
      if (text.size() > 63) text.resize(63);
      for (size_t i = 0; i < text.size(); ++i) line[i] = text[i];
      g_ScreenFontMgr->DrawFontText(0.0f, 0.6f, 1.5f * Sx(), 2.0f * Sy(), 0, kWhite, line, kAlignOnColon, kMenuDepth);
    }
    // Adds the two lines of the "not saved" box, ids 554 and 555, as one line below the upload
    // message.
    if (m_State == kUploadedIdNotKept) {
      // The item is out, but the stored playlist does not know it: the next upload makes a new item.
      const std::u16string text = std::u16string(TextA(554)) + u" " + TextA(555);
      Text(0.0f, -0.35f, 1.5f, 2.0f, text.c_str(), kAlignCentre, 1.8f);
    }
    return;
  }
}

// Picks one table of lines and one button bar from the state, and for the edit help also from the
// selection: 0 gives the help for the playlist's name, anything above it the help for a level.
// Then it draws each line with its keys.
void PlaylistMenuNode::DrawHelp() const {
  // The directions a line's keys show: up and down, left and right, or all four.
  enum Directions : u8 { kNoKeys = 0, kUpDown = 1, kLeftRight = 2, kFourWay = 3 };
  struct HelpLine {
    i32 id;
    f32 x, y;
    u32 key;  // keyboard slot drawn before the line, 0 none
    // A bit set of Directions: kFourWay is kUpDown | kLeftRight, so it passes both tests in the
    // drawing loop and gets all four keys.
    u8 directions;
  };
  const bool levelSelected = m_Selection > 0;
  // Bar 9 and kList are the defaults, which serve kHelpList; the tests below replace the table,
  // its length and the bar together, and the three must stay matched.
  u32 bar = 9;
  static const HelpLine kList[] = {
      {716, -0.75f, 0.51f, 28, kNoKeys}, {kTextCancel, -0.75f, 0.21f, 25, kNoKeys}, {708, 0.25f, 0.45f, 0, kUpDown}};
  static const HelpLine kEditName[] = {{435, -0.75f, 0.51f, 23, kNoKeys},
                                       {438, -0.75f, 0.23f, 21, kNoKeys},
                                       {kTextCancel, -0.75f, -0.07f, 25, kNoKeys},
                                       {709, 0.25f, 0.44f, 0, kUpDown},
                                       {708, 0.25f, 0.13f, 0, kLeftRight}};
  static const HelpLine kEditLevel[] = {{435, -0.75f, 0.51f, 23, kNoKeys},
                                        {835, -0.75f, 0.23f, 21, kNoKeys},
                                        {1014, -0.75f, -0.07f, 28, kNoKeys},
                                        {kTextCancel, -0.75f, -0.34f, 25, kNoKeys},
                                        {709, 0.25f, 0.44f, 0, kFourWay}};
  static const HelpLine kMove[] = {
      {1015, -0.75f, 0.53f, 28, kNoKeys}, {kTextCancel, -0.75f, 0.21f, 25, kNoKeys}, {836, 0.25f, 0.45f, 0, kFourWay}};
  const HelpLine* begin = kList;
  size_t n = std::size(kList);
  if (m_State == kHelpEdit && !levelSelected) begin = kEditName, n = std::size(kEditName), bar = 12;
  else if (m_State == kHelpEdit) begin = kEditLevel, n = std::size(kEditLevel), bar = 13;
  else if (m_State == kHelpMove) begin = kMove, n = std::size(kMove), bar = 14;
  if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(bar, kMenuDepth);
  // The direction keys before a right-hand line, as a cross: left, up above down, right.
  constexpr u32 kUp = 1, kDown = 3, kRight = 5, kLeft = 7;
  // The cross has a fixed x and follows the line's y. For a line at 0.44 the up key is at 0.50 and
  // the down key at 0.38, with left at x -0.19 and right at 0.09, clear of the text that starts at
  // 0.25.
  constexpr f32 kCrossX = -0.05f, kCrossStep = 0.14f, kCrossRise = 0.06f;
  for (size_t i = 0; i < n; ++i) {
    const HelpLine& line = begin[i];
    Text(line.x, line.y, 1.0f, 1.2f, TextA(line.id), kAlignLeft, 0.7f);
    if (line.key) Key(line.key, line.x - 0.10f, line.y);
    if (line.directions & kUpDown) {
      Key(kUp, kCrossX, line.y + kCrossRise);
      Key(kDown, kCrossX, line.y - kCrossRise);
    }
    if (line.directions & kLeftRight) {
      Key(kLeft, kCrossX - kCrossStep, line.y);
      Key(kRight, kCrossX + kCrossStep, line.y);
    }
  }
}
