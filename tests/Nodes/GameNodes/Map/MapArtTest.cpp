// The art the map makes at construction: own copies of the factory's templates with their starting
// frames, shared templates left to the factory, and nothing for records that have not loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "MenusTestSupport.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Objects/TurretPieces.h"
#include "Pieces/World/CheckpointPieces.h"
#include "Pieces/World/CubePieces.h"
#include "Pieces/World/DecorPieces.h"
#include "Pieces/World/MechanismPieces.h"
#include "Pieces/World/TarPieces.h"
#include "Pieces/World/TradingPostPieces.h"
#include "Pieces/World/WaterPieces.h"

namespace {
constexpr u32 kCubeRecord = 120;
constexpr u32 kWaterRecord = 133;
constexpr u32 kConveyorRecord = 183;

class MapArtTest : public MenuPieceTest {
 protected:
  void SetUp() override {
    MenuPieceTest::SetUp();
    m_Factory = std::make_unique<AssetFactory>(m_Renderer.get(), true);
    m_Factory->Resume();  // waits for a load request that never comes
    m_Services.Set(g_AssetFactory, m_Factory.get());
    m_Cube = Load<CubePiece>("Cube");
    m_Water = Load<WaterPiece>("WaterCube");
    m_Conveyor = Load<ConveyorPiece>("conveyer_block");
    m_Factory->StoreTemplate(kCubeRecord, m_Cube.get());
    m_Factory->StoreTemplate(kWaterRecord, m_Water.get());
    m_Factory->StoreTemplate(kConveyorRecord, m_Conveyor.get());
  }
  void TearDown() override {
    for (u32 record : {kCubeRecord, kWaterRecord, kConveyorRecord}) m_Factory->StoreTemplate(record, nullptr);
    m_Services.Restore();
    m_Factory.reset();
    m_Conveyor.reset();
    m_Water.reset();
    m_Cube.reset();
    MenuPieceTest::TearDown();
  }

  std::unique_ptr<AssetFactory> m_Factory;
  std::unique_ptr<CubePiece> m_Cube;
  std::unique_ptr<WaterPiece> m_Water;
  std::unique_ptr<ConveyorPiece> m_Conveyor;
};
}  // namespace

TEST_F(MapArtTest, OwnCopiesWithStartingFramesAndNothingForMissingRecords) {
  auto map = std::make_unique<MapNode>(ObjectContext{});
  const MapArtPieces& art = map->GetArt();
  EXPECT_EQ(art.cube, m_Cube.get());  // shared
  std::set<const void*> distinct;
  for (u32 i = 0; i < MapArtPieces::kVariants; ++i) {
    ASSERT_NE(art.water[i], nullptr) << i;
    EXPECT_NE(static_cast<const void*>(art.water[i]), m_Water.get());
    distinct.insert(art.water[i]);
    ASSERT_NE(art.water[i]->GetAnim(), nullptr);
    EXPECT_EQ(art.ice[i], nullptr);  // the ice record has not loaded
  }
  EXPECT_EQ(distinct.size(), size_t(MapArtPieces::kVariants));
  const FlashObject* first = art.water[0]->GetAnim();
  const FlashObject* second = art.water[1]->GetAnim();
  EXPECT_EQ(first->GetClipFrame(WaterPiece::kMainClip), 0u);
  EXPECT_NE(second->GetClipFrame(WaterPiece::kMainClip), first->GetClipFrame(WaterPiece::kMainClip));
  for (u32 i = 0; i < MapArtPieces::kConveyorFrames; ++i) {
    EXPECT_NE(art.conveyorLeft[i], nullptr);
    EXPECT_NE(art.conveyorRight[i], nullptr);
  }
  EXPECT_EQ(art.bossDoor, nullptr);
  EXPECT_EQ(art.end, nullptr);
  map.reset();  // deletes the copies, leaves the templates
  EXPECT_NE(m_Water->GetAnim(), nullptr);
}

TEST_F(MapArtTest, DoorPreviewQuadsFromTheTemplate) {
  ObjectContext context;
  context.renderer = m_Renderer.get();
  auto map = std::make_unique<MapNode>(context);
  for (u32 door = 0; door < MapNode::kDoorPreviews; ++door) {
    const PlatformVertexBuffer* buffer = map->GetDoorPreviewBuffer(door);
    ASSERT_NE(buffer, nullptr) << door;
    ASSERT_EQ(buffer->data.size(), size_t(MapNode::kDoorPreviewVertices * MapNode::kDoorPreviewStride));
    f32 v[30];
    std::memcpy(v, buffer->data.data(), sizeof(v));
    // Two triangles covering the unit square, texture coordinates following the corners.
    for (u32 i = 0; i < 6; ++i) {
      EXPECT_EQ(v[i * 5 + 3], v[i * 5 + 0]);
      EXPECT_EQ(v[i * 5 + 4], 1.0f - v[i * 5 + 1]);
    }
  }
  EXPECT_EQ(map->GetDoorPreviewBuffer(MapNode::kDoorPreviews), nullptr);
  // Without a renderer there are none, and nothing fails.
  MapNode bare{ObjectContext{}};
  EXPECT_EQ(bare.GetDoorPreviewBuffer(0), nullptr);
}
