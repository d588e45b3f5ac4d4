// The help menu's Cinema (the ten movies, those the story has unlocked playable, with subtitles;
// closed inside a running game) and the credits roll to the credits music.
#include <iterator>

#include "Core/FlashFontMgr.h"
#include "Core/Platform/PlatformVideo.h"
#include "Core/StringTable.h"
#include "Nodes/AudioNode.h"
#include "Nodes/MenuNodes/HelpMenuNode.h"
#include "Nodes/MenuNodes/HelpMenuShared.h"
#include "Nodes/MenuNodes/MenuDemoNode.h"
#include "Nodes/SubTitlesNode.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuHelpOptionsPiece.h"

using namespace helpmenu;

namespace {
// Drives two pages of the help menu as states of HelpMenuNode, each with an Enter method that sets
// m_State, a Step method that reads input and a Draw method. EnterCinema opens the list or, inside
// a game, a notice; StepCinema moves the selection and turns a playable choice into a movie, which
// StepMovie runs until EndMovie returns to the list. The credits are a fixed table whose lines are
// placed by elapsed time and measured line heights. Both pages go back through BackToMain.
constexpr u32 kHeaderCinema = 92;
constexpr f32 kCinemaDepth = -945000.0f;
constexpr u32 kSelectedColour = 0x80e0e0ffu;
constexpr u32 kOtherColour = 0x8aaeaeffu;  // readable on the dark strips, dimmer than the chosen
constexpr i32 kNoticeLine1 = 865, kNoticeLine2 = 866;

// The position of an entry in the table is also its bit in the unlock mask and its row in
// kCinemaMoves, so all three must keep the same order. x and y place the title; area is the
// rectangle for hover and click.
struct CinemaEntry {
  i32 textId;
  const char* file;
  u32 subtitleId;
  f32 x, y;
  FloatRect area;
};
// The areas give left, right, upper and lower edge: the first runs from -0.33 to -0.02 across and
// from 0.85 down to 0.27, with its title at y 0.26 just beneath.
const CinemaEntry kCinemaTable[HelpMenuNode::kCinemaEntries] = {
    {867, "trailer.bk2", 13, -0.31f, 0.26f, {-0.33f, -0.02f, 0.85f, 0.27f}},
    {868, "intro_0A.bk2", 0, 0.3f, 0.26f, {0.01f, 0.32f, 0.83f, 0.27f}},
    {869, "chapter_01.bk2", 4, -0.9f, -0.065f, {-0.66f, -0.35f, 0.52f, -0.05f}},
    {870, "chapter_02.bk2", 5, -0.31f, -0.315f, {-0.33f, -0.02f, 0.24f, -0.31f}},
    {871, "chapter_03.bk2", 6, 0.3f, -0.315f, {0.01f, 0.32f, 0.24f, -0.31f}},
    {872, "chapter_04.bk2", 7, 0.9f, -0.065f, {0.35f, 0.66f, 0.49f, -0.06f}},
    {873, "chapter_05.bk2", 8, -0.9f, -0.633f, {-0.66f, -0.35f, -0.08f, -0.63f}},
    {874, "chapter_06.bk2", 9, -0.31f, -0.88f, {-0.33f, -0.02f, -0.33f, -0.87f}},
    {875, "chapter_07.bk2", 10, 0.3f, -0.88f, {0.01f, 0.32f, -0.33f, -0.87f}},
    {876, "ending_sequence.bk2", 12, 0.9f, -0.633f, {0.35f, 0.66f, -0.08f, -0.63f}},
};

// down, up, right, left per entry; -1 leaves the selection.
constexpr i32 kCinemaMoves[HelpMenuNode::kCinemaEntries][4] = {
    {3, -1, 1, 2}, {4, -1, 5, 0}, {6, 0, 3, -1}, {7, 0, 4, 2}, {8, 1, 5, 3},
    {9, 1, -1, 4}, {-1, 2, 7, -1}, {-1, 3, 8, 6}, {-1, 4, 9, 7}, {-1, 5, -1, 8},
};

// The credits, rolled from the first line: the project, then what the program links and ships
// and what made its data, each with its licence (the README's table "Made with" lists the same).
// Names stand as they are; the headings and the notes are the interface's texts (table A from 1335).
enum CreditsStyle : u8 { kHeading, kName, kNote, kGap };
struct CreditsEntry {
  const char16_t* name;  // a name, the same in every language; null: the text `id`
  i32 id;
  CreditsStyle style;
};
constexpr i32 kCreditsText = 1335;
constexpr CreditsEntry Name(const char16_t* name) { return {name, -1, kName}; }
// n is an offset from kCreditsText, not a text id: Heading(5) shows text 1340.
constexpr CreditsEntry Heading(i32 n) { return {nullptr, kCreditsText + n, kHeading}; }
constexpr CreditsEntry Note(i32 n) { return {nullptr, kCreditsText + n, kNote}; }
// The name is not null, so CreditsLine never looks up the id -1. DrawCredits draws nothing for a
// gap, but its height still counts in the roll.
constexpr CreditsEntry kBlank{u"", -1, kGap};
const CreditsEntry kCredits[] = {
    {u"CAPERWICK", -1, kHeading},
    {nullptr, kCreditsText + 0, kName},  // a game by the team
    kBlank,
    Heading(1),
    {nullptr, kCreditsText + 2, kName},  // the project
    Note(3),
    Note(4),
    kBlank,
    Heading(5),
    Name(u"SDL2"),
    Note(6),
    Name(u"libepoxy"),
    Note(7),
    Name(u"OpenAL Soft"),
    Note(8),
    Name(u"FFmpeg"),
    Note(9),
    Name(u"libvpx and libvorbis"),
    Note(10),
    Name(u"libpng"),
    Note(11),
    Name(u"libjpeg-turbo"),
    Note(12),
    Name(u"zlib"),
    Note(6),
    Name(u"FreeType"),
    Note(13),
    Name(u"libcurl"),
    Note(14),
    Name(u"SQLite"),
    Note(15),
    Name(u"PostgreSQL and libpq"),
    Note(39),
    Name(u"Xlib"),
    Note(7),
    Name(u"ENet"),
    Note(7),
    Name(u"Opus"),
    Note(16),
    Name(u"nlohmann/json"),
    Note(7),
    kBlank,
    Heading(17),
    Name(u"DejaVu Sans"),
    Note(18),
    Name(u"WenQuanYi Micro Hei"),
    Note(19),
    kBlank,
    Heading(20),
    Name(u"Cairo"),
    Note(21),
    Name(u"CMake and Ninja"),
    Note(22),
    Name(u"GoogleTest and Google Benchmark"),
    Note(22),
    Name(u"GCC and the GNU C++ library"),
    Note(23),
    kBlank,
    Heading(24),
};
// kCreditsLines bounds the loops and index checks below, so adding or removing a line stops the
// build until that constant follows.
static_assert(std::size(kCredits) == HelpMenuNode::kCreditsLines);

// Each style's y scale per unit of the language's, and the line height per unit of y scale when no
// font can say.
constexpr f32 kCreditsScale[4] = {2.0f, 1.6f, 1.2f, 0.8f};
// A name line at scale 1.6 with Ly() at 1 then gets 1.6 * 28 / 512 = 0.0875.
constexpr f32 kCreditsFallbackLineHeight = 28.0f / 512.0f;
// A line stands this many of its own line heights below the one before.
constexpr f32 kCreditsPitch = 1.2f;
// The roll: 0.1 a second upwards, drawn between y -0.6 and 0.6.
constexpr f32 kCreditsSpeed = 0.1f, kCreditsBottom = -0.6f, kCreditsTop = 0.6f;

// Measures at the scale the line is drawn with, its style's scale times Ly(), and uses the
// fallback when there is no font manager or it reports no positive height.
f32 CreditsLineHeight(u32 line) {
  const f32 sy = HelpMenuNode::CreditsLineScale(line) * Ly();
  const f32 measured = g_ScreenFontMgr ? g_ScreenFontMgr->GetLineHeight(kMenuFont, sy) : 0.0f;
  return measured > 0 ? measured : kCreditsFallbackLineHeight * sy;
}
}  // namespace

// The subtraction relies on the actions being numbered down, up, right, left without gaps; other
// actions and selections outside the table return unchanged. From entry 0, down reads 3 and moves
// there, while up reads -1 and stays.
i32 HelpMenuNode::CinemaMove(i32 from, u32 action) {
  if (from < 0 || from >= i32(kCinemaEntries) || action < kMenuDown || action > kMenuLeft) return from;
  const i32 to = kCinemaMoves[from][action - kMenuDown];
  return to < 0 ? from : to;
}

const char16_t* HelpMenuNode::CreditsLine(u32 line) {
  if (line >= kCreditsLines) return u"";
  const CreditsEntry& e = kCredits[line];
  if (e.name) return e.name;
  return g_StringTableA ? g_StringTableA->GetString(u32(e.id)) : u"";
}

// The style is the index into kCreditsScale, so the enum and that table must keep the same order.
// A line past the end gets the scale of a name.
f32 HelpMenuNode::CreditsLineScale(u32 line) {
  return line < kCreditsLines ? kCreditsScale[kCredits[line].style] : kCreditsScale[kName];
}

f32 HelpMenuNode::CreditsOffset(u32 line) {
  f32 offset = 0;
  for (u32 i = 1; i <= line && i < kCreditsLines; ++i) offset += kCreditsPitch * CreditsLineHeight(i);
  return offset;
}

f32 HelpMenuNode::CreditsLineY(f32 t, u32 line) { return t * kCreditsSpeed + kCreditsBottom - CreditsOffset(line); }

// Solves CreditsLineY for the moment the last line reaches the upper edge: an offset of 10.8 gives
// (1.2 + 10.8) / 0.1 = 120 seconds.
f32 HelpMenuNode::CreditsLength() {
  return (kCreditsTop - kCreditsBottom + CreditsOffset(kCreditsLines - 1)) / kCreditsSpeed;
}

// ---- Cinema ----

void HelpMenuNode::EnterCinema() {
  if (m_GameNode) {
    // Movies are not played inside a game: a notice says so.
    m_State = kStateCinemaNotice;
    m_InputDelay = kMenuInputDelay;
    return;
  }
  m_State = kStateCinema;
  if (g_MenuDemoNode) g_MenuDemoNode->CloseMovie();
  m_Selection = 0;
  // Worked out once per visit; StepCinema tests this copy. A mask of 5 makes entries 0 and 2
  // playable.
  m_MovieUnlockMask = MovieUnlockMaskFor(ProfileStoryFlags(m_OwnerController));
  if (m_CinemaPiece) {
    m_CinemaPiece->SetUnlockMask(m_MovieUnlockMask);
    m_CinemaPiece->ShowUnlock(u32(m_Selection), (m_MovieUnlockMask & 1u) != 0);
  }
}

// Gathers the frame's input into a selection and the wishes play and leave, then acts once. Keys
// come first, hover next and a click last, so the later source sets the selection; play is tested
// before leave, so clicking an entry wins over going back in the same frame.
void HelpMenuNode::StepCinema(f32 dt) {
  if (m_CinemaPiece) m_CinemaPiece->Update(dt);
  const i32 owner = i32(m_OwnerController);
  const i32 before = m_Selection;
  bool play = false, leave = false;
  if (WasPressed(kMenuAccept, owner)) {
    play = true;
  } else if (WasPressed(kMenuBack, owner) || WasRightClicked()) {
    leave = true;
  } else {
    for (u32 action : {u32(kMenuDown), u32(kMenuUp), u32(kMenuRight), u32(kMenuLeft)})
      if (WasPressed(action, owner)) {
        m_Selection = CinemaMove(m_Selection, action);
        break;
      }
  }
  // Hover counts only when the mouse has moved; otherwise a resting pointer would undo each
  // selection made by key.
  if (WasMouseMoved()) {
    for (u32 i = 0; i < kCinemaEntries; ++i)
      if (IsMouseOver(kCinemaTable[i].area)) {
        m_Selection = i32(i);
        break;
      }
  }
  if (WasLeftClicked()) {
    for (u32 i = 0; i < kCinemaEntries; ++i)
      if (WasClickedIn(kCinemaTable[i].area)) {
        m_Selection = i32(i);
        play = true;
        break;
      }
  }
  // Must come after all the input, so that it speaks for the final selection.
  const bool playable = ((m_MovieUnlockMask >> u32(m_Selection)) & 1u) != 0;
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kMenuInputDelay;
    if (m_CinemaPiece) m_CinemaPiece->ShowUnlock(u32(m_Selection), playable);
  }
  if (play) {
    if (!playable) {
      PlayUiSound(kUiSoundCannot);
      return;
    }
    // Without memory for the movie the request has no effect and the list stays.
    auto* movie = new PlatformVideo();
    if (!movie) return;
    const CinemaEntry& entry = kCinemaTable[m_Selection];
    movie->Open(m_RenderContext, g_AudioNode, entry.file, false);
    m_Movie = movie;
    m_State = kStateMovie;
    // The track is not remembered here: EndMovie starts the title music whatever played before.
    if (g_AudioNode) g_AudioNode->StopMusic();
    m_MovieSubtitles = new SubTitlesNode(entry.subtitleId);
  } else if (leave) {
    PlayUiSound(kUiSoundBack);
    BackToMain();
    if (g_MenuDemoNode) g_MenuDemoNode->OpenMovie();
  }
}

// Leaves m_Selection alone, so the movie just seen stays chosen. Both pointers are cleared because
// the destructor frees them too.
void HelpMenuNode::EndMovie() {
  m_State = kStateCinema;
  if (m_Movie) {
    m_Movie->Close();
    delete m_Movie;
    m_Movie = nullptr;
  }
  PlayMusic(kTitleMusic);
  delete m_MovieSubtitles;
  m_MovieSubtitles = nullptr;
}

// The movie advances before IsPlaying is asked, so its end is noticed in the same frame. The null
// test stands first, so a missing movie leads back to the list.
void HelpMenuNode::StepMovie(f32 dt) {
  if (m_Movie) m_Movie->Update(dt);
  const i32 owner = i32(m_OwnerController);
  if (WasPressed(kMenuAccept, owner) || WasPressed(kMenuBack, owner) || !m_Movie || !m_Movie->IsPlaying() ||
      WasRightClicked())
    EndMovie();
}

// EnterCinema shows the notice before it touches the demo movie or the cinema piece, so there is
// nothing to restore here.
void HelpMenuNode::StepCinemaNotice() {
  const i32 owner = i32(m_OwnerController);
  if (WasPressed(kMenuAccept, owner) || WasPressed(kMenuBack, owner) || WasRightClicked()) {
    PlayUiSound(kUiSoundBack);
    BackToMain();
  }
}

void HelpMenuNode::DrawCinema() {
  if (m_CinemaPiece) m_CinemaPiece->Draw(kCinemaDepth);
  DrawHeader(kHeaderCinema);
  const f32 lx = Lx(), ly = Ly();
  for (u32 i = 0; i < kCinemaEntries; ++i) {
    const CinemaEntry& entry = kCinemaTable[i];
    DrawTextFit(entry.x, entry.y, lx, ly, i32(i) == m_Selection ? kSelectedColour : kOtherColour, TextA(entry.textId),
                kAlignCentre, kMenuDepth, 0.4f);
  }
}

void HelpMenuNode::DrawCinemaNotice() {
  DrawPrompts(kTextBack, kTextSelect, kMenuDepth);
  if (m_ErrorPiece) m_ErrorPiece->DrawMessage2(0, kNoticeLine1, kNoticeLine2, 0.1f);
}

// ---- Credits ----

void HelpMenuNode::EnterCredits() {
  // Must be read before PlayMusic replaces the track; StepCredits plays it again on leaving.
  m_SavedMusicId = g_AudioNode ? g_AudioNode->GetMusicId() : kTitleMusic;
  PlayMusic(kCreditsMusic);
  m_CreditsTime = 0;
  m_State = kStateCredits;
  if (m_HelpPiece) m_HelpPiece->ShowMain(kRowsPage);
  m_InputDelay = kMenuInputDelay;
}

void HelpMenuNode::StepCredits(f32 dt) {
  const i32 owner = i32(m_OwnerController);
  if (WasPressed(kMenuBack, owner) || WasPressed(kMenuAccept, owner) || WasClickedIn(kBackPromptArea) ||
      WasClickedIn(kAcceptPromptArea) || WasRightClicked()) {
    PlayUiSound(kUiSoundBack);
    PlayMusic(m_SavedMusicId);
    BackToMain();
  }
  m_CreditsTime += dt;
  // The length is computed afresh because line heights follow Ly() and the font.
  if (m_CreditsTime > CreditsLength()) m_CreditsTime = 0;
}

void HelpMenuNode::DrawCredits() {
  if (m_HelpPiece) m_HelpPiece->Draw();
  DrawPrompts(kTextBack, -1, kMenuDepth);
  const f32 lx = Lx(), ly = Ly();
  // Carries y from line to line, which gives the same positions as CreditsLineY without summing
  // all the earlier heights again for each line.
  f32 y = CreditsLineY(m_CreditsTime, 0);
  for (u32 i = 0; i < kCreditsLines; ++i) {
    // Has to precede the skip below: lines outside the window and gaps still push the following
    // ones down.
    if (i > 0) y -= kCreditsPitch * CreditsLineHeight(i);
    if (!(y > kCreditsBottom && y < kCreditsTop) || kCredits[i].style == kGap) continue;
    const char16_t* line = CreditsLine(i);
    const f32 scale = CreditsLineScale(i);
    // Only the x scale is fitted to the width. The y scale must stay the one CreditsLineHeight
    // measured, or the spacing would no longer match.
    DrawText(0.0f, y, FitScale(line, scale * lx, 2.2f), scale * ly, kWhite, line, kAlignCentre, kMenuDepth);
  }
}
