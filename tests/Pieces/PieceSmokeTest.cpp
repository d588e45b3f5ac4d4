// The computer-controlled fighter, the small effect, creature and menu pieces, and every piece class
// from ActNameSignPiece to ButtonPiece and from MissilePiece to Round2Piece in name order, made from
// the generated data set and driven through every operation: without an animation (never loaded, and a
// failed load) the queries give their stated answers; with one, each operation runs on a copy of
// the loaded template.
#include <functional>
#include <string>

#include "GeneratedPieceTestSupport.h"
#include "Pieces/Creatures/AIDucklingPiece.h"
#include "Pieces/Creatures/AIMonsterPiece.h"
#include "Pieces/Creatures/AISandwichPiece.h"
#include "Pieces/Creatures/AISpammerPiece.h"
#include "Pieces/Creatures/CreaturePieces.h"
#include "Pieces/Creatures/DuckPieces.h"
#include "Pieces/Effects/AurasPiece.h"
#include "Pieces/Effects/FXPieces.h"
#include "Pieces/Effects/ScreenEffectPieces.h"
#include "Pieces/Hud/ActNameSignPiece.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/Hud/IndicatorPieces.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "Pieces/Objects/BallPieces.h"
#include "Pieces/Objects/MissilePieces.h"
#include "Pieces/Objects/PickupPieces.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"
#include "Pieces/Objects/TurretPieces.h"
#include "Pieces/Objects/VehiclePieces.h"
#include "Pieces/World/AcidBubblePieces.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/DecorPieces.h"
#include "Pieces/World/DoorPieces.h"
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/MechanismPieces.h"

namespace {

// The answers of one run, as "1"/"0" for truths and numbers for counts, separated by spaces.
struct Answers {
  // Grows by one entry for each answer, in the order of the calls, so the order of the calls in a
  // test is the order of the digits in its expected string.
  std::string text;
  void operator()(bool b) { Add(b ? "1" : "0"); }
  void operator()(int n) { Add(std::to_string(n)); }
  // Needed beside the other two: a u32 converts equally well to bool and to int, so without this
  // overload the call would be ambiguous.
  void operator()(u32 n) { Add(std::to_string(n)); }
  // The separator goes in front of every entry but the first, so the text has no space at either
  // end and can be compared whole.
  void Add(const std::string& s) { text += text.empty() ? s : " " + s; }
};

// Reduces a run of a piece to one line of text, so that many answers are checked with a single
// comparison. Check makes the piece in each of its states and hands it to Run, which asks Update
// and DrawAt before the operations given; those two answers therefore always lead the line.
class PieceSmoke : public GeneratedPieceTest {
 protected:
  // Runs `ops` on a piece that never loaded, on one whose load failed and on a copy of a loaded
  // template. The first two must answer `noAnimation` (after "1 1" for Update and DrawAt); the copy
  // must have every clip its class binds and answer Update and DrawAt with 0 (its other answers
  // depend on the clips' lengths and are checked by the tables of each family).
  template <typename Piece>
  void Check(const char* file, const std::string& noAnimation, const std::function<void(Piece&, Answers&)>& ops) {
    // The checks below are shared by all classes, so a failure needs the file's name to tell which
    // one it belongs to.
    SCOPED_TRACE(file);
    // A class without queries passes an empty string, and the separating space has to go with it
    // or the comparison would fail.
    const std::string expected = noAnimation.empty() ? "1 1" : "1 1 " + noAnimation;
    {
      Piece never;
      EXPECT_EQ(Run(never, ops), expected) << "never loaded";
    }
    {
      Piece failed;
      EXPECT_EQ(failed.Load(m_Renderer.get(), "NoSuchAnimation"), 1);
      EXPECT_EQ(Run(failed, ops), expected) << "failed load";
      // Copied after the operations have run, so whatever state they left in the piece goes along;
      // the answers must still come out the same.
      Piece copy(failed);
      EXPECT_EQ(Run(copy, ops), expected) << "copy of a failed load";
    }
    Piece tmpl;
    ASSERT_EQ(tmpl.Load(m_Renderer.get(), file), 0);
    // An id below 0 means the class names a clip that the loaded animation lacks. The ids are
    // reached through the class, not the piece, and are looked at after the load.
    for (u32 i = 0; i < Piece::kClipSet.boundCount; ++i)
      EXPECT_GE(*Piece::kClipSet.bound[i].id, 0) << Piece::kClipSet.bound[i].name;
    Piece copy(tmpl);
    // The copy needs an animation of its own; with a shared one, playing the copy would move the
    // template too.
    EXPECT_NE(copy.GetAnim(), tmpl.GetAnim());
    const std::string loaded = Run(copy, ops);
    // Only the first three characters are compared, the answers of Update and DrawAt with the
    // space between them.
    EXPECT_EQ(loaded.substr(0, 3), "0 0") << loaded;
  }

  template <typename Piece>
  std::string Run(Piece& piece, const std::function<void(Piece&, Answers&)>& ops) {
    Answers a;
    a(piece.Update(1.0f / 30));
    // The cast reaches the base's version even where a class declares a DrawAt with other
    // parameters, which would hide it; PlayerIndicatorPiece is called with five arguments further
    // down.
    a(static_cast<BasePiece&>(piece).DrawAt(0, 0, m_Camera.get(), false, 0, 0xFFFFFFFF, 0, 0));
    ops(piece, a);
    return a.text;
  }
};

// The string in each call lists what the a(...) lines answer without an animation, in their order.
// Adding or moving such a line means changing the string too.
TEST_F(PieceSmoke, SpammerEffectAndCreaturePieces) {
  // Without an animation both frame numbers are 0 and the clip counts as done, so code that waits
  // for its end is not held up.
  Check<AISpammerPiece>("AI_newspammer", "0 0 1", [](AISpammerPiece& p, Answers& a) {
    p.SetPlayerState(0);
    p.SetPlayerState(2);
    p.SetWeaponChoice(3);
    p.SetWeaponChoice(6);
    p.SetPlayerState(24);
    a(p.GetCurrentClipFrameCount());
    a(p.GetCurrentClipFrame());
    a(p.IsCurrentClipDone());
  });
  Check<AcidBubbleFXPiece>("FX_AcidSplash", "1", [](AcidBubbleFXPiece& p, Answers& a) { a(p.IsSplashDone()); });
  Check<AcidBubblePiece>("AcidBubble", "1", [](AcidBubblePiece& p, Answers& a) {
    p.SetMainFrameTo1();
    p.FinishPop();
    a(p.IsPopDone());
  });
  // All nine answers are true without an animation, those that ask for a passed frame as well as
  // those that ask for the end.
  Check<AIDucklingPiece>("AI_Duckling", "1 1 1 1 1 1 1 1 1", [](AIDucklingPiece& p, Answers& a) {
    p.SetState(6);
    a(p.IsEggRollDone());
    a(p.IsEggBreakDone());
    a(p.IsDuckExplodeDone());
    a(p.HasDuckExplodePassedFrame5());
    a(p.IsJawDone());
    a(p.IsFartDone());
    a(p.IsFootDownDone());
    a(p.IsFootUpDone());
    a(p.HasFartReachedFrame12());
  });
  // Without an animation the launch is both before frame 5 and done, so the two answers must not
  // be taken as opposites.
  Check<CatapultPiece>("Catapult1", "1 1 1", [](CatapultPiece& p, Answers& a) {
    p.SetMainFrame(1);
    p.ShowIdle();
    p.StartActivated();
    a(p.IsActivatedDone());
    p.StartLaunch();
    a(p.IsLaunchBeforeFrame5());
    a(p.IsLaunchDone());
  });
  Check<DaisyWheelPiece>("DaisyWheel", "", [](DaisyWheelPiece& p, Answers&) { p.SetSelection(2); });
  Check<DuckFeatherPiece>("FX_duckfeather", "1", [](DuckFeatherPiece& p, Answers& a) { a(p.IsDuckFeatherDone()); });
  Check<DuckStopPiece>("DuckStop", "", [](DuckStopPiece& p, Answers&) { p.SetMainFrame(1); });
  Check<EditorPromptPiece>("Editor_Prompt", "", [](EditorPromptPiece& p, Answers&) {
    p.SetPrompt(1);
    p.SetPadIcons(4);
  });
  Check<GiftShopPopupPiece>("GiftShop_PopUp", "1 1 1", [](GiftShopPopupPiece& p, Answers& a) {
    p.SetState(1);
    p.SetMainFrameTo1();
    a(p.Draw(-900000));
    a(p.IsTutorialOnDone());
    a(p.IsTutorialOffDone());
  });
  // Here the done query is false without an animation, unlike that of the popup above; the 1 after
  // it is Draw reporting that nothing was drawn.
  Check<GoldenHatFightPiece>("GoldenHatFight", "0 1", [](GoldenHatFightPiece& p, Answers& a) {
    p.SetMainFrameTo0();
    a(p.IsMainDone());
    a(p.Draw());
  });
  Check<JailCellTVPiece>("Jailcell_TVs", "", [](JailCellTVPiece& p, Answers&) {
    p.SetAClipFrame(0, 0, true);
    p.SetWClipFrame(1, 12, false);
  });
  Check<MenuCinemaPiece>("Menu_Cinema", "1", [](MenuCinemaPiece& p, Answers& a) {
    p.SetUnlockMask(5);
    p.ShowUnlock(3, true);
    a(p.Draw(-900000));
  });
  // The notice counts as done and as not waiting, so the two answers agree even without an
  // animation.
  Check<MenuUnlockPiece>("Menu_Treat", "1 0", [](MenuUnlockPiece& p, Answers& a) {
    p.ShowMessage(0);
    a(p.IsNoticeDone());
    a(p.IsNoticeWaiting());
  });
  Check<PickupHatPiece>("Pickup_Hat", "", [](PickupHatPiece& p, Answers&) {
    p.Touch();
    p.SetMainFrameTo0();
  });
  Check<PickupKeyPiece>("Pickup_Key", "", [](PickupKeyPiece& p, Answers&) {
    p.Touch();
    p.SetMainFrameTo0();
  });
  // No operation is listed, so only loading, copying, Update and DrawAt are tried.
  Check<PlayersInChallengePiece>("PlayersInChallenge", "", [](PlayersInChallengePiece&, Answers&) {});
  Check<PreviewImageBkgrdPiece>("PreviewImageBkgrd", "",
                                [](PreviewImageBkgrdPiece& p, Answers&) { p.SetMainFrame(7); });
}

TEST_F(PieceSmoke, PiecesAToB) {
  Check<ActNameSignPiece>("ActNameSigns", "1 1", [](ActNameSignPiece& p, Answers& a) {
    p.SetAct(4);
    p.StartIn();
    a(p.IsInDone());
    p.StartOut();
    a(p.IsOutDone());
  });
  // IsAwakenDone stands out: it is false without an animation, while the six queries after it are
  // true. The first 0 is the frame number.
  Check<AIMonsterPiece>("AI_Monster", "0 0 1 1 1 1 1 1", [](AIMonsterPiece& p, Answers& a) {
    p.SetState(2, 3);
    p.SetSleepFrame(true);
    a(p.GetStateClipFrame());
    a(p.IsAwakenDone());
    a(p.IsMonsterTurnDone());
    a(p.IsEatenDone());
    a(p.IsEaten2Done());
    a(p.IsAwakeSleepDone());
    a(p.IsPantDone());
    a(p.IsStunnedDone());
  });
  Check<AISandwichPiece>("AI_sandwich", "0 1", [](AISandwichPiece& p, Answers& a) {
    p.SetActionState(3, 2);
    p.SetToastFaceFrame(1);
    a(p.GetCurrentClipFrame());
    a(p.IsCurrentClipDone());
  });
  Check<AISawbladePiece>("AI_sawblade", "", [](AISawbladePiece& p, Answers&) { p.SetMainFrame(2); });
  Check<ArrowPiece>("ArrowSign", "", [](ArrowPiece& p, Answers&) { p.SetDirection(4); });
  // SetAura returns a result, so both its calls are recorded; without an animation each gives 1.
  Check<AurasPiece>("Auras", "1 1 1", [](AurasPiece& p, Answers& a) {
    a(p.SetAura(1));
    a(p.SetAura(5));
    a(p.IsAuraDone());
  });
  Check<BlobPiece>("blobparts", "1", [](BlobPiece& p, Answers& a) {
    p.Spin();
    p.SetMainFrameTo2();
    p.SetFace(2);
    p.SetFaceStatesFrame(1);
    a(p.IsBlobTrailDone());
  });
  Check<BoatPiece>("boat", "", [](BoatPiece& p, Answers&) {
    p.SetInOutWaterFrameTo1();
    p.SetInOutWaterFrameTo0();
  });
  Check<BoomerangPiece>("boomerang", "", [](BoomerangPiece& p, Answers&) {
    p.Land();
    p.SetMainFrameTo2();
  });
  Check<BossDoorPiece>("door_BossDoor", "", [](BossDoorPiece& p, Answers&) {
    p.SetOpenCloseFrameTo1();
    p.SetOpenCloseFrameTo0();
    p.AdvanceOpenCloseFrom0();
    p.ForceOpenCloseFrame1();
    p.SetMainFrame(1);
  });
  Check<BridgePiece>("Bridge", "", [](BridgePiece& p, Answers&) {
    p.SetMainFrame(1);
    p.SetHologramFrame(1);
  });
  Check<BulletPiece>("Bullet", "", [](BulletPiece& p, Answers&) {
    p.PlayMainAnim();
    p.SetMainAnimToEnd();
  });
  Check<BulletTrailPiece>("Bullet_Trail", "1", [](BulletTrailPiece& p, Answers& a) { a(p.IsPinkTrailDone()); });
  // Types 4 and 9 each rewind a second clip besides choosing the icon, so those paths are run
  // without an animation too.
  Check<ButtonPiece>("buttons", "0 0 1", [](ButtonPiece& p, Answers& a) {
    p.SetButtonType(4);
    p.SetButtonType(9);
    p.SetButtonType(2);
    a(p.GetPLoop1Frame());
    a(p.GetPloop2Frame());
    a(p.IsWeapSwapDone());
  });
}

TEST_F(PieceSmoke, PiecesMToR) {
  // Held in a local so that the indicator's lambda can capture the pointer alone, by value.
  CameraNode* camera = m_Camera.get();
  Check<MissilePiece>("Missile", "", [](MissilePiece& p, Answers&) {
    p.PlayMain();
    p.SetMainToEnd();
  });
  // The cue frame queries are true without an animation as well, just like the two done queries.
  Check<MissileRobotPiece>("Missile_Robot", "1 1 1 1", [](MissileRobotPiece& p, Answers& a) {
    p.ShowEyeStates();
    p.ShowWarningLoop();
    p.StartRoboFire();
    p.ShowStunned();
    a(p.IsRoboFireDone());
    a(p.IsStunnedDone());
    a(p.IsRoboFireCueFrame());
    a(p.IsStunnedCueFrame());
  });
  Check<MissileTrailPiece>("Missile_Trail", "1", [](MissileTrailPiece& p, Answers& a) { a(p.IsThrustFXDone()); });
  Check<MonkeyBarPiece>("Monkeybars", "", [](MonkeyBarPiece& p, Answers&) { p.ShowMonkeyShine(1, 2); });
  Check<NetBackPiece>("netblock2", "", [](NetBackPiece& p, Answers&) { p.SetNetTypeFrame(1); });
  Check<NetFrontPiece>("netblock", "", [](NetFrontPiece& p, Answers&) {
    p.SetNetTypeFrame(1);
    p.PlayBasketSway();
  });
  Check<NoSignFXPiece>("no_sign", "1", [](NoSignFXPiece& p, Answers& a) { a(p.IsNoSignDone()); });
  // Both queries stay false without an animation, even after FinishPaperExplode: there is no clip
  // that could stand at the frame they ask for.
  Check<PaperAirplanePiece>("paperairplane", "0 0", [](PaperAirplanePiece& p, Answers& a) {
    p.ShowActivated();
    a(p.IsActivatedDone());
    p.EnsurePlaneStatesFrame();
    p.Explode();
    p.FinishPaperExplode();
    a(p.IsPaperExplodeDone());
  });
  Check<PathTestPiece>("PathTest", "", [](PathTestPiece& p, Answers&) { p.SetMarker(3, 4); });
  Check<PlayerIndicatorPiece>("PlayerIndicator", "1 1 1", [camera](PlayerIndicatorPiece& p, Answers& a) {
    p.SetMode(1, 2);
    p.SetAngle(1, 1.0f);
    // The mode is kept in the piece itself, so it reads 1 even without an animation, while both
    // draws report 1 for nothing drawn.
    a(p.m_Mode == 1);
    a(p.DrawAt(0, 0, camera, 0, 0xFFFFFFFF));
    p.SetMode(0, 0);
    a(p.DrawAt(0, 0, camera, 0, 0xFFFFFFFF));
  });
  Check<PlayerMenuPiece>("playerselect", "", [](PlayerMenuPiece& p, Answers&) {
    p.SetReady(1, 1);
    p.SetPromptType(1, 0);
  });
  Check<PlusOneFXPiece>("FX_PlusOne", "", [](PlusOneFXPiece& p, Answers&) { p.SetValue(-5); });
  Check<PowerUpPiece>("WingPowerUp", "", [](PowerUpPiece& p, Answers&) { p.SetPowerupsFrame(1); });
  Check<RiddleBlockPiece>("RiddleBlock", "1 0 1", [](RiddleBlockPiece& p, Answers& a) {
    p.SetFace(2);
    p.NextFace();
    p.StartTouched();
    p.ShowSolved();
    // The state is a field of the piece and reaches 2 without any clip. IsSolvedDone still answers
    // false then, and the block still counts as solid.
    a(p.m_State == 2);
    a(p.IsSolvedDone());
    a(p.IsSolid());
  });
  Check<RockPiece>("RollingRock", "", [](RockPiece& p, Answers&) { p.SetCartMoveFrame(44); });
  Check<RoseThrowFXPiece>("FX_rosethrows", "", [](RoseThrowFXPiece& p, Answers&) {
    p.StopMainAnim();
    p.PlayMainAnim();
  });
  // Neither done nor inside the window without an animation, so a caller waiting for either gets
  // no signal; the last answer is Draw's 1.
  Check<Round2Piece>("round2", "0 0 1", [](Round2Piece& p, Answers& a) {
    p.SetRound2FrameTo0();
    a(p.IsRound2Done());
    a(p.IsInRound2Window());
    a(p.Draw());
  });
}

}  // namespace
