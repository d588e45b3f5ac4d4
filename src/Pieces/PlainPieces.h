// The pieces whose assets bind no clips of their own: each loads with BasePiece::Load and is drawn,
// advanced and copied as a plain BasePiece. One class per asset record, so that every record names
// the class of its objects.
#pragma once
#include "Pieces/BasePiece.h"

class ScorecardBGPiece : public BasePiece {};
class PlayerMenuBkgrdPiece : public BasePiece {};
class MainMenuFGPiece : public BasePiece {};
class SubTitleBoxPiece : public BasePiece {};
class SquarePiece : public BasePiece {};
class ForegroundMainEntryPiece : public BasePiece {};
class ForegroundLobbyPiece : public BasePiece {};
class ForegroundBossPiece : public BasePiece {};
class ForegroundOutsidePiece : public BasePiece {};
class ForegroundPillarPiece : public BasePiece {};
class ForegroundHub4Piece : public BasePiece {};
class ForegroundHub2Piece : public BasePiece {};
class ForegroundHub3Piece : public BasePiece {};
class ForegroundBossHallPiece : public BasePiece {};
class ForegroundGrassPiece : public BasePiece {};
class ForegroundHub1Piece : public BasePiece {};
class ConfettiPiece : public BasePiece {};
class ForegroundStorePiece : public BasePiece {};
class ForegroundBreezewayPiece : public BasePiece {};
class ForegroundTopCurtainPiece : public BasePiece {};
class ForegroundCrowdPiece : public BasePiece {};
class ForegroundCellPiece : public BasePiece {};
class ScoreArenaCupPiece : public BasePiece {};
class ForegroundStagePiece : public BasePiece {};
class ForegroundHub5Piece : public BasePiece {};
class TVFrame2Piece : public BasePiece {};
class HorseStablePiece : public BasePiece {};
class SoulPiece : public BasePiece {};
class PlayhouseDoorPiece : public BasePiece {};
class MoveCubePiece : public BasePiece {};
class StoreExitPiece : public BasePiece {};
class ScoreTimeStampPiece : public BasePiece {};
class StoreDoor2Piece : public BasePiece {};
class PlayhouseDoor2Piece : public BasePiece {};
class JetBackPiece : public BasePiece {};
class JetTopPiece : public BasePiece {};
class GoldSafePiece : public BasePiece {};
class BallSpawnerPiece : public BasePiece {};
class JailTriggeredPiece : public BasePiece {};
class LobbyThreePiece : public BasePiece {};
class EditorBracketPiece : public BasePiece {};
// Constructed and destroyed by its own operations, which touch only the BasePiece part.
class HudHelpIconPiece : public BasePiece {
 public:
  HudHelpIconPiece() : BasePiece() {}
  HudHelpIconPiece(const HudHelpIconPiece& copy) = default;
  ~HudHelpIconPiece() {}
};
class WaterBasePiece : public BasePiece {};
class DuckNestPiece : public BasePiece {};
class StartPiece : public BasePiece {};
class CampaignTriggerPiece : public BasePiece {};
class SteelDoorPiece : public BasePiece {};
class HorseStableFrontPiece : public BasePiece {};
