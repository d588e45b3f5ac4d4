// Map pictures: a whole level drawn from its data alone into a render target (the playlist menus'
// upload previews), and the lobby's door pictures made from it, whose uncovered black turns
// transparent so the sign shows through around the level.
#include <cstring>
#include <vector>

#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Game/PlayerRecords.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/BackgroundPieces.h"
#include "Pieces/Creatures/AIDucklingPiece.h"
#include "Pieces/Creatures/AIMonsterPiece.h"
#include "Pieces/Creatures/AISpammerPiece.h"
#include "Pieces/Creatures/CreaturePieces.h"
#include "Pieces/Creatures/DuckPieces.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Objects/BallPieces.h"
#include "Pieces/Objects/GemPieces.h"
#include "Pieces/Objects/HorsePieces.h"
#include "Pieces/Objects/MissilePieces.h"
#include "Pieces/Objects/PickupPieces.h"
#include "Pieces/Objects/TurretPieces.h"
#include "Pieces/Objects/VehiclePieces.h"
#include "Pieces/Player/PlayerPiece.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/CheckpointPieces.h"
#include "Pieces/World/CubePieces.h"
#include "Pieces/World/DecorPieces.h"
#include "Pieces/World/IcePieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/JetPieces.h"
#include "Pieces/World/LaserPieces.h"
#include "Pieces/World/LavaPieces.h"
#include "Pieces/World/MechanismPieces.h"
#include "Pieces/World/TarPieces.h"
#include "Pieces/World/TeleportPieces.h"
#include "Pieces/World/TutorialPieces.h"
#include "Pieces/World/WaterPieces.h"

namespace {

constexpr u32 kWhite = 0xFFFFFFFFu;
// Depths here grow with distance from the viewer: the gradient at 965000 lies behind the signs at
// 890000, and pieces at -750000 come out in front of both.
constexpr f32 kPictureGradientDepth = 965000.0f;
constexpr f32 kPictureFrontDepth = -750000.0f;
constexpr f32 kPictureSignDepth = 890000.0f;
// The light blue of the prisoner blocks, in the renderer's layout.
constexpr u32 kPrisonerColour = 0xF5A569FFu;

// The door quad before it is sized: two triangles of (x, y, z, u, v) over -1..1, v growing down.
constexpr f32 kDoorQuad[MapNode::kDoorPreviewVertices][5] = {
    {-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1},
};

// Draws the pieces of one picture: every piece is scaled to the picture's cells and placed at a
// cell's corner (or at fractional cell coordinates).
struct PictureDraw {
  CameraNode* camera;
  // RenderPreview sets a piece scale of 16/w by 19/h and cells of 2/w by 2/h. A piece 0.125 units
  // wide therefore fills a cell's width whatever the level's size, because 0.125 * 16/w is 2/w.
  // Change the scale and the cell size together, or neighbouring blocks overlap or leave gaps.
  f32 sx, sy;  // scale of a piece
  f32 cellW, cellH;
  // Builds the placement straight in the target's -1..1 space, with y growing upwards while rows
  // grow downwards. In a level 40 cells wide a cell is 0.05, so column 20 lands at x = 0.
  // Fractional cells are allowed: figures pass column + 0.5 and row + 1 to stand at the bottom
  // centre of their cell.
  template <typename Piece>
  void At(Piece* piece, f32 column, f32 row, f32 depth, u32 colour, bool mirror = false, u32 layer = 0,
          f32 dy = 0) const {
    // Callers hand over the factory's result unchecked, so a piece that is absent leaves its place
    // empty instead of ending the picture.
    if (!piece) return;
    Matrix m;
    m.SetScaling(sx, sy, 1);
    m.m[3][0] = -1 + column * cellW;
    // The offset dy is in the piece's own units and is scaled with it, so a raised part keeps its
    // distance from the rest at each picture size. Positive values move up.
    m.m[3][1] = 1 - row * cellH + dy * sy;
    piece->Draw(m, camera, mirror, depth, colour, 0, layer);
  }
};

// Draws one cell as a still, with no tick and no fade tint. The pieces come from the factory and
// are shared between cells, so each case sets the frame or state it needs right before it draws.
// The block numbers match those in MapNode::DrawBlock, but several blocks look different here,
// such as 29 to 32, which show as plain cubes without their gems.
void DrawPictureBlock(const PictureDraw& p, u8 block, i32 column, i32 row, f32 depth, const u8* header,
                      const AssetFactory* f) {
  // The colours come from the header passed in and not from the loaded level, since a picture may
  // show a level other than the one being played.
  const u32 c0 = LevelPaletteColour(header[kMapColour0Byte]);
  const u32 c1 = LevelPaletteColour(header[kMapColour1Byte]);
  const u32 water = LevelPaletteColour(header[kMapColour2Byte]);
  // The first two team colours, whatever teams a session has.
  const u32 t0 = TeamColourOfIndex(0), t1 = TeamColourOfIndex(1);
  const f32 c = f32(column), r = f32(row);
  CubePiece* cube = f->GetCubePiece();
  auto at = [&](auto* piece, f32 d, u32 colour) { p.At(piece, c, r, d, colour); };
  switch (block) {
    case 1: at(f->GetStartPiece(), depth, kWhite); break;
    case 2: case 7: case 9: case 26: case 27: case 29: case 31: case 47: case 49: case 51: case 53: case 55: case 57:
    case 59: case 61:
      at(cube, depth, c0);
      break;
    case 8: case 10: case 28: case 30: case 32: case 48: case 50: case 52: case 54: case 56: case 58: case 60: case 62:
      at(cube, depth, c1);
      break;
    case 3: case 4: case 5: case 6: case 111:
      if (EndPiece* end = f->GetEndPiece()) {
        // Blocks 3 to 6 share frame 3 in a picture, while the level's own render gives 3, 4 and 5
        // frames of their own. Block 111 gets frame 4 and so stays visible here, although in play
        // it is drawn as a cube.
        end->SetExitStatusFrame(block == 111 ? 4 : 3);
        at(end, depth, kWhite);
      }
      break;
    case 11: case 12:
      at(f->GetWaterBasePiece(), depth, block == 11 ? c0 : c1);
      at(f->GetWaterPiece(), depth - 500, water);
      // The water piece is drawn a second time, 500 nearer and on layer 5, over the base and the
      // body. DrawWaterRun uses the same layer for its surfaces.
      p.At(f->GetWaterPiece(), c, r, depth - 1000, water, false, 5);
      break;
    case 13: at(f->GetTarPiece(), depth, kWhite); break;
    case 14: case 15: case 200: case 201: {
      const u32 colour = (block == 14 || block == 200) ? c0 : c1;
      at(f->GetJetBackPiece(), depth, colour);
      // Blocks 200 and 201 are jets with a trigger mark: their top is raised by 0.077 units and
      // the mark is added 100 in front of the back piece. For 14 and 15 the top stays at the
      // cell's corner.
      p.At(f->GetJetTopPiece(), c, r, depth - 100, colour, false, 0, block >= 200 ? 0.077f : 0);
      if (block >= 200) at(f->GetJailTriggeredPiece(), depth - 100, kWhite);
      break;
    }
    case 16: case 17: at(f->GetConveyorPiece(), depth, kWhite); break;
    case 18: case 19: at(f->GetSideFloaterPiece(), depth, block == 18 ? c0 : c1); break;
    case 20: at(f->GetCloudPiece(), depth, kWhite); break;
    case 21: at(f->GetIcePiece(), depth, kWhite); break;
    case 22: at(f->GetLavaPiece(), depth, kWhite); break;
    case 33: case 34:
      if (BridgePiece* bridge = f->GetBridgePiece()) {
        bridge->SetMainFrame(block - 33u);
        at(bridge, depth, kWhite);
      }
      break;
    case 35: case 36: case 37: case 38:
      if (LaserPiece* laser = f->GetLaserPiece()) {
        // The direction values are indexed by block - 35, so 36 gives 2. The fans below order the
        // same four values differently, so the two tables can't be merged.
        static constexpr u32 kDirections[4] = {8, 2, 4, 1};
        laser->SetDirFrame(kDirections[block - 35]);
        at(laser, depth, kWhite);
      }
      break;
    case 39: case 41: case 43: case 45:
      if (FanPiece* fan = f->GetFanPiece()) {
        static constexpr u32 kDirections[4] = {8, 4, 1, 2};
        fan->SetDirection(kDirections[(block - 39) / 2], 0, 0);
        at(fan, depth, c1);
      }
      break;
    case 63: case 64: case 65: case 66: case 67: case 68: case 69: case 70: {
      // The blocks come in pairs, odd in the first colour and even in the second, and each pair is
      // one kind. Block 68 has kind (68 - 63) / 2 = 2, so it takes frame 3 in the second colour.
      // Kinds 0 and 3 sit 100 behind the cube, kinds 1 and 2 sit 100 in front of it.
      const u32 colour = (block & 1) ? c0 : c1;
      static constexpr u32 kFrames[4] = {0, 2, 3, 1};
      const u32 kind = (block - 63u) / 2;
      at(cube, depth, colour);
      if (TeleportPiece* teleport = f->GetTeleportPiece()) {
        teleport->SetMainFrame(kFrames[kind]);
        at(teleport, (kind == 0 || kind == 3) ? depth + 100 : depth - 100, colour);
      }
      break;
    }
    case 71: at(f->GetExplodingBlockPiece(), depth, kWhite); break;
    case 76: case 77: case 78: case 79: case 80: case 81: case 82: case 83: case 84: case 85: case 86: case 87:
      at(f->GetRiddleBlockPiece(), depth, kWhite);
      break;
    case 88: case 89: at(f->GetShufflePiece(), depth, block == 88 ? c0 : c1); break;
    case 106: case 107:
      if (CheckpointPiece* checkpoint = f->GetCheckpointPiece()) {
        checkpoint->SetFlagRiseToEnd();
        at(checkpoint, depth, c0);
      }
      at(cube, depth, c0);
      break;
    case 129: case 130: case 131: case 133:
      if (GemPiece* gem = f->GetGemPiece()) {
        gem->SetGemTypeFrame(block == 133 ? 4 : block - 129u);
        at(gem, depth, kWhite);
      }
      break;
    case 134: case 135:
      if (PlayerPiece* player = f->GetPlayerPiece()) {
        player->SetPlayerState(0);
        player->SetHead(6, 0);
        player->SetBackpackGemFrame(block == 134 ? 0 : 2);
        // The flag is raised for this one draw and lowered again after it, because the same player
        // piece also draws blocks 157 to 170 and would carry the flag over to them.
        player->SetWingFlagC(1);
        p.At(player, c + 0.5f, r + 1, depth, kPrisonerColour);
        player->SetWingFlagC(0);
      }
      break;
    case 138: case 139: case 140:
      if (PowerUpPiece* power = f->GetPowerUpPiece()) {
        power->SetPowerupsFrame(block - 138u);
        at(power, depth, kWhite);
      }
      break;
    case 141: at(f->GetHorsePiece(), depth, kWhite); break;
    case 142: at(f->GetRockPiece(), depth, kWhite); break;
    case 143: at(f->GetTurretPiece(), depth, kWhite); break;
    case 148: at(f->GetToasterPiece(), depth, kWhite); break;
    case 144:
      p.At(f->GetBoatPiece(), c, r, depth, kWhite, false, 0, -0.025f);
      // The boat is drawn twice, the second time 200 nearer on layer 5. Just the first draw is
      // lowered by 0.025 units.
      p.At(f->GetBoatPiece(), c, r, depth - 200, kWhite, false, 5);
      break;
    case 145:
      if (AISpammerPiece* spammer = f->GetAISpammerPiece()) {
        spammer->SetPlayerState(0);
        p.At(spammer, c + 0.5f, r + 1, depth, kWhite);
      }
      break;
    case 146: p.At(f->GetAIMonsterPiece(), c + 0.5f, r + 1, depth, kWhite); break;
    case 151: p.At(f->GetMissileRobotPiece(), c + 0.5f, r + 1, depth, kWhite); break;
    case 152: p.At(f->GetWonderWozzlePiece(), c + 0.5f, r + 1, depth, kWhite); break;
    case 147: p.At(f->GetCatUFOPiece(), c + 1, r, depth, kWhite); break;
    case 149: case 150:
      if (AISawbladePiece* saw = f->GetAISawbladePiece()) {
        saw->SetMainFrame(block - 149u);
        p.At(saw, c + 0.5f, r + 1, depth, kWhite);
      }
      break;
    case 153: case 154:
      p.At(f->GetAIDucklingPiece(), c + 0.5f, r + 1, kPictureFrontDepth, kWhite, block == 153);
      // The nest lies 4096 nearer than the duckling, so the bird appears to sit inside it. Block
      // 153 is the mirrored form of 154.
      p.At(f->GetDuckNestPiece(), c + 0.5f, r + 1, kPictureFrontDepth - 4096, kWhite, block == 153);
      break;
    case 155: case 156:
      if (DuckStopPiece* stop = f->GetDuckStopPiece()) {
        stop->SetMainFrame(block - 155u);
        at(stop, kPictureSignDepth, kWhite);
      }
      break;
    case 157: case 158: case 159: case 160: case 161: case 162: case 163: case 164: case 165: case 166: case 167:
    case 168: case 169: case 170:
      if (PlayerPiece* player = f->GetPlayerPiece()) {
        struct Pose {
          i32 weapon;
          u32 state;
          i32 frame;
        };
        // One pose per block from 157 on: weapon, player state and clip frame, where -1 leaves
        // that setting alone. Block 161 is entry 4, so it takes weapon 4, state 49 and frame 8.
        // Block 170 is the last entry and sets no weapon.
        static constexpr Pose kPoses[14] = {{0, 29, -1},  {1, 29, -1},  {2, 29, -1}, {3, 29, -1}, {4, 49, 8},
                                            {5, 50, 13},  {6, 53, -1},  {8, 88, 4},  {9, 98, 8},  {7, 53, -1},
                                            {10, 29, -1}, {11, 29, -1}, {12, 29, -1}, {-1, 0, -1}};
        const Pose& pose = kPoses[block - 157];
        player->SetHead(6, 0);
        if (pose.weapon >= 0) player->SetWeaponChoice(u32(pose.weapon));
        player->SetPlayerState(pose.state);
        // The frame is set after the state, as it applies to the clip that is current at that
        // moment.
        if (pose.frame >= 0) player->SetCurrentClipFrame(u32(pose.frame));
        p.At(player, c, r + 1, depth, kWhite);
      }
      break;
    case 177: case 178: case 179: case 180: case 181:
      if (TutorialSignPiece* sign = f->GetTutorialSignPiece()) {
        sign->SetSign(block - 175u, 0);
        at(sign, kPictureSignDepth, kWhite);
      }
      break;
    case 187: at(f->GetBallSpawnerPiece(), depth, c0); break;
    case 188: case 189: case 190: case 191: {
      static constexpr u32 kNetTypes[4] = {0, 0, 2, 1};
      const u32 colour = (block == 188 || block == 190) ? t1 : t0;
      NetBackPiece* back = f->GetNetBackPiece();
      NetFrontPiece* front = f->GetNetFrontPiece();
      if (back) back->SetNetTypeFrame(kNetTypes[block - 188]);
      if (front) front->SetNetTypeFrame(kNetTypes[block - 188]);
      // The net is split into a back at the cell's own depth and a front at the front depth, so
      // that pieces with depths in between appear inside the goal.
      at(back, depth, colour);
      at(front, kPictureFrontDepth, colour);
      break;
    }
    case 192: case 193: at(cube, depth, block == 192 ? t0 : t1); break;
    case 194: case 195:
      at(f->GetHorseStablePiece(), depth, block == 194 ? t0 : t1);
      at(f->GetHorseStableFrontPiece(), kPictureFrontDepth, block == 194 ? t0 : t1);
      break;
    case 196: case 226: case 197: case 227:
      at(cube, depth, (block == 196 || block == 226) ? c0 : c1);
      at(f->GetReleaseButtonPiece(), depth - 100, kWhite);
      break;
    case 198: case 199:
      at(cube, depth, block == 198 ? c0 : c1);
      at(f->GetJailTriggeredPiece(), depth - 100, kWhite);
      break;
    case 202: case 203:
      if (KingCubePiece* king = f->GetKingCubePiece()) {
        king->ShowSparkle(0, 0);
        at(king, depth, kWhite);
      }
      break;
    default: break;  // moving, timed or hidden blocks leave their cells empty in a picture
  }
}

// Runs as a second pass, after the whole grid of blocks, and ignores block numbers it doesn't
// know. It handles the pieces that stand in front of the level: grass, arrows and the signs at the
// front depth.
void DrawPictureDecoration(const PictureDraw& p, u8 block, i32 column, i32 row, u32 height, const u8* header,
                           const AssetFactory* f) {
  const f32 c = f32(column), r = f32(row);
  if (block >= 121 && block <= 128) {
    if (GrassPiece* grass = f->GetGrassPiece()) {
      grass->SetGrassFrame(block - 121u, 0);
      // Grass moves nearer by 1000 for each column to the right and each row up, which gives
      // overlapping tufts a fixed order. In a level 20 rows high, row 19 and column 3 give 20 - 19
      // + 3 = 4, so a depth of -754000.
      p.At(grass, c, r, kPictureFrontDepth - f32(i32(height) - row + column) * 1000.0f,
           LevelPaletteColour(header[kMapColour3Byte]));
    }
  } else if (block >= 171 && block <= 174) {
    if (ArrowPiece* arrow = f->GetArrowPiece()) {
      static constexpr u32 kDirections[4] = {4, 8, 1, 2};
      arrow->SetDirection(kDirections[block - 171]);
      p.At(arrow, c, r, kPictureFrontDepth, kWhite);
    }
  } else if (block == 175 || block == 176 || (block >= 182 && block <= 184) || block == 205 || block == 206) {
    if (TutorialSignPiece* sign = f->GetTutorialSignPiece()) {
      // Maps three separate ranges of block numbers onto sign kinds 0, 1 and 7 to 11. Block 182
      // becomes 182 - 175 = 7 and block 205 becomes 205 - 195 = 10. Kinds 2 to 6 belong to blocks
      // 177 to 181, which DrawPictureBlock draws.
      const u32 kind = block == 175 ? 0 : block == 176 ? 1 : block <= 184 ? block - 175u : block - 195u;
      sign->SetSign(kind, 0);
      p.At(sign, c, r, kPictureFrontDepth, kWhite);
    }
  }
}

}  // namespace

// On success the new render target is handed to the caller, who must release it through the
// renderer, as BuildDoorPicture does. On failure *texture is null and there is nothing to release.
bool MapNode::RenderPreview(const u8* mapData, u32 size, PlatformRenderer* renderer, PlatformTexture** texture,
                            u32 width, u32 height) {
  if (texture) *texture = nullptr;
  if (!mapData || !renderer || !texture || size < kMapHeaderSize) return false;
  const u32 w = mapData[kMapWidthByte], h = mapData[kMapHeightByte];
  // The subtraction can't wrap, because the test above has made sure the header fits. Both sizes
  // are single bytes, so w * h is at most 255 * 255 = 65025. A buffer longer than the grid is
  // accepted.
  if (w == 0 || h == 0 || size - kMapHeaderSize < w * h) return false;
  PlatformTexture* target = renderer->BeginRenderToTexture(width, height);
  if (!target) return false;
  *texture = target;

  const AssetFactory* f = g_AssetFactory;
  SetBackgroundOverlay(1.0f, 1.0f, mapData[kMapGradientByte], false);
  // The picture takes the shared cube in its own style; the level on show keeps its own.
  CubePiece* cube = f ? f->GetCubePiece() : nullptr;
  const FlashObject* cubeAnim = cube ? cube->GetAnim() : nullptr;
  // The cube's style lives in the shared piece, so the old frame is read before it is overwritten
  // and put back once the target is closed.
  const u32 previousStyle = cubeAnim ? cubeAnim->GetClipFrame(CubePiece::kCubeTypeClip) : 0;
  if (cube) cube->SetCubeTypeFrame(mapData[kMapStyleByte]);

  TextureCameraNode camera(renderer);
  DrawBackgroundOverlay(&camera, kPictureGradientDepth, Matrix());
  // Without a factory the picture still succeeds, but it holds just the background.
  if (f) {
    const PictureDraw p{&camera, 16.0f / f32(w), 19.0f / f32(h), 2.0f / f32(w), 2.0f / f32(h)};
    const u8* grid = mapData + kMapHeaderSize;
    // Rows run from the bottom up, and each one is a kCellDepthStep nearer than the row below,
    // starting at kCellDepthBase. The counter is signed so that the loop can end below row 0.
    for (i32 row = i32(h) - 1; row >= 0; --row) {
      const f32 depth = kCellDepthBase - kCellDepthStep * f32(i32(h) - 1 - row);
      for (u32 column = 0; column < w; ++column)
        DrawPictureBlock(p, grid[u32(row) * w + column], i32(column), row, depth, mapData, f);
    }
    for (i32 row = i32(h) - 1; row >= 0; --row)
      for (u32 column = 0; column < w; ++column)
        DrawPictureDecoration(p, grid[u32(row) * w + column], i32(column), row, h, mapData, f);
  }
  // No path leaves between the successful begin and this call, so later drawing goes back to its
  // former target. Keep it that way when adding checks above.
  renderer->EndRenderToTexture();
  if (cube) cube->SetCubeTypeFrame(previousStyle);
  return true;
}

// Sizes the door's quad for the level, renders the level into a temporary target, and keeps a copy
// with transparency as the door's picture. The caller passes no length, so mapData must hold the
// header and the full grid that its size bytes announce. If a step after the release fails, the
// door is left without a picture.
bool MapNode::BuildDoorPicture(const u8* mapData, u32 door) {
  PlatformRenderer* renderer = m_Context.renderer;
  if (door >= kDoorPreviews || !renderer || !mapData || !m_DoorPreviews[door]) return false;
  // The door's old picture goes first, so a rebuilt door never holds two.
  if (m_DoorPictures[door]) {
    renderer->ReleaseTexture(m_DoorPictures[door]);
    m_DoorPictures[door] = nullptr;
  }
  const u32 size = kMapHeaderSize + u32(mapData[kMapWidthByte]) * mapData[kMapHeightByte];
  f32 quad[kDoorPreviewVertices][5];
  std::memcpy(quad, kDoorQuad, sizeof quad);
  for (auto& v : quad) {
    // The quad's half width is 0.06 and its half height 0.05 per cell, so the picture keeps the
    // shape of the level. A level of 40 by 20 cells gives a quad from -2.4 to 2.4 and from -1 to
    // 1, which DrawDoorPicture later scales down to fit the sign.
    v[0] *= 0.06f * f32(mapData[kMapWidthByte]);
    v[1] *= 0.05f * f32(mapData[kMapHeightByte]);
  }
  void* data = nullptr;
  if (!renderer->LockVertexBuffer(m_DoorPreviews[door], &data)) return false;
  std::memcpy(data, quad, sizeof quad);
  renderer->UnlockVertexBuffer(m_DoorPreviews[door]);

  PlatformTexture* rendered = nullptr;
  if (!RenderPreview(mapData, size, renderer, &rendered, kDoorPictureSize, kDoorPictureSize)) return false;
  // Exactly opaque black, which the level did not cover, becomes transparent; the texture takes
  // rows from the top, blue, green, red, alpha.
  Image image;
  PlatformTexture* picture = nullptr;
  // The copy is made just when the image read back has exactly the expected size, because
  // CreateTexture is told that size and takes its rows from this buffer.
  if (renderer->ReadTexture(rendered, &image) && image.width == kDoorPictureSize && image.height == kDoorPictureSize) {
    std::vector<u8> pixels(image.pixels.size());
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
      const u8* in = &image.pixels[i];
      // The test uses colour alone and ignores the alpha that was read. Pure black becomes
      // transparent even where a piece drew it, while a pixel of 1, 0, 0 stays fully opaque.
      const bool key = in[0] == 0 && in[1] == 0 && in[2] == 0;
      pixels[i + 0] = in[2];
      pixels[i + 1] = in[1];
      pixels[i + 2] = in[0];
      pixels[i + 3] = key ? 0 : 255;
    }
    picture = renderer->CreateTexture(kDoorPictureSize, kDoorPictureSize, pixels.data());
    // A texture object without a texture inside counts as a failure. It is released here, so the
    // door never stores a picture that can't be drawn.
    if (picture && !picture->texture) {
      renderer->ReleaseTexture(picture);
      picture = nullptr;
    }
  }
  // The temporary target goes on both outcomes, before the result is tested.
  renderer->ReleaseTexture(rendered);
  if (!picture) return false;
  m_DoorPictures[door] = picture;
  return true;
}

// Clears each picture together with its ready flag, so DrawDoorSigns doesn't ask for one that is
// gone. The vertex buffers in m_DoorPreviews stay, ready for the next BuildDoorPicture. A second
// call does no harm.
void MapNode::ReleaseDoorPictures() {
  for (u32 door = 0; door < kDoorPreviews; ++door) {
    if (m_DoorPictures[door] && m_Context.renderer) m_Context.renderer->ReleaseTexture(m_DoorPictures[door]);
    m_DoorPictures[door] = nullptr;
    m_DoorPictureReady[door] = 0;
  }
}
