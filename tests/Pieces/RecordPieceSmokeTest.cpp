// Every piece class of the door, editor, weapon, ball, gem, gold, HUD, ice, jet, laser and lava
// families, made from the generated data (every clip it binds present), as a copy of that template,
// without animation and after a failed load: each operation called once, and the answers of a
// piece without animation checked.
#include "Core/Random.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "PieceDataTestSupport.h"
#include "Pieces/Effects/FXPieces.h"
#include "Pieces/Effects/ScreenEffectPieces.h"
#include "Pieces/Hud/GemCounterPiece.h"
#include "Pieces/Hud/HudPieces.h"
#include "Pieces/Hud/IndicatorPieces.h"
#include "Pieces/Objects/BallPieces.h"
#include "Pieces/Objects/GemPieces.h"
#include "Pieces/Objects/GoldFloaterPiece.h"
#include "Pieces/Objects/GoldPieces.h"
#include "Pieces/Objects/HorsePieces.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/CubePieces.h"
#include "Pieces/World/DecorPieces.h"
#include "Pieces/World/DoorPieces.h"
#include "Pieces/World/DoorSignPiece.h"
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/IcePieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/JetPieces.h"
#include "Pieces/World/LaserPieces.h"
#include "Pieces/World/LavaPieces.h"
#include "Pieces/World/MechanismPieces.h"

namespace {

// A thirtieth, handed as the time step to every Update here. The checks after those calls look at
// status codes and simple states, not at how far a clip moved.
constexpr f32 kFrame = 1.0f / 30.0f;

// Each Exercise calls every operation of its class once; with `none` set (a piece without
// animation) it checks the answers such a piece gives.

void Exercise(DartPiece& p, bool none) {
  p.SetMainFrameTo1();
  p.ShowDartMiss();
  p.ShowDartFall();
  // Both answers are read outside the `none` branch so that the queries also run on the animated
  // piece. Its answers depend on the clip data and are left unchecked; without animation both must
  // be true, so that code waiting for the end of a dart is not held up.
  const bool fall = p.IsDartFallDone(), miss = p.IsDartMissDone();
  if (none) {
    EXPECT_TRUE(fall && miss);
  }
}

void Exercise(DecolorizerPiece& p, bool none) {
  p.SetDecolorizerFrameTo0();
  // Read before Draw. Without animation this class answers "not done", the opposite of DartPiece,
  // so a caller can't take a missing animation as a finished sweep.
  const bool done = p.IsDecolorizerDone(), sweep = p.IsInSweepFrames();
  const int drawn = p.Draw();
  if (none) {
    EXPECT_FALSE(done);
    EXPECT_FALSE(sweep);
  }
  // The status convention of the pieces: 0 when there is an animation to work on, 1 when there is
  // none. Most Update checks here follow it too.
  EXPECT_EQ(drawn, none ? 1 : 0);
}

// The flag stays unnamed where the class gives no answer to check. The test is then that the calls
// return on all four pieces Smoke passes in: one animated, three without animation.
void Exercise(DecorLampPiece& p, bool) { p.ShowLightFlicker(5); }

void Exercise(DodgeballPiece& p, bool none) {
  p.Bounce();
  p.ShowShrink();
  p.FinishShrink();
  EXPECT_EQ(p.Update(kFrame), none ? 1 : 0);
}

void Exercise(DoorPiece& p, bool) {
  p.ShowClosed();
  p.StartOpening();
  p.StartClosing();
  p.SetMainFrameTo3();
  p.FinishClosing();
  p.SetLockStatesFrameTo1();
  p.ShowGemStrawberry(0, 1);
  p.SetMainFrameTo4();
  p.SetDoorStyle(2);
}

void Exercise(DoorSignPiece& p, bool none) {
  p.ShowScoreDown2();
  EXPECT_EQ(p.Update(kFrame), none ? 1 : 0);
  const bool busy = p.IsBusy();
  p.SetCheckMarkFrame(1);
  MapNode map{ObjectContext{}};
  // This DrawAt returns the reveal and not a 0 or 1 status, so the same comparison holds with and
  // without animation. The map is a local that outlives the call.
  EXPECT_EQ(p.DrawAt(4, 4, g_ScreenCamera, &map, u"Level", 10), p.GetReveal());
  p.SetMainFrameTo2();
  if (none) {
    EXPECT_FALSE(busy);
  }
}

void Exercise(EditBoxPiece& p, bool none) {
  p.SetMainFrame(1);
  const u32 all = p.GetRSAllDirKBSlot(), upDown = p.GetRSUpDownKBSlot(), leftRight = p.GetRSLeftRightKBSlot();
  p.SetPadIcons(4);
  if (none) {
    // Each of the three slots is 0 without animation, checked as one sum.
    EXPECT_EQ(all + upDown + leftRight, 0u);
  }
}

void Exercise(EditorOptionsPiece& p, bool none) {
  p.RiseColumn(3);
  p.SetSelection(3, 2);
  // Asked about the column raised above. Without animation the rise counts as not done, while
  // IsRiseDone of HudMoneyCounterPiece answers true in the same situation, so the two can't be
  // treated alike.
  const bool done = p.IsRiseDone(3);
  if (none) {
    EXPECT_FALSE(done);
  }
}

void Exercise(EditorPalettePiece& p, bool) { p.SetPull(2, 1); }

void Exercise(EditorParamPiece& p, bool none) {
  p.SetMainFrame(1);
  p.ShowMeterFrame2At0();
  p.ShowMeterFrame2At1();
  p.SetMeter1(0.5f);
  p.SetMeter2(0.25f);
  EXPECT_EQ(p.Draw(), none ? 1 : 0);
}

void Exercise(EndPiece& p, bool) { p.SetExitStatusFrame(1); }

void Exercise(ExplodingBlockPiece& p, bool) {
  p.StartExploding();
  p.StartGrow();
}

void Exercise(FanPiece& p, bool) {
  // The second argument is passed once as 1 and once as 0, to cover both values along with two
  // directions.
  p.SetDirection(FanPiece::kLeft, 1, 7);
  p.SetDirection(FanPiece::kUp, 0, 7);
}

void Exercise(FeatherPiece& p, bool none) {
  const bool done = p.IsFeatherDone();
  if (none) {
    EXPECT_TRUE(done);
  }
}

void Exercise(FireballPiece& p, bool none) {
  p.SetMainFrameTo1();
  // Each query is made right after its main frame is set: the hit under frame 1, the shrink under
  // frame 2.
  const bool hit = p.IsFireBallHitDone();
  p.SetMainFrameTo2();
  const bool shrink = p.IsFireBallShrinkDone();
  if (none) {
    EXPECT_TRUE(hit && shrink);
  }
}

void Exercise(FireTrailPiece& p, bool none) {
  const bool done = p.IsFireTrailDone();
  if (none) {
    EXPECT_TRUE(done);
  }
}

void Exercise(ForceballPiece& p, bool none) {
  p.SetVisualModeFrame(1);
  p.Explode();
  // Read between Explode and FinishForceExplode, so the answer is about an explosion that was
  // started and not yet forced to its end.
  const bool done = p.IsForceExplodeDone();
  p.FinishForceExplode();
  p.SetMainFrame(0);
  if (none) {
    EXPECT_TRUE(done);
  }
}

void Exercise(FrisbeePiece& p, bool none) {
  p.StartFlashing();
  // Checked in both modes: the piece records its current clip even when it has no animation to
  // show it on.
  EXPECT_EQ(p.m_CurrentClip, FrisbeePiece::kFlashingClip);
  p.Explode();
  EXPECT_EQ(p.m_CurrentClip, FrisbeePiece::kExplode1Clip);
  p.FinishExplode1();
  // With kExplode1Clip still recorded as current but no animation behind it, the frame reads 0 and
  // the clip counts as done.
  const u32 frame = p.GetCurrentClipFrame();
  const bool done = p.IsCurrentClipDone();
  if (none) {
    EXPECT_EQ(frame, 0u);
    EXPECT_TRUE(done);
  }
}

void Exercise(GameBallPiece& p, bool none) {
  p.ShowBounce();
  p.ShowScore();
  p.ShowShrink();
  p.FinishShrink();
  p.SetRotation(1.0f);
  EXPECT_EQ(p.Update(kFrame), none ? 1 : 0);
}

void Exercise(GemCounterPiece& p, bool) {
  p.SetPlayingYarnDrop1(1);
  p.SetGemCount(3);
  // Going from 3 back to 0 covers the empty counter after a filled one; ShowExit is likewise
  // switched on and then off.
  p.SetGemCount(0);
  p.ShowExit(1);
  p.ShowExit(0);
  p.ShowGemStrawberry(1);
}

void Exercise(GemFlashFXPiece& p, bool none) {
  p.ShowGemYarn2(1);
  const bool done = p.IsGemFxDone();
  if (none) {
    EXPECT_TRUE(done);
  }
}

void Exercise(GemPiece& p, bool) {
  p.SetGemTypeFrame(2);
  p.SetGem1Frame(1);
}

void Exercise(GemThrowFXPiece& p, bool none) {
  const bool done = p.IsGemThrownDone();
  if (none) {
    EXPECT_TRUE(done);
  }
}

void Exercise(GoldCoinPiece& p, bool none) {
  p.Land(0);
  p.Land(1);
  EXPECT_EQ(p.Update(kFrame), none ? 1 : 0);
}

void Exercise(GoldFloaterPiece& p, bool none) {
  // The request comes before Update so that the step has one to act on. Without animation the
  // state stays kFloating, the piece still counts as idle and no event is there to take.
  p.RequestSpit(1);
  EXPECT_EQ(p.Update(kFrame), none ? 1 : 0);
  const bool idle = p.IsIdle();
  const u32 event = p.TakeSpitEvent();
  if (none) {
    EXPECT_EQ(p.GetState(), GoldFloaterPiece::kFloating);  // its step needs the animation
    EXPECT_TRUE(idle);
    EXPECT_EQ(event, 0u);
  }
}

void Exercise(GoldIndicatorPiece& p, bool none) { EXPECT_EQ(p.Update(kFrame), none ? 1 : 0); }

void Exercise(GoldTrailPiece& p, bool none) {
  const bool done = p.IsGoldFallDone();
  if (none) {
    EXPECT_TRUE(done);
  }
}

void Exercise(GrassPiece& p, bool) { p.SetGrassFrame(3, 12345); }

void Exercise(GrenadePiece& p, bool none) {
  p.Bounce();
  EXPECT_EQ(p.Update(kFrame), none ? 1 : 0);
  p.Explode();
  // Asked after Explode but before the explosion is finished; a grenade without animation reports
  // its spin as done.
  const bool spin = p.IsGrenadeSpinDone();
  p.FinishGrenadeExplosion1();
  if (none) {
    EXPECT_TRUE(spin);
  }
}

void Exercise(HitHeadFXPiece& p, bool none) {
  p.SetMainFrame(2);
  const bool done = p.IsStarDone();
  if (none) {
    EXPECT_TRUE(done);
  }
}

void Exercise(HorseCaptureFXPiece& p, bool none) {
  const bool done = p.IsHorseCaptureDone();
  if (none) {
    EXPECT_TRUE(done);
  }
}

void Exercise(HorsePiece& p, bool none) {
  p.ShowIdle(1);
  p.ShowHorseKick(2);
  p.ShowHorseRear(3);
  p.ShowRun(4);
  const u32 run = p.GetRunFrame();
  // The four calls above use the frames 1, 2, 3 and 4, so reading 4 shows that the value came from
  // ShowRun and not from one of the other clips. Without animation the frame reads 0.
  EXPECT_EQ(run, none ? 0u : 4u);
}

void Exercise(HubDoorPiece& p, bool) { p.SetMainFrameTo1(); }

void Exercise(HudScorePiece& p, bool none) { EXPECT_EQ(p.Update(kFrame), none ? 1 : 0); }

void Exercise(HudScoreBulbPiece& p, bool) { p.PlayBulbFlash(); }

void Exercise(HudTugOfWarPiece& p, bool) {
  const u32 counts[2] = {2, 3};
  p.Draw(HudTugOfWarPiece::kModeSouls, 0.8f, g_ScreenCamera, 50, 0xFF0000FF, 0x0000FFFF, counts);
}

void Exercise(HudMoneyCounterPiece& p, bool none) {
  p.Drop();
  p.Rise();
  const bool done = p.IsRiseDone();
  // Even after Drop and Rise the offset is exactly 0 without animation, so a caller that adds it
  // to a position moves nothing.
  const f32 offset = p.GetOffset();
  if (none) {
    EXPECT_TRUE(done);
    EXPECT_EQ(offset, 0.0f);
  }
}

void Exercise(IceballPiece& p, bool none) {
  p.StartSnowHit();
  p.FinishSnowHit();
  const bool shown = p.IsSnowHitShown();
  if (none) {
    EXPECT_TRUE(shown);
  }
}

void Exercise(IceBreakPiece& p, bool none) {
  const bool done = p.IsIceBreakDone();
  if (none) {
    EXPECT_TRUE(done);
  }
}

void Exercise(IcePiece& p, bool) { p.SetIceAnimFrame(2); }

void Exercise(ReleaseButtonPiece& p, bool none) {
  p.Press();
  // Checked before Update can advance the press: the animated button must answer false here.
  EXPECT_EQ(p.IsReleased(), none);  // without animation a press raises no hold
  EXPECT_EQ(p.Update(kFrame), none ? 1 : 0);
  p.SetButtonFrameTo1();
}

void Exercise(JetFlamePiece& p, bool none) { EXPECT_EQ(p.Update(kFrame), none ? 1 : 0); }

void Exercise(JetSmokePiece& p, bool none) {
  const bool done = p.IsSmokeDone();
  if (none) {
    EXPECT_TRUE(done);
  }
}

void Exercise(KingCubePiece& p, bool) { p.ShowSparkle(1, 4); }

void Exercise(LaserBeamPiece& p, bool) { p.SetBeam(1, 3, 45, 25); }

void Exercise(LaserHitPiece& p, bool) { p.SetMainFrame(4); }

void Exercise(LaserPiece& p, bool) { p.SetDirFrame(2); }

void Exercise(LavaPiece& p, bool) { p.SetHeatFrame(3); }

void Exercise(LavaTrailPiece& p, bool none) {
  const bool done = p.IsAshAnimDone();
  if (none) {
    EXPECT_TRUE(done);
  }
}

class PiecesSmoke : public PieceDataTest {
 protected:
  // T needs a default constructor, a copy constructor, Load, BasePiece as a base and an Exercise
  // overload. The overloads stand above this class because ordinary lookup in a template sees only
  // earlier declarations. A class derived from another piece would silently bind to the overload
  // of its base if it had none of its own.
  template <typename T>
  void Smoke(const char* record) {
    // The same lines run for every class, so the record name is what tells failures apart.
    SCOPED_TRACE(record);
    // A copy of the loaded template.
    auto tmpl = Load<T>(record);
    {
      // The block ends the copy while tmpl is still alive; a copy must go before its template.
      T copy(*tmpl);
      Exercise(copy, false);
      EXPECT_EQ(static_cast<BasePiece&>(copy).Update(kFrame), 0);
      // The cast starts the lookup of DrawAt in BasePiece, so a derived function of the same name,
      // such as the six-argument one used on DoorSignPiece, can't hide this eight-argument form.
      EXPECT_EQ(static_cast<BasePiece&>(copy).DrawAt(0, 0, m_Camera.get(), false, 0, 0xFFFFFFFF, 0, 0), 0);
    }
    // No animation at all, a failed load, and a copy of that.
    T none;
    // Never loaded, so the operations must cope with the state the default constructor leaves.
    Exercise(none, true);
    EXPECT_EQ(static_cast<BasePiece&>(none).Update(kFrame), 1);
    T failed;
    // A failed Load returns 1 and must leave the piece giving the same answers as one never
    // loaded.
    EXPECT_EQ(failed.Load(m_Renderer.get(), "NoSuchAnimation"), 1);
    Exercise(failed, true);
    // Declared after its source, so it is also destroyed before it.
    T failedCopy(failed);
    Exercise(failedCopy, true);
    EXPECT_EQ(static_cast<BasePiece&>(failedCopy).DrawAt(0, 0, m_Camera.get(), false, 0, 0xFFFFFFFF, 0, 0), 1);
  }
};

// The type picks the code and the string picks the data, so the two must name the same piece. An
// Exercise overload runs only if a Smoke line names its class.
TEST_F(PiecesSmoke, DoorsSignsDecolorizerAndEditorPanels) {
  Smoke<DartPiece>("DartPiece");
  Smoke<DecolorizerPiece>("DecolorizerPiece");
  Smoke<DecorLampPiece>("DecorLampPiece");
  Smoke<DodgeballPiece>("DodgeballPiece");
  Smoke<DoorPiece>("DoorPiece");
  Smoke<DoorSignPiece>("DoorSignPiece");
  Smoke<EditBoxPiece>("EditBoxPiece");
  Smoke<EditorOptionsPiece>("EditorOptionsPiece");
  Smoke<EditorPalettePiece>("EditorPalettePiece");
  Smoke<EditorParamPiece>("EditorParamPiece");
  Smoke<EndPiece>("EndPiece");
  Smoke<ExplodingBlockPiece>("ExplodingBlockPiece");
}

// The EXPECT checks in Smoke don't stop the test, so one failing piece still lets the later ones
// run.
TEST_F(PiecesSmoke, FansWeaponsBallsGemsAndGold) {
  Smoke<FanPiece>("FanPiece");
  Smoke<FeatherPiece>("FeatherPiece");
  Smoke<FireballPiece>("FireballPiece");
  Smoke<FireTrailPiece>("FireTrailPiece");
  Smoke<ForceballPiece>("ForceballPiece");
  Smoke<FrisbeePiece>("FrisbeePiece");
  Smoke<GameBallPiece>("GameBallPiece");
  Smoke<GemCounterPiece>("GemCounterPiece");
  Smoke<GemFlashFXPiece>("GemFlashFXPiece");
  Smoke<GemPiece>("GemPiece");
  Smoke<GemThrowFXPiece>("GemThrowFXPiece");
  Smoke<GoldCoinPiece>("GoldCoinPiece");
  Smoke<GoldFloaterPiece>("GoldFloaterPiece");
  Smoke<GoldIndicatorPiece>("GoldIndicatorPiece");
  Smoke<GoldTrailPiece>("GoldTrailPiece");
  Smoke<GrassPiece>("GrassPiece");
  Smoke<GrenadePiece>("GrenadePiece");
}

// Each Smoke call makes its own template and pieces, so lines can be added without regard to what
// the earlier ones did to theirs.
TEST_F(PiecesSmoke, HorsesHudIceJetsLasersAndLava) {
  Smoke<HitHeadFXPiece>("HitHeadFXPiece");
  Smoke<HorseCaptureFXPiece>("HorseCaptureFXPiece");
  Smoke<HorsePiece>("HorsePiece");
  Smoke<HubDoorPiece>("HubDoorPiece");
  Smoke<HudScorePiece>("HudScorePiece");
  Smoke<HudScoreBulbPiece>("HudScoreBulbPiece");
  Smoke<HudTugOfWarPiece>("HudTugOfWarPiece");
  Smoke<HudMoneyCounterPiece>("HudMoneyCounterPiece");
  Smoke<IceballPiece>("IceballPiece");
  Smoke<IceBreakPiece>("IceBreakPiece");
  Smoke<IcePiece>("IcePiece");
  Smoke<ReleaseButtonPiece>("ReleaseButtonPiece");
  Smoke<JetFlamePiece>("JetFlamePiece");
  Smoke<JetSmokePiece>("JetSmokePiece");
  Smoke<KingCubePiece>("KingCubePiece");
  Smoke<LaserBeamPiece>("LaserBeamPiece");
  Smoke<LaserHitPiece>("LaserHitPiece");
  Smoke<LaserPiece>("LaserPiece");
  Smoke<LavaPiece>("LavaPiece");
  Smoke<LavaTrailPiece>("LavaTrailPiece");
}

}  // namespace
