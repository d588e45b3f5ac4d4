// The auras and their ends on the generated animation.
#include "Core/Random.h"
#include "GeneratedPieceTestSupport.h"
#include "Pieces/Effects/AurasPiece.h"

namespace {
using AurasPieceTest = GeneratedPieceTest;

// Sets each aura by number and checks the main clip frame, the return value (0 when accepted, 1
// for 0 and 13) and that IsAuraDone follows the clip belonging to that aura.
TEST_F(AurasPieceTest, AurasAndTheirEnds) {
  auto p = Load<AurasPiece>("Auras");
  const char* const clips[13] = {nullptr,        "kFireBurningClip", "kSparkleClip",  "kTeleportTrailClip",
                                 "kAromaClip",   "kTargetClip",      "kAllGemsClip",  "kFlowerAuraClip",
                                 "kHatAuraClip", "kSparkle2Clip",    "kSparkle3Clip", "kSparkle4Clip",
                                 "kKingClip"};
  EXPECT_EQ(p->SetAura(0), 1);
  EXPECT_EQ(p->SetAura(13), 1);
  EXPECT_EQ(Frame(*p, "kMainClip"), 0u);
  // With the main clip at frame 0 there is no aura to wait for, so the answer is true.
  EXPECT_TRUE(p->IsAuraDone());
  for (u32 aura = 1; aura <= 12; ++aura) {
    EXPECT_EQ(p->SetAura(aura), 0);
    EXPECT_EQ(Frame(*p, "kMainClip"), aura);
    SetFrame(*p, clips[aura], 0);
    EXPECT_FALSE(p->IsAuraDone()) << aura;
    SetLast(*p, clips[aura]);
    EXPECT_TRUE(p->IsAuraDone()) << aura;
  }
  // Fire: a random fire kind, the count taken before the number is drawn.
  SharedRandom.Seed(7);
  MersenneTwister same(7);
  for (int i = 0; i < 6; ++i) {
    // One draw per SetAura(1) keeps the two generators in step; an additional draw inside the
    // piece would shift the later expectations.
    const u32 expected = same.NextU32() % Count(*p, "kFireTypesClip");
    p->SetAura(1);
    EXPECT_EQ(Frame(*p, "kFireTypesClip"), expected);
  }
}

}  // namespace
