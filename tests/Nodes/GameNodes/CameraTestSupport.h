// A game node with a map (the 48 x 24 placeholder grid: world x from -2.88 to 2.88, y from -1.2 to
// 1.2) and players placed by hand, for the game and editor camera tests.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Core/Math.h"
#include "Core/Memory.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"

namespace cameratest {

// A player the test moves to a map position (cells, y down).
class PlacedPlayer : public LivePlayerNode {
 public:
  PlacedPlayer(const ObjectContext& context, u32 slot) : LivePlayerNode(context, slot) {}
  void MoveTo(f32 x, f32 y) {
    m_CurX = x;
    m_CurY = y;
  }
  f32 X() const { return m_CurX; }
};

inline FloatRect ViewOf(const CameraNode& camera) {
  FloatRect r;
  camera.GetViewRect(&r);
  return r;
}

inline f32 CentreX(const FloatRect& r) { return (r.left + r.right) / 2; }
inline f32 CentreY(const FloatRect& r) { return (r.top + r.bottom) / 2; }

inline bool IsListed(PriorityList& list, void* node) {
  for (void* item = list.Begin(nullptr); item; item = list.Next())
    if (item == node) return true;
  return false;
}

class GameWorld : public ::testing::Test {
 protected:
  // The placeholder map's world rectangle.
  static constexpr f32 kMapLeft = -2.88f, kMapRight = 2.88f, kMapTop = 1.2f, kMapBottom = -1.2f;

  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    m_Game = new GameNode(nullptr, nullptr, &m_Setup);
    ASSERT_NE(m_Game, nullptr);
    m_Map = new MapNode(m_Game->Context());
    ASSERT_NE(m_Map, nullptr);
    m_Game->SetMap(m_Map);
    ASSERT_EQ(m_Map->GetWidth(), 48u);
    ASSERT_EQ(m_Map->GetHeight(), 24u);
  }
  // The game node deletes what is left in its lists, cameras and players among them.
  void TearDown() override { delete m_Game; }

  PlacedPlayer* AddPlayer(u32 slot, f32 x, f32 y) {
    auto* player = new PlacedPlayer(m_Game->Context(), slot);
    EXPECT_TRUE(player->IsRegistered());
    // A new local human makes itself a target; here the test decides whom the camera follows.
    if (GameCameraNode* camera = m_Game->GetCameraView()) camera->RemoveTarget(player);
    player->MoveTo(x, y);
    return player;
  }
  // The world box the camera keeps around a player at a map position.
  FloatRect BoxAt(f32 x, f32 y) const {
    return FloatRect(m_Map->MapToWorldX(x - 0.3f), m_Map->MapToWorldX(x + 0.3f), m_Map->MapToWorldY(y - 0.95f),
                     m_Map->MapToWorldY(y));
  }

  GameSetup m_Setup;
  GameNode* m_Game = nullptr;
  MapNode* m_Map = nullptr;
};

}  // namespace cameratest
