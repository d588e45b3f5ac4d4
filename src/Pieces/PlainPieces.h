// The pieces whose assets bind no clips of their own: each loads with BasePiece::Load and is drawn,
// advanced and copied as a plain BasePiece. One class per asset record, so that every record names
// the class of its objects. The foregrounds add the parallax drawing of ForegroundPiece.
#pragma once
#include "Pieces/BasePiece.h"
#include "Pieces/ForegroundPiece.h"

class ScorecardBGPiece : public BasePiece {};
class PlayerMenuBkgrdPiece : public BasePiece {};
class MainMenuFGPiece : public BasePiece {};
class SubTitleBoxPiece : public BasePiece {};
class SquarePiece : public BasePiece {};
class ForegroundMainEntryPiece : public ForegroundPiece {};
class ForegroundLobbyPiece : public ForegroundPiece {};
class ForegroundBossPiece : public ForegroundPiece {};
class ForegroundOutsidePiece : public ForegroundPiece {};
class ForegroundPillarPiece : public ForegroundPiece {};
class ForegroundHub4Piece : public ForegroundPiece {};
class ForegroundHub2Piece : public ForegroundPiece {};
class ForegroundHub3Piece : public ForegroundPiece {};
class ForegroundBossHallPiece : public ForegroundPiece {};
class ForegroundGrassPiece : public ForegroundPiece {};
class ForegroundHub1Piece : public ForegroundPiece {};
class ConfettiPiece : public BasePiece {};
class ForegroundStorePiece : public ForegroundPiece {};
class ForegroundBreezewayPiece : public ForegroundPiece {};
class ForegroundTopCurtainPiece : public ForegroundPiece {};
class ForegroundCrowdPiece : public ForegroundPiece {};
class ForegroundCellPiece : public ForegroundPiece {};
class ScoreArenaCupPiece : public BasePiece {};
class ForegroundStagePiece : public ForegroundPiece {};
class ForegroundHub5Piece : public ForegroundPiece {};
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
