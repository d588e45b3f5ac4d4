// The game camera: its targets, framing them, the zoom under the map's limits, following, clamping at
// the map's edges, a map smaller than the view, panning, the overview and the fixed opening view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CameraTestSupport.h"

namespace {
using namespace cameratest;

constexpr f32 kFrame = 1.0f / 60;

class GameCamera : public GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    m_Camera = new GameCameraNode(nullptr, nullptr, m_Game);
    ASSERT_NE(m_Camera, nullptr);
    m_Game->SetCameraView(m_Camera);
  }
  void LimitToMap() { m_Camera->SetLimits(kMapLeft, kMapRight, kMapTop, kMapBottom, true); }
  // A level that has not started yet: the camera is put on its framing at once.
  void BeforeTheLevel() { m_Game->SetLevelClock(-10); }
  static bool Inside(const FloatRect& inner, const FloatRect& outer) {
    const f32 e = 1e-4f;
    return inner.left >= outer.left - e && inner.right <= outer.right + e && inner.top <= outer.top + e &&
           inner.bottom >= outer.bottom - e;
  }

  GameCameraNode* m_Camera = nullptr;
};

TEST_F(GameCamera, StartsOnItsOwnRectangleInTheGamesUpdateListOnly) {
  const FloatRect view = ViewOf(*m_Camera);
  EXPECT_FLOAT_EQ(view.left, -0.8f);
  EXPECT_FLOAT_EQ(view.right, 1.6f);
  EXPECT_FLOAT_EQ(view.top, 0.5f);
  EXPECT_FLOAT_EQ(view.bottom, -0.5f);
  EXPECT_FLOAT_EQ(m_Camera->GetZoom(), 1.2f);
  EXPECT_FALSE(m_Camera->GetLimits().valid);
  EXPECT_TRUE(IsListed(m_Game->ObjectUpdateList(), m_Camera));
  EXPECT_FALSE(IsListed(m_Game->ObjectRenderList(), m_Camera));
  delete m_Camera;
  m_Game->SetCameraView(nullptr);
  EXPECT_FALSE(IsListed(m_Game->ObjectUpdateList(), m_Camera));
}

TEST_F(GameCamera, SixteenTargetsAtMostAndEachOnlyOnce) {
  PlacedPlayer* players[17];
  for (u32 i = 0; i < 17; ++i) players[i] = AddPlayer(i, 10.0f + i, 12);
  for (u32 i = 0; i < 16; ++i) EXPECT_EQ(m_Camera->AddTarget(players[i]), 0u) << i;
  EXPECT_EQ(m_Camera->AddTarget(players[16]), 1u);
  EXPECT_EQ(m_Camera->AddTarget(players[3]), 0u);  // present already: no slot used
  EXPECT_EQ(m_Camera->TargetCount(), 16u);
  EXPECT_EQ(m_Camera->AddTarget(nullptr), 1u);

  EXPECT_EQ(m_Camera->RemoveTarget(players[16]), 1u);
  EXPECT_EQ(m_Camera->RemoveTarget(players[3]), 0u);
  EXPECT_EQ(m_Camera->RemoveTarget(players[3]), 1u);
  EXPECT_EQ(m_Camera->AddTarget(players[16]), 0u);  // into the freed slot
  EXPECT_EQ(m_Camera->TargetCount(), 16u);
}

TEST_F(GameCamera, ALoneTargetsBoxIsDoubledThenFittedToTheScreen) {
  FloatRect fitted;
  EXPECT_FALSE(m_Camera->FitTargets(&fitted));
  m_Camera->AddTarget(AddPlayer(0, 20, 10));
  ASSERT_TRUE(m_Camera->FitTargets(&fitted));
  const FloatRect box = BoxAt(20, 10);
  EXPECT_NEAR(CentreX(fitted), CentreX(box), 1e-5);
  EXPECT_NEAR(CentreY(fitted), CentreY(box), 1e-5);
  // The doubled box is 0.144 by 0.19: the width grows to match the height.
  EXPECT_NEAR(fitted.Height(), 2 * box.Height(), 1e-5);
  EXPECT_NEAR(fitted.Width(), fitted.Height() / 0.5625f, 1e-5);

  // The view is at least 1.4 wide before the zoom of 1.2.
  BeforeTheLevel();
  m_Camera->Update(kFrame);
  const FloatRect view = ViewOf(*m_Camera);
  EXPECT_NEAR(view.Width(), 1.4f * 1.2f, 1e-4);
  EXPECT_NEAR(view.Height(), 1.4f * 1.2f * 0.5625f, 1e-4);
  EXPECT_NEAR(CentreX(view), CentreX(box), 1e-5);
  EXPECT_NEAR(CentreY(view), CentreY(box), 1e-5);
}

TEST_F(GameCamera, AGroupsMarginShrinksAsItSpreads) {
  // Two players on one row; x apart chosen so that their boxes' union has the given width.
  struct Case {
    f32 spread;  // world units
    f32 scale;   // the union's width grows by this factor
  };
  const Case cases[] = {
      {0.5f, 2.0f - 0.92f * 0.25f},
      {1.0f, 2.0f - 0.92f * 0.5f},
      {2.0f, 1.08f},
      {3.0f, 1.08f},  // a margin of 0.12 on each side
      {5.0f, 1.08f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spread);
    GameCameraNode camera(nullptr, nullptr, m_Game);
    const f32 x0 = 10, x1 = x0 + c.spread / 0.12f - 0.6f;
    PlacedPlayer* a = AddPlayer(0, x0, 12);
    PlacedPlayer* b = AddPlayer(1, x1, 12);
    camera.AddTarget(a);
    camera.AddTarget(b);
    const FloatRect ua = BoxAt(x0, 12), ub = BoxAt(x1, 12);
    ASSERT_NEAR(ub.right - ua.left, c.spread, 1e-4);
    FloatRect fitted;
    ASSERT_TRUE(camera.FitTargets(&fitted));
    const f32 margin = (c.scale * c.spread - c.spread) / 2;
    EXPECT_NEAR(fitted.left, ua.left - margin, 1e-4);
    EXPECT_NEAR(fitted.right, ub.right + margin, 1e-4);
    EXPECT_NEAR(fitted.Height(), fitted.Width() * 0.5625f, 1e-4);
    delete a;
    delete b;
  }
}

TEST_F(GameCamera, PlayersFarApartVerticallyWidenTheView) {
  // 3.0 apart vertically: the height grows by 1.2, and the width follows the screen's shape.
  PlacedPlayer* top = AddPlayer(0, 24, 0.95f);
  PlacedPlayer* low = AddPlayer(1, 24, 0.95f + 30.0f - 0.95f);
  m_Camera->AddTarget(top);
  m_Camera->AddTarget(low);
  const f32 spread = BoxAt(24, 0.95f).top - BoxAt(24, 30).bottom;
  ASSERT_NEAR(spread, 3.0f, 1e-4);
  FloatRect fitted;
  ASSERT_TRUE(m_Camera->FitTargets(&fitted));
  EXPECT_NEAR(fitted.Height(), 3.0f * 1.2f, 1e-4);
  EXPECT_NEAR(fitted.Width(), 3.0f * 1.2f / 0.5625f, 1e-3);
}

TEST_F(GameCamera, ClampsTheViewInsideTheMapAtItsEdges) {
  LimitToMap();
  const FloatRect limits = m_Camera->GetLimits();
  EXPECT_NEAR(limits.left, kMapLeft * 1.1f, 1e-5);
  EXPECT_NEAR(limits.top, kMapTop * 1.1f, 1e-5);
  BeforeTheLevel();
  PlacedPlayer* player = AddPlayer(0, 24, 12);
  m_Camera->AddTarget(player);
  struct Case {
    f32 x, y;
    const char* where;
    bool left, right, top, bottom;  // which edges of the limits the view rests on
  };
  const Case cases[] = {
      {24, 12, "centre", false, false, false, false},
      {0.5f, 12, "left edge", true, false, false, false},
      {47.5f, 12, "right edge", false, true, false, false},
      {24, 1, "top row", false, false, true, false},
      {24, 23.9f, "bottom row", false, false, false, true},
      {0.5f, 1, "top left corner", true, false, true, false},
      {47.5f, 23.9f, "bottom right corner", false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    player->MoveTo(c.x, c.y);
    m_Camera->Update(kFrame);
    const FloatRect view = ViewOf(*m_Camera);
    EXPECT_TRUE(Inside(view, limits));
    EXPECT_NEAR(view.Width(), 1.68f, 1e-4);  // the map is large: no cap on the zoom
    EXPECT_EQ(std::fabs(view.left - limits.left) < 1e-4f, c.left);
    EXPECT_EQ(std::fabs(view.right - limits.right) < 1e-4f, c.right);
    EXPECT_EQ(std::fabs(view.top - limits.top) < 1e-4f, c.top);
    EXPECT_EQ(std::fabs(view.bottom - limits.bottom) < 1e-4f, c.bottom);
    if (!c.left && !c.right) {
      EXPECT_NEAR(CentreX(view), CentreX(BoxAt(c.x, c.y)), 1e-4);
    }
    if (!c.top && !c.bottom) {
      EXPECT_NEAR(CentreY(view), CentreY(BoxAt(c.x, c.y)), 1e-4);
    }
  }
}

TEST_F(GameCamera, OnceTheLevelRunsTheViewEasesTowardThePlayers) {
  LimitToMap();
  BeforeTheLevel();
  PlacedPlayer* player = AddPlayer(0, 12, 12);
  m_Camera->AddTarget(player);
  ASSERT_EQ(m_Camera->SnapToTargets(), 1u);
  const f32 startX = CentreX(ViewOf(*m_Camera));
  EXPECT_NEAR(startX, CentreX(BoxAt(12, 12)), 1e-5);

  m_Game->SetLevelClock(0);
  player->MoveTo(36, 12);
  const f32 goalX = CentreX(BoxAt(36, 12));
  m_Game->Update(kFrame);  // the game node steps the camera in its update list
  f32 x = CentreX(ViewOf(*m_Camera));
  EXPECT_NEAR(x, startX + (goalX - startX) * 0.05f, 1e-4);
  // Half a frame moves half as far.
  m_Camera->Update(kFrame / 2);
  EXPECT_NEAR(CentreX(ViewOf(*m_Camera)), x + (goalX - x) * 0.025f, 1e-4);
  // A long stall never carries the view past the players.
  m_Camera->Update(1.0f);
  EXPECT_NEAR(CentreX(ViewOf(*m_Camera)), goalX, 1e-4);
  for (int i = 0; i < 10; ++i) m_Camera->Update(kFrame);
  EXPECT_NEAR(CentreX(ViewOf(*m_Camera)), goalX, 1e-4);
  EXPECT_NEAR(ViewOf(*m_Camera).Height(), ViewOf(*m_Camera).Width() * 0.5625f, 1e-5);
}

TEST_F(GameCamera, AMapSmallerThanTheViewCentresItAndCapsTheZoom) {
  // Limits of 1.1 by 0.66 once grown: smaller than the narrowest view on both axes.
  m_Camera->SetLimits(-0.5f + 1, 0.5f + 1, 0.3f, -0.3f, true);
  BeforeTheLevel();
  PlacedPlayer* player = AddPlayer(0, 3, 3);
  m_Camera->AddTarget(player);
  for (f32 x : {3.0f, 24.0f, 45.0f}) {
    player->MoveTo(x, 3);
    m_Camera->Update(kFrame);
    const FloatRect view = ViewOf(*m_Camera);
    EXPECT_NEAR(CentreX(view), 1, 1e-5) << x;
    EXPECT_NEAR(CentreY(view), 0, 1e-5) << x;
  }
  // The cap: 1.1 x the larger of 1.1 / 1.4 and 0.66 / 0.7875.
  const f32 cap = 1.1f * std::max(1.1f / 1.4f, 0.66f / 0.7875f);
  EXPECT_NEAR(m_Camera->GetZoom(), cap, 1e-4);
  EXPECT_NEAR(ViewOf(*m_Camera).Width(), 1.4f * cap, 1e-4);

  // Only narrower than the view: centred across, clamped up and down.
  m_Camera->SetLimits(-0.5f, 0.5f, 3, -3, true);
  player->MoveTo(40, 0.95f);  // the top of the map, world y from 1.1 to 1.2
  m_Camera->SnapToTargets();
  const FloatRect view = ViewOf(*m_Camera);
  EXPECT_NEAR(CentreX(view), 0, 1e-5);
  EXPECT_NEAR(CentreY(view), CentreY(BoxAt(40, 0.95f)), 1e-4);
}

TEST_F(GameCamera, TheZoomDropsToTheCapAndEasesBackAsPlayersGather) {
  LimitToMap();
  BeforeTheLevel();
  // At the map's two ends: the framing is nearly as wide as the limits, so the cap lowers the zoom.
  PlacedPlayer* a = AddPlayer(0, 1, 12);
  PlacedPlayer* b = AddPlayer(1, 47, 12);
  m_Camera->AddTarget(a);
  m_Camera->AddTarget(b);
  FloatRect fitted;
  ASSERT_TRUE(m_Camera->FitTargets(&fitted));
  m_Camera->Update(kFrame);
  const f32 spread = m_Camera->GetZoom();
  const FloatRect limits = m_Camera->GetLimits();
  EXPECT_NEAR(spread, 1.1f * std::max(limits.Width() / fitted.Width(), limits.Height() / fitted.Height()), 1e-5);
  EXPECT_LT(spread, 1.2f);
  // Wider than the limits now: centred on them across.
  const FloatRect view = ViewOf(*m_Camera);
  EXPECT_GT(view.Width(), limits.Width());
  EXPECT_NEAR(CentreX(view), CentreX(limits), 1e-5);
  for (PlacedPlayer* p : {a, b}) EXPECT_TRUE(m_Camera->IsBoxInView(p->Context().map->MapToWorldX(p->X()), 0, 0, 0));

  b->MoveTo(4, 12);
  m_Camera->Update(kFrame);
  EXPECT_NEAR(m_Camera->GetZoom(), spread + (1.2f - spread) * 0.02f, 1e-5);
  for (int i = 0; i < 2000; ++i) m_Camera->Update(kFrame);
  EXPECT_NEAR(m_Camera->GetZoom(), 1.2f, 1e-3);
  EXPECT_LE(m_Camera->GetZoom(), 1.2f);

  m_Camera->SnapToTargets();
  EXPECT_FLOAT_EQ(m_Camera->GetZoom(), 1.2f);
}

TEST_F(GameCamera, SeveralPlayersAllStayInView) {
  LimitToMap();
  BeforeTheLevel();
  const f32 spots[][2] = {{10, 8}, {18, 14}, {26, 10}, {14, 16}};
  for (u32 i = 0; i < 4; ++i) m_Camera->AddTarget(AddPlayer(i, spots[i][0], spots[i][1]));
  m_Camera->Update(kFrame);
  for (const auto& s : spots) {
    const FloatRect box = BoxAt(s[0], s[1]);
    EXPECT_TRUE(m_Camera->IsBoxInView(CentreX(box), CentreY(box), box.Width() / 2, box.Height() / 2))
        << s[0] << "," << s[1];
  }
  EXPECT_TRUE(Inside(ViewOf(*m_Camera), m_Camera->GetLimits()));
}

TEST_F(GameCamera, APanShiftsTheLimitsForOneFrame) {
  // Limits smaller than the view keep it centred on them, so the shift shows in the centre.
  m_Camera->SetLimits(-0.25f, 0.25f, 0.1f, -0.1f, true);
  BeforeTheLevel();
  m_Camera->AddTarget(AddPlayer(0, 24, 12));
  struct Case {
    u32 bits;
    f32 dx, dy;
  };
  const Case cases[] = {{1, 0, 0.1f}, {2, 0, -0.1f}, {4, -0.1f, 0}, {8, 0.1f, 0}, {1 | 4, -0.1f, 0.1f}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    m_Camera->Pan(c.bits);
    m_Camera->Update(kFrame);
    EXPECT_NEAR(CentreX(ViewOf(*m_Camera)), c.dx, 1e-5);
    EXPECT_NEAR(CentreY(ViewOf(*m_Camera)), c.dy, 1e-5);
    m_Camera->Update(kFrame);  // the pan is spent
    EXPECT_NEAR(CentreX(ViewOf(*m_Camera)), 0, 1e-5);
    EXPECT_NEAR(CentreY(ViewOf(*m_Camera)), 0, 1e-5);
  }
  // Pans of one frame add up.
  m_Camera->Pan(8);
  m_Camera->Pan(8);
  m_Camera->Update(kFrame);
  EXPECT_NEAR(CentreX(ViewOf(*m_Camera)), 0.2f, 1e-5);
}

TEST_F(GameCamera, TheOverviewShowsTheWholeScreenWhateverTheTargets) {
  LimitToMap();
  BeforeTheLevel();
  m_Camera->AddTarget(AddPlayer(0, 2, 2));
  m_Camera->SetOverview(2);
  for (int i = 0; i < 3; ++i) m_Camera->Update(kFrame);
  FloatRect view = ViewOf(*m_Camera);
  EXPECT_FLOAT_EQ(view.left, -1.33333f);
  EXPECT_FLOAT_EQ(view.right, 1.33333f);
  EXPECT_FLOAT_EQ(view.top, 0.75f);
  EXPECT_FLOAT_EQ(view.bottom, -0.75f);
  m_Camera->SetOverview(0);
  m_Camera->Update(kFrame);
  view = ViewOf(*m_Camera);
  EXPECT_NEAR(view.left, m_Camera->GetLimits().left, 1e-4);
  EXPECT_NEAR(view.top, m_Camera->GetLimits().top, 1e-4);
}

TEST_F(GameCamera, AFixedViewSlidesToThePlayersBeforeTheLevelAndFollowsOnceItRuns) {
  LimitToMap();
  PlacedPlayer* player = AddPlayer(0, 30, 10);
  m_Camera->AddTarget(player);
  // Where the players are framed: what a second camera snaps to.
  GameCameraNode framer(nullptr, nullptr, m_Game);
  framer.SetLimits(kMapLeft, kMapRight, kMapTop, kMapBottom, true);
  framer.AddTarget(player);
  framer.SnapToTargets();
  const FloatRect goal = ViewOf(framer);

  m_Camera->SetFixedView(-1, 1, 1, -1);  // fitted to the screen's shape: widened to 3.5556
  const FloatRect fixed = ViewOf(*m_Camera);
  EXPECT_NEAR(fixed.Width(), 2 / 0.5625f, 1e-5);
  EXPECT_FLOAT_EQ(fixed.top, 1);
  EXPECT_TRUE(m_Camera->IsViewFixed());
  m_Camera->SetViewRect(5, 6, 5, 4);  // ignored while fixed
  EXPECT_FLOAT_EQ(ViewOf(*m_Camera).left, fixed.left);

  struct Case {
    f32 clock;
    f32 factor;  // per frame of 1/60 s; 0 stays
  };
  const Case cases[] = {{-7, 0}, {-6, 0}, {-4, 0.072f}, {-3.5f, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    m_Camera->SetFixedView(-1, 1, 1, -1);
    m_Game->SetLevelClock(c.clock);
    m_Camera->Update(kFrame);
    const FloatRect view = ViewOf(*m_Camera);
    EXPECT_NEAR(view.left, fixed.left + (goal.left - fixed.left) * c.factor, 1e-4);
    EXPECT_NEAR(view.top, fixed.top + (goal.top - fixed.top) * c.factor, 1e-4);
    EXPECT_TRUE(m_Camera->IsViewFixed());
  }

  // At clock 0 the view is released but moves only from the next frame.
  m_Camera->SetFixedView(-1, 1, 1, -1);
  m_Game->SetLevelClock(0);
  m_Camera->Update(kFrame);
  EXPECT_FALSE(m_Camera->IsViewFixed());
  EXPECT_NEAR(ViewOf(*m_Camera).left, fixed.left, 1e-5);
  m_Camera->Update(kFrame);
  EXPECT_NEAR(ViewOf(*m_Camera).left, fixed.left + (goal.left - fixed.left) * 0.05f, 1e-4);
  m_Camera->SetViewRect(5, 6, 5, 4);  // following again: taken
  EXPECT_FLOAT_EQ(ViewOf(*m_Camera).left, 5);
}

TEST_F(GameCamera, WithoutTargetsOrLimitsTheViewStaysOrRoamsFreely) {
  BeforeTheLevel();
  m_Camera->SetViewRect(-1, 1, 0.5625f, -0.5625f);
  EXPECT_EQ(m_Camera->SnapToTargets(), 0u);
  m_Camera->Update(kFrame);
  EXPECT_FLOAT_EQ(ViewOf(*m_Camera).left, -1);
  EXPECT_FLOAT_EQ(ViewOf(*m_Camera).top, 0.5625f);

  // No limits: a player beyond the map's edge is followed there, at the rest zoom.
  m_Camera->AddTarget(AddPlayer(0, -20, 12));
  m_Camera->Update(kFrame);
  EXPECT_NEAR(CentreX(ViewOf(*m_Camera)), CentreX(BoxAt(-20, 12)), 1e-4);
  EXPECT_FLOAT_EQ(m_Camera->GetZoom(), 1.2f);
  // Limits passed as not valid are the same as none.
  m_Camera->SetLimits(-1, 1, 1, -1, false);
  m_Camera->Update(kFrame);
  EXPECT_NEAR(CentreX(ViewOf(*m_Camera)), CentreX(BoxAt(-20, 12)), 1e-4);
}

TEST_F(GameCamera, APlayerDeletedWithoutLeavingTheCameraIsDropped) {
  LimitToMap();
  BeforeTheLevel();
  PlacedPlayer* stays = AddPlayer(0, 20, 12);
  PlacedPlayer* goes = AddPlayer(1, 40, 12);
  m_Camera->AddTarget(stays);
  m_Camera->AddTarget(goes);
  delete goes;
  m_Camera->Update(kFrame);
  EXPECT_EQ(m_Camera->TargetCount(), 1u);
  EXPECT_NEAR(CentreX(ViewOf(*m_Camera)), CentreX(BoxAt(20, 12)), 1e-4);
}

}  // namespace
