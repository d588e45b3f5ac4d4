// The effects left behind by things in motion: the trails of bullets, fireballs, missiles, tar and
// lava, splashes of water and acid, the smoke of jets, and the glitter of carried gold and souls.
// Positions are map cells, except the gold and soul glitter, which keep the world point they were
// made at.
#pragma once
#include "Core/Math.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Effects/EffectNode.h"
#include "Pieces/Effects/SparklePieces.h"
#include "Pieces/Objects/GoldPieces.h"
#include "Pieces/Objects/MissilePieces.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"
#include "Pieces/Objects/TurretPieces.h"
#include "Pieces/World/AcidBubblePieces.h"
#include "Pieces/World/JetPieces.h"
#include "Pieces/World/LavaPieces.h"
#include "Pieces/World/TarPieces.h"
#include "Pieces/World/WaterPieces.h"

// A bullet's pink trail, mirrored at random.
class BulletTrailNode : public ClipEffectNode<BulletTrailPiece> {
 public:
  BulletTrailNode(const ObjectContext& context, f32 x, f32 y);

 protected:
  bool IsEndingClipDone() const override;
};

// A fireball's trail, mirrored at random.
class FireTrailNode : public ClipEffectNode<FireTrailPiece> {
 public:
  FireTrailNode(const ObjectContext& context, f32 x, f32 y);

 protected:
  bool IsEndingClipDone() const override;
};

// A drip of tar from a tarred character, mirrored at random.
class TarTrailNode : public ClipEffectNode<TarTrailPiece> {
 public:
  TarTrailNode(const ObjectContext& context, f32 x, f32 y);

 protected:
  bool IsEndingClipDone() const override;
};

// Ash from a character covered in lava: scattered up to 0.2 cells about the point, turned by a
// random angle, behind the level's pieces. Its mirror comes from the game's generator.
class LavaTrailNode : public ClipEffectNode<LavaTrailPiece> {
 public:
  LavaTrailNode(const ObjectContext& context, f32 x, f32 y);
  int Render(int pass, f32 value) override;
  f32 GetAngle() const { return m_Angle; }

 protected:
  bool IsEndingClipDone() const override;

 private:
  f32 m_Angle;
};

// A missile's smoke, its piece turned against the missile's unit direction (dx, dy) in map cells.
class MissileTrailNode : public ClipEffectNode<MissileTrailPiece> {
 public:
  MissileTrailNode(const ObjectContext& context, f32 x, f32 y, f32 dx, f32 dy);
  int Render(int pass, f32 value) override;
  const Matrix& GetPlacement() const { return m_Placement; }

 protected:
  bool IsEndingClipDone() const override;

 private:
  Matrix m_Placement;
};

// Something falling into water: the splash stands 0.6 cells above the point, in the level's third
// palette colour (sound 111 at the point).
class WaterSplashNode : public ClipEffectNode<WaterSplashPiece> {
 public:
  WaterSplashNode(const ObjectContext& context, f32 x, f32 y);

 protected:
  bool IsEndingClipDone() const override;
};

// The splash of a character dissolving in an acid bubble; it drifts with the velocity (cells per
// step), which falls off by 0.85 a step.
class AcidBubbleFXNode : public ClipEffectNode<AcidBubbleFXPiece> {
 public:
  AcidBubbleFXNode(const ObjectContext& context, f32 x, f32 y, f32 vx, f32 vy);
  int Update(f32 dt) override;

 protected:
  bool IsEndingClipDone() const override;

 private:
  f32 m_VelX, m_VelY;
};

// A puff of jet smoke. The game does not draw it: every step it hands the map a render entry and
// the map draws it among its pieces, a little behind the entry's depth. It plays on while frozen.
class JetThrusterNode : public ClipEffectNode<JetSmokePiece> {
 public:
  static constexpr f32 kDepthBehindEntry = 14745.6f;

  JetThrusterNode(const ObjectContext& context, f32 x, f32 y);
  // Out of the map's list of pieces before it goes.
  ~JetThrusterNode() override;
  int Update(f32 dt) override;
  // Called by the map with its entry's depth as value.
  int Render(int pass, f32 value) override;
  const MapPieceEntry& GetEntry() const { return m_Entry; }

 protected:
  bool IsEndingClipDone() const override;

 private:
  MapPieceEntry m_Entry;
};

// A glint of carried gold drifting from the carrier, at a world point fixed when it is made.
class GoldTrailNode : public ClipEffectNode<GoldTrailPiece> {
 public:
  GoldTrailNode(const ObjectContext& context, f32 x, f32 y);
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  f32 GetWorldX() const { return m_WorldX; }
  f32 GetWorldY() const { return m_WorldY; }

 protected:
  bool IsEndingClipDone() const override;

 private:
  f32 m_WorldX, m_WorldY, m_VelX, m_VelY;
};

// A rising cloud over a player who carries a soul, in the soul's colour, fading from alpha 192 by 1
// a step, at a world point fixed when it is made, turned and scaled a little at random.
class SoulSparkleNode : public ClipEffectNode<SoulSparklePiece> {
 public:
  SoulSparkleNode(const ObjectContext& context, u32 colour, f32 x, f32 y);
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  const Matrix& GetPlacement() const { return m_Placement; }

 protected:
  bool IsEndingClipDone() const override;

 private:
  Matrix m_Placement;
};
