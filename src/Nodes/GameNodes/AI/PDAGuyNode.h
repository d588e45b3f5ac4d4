// The PDA guy (type 4): a small enemy of the story levels that either carries one item for the whole
// level and uses it at intervals, or carries none and hunts the nearest player with melee moves. It
// walks, turns at walls and edges, hops up single steps and reacts to what hits it; the second air
// tool is also a shield. The owner simulates it and sends a 16-byte state record; a defeat credited
// to another machine's player travels as a 16-byte credit record to that machine.
#pragma once
#include "Nodes/GameNodes/AI/AIFighterNode.h"

class AISpammerPiece;
class LivePlayerNode;

// The PDA guy's state record: the fighter's layout with its own flag bytes 13 to 15.
using PDAGuyStateMsg = FighterStateMsg;
using PDAGuyCreditMsg = FighterCreditMsg;

class PDAGuyNode : public GameObjNode {
 public:
  // Byte 13: bit 7 facing right, bit 6 out of play. Byte 14: bits 0-3 item, bit 4 burning, bit 5
  // state changed, bit 6 held by a monster. Byte 15: bits 0-4 hit count, bit 5 saw death, bit 6
  // burn flash.
  static constexpr u8 kFacingRight = 0x80, kOutOfPlay = 0x40;
  static constexpr u8 kItemMask = 0x0F, kBurning = 0x10, kStateChanged = 0x20, kHeld = 0x40;
  static constexpr u8 kHitMask = 0x1F, kSawDeath = 0x20, kBurnFlash = 0x40;
  static constexpr u32 kNoItem = 13;
  static constexpr i32 kSoundThrow = 102, kSoundHit = 99, kSoundLava = 48, kSoundStun = 103, kSoundFreeze = 41,
                       kSoundIceHop = 53, kSoundDrown = 42, kSoundZap = 104, kSoundChop = 100, kSoundUppercut = 101,
                       kSoundSlider = 98, kSoundCrush = 57, kSoundDissolve = 179;
  static constexpr u32 kStandInClipFrames = 24;

  // item -1 carries none.
  PDAGuyNode(const ObjectContext& context, i32 column, i32 row, i32 item);
  PDAGuyNode(const ObjectContext& context, const u8* record, u32 size);
  ~PDAGuyNode() override;
  PDAGuyNode(const PDAGuyNode&) = delete;
  PDAGuyNode& operator=(const PDAGuyNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kPDAGuyNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_Head.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  // ---- hit reactions (0 not hit, 1 hit, 2 turned away by the shield, 3 on the bubble) ----
  u32 OnClunkHit(f32 x, f32 y, bool fromRight, u32 attacker);
  u32 OnDodgeballHit(GameObjNode* ball, bool fromRight, u32 attacker);
  u32 OnBoomerangHit(bool fromRight, u32 attacker);
  u32 OnGrenadeHit(GameObjNode* grenade, bool fromRight);
  u32 Freeze(u32 direction, u32 attacker);
  u32 OnAcidBubbleTouch(u32 direction, f32 x, f32 y, u32 owner);
  u32 CanBePushed(u32 direction) const;
  bool ForcePush(f32 x, f32 y, u32 owner);
  void ApplyBlast(f32 x, f32 y, u32 attacker, i32 weapon, u8 kill);
  void OnPlayerBlast(f32 x, f32 y, u32 attacker);

  // ---- queries ----
  u32 GetFacingFlag() const { return (m_Record.m_Flags & kFacingRight) ? 1 : 0; }
  bool GetFanBlow(f32* x, f32* y, u32* facing, bool* isShield) const;
  bool IsOutOfPlay() const;
  u32 GetState() const { return m_Record.m_State; }
  u32 Item() const { return m_Record.m_Reserved[0] & kItemMask; }
  u32 HitCount() const { return m_Record.m_Reserved[1] & kHitMask; }
  bool IsBurning() const { return (m_Record.m_Reserved[0] & kBurning) != 0; }
  bool IsOwner() const { return m_Link.IsOwner(); }
  bool IsRegistered() const { return m_Link.IsRegistered(); }
  bool IsCreditPending() const { return m_CreditPending != 0; }
  const PDAGuyCreditMsg& CreditMsg() const { return m_CreditMsg; }
  const PDAGuyStateMsg& Record() const { return m_Record; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  f32 Invulnerable() const { return m_Invulnerable; }
  f32 ItemCooldown() const { return m_ItemCooldown; }

  void SetState(u32 state);
  void SetDefeatedState(u32 state);
  // Test hooks.
  void Place(f32 x, f32 y) {
    m_X = x;
    m_Y = y;
  }
  void Face(bool right) {
    if (right) m_Record.m_Flags |= kFacingRight;
    else m_Record.m_Flags &= u8(~kFacingRight);
  }
  void SetInvulnerable(f32 frames) { m_Invulnerable = frames; }

 private:
  void Move(f32 dt);
  bool Step(f32 dt);
  void Think();
  bool StartItemUse();
  void ThrowItem();
  void PlayItemSound();
  void MeleeStrike();
  void HeadBounceStep();
  void UpdateBite();
  bool CheckWalkAhead(bool toRight, bool* needJump) const;
  bool IsOpenAhead(bool toRight) const;
  LivePlayerNode* FindNearestPlayer(f32* px, f32* py) const;
  void TakeDamage(GameObjNode* attacker);
  void KnockOut();
  void DieByBlast();
  void DieBySaw(GameObjNode* blade);
  void Credit(u32 playerId, u8 kind);
  void BurnTarget(GameObjNode* object);
  void BurnBlocker(GameObjNode* object, u32 direction);
  bool Shielded(bool fromRight) const;
  bool ClipDone() const;
  u32 ClipFrame() const;
  bool FacingRight() const { return (m_Record.m_Flags & kFacingRight) != 0; }
  void SetBurning(bool on) {
    if (on) m_Record.m_Reserved[0] |= kBurning;
    else m_Record.m_Reserved[0] &= u8(~kBurning);
  }
  void SetHitCount(u32 n) { m_Record.m_Reserved[1] = u8((m_Record.m_Reserved[1] & ~kHitMask) | (n & kHitMask)); }

  creature::CreatureLink m_Link;
  AISpammerPiece* m_Piece = nullptr;
  MapPieceEntry m_Entry;
  f32 m_X = 0, m_Y = 0;
  PDAGuyStateMsg m_Record;
  u32 m_LastSequence = 0;
  u32 m_LastCreditSequence = 0;
  u8 m_HasCredit = 0;
  PDAGuyCreditMsg m_CreditMsg;
  u8 m_CreditPending = 0;
  f32 m_StateTimer = 0;
  f32 m_VY = 0, m_VX = 0;
  f32 m_CarriedVX = 0;
  u8 m_HitCeiling = 0, m_OnGround = 0, m_WallContact = 0;
  u8 m_StrikeArmed = 0;
  f32 m_ItemCooldown = -60;
  u32 m_ShotsLeft = 0;
  u8 m_ItemSoundPending = 0;
  f32 m_IceTimer = 0;
  f32 m_Invulnerable = 0;
  f32 m_StunTimer = 0;
  u32 m_AuraCountdown = 0;
  f32 m_BurnCountdown = 0;
  u8 m_VelocityFromEvent = 0;
  f32 m_BurnFlashTimer = 0;
  u32 m_BitingMonster = creature::kNoId;
  f32 m_SpinAngle = 0, m_SpinSpeed = 0;
  u32 m_StateFrames = 0;
  u8 m_Drawn = 0;
};
