// Every piece class from SecretPathPiece to ZapFXPiece in name order, those whose names start with C
// (with the curtains, the clock and the cinematics), the secret path and the foregrounds, made from the generated data through the asset
// factory: each operation called once on a piece without animation (never loaded, and failed to
// load), where it must change nothing and answer as stated, and once on a copy of the loaded template.
#include <cstring>
#include <string>

#include "AssetsTestSupport.h"
#include "Core/Memory.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/AssetRegistry.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClips.h"
#include "Pieces/RegistryPieces.h"
#include "ServiceScope.h"

namespace {

// Loads all records through the asset factory, then hands piece classes one by one to Exercise,
// which finds the record by name and runs the same lambda on three pieces. The lambda's bool is
// false for the two pieces without animation and true for the copy of the template, and it selects
// the answers to expect. Exercise depends on SetUp having finished the load, since it reads bound
// clip ids and fetches templates. The secret path piece does not pass through Exercise: the
// factory creates it and the test deletes it.
const AssetRecordInfo* RecordNamed(const char* name) {
  u32 count = 0;
  const AssetRecordInfo* records = GetAssetRecordInfos(&count);
  for (u32 i = 0; i < count; ++i)
    if (std::strcmp(records[i].name, name) == 0) return &records[i];
  return nullptr;
}

class PiecesSmokeTest : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    m_Factory = std::make_unique<AssetFactory>(nullptr);
    ASSERT_TRUE(m_Factory->RequestLoad());
    // Requesting the load does not finish it, so this waits for the highest record index before a
    // test asks for a template. If it fails, GoogleTest skips the test body but still runs
    // TearDown.
    ASSERT_TRUE(assettest::WaitForRecord(*m_Factory, AssetFactory::kRecordCount - 1));
  }
  void TearDown() override {
    // Also reached after a failed assertion in SetUp; m_Factory is valid then, because it is
    // created before the first assertion on it.
    m_Factory->Shutdown();
    m_Factory.reset();
  }

  // The three pieces of a record's class: never loaded, failed to load, and a copy of the template
  // (which must have loaded with every clip its class binds).
  template <typename Piece, typename Ops>
  void Exercise(const char* record, Ops ops) {
    // One test covers many records, so the name is traced to tell which of them a failure belongs
    // to.
    SCOPED_TRACE(record);
    const AssetRecordInfo* info = RecordNamed(record);
    // A fatal assertion returns from Exercise only, so the calling test still goes on to its next
    // record.
    ASSERT_NE(info, nullptr);
    // A record without a clip table skips the loop. The ids are read through pointers, so the
    // values seen are those present after the load.
    for (u32 i = 0; info->clips && i < info->clips->boundCount; ++i)
      EXPECT_GE(*info->clips->bound[i].id, 0) << info->clips->bound[i].name;
    {
      // Neither piece has an animation, but they get there differently: one never calls Load, the
      // other calls it and gets 1. Both run with live false, so a failed load must leave a piece
      // answering just like a new one.
      Piece none;
      ops(none, false);
      Piece failed;
      EXPECT_EQ(failed.Load(nullptr, "NoSuchAsset"), 1);
      ops(failed, false);
    }
    // The cast is unchecked: the Piece argument must be the class that the named record creates. A
    // wrong pairing in a call to Exercise would compile and then use the template as the wrong
    // type.
    auto* tmpl = static_cast<Piece*>(m_Factory->GetTemplate(info->index));
    ASSERT_NE(tmpl, nullptr);
    ASSERT_NE(tmpl->GetAnim(), nullptr);
    ASSERT_TRUE(tmpl->GetAnim()->IsLoaded());
    // The operations run on a copy so that their frame and state changes are made there and not on
    // the factory's template.
    Piece copy(*tmpl);
    // Each live piece has been advanced by one step before its lambda runs, so values expected to
    // come from the template must also survive this update.
    EXPECT_EQ(copy.Update(1.0f / 30), 0);
    ops(copy, true);
  }

  std::unique_ptr<AssetFactory> m_Factory;
  // Passed straight to the drawing methods that take a camera, and published as g_ScreenCamera for
  // the one that takes none.
  ScreenCameraNode m_Camera{nullptr};
};

}  // namespace

TEST_F(PiecesSmokeTest, PiecesStoZ) {
  Exercise<SelectDoorPiece>("SelectDoorPiece", [](SelectDoorPiece& p, bool) {
    p.Open();
    p.Close();
    p.ShowClosed();
  });
  Exercise<SelectHeadPiece>("SelectHeadPiece", [](SelectHeadPiece& p, bool) { p.SetHeadShapeChoiceFrame(2); });
  Exercise<SelectSliderPiece>("SelectSliderPiece", [](SelectSliderPiece& p, bool live) {
    p.Move(3);
    // Without animation there is no move to wait for, so the answer is true. The live answer is
    // left unchecked here, as for most done queries in these tests.
    if (!live) {
      EXPECT_TRUE(p.IsMoveDone());
    }
    p.ShowBottom();
    p.PlayRightLight();
    p.PlayLeftLight();
  });
  Exercise<ShrapnelFXPiece>("ShrapnelFXPiece", [](ShrapnelFXPiece& p, bool) { p.SetMainFrame(1); });
  Exercise<ShufflePiece>("ShufflePiece", [](ShufflePiece& p, bool) { p.SetShuffle(1, 4); });
  Exercise<SideFloaterPiece>("SideFloaterPiece", [](SideFloaterPiece& p, bool) { p.SetMainFrame(1); });
  Exercise<SignInMenuPiece>("SignInMenuPiece", [this](SignInMenuPiece& p, bool live) {
    p.ShowMain(1);
    p.ShowSignIn(2);
    p.ShowSignIn2(3);
    ServiceScope services;
    services.Set(g_ScreenCamera, &m_Camera);
    // This Draw takes only a depth and depends on g_ScreenCamera. It answers 0 when both the
    // animation and the camera are there, and 1 when either is lacking.
    EXPECT_EQ(p.Draw(-900000), live ? 0 : 1);
    services.Set(g_ScreenCamera, nullptr);
    EXPECT_EQ(p.Draw(-900000), 1);  // no screen camera
  });
  Exercise<SmackFXPiece>("SmackFXPiece", [](SmackFXPiece& p, bool live) {
    if (!live) {
      EXPECT_TRUE(p.IsArrayDone());
    }
  });
  Exercise<SoulSparklePiece>("SoulSparklePiece", [](SoulSparklePiece& p, bool live) {
    if (!live) {
      EXPECT_TRUE(p.IsCloudRiseDone());
    }
  });
  Exercise<SparklePiece>("SparklePiece", [](SparklePiece& p, bool live) {
    p.SetMainFrame(1);
    if (!live) {
      EXPECT_TRUE(p.IsDone());
    }
  });
  Exercise<SpikePiece>("SpikePiece", [](SpikePiece& p, bool live) {
    p.SetMainFrame(4);
    // Slash reports whether it could start, which here is the same as having an animation.
    EXPECT_EQ(p.Slash(), live);
    p.StopSlasher();
    // Set after StopSlasher, so the live piece must read back exactly this 3, while the others
    // answer 0 for both frame and frame count.
    p.SetSlasherFrame(3);
    if (!live) {
      EXPECT_TRUE(p.IsSlasherDone());
      EXPECT_EQ(p.GetSlasherFrameCount(), 0u);
      EXPECT_EQ(p.GetSlasherFrame(), 0u);
    } else {
      EXPECT_EQ(p.GetSlasherFrame(), 3u);
    }
  });
  Exercise<StoreDoorGuardPiece>("StoreDoorGuardPiece", [](StoreDoorGuardPiece& p, bool live) {
    p.SetGuardLoopFrame(false);
    p.StartSpeechAppear();
    if (!live) {
      EXPECT_TRUE(p.IsSpeechAppearDone());
    }
    p.StartSpeechDisappear();
  });
  Exercise<StoreDoorPiece>("StoreDoorPiece", [](StoreDoorPiece& p, bool live) {
    // No operation is called: frame 1 comes with the template and is still there after the update
    // in Exercise.
    if (live) {
      EXPECT_EQ(p.GetAnim()->GetClipFrame(p.GetAnim()->FindClip("kMainClip")), 1u);
    }
  });
  Exercise<TarPiece>("TarPiece", [](TarPiece& p, bool) { p.SetTarBlockFrame(2); });
  Exercise<TarTrailPiece>("TarTrailPiece", [](TarTrailPiece& p, bool live) {
    if (!live) {
      EXPECT_TRUE(p.IsSplashDone());
    }
  });
  Exercise<TeamStartPiece>("TeamStartPiece", [](TeamStartPiece& p, bool) { p.SetTeamFrame(1); });
  Exercise<TeleportFXPiece>("TeleportFXPiece", [](TeleportFXPiece& p, bool live) {
    p.SetDirection(8);
    if (!live) {
      EXPECT_TRUE(p.IsTeleportDone());
    }
  });
  Exercise<TeleportPiece>("TeleportPiece", [](TeleportPiece& p, bool) { p.SetMainFrame(1); });
  // An empty lambda still gets the checks in Exercise itself: the bound clip ids, the failed load,
  // the loaded template, the copy and one update.
  Exercise<ThankYouPiece>("ThankYouPiece", [](ThankYouPiece&, bool) {});
  Exercise<ToasterPiece>("ToasterPiece", [](ToasterPiece& p, bool live) {
    p.ShowPop();
    p.SetMainFrameTo0();
    if (!live) {
      EXPECT_TRUE(p.IsPopDone());
    }
  });
  Exercise<TradingPostPiece>("TradingPostPiece", [](TradingPostPiece& p, bool live) {
    p.PlayTradeConfirm();
    if (!live) {
      EXPECT_TRUE(p.IsTradeConfirmDone());
    }
    p.StopTradeConfirm();
  });
  Exercise<TradingPost2Piece>("TradingPost2Piece", [](TradingPost2Piece&, bool) {});
  Exercise<TradingPostTVPiece>("TradingPostTVPiece", [](TradingPostTVPiece& p, bool) { p.SetSide(1, 4, 2); });
  Exercise<TradingPostQMPiece>("TradingPostQMPiece", [](TradingPostQMPiece& p, bool) { p.SetHeadFrameFrame(1); });
  Exercise<TriggerBlockFXPiece>("TriggerBlockFXPiece", [](TriggerBlockFXPiece& p, bool live) {
    p.SetMainFrameTo1();
    p.SetMainFrameTo0();
    if (!live) {
      EXPECT_TRUE(p.IsDone());
    }
  });
  Exercise<GhostBlockFXPiece>("GhostBlockFXPiece", [](GhostBlockFXPiece& p, bool live) {
    p.SetOnceThereFrameTo0();
    if (!live) {
      EXPECT_TRUE(p.IsOnceThereDone());
    }
  });
  Exercise<TurretPiece>("TurretPiece", [](TurretPiece& p, bool live) {
    p.SetMainFrame(5);
    // The value set reads back only where there is a main clip to hold it; without animation the
    // setter does nothing and the getter answers 0.
    EXPECT_EQ(p.GetMainFrame(), live ? 5u : 0u);
  });
  Exercise<MiniTutorialGuyPiece>("MiniTutorialGuyPiece", [](MiniTutorialGuyPiece& p, bool) {
    p.ShowRules(2);
    p.SetGemStrawberryFrame(true);
  });
  Exercise<TutorialSignPiece>("TutorialSignPiece", [](TutorialSignPiece& p, bool live) {
    // Of the six loops read afterwards only the horse loop moves, to frame 4, and only on the live
    // piece. The other five must answer 0 in both cases.
    p.SetSign(10, 8);
    EXPECT_EQ(p.GetHorseLoopFrame(), live ? 4u : 0u);
    for (u32 frame : {p.GetThrowLoopFrame(), p.GetBoatLoopFrame(), p.GetHelpLoopFrame(), p.GetRockThrowLoopFrame(),
                      p.GetSlideLoopFrame()})
      EXPECT_EQ(frame, 0u);
    p.SetPadIcons(4);
  });
  Exercise<TVFramePiece>("TVFramePiece", [](TVFramePiece& p, bool) { p.PlayStatic(); });
  Exercise<UnlockDoorFXPiece>("UnlockDoorFXPiece", [](UnlockDoorFXPiece& p, bool live) {
    if (!live) {
      EXPECT_TRUE(p.IsUnlockDone());
    }
  });
  Exercise<WallHuggerPiece>("WallHuggerPiece", [](WallHuggerPiece& p, bool live) {
    p.SetOrientFrame(6);
    if (!live) {
      EXPECT_TRUE(p.IsWarningDone());
      EXPECT_TRUE(p.IsExplodeDone());
    } else {
      // The explosion has not run on a fresh copy, so it is not done; without animation the same
      // query answers true.
      EXPECT_FALSE(p.IsExplodeDone());
    }
  });
  Exercise<WaterPiece>("WaterPiece", [](WaterPiece& p, bool live) {
    p.ShowPostRender(3);
    if (live) {
      EXPECT_EQ(p.GetAnim()->GetClipFrame(WaterPiece::kPostRenderClip), 3u);
    }
  });
  Exercise<WaterSplashPiece>("WaterSplashPiece", [](WaterSplashPiece& p, bool live) {
    if (!live) {
      EXPECT_TRUE(p.IsSplashDone());
    }
  });
  Exercise<WeaponPiece>("WeaponPiece", [](WeaponPiece& p, bool) { p.SetWeaponChoiceFrame(4); });
  Exercise<WonderWozzlePiece>("WonderWozzlePiece", [](WonderWozzlePiece& p, bool live) {
    if (live) {
      EXPECT_EQ(p.m_CurrentClip, u32(WonderWozzlePiece::kBirdWalkClip));  // from the template
    }
    // Moves the live piece from the template's walk clip to the fly clip. Motion 7 below then has
    // a clip to keep that differs from the initial one, so a reset to the start value would be
    // noticed.
    p.SetMotion(3);
    EXPECT_FALSE(p.IsCurrentClipDone());  // false without animation; a fly just started otherwise
    if (live) {
      EXPECT_EQ(p.m_CurrentClip, u32(WonderWozzlePiece::kBirdFlyClip));
      p.SetMotion(7);  // keeps the clip, shows 7 held at the main clip's end
      EXPECT_EQ(p.m_CurrentClip, u32(WonderWozzlePiece::kBirdFlyClip));
    }
  });
  Exercise<WorkingTitlePiece>("WorkingTitlePiece", [](WorkingTitlePiece& p, bool live) {
    p.SetMainFrameTo1();
    if (!live) {
      EXPECT_TRUE(p.IsTitleDone());
    }
  });
  Exercise<ZapFXPiece>("ZapFXPiece", [](ZapFXPiece& p, bool live) {
    if (!live) {
      EXPECT_TRUE(p.IsZapGrowDone());
    }
  });
}

TEST_F(PiecesSmokeTest, PiecesC) {
  Exercise<CampaignMenuPiece>("CampaignMenuPiece", [](CampaignMenuPiece& p, bool live) {
    p.SlideIn(2);
    // The argument is the number of frames still to play, not the frame to jump to: after 3 the
    // live piece answers 3 frames left. It also overrides the SlideIn just before it.
    p.SkipSlideIn(3);
    if (!live) {
      EXPECT_EQ(p.GetSlideInFramesLeft(), 0u);
      EXPECT_TRUE(p.IsSlideInDone());
    } else {
      EXPECT_EQ(p.GetSlideInFramesLeft(), 3u);
    }
  });
  Exercise<CashRegisterPiece>("CashRegisterPiece", [](CashRegisterPiece& p, bool live) {
    p.ShowAmount(12);
    if (!live) {
      EXPECT_TRUE(p.IsCashPopDone());
    }
    // Holds for both kinds of piece: ShowAmount leaves the live clip at its first frame, and
    // without animation the answer is 0 anyway.
    EXPECT_EQ(p.GetCashPopFrame(), 0u);
  });
  Exercise<CatUFOPiece>("CatUFOPiece", [](CatUFOPiece& p, bool live) {
    p.SetDamageStatesFrame(1);
    p.ShowCatFaceAt1();
    p.ShowCatFaceAt0();
    p.ShowLeftStates();
    p.ShowRightStates();
    p.SetMainFrameTo2();
    if (!live) {
      // Without a clip to measure, the halfway queries answer true just as the done query does, so
      // they cannot be taken to mean that a clip was ever shown.
      EXPECT_TRUE(p.IsLeftPastHalf());
      EXPECT_TRUE(p.IsRightPastHalf());
      EXPECT_TRUE(p.IsUFOExplosionDone());
    }
  });
  Exercise<CheckpointPiece>("CheckpointPiece", [](CheckpointPiece& p, bool live) {
    p.Activate();
    // Has to come between Activate and Reset: the check at the clip's end needs the jump, and
    // Reset must then leave the clip not playing.
    p.SetFlagRiseToEnd();
    if (live) {
      EXPECT_TRUE(p.GetAnim()->IsClipAtLastFrame(CheckpointPiece::kFlagRiseClip));
    }
    p.Reset();
    if (live) {
      EXPECT_FALSE(p.GetAnim()->IsClipPlaying(CheckpointPiece::kFlagRiseClip));
    }
  });
  Exercise<CheckpointScreenPiece>("CheckpointScreenPiece", [](CheckpointScreenPiece& p, bool) { p.SetMainFrame(1); });
  Exercise<ClockPiece>("ClockPiece", [this](ClockPiece& p, bool live) {
    p.SetIconListFrame(2);
    EXPECT_EQ(p.DrawTime(&m_Camera, 42.5f, true), live ? 0 : 1);
  });
  Exercise<CloudBackPiece>("CloudBackPiece", [](CloudBackPiece& p, bool) { p.SetMainFrame(1); });
  Exercise<CloudPiece>("CloudPiece", [](CloudPiece& p, bool) { p.SetCloudFrame(1); });
  Exercise<ColorpuffFXPiece>("ColorpuffFXPiece", [](ColorpuffFXPiece& p, bool live) {
    p.SetDirection(2);
    if (!live) {
      EXPECT_TRUE(p.IsColorPuffDone());
    }
  });
  Exercise<ConfettiCloudPiece>("ConfettiCloudPiece", [](ConfettiCloudPiece& p, bool) { p.PlayCloudDown(); });
  Exercise<ConfettiStarPiece>("ConfettiStarPiece", [](ConfettiStarPiece& p, bool) { p.PlayStarDown(); });
  Exercise<ConfettiTopPiece>("ConfettiTopPiece", [](ConfettiTopPiece& p, bool) { p.SetHandsFrameTo0(); });
  Exercise<ConveyorPiece>("ConveyorPiece", [](ConveyorPiece& p, bool) { p.SetDirection(8, 40); });
  Exercise<CubePiece>("CubePiece", [](CubePiece& p, bool) { p.SetCubeTypeFrame(3); });
  // A static call, so the count is available without a piece or an animation.
  EXPECT_EQ(CubePiece::GetCubeTypeCount(), 12u);
  Exercise<CurtainsPiece>("CurtainsPiece", [](CurtainsPiece& p, bool live) {
    // On the live piece the calls lead through states 1, 0, 3, 5, 6, 8, 10 and 11. Each one leaves
    // a state that allows it, so the final 11 depends on ShowSecret coming last, and 11 is a
    // covering state.
    p.Close();
    p.Open();
    p.CloseFast();
    p.Close2();
    p.FadeToWhite();
    p.FadeToBlack();
    p.ShowBlackCurtain();
    p.ShowSecret();
    EXPECT_EQ(p.GetState(), live ? 11u : 0u);
    EXPECT_EQ(p.IsCovering(), live);
    if (!live) {
      // Unlike most done queries in these tests, both curtain queries answer false without
      // animation, so neither can serve as the end of a wait on such a piece.
      EXPECT_FALSE(p.IsOpenDone());
      EXPECT_FALSE(p.IsCloseDone());
    }
  });
  // Takes the base class by reference, so one lambda serves both cinematics.
  auto cinematic = [this](CinematicsPiece& p, bool live) {
    p.Restart();
    EXPECT_EQ(p.Draw(&m_Camera, -800000), live ? 0 : 1);
    // The live piece has just been restarted and drawn but not advanced, so it is unfinished;
    // without animation it counts as finished at once, even after Restart.
    EXPECT_EQ(p.IsFinished(), !live);
  };
  Exercise<CinematicIntroCountPiece>("CinematicIntroCountPiece", cinematic);
  Exercise<CinematicBoss1Piece>("CinematicBoss1Piece", cinematic);
}

TEST_F(PiecesSmokeTest, SecretPathAndForegrounds) {
  // The caller owns the returned piece and has to delete it, as done after the last draw.
  SecretPathPiece* path = m_Factory->CreateSecretPathPiece();
  ASSERT_NE(path, nullptr);
  // Called on the class, before the piece is triggered: the cube type is not passed to path
  // itself.
  SecretPathPiece::SetCubeType(4);
  EXPECT_TRUE(path->Trigger());
  EXPECT_EQ(path->Step(0), 0);
  Matrix world;
  // The two At forms take a position and the other two a matrix; front and cube are drawn by
  // separate calls, and each must answer 0.
  EXPECT_EQ(path->DrawFrontAt(0, 0, &m_Camera, true, -1000, 0xFFFFFFFF), 0);
  EXPECT_EQ(path->DrawCubeAt(0, 0, &m_Camera, false, -1000, 0xFFFFFFFF), 0);
  EXPECT_EQ(path->DrawFront(world, &m_Camera, false, -1000, 0xFFFFFFFF), 0);
  EXPECT_EQ(path->DrawCube(world, &m_Camera, false, -1000, 0xFFFFFFFF), 0);
  delete path;

  // The bool is ignored because both layer calls must answer 0 even without animation, where the
  // clock and the cinematics answer 1. The base class reference lets one lambda serve all the
  // foregrounds below.
  auto foreground = [this](ForegroundPiece& p, bool) {
    EXPECT_EQ(p.DrawLayers4(&m_Camera, 1, 2, -870000), 0);
    EXPECT_EQ(p.DrawLayers6(&m_Camera, 1, 2, -870000), 0);
  };
  Exercise<ForegroundMainEntryPiece>("ForegroundMainEntryPiece", foreground);
  Exercise<ForegroundLobbyPiece>("ForegroundLobbyPiece", foreground);
  Exercise<ForegroundBossPiece>("ForegroundBossPiece", foreground);
  Exercise<ForegroundOutsidePiece>("ForegroundOutsidePiece", foreground);
  Exercise<ForegroundPillarPiece>("ForegroundPillarPiece", foreground);
  Exercise<ForegroundHub4Piece>("ForegroundHub4Piece", foreground);
  Exercise<ForegroundHub2Piece>("ForegroundHub2Piece", foreground);
  Exercise<ForegroundHub3Piece>("ForegroundHub3Piece", foreground);
  Exercise<ForegroundBossHallPiece>("ForegroundBossHallPiece", foreground);
  Exercise<ForegroundGrassPiece>("ForegroundGrassPiece", foreground);
  Exercise<ForegroundHub1Piece>("ForegroundHub1Piece", foreground);
  Exercise<ForegroundStorePiece>("ForegroundStorePiece", foreground);
  Exercise<ForegroundBreezewayPiece>("ForegroundBreezewayPiece", foreground);
  Exercise<ForegroundTopCurtainPiece>("ForegroundTopCurtainPiece", foreground);
  Exercise<ForegroundCrowdPiece>("ForegroundCrowdPiece", foreground);
  Exercise<ForegroundCellPiece>("ForegroundCellPiece", foreground);
  Exercise<ForegroundStagePiece>("ForegroundStagePiece", foreground);
  Exercise<ForegroundHub5Piece>("ForegroundHub5Piece", foreground);
}
