// The gem cat (type 5): a blue-tinted figure drawn with the player's own animation wearing an enemy
// head, with a gem in its backpack. It runs away from the players along short paths that keep off
// the cells about them, and turns to fight only when one has been near for a while; defeated, it
// drops its gem into the map. It is the fighter's body, reactions and records (FighterBody, with
// its own record type; no class is shared with the fighter) with its own record layout, counters
// per update call, its flight, its combat and sounds, a conveyor running against its facing that
// holds it, and its gem.
#pragma once
#include "Nodes/GameNodes/AI/AIFighterNode.h"

class PlayerPiece;

class GemCatNode : public FighterBody<kGemCatNodeType> {
 public:
  using Body = FighterBody<kGemCatNodeType>;

  // Byte 13 of the record: the head face (bits 0-5), facing right (6), state changed (7); byte 14:
  // burning, tarred, bitten, saw death, lava burn, gem released (bits 0-5); byte 15: the gem kind.
  static constexpr u8 kWireFaceMask = 0x3F, kWireFacingRight = 0x40, kWireStateChanged = 0x80;
  static constexpr u8 kWireBurning = 0x01, kWireTarred = 0x02, kWireBitten = 0x04, kWireSawDeath = 0x08,
                      kWireLavaBurn = 0x10, kWireGemReleased = 0x20;
  static constexpr f32 kFleeDistance2 = 6.0f;
  // Flight: the directed search's goal kind and node limit.
  static constexpr u32 kFleeGoalKind = 2, kFleeNodes = 6;
  static constexpr i32 kSoundSmacked = 43, kSoundStunned = 44, kSoundTackle = 47, kSoundKick = 51,
                       kSoundUppercutHit = 52, kSoundZapDeath = 76;

  GemCatNode(const ObjectContext& context, i32 column, i32 row, u32 gemKind);
  GemCatNode(const ObjectContext& context, const u8* record, u32 size);
  ~GemCatNode() override;

  int Update(f32 dt) override;
  int OnEvent(int id, u64 param) override;
  // The fighter's box; among the dead states only drowning counts, while its clip frame is 50 or less.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;
  bool FindTarget() override;
  // Combat as the fighter's, but above its target it only waits, and its attacks are silent but the
  // slide.
  void Decide() override;
  // A short directed path away from the players (direction 4 left, 8 right) with the body's jump,
  // climb and momentum words; true when one was found.
  bool RequestFleePath(u32 direction, u32 goalKind, u32 maxNodes);

  bool IsDeadState() const { return IsDead(); }
  bool IsGemReleased() const { return m_GemReleased != 0; }
  u32 GemKind() const { return m_GemKind; }
  u32 HeadFace() const { return m_Face; }
  u32 FleeCount() const { return m_FleeCount; }

 protected:
  void PieceShow(u32 state) override;
  bool PieceDone() const override;
  u32 PieceFrame() const override;
  void PieceUpdate(f32 dt) override;
  BasePiece* PieceBase() const override;
  u32 BodyTint(u32 tint) const override;
  void ToWire(FighterStateMsg* record) const override;
  void FromWire(FighterStateMsg* record) override;
  f32 FrameScale(f32 dt) const override {
    (void)dt;
    return 1.0f;
  }
  u32 LineOfWayDepth(bool first) const override { return first ? 2 : 4; }
  f32 IdleRepath() const override { return -1; }
  bool StepsWhenBusy() const override { return true; }
  i32 StrikeSound(u32 state) const override;
  i32 FlyingSmashSound() const override { return kSoundKick; }
  i32 HitSound(int event) const override;
  i32 StunSound() const override { return kSoundStunned; }
  i32 CopyStateSound(u32 state) const override;
  bool SawCutsWhileBurning() const override { return false; }
  void ZapHandler() override;
  u32 CrazySpinEndInAir() const override { return fighter::kJump; }

 private:
  void ShowGem();

  PlayerPiece* m_Cat = nullptr;
  u32 m_Face = 0;
  u32 m_GemKind = 0;
  u8 m_GemReleased = 0;
  u32 m_FleeCount = 0;
};

// Calls fn with the fighter or the gem cat behind an object (as an AIFighterNode& or a
// GemCatNode&): the two share the body's operations but no base class. False, and fn is not
// called, for any other object.
template <class Fn>
bool WithFighterBody(GameObjNode* object, Fn&& fn) {
  if (auto* fighter = dynamic_cast<AIFighterNode*>(object)) {
    fn(*fighter);
    return true;
  }
  if (auto* cat = dynamic_cast<GemCatNode*>(object)) {
    fn(*cat);
    return true;
  }
  return false;
}
