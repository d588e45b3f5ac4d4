// The level's backdrop pattern behind the blocks: the map makes one background node, sets its
// background whenever a level's data is set (or the editor makes a new map), and calls Draw from its
// own drawing, so the node itself draws nothing when the render list walks it. The pattern is one of
// the asset factory's shared background pieces, chosen by the level's background id, placed at the
// map's bottom edge and tinted with the level background's average colour.
#pragma once
#include "Core/Types.h"
#include "Nodes/ObjectNode.h"

class BackgroundPiece;
class CameraNode;
class GameNode;
class MapNode;
class PlatformRenderer;
class SessionNode;

class BackgroundNode : public ObjectNode {
 public:
  // Behind every block and piece of the level.
  static constexpr f32 kDepth = 965000.0f;

  // The camera is not kept. No background until SetBackground.
  BackgroundNode(PlatformRenderer* renderer, SessionNode* session, CameraNode* camera, GameNode* game, MapNode* map);

  // Advances the pattern's animation when there is one; 0.
  int Update(f32 dt) override;
  // The map draws the background (Draw); 1.
  int Render(int pass, f32 value) override { return 1; }
  int OnEvent(int id, u64 param) override { return 0; }

  // Sets the shared level background (gradient and tint) for the id, the level's size in blocks,
  // the gradient pair and the variant, and takes the pattern piece of the id: 0 crosses, 1 curves,
  // 2 stars, 3 circles, 4 fruits, 5 plain, 6 fish and daisies, 7 planets, 8 bones and ice cream,
  // 17 spikes and skulls, 21 wallpaper, any other id the empty backdrop. 0.
  u32 SetBackground(u32 id, u32 mapWidth, u32 mapHeight, u32 gradientIndex, u32 variant);
  // Shows that frame of the pattern's main clip; nothing without a piece.
  void SetFrame(u32 frame);
  // Draws the pattern for the view with the map's bottom edge as its base; nothing until a
  // background with a non-zero size is set. 0.
  u32 Draw(CameraNode* view);

  BackgroundPiece* GetBackdropPiece() const { return m_Piece; }
  u32 GetBackgroundId() const { return m_BackgroundId; }
  f32 GetMapWidth() const { return m_MapWidth; }
  f32 GetMapHeight() const { return m_MapHeight; }

  // The shared template of a background id (null before the factory has it).
  static BackgroundPiece* PieceForId(u32 id);

 private:
  PlatformRenderer* m_Renderer;
  SessionNode* m_Session;
  GameNode* m_Game;
  MapNode* m_Map;
  BackgroundPiece* m_Piece = nullptr;  // shared, not owned
  f32 m_MapWidth = 0;
  f32 m_MapHeight = 0;
  u32 m_BackgroundId = 0;
};
