// The Settings and Voice Chat Settings pages: steps and their limits, the mouse's value areas,
// what each change stores in the profile, writing the record on leaving outside a game only, and
// the voice chat page's moves around unused talker slots.
#include <gtest/gtest.h>

#include "HelpMenuTestSupport.h"

namespace {
using HM = HelpMenuNode;

// Drives the help menu's settings pages with simulated pad presses and mouse clicks, then compares
// three places: the live value (audio node or global), the save profile and the menu's own
// selection or state. A test opens the page through the main list, moves to a row and changes it,
// and an accepted change must show both live and in the profile. Each move or change starts an
// input delay, so the steps settle before the next input; without that the menu would ignore it.
// Values that the page should find on opening are set before it opens.
class HelpSettingsTest : public HelpMenuTest {
 protected:
  HM* OpenSettings(GameNode* game = nullptr) {
    HM* menu = Open(game);
    ClickEntry(HM::kEntrySettings);
    EXPECT_EQ(menu->GetState(), HM::kStateSettings);
    Settle();
    return menu;
  }
  // Moves only downwards and relies on the list wrapping to reach rows above the current one. The
  // loop has no limit, so a row that the selection cannot reach would hang the test.
  void SelectRow(HM* menu, i32 row) {
    while (menu->GetSelection() != row) PressAndSettle(kRawDpadDown);
  }
  // Holds a direction for a number of frames.
  void Hold(u32 raw, u32 frames) {
    // Feeds the direction in every frame with no settling between, so the menu's own delay sets
    // the pace of the repeats.
    Step(frames, [&](u32) { m_Input->FeedRawInput(0, raw, 1.0f); });
  }
};
}  // namespace

TEST_F(HelpSettingsTest, HoldingRightRaisesTheMusicEveryTwelveFramesUpToOne) {
  HM* menu = OpenSettings();
  SelectRow(menu, HM::kRowMusic);
  ASSERT_NEAR(m_Audio->GetMusicVolume(), 0.65f, 1e-5);
  Hold(kRawDpadRight, 1);
  EXPECT_NEAR(m_Audio->GetMusicVolume(), 0.70f, 1e-5);
  // The first held frame stepped the value; the next eleven fall within the delay, and the one
  // after them steps again.
  Hold(kRawDpadRight, kMenuInputDelay - 1);  // still waiting
  EXPECT_NEAR(m_Audio->GetMusicVolume(), 0.70f, 1e-5);
  Hold(kRawDpadRight, 1);
  EXPECT_NEAR(m_Audio->GetMusicVolume(), 0.75f, 1e-5);
  // Twelve further delays allow twelve steps, but 0.75 needs only five of 0.05 to reach 1.0. The
  // rest push against the limit, and the exact comparison shows that the value is clamped.
  Hold(kRawDpadRight, 12 * kMenuInputDelay);
  EXPECT_EQ(m_Audio->GetMusicVolume(), 1.0f);
  EXPECT_EQ(m_Save->GetMusicVolume(0), 1.0f);
}

TEST_F(HelpSettingsTest, StepsBeyondALimitStoreTheLimitAgain) {
  m_Audio->SetSfxVolume(0.0f);
  // The profile starts out different from the live volume. The step left cannot lower 0.0, so only
  // a fresh store explains the profile going from 0.5 to 0.0.
  m_Save->SetSfxVolume(0, 0.5f);
  m_Audio->SetQuipChance(100);
  m_Save->SetQuipChance(0, 40);
  HM* menu = OpenSettings();
  SelectRow(menu, HM::kRowSfx);
  Press(0, kRawDpadLeft);
  EXPECT_EQ(m_Audio->GetSfxVolume(), 0.0f);
  EXPECT_EQ(m_Save->GetSfxVolume(0), 0.0f);
  Settle();
  SelectRow(menu, HM::kRowNarrator);
  Press(0, kRawDpadRight);
  EXPECT_EQ(m_Audio->GetQuipChance(), 100);
  EXPECT_EQ(m_Save->GetQuipChance(0), 100u);
}

TEST_F(HelpSettingsTest, NarratorAndCrowdStepByTwentyAndStore) {
  HM* menu = OpenSettings();
  SelectRow(menu, HM::kRowNarrator);
  PressAndSettle(kRawDpadLeft);
  EXPECT_EQ(m_Audio->GetQuipChance(), 40);
  EXPECT_EQ(m_Save->GetQuipChance(0), 40u);
  // The crowd row lies directly below the narrator's, so one press down reaches it.
  PressAndSettle(kRawDpadDown);
  PressAndSettle(kRawDpadRight);
  EXPECT_EQ(m_Audio->GetIdleQuipChance(), 80);
  EXPECT_EQ(m_Save->GetIdleQuipChance(0), 80u);
}

TEST_F(HelpSettingsTest, TheFavouriteColourWrapsThroughNoColour) {
  m_Save->SetPreferredTeamColor(0, 8);
  HM* menu = OpenSettings();
  SelectRow(menu, HM::kRowColor);
  PressAndSettle(kRawDpadRight);
  EXPECT_EQ(m_Save->GetPreferredTeamColor(0), -1);
  PressAndSettle(kRawDpadLeft);
  EXPECT_EQ(m_Save->GetPreferredTeamColor(0), 8);
  // The cycle runs from -1 (no colour) to 8: two steps right from 8 pass through -1 and end on 0.
  PressAndSettle(kRawDpadRight);
  PressAndSettle(kRawDpadRight);
  EXPECT_EQ(m_Save->GetPreferredTeamColor(0), 0);
}

TEST_F(HelpSettingsTest, ClicksOnTheValueAreasSetTheValueFromTheCursor) {
  HM* menu = OpenSettings();
  Click(0.02f, -0.45f);
  EXPECT_EQ(m_Save->GetPreferredTeamColor(0), -1);
  EXPECT_EQ(menu->GetSelection(), HM::kRowColor);
  Settle();
  Click(0.56f, -0.45f);
  EXPECT_EQ(m_Save->GetPreferredTeamColor(0), 8);
  Settle();
  Click(0.29f, 0.3f);  // music: (0.29 - 0.04) x 2.8 = 0.7
  EXPECT_NEAR(m_Save->GetMusicVolume(0), 0.7f, 1e-5);
  EXPECT_EQ(menu->GetSelection(), HM::kRowMusic);
  Settle();
  // By the music row's mapping this would be (0.44 - 0.04) x 2.8 = 1.12.
  Click(0.44f, 0.1f);  // sfx: beyond 1.0, clamped
  EXPECT_EQ(m_Save->GetSfxVolume(0), 1.0f);
  Settle();
  Click(0.0f, 0.0f);  // quips: below 0, clamped
  EXPECT_EQ(m_Save->GetQuipsVolume(0), 0.0f);
  EXPECT_EQ(m_Audio->GetVoiceVolume(), 0.0f);
  Settle();
  // The arrows step by twenty instead of reading a position: 60 becomes 40 here, and the crowd's
  // 60 becomes 80 below.
  Click(0.0f, -0.15f);  // narrator's left arrow
  EXPECT_EQ(m_Audio->GetQuipChance(), 40);
  Settle();
  Click(0.57f, -0.3f);  // crowd's right arrow
  EXPECT_EQ(m_Audio->GetIdleQuipChance(), 80);
}

TEST_F(HelpSettingsTest, TogglesChangeFacesAndSubtitles) {
  HM* menu = OpenSettings();
  ASSERT_FALSE(m_Save->GetFlagBit2(0));
  PressAndSettle(kRawDpadRight);  // row 0
  EXPECT_TRUE(m_Save->GetFlagBit2(0));
  SelectRow(menu, HM::kRowSubtitles);
  // Left switches the subtitles on and the click below switches them off: a toggle flips whatever
  // the direction.
  PressAndSettle(kRawDpadLeft);
  EXPECT_TRUE(g_SubtitlesEnabled);
  EXPECT_TRUE(m_Save->GetSubtitles(0));
  Click(0.57f, -0.6f);
  EXPECT_FALSE(g_SubtitlesEnabled);
  EXPECT_FALSE(m_Save->GetSubtitles(0));
}

TEST_F(HelpSettingsTest, UpAndDownWrapOverTheNineRows) {
  HM* menu = OpenSettings();
  PressAndSettle(kRawDpadUp);
  EXPECT_EQ(menu->GetSelection(), HM::kRowSubtitles);
  PressAndSettle(kRawDpadDown);
  EXPECT_EQ(menu->GetSelection(), HM::kRowFaces);
}

TEST_F(HelpSettingsTest, LeavingOutsideAGameWritesTheRecord) {
  HM* menu = OpenSettings();
  // Makes the record dirty first; otherwise the clean record after leaving would prove nothing.
  PressAndSettle(kRawDpadRight);
  ASSERT_TRUE(RecordDirty());
  Press(0, kRawB);
  EXPECT_EQ(menu->GetState(), HM::kStateMain);
  EXPECT_EQ(menu->GetSelection(), 0);
  EXPECT_FALSE(RecordDirty());
}

// Same change as in the test before, but the menu is given a game: the page still closes, while
// the dirty flag stays set for a later write.
TEST_F(HelpSettingsTest, LeavingInAGameKeepsTheChangesPending) {
  CountdownGame game;
  HM* menu = OpenSettings(&game);
  PressAndSettle(kRawDpadRight);
  ASSERT_TRUE(RecordDirty());
  Click(-0.5f, -0.8f);  // the back prompt
  EXPECT_EQ(menu->GetState(), HM::kStateMain);
  EXPECT_TRUE(RecordDirty());
}

// Rows 0 and 1 are the chat mode and volume, and talker slot i sits on row i + 2. The move is a
// static function of row, direction and slots in use, so no menu is needed.
TEST(HelpVoiceChatMoves, SkipTheTalkerRowsNotInUse) {
  const bool none[3] = {false, false, false};
  const bool first[3] = {true, false, false};
  const bool all[3] = {true, true, true};
  EXPECT_EQ(HelpMenuNode::VoiceChatMove(1, kMenuDown, none), 0);
  EXPECT_EQ(HelpMenuNode::VoiceChatMove(0, kMenuUp, none), 1);
  EXPECT_EQ(HelpMenuNode::VoiceChatMove(1, kMenuDown, first), 2);
  EXPECT_EQ(HelpMenuNode::VoiceChatMove(2, kMenuDown, first), 0);
  // Up from 0 wraps to 4, then passes the unused rows 4 and 3 to stop on 2.
  EXPECT_EQ(HelpMenuNode::VoiceChatMove(0, kMenuUp, first), 2);
  // The starting row 4 is itself unused; the move still works from there and skips row 3.
  EXPECT_EQ(HelpMenuNode::VoiceChatMove(4, kMenuUp, first), 2);
  EXPECT_EQ(HelpMenuNode::VoiceChatMove(0, kMenuUp, all), 4);
  EXPECT_EQ(HelpMenuNode::VoiceChatMove(4, kMenuDown, all), 0);
  EXPECT_EQ(HelpMenuNode::VoiceChatMove(3, kMenuUp, all), 2);
}

TEST_F(HelpSettingsTest, VoiceChatModeVolumeAndMuting) {
  HM* menu = Open();
  ClickEntry(HM::kEntryVoiceChat);
  ASSERT_EQ(menu->GetState(), HM::kStateVoiceChat);
  Settle();
  PressAndSettle(kRawDpadRight);  // row 0: the chat mode
  EXPECT_EQ(g_VoicePushToTalk, 1u);
  EXPECT_EQ(m_Save->GetPushToTalk(0), 1u);
  PressAndSettle(kRawDpadLeft);
  EXPECT_EQ(g_VoicePushToTalk, 0u);
  EXPECT_EQ(m_Save->GetPushToTalk(0), 0u);

  Click(0.29f, 0.3f);  // chat volume (0.29 - 0.04) x 2.8
  EXPECT_NEAR(g_ChatVolume, 0.7f, 1e-5);
  EXPECT_NEAR(m_Save->GetChatVolume(0), 0.7f, 1e-5);
  EXPECT_EQ(menu->GetSelection(), 1);
  Settle();

  // No remote talker: their rows cannot be reached or muted.
  Click(0.57f, 0.1f);
  // The press below follows the refused click without settling, so it counts on that click not
  // starting an input delay.
  EXPECT_EQ(g_VoiceTalkerSlots[0].muted, 0);
  // From the volume row, down skips all three talker rows and wraps to the chat mode.
  PressAndSettle(kRawDpadDown);
  EXPECT_EQ(menu->GetSelection(), 0);
  // The slot comes into use while the page is open, and the very next click must already find its
  // row.
  g_VoiceTalkerSlots[0].inUse = 1;
  Click(0.57f, 0.1f);
  EXPECT_EQ(g_VoiceTalkerSlots[0].muted, 1);
  EXPECT_EQ(menu->GetSelection(), 2);
  Settle();

  // Leaving does not write the record.
  ASSERT_TRUE(RecordDirty());
  // Unlike the Settings page, this one leaves the record dirty even though no game is running.
  Press(0, kRawB);
  EXPECT_EQ(menu->GetState(), HM::kStateMain);
  EXPECT_TRUE(RecordDirty());
}
