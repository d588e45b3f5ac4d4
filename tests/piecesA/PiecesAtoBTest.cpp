// The act sign, the monster and sandwich state tables, auras, the blob, arrows, boss doors and
// buttons on the generated animations.
#include <string>

#include "Core/Random.h"
#include "Pieces/Creatures/AIMonsterPiece.h"
#include "Pieces/Creatures/AISandwichPiece.h"
#include "Pieces/Creatures/CreaturePieces.h"
#include "Pieces/Effects/AurasPiece.h"
#include "Pieces/Hud/ActNameSignPiece.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"
#include "Pieces/Objects/TurretPieces.h"
#include "Pieces/World/DecorPieces.h"
#include "Pieces/World/DoorPieces.h"
#include "PiecesTestSupport.h"

namespace {
using PiecesAtoBTest = GeneratedPieceTest;

// The fourteen indices fall into three groups by main frame. Indices 0 to 8 show main frame 0 with
// act = index / 3 and scene = index % 3, so index 5 gives act 1, scene 2. Indices 9 and 10 show
// main frame 2, and 11 to 13 show main frame 4; in both, the scene counts up from 0 again and the
// act clip is not written.
TEST_F(PiecesAtoBTest, ActSignTable) {
  auto p = Load<ActNameSignPiece>("ActNameSigns");
  struct Case {
    u32 index, main;
    i32 act;  // -1: left as the previous call set it
    u32 scene;
  };
  const Case cases[] = {
      {0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 2},  {3, 0, 1, 0},   {4, 0, 1, 1},   {5, 0, 1, 2},   {6, 0, 2, 0},
      {7, 0, 2, 1}, {8, 0, 2, 2}, {9, 2, -1, 0}, {10, 2, -1, 1}, {11, 4, -1, 0}, {12, 4, -1, 1}, {13, 4, -1, 2},
  };
  // All rows run on the one piece in ascending order. The rows from index 9 on read the act frame
  // that row 8 wrote, so reordering the table would make them fail.
  for (const Case& c : cases) {
    p->SetAct(c.index);
    EXPECT_EQ(Frame(*p, "kMainClip"), c.main) << c.index;
    EXPECT_EQ(Frame(*p, "kActNumClip"), c.act < 0 ? 2u : u32(c.act)) << c.index;  // 2 from index 8
    EXPECT_EQ(Frame(*p, "kSceneNumClip"), c.scene) << c.index;
  }
  // Index 1 leaves the scene clip at 1, so an ignored index 14 can be told from one that resets
  // the scene to 0.
  p->SetAct(1);
  p->SetAct(14);  // nothing changes
  EXPECT_EQ(Frame(*p, "kMainClip"), 0u);
  EXPECT_EQ(Frame(*p, "kSceneNumClip"), 1u);
}

TEST_F(PiecesAtoBTest, ActSignComesInAndGoesOutWithoutRewinding) {
  auto p = Load<ActNameSignPiece>("ActNameSigns");
  // Index 4 is act 1, scene 1 on main frame 0, the layout whose entrance plays the name, act and
  // scene clips together and leaves the finale clip alone.
  p->SetAct(4);
  p->StartIn();
  for (const char* clip : {"kNameDownClip", "kActDownClip", "kSceneDownClip"}) EXPECT_TRUE(Playing(*p, clip)) << clip;
  EXPECT_FALSE(Playing(*p, "kFinaleDownClip"));
  EXPECT_FALSE(p->IsInDone());
  // Thirty steps of 1/30 make one second, which is enough for the entrance to finish.
  for (int i = 0; i < 30; ++i) p->Update(1.0f / 30);
  EXPECT_TRUE(p->IsInDone());

  // Frame 7 is a marker: StartOut has to start the clip without moving it, so the same 7 must
  // still be there afterwards.
  SetFrame(*p, "kActUpClip", 7);
  p->StartOut();
  EXPECT_EQ(Frame(*p, "kMainClip"), 1u);
  EXPECT_EQ(Frame(*p, "kActUpClip"), 7u);  // played on from where it was
  EXPECT_TRUE(Playing(*p, "kActUpClip"));
  EXPECT_FALSE(p->IsOutDone());
  // Moving kActUpClip alone to its last frame is enough here to turn IsOutDone true.
  SetLast(*p, "kActUpClip");
  EXPECT_TRUE(p->IsOutDone());

  p->SetAct(12);  // encore: in and out test the encore's clips
  p->StartOut();
  // StartOut goes one main frame on from the entrance: 0 became 1 above, and the encore's 4
  // becomes 5.
  EXPECT_EQ(Frame(*p, "kMainClip"), 5u);
  EXPECT_TRUE(Playing(*p, "kEncoreUpClip"));
  EXPECT_FALSE(p->IsOutDone());
  // Rewinding the encore's own entrance clip makes IsInDone false, which shows that the query
  // follows the layout now set.
  SetFrame(*p, "kEncoreDownClip", 0);
  EXPECT_FALSE(p->IsInDone());
}

TEST_F(PiecesAtoBTest, MonsterStateTable) {
  auto tmpl = Load<AIMonsterPiece>("AI_Monster");
  EXPECT_EQ(Frame(*tmpl, "kMainClip"), 1u);  // asleep, looping, from its load
  EXPECT_TRUE(Looping(*tmpl, "kAsleepClip"));
  // The states are driven on a copy of the loaded piece, so this also checks that a copy has a
  // working animation of its own to set.
  AIMonsterPiece p(*tmpl);
  struct Case {
    u32 state;
    const char* clip;  // null: none
    bool loops;
  };
  const Case cases[] = {
      {0, "kMonsterRunClip", true},
      {1, "kAsleepClip", true},
      {2, "kAwakenClip", false},
      {3, "kMonsterTurnClip", false},
      {4, nullptr, false},
      {6, nullptr, false},
      {7, "kFallClip", false},
      {8, "kEatenClip", false},
      {9, "kEaten2Clip", false},
      {10, "kJumpClip", true},
      {11, "kAwakeSleepClip", false},
      {12, "kPantClip", false},
      {13, "kStunnedClip", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // The second argument is the frame the state's clip starts from. A value other than 0 tells a
    // clip that was placed there from one that was merely rewound.
    p.SetState(c.state, 3);
    EXPECT_EQ(Frame(p, "kMainClip"), c.state);
    if (c.clip) {
      EXPECT_EQ(Frame(p, c.clip), 3u);
      EXPECT_TRUE(Playing(p, c.clip));
      EXPECT_EQ(Looping(p, c.clip), c.loops);
      EXPECT_EQ(p.GetStateClipFrame(), 3u);
    } else {
      // With no clip for the state the query answers 0, and the 3 passed in is not kept anywhere
      // that it reads.
      EXPECT_EQ(p.GetStateClipFrame(), 0u);
    }
  }
  // The query goes by the frame the main clip really shows, not by the state asked for. The 3 read
  // back is where the table's last row, state 13, left kStunnedClip.
  p.SetState(20, 3);  // no clip; the 14-frame main clip holds its last frame
  EXPECT_EQ(Frame(p, "kMainClip"), 13u);
  EXPECT_EQ(p.GetStateClipFrame(), 3u);  // frame 13 is the stunned state's clip

  // Waking up: false while asleep, the awaken clip's end while awakening, true otherwise.
  p.SetState(1, 0);
  EXPECT_FALSE(p.IsAwakenDone());
  p.SetState(2, 0);
  EXPECT_FALSE(p.IsAwakenDone());
  SetLast(p, "kAwakenClip");
  EXPECT_TRUE(p.IsAwakenDone());
  p.SetState(3, 0);
  EXPECT_TRUE(p.IsAwakenDone());
  p.SetSleepFrame(true);
  EXPECT_EQ(Frame(p, "kSleepFramesClip"), 1u);
  p.SetSleepFrame(false);
  EXPECT_EQ(Frame(p, "kSleepFramesClip"), 0u);
}

TEST_F(PiecesAtoBTest, SandwichStateTableAndCopies) {
  auto tmpl = Load<AISandwichPiece>("AI_sandwich");
  EXPECT_EQ(tmpl->m_CurrentClip, AISandwichPiece::kToastRunClip);
  // The position in the array is the state. States 0 and 1 share the idle clip and 10 and 11 the
  // climb clip, so the current clip alone does not tell which state is set.
  const char* const clips[15] = {"kIdleClip",          "kIdleClip",        "kToastRunClip",   "kJumpClip",
                                 "kToastTurnClip",     "kToastAttackClip", "kToastFallClip",  "kToastFlyingClip",
                                 "kToastDieingClip",   "kSmashClip",       "kToastClimbClip", "kToastClimbClip",
                                 "kShrapnelDeathClip", "kToastSpawnClip",  "kDrowningClip"};
  AISandwichPiece p(*tmpl);
  for (u32 state = 0; state < 15; ++state) {
    // The flag is read before the call because clips may differ in whether they play. Unlike the
    // monster's SetState, SetActionState only picks the clip and places its frame.
    const bool wasPlaying = Playing(p, clips[state]);
    p.SetActionState(state, 7);
    EXPECT_EQ(p.m_CurrentClip, p.GetAnim()->FindClip(clips[state])) << state;
    EXPECT_EQ(Frame(p, "kMainClip"), state);
    EXPECT_EQ(p.GetCurrentClipFrame(), 7u);
    EXPECT_EQ(Playing(p, clips[state]), wasPlaying);  // nothing is started or stopped
  }
  // State 1 makes the idle clip current first, so the unknown state 30 has a known clip to keep.
  p.SetActionState(1, 7);
  p.SetActionState(30, 2);  // an unknown state keeps the clip and sets its frame
  EXPECT_EQ(p.m_CurrentClip, p.GetAnim()->FindClip("kIdleClip"));
  EXPECT_EQ(p.GetCurrentClipFrame(), 2u);
  AISandwichPiece copy(p);
  EXPECT_EQ(copy.m_CurrentClip, p.m_CurrentClip);

  p.SetActionState(12, 0);
  EXPECT_FALSE(p.IsCurrentClipDone());
  SetLast(p, "kShrapnelDeathClip");
  EXPECT_TRUE(p.IsCurrentClipDone());
  // Only face 1 shows frame 1. It comes first so that the 0 after it has to be written back, and
  // 255 covers the top of the u8 range.
  for (auto [face, frame] : {std::pair<u8, u32>{1, 1}, {0, 0}, {2, 0}, {255, 0}}) {
    p.SetToastFaceFrame(face);
    EXPECT_EQ(Frame(p, "kToastFaceClip"), frame) << int(face);
  }
}

TEST_F(PiecesAtoBTest, AurasAndTheirEnds) {
  auto p = Load<AurasPiece>("Auras");
  const char* const clips[13] = {nullptr,        "kFireBurningClip", "kSparkleClip",  "kTeleportTrailClip",
                                 "kAromaClip",   "kTargetClip",      "kAllGemsClip",  "kFlowerAuraClip",
                                 "kHatAuraClip", "kSparkle2Clip",    "kSparkle3Clip", "kSparkle4Clip",
                                 "kKingClip"};
  // SetAura returns 1 for a number outside 1 to 12 and leaves the main clip where it was; accepted
  // numbers return 0.
  EXPECT_EQ(p->SetAura(0), 1);
  EXPECT_EQ(p->SetAura(13), 1);
  EXPECT_EQ(Frame(*p, "kMainClip"), 0u);
  // With no aura shown the piece counts as done, so a wait for the end of an aura ends at once.
  EXPECT_TRUE(p->IsAuraDone());
  for (u32 aura = 1; aura <= 12; ++aura) {
    EXPECT_EQ(p->SetAura(aura), 0);
    EXPECT_EQ(Frame(*p, "kMainClip"), aura);
    // The clip is placed at 0 by hand, so this check does not depend on SetAura rewinding it.
    // IsAuraDone must then follow the clip that belongs to the aura now set.
    SetFrame(*p, clips[aura], 0);
    EXPECT_FALSE(p->IsAuraDone()) << aura;
    SetLast(*p, clips[aura]);
    EXPECT_TRUE(p->IsAuraDone()) << aura;
  }
  // Fire: a random fire kind, the count taken before the number is drawn.
  SharedRandom.Seed(7);
  // A second generator with the same seed predicts the draws. The two stay in step only while
  // SetAura(1) takes exactly one number from SharedRandom per call; one more draw would shift the
  // later rounds.
  MersenneTwister same(7);
  for (int i = 0; i < 6; ++i) {
    const u32 expected = same.NextU32() % Count(*p, "kFireTypesClip");
    p->SetAura(1);
    EXPECT_EQ(Frame(*p, "kFireTypesClip"), expected);
  }
}

TEST_F(PiecesAtoBTest, BlobFacesAndSpin) {
  auto p = Load<BlobPiece>("blobparts");
  // Faces 3, 7 and 11, the last of each group of four, have no frame. The others map to frames 0
  // to 8, each used once.
  const i32 faces[12] = {0, 8, 4, -1, 6, 7, 5, -1, 2, 1, 3, -1};  // -1: nothing changes
  for (u32 face = 0; face < 12; ++face) {
    // No face maps to frame 9, so finding it afterwards means that SetFace wrote nothing.
    SetFrame(*p, "kFaceBob", 9);
    p->SetFace(face);
    EXPECT_EQ(Frame(*p, "kFaceBob"), faces[face] < 0 ? 9u : u32(faces[face])) << face;
  }
  SharedRandom.Seed(11);
  MersenneTwister same(11);
  p->Spin();
  // Spin must take its frame from the first number drawn after seeding, reduced by the rotate
  // clip's frame count, so the result is within the clip.
  EXPECT_EQ(Frame(*p, "kRotateClip"), same.NextU32() % Count(*p, "kRotateClip"));
  EXPECT_EQ(Frame(*p, "kMainClip"), 1u);
  p->SetMainFrameTo2();
  EXPECT_EQ(Frame(*p, "kMainClip"), 2u);
}

TEST_F(PiecesAtoBTest, ArrowsDoorsBoomerangsAndButtons) {
  auto arrow = Load<ArrowPiece>("ArrowSign");
  // The directions are single bits: 1, 2, 4 and 8 give frames 2, 3, 1 and 0. The order of the
  // pairs matters, because the values without a frame rely on the 0 that direction 8 left.
  for (auto [dir, frame] : {std::pair{1u, 2u}, {2u, 3u}, {4u, 1u}, {8u, 0u}, {3u, 0u}, {16u, 0u}}) {
    arrow->SetDirection(dir);
    EXPECT_EQ(Frame(*arrow, "kArrowDirClip"), frame) << dir;  // 3 and 16 leave 0 from dir 8
  }

  auto door = Load<BossDoorPiece>("door_BossDoor");
  door->SetOpenCloseFrameTo1();
  SetPlaying(*door, "kOpenCloseClip", false, false);
  door->AdvanceOpenCloseFrom0();  // at 1: nothing
  EXPECT_EQ(Frame(*door, "kOpenCloseClip"), 1u);
  // From frame 0 the same call does move to 1, so what it does depends on the current frame.
  door->SetOpenCloseFrameTo0();
  door->AdvanceOpenCloseFrom0();
  EXPECT_EQ(Frame(*door, "kOpenCloseClip"), 1u);
  door->SetOpenCloseFrameTo0();
  door->ForceOpenCloseFrame1();
  EXPECT_EQ(Frame(*door, "kOpenCloseClip"), 1u);

  auto boomerang = Load<BoomerangPiece>("boomerang");
  EXPECT_TRUE(Playing(*boomerang, "kBoomerangFlyClip"));
  // Land does two things: it stops the fly clip, which plays from the load, and moves the main
  // clip to frame 1.
  boomerang->Land();
  EXPECT_FALSE(Playing(*boomerang, "kBoomerangFlyClip"));
  EXPECT_EQ(Frame(*boomerang, "kMainClip"), 1u);

  auto bullet = Load<BulletPiece>("Bullet");
  SetFrame(*bullet, "kMainAnimClip", 4);
  bullet->PlayMainAnim();
  EXPECT_EQ(Frame(*bullet, "kMainAnimClip"), 4u);  // not rewound
  EXPECT_TRUE(Playing(*bullet, "kMainAnimClip"));
  bullet->SetMainAnimToEnd();
  EXPECT_EQ(Frame(*bullet, "kMainAnimClip"), Count(*bullet, "kMainAnimClip") - 1);

  auto button = Load<ButtonPiece>("buttons");
  SetFrame(*button, "kBallPassClip", 5);
  SetFrame(*button, "kWeapSwapClip", 5);
  // Type 4 rewinds only the ball-pass clip and type 9 the weapon-swap clip. Both start at 5 so
  // that each call shows which one it touched.
  button->SetButtonType(4);
  EXPECT_EQ(Frame(*button, "kButtonTypeClip"), 4u);
  EXPECT_EQ(Frame(*button, "kBallPassClip"), 0u);
  EXPECT_EQ(Frame(*button, "kWeapSwapClip"), 5u);
  button->SetButtonType(9);
  EXPECT_EQ(Frame(*button, "kWeapSwapClip"), 0u);
  EXPECT_FALSE(button->IsWeapSwapDone());
  // The test never starts the swap clip itself, so reaching the end within these 20 steps, two
  // thirds of a second, shows that setting type 9 left it playing.
  for (int i = 0; i < 20; ++i) button->Update(1.0f / 30);
  EXPECT_TRUE(button->IsWeapSwapDone());
  button->SetButtonType(6);
  EXPECT_EQ(Frame(*button, "kButtonTypeClip"), 6u);
  // The two loop clips get different frames, so a getter reading the other's clip would be
  // noticed.
  SetFrame(*button, "kPLoop1Clip", 3);
  SetFrame(*button, "kPloop2Clip", 8);
  EXPECT_EQ(button->GetPLoop1Frame(), 3u);
  EXPECT_EQ(button->GetPloop2Frame(), 8u);
}

}  // namespace
