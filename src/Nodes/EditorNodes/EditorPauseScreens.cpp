// The screens of the editor's pause menu: the idle tip, the main menu, the unsaved-changes and
// overwrite questions, the playlist lists and choosers, the notices and the controls help. Drawing
// only; Update changes the state.
#include <string>

#include "Core/FlashFontMgr.h"
#include "Core/Language.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/CameraNode.h"
#include "Nodes/EditorNodes/EditorPauseMenuNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Pieces/KeyPrompts.h"
#include "Nodes/MenuNodes/KeyboardHelper.h"
#include "Online/PlatformContent.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuPlaylistPiece.h"
#include "Nodes/MenuNodes/LevelIconPlacement.h"
#include "Pieces/World/DoorPieces.h"

namespace {
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kGrey = 0xA0A0A0FFu;
constexpr f32 kPieceDepth = -950000.0f;
constexpr f32 kEntryDepth = -945000.0f;
constexpr f32 kTipBoxDepth = -958000.0f;
constexpr i32 kAlignLeft = 1;
constexpr i32 kAlignCentre = 2;
constexpr i32 kAlignOnColon = 3;
constexpr u32 kLookError = 0;
constexpr u32 kLookDone = 1;
constexpr u32 kHeaderPlaylists = 62;
constexpr u32 kHeaderSave = 63;
constexpr u32 kHeaderLoad = 64;

// Text multiplies by these language scales itself, so its callers pass unscaled sizes. Code that
// calls g_ScreenFontMgr directly, as the tip and the playlist rows do, has to multiply by Sx and
// Sy on its own.
f32 Sx() { return LanguageWidthScale[LanguageIndex]; }
f32 Sy() { return LanguageHeightScale[LanguageIndex]; }
const char16_t* TextA(i32 id) { return g_StringTableA ? g_StringTableA->GetString(u32(id)) : u""; }

// A null text or a missing font manager draws nothing, which lets DrawLevelRows pass a level name
// on without checking it first.
void Text(f32 x, f32 y, f32 sx, f32 sy, const char16_t* text, i32 alignment, f32 width, u32 colour = kWhite) {
  if (g_ScreenFontMgr && text)
    g_ScreenFontMgr->DrawFontTextFit(x, y, sx * Sx(), sy * Sy(), 0, colour, text, alignment, kMenuDepth, width);
}
void Line(f32 y, i32 id) { Text(0.0f, y, 1.875f, 2.5f, TextA(id), kAlignCentre, 1.8f); }
void Header(u32 id) { DrawFlashTextFitted(id, 2.0f, 2.0f, 2.2f, 0.0f, 0.65f, kMenuDepth); }
void Key(u32 slot, f32 x, f32 y) {
  if (g_KeyboardPrompts) DrawKeyPrompt(0, slot, x, y, kMenuDepth, false, nullptr, 1.0f);
}

// Gives the string id of a main menu entry's label. Entries 7 and 8, like an unknown value, give
// -1, and DrawMain then draws no label.
i32 EntryText(i32 entry) {
  switch (entry) {
    case 0: return 199;
    case 1: return 201;
    case 2: return 41;
    case 3: return 19;
    case 4: return 1016;
    case 5: return 200;
    case 6: return 20;
    case 9: return 5;
    default: return -1;
  }
}

// The lines of a level check's problem code.
bool ProblemLines(u32 code, i32* first, i32* second) {
  // Row 0 is a filler so that the problem code indexes the table directly. The ids do not run in
  // step with the codes: code 4 gives 703 and 704, while code 5 gives 693 and 694.
  static const i32 kLines[10][2] = {{-1, -1},  {687, 688}, {689, 690}, {691, 692}, {703, 704},
                                    {693, 694}, {695, 696}, {697, 698}, {699, 700}, {701, 702}};
  // The range test has to come before the lookup, as the table ends at code 9. On false both
  // outputs keep what the caller put in them.
  if (code == 0 || code > 9) return false;
  *first = kLines[code][0];
  *second = kLines[code][1];
  return true;
}
}  // namespace

// Picks the drawing by state and leaves the state alone. While a message overlay is up nothing of
// the menu is drawn. A new state needs a case here, or its screen stays empty.
int EditorPauseMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  switch (m_State) {
    case kIdle: DrawIdleTip(); break;
    case kMain: DrawMain(); break;
    case kAskLeave:
    case kAskReset:
    case kAskLoad: DrawQuestion(); break;
    case kAskOverwriteSlot:
    case kAskOverwriteName: DrawOverwrite(); break;
    case kListing:
    case kLoadingPlaylist:
    case kWalkingLevels:
    case kPlaylistList: DrawLists(); break;
    case kSaveChooser:
    case kLoadChooser: DrawChooser(); break;
    case kPlaylistNameEntry:
    case kLevelNameEntry:
      // The text entry draws the whole screen in these two states; no menu piece is drawn with it.
      if (m_TextEntry) m_TextEntry->Render(2, kEntryDepth);
      break;
    case kHelpPlaylistList:
    case kHelpLoadBar:
    case kHelpLoadLevel:
    case kHelpSaveBar:
    case kHelpSaveSlot: DrawHelp(); break;
    case kNoPlaylists:
    case kEmptyPlaylist:
    case kDamagedPlaylist:
    case kSaved:
    case kRefused:
    case kNewPlaylistFailed:
    case kLevelWriteFailed:
    case kEmptyPlaylistName:
    case kPlaylistExists:
    case kEmptyLevelName:
    case kBlankPlaylistName:
    case kBlankLevelName: DrawNotice(); break;
    default: break;  // a child menu, the tips, or a storage step between frames
  }
  return 0;
}

void EditorPauseMenuNode::DrawIdleTip() const {
  // The tip goes away once its timer reaches kTipSeconds, and is not drawn at all once the tip
  // count has reached 4.
  if (m_TipTimer >= kTipSeconds || g_EditorTipCount >= 4 || !g_ScreenFontMgr) return;
  const char16_t* tip = TextA(885);
  f32 sx = 1.25f * Sx();
  const f32 sy = 1.25f * Sy();
  f32 width = 0, height = 0;
  g_ScreenFontMgr->GetTextExtent(0, tip, &width, &height, sx, sy, true);
  // The box grows with the text; a text too wide for it is narrowed instead.
  f32 boxScale = 1.82f;
  // 1.82 is the box scale for a text 1.5 wide, and narrower texts scale it in proportion: a width
  // of 0.75 gives 0.91. A width of 0.1 would give about 0.12 and is raised to 0.2. At a width of
  // 3.0 the box stays at 1.82 and the text's horizontal scale is halved, its height unchanged.
  if (width <= 1.5f) {
    boxScale = width / 1.5f * 1.82f;
    if (boxScale < 0.2f) boxScale = 0.2f;
  } else if (width > 0) {
    sx *= 1.5f / width;
  }
  // Without the box piece the tip is still drawn, just with no background.
  if (SubTitleBoxPiece* box = g_AssetFactory ? g_AssetFactory->GetSubTitleBoxPiece() : nullptr) {
    Matrix m;
    m.SetScaling(boxScale, 0.75f, 1.0f);
    m.m[3][1] = -0.64f;
    box->Draw(m, g_ScreenCamera, false, kTipBoxDepth, kWhite, 0, 0);
  }
  g_ScreenFontMgr->DrawFontText(0.0f, -0.65f, sx, sy, 0, kWhite, tip, kAlignCentre, kMenuDepth);
}

void EditorPauseMenuNode::DrawMain() const {
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextSelect, kMenuDepth);
  if (m_PausePiece) m_PausePiece->Draw();
  const i32 id = EntryText(m_Selection);
  if (id >= 0) Text(0.0f, 0.32f, 1.875f, 2.5f, TextA(id), kAlignCentre, 1.7f);
}

void EditorPauseMenuNode::DrawQuestion() const {
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextSelect, kMenuDepth);
  if (m_ConfirmPiece) m_ConfirmPiece->Draw(kMenuQuestionDepth);
  // Each question is two consecutive strings, so only the first id is chosen: leaving uses 245 and
  // 246, resetting 247 and 248, loading 249 and 250.
  const i32 first = m_State == kAskLeave ? 245 : m_State == kAskReset ? 247 : 249;
  Line(0.49f, first);
  Line(0.33f, first + 1);
  // Indexed by the selection, so choice 0 shows string 252 and choice 1 shows 251. A selection
  // outside 0 to 2 falls back to the cancel text instead of reading past the table.
  static const i32 kChoices[3] = {252, 251, kTextCancel};
  Line(0.13f, kChoices[m_Selection >= 0 && m_Selection < 3 ? m_Selection : 2]);
}

void EditorPauseMenuNode::DrawOverwrite() const {
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextSelect, kMenuDepth);
  if (m_ConfirmPiece) m_ConfirmPiece->Draw(kMenuQuestionDepth);
  const i32 first = m_State == kAskOverwriteSlot ? 163 : 165;
  Line(0.45f, first);
  Line(0.33f, first + 1);
  // Selection 0 is the answer that overwrites and 1 the one that returns to the menu, matching
  // UpdateOverwrite. After a name clash JudgeLevelName preselects 1, so string 38 shows first.
  Line(0.13f, m_Selection == 0 ? 37 : 38);
}

void EditorPauseMenuNode::DrawLists() const {
  // The three storage states that share this method show one centred line in place of the list,
  // since the names may not be ready to draw.
  if (m_State != kPlaylistList) {
    Text(0.0f, 0.2f, 1.5f, 2.0f, TextA(111), kAlignCentre, 1.8f);
    return;
  }
  Header(kHeaderPlaylists);
  if (m_PlaylistPiece) m_PlaylistPiece->Draw(kPieceDepth);
  if (m_Store && g_ScreenFontMgr) {
    // Rows count from the scroll position m_ListTop, and the first missing name ends the list. Row
    // 0 sits at 0.495 and row 3 at 0.174.
    for (u32 r = 0; r < kListRows; ++r) {
      const char16_t* name = m_Store->GetPlaylistName(i32(m_ListTop + r));
      if (!name) break;
      // Only the horizontal scale is fitted to the 0.85 width, so long names get narrower while
      // the rows keep one height.
      const f32 sx = g_ScreenFontMgr->GetFitScale(0, name, 1.5f * Sx(), 0.85f, true);
      g_ScreenFontMgr->DrawFontText(0.0f, 0.495f - 0.107f * f32(r), sx, 1.5f * Sy(), 0, kWhite, name, kAlignCentre,
                                    kMenuDepth);
    }
  }
  if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(3, kMenuDepth);
}

// Draws the stored levels for both choosers; when saving it also labels free slots, which depend
// on whether the playlist matches the adventure template.
void EditorPauseMenuNode::DrawLevelRows(bool save) const {
  if (!m_Store) return;
  const u32 n = m_LevelCount < 15 ? m_LevelCount : 15;
  // Slots fill two columns from left to right, with slot 14 alone on the eighth row. Slot 5 is in
  // the right column of the third row, at y 0.265 - 2 * 0.107 = 0.051. Text starts 0.05 right of
  // its icon.
  const auto slotPlace = [](u32 i, f32* iconX, f32* textX, f32* y) {
    *y = 0.265f - f32(i / 2) * 0.107f;
    *iconX = i == 14 ? -0.41f : (i % 2 == 0 ? -0.93f : 0.09f);
    *textX = i == 14 ? -0.36f : (i % 2 == 0 ? -0.88f : 0.14f);
  };
  const auto icon = [this](u32 mode, f32 x, f32 y) {
    if (!m_DoorPiece) return;
    // One door piece serves for all the icons, so its mode must be set again before each draw.
    m_DoorPiece->ShowGemStrawberry(mode, 1);
    m_DoorPiece->Draw(LevelIconPlacement(x, y), g_ScreenCamera, false, kMenuDepth, kWhite, 0, 0);
  };
  for (u32 i = 0; i < n; ++i) {
    f32 ix = 0, tx = 0, y = 0;
    slotPlace(i, &ix, &tx, &y);
    // The mode is read from the level's own data; a result outside 0 to 8 is drawn with the icon
    // of mode 0.
    const int mode = MapNode::GetMapDataGameMode(m_Store->GetLevelData(i), m_Store->GetLevelDataSize(i));
    icon(u32(mode >= 0 && mode <= 8 ? mode : 0), ix, y);
    Text(tx, y, 1.3f, 1.3f, m_Store->GetLevelName(i), kAlignLeft, 0.8f);
  }
  // Loading needs no free slots, and a playlist of 15 levels has none left.
  if (!save || n >= 15) return;
  // Outside the template just the next free slot gets a label: with 4 levels stored that is slot
  // 4, at the left of the third row.
  if (!MatchesAdventureTemplate()) {
    f32 ix = 0, tx = 0, y = 0;
    slotPlace(n, &ix, &tx, &y);
    Text(tx, y, 1.3f, 1.3f, TextA(202), kAlignLeft, 0.8f);
    return;
  }
  // The adventure template: what each free slot of an adventure playlist is for.
  for (u32 i = n; i < 15; ++i) {
    f32 ix = 0, tx = 0, y = 0;
    slotPlace(i, &ix, &tx, &y);
    // Slots 9 to 13 are the challenge slots, the rest story. With 8 levels stored, slot 8 is white
    // with string 889, slots 9 to 13 are grey with 183, and slot 14 is grey with 890.
    const bool challenge = i >= 9 && i <= 13;
    icon(challenge ? kGameModeChallenge : kGameModeStory, ix, y);
    const bool first = i == n;
    const i32 id = first ? (challenge ? 888 : 889) : (challenge ? 183 : 890);
    Text(tx, y, 1.3f, 1.3f, TextA(id), kAlignLeft, 0.8f, first ? kWhite : kGrey);
  }
  Text(0.0f, -0.67f, 1.3f, 1.3f, TextA(887), kAlignCentre, 1.8f);
}

void EditorPauseMenuNode::DrawChooser() const {
  const bool save = m_State == kSaveChooser;
  if (m_PlaylistPiece) m_PlaylistPiece->Draw(kPieceDepth);
  Header(save ? kHeaderSave : kHeaderLoad);
  if (save) Text(-0.03f, 0.53f, 2.0f, 2.0f, TextA(238), kAlignCentre, 1.2f);
  if (m_Store)
    if (const char16_t* name = m_Store->GetSelectedPlaylistName(); name && name[0])
      Text(-0.03f, 0.38f, 2.0f, 2.0f, name, kAlignCentre, 1.2f);
  DrawLevelRows(save);
  if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(3, kMenuDepth);
}

void EditorPauseMenuNode::DrawNotice() const {
  // These states offer a second prompt because going back differs from accepting. For the two
  // blank names, UpdateSaveNotice reopens the name entry on accept and returns to the menu on
  // back.
  const bool twoPrompts = m_State == kDamagedPlaylist || m_State == kBlankPlaylistName || m_State == kBlankLevelName;
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(twoPrompts ? kTextCancel : -1, kTextContinue, kMenuPopupDepth);
  if (!m_ErrorPiece) return;
  switch (m_State) {
    case kNoPlaylists: m_ErrorPiece->DrawMessage(kLookError, 158, 0.0f); break;
    case kEmptyPlaylist: {
      m_ErrorPiece->DrawMessage2(kLookError, 159, 160, 0.0f);
      // The colon is added here because kAlignOnColon lines the text up on it, with the playlist
      // name following.
      std::u16string text = std::u16string(TextA(217)) + u":  ";
      if (m_Store && m_Store->GetSelectedPlaylistName()) text += m_Store->GetSelectedPlaylistName();
      if (g_ScreenFontMgr)
        g_ScreenFontMgr->DrawFontText(0.0f, 0.6f, 1.5f * Sx(), 2.0f * Sy(), 0, kWhite, text.c_str(), kAlignOnColon,
                                      kMenuDepth);
      break;
    }
    case kDamagedPlaylist: {
      const char16_t* name = m_Store ? m_Store->GetSelectedPlaylistName() : nullptr;
      m_ErrorPiece->DrawThreeLines(kLookError, name ? name : u"", TextA(114), TextA(115), 0.0f);
      break;
    }
    case kSaved: m_ErrorPiece->DrawMessage(kLookDone, 203, 0.0f); break;
    case kRefused: {
      i32 first = -1, second = -1;
      // A code without lines in the table leaves the notice empty, with just its prompt on screen.
      if (ProblemLines(m_ProblemCode, &first, &second)) m_ErrorPiece->DrawMessage2(kLookError, first, second, 0.0f);
      break;
    }
    case kNewPlaylistFailed: m_ErrorPiece->DrawMessage3(kLookError, 116, 117, 118, 0.0f); break;
    case kLevelWriteFailed: m_ErrorPiece->DrawMessage3(kLookError, 119, 120, 121, 0.0f); break;
    case kEmptyPlaylistName: m_ErrorPiece->DrawMessage2(kLookError, 124, 125, 0.0f); break;
    case kPlaylistExists: m_ErrorPiece->DrawMessage2(kLookError, 1103, 1104, 0.0f); break;
    case kEmptyLevelName: m_ErrorPiece->DrawMessage2(kLookError, 126, 127, 0.0f); break;
    case kBlankPlaylistName:
    case kBlankLevelName: m_ErrorPiece->DrawMessage2(kLookError, 128, 129, 0.0f); break;
    default: break;
  }
}

void EditorPauseMenuNode::DrawHelp() const {
  struct HelpLine {
    i32 id;
    f32 x, y;
    u32 key;  // keyboard slot drawn 0.1 left of the line, 0 none
  };
  static const HelpLine kList[] = {{210, -0.75f, 0.51f, 28}, {kTextCancel, -0.75f, 0.21f, 25}, {708, 0.25f, 0.45f, 1}};
  static const HelpLine kBar[] = {{kTextCancel, -0.75f, 0.51f, 25}, {708, 0.25f, 0.46f, 7}, {709, 0.25f, 0.11f, 1}};
  // Not static or const like the other two, because the first line's text is replaced when the
  // help is for a save slot.
  HelpLine level[] = {{41, -0.75f, 0.51f, 28}, {kTextCancel, -0.75f, 0.21f, 25}, {709, 0.25f, 0.45f, 1}};
  // The defaults are those of the playlist list help; the branches below replace both the lines
  // and the bar for the other help states.
  const HelpLine* lines = kList;
  u32 bar = 9;
  if (m_State == kHelpLoadBar || m_State == kHelpSaveBar) {
    lines = kBar;
    bar = 10;
  } else if (m_State == kHelpLoadLevel || m_State == kHelpSaveSlot) {
    if (m_State == kHelpSaveSlot) level[0].id = 200;
    lines = level;
    bar = 11;
  }
  if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(bar, kMenuDepth);
  for (u32 i = 0; i < 3; ++i) {
    Text(lines[i].x, lines[i].y, 1.0f, 1.2f, TextA(lines[i].id), kAlignLeft, 0.7f);
    if (lines[i].key) Key(lines[i].key, lines[i].x - 0.1f, lines[i].y);
  }
  if (!g_KeyboardPrompts) return;
  // The direction keys beside the scrolling lines.
  if (m_State == kHelpPlaylistList) {
    Key(3, 0.15f, 0.45f);
  } else if (m_State == kHelpLoadBar || m_State == kHelpSaveBar) {
    Key(5, 0.25f + 0.72f, 0.46f);
    Key(3, 0.15f, 0.11f);
  } else {
    // Reached for the load level and save slot helps, which share one key layout.
    Key(3, 0.15f, 0.38f);
    Key(7, 0.05f, 0.45f);
    Key(5, 0.25f - 0.02f, 0.45f);
  }
}
