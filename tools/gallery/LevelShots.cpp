// The gallery's level pictures (see LevelShots.h).
#include "LevelShots.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "Core/Math.h"
#include "Core/Paths.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"

namespace gallery {

bool DrawLevelPicture(const std::string& path, LevelView view, Image* out) {
  PlatformRenderer* r = MainRenderer;
  if (!r || !out) return false;
  std::ifstream in(DataFolder() / path, std::ios::binary);
  const std::vector<u8> level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (level.size() < kMapHeaderSize) return false;

  // A local game of the level's kind with four players set up, its camera and its map.
  GameSetup setup;
  setup.m_GameType = level[kMapGameModeByte] == kGameModeStory ? kGameTypeMainStory : kGameTypeColorWorld;
  for (u32 slot = 0; slot < 4; ++slot) setup.m_Players[slot].m_Present = 1;
  auto* game = new GameNode(r, nullptr, &setup);
  game->SetCameraView(new GameCameraNode(r, nullptr, game));
  auto* map = new MapNode(game->Context());
  game->SetMap(map);
  bool ok = map->SetMapData(level.data(), u32(level.size()), 0, false, nullptr) == 0;
  if (ok) {
    map->SpawnObjects();
    GameCameraNode* camera = game->GetCameraView();
    if (view == LevelView::kWhole) {
      FloatRect bounds;
      map->GetBoundsRect(&bounds, true);
      bounds.FitToAspect(CameraNode::kScreenRatio);
      camera->SetLimits(0, 0, 0, 0, false);
      camera->SetViewRect(bounds.left, bounds.right, bounds.top, bounds.bottom);
    }
    camera->UpdateTransform();
    // The level's first frames as the game steps them (the objects hand in their piece-list
    // entries; what a step makes, such as a spawner's ball or a safe that settles, draws after its
    // own first step), then the game node's render walk into a target of the screen's size.
    // The game the walk played before may have left the level frozen: this one runs.
    const u8 frozen = g_GameFrozen;
    g_GameFrozen = 0;
    for (u32 frame = 0; frame < 8; ++frame) game->Update(1.0f / 60);
    g_GameFrozen = frozen;
    u32 width = 1280, height = 720;
    r->GetBackBufferSize(&width, &height);
    PlatformTexture* target = r->BeginRenderToTexture(width, height);
    ok = target != nullptr;
    if (ok) {
      game->Render(0, 0);
      r->EndRenderToTexture();
      ok = r->ReadTexture(target, out);
      r->ReleaseTexture(target);
    }
  }
  // The camera is not the game node's to delete.
  GameCameraNode* camera = game->GetCameraView();
  game->SetCameraView(nullptr);
  delete camera;
  delete game;
  return ok;
}

}  // namespace gallery
