// The effects that play one clip where something happened and then end: a hit's smack, the stars of
// a head bump, a zap, the trading post's refusal sign, shattering ice, a gem's flash, a thrown gem,
// a captured horse, a teleporter's flash, a door unlocking, a cell taking a team's colour, pick-up
// sparkles and the auras of players and creatures. Positions are map cells.
#pragma once
#include "Nodes/GameNodes/Objects/Effects/EffectNode.h"
#include "Pieces/Effects/AurasPiece.h"
#include "Pieces/Effects/FXPieces.h"
#include "Pieces/Effects/SparklePieces.h"
#include "Pieces/Objects/GemPieces.h"
#include "Pieces/Objects/HorsePieces.h"
#include "Pieces/World/IcePieces.h"
#include "Pieces/World/TeleportPieces.h"

// The smack of a hit that landed.
class SmackFXNode : public ClipEffectNode<SmackFXPiece> {
 public:
  SmackFXNode(const ObjectContext& context, f32 x, f32 y);

 protected:
  bool IsEndingClipDone() const override;
};

// The stars of a head bumping a ceiling; frame picks the piece's look of the bump.
class HitHeadFXNode : public ClipEffectNode<HitHeadFXPiece> {
 public:
  HitHeadFXNode(const ObjectContext& context, f32 x, f32 y, u32 frame);

 protected:
  bool IsEndingClipDone() const override;
};

// A zapped character's flash, behind the level's pieces.
class ZapFXNode : public ClipEffectNode<ZapFXPiece> {
 public:
  ZapFXNode(const ObjectContext& context, f32 x, f32 y);

 protected:
  bool IsEndingClipDone() const override;
};

// The trading post's sign for a refused offer.
class NoSignFXNode : public ClipEffectNode<NoSignFXPiece> {
 public:
  NoSignFXNode(const ObjectContext& context, f32 x, f32 y);

 protected:
  bool IsEndingClipDone() const override;
};

// An ice block shattering, mirrored at random, in the level's tint.
class IceBreakNode : public ClipEffectNode<IceBreakPiece> {
 public:
  IceBreakNode(const ObjectContext& context, f32 x, f32 y);

 protected:
  bool IsEndingClipDone() const override;
};

// The flash of a collected gem; the kind (0 to 4) picks the flash of the gem or yarn taken.
class GemFlashFXNode : public ClipEffectNode<GemFlashFXPiece> {
 public:
  GemFlashFXNode(const ObjectContext& context, f32 x, f32 y, u32 gemKind);

 protected:
  bool IsEndingClipDone() const override;
};

// A gem thrown at a store spot, toward the side the thrower faces (sound 26).
class GemThrowFXNode : public ClipEffectNode<GemThrowFXPiece> {
 public:
  GemThrowFXNode(const ObjectContext& context, f32 x, f32 y, bool facingRight);

 protected:
  bool IsEndingClipDone() const override;
};

// A horse captured at its stable, 0.3 cells above the point, in the capturing team's colour
// (sound 73).
class HorseCaptureFXNode : public ClipEffectNode<HorseCaptureFXPiece> {
 public:
  HorseCaptureFXNode(const ObjectContext& context, f32 x, f32 y, u32 colour);

 protected:
  bool IsEndingClipDone() const override;
};

// A teleporter's flash at its cell, turned to the teleporter's side (sound 124).
class TeleportFXNode : public ClipEffectNode<TeleportFXPiece> {
 public:
  TeleportFXNode(const ObjectContext& context, u32 cellIndex);
  // The direction code of a teleporter block: 63, 64 up (1), 65, 66 down (2), 67, 68 toward -x (4),
  // 69, 70 toward +x (8); 0 for any other block.
  static u32 DirectionOfBlock(u32 block);

 protected:
  bool IsEndingClipDone() const override;
};

// A door of the lobby unlocking, at its cell; it plays on while the game is frozen.
class UnlockDoorFXNode : public ClipEffectNode<UnlockDoorFXPiece> {
 public:
  UnlockDoorFXNode(const ObjectContext& context, u32 column, u32 row);

 protected:
  bool IsEndingClipDone() const override;
};

// The puff of a cell taking a team's colour, from the side it was painted from (1, 2, 4, 8).
class ColorpuffFXNode : public ClipEffectNode<ColorpuffFXPiece> {
 public:
  ColorpuffFXNode(const ObjectContext& context, u32 cellIndex, u32 direction, u32 team);
  // Deletes on events 0 and 1 like every effect, and answers 1 to every event.
  int OnEvent(int id, u64 param) override;

 protected:
  bool IsEndingClipDone() const override;
};

// The sparkles of a pick-up; allCollected shows the burst of the last gem.
class SparklesFXNode : public ClipEffectNode<SparklePiece> {
 public:
  SparklesFXNode(const ObjectContext& context, f32 x, f32 y, bool allCollected);
  // Drawn wherever it is, without a view test.
  int Render(int pass, f32 value) override;

 protected:
  bool IsEndingClipDone() const override;
};

// An aura around a player or creature: kinds 1 to 12 (1 fire, 2 sparkle, 3 teleport trail, 4 aroma,
// 5 target, 6 all gems, 7 flower, 8 hat, 9 to 11 sparkles, 12 king), in a colour, placed at random
// about the point, in front of the level or behind it. Any other kind ends at its first step.
class AurasNode : public ClipEffectNode<AurasPiece> {
 public:
  AurasNode(const ObjectContext& context, f32 x, f32 y, u32 kind, u32 colour);

 protected:
  bool IsEndingClipDone() const override;
};
