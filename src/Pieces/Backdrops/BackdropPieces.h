// The large scenery behind the special places of the game world: the playhouse exterior, the main entry, the
// breezeway, the jail cell, the boss stage, the boss hall and the lobby (with the lobby's three-piece set,
// LobbyThreePiece, which loads with BasePiece::Load and binds no clips of its own); the hubs and the store have files
// of their own. A backdrop has two virtual operations, its load and its update; the hubs, the lobby and the store
// load with their own bindings.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class BackdropPiece : public BasePiece {
 public:
  // The names every backdrop may be asked for by name ("kMainClip", for its main frame).
  static const PieceClipSet kClipSet;

  virtual ~BackdropPiece() = default;
  // The shared load: the animation alone; 0 ok, 1 failed.
  [[nodiscard]] virtual int Load(PlatformRenderer* owner, const char* fileName);
  // The shared update: advances the animation.
  virtual int Update(f32 dt);
  // Sets "kMainClip" (looked up by name) to the frame: the lobby's room, the playhouse, the stage
  // and the hall show their variant this way.
  void SetMainFrame(u32 frame);
};

class BackdropBossPiece : public BackdropPiece {};
class BackdropBossHallPiece : public BackdropPiece {};
class BackdropCellPiece : public BackdropPiece {};
class BackdropMainEntryPiece : public BackdropPiece {};
class BackdropPlayhousePiece : public BackdropPiece {};

// The breezeway shows pad-button prompts, set by name for the player's controller.
class BackdropBreezewayPiece : public BackdropPiece {
 public:
  static const PieceClipSet kClipSet;
};

class BackdropLobbyPiece : public BackdropPiece {
 public:
  static const PieceClipSet kClipSet;
  // The shared load, then the locked exit shown (frame 1).
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName) override;
};

class LobbyThreePiece : public BasePiece {};
