// The pieces of several folders whose operations follow a rule with numbers: directions to frames,
// modes, signs and kinds to clips, frame windows of the done queries, the conveyor's wrapping, the
// cash register's and saucer's numbers, the small pieces' frame tables and the screen panels' fixed
// placements, on the generated data.
#include <functional>
#include <string>

#include "GeneratedPieceTestSupport.h"
#include "PieceDataTestSupport.h"
#include "PieceViewTestSupport.h"
#include "Pieces/Creatures/CreaturePieces.h"
#include "Pieces/Effects/FXPieces.h"
#include "Pieces/Effects/ScreenEffectPieces.h"
#include "Pieces/Effects/SparklePieces.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/Hud/HudPieces.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "Pieces/Objects/HorsePieces.h"
#include "Pieces/Objects/MissilePieces.h"
#include "Pieces/Objects/PickupPieces.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"
#include "Pieces/Objects/TurretPieces.h"
#include "Pieces/Objects/VehiclePieces.h"
#include "Pieces/World/AcidBubblePieces.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/CubePieces.h"
#include "Pieces/World/DecorPieces.h"
#include "Pieces/World/DoorPieces.h"
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/LaserPieces.h"
#include "Pieces/World/MechanismPieces.h"
#include "Pieces/World/StorePieces.h"
#include "Pieces/World/TeleportPieces.h"
#include "Pieces/World/TutorialPieces.h"

namespace {
// Marks a direction that must leave the clip alone. The loop replaces it with the start frame
// before comparing, so the marker itself is not compared with a real frame.
constexpr u32 kUnchanged = 0xFFFFFFFFu;
// It has to lie inside the conveyor's 24-frame loop, because a frame past the end is held at the
// last one, and it must differ from the 7 and 6 that the conveyor cases expect.
constexpr u32 kStartFrame = 17;  // a frame no rule gives, to tell "unchanged" apart
// The update counts in the tests assume this step: a 12-frame bounce, for example, must take at
// least 11 updates of it.
constexpr f32 kFrame = 1.0f / 30.0f;

using PieceClipRulesTest = GeneratedPieceTest;
using PieceRulesTest = PieceViewTest;
using PieceRecordRulesTest = PieceDataTest;

// The clips are named by strings here and looked up by the helpers Frame, SetFrame, Count and
// Playing. The tests read frames straight after a call unless playback itself is checked, so most
// of the expected values do not depend on time.
TEST_F(PieceClipRulesTest, ArrowsDoorsBoomerangsAndButtons) {
  auto arrow = Load<ArrowPiece>("ArrowSign");
  // Directions are single bits: 1, 2, 4 and 8 give the frames 2, 3, 1 and 0. The order of the rows
  // matters: 3 and 16 are no direction and keep the old frame, so placed after 4 instead of 8 they
  // would find 1.
  for (auto [dir, frame] : {std::pair{1u, 2u}, {2u, 3u}, {4u, 1u}, {8u, 0u}, {3u, 0u}, {16u, 0u}}) {
    arrow->SetDirection(dir);
    EXPECT_EQ(Frame(*arrow, "kArrowDirClip"), frame) << dir;  // 3 and 16 leave 0 from dir 8
  }

  auto door = Load<BossDoorPiece>("door_BossDoor");
  door->SetOpenCloseFrameTo1();
  SetPlaying(*door, "kOpenCloseClip", false, false);
  door->AdvanceOpenCloseFrom0();  // at 1: nothing
  EXPECT_EQ(Frame(*door, "kOpenCloseClip"), 1u);
  door->SetOpenCloseFrameTo0();
  door->AdvanceOpenCloseFrom0();
  EXPECT_EQ(Frame(*door, "kOpenCloseClip"), 1u);
  // The clip stands at 1 already, so without this step back to 0 a call that did nothing would
  // pass the next check as well.
  door->SetOpenCloseFrameTo0();
  door->ForceOpenCloseFrame1();
  EXPECT_EQ(Frame(*door, "kOpenCloseClip"), 1u);

  auto boomerang = Load<BoomerangPiece>("boomerang");
  // Nothing has been called since the load, so a fresh boomerang must already be flying. Land both
  // stops that clip and moves the main clip to 1.
  EXPECT_TRUE(Playing(*boomerang, "kBoomerangFlyClip"));
  boomerang->Land();
  EXPECT_FALSE(Playing(*boomerang, "kBoomerangFlyClip"));
  EXPECT_EQ(Frame(*boomerang, "kMainClip"), 1u);

  auto bullet = Load<BulletPiece>("Bullet");
  // Any frame other than 0 would do here; it makes a rewind by PlayMainAnim visible.
  SetFrame(*bullet, "kMainAnimClip", 4);
  bullet->PlayMainAnim();
  EXPECT_EQ(Frame(*bullet, "kMainAnimClip"), 4u);  // not rewound
  EXPECT_TRUE(Playing(*bullet, "kMainAnimClip"));
  bullet->SetMainAnimToEnd();
  EXPECT_EQ(Frame(*bullet, "kMainAnimClip"), Count(*bullet, "kMainAnimClip") - 1);

  auto button = Load<ButtonPiece>("buttons");
  // Both clips start away from 0, so that a rewind shows. Type 4 may rewind only the ball pass
  // clip; the weapon swap clip has to keep its 5 until type 9 is chosen.
  SetFrame(*button, "kBallPassClip", 5);
  SetFrame(*button, "kWeapSwapClip", 5);
  button->SetButtonType(4);
  EXPECT_EQ(Frame(*button, "kButtonTypeClip"), 4u);
  EXPECT_EQ(Frame(*button, "kBallPassClip"), 0u);
  EXPECT_EQ(Frame(*button, "kWeapSwapClip"), 5u);
  button->SetButtonType(9);
  EXPECT_EQ(Frame(*button, "kWeapSwapClip"), 0u);
  EXPECT_FALSE(button->IsWeapSwapDone());
  // Twenty steps of a thirtieth are about two thirds of a second. The check after them holds only
  // if the swap clip is really playing after type 9, not just standing at 0.
  for (int i = 0; i < 20; ++i) button->Update(1.0f / 30);
  EXPECT_TRUE(button->IsWeapSwapDone());
  button->SetButtonType(6);
  EXPECT_EQ(Frame(*button, "kButtonTypeClip"), 6u);
  // Two different frames, so that a getter reading the other loop's clip would fail.
  SetFrame(*button, "kPLoop1Clip", 3);
  SetFrame(*button, "kPloop2Clip", 8);
  EXPECT_EQ(button->GetPLoop1Frame(), 3u);
  EXPECT_EQ(button->GetPloop2Frame(), 8u);
  // The sign over a player sizes its key name by a pulse table of 16 frames whose last entry is
  // small: a longer loop would hold the name at that size for every frame past the table.
  EXPECT_EQ(Count(*button, "kPLoop1Clip"), 16u);
  EXPECT_EQ(Count(*button, "kPloop2Clip"), 16u);
}

TEST_F(PieceClipRulesTest, SmallRules) {
  auto rock = Load<RockPiece>("RollingRock");
  // The frame is the number modulo 21: 20 stays, 21 wraps to 0 and 44 - 42 leaves 2. The largest
  // u32 leaves 3, which holds only if the remainder is taken unsigned; read as -1 it would give
  // -1.
  for (auto [n, frame] : {std::pair{0u, 0u}, {20u, 20u}, {21u, 0u}, {44u, 2u}, {0xFFFFFFFFu, 0xFFFFFFFFu % 21}}) {
    rock->SetCartMoveFrame(n);
    EXPECT_EQ(Frame(*rock, "kCartMoveClip"), frame) << n;
  }

  auto round = Load<Round2Piece>("round2");
  // The window runs from 26 to 54 with both ends included, and the rows stand on either side of
  // each end. That 55 answers differently from 54 also shows that the clip has more than 55
  // frames.
  for (auto [frame, in] : {std::pair{0u, false}, {25u, false}, {26u, true}, {54u, true}, {55u, false}}) {
    SetFrame(*round, "kRound2Clip", frame);
    EXPECT_EQ(round->IsInRound2Window(), in) << frame;
  }
  round->SetRound2FrameTo0();
  EXPECT_FALSE(round->IsRound2Done());
  // Eighty steps are about 2.7 seconds, enough to play the whole clip from the 0 set above; a
  // shorter loop could stop before the last frame.
  for (int i = 0; i < 80; ++i) round->Update(1.0f / 30);
  EXPECT_TRUE(round->IsRound2Done());

  auto menu = Load<PlayerMenuPiece>("playerselect");
  // Type bits 1, 2 and 4 choose the main frames 2, 1 and 0. The combined types 3 and 7 must come
  // after 4, whose 0 they keep. The show clip is put at 9 in each round because it has to be
  // rewound even by a type that leaves the main frame alone.
  for (auto [type, frame] : {std::pair{1u, 2u}, {2u, 1u}, {4u, 0u}, {3u, 0u}, {7u, 0u}}) {
    SetFrame(*menu, "kAButtonShowClip", 9);
    menu->SetPromptType(type, 99);
    EXPECT_EQ(Frame(*menu, "kMainClip"), frame) << type;  // 3 and 7 keep the keyboard's 0
    EXPECT_EQ(Frame(*menu, "kAButtonShowClip"), 0u);
  }
  // The countdown shows the layout's counting frame and back, whichever layout.
  for (auto [type, layout] : {std::pair{1u, 2u}, {2u, 1u}, {4u, 0u}}) {
    menu->SetPromptType(type, 0);
    menu->ShowCountdown(1);
    EXPECT_EQ(Frame(*menu, "kMainClip"), layout + 3) << type;
    // The second call must not add 3 again: type 1 has layout 2, goes to 5 with the first call and
    // stays at 5. ShowCountdown(0) then takes it back to 2.
    menu->ShowCountdown(1);
    EXPECT_EQ(Frame(*menu, "kMainClip"), layout + 3) << type;
    menu->ShowCountdown(0);
    EXPECT_EQ(Frame(*menu, "kMainClip"), layout) << type;
  }
  // Players count from 0 while the clip names count from 1, so player 3 owns kReady4Clip. The
  // rejected call below passes 5 instead of 2, so that a write to this clip would show.
  menu->SetReady(3, 2);
  EXPECT_EQ(Frame(*menu, "kReady4Clip"), 2u);
  menu->SetReady(4, 5);  // no such player
  EXPECT_EQ(Frame(*menu, "kReady4Clip"), 2u);

  auto plane = Load<PaperAirplanePiece>("paperairplane");
  // The step to 1 shows that a freshly loaded plane stands in state 0, the only state this call
  // leaves.
  plane->EnsurePlaneStatesFrame();
  EXPECT_EQ(Frame(*plane, "kPlaneStatesClip"), 1u);
  EXPECT_FALSE(plane->IsPaperExplodeDone());
  // Exploding moves the states clip to 2, but the explosion is done only when its own clip has
  // ended. FinishPaperExplode brings it there at once, without any updates.
  plane->Explode();
  EXPECT_EQ(Frame(*plane, "kPlaneStatesClip"), 2u);
  EXPECT_FALSE(plane->IsPaperExplodeDone());
  plane->FinishPaperExplode();
  EXPECT_TRUE(plane->IsPaperExplodeDone());
  plane->EnsurePlaneStatesFrame();  // only from state 0
  EXPECT_EQ(Frame(*plane, "kPlaneStatesClip"), 2u);
  plane->ShowActivated();
  EXPECT_FALSE(plane->IsActivatedDone());
  SetLast(*plane, "kActivatedClip");
  EXPECT_TRUE(plane->IsActivatedDone());

  auto rose = Load<RoseThrowFXPiece>("FX_rosethrows");
  rose->PlayMainAnim();
  // Lets the clip run on from its start, so that the checks below show StopMainAnim rewinding as
  // well as stopping.
  rose->Update(0.2f);
  rose->StopMainAnim();
  EXPECT_FALSE(Playing(*rose, "kMainAnimClip"));
  EXPECT_EQ(Frame(*rose, "kMainAnimClip"), 0u);

  auto missile = Load<MissilePiece>("Missile");
  // The run begins at frame 1, not 0; no update lies between the call and the check that could
  // have moved it.
  missile->PlayMain();
  EXPECT_TRUE(Playing(*missile, "kMainClip"));
  EXPECT_EQ(Frame(*missile, "kMainClip"), 1u);
}

TEST_F(PieceClipRulesTest, JailCellLampsAndCinemaUnlocks) {
  auto tv = Load<JailCellTVPiece>("Jailcell_TVs");
  // One call and the single clip it may change. The flag a chooses SetAClipFrame or SetWClipFrame,
  // whose frames are opposite: on gives 0 for an A clip but 1 for a W clip. Slots count from 0 and
  // names from 1, so slot 29 is A30 and slot 12 is W13; slot 30 and slot 13 are the first ones
  // refused. Players 1 and 3 both reach the P2 clips.
  struct Lamp {
    u32 player, slot;
    bool on, a;
    const char* clip;  // null: nothing changes
    u32 frame;
  };
  const Lamp lamps[] = {
      {0, 0, true, true, "kP1A1", 0},    {0, 0, false, true, "kP1A1", 1},  {3, 29, true, true, "kP2A30", 0},
      {1, 29, false, true, "kP2A30", 1}, {0, 30, true, true, nullptr, 0},  {0, 12, true, false, "kP1W13", 1},
      {1, 0, false, false, "kP2W1", 0},  {1, 13, true, false, nullptr, 0},
  };
  for (const Lamp& l : lamps) {
    const FlashObject* anim = tv->GetAnim();
    // Keeps the frame of every clip, because a refused slot must leave all of them alone, and a
    // wrong index could land on any clip of the animation.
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
  // The mask 5 is 101b, so bits 0 and 2 are set, which are the unlocks 1 and 3. A set bit gives
  // frame 0 and a clear one frame 1, so the other eight clips expect 1.
  cinema->SetUnlockMask(5);
  for (u32 i = 1; i <= 10; ++i) {
    const std::string clip = "kUnlock" + std::to_string(i) + "Clip";
    EXPECT_EQ(Frame(*cinema, clip.c_str()), (i == 1 || i == 3) ? 0u : 1u) << clip;
  }
  // The number goes to the main clip unchanged, and false shows as frame 1 of the unlock clip, the
  // same way round as a clear bit of the mask.
  cinema->ShowUnlock(4, false);
  EXPECT_EQ(Frame(*cinema, "kMainClip"), 4u);
  EXPECT_EQ(Frame(*cinema, "kUnlockClip"), 1u);
}

TEST_F(PieceClipRulesTest, SmallStateRules) {
  auto prompt = Load<EditorPromptPiece>("Editor_Prompt");
  // Starts from prompt 0, so that the first SetPrompt(1) is a real change; only a change may
  // rewind the bump clip.
  SetFrame(*prompt, "kMainClip", 0);
  SetFrame(*prompt, "kLTBumpClip", 5);
  prompt->SetPrompt(1);
  EXPECT_EQ(Frame(*prompt, "kLTBumpClip"), 0u);
  SetFrame(*prompt, "kLTBumpClip", 5);
  prompt->SetPrompt(1);  // already shown: not rewound again
  EXPECT_EQ(Frame(*prompt, "kLTBumpClip"), 5u);

  auto preview = Load<PreviewImageBkgrdPiece>("PreviewImageBkgrd");
  // The frame is the number less 3, held at 0 below that: 7 gives 4, 4 gives 1 and 3 gives 0. The
  // row for 0 guards against an unsigned subtraction wrapping round to a huge frame.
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
  // Putting the main clip back to 0 is what lets the hat be touched again; the next touch then
  // rewinds the touched clip from the 6 left above.
  hat->SetMainFrameTo0();
  hat->Touch();
  EXPECT_EQ(Frame(*hat, "kHatTouchedClip"), 0u);

  auto bubble = Load<AcidBubblePiece>("AcidBubble");
  EXPECT_FALSE(bubble->IsPopDone());  // not popped yet, even though the pop clip may be at its end
  // This call is enough by itself: it puts the pop clip on its last frame and leaves the bubble
  // counted as popped, with no update in between.
  bubble->FinishPop();
  EXPECT_EQ(Frame(*bubble, "kPopClip"), Count(*bubble, "kPopClip") - 1);
  EXPECT_TRUE(bubble->IsPopDone());

  auto popup = Load<GiftShopPopupPiece>("GiftShop_PopUp");
  popup->SetState(2);
  EXPECT_EQ(Frame(*popup, "kStatesClip"), 2u);
  EXPECT_FALSE(popup->IsTutorialOnDone());
  EXPECT_TRUE(popup->IsTutorialOffDone());  // the off part is not shown
  // Swaps the part that is shown. The on part now counts as done because it is hidden, and the off
  // part is shown with its clip still to play.
  popup->SetMainFrameTo1();
  EXPECT_TRUE(popup->IsTutorialOnDone());
  EXPECT_FALSE(popup->IsTutorialOffDone());

  auto banner = Load<GoldenHatFightPiece>("GoldenHatFight");
  banner->SetMainFrameTo0();
  EXPECT_FALSE(banner->IsMainDone());
  // Seventy steps are about 2.3 seconds, time enough for the main clip to play from 0 to its end.
  for (int i = 0; i < 70; ++i) banner->Update(1.0f / 30);
  EXPECT_TRUE(banner->IsMainDone());
}

// Each panel is first drawn plainly through the base as a measure, then through its own Draw. The
// comparison is by ratio, so the test need not know the sizes in the animation, only the factor
// that the panel adds.
TEST_F(PieceClipRulesTest, ScreenPanelsDrawScaledThroughTheScreenCamera) {
  auto banner = Load<GoldenHatFightPiece>("GoldenHatFight");
  ASSERT_EQ(banner->DrawAt(0, 0, m_Camera.get(), false, 0, 0xFFFFFFFF, 0, 0), 0);
  ASSERT_FALSE(m_Device->draws.empty());
  // A copy, not a reference, because Forget empties the list that the record comes from.
  const DrawRecorder::Draw plain = m_Device->draws.front();
  m_Device->Forget();
  ASSERT_EQ(banner->Draw(), 0);
  ASSERT_FALSE(m_Device->draws.empty());
  EXPECT_FLOAT_EQ(m_Device->draws.front().depth, -935000);
  EXPECT_FLOAT_EQ(m_Device->draws.front().world.m[0][0], 1.5f * plain.world.m[0][0]);
  EXPECT_FLOAT_EQ(m_Device->draws.front().world.m[1][1], 1.5f * plain.world.m[1][1]);

  auto cinema = Load<MenuCinemaPiece>("Menu_Cinema");
  ASSERT_EQ(cinema->DrawAt(0, 0, m_Camera.get(), false, 0, 0xFFFFFFFF, 0, 0), 0);
  // The last draw serves as the measure here, and is compared with the last draw of the panel's
  // own run below. That works as long as both runs put out the same clips in the same order.
  const DrawRecorder::Draw cinemaPlain = m_Device->draws.back();
  m_Device->Forget();
  ASSERT_EQ(cinema->Draw(-700000), 0);
  EXPECT_FLOAT_EQ(m_Device->draws.front().depth, -700000);
  EXPECT_FLOAT_EQ(m_Device->draws.back().world.m[0][0], 2 * cinemaPlain.world.m[0][0]);

  m_Services.Set(g_ScreenCamera, nullptr);  // before the start-up made one: nothing is drawn
  // Draw answers 1 when it drew nothing, against 0 for a finished draw.
  EXPECT_EQ(cinema->Draw(-700000), 1);
}

// All three pieces turn the direction bits 1, 2, 4 and 8 into the frames 0, 2, 3 and 1. They
// differ for other numbers: the spike falls back to frame 0, while the teleport and the puff keep
// the frame they have.
TEST_F(PieceRulesTest, DirectionsToFrames) {
  SpikePiece spike;
  TeleportFXPiece teleport;
  ColorpuffFXPiece puff;
  LoadGenerated(spike, "Spiketrap");
  LoadGenerated(teleport, "TeleportFX");
  LoadGenerated(puff, "FX_Colorpuff");
  // Gives pieces of different classes one shape. Their setters have different names, so each is
  // wrapped in a function, while the clip is read through the base. The functions hold the pieces
  // by reference, so the pieces must outlive the rows.
  struct Row {
    const char* piece;
    BasePiece* base;
    i32 clip;
    std::function<void(u32)> set;
    u32 expected[10];  // for directions 0 to 9; kUnchanged: the frame stays
  };
  const Row rows[] = {
      {"spike", &spike, SpikePiece::kMainClip, [&](u32 d) { spike.SetMainFrame(d); }, {0, 0, 2, 0, 3, 0, 0, 0, 1, 0}},
      {"teleport",
       &teleport,
       TeleportFXPiece::kMainClip,
       [&](u32 d) { teleport.SetDirection(d); },
       {kUnchanged, 0, 2, kUnchanged, 3, kUnchanged, kUnchanged, kUnchanged, 1, kUnchanged}},
      {"colour puff",
       &puff,
       ColorpuffFXPiece::kMainClip,
       [&](u32 d) { puff.SetDirection(d); },
       {kUnchanged, 0, 2, kUnchanged, 3, kUnchanged, kUnchanged, kUnchanged, 1, kUnchanged}},
  };
  for (const Row& row : rows) {
    FlashObject* anim = row.base->GetAnim();
    for (u32 d = 0; d < 10; ++d) {
      // From two different frames, so that "unchanged" cannot pass by chance.
      for (u32 start : {0u, anim->GetClipFrameCount(row.clip) - 1}) {
        anim->SetClipFrame(row.clip, start);
        row.set(d);
        // For direction 3 started from the last frame, the teleport must still show that last
        // frame, while the spike must show 0.
        const u32 want = row.expected[d] == kUnchanged ? start : row.expected[d];
        EXPECT_EQ(anim->GetClipFrame(row.clip), want) << row.piece << " direction " << d << " from " << start;
      }
    }
  }
}

// In each part an argument chooses one clip out of a group. The whole group is reset before each
// call and read afterwards, so the test sees both that the right clip is reached and that its
// neighbours are left alone.
TEST_F(PieceRulesTest, ModesSignsAndKindsToTheirClips) {
  MiniTutorialGuyPiece guy;
  TutorialSignPiece sign;
  ShufflePiece shuffle;
  LoadGenerated(guy, "MiniTutorialGuy");
  LoadGenerated(sign, "TutorialSigns");
  LoadGenerated(shuffle, "ShuffleBlock");

  // The position in this list is the mode, so the order must be kept. The loop also runs mode 9,
  // which has no entry: it moves the quick rules clip to 9 but may start none of these nine.
  const i32 rules[9] = {MiniTutorialGuyPiece::kColorRulesClip, MiniTutorialGuyPiece::kKingRulesClip,
                        MiniTutorialGuyPiece::kGoldRulesClip,  MiniTutorialGuyPiece::kSoulRulesClip,
                        MiniTutorialGuyPiece::kClassRulesClip, MiniTutorialGuyPiece::kMuckleRulesClip,
                        MiniTutorialGuyPiece::kHorseRulesClip, MiniTutorialGuyPiece::kChallengeDropClip,
                        MiniTutorialGuyPiece::kBallRulesClip};
  for (u32 mode = 0; mode < 10; ++mode) {
    // Stops all nine first, as the clip started in the round before could otherwise still be
    // playing and would break the check against m == mode.
    for (i32 clip : rules) guy.GetAnim()->SetClipPlaying(clip, false, false);
    guy.ShowRules(mode);
    EXPECT_EQ(guy.GetAnim()->GetClipFrame(MiniTutorialGuyPiece::kQuickRulesClip), mode);
    for (u32 m = 0; m < 9; ++m) EXPECT_EQ(guy.GetAnim()->IsClipPlaying(rules[m]), m == mode) << mode << " " << m;
  }
  guy.SetGemStrawberryFrame(true);
  EXPECT_EQ(guy.GetAnim()->GetClipFrame(MiniTutorialGuyPiece::kGemStrawberryClip), 1u);

  // A sign with a loop also has a getter of its own for that loop's frame. The -1 equals no clip,
  // so for such a sign all six loops are expected to stay at 0.
  struct SignRow {
    u32 sign;
    i32 loop;  // -1 none
    std::function<u32()> get;
  };
  const SignRow signs[] = {
      {0, TutorialSignPiece::kThrowLoopClip, [&] { return sign.GetThrowLoopFrame(); }},
      {7, TutorialSignPiece::kBoatLoopClip, [&] { return sign.GetBoatLoopFrame(); }},
      {8, TutorialSignPiece::kHelpLoopClip, [&] { return sign.GetHelpLoopFrame(); }},
      {9, TutorialSignPiece::kRockThrowLoopClip, [&] { return sign.GetRockThrowLoopFrame(); }},
      {10, TutorialSignPiece::kHorseLoopClip, [&] { return sign.GetHorseLoopFrame(); }},
      {11, TutorialSignPiece::kSlideLoopClip, [&] { return sign.GetSlideLoopFrame(); }},
      {3, -1, nullptr},
  };
  const i32 loops[6] = {TutorialSignPiece::kThrowLoopClip, TutorialSignPiece::kBoatLoopClip,
                        TutorialSignPiece::kHelpLoopClip,  TutorialSignPiece::kRockThrowLoopClip,
                        TutorialSignPiece::kHorseLoopClip, TutorialSignPiece::kSlideLoopClip};
  for (const SignRow& row : signs) {
    for (i32 clip : loops) sign.GetAnim()->SetClipFrame(clip, 0);
    // The 25 must arrive as frame 12 in the sign's own loop, and the other five loops must keep
    // the 0 set just above.
    sign.SetSign(row.sign, 25);
    EXPECT_EQ(sign.GetAnim()->GetClipFrame(TutorialSignPiece::kMainClip), row.sign);
    for (i32 clip : loops) EXPECT_EQ(sign.GetAnim()->GetClipFrame(clip), clip == row.loop ? 12u : 0u) << row.sign;
    // The row without a loop holds an empty function, and calling that would throw.
    if (row.get) {
      EXPECT_EQ(row.get(), 12u) << row.sign;
    }
  }

  // The position is the kind here too. Kind 3 is a valid main frame without an entry, so after it
  // all three clips must still stand at 0.
  const i32 kinds[3] = {ShufflePiece::kWoodSettle, ShufflePiece::kFromLeft, ShufflePiece::kFromRight};
  for (u32 kind = 0; kind < 4; ++kind) {
    for (i32 clip : kinds) shuffle.GetAnim()->SetClipFrame(clip, 0);
    shuffle.SetShuffle(kind, 6);
    EXPECT_EQ(shuffle.GetAnim()->GetClipFrame(ShufflePiece::kMainClip), kind);
    for (u32 k = 0; k < 3; ++k) EXPECT_EQ(shuffle.GetAnim()->GetClipFrame(kinds[k]), k == kind ? 6u : 0u);
  }
}

// A done query has to ask the clip that the main state shows. The tests therefore hold the clips
// at known ends and move only the state, so that a changed answer can come from the state alone.
TEST_F(PieceRulesTest, DoneQueriesLookAtTheClipTheStateShows) {
  WallHuggerPiece hugger;
  SparklePiece sparkle;
  TriggerBlockFXPiece trigger;
  StoreDoorGuardPiece guard;
  LoadGenerated(hugger, "WallHugger");
  LoadGenerated(sparkle, "Sparkle");
  LoadGenerated(trigger, "TriggerBlock_FX");
  LoadGenerated(guard, "giftshopdoor_guard");

  // The wall hugger: warning frames 4 to 7, exploding 8 to 11, with both clips at their ends.
  SetClipToLastFrame(hugger.GetAnim(), WallHuggerPiece::kWarningClip);
  SetClipToLastFrame(hugger.GetAnim(), WallHuggerPiece::kExplodeClip);
  for (u32 orient = 0; orient < 12; ++orient) {
    hugger.SetOrientFrame(orient);
    EXPECT_EQ(hugger.IsWarningDone(), orient >= 4 && orient <= 7) << orient;
    EXPECT_EQ(hugger.IsExplodeDone(), orient >= 8) << orient;
  }
  // The state is right for a warning, but its clip is back at 3: the window of frames alone must
  // not make the query true.
  hugger.SetOrientFrame(5);
  hugger.GetAnim()->SetClipFrame(WallHuggerPiece::kWarningClip, 3);
  EXPECT_FALSE(hugger.IsWarningDone());

  // Sparkle and trigger block: one clip at its end, the other at its start.
  SetClipToLastFrame(sparkle.GetAnim(), SparklePiece::kSparkleClip);
  sparkle.GetAnim()->SetClipFrame(SparklePiece::kAllGemsClip, 0);
  // Frame 1 answers by the gems clip, which is held at its start, so it is not done. Frames 0 and
  // 2 are done while the sparkle clip stands at its end.
  const bool sparkleDone[3] = {true, false, true};
  for (u32 frame = 0; frame < 3; ++frame) {
    sparkle.SetMainFrame(frame);
    EXPECT_EQ(sparkle.IsDone(), sparkleDone[frame]) << frame;
  }
  SetClipToLastFrame(trigger.GetAnim(), TriggerBlockFXPiece::kWipeClip);
  trigger.GetAnim()->SetClipFrame(TriggerBlockFXPiece::kReappearClip, 0);
  // Main frame 0 asks the wipe clip, which is at its end, and frame 1 the reappear clip, which is
  // at its start.
  trigger.SetMainFrameTo0();
  EXPECT_TRUE(trigger.IsDone());
  trigger.SetMainFrameTo1();
  EXPECT_FALSE(trigger.IsDone());

  // The guard's bubble counts only while it appears.
  EXPECT_FALSE(guard.IsSpeechAppearDone());  // main clip at 0
  guard.StartSpeechAppear();
  EXPECT_FALSE(guard.IsSpeechAppearDone());
  SetClipToLastFrame(guard.GetAnim(), StoreDoorGuardPiece::kSpeechAppearClip);
  EXPECT_TRUE(guard.IsSpeechAppearDone());
  // The appear clip was last put at its end, yet the query must turn false again, because the main
  // clip has moved on to 2.
  guard.StartSpeechDisappear();
  EXPECT_EQ(guard.GetAnim()->GetClipFrame(StoreDoorGuardPiece::kMainClip), 2u);
  EXPECT_FALSE(guard.IsSpeechAppearDone());
  guard.SetGuardLoopFrame(true);
  EXPECT_EQ(guard.GetAnim()->GetClipFrame(StoreDoorGuardPiece::kGuardLoopClip), 46u);
}

TEST_F(PieceRulesTest, ConveyorCashRegisterAndSaucerNumbers) {
  ConveyorPiece belt;
  CashRegisterPiece till;
  CatUFOPiece saucer;
  LoadGenerated(belt, "conveyer_block");
  LoadGenerated(till, "cashregister");
  LoadGenerated(saucer, "catUFO");

  using C = ConveyorPiece;
  FlashObject* anim = belt.GetAnim();
  // The lengths are read from the animation, since the checks below take remainders by them. The
  // two asserts end the test before a length of 0 could cause a division by zero.
  const u32 bounce = anim->GetClipFrameCount(C::kBounceLoopClip), wheel = anim->GetClipFrameCount(C::kWheelLoopClip);
  ASSERT_GT(bounce, 0u);
  ASSERT_GT(wheel, 0u);
  // The last three fields are the expected frames. Those of the bounce and wheel loops are not
  // listed, as the loop works them out from the frame passed in.
  struct Case {
    u32 dir, frame, main, left, right;
  };
  // Direction 4 drives the left loop and 8 the right one, each leaving the other at 17. Direction
  // 1 is neither, so the main clip keeps the 5 set in the loop and both sides keep 17.
  const Case cases[] = {
      {4, 7, 1, 7, kStartFrame},
      {8, 7, 0, kStartFrame, 7},
      {1, 7, 5, kStartFrame, kStartFrame},
      {4, 30, 1, 6, kStartFrame},  // the belt's looping clip of 24 frames wraps 30 round to 6
  };
  for (const Case& c : cases) {
    for (i32 clip : {C::kMainClip, C::kLeftLoopClip, C::kRightLoopClip}) anim->SetClipFrame(clip, kStartFrame);
    // Replaces the 17 that the main clip was just given. Directions 4 and 8 lead to 1 and 0, so a
    // 5 left behind would show that the call did not write.
    anim->SetClipFrame(C::kMainClip, 5);
    belt.SetDirection(c.dir, c.frame);
    EXPECT_EQ(anim->GetClipFrame(C::kMainClip), c.main) << c.dir;
    EXPECT_EQ(anim->GetClipFrame(C::kLeftLoopClip), c.left) << c.dir;
    EXPECT_EQ(anim->GetClipFrame(C::kRightLoopClip), c.right) << c.dir;
    // The bounce and the wheels follow the frame in every case, even for direction 1, which moves
    // neither side loop. Each wraps by its own length.
    EXPECT_EQ(anim->GetClipFrame(C::kBounceLoopClip), c.frame % bounce) << c.dir;
    EXPECT_EQ(anim->GetClipFrame(C::kWheelLoopClip), c.frame % wheel) << c.dir;
  }

  // The amount is split into digits: 47 / 10 = 4 goes to the B clip and 47 % 10 = 7 to the 1 clip.
  // Showing an amount also has the cash pop playing from frame 0.
  till.ShowAmount(47);
  EXPECT_EQ(till.GetAnim()->GetClipFrame(CashRegisterPiece::kNumbersBClip), 4u);
  EXPECT_EQ(till.GetAnim()->GetClipFrame(CashRegisterPiece::kNumbers1Clip), 7u);
  EXPECT_EQ(till.GetCashPopFrame(), 0u);
  EXPECT_TRUE(till.GetAnim()->IsClipPlaying(CashRegisterPiece::kCashPopClip));

  // An odd length rounds down here: 21 frames would give 10. The middle itself counts as past, so
  // half - 1 is the last frame that answers false.
  const u32 half = saucer.GetAnim()->GetClipFrameCount(CatUFOPiece::kLeftClip) / 2;
  saucer.ShowLeftStates();
  EXPECT_FALSE(saucer.IsLeftPastHalf());
  EXPECT_EQ(saucer.GetAnim()->GetClipFrame(CatUFOPiece::kLeftStatesClip), 1u);
  saucer.GetAnim()->SetClipFrame(CatUFOPiece::kLeftClip, half - 1);
  EXPECT_FALSE(saucer.IsLeftPastHalf());
  saucer.GetAnim()->SetClipFrame(CatUFOPiece::kLeftClip, half);
  EXPECT_TRUE(saucer.IsLeftPastHalf());
  // Only the left clip was moved, so the right query must still answer by its own.
  EXPECT_FALSE(saucer.IsRightPastHalf());
}

TEST_F(PieceRecordRulesTest, BallsDartsAndBlocksStepThroughTheirClips) {
  // A dodgeball rests again once its bounce has played, and ignores bounces while it shrinks.
  auto ball = Load<DodgeballPiece>("DodgeballPiece");
  FlashObject* b = ball->GetAnim();
  ball->Bounce();
  EXPECT_EQ(b->GetClipFrame(DodgeballPiece::kMainClip), 1u);
  // Counts the updates until the ball is back at main frame 0. The limit of 100 ends the loop if
  // that does not happen, and the check after it then fails instead of the test hanging.
  int updates = 0;
  while (b->GetClipFrame(DodgeballPiece::kMainClip) == 1 && ++updates < 100) ball->Update(kFrame);
  EXPECT_EQ(b->GetClipFrame(DodgeballPiece::kMainClip), 0u);
  EXPECT_GE(updates, 11);  // the 12-frame bounce plays out first
  ball->ShowShrink();
  // A bounce accepted during the shrink would restart this clip, so the 5 must still be there
  // after the call.
  b->SetClipFrame(DodgeballPiece::kBounceClip, 5);
  ball->Bounce();
  EXPECT_EQ(b->GetClipFrame(DodgeballPiece::kMainClip), 2u);
  EXPECT_EQ(b->GetClipFrame(DodgeballPiece::kBounceClip), 5u);
  ball->FinishShrink();
  EXPECT_TRUE(b->IsClipAtLastFrame(DodgeballPiece::kShrinkClip));

  auto dart = Load<DartPiece>("DartPiece");
  FlashObject* d = dart->GetAnim();
  dart->ShowDartMiss();
  EXPECT_EQ(d->GetClipFrame(DartPiece::kMainClip), 3u);
  EXPECT_FALSE(dart->IsDartMissDone());
  for (int i = 0; i < 30; ++i) dart->Update(kFrame);
  EXPECT_TRUE(dart->IsDartMissDone());
  // The miss has just played out, so the false answer two lines on shows that the fall is judged
  // by its own clip.
  dart->ShowDartFall();
  EXPECT_EQ(d->GetClipFrame(DartPiece::kMainClip), 2u);
  EXPECT_FALSE(dart->IsDartFallDone());

  auto block = Load<ExplodingBlockPiece>("ExplodingBlockPiece");
  FlashObject* x = block->GetAnim();
  block->StartGrow();
  EXPECT_EQ(x->GetClipFrame(ExplodingBlockPiece::kMainClip), 2u);
  EXPECT_TRUE(x->IsClipPlaying(ExplodingBlockPiece::kGrowClip));
  // The growth runs once; a looping clip would start over instead of resting at its end.
  EXPECT_FALSE(x->IsClipLooping(ExplodingBlockPiece::kGrowClip));
  block->StartExploding();
  EXPECT_EQ(x->GetClipFrame(ExplodingBlockPiece::kMainClip), 0u);
  EXPECT_TRUE(x->IsClipPlaying(ExplodingBlockPiece::kExplodingClip));

  auto lamp = Load<DecorLampPiece>("DecorLampPiece");
  // One number drives both clips, so the lamp and its light stay in step.
  lamp->ShowLightFlicker(6);
  EXPECT_EQ(lamp->GetAnim()->GetClipFrame(DecorLampPiece::kLampLoopClip), 6u);
  EXPECT_EQ(lamp->GetAnim()->GetClipFrame(DecorLampPiece::kLightFlickerClip), 6u);
}

// The expected draws are not written out as numbers. They come from the base drawing the same
// clips with a matrix built here, and the panel's own Draw must then produce the same list of
// records.
TEST_F(PieceRecordRulesTest, ScreenPanelsDrawWithTheirFixedPlacements) {
  struct Case {
    f32 scale, tx, ty, depth;
  };
  // A generic lambda, because each panel is a class of its own. A failed ASSERT leaves only the
  // lambda, so the test goes on with the next panel.
  auto expectDrawnLike = [&](auto& piece, const Case& c) {
    Matrix world;
    world.SetScaling(c.scale, c.scale, 1);
    // Row 3 of the matrix holds the translation, while the scale stands on the diagonal.
    world.m[3][0] = c.tx;
    world.m[3][1] = c.ty;
    auto copy = piece;  // the same clips, drawn through the base with the expected placement
    m_Device->Forget();
    // The cast is needed because a Draw declared in the panel hides the base's overload that takes
    // a matrix.
    ASSERT_EQ(static_cast<BasePiece&>(copy).Draw(world, m_Camera.get(), false, c.depth, 0xFFFFFFFF, 0, 0), 0);
    // Copies the whole list, as the recorder is emptied before the panel draws.
    const auto expected = m_Device->draws;
    ASSERT_FALSE(expected.empty());
    m_Device->Forget();
    ASSERT_EQ(piece.Draw(), 0);
    ASSERT_EQ(m_Device->draws.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      // Compared byte for byte, without a tolerance, so even a 0 against a -0 fails.
      EXPECT_EQ(std::memcmp(m_Device->draws[i].world.Data(), expected[i].world.Data(), sizeof(f32) * 16), 0);
      EXPECT_EQ(m_Device->draws[i].depth, expected[i].depth);
    }
  };
  auto wave = Load<DecolorizerPiece>("DecolorizerPiece");
  expectDrawnLike(*wave, {1.5f, 0, 0, -850000.0f});
  auto param = Load<EditorParamPiece>("EditorParamPiece");
  expectDrawnLike(*param, {2.0f, 0, -0.1f, -949900.0f});

  // Without the screen camera nothing is drawn.
  m_Services.Set(g_ScreenCamera, nullptr);
  EXPECT_EQ(wave->Draw(), 1);
  EXPECT_EQ(param->Draw(), 1);
}

// The rows are chosen at the ends of each rule: the last value before a wrap, the first one after
// it, the largest u32, and numbers that are no direction at all. Several rows rely on the frame
// left by the row before.
TEST_F(PieceRecordRulesTest, SmallPiecesMapTheirArgumentsToFrames) {
  auto beam = Load<LaserBeamPiece>("LaserBeamPiece");
  FlashObject* b = beam->GetAnim();
  // The first four fields are arguments, the last five the expected frames. The horizontal flag
  // gives 1 for any number but 0, as the row with 2 shows. The phase feeds two clips: 20 stays 20
  // modulo 21, and its bits 2 and 3 give 01b, so the curve is 1. The bend wraps at 10, which takes
  // 10 to 0 and leaves 9.
  const struct {
    u8 horizontal;
    u32 loopFrame, phase, bend;
    u32 horz, lazer, loop, helper, curve;
  } beams[] = {
      {0, 7, 45, 25, 0, 7, 3, 5, 3},   // 45 mod 21 = 3, bits 2-3 of 45 (101101b) = 3, 25 mod 10 = 5
      {1, 2, 6, 9, 1, 2, 6, 9, 1},     //
      {2, 0, 20, 10, 1, 0, 20, 0, 1},  // 20 = 10100b
      {1, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0, 0xFFFFFFFFu % 21, 5, 3},
  };
  for (const auto& c : beams) {
    beam->SetBeam(c.horizontal, c.loopFrame, c.phase, c.bend);
    EXPECT_EQ(b->GetClipFrame(LaserBeamPiece::kHorzClip), c.horz) << c.phase;
    EXPECT_EQ(b->GetClipFrame(LaserBeamPiece::kLazerloop), c.lazer) << c.phase;
    EXPECT_EQ(b->GetClipFrame(LaserBeamPiece::kLaserLoopClip), c.loop) << c.phase;
    EXPECT_EQ(b->GetClipFrame(LaserBeamPiece::kBeamHelperClip), c.helper) << c.phase;
    EXPECT_EQ(b->GetClipFrame(LaserBeamPiece::kBeamCurve), c.curve) << c.phase;
  }

  auto laser = Load<LaserPiece>("LaserPiece");
  auto hit = Load<LaserHitPiece>("LaserHitPiece");
  // The laser passes a number that is no direction through as the frame, so 5 gives 5, while the
  // hit falls back to 0. The row for 5 follows the one for 8, which leaves the laser at 0 and the
  // hit at 1, so neither result can be an unchanged frame.
  const struct {
    u32 dir, laserFrame, hitFrame;
  } dirs[] = {{1, 3, 2}, {2, 1, 0}, {4, 2, 1}, {8, 0, 1}, {5, 5, 0}, {0, 0, 0}};
  for (const auto& c : dirs) {
    laser->SetDirFrame(c.dir);
    hit->SetMainFrame(c.dir);
    EXPECT_EQ(laser->GetAnim()->GetClipFrame(LaserPiece::kDirClip), c.laserFrame) << c.dir;
    EXPECT_EQ(hit->GetAnim()->GetClipFrame(LaserHitPiece::kMainClip), c.hitFrame) << c.dir;
  }

  auto king = Load<KingCubePiece>("KingCubePiece");
  EXPECT_EQ(KingCubePiece::SparkleCount, 10u);
  // The frame wraps at SparkleCount: 23 % 10 = 3. The 9 further down is the largest frame that
  // passes without wrapping.
  king->ShowSparkle(1, 23);
  EXPECT_EQ(king->GetAnim()->GetClipFrame(KingCubePiece::kMainClip), 1u);
  EXPECT_EQ(king->GetAnim()->GetClipFrame(KingCubePiece::kSparkleClip), 3u);
  king->ShowSparkle(0, 9);
  EXPECT_EQ(king->GetAnim()->GetClipFrame(KingCubePiece::kMainClip), 0u);
  EXPECT_EQ(king->GetAnim()->GetClipFrame(KingCubePiece::kSparkleClip), 9u);

  auto stars = Load<HitHeadFXPiece>("HitHeadFXPiece");
  // The frame is one less than the number. For 0 the clip must stand at 2, which is also what the
  // row for 3 leaves behind, so these two rows should stay in this order.
  for (auto [n, frame] : {std::pair{1u, 0u}, std::pair{3u, 2u}, std::pair{0u, 2u}}) {
    stars->SetMainFrame(n);
    EXPECT_EQ(stars->GetAnim()->GetClipFrame(HitHeadFXPiece::kMainClip), frame) << n;
  }

  auto horse = Load<HorsePiece>("HorsePiece");
  FlashObject* h = horse->GetAnim();
  // Pointers to member functions let one loop drive all four actions. The call goes through get()
  // because a standard smart pointer has no ->* operator of its own.
  const struct {
    void (HorsePiece::*show)(u32);
    u32 anim;
    i32 clip;
  } actions[] = {{&HorsePiece::ShowIdle, 0, HorsePiece::kIdleClip},
                 {&HorsePiece::ShowRun, 1, HorsePiece::kRunClip},
                 {&HorsePiece::ShowHorseKick, 2, HorsePiece::kHorseKickClip},
                 {&HorsePiece::ShowHorseRear, 3, HorsePiece::kHorseRearClip}};
  for (const auto& c : actions) {
    (horse.get()->*c.show)(6);
    EXPECT_EQ(h->GetClipFrame(HorsePiece::kAnimClip), c.anim);
    EXPECT_EQ(h->GetClipFrame(c.clip), 6u);
  }
  // The run clip still holds the 6 from its own row, although the kick and the rear were shown
  // after it.
  EXPECT_EQ(horse->GetRunFrame(), 6u);

  auto ball = Load<IceballPiece>("IceballPiece");
  EXPECT_FALSE(ball->IsSnowHitShown());
  // No update runs before the checks, so the hit must be shown and playing as soon as this call
  // returns.
  ball->StartSnowHit();
  EXPECT_TRUE(ball->IsSnowHitShown());
  EXPECT_TRUE(ball->GetAnim()->IsClipPlaying(IceballPiece::kSnowHitClip));
  ball->FinishSnowHit();
  EXPECT_TRUE(ball->GetAnim()->IsClipAtLastFrame(IceballPiece::kSnowHitClip));

  auto bulb = Load<HudScoreBulbPiece>("HudScoreBulbPiece");
  // Starts the flash away from 0, so that the rewind by PlayBulbFlash shows.
  bulb->GetAnim()->SetClipFrame(HudScoreBulbPiece::kBulbFlashClip, 5);
  bulb->PlayBulbFlash();
  EXPECT_EQ(bulb->GetAnim()->GetClipFrame(HudScoreBulbPiece::kBulbFlashClip), 0u);
  EXPECT_TRUE(bulb->GetAnim()->IsClipPlaying(HudScoreBulbPiece::kBulbFlashClip));
}

}  // namespace
