// The gallery's level pictures (see LevelShots.h).
#include "LevelShots.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Core/InputMgr.h"
#include "Core/Math.h"
#include "Core/Paths.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/ProtectedFile.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Online/PlaylistRecord.h"

namespace gallery {
namespace {

// The map data of a level file, or of a level of a built-in playlist; empty when it cannot be read.
std::vector<u8> LevelData(const LevelShot& shot) {
  if (shot.file.size() > 4 && shot.file.compare(shot.file.size() - 4, 4, ".txt") == 0) {
    std::ifstream in(shot.file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MapTextLevel level;
    std::string error;
    if (!CompileMapText(text, &level, &error)) {
      std::fprintf(stderr, "gallery: %s: %s\n", shot.file.c_str(), error.c_str());
      return {};
    }
    return level.m_MapData;
  }
  if (shot.playlistLevel < 0) {
    std::ifstream in(DataFolder() / shot.file, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  char path[64];
  std::snprintf(path, sizeof path, kBuiltInPlaylistFormat, kBuiltInPlaylistFolder, shot.file.c_str());
  u8 key[kProtectedKeySize];
  BuildPlaylistKey(shot.file.c_str(), key);
  ProtectedFileData file;
  std::vector<u8> level;
  if (!ReadProtectedFile(path, key, kPlaylistChecksumMessage, &file)) return level;
  if (file.digestMatches && file.BodyAvailable() >= kPlaylistRecordSize) {
    auto record = std::make_unique<PlaylistRecord>();
    std::memcpy(record.get(), file.Body(), kPlaylistRecordSize);
    const u32 index = u32(shot.playlistLevel);
    if (index < record->m_LevelCount && index < kPlaylistMaxLevels &&
        record->m_Levels[index].m_Size < kPlaylistLevelDataSize) {
      const PlaylistLevelRecord& l = record->m_Levels[index];
      level.assign(l.m_Data, l.m_Data + l.m_Size);
    }
  }
  ReleaseProtectedFile(&file);
  return level;
}

// The game a level of the mode is played in.
u32 GameTypeOf(u8 mode) {
  switch (mode) {
    case kGameModeStory: return kGameTypeMainStory;
    case kGameModeColour: return kGameTypeColorWorld;
    case kGameModeGold: return kGameTypeGrabGold;
    case kGameModeSoul: return kGameTypeSoulSnatcher;
    case kGameModeKing: return kGameTypeKingOfTheHill;
    case kGameModeMuckle: return kGameTypeMuckle;
    case kGameModeHorse: return kGameTypeCaptureTheHorse;
    case kGameModeChallenge: return kGameTypeChallenge;
    case kGameModeBall: return kGameTypeBallGame;
    default: return kGameTypeColorWorld;
  }
}

// A player who shows the map's offer (a door's prompt) as the player of the given device, whatever
// its own slot's device and its place say.
class PromptShowingPlayer : public LivePlayerNode {
 public:
  PromptShowingPlayer(const ObjectContext& context, u32 slot, u32 shownDevice)
      : LivePlayerNode(context, slot), m_Shown(shownDevice) {}
  int Render(int pass, f32 value) override {
    const u32 own = m_ControllerType;
    const u8 offer = m_MapPrompt;
    m_ControllerType = m_Shown;
    m_MapPrompt = 1;
    const int result = LivePlayerNode::Render(pass, value);
    m_ControllerType = own;
    m_MapPrompt = offer;
    return result;
  }

 private:
  u32 m_Shown;
};

}  // namespace

const std::vector<LevelShot>& DoorPromptShots() {
  // Outside the playhouse (the story's hub), at its first door, beside the stage's pillar.
  static const std::vector<LevelShot> shots = {
      {"door-prompt-keyboard", "CampaignHub1", 7, LevelView::kStart, true, 38.5f, false},
      {"door-prompt-pad", "CampaignHub1", 7, LevelView::kStart, true, 38.5f, true},
  };
  return shots;
}

const std::vector<LevelShot>& LevelShots() {
  static const std::vector<LevelShot> shots = [] {
    std::vector<LevelShot> s = {
        {"level-story", "Levels/Samples/FirstSteps", -1, LevelView::kWhole, false},
        {"level-story-start", "Levels/Samples/FirstSteps", -1, LevelView::kStart, false},
        {"level-arena", "Levels/Tests/Arena", -1, LevelView::kWhole, false},
        {"level-mechanisms", "Levels/Tests/Mechanisms", -1, LevelView::kWhole, false},
        {"level-gold", "Levels/Tests/Gold", -1, LevelView::kWhole, false},
        {"level-ball", "Levels/Tests/Ball", -1, LevelView::kWhole, false},
    };
    // A level of each chapter, one that shows the chapter's own hazard, as it opens.
    const i32 chapterLevels[8] = {4, 5, 7, 8, 11, 4, 4, 2};
    for (u32 c = 0; c < 8; ++c)
      s.push_back({"level-chapter-" + std::to_string(c + 1), "Campaign" + std::to_string(c + 1), chapterLevels[c],
                   LevelView::kStart, true});
    // The first level of each arena mode's versus playlist, whole.
    for (const char* mode : {"ColorWorld", "GrabGold", "Soul", "King", "PushMatch", "Horse", "Ball"})
      s.push_back({std::string("level-mode-") + mode, std::string(mode) + "Versus", 0, LevelView::kWhole, true});
    return s;
  }();
  return shots;
}

bool DrawLevelShot(const LevelShot& shot, Image* out) {
  PlatformRenderer* r = MainRenderer;
  if (!r || !out) return false;
  const std::vector<u8> level = LevelData(shot);
  if (level.size() < kMapHeaderSize) return false;

  // A local game of the level's kind with four players set up, its camera and its map.
  GameSetup setup;
  setup.m_GameType = GameTypeOf(level[kMapGameModeByte]);
  for (u32 slot = 0; slot < 4; ++slot) {
    setup.m_Players[slot].m_Present = 1;
    setup.m_Players[slot].m_Team = u8(slot & 1);
  }
  auto* game = new GameNode(r, nullptr, &setup);
  game->SetCameraView(new GameCameraNode(r, nullptr, game));
  auto* map = new MapNode(game->Context());
  game->SetMap(map);
  bool ok = map->SetMapData(level.data(), u32(level.size()), 0, false, nullptr) == 0;
  if (ok) {
    map->SpawnObjects();
    // The players zap in at the starts and stand there.
    const bool prompt = shot.promptAt >= 0;
    if (shot.players)
      for (u32 slot = 0; slot < (prompt ? 1u : 4u); ++slot) {
        const u32 device = shot.promptPad ? kControllerXInput : kControllerKeyboard;
        LivePlayerNode* player = prompt ? new PromptShowingPlayer(game->Context(), slot, device)
                                        : new LivePlayerNode(game->Context(), slot);
        if (!player->IsRegistered()) {
          delete player;
          continue;
        }
        player->SetTeam(slot & 1);
      }
    GameCameraNode* camera = game->GetCameraView();
    if (shot.view == LevelView::kWhole) {
      FloatRect bounds;
      map->GetBoundsRect(&bounds, true);
      bounds.FitToAspect(CameraNode::kScreenRatio);
      camera->SetLimits(0, 0, 0, 0, false);
      camera->SetViewRect(bounds.left, bounds.right, bounds.top, bounds.bottom);
    }
    camera->UpdateTransform();
    // The level's first frames as the game steps them (the objects hand in their piece-list
    // entries; what a step makes, such as a spawner's ball or a safe that settles, draws after its
    // own first step; players zap in), then the game node's render walk and its HUD into a target of
    // the screen's size. The game the walk played before may have left the level frozen: this one
    // runs.
    const u8 frozen = g_GameFrozen;
    g_GameFrozen = 0;
    const u32 frames = shot.players ? 150 : 8;
    for (u32 frame = 0; frame < frames; ++frame) {
      game->Update(1.0f / 60);
      // The prompt's player walks over to its door once it has zapped in: it stands on the first
      // floor of the door's column from the top.
      if (prompt && frame == 90)
        if (LivePlayerNode* player = game->GetPlayerNode(0))
          for (i32 row = 0; row < i32(map->GetHeight()); ++row)
            if (map->CanStandAt(i32(shot.promptAt), row)) {
              player->SetPositionIfLocal(shot.promptAt, f32(row) + 0.998f);
              break;
            }
      // Once the players have zapped in, those who share a start step aside along its floor, where
      // the cell can be stood in, so that all four are seen.
      if (frame != 90 || !shot.players || prompt) continue;
      for (u32 slot = 1; slot < 4; ++slot) {
        LivePlayerNode* player = game->GetPlayerNode(slot);
        LivePlayerNode* first = game->GetPlayerNode(0);
        if (!player || !first) continue;
        f32 x = 0, y = 0, fx = 0, fy = 0;
        player->GetPosition(&x, &y);
        first->GetPosition(&fx, &fy);
        if (std::fabs(x - fx) > 0.3f || std::fabs(y - fy) > 0.3f) continue;
        // The start is a block the players stand on: its neighbours' floor may be a row lower.
        bool placed = false;
        for (const f32 step : {0.9f, -0.9f})
          for (i32 row = i32(y); row <= i32(y) + 1 && !placed; ++row) {
            const f32 nx = x + step * f32(slot);
            if (!map->CanStandAt(i32(nx), row)) continue;
            player->SetPositionIfLocal(nx, f32(row) + 0.998f);
            placed = true;
          }
      }
    }
    g_GameFrozen = frozen;
    if (shot.view == LevelView::kWhole) {
      FloatRect bounds;
      map->GetBoundsRect(&bounds, true);
      bounds.FitToAspect(CameraNode::kScreenRatio);
      camera->SetViewRect(bounds.left, bounds.right, bounds.top, bounds.bottom);
      camera->UpdateTransform();
    }
    u32 width = 1280, height = 720;
    r->GetBackBufferSize(&width, &height);
    PlatformTexture* target = r->BeginRenderToTexture(width, height);
    ok = target != nullptr;
    if (ok) {
      game->Render(0, 0);
      if (shot.players) game->DrawHud();
      r->EndRenderToTexture();
      ok = r->ReadTexture(target, out);
      r->ReleaseTexture(target);
    }
  }
  // The camera is not the game node's to delete; the players and the level's objects, who were
  // told about it, go before it.
  GameCameraNode* camera = game->GetCameraView();
  game->SetCameraView(nullptr);
  game->ClearLevelObjects();
  delete camera;
  delete game;
  return ok;
}

}  // namespace gallery
