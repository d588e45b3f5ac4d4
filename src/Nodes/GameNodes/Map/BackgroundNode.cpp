/*
 * Keeps the level's size in blocks and a borrowed pattern piece, and forwards updates, frame
 * changes and drawing to that piece. SetBackground has to come first, as it stores the size and
 * picks the piece; until then Update and SetFrame skip the piece and Draw returns at its zero
 * size.
 */
#include "Nodes/GameNodes/Map/BackgroundNode.h"

#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/BackgroundPieces.h"

BackgroundNode::BackgroundNode(PlatformRenderer* renderer, SessionNode* session, CameraNode* camera, GameNode* game,
                               MapNode* map)
    : m_Renderer(renderer), m_Session(session), m_Game(game), m_Map(map) {}

int BackgroundNode::Update(f32 dt) {
  if (m_Piece) m_Piece->Update(dt);
  return 0;
}

BackgroundPiece* BackgroundNode::PieceForId(u32 id) {
  const AssetFactory* factory = g_AssetFactory;
  if (!factory) return nullptr;
  switch (id) {
    case 0: return factory->GetBackgroundCrossesPiece();
    case 1: return factory->GetBackgroundCurvesPiece();
    case 2: return factory->GetBackgroundStarsPiece();
    case 3: return factory->GetBackgroundCirclesPiece();
    case 4: return factory->GetBackgroundFruitsPiece();
    case 5: return factory->GetBackgroundPlainPiece();
    case 6: return factory->GetBackgroundFishDaisyPiece();
    case 7: return factory->GetBackgroundPlanetsPiece();
    case 8: return factory->GetBackgroundBonesIceCreamPiece();
    case 17: return factory->GetBackgroundSpikeSkullPiece();
    case 21: return factory->GetBackgroundWallpaperPiece();
    // Gaps in the numbering land here too: id 9, for example, gets the empty backdrop.
    default: return factory->GetBackgroundNonePiece();
  }
}

u32 BackgroundNode::SetBackground(u32 id, u32 mapWidth, u32 mapHeight, u32 gradientIndex, u32 variant) {
  ::SetBackground(id, mapWidth, mapHeight, gradientIndex, variant != 0);
  m_BackgroundId = id;
  m_MapWidth = f32(mapWidth);
  m_MapHeight = f32(mapHeight);
  // Looked up anew on each call: one made before the factory exists leaves the piece null, and a
  // later call with the same id fills it in.
  m_Piece = PieceForId(id);
  return 0;
}

void BackgroundNode::SetFrame(u32 frame) {
  if (m_Piece) m_Piece->SetMainFrame(frame);
}

u32 BackgroundNode::Draw(CameraNode* view) {
  if (m_MapWidth == 0 || m_MapHeight == 0) return 0;
  if (m_Piece && m_Map) m_Piece->Draw(view, m_Map->MapToWorldY(m_MapHeight), kDepth, GetBackgroundAverageColour());
  return 0;
}
