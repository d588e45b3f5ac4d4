// Map pictures: a door picture and a level preview drawn into render targets on the generated art
// and read back, and the lobby's door pictures released whenever another level comes.
#include <gtest/gtest.h>

#include <cstring>

#include "Nodes/GameNodes/MapDrawFixture.h"
#include "RecordedRenderer.h"
#include "ServiceScope.h"

using namespace mapdraw;

namespace {

class MapPicturesTest : public MapDrawTest {
 protected:
  // The picture's pixel at the middle of a cell of a level of (width x height) cells.
  static const u8* Pixel(const Image& picture, u32 width, u32 height, f32 column, f32 row) {
    return picture.At(u32(column / f32(width) * f32(picture.width)), u32(row / f32(height) * f32(picture.height)));
  }
  static Rgb ColourOf(const u8* p) { return {p[0], p[1], p[2]}; }
};

// A level of 40 x 30 cells with a plain block in its middle and a gem beside it.
std::vector<u8> BigLevel() {
  std::vector<std::string> rows(30, "#" + std::string(38, '.') + "#");
  rows.front() = rows.back() = std::string(40, '#');
  rows[15][20] = '#';
  rows[15][24] = '*';
  return leveltest::CompileLevel("mode story\ncolours 0 1 3 4\ngradient 3", rows);
}

TEST_F(MapPicturesTest, ADoorPictureIsItsLevelOnAQuadOfTheLevelsSize) {
  const std::vector<u8> level = BigLevel();
  ASSERT_TRUE(m_Map->BuildDoorPicture(level.data(), 3));
  PlatformTexture* picture = m_Map->GetDoorPicture(3);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(m_Map->GetDoorPicture(2), nullptr);

  // The quad: 4.8 x 3.0 world units about the origin, the texture upright on it.
  const PlatformVertexBuffer* quad = m_Map->GetDoorPreviewBuffer(3);
  ASSERT_NE(quad, nullptr);
  f32 v[6][5];
  std::memcpy(v, quad->data.data(), sizeof v);
  const f32 expected[6][5] = {{-2.4f, -1.5f, 0, 0, 1}, {-2.4f, 1.5f, 0, 0, 0}, {2.4f, 1.5f, 0, 1, 0},
                              {2.4f, 1.5f, 0, 1, 0},   {2.4f, -1.5f, 0, 1, 1}, {-2.4f, -1.5f, 0, 0, 1}};
  for (u32 i = 0; i < 6; ++i)
    for (u32 k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(v[i][k], expected[i][k]) << i << " " << k;

  Image image;
  ASSERT_TRUE(r->ReadTexture(picture, &image));
  ASSERT_EQ(image.width, MapNode::kDoorPictureSize);
  ASSERT_EQ(image.height, MapNode::kDoorPictureSize);
  // The block in colour index 0 (palette 0, a blue, which multiplies the style's earth) over the
  // gradient; the picture is opaque wherever the gradient covers it.
  const Rgb block = ColourOf(Pixel(image, 40, 30, 20.5f, 15.5f));
  const Rgb open = ColourOf(Pixel(image, 40, 30, 10.5f, 15.5f));
  EXPECT_GT(block.b, 2 * block.r) << block;
  EXPECT_GT(Distance(block, open), 60) << block << " " << open;
  EXPECT_EQ(Pixel(image, 40, 30, 10.5f, 15.5f)[3], 255);
  EXPECT_EQ(Pixel(image, 40, 30, 20.5f, 15.5f)[3], 255);
  EXPECT_GT(Distance(ColourOf(Pixel(image, 40, 30, 24.5f, 15.5f)), open), 40) << "the gem is drawn";

  // Without the gradient the level's uncovered black turns transparent; the blocks stay opaque.
  ReleaseBackgroundBuffers();
  const bool rebuilt = m_Map->BuildDoorPicture(level.data(), 3);
  CreateBackgroundBuffers(r);
  ASSERT_TRUE(rebuilt);
  ASSERT_TRUE(r->ReadTexture(m_Map->GetDoorPicture(3), &image));
  EXPECT_EQ(Pixel(image, 40, 30, 10.5f, 15.5f)[3], 0);
  EXPECT_EQ(Pixel(image, 40, 30, 20.5f, 15.5f)[3], 255);

  m_Map->ReleaseDoorPictures();
  EXPECT_EQ(m_Map->GetDoorPicture(3), nullptr);
  EXPECT_FALSE(m_Map->IsDoorPictureReady(3));
}

TEST_F(MapPicturesTest, APreviewShowsTheStillGridAndLeavesMovingBlocksOut) {
  // A plain block, a running fan, a still fan, a trigger block of the second kind and a gem, each
  // in a cell of its own; cells are 16 x 32 pixels of the 256 x 256 picture.
  const std::vector<u8> level =
      leveltest::CompileLevel("mode story\ncolours 0 1 3 4\nlegend f 40\nlegend t 228",
                              {"################", "#..............#", "#.#..f..F..t.*.#", "#..............#",
                               "#..............#", "#..............#", "#..............#", "################"});
  PlatformTexture* texture = nullptr;
  ASSERT_TRUE(MapNode::RenderPreview(level.data(), u32(level.size()), r, &texture, 256, 256));
  ASSERT_NE(texture, nullptr);
  Image image;
  ASSERT_TRUE(r->ReadTexture(texture, &image));
  r->ReleaseTexture(texture);
  ASSERT_EQ(image.width, 256u);
  const Rgb open = ColourOf(Pixel(image, 16, 8, 3.5f, 2.5f));
  auto drawn = [&](f32 column) { return Distance(ColourOf(Pixel(image, 16, 8, column + 0.5f, 2.5f)), open) > 40; };
  EXPECT_TRUE(drawn(2)) << "plain block";
  EXPECT_FALSE(drawn(5)) << "a running fan is left out";
  EXPECT_TRUE(drawn(8)) << "a still fan";
  EXPECT_FALSE(drawn(11)) << "a trigger block of the second kind is left out";
  EXPECT_TRUE(drawn(13)) << "gem";

  // Data shorter than its own header and grid draws nothing.
  texture = reinterpret_cast<PlatformTexture*>(1);
  EXPECT_FALSE(MapNode::RenderPreview(level.data(), u32(level.size()) - 1, r, &texture, 256, 256));
  EXPECT_EQ(texture, nullptr);
  EXPECT_FALSE(MapNode::RenderPreview(level.data(), u32(level.size()), r, &texture, 0, 256));
  EXPECT_EQ(texture, nullptr);
}

// A recording device whose read-back gives a picture of the target's size (grey, with a black
// left half), so door pictures can be made and counted without a display.
class PictureRecorder : public DrawRecorder {
 public:
  bool ReadPixels(DeviceTexture* texture, Image* image) override {
    if (!texture) return false;
    image->width = texture->width;
    image->height = texture->height;
    image->pixels.assign(size_t(texture->width) * texture->height * 4, 0);
    for (u32 y = 0; y < texture->height; ++y)
      for (u32 x = texture->width / 2; x < texture->width; ++x) {
        u8* p = image->At(x, y);
        p[0] = p[1] = p[2] = 128;
        p[3] = 255;
      }
    return true;
  }
};

PlaylistRecord* ArenaPlaylist(u32 levels) {
  auto* playlist = new PlaylistRecord();
  playlist->m_LevelCount = u8(levels);
  const std::vector<u8> level = leveltest::CompileLevel("mode gold", {"######", "#S..E#", "######"});
  for (u32 i = 0; i < levels; ++i) {
    playlist->m_Levels[i].m_Size = u32(level.size());
    std::memcpy(playlist->m_Levels[i].m_Data, level.data(), level.size());
  }
  return playlist;
}

TEST(MapPicturesLeak, DoorPicturesGoWhenTheLobbyIsReplacedOrTheMapDeleted) {
  ServiceScope services;
  services.UseOwnLists();
  ScopedTempHome home;
  ScopedDataFolder data(DataDir());
  auto device = std::make_unique<PictureRecorder>();
  PictureRecorder* recorder = device.get();
  PlatformRenderer renderer;
  ASSERT_EQ(renderer.InitWithDevice(std::move(device), false), 0u);
  ASSERT_EQ(renderer.LoadShader(kShaderFlashSprite), 0u);
  // Only the arena lobby's map: no piece is drawn, the targets and textures are what count.
  AssetFactory factory(nullptr, true);
  factory.Resume();  // waits for a load request that never comes
  ASSERT_TRUE(AssetFactory::LoadArenaLobbyMap(&factory, "Playlists\\Lobby\\ArenaLobby"));
  services.Set(g_AssetFactory, &factory);

  leveltest::LevelSession session;
  GameSetup setup;
  const u32 textures0 = recorder->texturesAlive, buffers0 = recorder->buffersAlive;
  {
    GameNode game(&renderer, &session, &setup, leveltest::ContentOf(ArenaPlaylist(5)));
    auto* map = new MapNode(game.Context());
    game.SetMap(map);
    const u32 buffers = recorder->buffersAlive;
    EXPECT_EQ(buffers, buffers0 + MapNode::kDoorPreviews);

    map->LoadLobbyLevel(-3, -1);
    ASSERT_EQ(map->GetDoorCount(), 5u);
    for (u32 door = 0; door < 5; ++door) {
      EXPECT_TRUE(map->IsDoorPictureReady(door)) << door;
      EXPECT_NE(map->GetDoorPicture(door), nullptr) << door;
    }
    // Each door keeps one picture: the render targets they were drawn in are gone.
    EXPECT_EQ(recorder->texturesAlive, textures0 + 5);
    EXPECT_FALSE(map->IsDoorPictureReady(5)) << "the playlist has five levels";

    map->LoadLobbyLevel(-3, -1);
    EXPECT_EQ(recorder->texturesAlive, textures0 + 5) << "the lobby built again keeps one picture a door";

    const std::vector<u8> level = leveltest::CompileLevel("", {"#####", "#S.E#", "#####"});
    ASSERT_EQ(map->SetMapData(level.data(), u32(level.size()), 0, false, nullptr), 0u);
    EXPECT_EQ(recorder->texturesAlive, textures0) << "another level releases every door picture";
    for (u32 door = 0; door < 5; ++door) EXPECT_FALSE(map->IsDoorPictureReady(door));
    EXPECT_EQ(recorder->buffersAlive, buffers);

    map->LoadLobbyLevel(-3, -1);
    EXPECT_EQ(recorder->texturesAlive, textures0 + 5);
  }
  // The map went with its game: its pictures and its quads.
  EXPECT_EQ(recorder->texturesAlive, textures0);
  EXPECT_EQ(recorder->buffersAlive, buffers0);
  services.Restore();
}

}  // namespace
