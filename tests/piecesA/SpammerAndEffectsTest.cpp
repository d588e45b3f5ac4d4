// The computer-controlled fighter's state table and weapon frames, and the effect and creature
// pieces' state machines, on the generated animations.
#include <string>

#include "Core/Log.h"
#include "Pieces/Creatures/AIDucklingPiece.h"
#include "Pieces/Creatures/AISpammerPiece.h"
#include "Pieces/Effects/ScreenEffectPieces.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Objects/PickupPieces.h"
#include "Pieces/World/AcidBubblePieces.h"
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/MechanismPieces.h"
#include "PiecesTestSupport.h"

namespace {
// Rows with a null clip expect this text in the log, and rows with a clip expect it to be absent.
constexpr char kBadClip[] = "AISpammer has bad clip!\n";

using SpammerTest = GeneratedPieceTest;
using EffectTest = GeneratedPieceTest;

TEST_F(SpammerTest, EachStateRewindsItsClipAndShowsTheStateOnTheMainClip) {
  auto p = Load<AISpammerPiece>("AI_newspammer");
  struct Case {
    u32 state;
    const char* clip;  // null: no clip for the state
  };
  // Several states may share a clip, as 24, 43 and 89 do with kKarateClip. The state is therefore
  // read from the main clip, and the current clip says only which animation runs.
  const Case cases[] = {
      {0, "kIdleClip"},          {1, "kWalkClip"},         {2, nullptr},
      {5, "kJumpClip"},          {12, "kStarClip"},        {24, "kKarateClip"},
      {43, "kKarateClip"},       {89, "kKarateClip"},      {29, "kFrisbeeTossClip"},
      {98, "kFrisbeeTossClip"},  {31, "kSlideClip"},       {91, "kSlideClip"},
      {45, "kStunMoveClip"},     {46, "kStunMoveClip"},    {68, "kClimbAnimClip"},
      {80, "kWallSpikeClip"},    {105, "kSpikeDeathClip"}, {115, nullptr},
      {116, "kSkullBounceClip"}, {117, nullptr},           {1000, nullptr},
  };
  const FlashObject* anim = p->GetAnim();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    if (c.clip) {
      // The clip is moved off its start and stopped first, so the frame 0 read after the call can
      // only come from SetPlayerState rewinding it.
      SetFrame(*p, c.clip, 5);
      p->GetAnim()->SetClipPlaying(anim->FindClip(c.clip), false, false);
    }
    // The capture is made anew for each row, so a row is judged by the messages of its own call.
    LogCapture log;
    p->SetPlayerState(c.state);
    EXPECT_EQ(log.Contains(kBadClip), c.clip == nullptr);
    // Higher states than the main clip's 117 frames hold its last frame.
    EXPECT_EQ(Frame(*p, "kMainClip"), std::min(c.state, 116u));
    if (c.clip) {
      EXPECT_EQ(p->m_CurrentClip, anim->FindClip(c.clip));
      EXPECT_EQ(p->GetCurrentClipFrame(), 0u);
      EXPECT_EQ(p->GetCurrentClipFrameCount(), Count(*p, c.clip));
    } else {
      // Here -1 stands for no current clip, and the queries answer 0, not done and 0. State 117
      // ends up here even though the main clip shows frame 116, the frame of a state that has a
      // clip: the choice goes by the number passed in, not by the frame shown. A caller waiting
      // for the clip's end would wait for ever in such a state.
      EXPECT_EQ(p->m_CurrentClip, -1);
      EXPECT_EQ(p->GetCurrentClipFrame(), 0u);
      EXPECT_FALSE(p->IsCurrentClipDone());
      EXPECT_EQ(p->GetCurrentClipFrameCount(), 0u);
    }
  }
}

TEST_F(SpammerTest, CurrentClipRunsToItsEndAndCopiesStartWithTheIdleIdOfTheirMoment) {
  AISpammerPiece before;  // made before any binding: no current clip
  auto p = Load<AISpammerPiece>("AI_newspammer");
  // The copy takes its clip id from its source, even though the animation has been loaded in
  // between.
  AISpammerPiece copy(before);
  EXPECT_EQ(copy.m_CurrentClip, before.m_CurrentClip);
  p->SetPlayerState(40);  // kSmashedClip: 24 frames, plays once
  EXPECT_FALSE(p->IsCurrentClipDone());
  // Thirty steps of 1/30 make one second, enough for the 24 frames. The clip then rests on its
  // last frame, 23, and does not start over.
  for (int i = 0; i < 30; ++i) p->Update(1.0f / 30);
  EXPECT_TRUE(p->IsCurrentClipDone());
  EXPECT_EQ(p->GetCurrentClipFrame(), p->GetCurrentClipFrameCount() - 1);
  AISpammerPiece after;
  // A piece made after the load starts with the idle clip's id, without any call to
  // SetPlayerState.
  EXPECT_EQ(after.m_CurrentClip, AISpammerPiece::kIdleClip);
}

TEST_F(SpammerTest, WeaponChoiceFrames) {
  auto p = Load<AISpammerPiece>("AI_newspammer");
  // The two clips get marker frames, so the calls below show which of them each weapon number
  // writes.
  SetFrame(*p, "kWeaponChoiceClip", 9);
  SetFrame(*p, "kFanVacuumClip", 1);
  // Weapons 6 and 7 differ only in the fan and vacuum clip, at frames 0 and 1; the choice clip is
  // not written for them. The other numbers up to 12 are used directly as the choice clip's frame.
  p->SetWeaponChoice(6);
  EXPECT_EQ(Frame(*p, "kFanVacuumClip"), 0u);
  EXPECT_EQ(Frame(*p, "kWeaponChoiceClip"), 9u);  // left where it was
  p->SetWeaponChoice(7);
  EXPECT_EQ(Frame(*p, "kFanVacuumClip"), 1u);
  for (u32 w : {0u, 5u, 8u, 12u}) {
    p->SetWeaponChoice(w);
    EXPECT_EQ(Frame(*p, "kWeaponChoiceClip"), w);
  }
  // Number 13 brings up nothing new: the choice clip still shows 12 and the fan clip keeps the 1
  // that weapon 7 gave it.
  p->SetWeaponChoice(13);
  EXPECT_EQ(Frame(*p, "kWeaponChoiceClip"), 12u);
  EXPECT_EQ(Frame(*p, "kFanVacuumClip"), 1u);
}

TEST_F(EffectTest, DucklingStatesPlayTheirClipAndAnswerOnlyForTheirOrientation) {
  auto tmpl = Load<AIDucklingPiece>("AI_Duckling");
  AIDucklingPiece p(*tmpl);
  EXPECT_EQ(Frame(p, "kOrientClip"), 5u);  // the idle egg, from the template
  struct Case {
    u32 state;
    const char* clip;
  };
  const Case cases[] = {{6, "kEggBreakClip"}, {7, "kDuckExplodeClip"}, {8, "kEggLeftClip"},   {9, "kEggRightClip"},
                        {10, "kJawClip"},     {11, "kFartClip"},       {12, "kFootDownClip"}, {13, "kFootUpClip"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // The clip is set to the opposite of what is expected, off its start, stopped and looping, so
    // SetState has to rewind it, start it and turn looping off.
    SetFrame(p, c.clip, 3);
    SetPlaying(p, c.clip, false, true);
    p.SetState(c.state);
    EXPECT_EQ(Frame(p, "kOrientClip"), c.state);
    EXPECT_EQ(Frame(p, c.clip), 0u);
    EXPECT_TRUE(Playing(p, c.clip));
    EXPECT_FALSE(Looping(p, c.clip));
  }

  // Orientation by orientation: {egg roll, egg break, explode, past 5, jaw, fart, foot down, foot up,
  // fart at 12} while the action's clip is at frame 0 (not done).
  struct Answers {
    u32 orientation;
    const char* answers;
  };
  // Most queries answer true when the piece is in another orientation, so that nothing waits for
  // an action that is not running. Row 11 shows it: only fart done and fart at 12 turn to 0, while
  // jaw and both feet stay 1. Egg break, explode and past 5 are the exception and answer 0 in all
  // the rows, so a true from them means that their own action got that far.
  const Answers table[] = {
      {5, "100011111"},  {6, "100011111"},  {7, "100011111"},  {8, "000011111"},  {9, "000011111"},
      {10, "100001111"}, {11, "100010110"}, {12, "100011011"}, {13, "100011101"},
  };
  for (const Answers& t : table) {
    // SetState rewinds the orientation's clip, which gives the "not done" half of the table
    // without placing frames by hand.
    p.SetState(t.orientation);
    std::string got;
    for (bool b : {p.IsEggRollDone(), p.IsEggBreakDone(), p.IsDuckExplodeDone(), p.HasDuckExplodePassedFrame5(),
                   p.IsJawDone(), p.IsFartDone(), p.IsFootDownDone(), p.IsFootUpDone(), p.HasFartReachedFrame12()})
      got += b ? '1' : '0';
    EXPECT_EQ(got, t.answers) << t.orientation;
  }

  p.SetState(13);
  EXPECT_FALSE(p.IsFootUpDone());
  for (int i = 0; i < 30; ++i) p.Update(1.0f / 30);
  EXPECT_TRUE(p.IsFootUpDone());
  p.SetState(7);
  // The two thresholds are read differently: "passed 5" is false at 5 and true from 6, while
  // "reached 12" is already true at 12.
  SetFrame(p, "kDuckExplodeClip", 5);
  EXPECT_FALSE(p.HasDuckExplodePassedFrame5());
  SetFrame(p, "kDuckExplodeClip", 6);
  EXPECT_TRUE(p.HasDuckExplodePassedFrame5());
  p.SetState(11);
  SetFrame(p, "kFartClip", 11);
  EXPECT_FALSE(p.HasFartReachedFrame12());
  SetFrame(p, "kFartClip", 12);
  EXPECT_TRUE(p.HasFartReachedFrame12());
}

TEST_F(EffectTest, CatapultLaunchWindowOnlyWhileLaunching) {
  auto p = Load<CatapultPiece>("Catapult1");
  p->StartLaunch();
  EXPECT_TRUE(Playing(*p, "kLaunchClip"));
  // While launching, the query is true for frames 0 to 4 and false from 5.
  for (u32 frame = 0; frame < 8; ++frame) {
    SetFrame(*p, "kLaunchClip", frame);
    EXPECT_EQ(p->IsLaunchBeforeFrame5(), frame < 5) << frame;
  }
  EXPECT_FALSE(p->IsLaunchDone());
  SetLast(*p, "kLaunchClip");
  EXPECT_TRUE(p->IsLaunchDone());
  // ShowIdle also stops the launch clip and rewinds it, so a later launch does not carry on from
  // the old frame.
  p->ShowIdle();  // no longer launching: the launch queries are true
  EXPECT_FALSE(Playing(*p, "kLaunchClip"));
  EXPECT_EQ(Frame(*p, "kLaunchClip"), 0u);
  EXPECT_TRUE(p->IsLaunchBeforeFrame5());
  // Frame 7 would answer false during a launch. It answers true here, so the query alone does not
  // say that a launch is under way.
  SetFrame(*p, "kLaunchClip", 7);
  EXPECT_TRUE(p->IsLaunchBeforeFrame5());
  EXPECT_TRUE(p->IsLaunchDone());
  p->StartActivated();
  EXPECT_FALSE(p->IsActivatedDone());
  // The number is not stored as it is: 1 shows frame 0 and 7 shows frame 1.
  p->SetMainFrame(1);
  EXPECT_EQ(Frame(*p, "kMainClip"), 0u);
  p->SetMainFrame(7);
  EXPECT_EQ(Frame(*p, "kMainClip"), 1u);
}

TEST_F(EffectTest, JailCellLampsAndCinemaUnlocks) {
  auto tv = Load<JailCellTVPiece>("Jailcell_TVs");
  struct Lamp {
    u32 player, slot;
    bool on, a;
    const char* clip;  // null: nothing changes
    u32 frame;
  };
  // Player 0 uses the kP1 clips and any other number here, even 3, the kP2 ones; the clip's number
  // is the slot plus one. The A clips end at slot 29 and the W clips at slot 12. The two kinds
  // count the opposite way: a lit A lamp is frame 0, a lit W lamp frame 1.
  const Lamp lamps[] = {
      {0, 0, true, true, "kP1A1", 0},    {0, 0, false, true, "kP1A1", 1},  {3, 29, true, true, "kP2A30", 0},
      {1, 29, false, true, "kP2A30", 1}, {0, 30, true, true, nullptr, 0},  {0, 12, true, false, "kP1W13", 1},
      {1, 0, false, false, "kP2W1", 0},  {1, 13, true, false, nullptr, 0},
  };
  for (const Lamp& l : lamps) {
    const FlashObject* anim = tv->GetAnim();
    // All clip frames are recorded before the call, so a slot out of range can be shown to have
    // changed no lamp at all, not just not its own.
    std::vector<u32> before;
    for (u32 c = 0; c < anim->GetClipCount(); ++c) before.push_back(anim->GetClipFrame(i32(c)));
    if (l.a)
      tv->SetAClipFrame(l.player, l.slot, l.on);
    else
      tv->SetWClipFrame(l.player, l.slot, l.on);
    if (l.clip) {
      EXPECT_EQ(Frame(*tv, l.clip), l.frame) << l.clip;
    } else {
      for (u32 c = 0; c < anim->GetClipCount(); ++c) EXPECT_EQ(anim->GetClipFrame(i32(c)), before[c]) << l.slot;
    }
  }

  auto cinema = Load<MenuCinemaPiece>("Menu_Cinema");
  // Mask 5 has bits 0 and 2 set, which are unlocks 1 and 3. A set bit shows frame 0 and a clear
  // one frame 1.
  cinema->SetUnlockMask(5);
  for (u32 i = 1; i <= 10; ++i) {
    const std::string clip = "kUnlock" + std::to_string(i) + "Clip";
    EXPECT_EQ(Frame(*cinema, clip.c_str()), (i == 1 || i == 3) ? 0u : 1u) << clip;
  }
  cinema->ShowUnlock(4, false);
  EXPECT_EQ(Frame(*cinema, "kMainClip"), 4u);
  EXPECT_EQ(Frame(*cinema, "kUnlockClip"), 1u);
}

TEST_F(EffectTest, UnlockNoticeHoldWindowAndEnd) {
  auto p = Load<MenuUnlockPiece>("Menu_Treat");
  p->ShowMessage(0);
  // The waiting window runs from frame 42 to 161 with both ends included. Frame 162 is past it but
  // not yet the end: done needs the clip's last frame, so between the two the notice is neither
  // waiting nor done.
  const struct {
    u32 frame;
    bool waiting;
  } cases[] = {{0, false}, {41, false}, {42, true}, {100, true}, {161, true}, {162, false}};
  for (const auto& c : cases) {
    SetFrame(*p, "kUnlockNoticeClip", c.frame);
    EXPECT_EQ(p->IsNoticeWaiting(), c.waiting) << c.frame;
    EXPECT_FALSE(p->IsNoticeDone());
  }
  SetLast(*p, "kUnlockNoticeClip");
  EXPECT_TRUE(p->IsNoticeDone());
  p->ShowMessage(3);  // not a notice: never waiting, always done
  EXPECT_EQ(Frame(*p, "kMainClip"), 1u);
  EXPECT_EQ(Frame(*p, "kUnlockNoticeClip"), 0u);
  // Frame 100 lies inside the window, so the false below comes from the message shown and not from
  // the clip's position.
  SetFrame(*p, "kUnlockNoticeClip", 100);
  EXPECT_FALSE(p->IsNoticeWaiting());
  EXPECT_TRUE(p->IsNoticeDone());
}

TEST_F(EffectTest, SmallStateRules) {
  auto prompt = Load<EditorPromptPiece>("Editor_Prompt");
  // The main clip starts at 0 so that the first SetPrompt(1) is a real change, which is what
  // rewinds the bump clip.
  SetFrame(*prompt, "kMainClip", 0);
  SetFrame(*prompt, "kLTBumpClip", 5);
  prompt->SetPrompt(1);
  EXPECT_EQ(Frame(*prompt, "kLTBumpClip"), 0u);
  SetFrame(*prompt, "kLTBumpClip", 5);
  prompt->SetPrompt(1);  // already shown: not rewound again
  EXPECT_EQ(Frame(*prompt, "kLTBumpClip"), 5u);

  auto preview = Load<PreviewImageBkgrdPiece>("PreviewImageBkgrd");
  // The frame is the number less 3 and never below 0: 3 gives 0, 4 gives 1 and 7 gives 4.
  for (auto [n, frame] : {std::pair{0u, 0u}, {3u, 0u}, {4u, 1u}, {7u, 4u}}) {
    preview->SetMainFrame(n);
    EXPECT_EQ(Frame(*preview, "kMainClip"), frame) << n;
  }

  auto hat = Load<PickupHatPiece>("Pickup_Hat");
  hat->Touch();
  EXPECT_EQ(Frame(*hat, "kMainClip"), 1u);
  SetFrame(*hat, "kHatTouchedClip", 6);
  hat->Touch();  // later touches do nothing
  EXPECT_EQ(Frame(*hat, "kHatTouchedClip"), 6u);
  // Returning the main clip to 0 makes the hat touchable again, and the next touch rewinds the
  // touched clip from 6.
  hat->SetMainFrameTo0();
  hat->Touch();
  EXPECT_EQ(Frame(*hat, "kHatTouchedClip"), 0u);

  auto bubble = Load<AcidBubblePiece>("AcidBubble");
  EXPECT_FALSE(bubble->IsPopDone());  // not popped yet, even though the pop clip may be at its end
  // FinishPop jumps straight to the end, so the pop is done without any Update.
  bubble->FinishPop();
  EXPECT_EQ(Frame(*bubble, "kPopClip"), Count(*bubble, "kPopClip") - 1);
  EXPECT_TRUE(bubble->IsPopDone());

  auto popup = Load<GiftShopPopupPiece>("GiftShop_PopUp");
  popup->SetState(2);
  EXPECT_EQ(Frame(*popup, "kStatesClip"), 2u);
  EXPECT_FALSE(popup->IsTutorialOnDone());
  EXPECT_TRUE(popup->IsTutorialOffDone());  // the off part is not shown
  // The main frame decides which part is shown, and the part that is not shown counts as done.
  // Changing the frame therefore swaps both answers while the states clip stays as it was.
  popup->SetMainFrameTo1();
  EXPECT_TRUE(popup->IsTutorialOnDone());
  EXPECT_FALSE(popup->IsTutorialOffDone());

  auto banner = Load<GoldenHatFightPiece>("GoldenHatFight");
  banner->SetMainFrameTo0();
  EXPECT_FALSE(banner->IsMainDone());
  // Seventy steps of 1/30 are about 2.3 seconds, enough for the banner to run out.
  for (int i = 0; i < 70; ++i) banner->Update(1.0f / 30);
  EXPECT_TRUE(banner->IsMainDone());
}

TEST_F(EffectTest, ScreenPanelsDrawScaledThroughTheScreenCamera) {
  auto banner = Load<GoldenHatFightPiece>("GoldenHatFight");
  ASSERT_EQ(banner->DrawAt(0, 0, m_Camera.get(), false, 0, 0xFFFFFFFF, 0, 0), 0);
  ASSERT_FALSE(m_Device->draws.empty());
  // The entry is copied and not referenced, since Forget below discards the recorder's list.
  const DrawRecorder::Draw plain = m_Device->draws.front();
  m_Device->Forget();
  ASSERT_EQ(banner->Draw(), 0);
  ASSERT_FALSE(m_Device->draws.empty());
  EXPECT_FLOAT_EQ(m_Device->draws.front().depth, -935000);
  EXPECT_FLOAT_EQ(m_Device->draws.front().world.m[0][0], 1.5f * plain.world.m[0][0]);
  EXPECT_FLOAT_EQ(m_Device->draws.front().world.m[1][1], 1.5f * plain.world.m[1][1]);

  auto cinema = Load<MenuCinemaPiece>("Menu_Cinema");
  ASSERT_EQ(cinema->DrawAt(0, 0, m_Camera.get(), false, 0, 0xFFFFFFFF, 0, 0), 0);
  // The recorder still holds the banner's draw in front, so the cinema's reference is taken from
  // the back, and it is compared with the back again after its scaled draw.
  const DrawRecorder::Draw cinemaPlain = m_Device->draws.back();
  m_Device->Forget();
  // The cinema takes its depth from the caller and is scaled by 2, while the banner brings its own
  // depth and a scale of 1.5.
  ASSERT_EQ(cinema->Draw(-700000), 0);
  EXPECT_FLOAT_EQ(m_Device->draws.front().depth, -700000);
  EXPECT_FLOAT_EQ(m_Device->draws.back().world.m[0][0], 2 * cinemaPlain.world.m[0][0]);

  // The camera is a global that other tests use too, so it has to be put back. The check in
  // between is an EXPECT for that reason: a failed ASSERT would return and leave it null.
  ScreenCameraNode* camera = g_ScreenCamera;
  g_ScreenCamera = nullptr;  // before the start-up made one: nothing is drawn
  EXPECT_EQ(cinema->Draw(-700000), 1);
  g_ScreenCamera = camera;
}

}  // namespace
