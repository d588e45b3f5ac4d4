// Trigger scripts: the parser's tokens, operands, sections and damaged or odd texts; running a
// section's timed records against the level's running time and its triggered ones from trigger
// blocks; every action reaching the game node; and the manager's creation into the frame lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Core/Random.h"
#include "CurtainTestSupport.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/TriggerMgrNode.h"
#include "TestEnv.h"

namespace {

constexpr f32 kFrame = 1.0f / 60;

// A game node that writes down what the trigger manager asks of it.
class RecordingGame : public GameNode {
 public:
  RecordingGame() : GameNode(nullptr, nullptr, nullptr) {}
  void QueueSoundMsg(const char* name) override { calls.push_back("quip " + std::string(name)); }
  void QueueGameSignal(u8 layer, const char* name) override {
    calls.push_back("clip " + std::to_string(layer) + " " + name);
  }
  void PlayCinematic(i32 id) override { calls.push_back("signal " + std::to_string(id)); }
  void FloodClearAt(u32 column, u32 row) override {
    calls.push_back("clear " + std::to_string(column) + "," + std::to_string(row));
  }
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class TriggerMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    m_Game = new RecordingGame();
    ASSERT_NE(m_Game, nullptr);
    m_Triggers.SetGameNode(m_Game);
  }
  void TearDown() override {
    m_Triggers.LoadScript(nullptr);
    delete m_Game;
  }

  // Runs frames of a running level; the calls they made.
  Calls RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) EXPECT_EQ(m_Triggers.Update(kFrame), 0);
    return m_Game->TakeCalls();
  }
  // The section's records.
  std::vector<TriggerRecord> Section(u32 section) {
    u32 count = 0;
    const TriggerRecord* records = m_Triggers.GetSectionRecords(section, &count);
    return records ? std::vector<TriggerRecord>(records, records + count) : std::vector<TriggerRecord>();
  }
  std::vector<std::string> SectionNames(u32 section) {
    std::vector<std::string> names;
    for (const TriggerRecord& r : Section(section)) names.push_back(r.name ? r.name : "-");
    return names;
  }

  ScopedTempHome m_Home;
  RecordingGame* m_Game = nullptr;
  TriggerMgrNode m_Triggers;
};

}  // namespace

TEST_F(TriggerMgrTest, TimedQuipsWaitForTheTriggeredQuipBeforeThem) {
  m_Triggers.LoadScript(
      "Level1 TimedSFX 30 other\n"
      "Level2\n\tTimedSFX 120 quipA\n\tTriggeredSFX 0 quipB\n\tTimedSFX 60 quipC\n"
      "Level3 TimedSFX 0 third\n");
  m_Triggers.SetSection(1);
  EXPECT_TRUE(RunFrames(119).empty());
  EXPECT_EQ(RunFrames(1), (Calls{"quip quipA"}));  // two seconds into the running level

  // quipB waits for a trigger block, and quipC waits behind it however long the level runs.
  EXPECT_TRUE(RunFrames(600).empty());
  EXPECT_TRUE(m_Triggers.FireNext());
  EXPECT_EQ(m_Game->TakeCalls(), (Calls{"quip quipB"}));
  EXPECT_FALSE(m_Triggers.FireNext());  // the next record is a timed one
  EXPECT_TRUE(RunFrames(59).empty());
  EXPECT_EQ(RunFrames(1), (Calls{"quip quipC"}));  // one second after quipB
  // The section is used up.
  EXPECT_TRUE(RunFrames(600).empty());
  EXPECT_FALSE(m_Triggers.FireNext());
  EXPECT_EQ(m_Triggers.GetNextIndex(), 3u);

  // A level start selects its section again from the top.
  m_Triggers.SetSection(1);
  EXPECT_EQ(RunFrames(120), (Calls{"quip quipA"}));
}

TEST_F(TriggerMgrTest, NothingRunsUntilTheLevelRunsWithAGameAndASection) {
  m_Triggers.LoadScript("Level1 TimedSFX 0 now TriggeredSFX 0 touched");
  // No section selected yet.
  EXPECT_TRUE(RunFrames(5).empty());
  EXPECT_FALSE(m_Triggers.FireNext());

  m_Triggers.SetSection(0);
  m_Game->SetLevelClock(-1.5f);  // the level has not started running
  EXPECT_TRUE(RunFrames(5).empty());
  EXPECT_EQ(m_Triggers.GetClock(), 0.0f);

  m_Triggers.SetGameNode(nullptr);
  m_Game->SetLevelClock(0);
  EXPECT_TRUE(RunFrames(5).empty());
  m_Triggers.SetGameNode(m_Game);
  EXPECT_EQ(RunFrames(1), (Calls{"quip now"}));

  // Without a game a trigger block fires nothing either.
  m_Triggers.SetGameNode(nullptr);
  EXPECT_FALSE(m_Triggers.FireNext());
  m_Triggers.SetGameNode(m_Game);
  EXPECT_TRUE(m_Triggers.FireNext());
  EXPECT_EQ(m_Game->TakeCalls(), (Calls{"quip touched"}));

  // Level indexes outside the fifteen sections (the lobby is -3) select none.
  for (i32 section : {-3, -1, 15, 99}) {
    m_Triggers.SetSection(section);
    EXPECT_EQ(m_Triggers.GetSection(), -1) << section;
    EXPECT_TRUE(RunFrames(2).empty());
    EXPECT_FALSE(m_Triggers.FireNext());
  }
}

TEST_F(TriggerMgrTest, ATriggeredRecordCountsItsDelayFromThePreviousEvent) {
  m_Triggers.LoadScript("Level1 TriggeredSFX 30 late TriggerNoAction 0 TimedSFX 1 after");
  m_Triggers.SetSection(0);
  RunFrames(29);
  EXPECT_FALSE(m_Triggers.FireNext());  // 29 frames of its 30
  RunFrames(1);
  EXPECT_TRUE(m_Triggers.FireNext());
  EXPECT_EQ(m_Game->TakeCalls(), (Calls{"quip late"}));
  EXPECT_EQ(m_Triggers.GetClock(), 0.0f);
  // A record that does nothing is still consumed by its trigger block.
  EXPECT_TRUE(m_Triggers.FireNext());
  EXPECT_TRUE(m_Game->TakeCalls().empty());
  EXPECT_EQ(m_Triggers.GetNextIndex(), 2u);
  EXPECT_EQ(RunFrames(1), (Calls{"quip after"}));
}

TEST_F(TriggerMgrTest, EveryKindOfRecordReachesTheGame) {
  struct Case {
    const char* record;
    bool timed;
    Calls calls;
  };
  const Case cases[] = {
      {"TimedSFX 0 quipX", true, {"quip quipX"}},
      {"TriggeredSFX 0 quipY", false, {"quip quipY"}},
      {"TimedForegroundAnim 0 kWaveClip", true, {"clip 0 kWaveClip"}},
      {"TriggeredForegroundAnim 0 kDropClip", false, {"clip 0 kDropClip"}},
      {"TimedBackgroundAnim 0 kSunClip", true, {"clip 1 kSunClip"}},
      {"TriggeredBackgroundAnim 0 kMoonClip", false, {"clip 1 kMoonClip"}},
      {"TimedGameSignal 0 3", true, {"signal 3"}},
      {"TriggeredGameSignal 0 2", false, {"signal 2"}},
      {"TimedBlock 0 5 7", true, {"clear 5,7"}},  // on the first frame the level runs
      {"TriggerNoAction 0", false, {}},
      {"TriggeredSFXGroup 0 NoSuchSFXGroup", false, {}},  // group 0: fires silently
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    m_Triggers.LoadScript((std::string("Level4 ") + c.record).c_str());
    m_Triggers.SetSection(3);
    if (c.timed) {
      EXPECT_FALSE(m_Triggers.FireNext());
      EXPECT_EQ(RunFrames(1), c.calls);
    } else {
      EXPECT_TRUE(RunFrames(3).empty());
      EXPECT_TRUE(m_Triggers.FireNext());
      EXPECT_EQ(m_Game->TakeCalls(), c.calls);
    }
    EXPECT_EQ(m_Triggers.GetNextIndex(), 1u);
  }
}

TEST_F(TriggerMgrTest, AGroupQuipIsDrawnFromTheGamesRandomNumbers) {
  m_Triggers.LoadScript("Level1 TriggeredSFXGroup 0 EndSFXGroup TriggeredSFXGroup 0 CatsSFXGroup");
  m_Triggers.SetSection(0);
  m_Game->Random().Seed(77);
  MersenneTwister same(77);
  const u32 end = same.NextU32() % 20, cats = same.NextU32() % 5;
  char expected[2][32];
  std::snprintf(expected[0], sizeof expected[0], "quipTRIG_END_%02u", end + 1);
  std::snprintf(expected[1], sizeof expected[1], "quipTRIG_CATS_%02u", cats + 1);
  EXPECT_TRUE(m_Triggers.FireNext());
  EXPECT_TRUE(m_Triggers.FireNext());
  EXPECT_EQ(m_Game->TakeCalls(), (Calls{std::string("quip ") + expected[0], std::string("quip ") + expected[1]}));
}

TEST_F(TriggerMgrTest, GroupQuipNames) {
  const u32 counts[12] = {0, 16, 11, 20, 3, 9, 4, 3, 3, 2, 2, 5};
  for (u32 group = 0; group < 12; ++group) EXPECT_EQ(TriggerMgrNode::GroupQuipCount(group), counts[group]) << group;
  EXPECT_EQ(TriggerMgrNode::GroupQuipCount(12), 0u);
  struct Case {
    u32 group, index;
    const char* name;
  };
  const Case cases[] = {
      {1, 0, "quipTRIG_START_01"},
      {1, 15, "quipTRIG_START_16"},
      {2, 4, "quipTRIG_DURING_05"},
      {2, 5, "quipTRIG_DURINGT_06"},
      {2, 6, "quipTRIG_DURING_07"},
      {2, 10, "quipTRIG_DURING_11"},
      {3, 19, "quipTRIG_END_20"},
      {4, 2, "quipTRIG_SPIKES_03"},
      {5, 8, "quipTRIG_MISC_09"},
      {6, 3, "quipTRIG_WATER_04"},
      {7, 0, "quipTRIG_TOAST_01"},
      {8, 2, "quipTRIG_ZAP_03"},
      {9, 1, "quipTRIG_CANNON_02"},
      {10, 0, "quipTRIG_BLADES_01"},
      {11, 4, "quipTRIG_CATS_05"},
      {11, 5, ""},
      {0, 0, ""},
      {12, 0, ""},
  };
  for (const Case& c : cases) {
    char name[32] = "x";
    TriggerMgrNode::GroupQuipName(c.group, c.index, name, sizeof name);
    EXPECT_STREQ(name, c.name) << c.group << "/" << c.index;
  }
}

TEST_F(TriggerMgrTest, NumberOperandsReadTheirLeadingDigits) {
  struct Case {
    const char* token;
    u32 value;
  };
  const Case cases[] = {
      {"12abc", 12},
      {"0", 0},
      {"007", 7},
      {"abc", 0},
      {"-5", 0},
      {"+5", 0},
      {"4294967295", 4294967295u},
      {"99999999999999999999", 4294967295u},  // a delay past counting never comes
      {"1.5", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    m_Triggers.LoadScript((std::string("Level1 TimedSFX ") + c.token + " q TimedGameSignal 0 " + c.token).c_str());
    const std::vector<TriggerRecord> records = Section(0);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].delay, c.value);
    EXPECT_STREQ(records[0].name, "q");
    EXPECT_EQ(records[1].value, c.value);
  }
  // A cell number past the u16 range stays out of every map instead of wrapping into one.
  m_Triggers.LoadScript("Level1 TimedBlock 3 65541 70000");
  ASSERT_EQ(Section(0).size(), 1u);
  EXPECT_EQ(Section(0)[0].column, 0xFFFF);
  EXPECT_EQ(Section(0)[0].row, 0xFFFF);
}

TEST_F(TriggerMgrTest, UnknownTokensAreReportedAndSkippedOneByOne) {
  LogCapture log;
  m_Triggers.LoadScript("Level1 TimedSFX 1 a Level16 TimedSFX 2 b level2 timedsfx Level01 TimedSFX 3 c");
  const std::vector<std::string> lines = log.Lines();
  const auto reported = [&](const std::string& token) {
    return std::count(lines.begin(), lines.end(), "ERROR: Didn't recognize trigger type " + token + "\n");
  };
  // Level16 is no section: its records stay in the section before it.
  EXPECT_EQ(reported("Level16"), 1);
  EXPECT_EQ(reported("level2"), 1);  // keywords are case-sensitive
  EXPECT_EQ(reported("timedsfx"), 1);
  EXPECT_EQ(reported("Level01"), 1);
  EXPECT_EQ(SectionNames(0), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(m_Triggers.GetRecordCount(), 3u);
  for (u32 section = 1; section < 15; ++section) EXPECT_TRUE(Section(section).empty()) << section;
  EXPECT_EQ(lines.size(), 4u);  // each reported once, and the end of the text not at all
}

TEST_F(TriggerMgrTest, SectionsHoldExactlyTheRecordsAfterTheirKeywords) {
  m_Triggers.LoadScript(
      "TimedSFX 0 orphan LevelTimeLimit 99\n"
      "Level1 TimedSFX 1 a LevelTimeLimit 90 Level2 TimedSFX 2 b\n"
      "Level15 TimedSFX 5 last\n"
      "Level1 TimedSFX 3 c LevelTimeLimit 120\n");
  EXPECT_EQ(m_Triggers.GetRecordCount(), 5u);  // the orphan is parsed but belongs to no section
  // A keyword standing twice: its section holds the records after both, in text order.
  EXPECT_EQ(SectionNames(0), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(SectionNames(1), (std::vector<std::string>{"b"}));
  EXPECT_EQ(SectionNames(14), (std::vector<std::string>{"last"}));
  u32 seconds = 0;
  EXPECT_TRUE(m_Triggers.GetSectionTimeLimit(0, &seconds));
  EXPECT_EQ(seconds, 120u);
  EXPECT_FALSE(m_Triggers.GetSectionTimeLimit(1, &seconds));
  EXPECT_EQ(m_Triggers.GetSectionRecords(15, &seconds), nullptr);
  EXPECT_EQ(seconds, 0u);

  m_Triggers.SetSection(0);
  EXPECT_EQ(RunFrames(1), (Calls{"quip a"}));
  EXPECT_EQ(RunFrames(3), (Calls{"quip c"}));
  EXPECT_TRUE(RunFrames(10).empty());  // the section ends at its own records
}

TEST_F(TriggerMgrTest, NamesAreWholeTokensEndedInTheScriptsCopy) {
  const std::string longName(700, 'n');
  const std::string script =
      "Level1\r\nTimedSFX\t4\tLevel3\r\nTimedForegroundAnim 0 " + longName + " TimedSFX 0 TimedSFX  \n  TimedSFX";
  m_Triggers.LoadScript(script.c_str());
  const std::vector<TriggerRecord> records = Section(0);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_STREQ(records[0].name, "Level3");  // a name operand is never a keyword
  EXPECT_EQ(records[1].name, longName);     // taken whole however long
  EXPECT_STREQ(records[2].name, "TimedSFX");
  // A missing operand at the end reads as empty: delay 0, empty name.
  EXPECT_EQ(records[3].delay, 0u);
  EXPECT_STREQ(records[3].name, "");
  EXPECT_TRUE(Section(2).empty());
  // The names are the manager's own copy, not the caller's text.
  for (const TriggerRecord& r : records) EXPECT_TRUE(r.name < script.data() || r.name > script.data() + script.size());
}

TEST_F(TriggerMgrTest, ALongRunOfCharactersIsCutIntoTokensOf499) {
  LogCapture log;
  const std::string run(499, 'x');
  m_Triggers.LoadScript(("Level1 " + run + run + "TimedSFX 3 q").c_str());
  // 998 x's, then "TimedSFX" right behind them in the same run: three tokens, the third a keyword.
  const std::vector<std::string> lines = log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ERROR: Didn't recognize trigger type " + run + "\n"), 2);
  EXPECT_EQ(SectionNames(0), (std::vector<std::string>{"q"}));
}

TEST_F(TriggerMgrTest, LoadingReplacesClearsAndReadsOnlyTheGivenBytes) {
  m_Triggers.LoadScript("Level1 TimedSFX 5 first TimedSFX 5 second");
  m_Triggers.SetSection(0);
  RunFrames(5);
  m_Game->TakeCalls();
  ASSERT_EQ(m_Triggers.GetNextIndex(), 1u);

  // A new script starts its records over; the selected section stays selected.
  m_Triggers.LoadScript("Level1 TimedSFX 1 other");
  EXPECT_EQ(m_Triggers.GetNextIndex(), 0u);
  EXPECT_EQ(m_Triggers.GetClock(), 0.0f);
  EXPECT_EQ(RunFrames(1), (Calls{"quip other"}));

  // No text, an empty one, or one without records: nothing to run.
  for (const char* text : {static_cast<const char*>(nullptr), "", "  \r\n\t ", "Level1 Level2 LevelTimeLimit 4"}) {
    m_Triggers.LoadScript(text);
    EXPECT_EQ(m_Triggers.GetRecordCount(), 0u);
    for (u32 section = 0; section < 15; ++section) EXPECT_TRUE(Section(section).empty());
    m_Triggers.SetSection(0);
    EXPECT_TRUE(RunFrames(3).empty());
    EXPECT_FALSE(m_Triggers.FireNext());
  }

  // The sized form stops at its size, and at a zero byte before it.
  const char bytes[] = "Level1 TimedSFX 5 quipABCDEF TimedSFX 6 more";
  m_Triggers.LoadScript(bytes, 24);  // ends inside the name
  EXPECT_EQ(SectionNames(0), (std::vector<std::string>{"quipAB"}));
  const char zeroed[] = "Level1 TimedSFX 5 abc\0TimedSFX 6 hidden";
  m_Triggers.LoadScript(zeroed, sizeof zeroed);
  EXPECT_EQ(SectionNames(0), (std::vector<std::string>{"abc"}));
}

TEST_F(TriggerMgrTest, DamagedScriptsParseWithinTheirBytes) {
  // Pieces of keywords, operands and noise strung together at random: every record stays inside its
  // section table and every name inside the script's copy (a sanitizer build reads no further).
  const char* const pieces[] = {"Level1",
                                "Level7",
                                "Level15",
                                "Level16",
                                "TimedSFX",
                                "TriggeredSFXGroup",
                                "TimedBlock",
                                "LevelTimeLimit",
                                "TriggerNoAction",
                                "DuringSFXGroup",
                                "12",
                                "99999999999",
                                "q",
                                "",
                                " ",
                                "\t",
                                "\r\n",
                                "\x01\xff",
                                "TimedGameSignal"};
  MersenneTwister random(2024);
  for (int script = 0; script < 300; ++script) {
    std::string text;
    const u32 count = random.NextU32() % 40;
    for (u32 i = 0; i < count; ++i) {
      text += pieces[random.NextU32() % (sizeof pieces / sizeof pieces[0])];
      if (random.NextU32() % 3) text += ' ';
    }
    m_Triggers.LoadScript(text.data(), u32(text.size()));
    u32 total = 0;
    for (u32 section = 0; section < 15; ++section) {
      for (const TriggerRecord& r : Section(section)) {
        ASSERT_GE(r.type, 1u);
        ASSERT_LE(r.type, 11u);
        if (r.name) {
          ASSERT_LE(std::strlen(r.name), text.size());
        }
      }
      total += u32(Section(section).size());
    }
    ASSERT_LE(total, m_Triggers.GetRecordCount());
    m_Triggers.SetSection(i32(random.NextU32() % 16));
    for (int frame = 0; frame < 20; ++frame) {
      m_Triggers.Update(0.5f);
      m_Triggers.FireNext();
    }
    m_Game->TakeCalls();
  }
}

TEST_F(TriggerMgrTest, CreatedOnceIntoBothListsAsTheGlobalManager) {
  ServiceScope lists;
  lists.UseOwnLists();
  CountingNode curtains, movie;
  UpdateList->Insert(&curtains, 13);
  UpdateList->Insert(&movie, 15);
  RenderList->Insert(&curtains, 9);
  RenderList->Insert(&movie, 10);
  ASSERT_EQ(g_TriggerMgrNode, nullptr);
  ASSERT_TRUE(CreateTriggerMgrNode());
  TriggerMgrNode* node = g_TriggerMgrNode;
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(ListItems(*UpdateList), (std::vector<void*>{&curtains, node, &movie}));
  EXPECT_EQ(ListItems(*RenderList), (std::vector<void*>{&curtains, node, &movie}));
  EXPECT_EQ(node->Render(0, 0), 0);
  EXPECT_EQ(node->OnEvent(0, 0), 0);
  EXPECT_TRUE(CreateTriggerMgrNode());
  EXPECT_EQ(g_TriggerMgrNode, node);
  delete node;
  EXPECT_EQ(g_TriggerMgrNode, nullptr);
  EXPECT_EQ(UpdateList->Count(), 2u);
  EXPECT_EQ(RenderList->Count(), 2u);
}
