// The help menu's Cinema (the ten movies, those the story has unlocked playable, with subtitles;
// closed inside a running game) and the credits roll to the credits music.
#include "Core/FlashFontMgr.h"
#include "Core/Platform/PlatformVideo.h"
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
constexpr u32 kHeaderCinema = 92;
constexpr f32 kCinemaDepth = -945000.0f;
constexpr u32 kSelectedColour = 0x80e0e0ffu;
constexpr u32 kOtherColour = 0x407070ffu;
constexpr i32 kNoticeLine1 = 865, kNoticeLine2 = 866;

struct CinemaEntry {
  i32 textId;
  const char* file;
  u32 subtitleId;
  f32 x, y;
  FloatRect area;
};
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

// The credits: 133 lines, rolled from the first.
const char16_t* const kCredits[HelpMenuNode::kCreditsLines] = {
    u"CAPERWICK",
    u"",
    u"A game by the Caperwick team",
    u"",
    u"Game Direction",
    u"The Caperwick Team",
    u"",
    u"Design",
    u"Level Design Group",
    u"Arena Mode Design Group",
    u"Story and Narration",
    u"",
    u"Programming",
    u"Engine and Platform Layer",
    u"Rendering and Animation",
    u"Audio and Movie Playback",
    u"Input and Key Bindings",
    u"Game World and Physics",
    u"Player Characters and Weapons",
    u"Creatures and Bosses",
    u"Bots and Path Finding",
    u"Online Sessions and Voice Chat",
    u"Save Records, Statistics and Achievements",
    u"Playlists and the Workshop",
    u"Menus and Front End",
    u"Level Editor",
    u"Tools and Data Generation",
    u"",
    u"Art",
    u"Character Art",
    u"Creature Art",
    u"Backgrounds and Backdrops",
    u"Level Blocks and Props",
    u"Menus and Interface Art",
    u"Effects and Particles",
    u"Animation",
    u"Character Animation",
    u"Cinematics and Chapter Movies",
    u"",
    u"Audio",
    u"Music Composition",
    u"Sound Effects",
    u"The Narrator",
    u"Voice Direction",
    u"Character Voices",
    u"Crowd Recordings",
    u"",
    u"Production",
    u"Producer",
    u"Associate Producers",
    u"Production Assistants",
    u"",
    u"Quality Assurance",
    u"Test Lead",
    u"Testers",
    u"Compatibility Testing",
    u"Online Play Testing",
    u"Localization Testing",
    u"Localization",
    u"German",
    u"French",
    u"Spanish",
    u"Italian",
    u"Portuguese",
    u"Japanese",
    u"Korean",
    u"Simplified Chinese",
    u"Traditional Chinese",
    u"Community",
    u"Community Management",
    u"Workshop Curators",
    u"Playlist Authors",
    u"Business",
    u"Marketing",
    u"Public Relations",
    u"Legal Counsel",
    u"Finance and Operations",
    u"Technology",
    u"Windowing and input by SDL2",
    u"Graphics through OpenGL and libepoxy",
    u"Sound through OpenAL Soft",
    u"Movies decoded with FFmpeg",
    u"Images through libpng and libjpeg",
    u"Compression by zlib",
    u"Type rendered with FreeType",
    u"Networking with ENet",
    u"Voice coded with Opus",
    u"Web requests through libcurl",
    u"Data kept in SQLite",
    u"JSON by nlohmann-json",
    u"",
    u"Special Thanks",
    u"Our families and friends",
    u"Everyone who played the early builds",
    u"The players who reported problems",
    u"The playlist authors of the Workshop",
    u"The speed runners",
    u"The arena champions",
    u"The insane difficulty survivors",
    u"Everyone who helped the duckling home",
    u"Everyone who shared a sandwich with the toaster",
    u"The cats, who bombed responsibly",
    u"Extra Thanks",
    u"The theatre crew",
    u"The ushers",
    u"The ticket office",
    u"The orchestra pit",
    u"The lighting rig",
    u"The stage hands",
    u"The costume department",
    u"The prop makers",
    u"The makeup artists",
    u"The understudies",
    u"The audience in the front row",
    u"The audience in the back row",
    u"The audience in the balcony",
    u"The people who stayed for the credits",
    u"Our coffee machine",
    u"Physics Tuning",
    u"Input Device Testing",
    u"Build and Release Engineering",
    u"Everyone who stayed in the theatres after the last show!",
    u"Ticket Takers",
    u"Popcorn Supply",
    u"Curtain Operators",
    u"",
    u"No ducklings were harmed in the making of this game.",
    u"Any resemblance to actual theatre cats is coincidental.",
    u"Thank you for playing!",
    u"The show is over. Please exit through the gift shop.",
    u"See you at the next performance.",
    u"Caperwick",
    u"The End",
};
}  // namespace

i32 HelpMenuNode::CinemaMove(i32 from, u32 action) {
  if (from < 0 || from >= i32(kCinemaEntries) || action < kMenuDown || action > kMenuLeft) return from;
  const i32 to = kCinemaMoves[from][action - kMenuDown];
  return to < 0 ? from : to;
}

const char16_t* HelpMenuNode::CreditsLine(u32 line) { return line < kCreditsLines ? kCredits[line] : u""; }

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
  m_MovieUnlockMask = MovieUnlockMaskFor(ProfileStoryFlags(m_OwnerController));
  if (m_CinemaPiece) {
    m_CinemaPiece->SetUnlockMask(m_MovieUnlockMask);
    m_CinemaPiece->ShowUnlock(u32(m_Selection), (m_MovieUnlockMask & 1u) != 0);
  }
}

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
    if (g_AudioNode) g_AudioNode->StopMusic();
    m_MovieSubtitles = new SubTitlesNode(entry.subtitleId);
  } else if (leave) {
    PlayUiSound(kUiSoundBack);
    BackToMain();
    if (g_MenuDemoNode) g_MenuDemoNode->OpenMovie();
  }
}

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

void HelpMenuNode::StepMovie(f32 dt) {
  if (m_Movie) m_Movie->Update(dt);
  const i32 owner = i32(m_OwnerController);
  if (WasPressed(kMenuAccept, owner) || WasPressed(kMenuBack, owner) || !m_Movie || !m_Movie->IsPlaying() ||
      WasRightClicked())
    EndMovie();
}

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
  m_SavedMusicId = g_AudioNode ? g_AudioNode->GetMusicId() : kTitleMusic;
  PlayMusic(kCreditsMusic);
  m_CreditsTime = 0;
  m_State = kStateCredits;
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
  if (m_CreditsTime > kCreditsLength) m_CreditsTime = 0;
}

void HelpMenuNode::DrawCredits() {
  DrawPrompts(kTextBack, -1, kMenuDepth);
  const f32 lx = Lx(), ly = Ly();
  for (u32 i = 0; i < kCreditsLines; ++i) {
    const f32 y = CreditsLineY(m_CreditsTime, i);
    if (!(y > -0.6f && y < 0.6f)) continue;
    const char16_t* line = kCredits[i];
    DrawText(0.0f, y, FitScale(line, 1.6f * lx, 2.2f), 1.6f * ly, kWhite, line, kAlignCentre, kMenuDepth);
  }
}
