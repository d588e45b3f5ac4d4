// The online lobby's drawing: the four player panels with names, team colours and the cursor, the
// game's title, the help page, the leave and kick dialogs and the notices.
#include "Core/Language.h"
#include "Core/Math.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/GameNodes/Game/PlayerRecords.h"
#include "Pieces/KeyPrompts.h"
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuHelpOptionsPiece.h"
#include "Pieces/Menus/MenuHowToPlayPiece.h"
#include "Pieces/Menus/MenuLobbyPieces.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Menus/MenuPlaylistPiece.h"
#include "Pieces/Menus/MenuSliderPieces.h"
#include "Pieces/Menus/MenuUGCPiece.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kTitleColour = 0x3CB7F6FFu;  // the questions' titles, in the amber of the highlight
constexpr u32 kTextLeaveLobbyTitle = 1368;  // "Leave the Lobby?"
constexpr i32 kRightAligned = 0, kLeftAligned = 1, kCentred = 2;
// The layers' depths fall in the order DrawLobby draws them: backdrop, players, foreground, button
// bar, text, then the waiting piece. A new layer needs a value between its neighbours.
// kDialogDepth equals kLobbyDepth without conflict, because Render draws the leave dialog and the
// lobby in different states.
constexpr f32 kLobbyDepth = -946000.0f;
constexpr f32 kPlayerDepth = -948000.0f;
constexpr f32 kForegroundDepth = -950000.0f;
constexpr f32 kBarDepth = -955000.0f;
constexpr f32 kTextDepth = -960000.0f;
constexpr f32 kWaitingDepth = -972000.0f;
constexpr f32 kNoticeDepth = -990000.0f;
constexpr f32 kDialogDepth = -946000.0f;
constexpr f32 kPlayerScale = 2.0f;

constexpr const LiveLobbyMenuNode::RowPlace* kRowLayout = LiveLobbyMenuNode::kRowPlaces;

// Both scales are looked up at each call, so a change of LanguageIndex shows in the next text
// drawn. The index is used unchecked and must lie within both tables.
f32 TextScaleX() { return LanguageWidthScale[LanguageIndex]; }
f32 TextScaleY() { return LanguageHeightScale[LanguageIndex]; }
// Without a string table this gives an empty string, so callers can pass the result on without a
// null test of the table.
const char16_t* TextA(i32 id) { return g_StringTableA ? g_StringTableA->GetString(u32(id)) : u""; }

// The title of a game type shown under the panels (0 none; playlists show their own names).
i32 ModeTitle(u32 type) {
  // The ids don't follow the types in step (3 gives 177, 4 gives 182, 8 gives 178), so an offset
  // can't replace the cases. Type 1 and unlisted types give 0, for which DrawLobby draws no title.
  switch (type) {
    case 0: return 175;
    case 2: return 176;
    case 3: return 177;
    case 4: return 182;
    case 5: return 181;
    case 6: return 180;
    case 7: return 179;
    case 8: return 178;
    case 9: return 183;
    default: return 0;
  }
}

// Scales x and y about the origin, then moves the result, so the offset itself isn't scaled: with
// scale 2 and x 0.3, a point at 0.1 lands at 0.5.
Matrix ScaledAt(f32 scale, f32 x, f32 y) {
  Matrix m;
  m.SetScaling(scale, scale, 1.0f);
  m.m[3][0] = x;  // SetTranslation would reset the scaling
  m.m[3][1] = y;
  return m;
}

struct HelpItem {
  f32 x, y;
  i32 text;
};
}  // namespace

// With help set, the panels and players stay and only the bar and the text change: DrawHelp takes
// the place of the names and the title. Each piece is tested before use, so a missing one drops
// its layer and the rest still draws.
void LiveLobbyMenuNode::DrawLobby(bool help) {
  const Matrix world = ScaledAt(2.0f, 0.0f, 0.0f);
  if (m_LobbyPiece) m_LobbyPiece->Draw(world, g_ScreenCamera, false, kLobbyDepth, kWhite, 0, 0);
  for (u32 r = 0; r < 4; ++r) {
    const Row& row = m_Rows[r];
    // A negative entry marks an empty panel. The name loop further down tests only the entry, so a
    // row without a player piece still shows its name.
    if (row.entry < 0 || !row.player) continue;
    // With no session to ask, both teams fall back to colour index 0.
    const i32 colour = m_Session ? m_Session->GetTeamColorIndex(row.team) : 0;
    row.player->Draw(ScaledAt(kPlayerScale, kRowLayout[r].pieceX, kRowLayout[r].pieceY), g_ScreenCamera, row.team == 1,
                     kPlayerDepth, TeamColourOfIndex(colour), 1, 0);
  }
  if (m_Foreground) m_Foreground->Draw(world, g_ScreenCamera, false, kForegroundDepth, kWhite, 0, 0);
  if (m_ButtonsPiece) {
    if (!help) m_ButtonsPiece->DrawBar(3, kBarDepth);
    else m_ButtonsPiece->DrawBar(m_IsHost ? 5 : 4, kBarDepth);
  }
  if (help) {
    DrawHelp();
  } else if (g_ScreenFontMgr) {
    for (u32 r = 0; r < 4; ++r) {
      const Row& row = m_Rows[r];
      if (row.entry < 0) continue;
      // The cursor follows an entry, not a panel, so the panel holding that entry is found here
      // and its index passed on. A negative cursor entry matches nothing, since empty rows were
      // skipped above.
      if (row.entry == m_CursorEntry && m_Foreground) m_Foreground->Set4SelectFrame(r);
      // Only the width is fitted, against the limit 0.46; the height passed below stays at the
      // language's scale, so a long name gets narrower but not shorter.
      const f32 sx = g_ScreenFontMgr->GetFitScale(0, row.name, 0.75f * TextScaleX(), 0.46f, true);
      g_ScreenFontMgr->DrawFontText(kRowLayout[r].nameX, kRowLayout[r].nameY, sx, TextScaleY(), 0, kWhite, row.name,
                                    kCentred, kTextDepth);
    }
    if (m_Setup) {
      if (m_Setup->m_GameType == kGameTypeFeatured || m_Setup->m_GameType == kGameTypeCommunity) {
        // The author ends at -0.05 and the playlist's name starts at 0.05, leaving a gap of 0.1
        // around the centre. Each half gets the limit 0.8, where a single centred title gets 1.5.
        g_ScreenFontMgr->DrawFontTextFit(-0.05f, kTitleY, 1.4f, 1.4f, 0, kWhite, m_Setup->m_PlaylistAuthor, kRightAligned,
                                         kTextDepth, 0.8f);
        g_ScreenFontMgr->DrawFontTextFit(0.05f, kTitleY, 1.4f, 1.4f, 0, kWhite, m_Setup->m_PlaylistName, kLeftAligned,
                                         kTextDepth, 0.8f);
      } else if (const i32 title = ModeTitle(m_Setup->m_GameType)) {
        g_ScreenFontMgr->DrawFontTextFit(0.0f, kTitleY, 1.4f, 1.4f, 0, kWhite, TextA(title), kCentred, kTextDepth, 1.5f);
      }
    }
  }
  // This stands outside the help and font tests, so with no row shown the piece appears over the
  // help page too.
  if (!m_AnyRowShown && m_SearchingPiece) m_SearchingPiece->Draw(kWaitingDepth);
}

void LiveLobbyMenuNode::DrawHelp() {
  if (!g_ScreenFontMgr) return;
  const f32 sx = TextScaleX(), sy = 1.2f * TextScaleY();
  // Left column: the host's four items, or the client's three.
  using L = LiveLobbyMenuNode;
  static constexpr HelpItem kHostLeft[] = {{L::kHelpLeftX, L::kHelpLeftY[0], 9},
                                           {L::kHelpLeftX, L::kHelpLeftY[1], 14},
                                           {L::kHelpLeftX, L::kHelpLeftY[2], 1243},
                                           {L::kHelpLeftX, L::kHelpLeftY[3], 17}};
  // The client's list lacks the host's second item, 14, so the later ones move up a slot: 1243
  // sits at kHelpLeftY[1] here but at kHelpLeftY[2] for the host.
  static constexpr HelpItem kClientLeft[] = {{L::kHelpLeftX, L::kHelpLeftY[0], 9},
                                             {L::kHelpLeftX, L::kHelpLeftY[1], 1243},
                                             {L::kHelpLeftX, L::kHelpLeftY[2], 17}};
  static constexpr HelpItem kRight[] = {{L::kHelpRightX, L::kHelpRightY[0], 12},
                                        {L::kHelpRightX, L::kHelpRightY[1], 10},
                                        {L::kHelpRightX, L::kHelpRightY[2], 11}};
  // The key slots beside the items with the keyboard prompts.
  static constexpr u32 kHostLeftKeys[] = {28, 21, 23, 25};
  // Entries pair by index with the item lists, so key 21 is left out here just as item 14 is.
  // Change a list and its keys together.
  static constexpr u32 kClientLeftKeys[] = {28, 23, 25};
  // Each item on the right has two keys, drawn side by side: the first item shows 32 at
  // kHelpRightKeyX[0] and 30 at kHelpRightKeyX[1].
  static constexpr u32 kRightKeys[][2] = {{32, 30}, {15, 13}, {7, 5}};
  const HelpItem* left = m_IsHost ? kHostLeft : kClientLeft;
  const u32* leftKeys = m_IsHost ? kHostLeftKeys : kClientLeftKeys;
  // This count is kept by hand and must match both arrays chosen above, or the loop reads past
  // their ends or drops items.
  const u32 leftCount = m_IsHost ? 4 : 3;
  for (u32 i = 0; i < leftCount; ++i) {
    g_ScreenFontMgr->DrawFontTextFit(left[i].x, left[i].y, sx, sy, 0, kWhite, TextA(left[i].text), kLeftAligned,
                                     kTextDepth, 0.55f);
    if (g_KeyboardPrompts) DrawKeyPrompt(0, leftKeys[i], L::kHelpLeftKeyX, left[i].y, kTextDepth, false, nullptr, 1.0f);
  }
  for (u32 i = 0; i < 3; ++i) {
    g_ScreenFontMgr->DrawFontTextFit(kRight[i].x, kRight[i].y, sx, sy, 0, kWhite, TextA(kRight[i].text), kLeftAligned,
                                     kTextDepth, 0.55f);
    if (g_KeyboardPrompts) {
      DrawKeyPrompt(0, kRightKeys[i][0], L::kHelpRightKeyX[0], kRight[i].y, kTextDepth, false, nullptr, 1.0f);
      DrawKeyPrompt(0, kRightKeys[i][1], L::kHelpRightKeyX[1], kRight[i].y, kTextDepth, false, nullptr, 1.0f);
    }
  }
}

// Without the error piece nothing is drawn, not even the button prompts. Only the kick dialog
// passes kTextBack as the first prompt; the other notices pass -1 there and offer just
// kTextContinue.
void LiveLobbyMenuNode::DrawNotice() {
  if (!m_ErrorPiece) return;
  switch (m_State) {
    case kStateEnded: {
      // A host whose session ended with reason 0 gets neither message nor prompts. A client with
      // the same reason falls through to the general message, 101 and 102.
      if (m_IsHost && m_EndReason == 0) return;
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(-1, kTextContinue, kNoticeDepth);
      if (m_EndReason == 1) m_ErrorPiece->DrawMessage2(0, 103, 104, 0.0f);
      else if (m_EndReason == 5) m_ErrorPiece->DrawMessage2(0, 215, 216, 0.0f);
      else m_ErrorPiece->DrawMessage2(0, 101, 102, 0.0f);
      break;
    }
    case kStateKicked:
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(-1, kTextContinue, kNoticeDepth);
      m_ErrorPiece->DrawThreeLines(0, m_NoticeName, TextA(105), TextA(106), 0.0f);
      break;
    case kStateKickDialog:
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextContinue, kNoticeDepth);
      m_ErrorPiece->DrawThreeLines(0, TextA(107), m_KickName, TextA(108), 0.0f);
      break;
    case kStateJoinFailed:
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(-1, kTextContinue, kNoticeDepth);
      // Kind 2 is worded differently for the host, with one line instead of two. Kinds without a
      // case of their own get the general text, 280 and 281.
      switch (m_NoticeKind) {
        case 1: m_ErrorPiece->DrawTwoLines(0, TextA(282), TextA(283), 0.0f); break;
        case 2:
          if (m_IsHost) m_ErrorPiece->DrawOneLine(0, TextA(1107), 0.0f);
          else m_ErrorPiece->DrawTwoLines(0, TextA(849), TextA(850), 0.0f);
          break;
        case 3: m_ErrorPiece->DrawThreeLines(0, TextA(286), TextA(287), TextA(288), 0.0f); break;
        case kNoticeNotSignedIn: m_ErrorPiece->DrawTwoLines(0, m_NoticeName, TextA(296), 0.0f); break;
        case 7: m_ErrorPiece->DrawThreeLines(0, TextA(289), TextA(290), TextA(291), 0.0f); break;
        case 8: m_ErrorPiece->DrawThreeLines(0, TextA(1261), TextA(1262), TextA(1263), 0.0f); break;
        default: m_ErrorPiece->DrawTwoLines(0, TextA(280), TextA(281), 0.0f); break;
      }
      break;
    default: break;
  }
}

// Picks the drawing from m_State alone and ignores both arguments. An active message overlay
// suppresses the whole screen, and states without a case draw nothing.
int LiveLobbyMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  switch (m_State) {
    case kStateLobby: DrawLobby(false); break;
    case kStateHelp: DrawLobby(true); break;
    case kStateLeaveDialog:
    case kStateOtherLobbyDialog:
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextReady, kTextDepth);
      if (m_ConfirmPiece) m_ConfirmPiece->Draw(kDialogDepth);
      if (g_ScreenFontMgr) {
        const f32 sx = 1.5f * TextScaleX(), sy = 2.0f * TextScaleY();
        // The title says what the question asks; the caption over the answers names the highlighted
        // one.
        g_ScreenFontMgr->DrawFontTextFit(0.0f, 0.585f, sx, sy, 0, kTitleColour, TextA(kTextLeaveLobbyTitle), kCentred,
                                         kTextDepth, 1.8f);
        g_ScreenFontMgr->DrawFontText(0.0f, 0.45f, sx, sy, 0, kWhite, TextA(89), kCentred, kTextDepth);
        g_ScreenFontMgr->DrawFontText(0.0f, 0.33f, sx, sy, 0, kWhite, TextA(90), kCentred, kTextDepth);
        // Selection 1 shows text 17, and any other value shows 21. Unlike the title, these lines
        // aren't fitted to a width, so a long translation keeps its full scale.
        g_ScreenFontMgr->DrawFontText(0.0f, 0.15f, sx, sy, 0, kWhite, TextA(m_Selection == 1 ? 17 : 21), kCentred,
                                      kTextDepth);
      }
      break;
    case kStateEnded:
    case kStateKicked:
    case kStateKickDialog:
    case kStateJoinFailed: DrawNotice(); break;
    case kStateWaiting:
    case kStateClientSettling:
      // Nothing is drawn until m_Age passes 0.3, so a shorter wait ends without the piece flashing
      // up.
      if (m_Age > 0.3f && m_SearchingPiece) m_SearchingPiece->Draw(kWaitingDepth);
      break;
    default: break;
  }
  return 0;
}
