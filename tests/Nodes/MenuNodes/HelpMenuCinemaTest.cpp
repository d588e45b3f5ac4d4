// Cinema and credits: the cinema's moves, locked entries, the notice inside a game, a movie that
// ends and returns to the list with the title music, and the credits roll on a stepped clock with
// the music restored on leaving.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Core/StringTable.h"
#include "HelpMenuTestSupport.h"
#include "TestEnv.h"
#include "Nodes/SubTitlesNode.h"

namespace {
using HM = HelpMenuNode;

class HelpCinemaTest : public HelpMenuTest {
 protected:
  HM* OpenCinema() {
    HM* menu = Open();
    ClickEntry(HM::kEntryCinema);
    EXPECT_EQ(menu->GetState(), HM::kStateCinema);
    Settle();
    return menu;
  }
  // Moves the cinema selection with the pad from entry 0 (or where it is) to the entry.
  void Select(HM* menu, i32 entry) {
    if (menu->GetSelection() == entry) return;
    // Row by row: 0 -> 3 -> 7 on the way down, then right.
    const u32 path[HM::kCinemaEntries][3] = {{0, 0, 0},
                                             {kRawDpadRight, 0, 0},
                                             {kRawDpadLeft, 0, 0},
                                             {kRawDpadDown, 0, 0},
                                             {kRawDpadRight, kRawDpadDown, 0},
                                             {kRawDpadRight, kRawDpadRight, 0},
                                             {kRawDpadLeft, kRawDpadDown, 0},
                                             {kRawDpadDown, kRawDpadDown, 0},
                                             {kRawDpadRight, kRawDpadDown, kRawDpadDown},
                                             {kRawDpadRight, kRawDpadRight, kRawDpadDown}};
    for (u32 raw : path[entry])
      if (raw) PressAndSettle(raw);
    ASSERT_EQ(menu->GetSelection(), entry);
  }
};
}  // namespace

TEST(HelpCinemaMoves, FollowTheTableAndStopAtTheEdges) {
  struct Case {
    i32 from, down, up, right, left;
  };
  const Case cases[] = {
      {0, 3, 0, 1, 2}, {1, 4, 1, 5, 0}, {2, 6, 0, 3, 2}, {3, 7, 0, 4, 2}, {4, 8, 1, 5, 3},
      {5, 9, 1, 5, 4}, {6, 6, 2, 7, 6}, {7, 7, 3, 8, 6}, {8, 8, 4, 9, 7}, {9, 9, 5, 9, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HM::CinemaMove(c.from, kMenuDown), c.down) << c.from;
    EXPECT_EQ(HM::CinemaMove(c.from, kMenuUp), c.up) << c.from;
    EXPECT_EQ(HM::CinemaMove(c.from, kMenuRight), c.right) << c.from;
    EXPECT_EQ(HM::CinemaMove(c.from, kMenuLeft), c.left) << c.from;
  }
}

TEST(HelpCinemaUnlocks, StoryFlagsShiftPastTheAlwaysPlayableTrailer) {
  EXPECT_EQ(HM::MovieUnlockMaskFor(0), 1u);
  EXPECT_EQ(HM::MovieUnlockMaskFor(1), 3u);
  EXPECT_EQ(HM::MovieUnlockMaskFor(0x100), 0x201u);
}

TEST_F(HelpCinemaTest, WithAFreshRecordOnlyTheTrailerPlays) {
  HM* menu = OpenCinema();
  EXPECT_EQ(menu->GetMovieUnlockMask(), 1u);
  // A click on each locked entry selects it and is refused.
  const f32 centres[HM::kCinemaEntries][2] = {{-0.2f, 0.5f},   {0.16f, 0.5f},  {-0.5f, 0.2f},  {-0.2f, 0.0f},
                                              {0.16f, 0.0f},   {0.5f, 0.2f},   {-0.5f, -0.3f}, {-0.2f, -0.6f},
                                              {0.16f, -0.6f},  {0.5f, -0.3f}};
  for (i32 entry = 1; entry < i32(HM::kCinemaEntries); ++entry) {
    Click(centres[entry][0], centres[entry][1]);
    EXPECT_EQ(menu->GetSelection(), entry);
    EXPECT_EQ(menu->GetState(), HM::kStateCinema) << entry;
    EXPECT_EQ(menu->GetMovie(), nullptr);
    Settle();
  }
  Select(menu, 9);
  PressAndSettle(kRawDpadRight);  // nothing right of entry 9
  EXPECT_EQ(menu->GetSelection(), 9);
  Press(0, kRawA);
  EXPECT_EQ(menu->GetState(), HM::kStateCinema);
  Settle();
  Click(-0.2f, 0.5f);  // the trailer
  EXPECT_EQ(menu->GetSelection(), 0);
  EXPECT_EQ(menu->GetState(), HM::kStateMovie);
  ASSERT_NE(menu->GetMovieSubtitles(), nullptr);
  EXPECT_EQ(menu->GetMovieSubtitles()->GetSubtitleId(), 13u);
}

TEST_F(HelpCinemaTest, AStoryFlagInAnyWordUnlocksItsMovie) {
  m_Save->GetRecordForTest().storyFlags[3] = 1u << 2;  // co-op insane, chapter 2
  HM* menu = OpenCinema();
  EXPECT_EQ(menu->GetMovieUnlockMask(), 1u | (1u << 3));
  Select(menu, 3);
  Press(0, kRawA);
  EXPECT_EQ(menu->GetState(), HM::kStateMovie);
  EXPECT_EQ(menu->GetMovieSubtitles()->GetSubtitleId(), 5u);
}

TEST_F(HelpCinemaTest, AMovieThatEndsReturnsToTheSameEntryWithTheTitleMusic) {
  m_Audio->PlayMusic(HM::kTitleMusic);
  HM* menu = OpenCinema();
  Press(0, kRawA);
  ASSERT_EQ(menu->GetState(), HM::kStateMovie);
  EXPECT_EQ(m_Audio->GetMusicId(), -1);  // stopped for the movie
  // No movie can be shown here, so it reports that it is not playing and ends in the next frame.
  Step();
  EXPECT_EQ(menu->GetState(), HM::kStateCinema);
  EXPECT_EQ(menu->GetSelection(), 0);
  EXPECT_EQ(menu->GetMovie(), nullptr);
  EXPECT_EQ(menu->GetMovieSubtitles(), nullptr);
  EXPECT_EQ(m_Audio->GetMusicId(), HM::kTitleMusic);
  // Back leaves the cinema to entry 0 of the main list.
  Settle();
  Press(0, kRawB);
  EXPECT_EQ(menu->GetState(), HM::kStateMain);
  EXPECT_EQ(menu->GetSelection(), 0);
}

TEST_F(HelpCinemaTest, InsideAGameTheCinemaShowsANotice) {
  CountdownGame game;
  HM* menu = Open(&game);
  ClickEntry(HM::kEntryCinema);
  EXPECT_EQ(menu->GetState(), HM::kStateCinemaNotice);
  EXPECT_EQ(menu->GetInputDelay(), kMenuInputDelay);
  Settle();
  RightClick();
  EXPECT_EQ(menu->GetState(), HM::kStateMain);
  EXPECT_EQ(menu->GetSelection(), 0);
}

TEST_F(HelpCinemaTest, TheCreditsRollOnlyWhileTheMenuTakesInputAndRestartOnceTheLastLineHasLeft) {
  HM* menu = Open();
  ClickEntry(HM::kEntryCredits);
  ASSERT_EQ(menu->GetState(), HM::kStateCredits);
  EXPECT_EQ(menu->GetCreditsTime(), 0.0f);
  Settle();  // the input delay: the roll stands still
  EXPECT_EQ(menu->GetCreditsTime(), 0.0f);
  Step(60);
  EXPECT_NEAR(menu->GetCreditsTime(), 1.0f, 1e-3);
  const u32 frames = u32(HM::CreditsLength() * 60);
  Step(frames - 61);
  EXPECT_GT(menu->GetCreditsTime(), HM::CreditsLength() - 0.05f);
  Step(2);
  EXPECT_LT(menu->GetCreditsTime(), 0.05f);
}

TEST(HelpCredits, LinesRiseOneBelowTheOtherAndTheRollEndsWhenTheLastHasLeft) {
  EXPECT_NEAR(HM::CreditsLineY(0.0f, 0), -0.6f, 1e-5);
  EXPECT_NEAR(HM::CreditsLineY(12.0f, 0), 0.6f, 1e-5);
  for (u32 i = 1; i < HM::kCreditsLines; ++i) {
    // Each line one and a fifth of its own height below the one before, its height at its scale.
    const f32 step = HM::CreditsLineY(5.0f, i - 1) - HM::CreditsLineY(5.0f, i);
    EXPECT_NEAR(step, 1.2f * HM::CreditsLineScale(i) * LanguageHeightScale[LanguageIndex] * 28.0f / 512.0f, 1e-4f) << i;
  }
  EXPECT_NEAR(HM::CreditsLineY(HM::CreditsLength(), HM::kCreditsLines - 1), 0.6f, 1e-4f);
  EXPECT_GT(HM::CreditsLineScale(0), HM::CreditsLineScale(1)) << "the title is a heading";
}

// The credits name what the README's table "Made with" names, each with the licence it gives (in
// English); in another language the names stay and the headings and notes are the language's.
TEST(HelpCredits, NameEveryLibraryFontAndToolOfTheReadmeWithItsLicence) {
  ASSERT_EQ(CreateStringTables(kLanguageGerman), 0u);
  EXPECT_EQ(std::u16string(HM::CreditsLine(8)), u"Bibliotheken");
  EXPECT_EQ(std::u16string(HM::CreditsLine(9)), u"SDL2");
  EXPECT_EQ(std::u16string(HM::CreditsLine(10)), u"zlib-Lizenz");
  EXPECT_EQ(std::u16string(HM::CreditsLine(HM::kCreditsLines - 1)), u"Danke fürs Spielen!");
  ASSERT_EQ(CreateStringTables(kLanguageEnglish), 0u);
  std::ifstream in(SourceDir() / "README.md");
  ASSERT_TRUE(in.good());
  std::vector<std::pair<std::string, std::string>> rows;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inTable = line == "## Made with";
    if (!inTable || line.rfind("| ", 0) != 0 || line.rfind("| name ", 0) == 0) continue;
    std::vector<std::string> cells;
    std::stringstream cellStream(line.substr(1));
    for (std::string cell; std::getline(cellStream, cell, '|');) {
      const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
      if (a != std::string::npos) cells.push_back(cell.substr(a, b - a + 1));
    }
    ASSERT_EQ(cells.size(), 3u) << line;
    rows.emplace_back(cells[0], cells[2]);
  }
  EXPECT_GE(rows.size(), 15u);
  auto utf8 = [](const char16_t* text) {
    std::string out;
    for (const char16_t* p = text; *p; ++p) out.push_back(char(*p));  // the credits are ASCII
    return out;
  };
  for (const auto& [name, licence] : rows) {
    bool found = false;
    for (u32 i = 0; i + 1 < HM::kCreditsLines && !found; ++i)
      found = utf8(HM::CreditsLine(i)) == name && utf8(HM::CreditsLine(i + 1)) == licence;
    EXPECT_TRUE(found) << name << " / " << licence;
  }
}

TEST_F(HelpCinemaTest, LeavingTheCreditsRestoresTheMusicBeforeThem) {
  m_Audio->PlayMusic(HM::kTitleMusic);
  HM* menu = Open();
  ClickEntry(HM::kEntryCredits);
  EXPECT_EQ(m_Audio->GetMusicId(), HM::kCreditsMusic);
  EXPECT_EQ(menu->GetSavedMusicId(), HM::kTitleMusic);
  Settle();
  Click(0.5f, -0.8f);  // the accept prompt also leaves
  EXPECT_EQ(menu->GetState(), HM::kStateMain);
  EXPECT_EQ(m_Audio->GetMusicId(), HM::kTitleMusic);
}
