// The backdrops on the generated data: the hubs' door-clip names and which door a call reaches, the
// player counts, the hub and store speech bubbles, the store's hands and wheels, and the main frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Pieces/Backdrops/BackdropHubPieces.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/Backdrops/BackdropStorePiece.h"
#include "Pieces/FlashObject.h"
#include "TestEnv.h"

namespace {

class BackdropTest : public ::testing::Test {
 protected:
  void SetUp() override { SetThreadSlot(0, CurrentThreadId()); }
  ScopedTempHome m_Home;
};

std::string DoorName(u32 chapter, u32 player, u32 slot) {
  char name[32];
  std::snprintf(name, sizeof name, "kC%uP%u%s", chapter, player, kHubDoorSlotNames[slot]);
  return name;
}

// Every door clip of a hub is bound under its "kC<c>P<p><slot>" name into its [chapter][player][slot]
// id, and the generated hub has each of them.
template <class Hub>
void CheckDoorNames(const char* file) {
  SCOPED_TRACE(file);
  std::map<std::string, const i32*> bound;
  for (u32 i = 0; i < Hub::kClipSet.boundCount; ++i) bound[Hub::kClipSet.bound[i].name] = Hub::kClipSet.bound[i].id;
  Hub hub;
  ASSERT_EQ(hub.Load(nullptr, file), 0);
  for (u32 c = 0; c < Hub::kChapterCount; ++c) {
    const u32 chapter = Hub::kFirstChapter + c;
    const std::string players = "kC" + std::to_string(chapter) + "PlayersClip";
    ASSERT_TRUE(bound.count(players)) << players;
    EXPECT_EQ(bound[players], &Hub::kPlayersClips[c]);
    for (u32 p = 0; p < 2; ++p)
      for (u32 s = 0; s < kHubDoorSlots; ++s) {
        const std::string name = DoorName(chapter, p + 1, s);
        ASSERT_TRUE(bound.count(name)) << name;
        EXPECT_EQ(bound[name], &Hub::kDoorClips[c][p][s]) << name;
        EXPECT_GE(Hub::kDoorClips[c][p][s], 0) << name << " is missing from " << file;
        EXPECT_EQ(hub.GetAnim()->FindClip(name.c_str()), Hub::kDoorClips[c][p][s]);
      }
  }
}

}  // namespace

TEST_F(BackdropTest, DoorClipsAreNamedByChapterPlayerAndSlot) {
  EXPECT_EQ(DoorName(1, 1, 0), "kC1P1Level1");
  EXPECT_EQ(DoorName(2, 2, 9), "kC2P2Finale1");
  EXPECT_EQ(DoorName(8, 2, 13), "kC8P2Encore3");
  CheckDoorNames<BackdropHub1Piece>("hub1_bg");
  CheckDoorNames<BackdropHub2Piece>("hub2_bg");
  CheckDoorNames<BackdropHub3Piece>("hub3_bg");
  CheckDoorNames<BackdropHub4Piece>("hub4_bg");
  CheckDoorNames<BackdropHub5Piece>("hub5_bg");
}

TEST_F(BackdropTest, SetDoorFrameReachesOnlyTheHubsOwnDoors) {
  BackdropHub1Piece hub1;
  BackdropHub2Piece hub2;
  BackdropHub4Piece hub4;
  ASSERT_EQ(hub1.Load(nullptr, "hub1_bg"), 0);
  ASSERT_EQ(hub2.Load(nullptr, "hub2_bg"), 0);
  ASSERT_EQ(hub4.Load(nullptr, "hub4_bg"), 0);
  FlashObject* a2 = hub2.GetAnim();

  // Player 1 (the second player), chapter index 2 (chapter 3), slot 5 (Level6).
  hub2.SetDoorFrame(1, 2, 5, 3);
  EXPECT_EQ(a2->GetClipFrame(a2->FindClip("kC3P2Level6")), 3u);
  EXPECT_EQ(a2->GetClipFrame(a2->FindClip("kC3P1Level6")), 0u);
  // Any player but 0 is the second player.
  hub2.SetDoorFrame(7, 3, 13, 2);
  EXPECT_EQ(a2->GetClipFrame(a2->FindClip("kC4P2Encore3")), 2u);

  // The same call on hub 1 (chapters 1 and 2), a slot past the last door, another hub's chapter.
  auto frames = [](FlashObject* anim) {
    std::vector<u32> all;
    for (u32 clip = 0; clip < anim->GetClipCount(); ++clip) all.push_back(anim->GetClipFrame(i32(clip)));
    return all;
  };
  const auto before1 = frames(hub1.GetAnim()), before4 = frames(hub4.GetAnim());
  hub1.SetDoorFrame(1, 2, 5, 3);
  hub4.SetDoorFrame(0, 6, 14, 4);
  hub4.SetDoorFrame(0, 7, 0, 4);
  EXPECT_EQ(frames(hub1.GetAnim()), before1);
  EXPECT_EQ(frames(hub4.GetAnim()), before4);
  hub4.SetDoorFrame(0, 6, 13, 4);
  EXPECT_EQ(hub4.GetAnim()->GetClipFrame(hub4.GetAnim()->FindClip("kC7P1Encore3")), 4u);
}

TEST_F(BackdropTest, PlayerCountsAndTheHubBubble) {
  BackdropHub1Piece hub;
  ASSERT_EQ(hub.Load(nullptr, "hub1_bg"), 0);
  FlashObject* anim = hub.GetAnim();
  const i32 c1 = anim->FindClip("kC1PlayersClip"), c2 = anim->FindClip("kC2PlayersClip");
  hub.SetPlayerCount(2);
  EXPECT_EQ(anim->GetClipFrame(c1), 1u);
  EXPECT_EQ(anim->GetClipFrame(c2), 1u);
  // No players asks for frame 4294967295, which the non-looping clip holds at its last frame.
  hub.SetPlayerCount(0);
  EXPECT_TRUE(anim->IsClipAtLastFrame(c1));
  EXPECT_TRUE(anim->IsClipAtLastFrame(c2));

  const i32 talk = anim->FindClip("kTalkStatesClip"), appear = anim->FindClip("kSpeechAppearClip"),
            disappear = anim->FindClip("kSpeechDisappearClip");
  EXPECT_TRUE(anim->IsClipAtLastFrame(talk));  // no bubble after load
  anim->SetClipFrame(appear, 9);
  hub.ShowSpeechAppear();
  EXPECT_EQ(anim->GetClipFrame(talk), 0u);
  EXPECT_EQ(anim->GetClipFrame(appear), 0u);
  anim->SetClipFrame(disappear, 9);
  hub.ShowSpeechDisappear();
  EXPECT_EQ(anim->GetClipFrame(talk), 1u);
  EXPECT_EQ(anim->GetClipFrame(disappear), 0u);
}

TEST_F(BackdropTest, MainFrameAndTheLobbysLockedExit) {
  BackdropLobbyPiece lobby;
  ASSERT_EQ(lobby.Load(nullptr, "lobby_bg"), 0);
  FlashObject* anim = lobby.GetAnim();
  EXPECT_EQ(anim->GetClipFrame(anim->FindClip("kLockedExitClip")), 1u);
  lobby.SetMainFrame(12);
  EXPECT_EQ(anim->GetClipFrame(anim->FindClip("kMainClip")), 12u);
  BackdropBossPiece stage;
  ASSERT_EQ(stage.Load(nullptr, "Boss1A_bg"), 0);
  stage.SetMainFrame(15);
  EXPECT_EQ(stage.GetAnim()->GetClipFrame(stage.GetAnim()->FindClip("kMainClip")), 15u);
}

class StoreTest : public BackdropTest {
 protected:
  void SetUp() override {
    BackdropTest::SetUp();
    ASSERT_EQ(store.Load(nullptr, "store_bg"), 0);
    anim = store.GetAnim();
  }
  u32 Hand(u32 hand) const {
    return anim->GetClipFrame(hand == 0 ? BackdropStorePiece::kHandActions1Clip
                                        : BackdropStorePiece::kHandActions2Clip);
  }
  // Plays a once clip to its end.
  void Finish(i32 clip) { anim->SetClipFrame(clip, anim->GetClipFrameCount(clip) - 1); }
  BackdropStorePiece store;
  FlashObject* anim = nullptr;
};

TEST_F(StoreTest, HandsComeOutOnlyWhileAskedFor) {
  using S = BackdropStorePiece;
  EXPECT_EQ(Hand(0), u32(S::kHandIn));  // both hands in after load
  EXPECT_EQ(Hand(1), u32(S::kHandIn));
  // In stays in without requests, and waits for the retract clip before it extends.
  store.Update(0);
  EXPECT_EQ(Hand(0), u32(S::kHandIn));
  EXPECT_TRUE(anim->IsClipAtLastFrame(S::kHandRetract1Clip));
  store.RequestHand(0);
  store.Update(0);
  EXPECT_EQ(Hand(0), u32(S::kHandExtending));
  EXPECT_EQ(Hand(1), u32(S::kHandIn));  // only the hand asked for
  EXPECT_EQ(anim->GetClipFrame(S::kHandExtend1Clip), 0u);
  // Extending goes on until the clip ends, then out while still asked for.
  store.RequestHand(0);
  store.Update(0);
  EXPECT_EQ(Hand(0), u32(S::kHandExtending));
  Finish(S::kHandExtend1Clip);
  store.RequestHand(0);
  store.Update(0);
  EXPECT_EQ(Hand(0), u32(S::kHandOut));
  // A request lasts one update: out goes in on the next update without one.
  store.Update(0);
  EXPECT_EQ(Hand(0), u32(S::kHandIn));
  EXPECT_EQ(anim->GetClipFrame(S::kHandRetract1Clip), 0u);
  // A finished extension without a request goes straight back in.
  anim->SetClipFrame(S::kHandActions2Clip, S::kHandExtending);
  Finish(S::kHandExtend2Clip);
  store.Update(0);
  EXPECT_EQ(Hand(1), u32(S::kHandIn));
}

TEST_F(StoreTest, WeaponChoiceHandsTheYarnFromAnyState) {
  using S = BackdropStorePiece;
  store.ShowWeaponChoice(1, 7);
  EXPECT_EQ(Hand(1), u32(S::kHandReceiving));
  EXPECT_EQ(anim->GetClipFrame(S::kWeaponChoice2Clip), 7u);
  EXPECT_EQ(anim->GetClipFrame(S::kYarnReceive2Clip), 0u);
  EXPECT_EQ(anim->GetClipFrame(S::kWeaponChoiceClip), 0u);
  // Receiving lasts until the yarn clip ends; then out with a request, in without.
  store.RequestHand(1);
  store.Update(0);
  EXPECT_EQ(Hand(1), u32(S::kHandReceiving));
  Finish(S::kYarnReceive2Clip);
  store.RequestHand(1);
  store.Update(0);
  EXPECT_EQ(Hand(1), u32(S::kHandOut));
  store.ShowWeaponChoice(0, 3);
  Finish(S::kYarnReceive1Clip);
  store.Update(0);
  EXPECT_EQ(Hand(0), u32(S::kHandIn));
}

TEST_F(StoreTest, AWheelTurnsOnlyFromRest) {
  using S = BackdropStorePiece;
  anim->SetClipFrame(S::kRumble2Clip, 5);
  EXPECT_TRUE(store.TurnWheel(1));
  EXPECT_EQ(anim->GetClipFrame(S::kWheelTurnTriClip), 0u);
  EXPECT_TRUE(anim->IsClipPlaying(S::kWheelTurnTriClip));
  EXPECT_FALSE(anim->IsClipLooping(S::kWheelTurnTriClip));
  EXPECT_EQ(anim->GetClipFrame(S::kRumble2Clip), 0u);
  EXPECT_FALSE(store.TurnWheel(1));  // still turning
  // The map acts when the turning frame reaches 12; the generated wheel gets there.
  store.Update(12.5f / 30);
  EXPECT_EQ(store.GetWheelTurnFrame(1), 12u);
  EXPECT_FALSE(store.TurnWheel(1));
  Finish(S::kWheelTurnTriClip);
  EXPECT_TRUE(store.TurnWheel(1));
  EXPECT_FALSE(store.TurnWheel(4));
  EXPECT_EQ(store.GetWheelTurnFrame(4), 0u);
  EXPECT_TRUE(store.TurnWheel(3));  // the other wheels rest at their ends
}

TEST_F(StoreTest, SpeechBubblesForThreeSpeakers) {
  using S = BackdropStorePiece;
  const i32 talk[3] = {S::kTalkStatesClip, S::kTalkStates2Clip, S::kTalkStates3Clip};
  const i32 appear[3] = {S::kSpeechAppearClip, S::kSpeechAppear2Clip, S::kSpeechAppear3Clip};
  const i32 disappear[3] = {S::kSpeechDisappearClip, S::kSpeechDisappear2Clip, S::kSpeechDisappear3Clip};
  for (u32 s = 0; s < 3; ++s) {
    anim->SetClipFrame(appear[s], 4);
    anim->SetClipFrame(disappear[s], 4);
    store.ShowSpeech(s);
    EXPECT_EQ(anim->GetClipFrame(talk[s]), 0u);
    EXPECT_EQ(anim->GetClipFrame(appear[s]), 0u);
    store.HideSpeech(s);
    EXPECT_EQ(anim->GetClipFrame(talk[s]), 1u);
    EXPECT_EQ(anim->GetClipFrame(disappear[s]), 0u);
  }
  std::vector<u32> before;
  for (u32 clip = 0; clip < anim->GetClipCount(); ++clip) before.push_back(anim->GetClipFrame(i32(clip)));
  store.ShowSpeech(3);
  store.HideSpeech(3);
  for (u32 clip = 0; clip < anim->GetClipCount(); ++clip) EXPECT_EQ(anim->GetClipFrame(i32(clip)), before[clip]);
}

TEST_F(BackdropTest, AStoreWithoutAnimationStillTakesRequests) {
  BackdropStorePiece store;
  EXPECT_EQ(store.Load(nullptr, "NoSuchStore"), 1);
  store.RequestHand(0);
  EXPECT_EQ(store.m_HandRequest[0], 1);
  EXPECT_FALSE(store.TurnWheel(0));
  EXPECT_EQ(store.GetWheelTurnFrame(0), 0u);
  store.ShowWeaponChoice(0, 1);
  EXPECT_EQ(store.Update(0), 1);
  EXPECT_EQ(store.m_HandRequest[0], 0);  // the update still uses up the request
  // A copy takes the template's requests.
  store.RequestHand(1);
  BackdropStorePiece copy(store);
  EXPECT_EQ(copy.m_HandRequest[1], 1);
}
