// The AI fighter (type 3): a computer-controlled brawler of the story levels. It walks, jumps,
// climbs and rides side floaters along map paths to a point beside the nearest human player (its
// path follower steers it round the cells bullets, missiles and floaters will cross and remembers
// where it got stuck), fights with chops, uppercuts, trip kicks, slides, grabs and a flying smash,
// and reacts to every weapon, hazard and tile that hurts a player; three solid hits or one deadly
// weapon defeat it, and the player who defeated it is credited. The owner simulates it and sends a
// 16-byte state record; a defeat credited to another machine's player travels as a 16-byte credit
// record to that machine.
//
// The body is a class template over the record type, FighterBody: the fighter is FighterBody<3>
// and the gem cat (GemCatNode.h) is built on FighterBody<5>, so the two share the body's code and
// field layout but no base class beyond GameObjNode and PathFollower. Code that treats both alike
// finds the body behind an object with WithFighterBody (GemCatNode.h).
#pragma once
#include <cmath>

#include "Nodes/GameNodes/AI/CreatureCommon.h"
#include "Nodes/GameNodes/AI/PathFollower.h"
#include "Nodes/GameNodes/Map/MapNode.h"

class BasePiece;

class AISpammerPiece;
class LivePlayerNode;

// Little-endian on the wire; the gem cat and the PDA guy use the same two layouts.
struct FighterStateMsg {
  NetObjectRecord m_Head;
  i16 m_X = 0;  // x * 256
  i16 m_Y = 0;
  u8 m_State = 0;
  u8 m_Flags = 0;
  u8 m_Reserved[2] = {};
};
static_assert(sizeof(FighterStateMsg) == 16);

struct FighterCreditMsg {
  NetObjectRecord m_Head;
  u32 m_Player = creature::kNoId;
  u8 m_Cause = 0;
  u8 m_Reserved = 0;
  u16 m_Reserved2 = 0;
};
static_assert(sizeof(FighterCreditMsg) == 16);

namespace fighter {
// Flags byte.
constexpr u8 kFacingRight = 0x01, kStateChanged = 0x02, kBurning = 0x04, kTarred = 0x08, kBitten = 0x10,
             kSawDeath = 0x20, kLavaBurn = 0x40;
// Defeat causes.
constexpr u8 kCauseOther = 0, kCauseFrisbee = 2, kCauseGrenade = 3, kCauseWallHugger = 4, kCausePaperAirplane = 5,
             kCauseFireball = 6, kCauseAcid = 7, kCausePlayerBlast = 10, kCauseHits = 16;
// Statistics a credit adds: kills and cats killed always, then the cause's own.
constexpr u32 kStatKills = 16, kStatCatsKilled = 102;
u32 CauseStat(u8 cause);  // 0 for a cause without one
// The states the fighter uses (the player's numbering).
enum State : u8 {
  kIdle = 0, kWalk = 1, kJump = 5, kCrushed = 12, kDrowning = 15, kBlownBack = 25, kClunked = 31, kZapped = 37,
  kKnockedOut = 39, kSmashed = 40, kSmashDead = 42, kKarate = 43, kCrazySpin = 44, kStunMove = 45, kIceBlock = 47,
  kIceBounce = 48, kSlide = 57, kGrab = 58, kBitten1 = 59, kBitten2 = 60, kEaten = 61, kKnockedBack = 63,
  kThrownBy = 64, kClimbRight = 68, kClimbLeft = 69, kWallSpikeLeft = 79, kWallSpikeRight = 80, kUppercut = 81,
  kRagDoll = 82, kSpikeTop = 83, kTripKick = 89, kTripped1 = 90, kTripped2 = 91, kHeadBounce = 92, kJudoThrown = 94,
  kFlyingSmash = 101, kFlyingSmashed = 102, kSpikeDeath = 105, kSkullBounce = 116,
};
bool IsDeadState(u32 state);
bool IsLastingDeadState(u32 state);
bool IsBusyState(u32 state);
}  // namespace fighter

template <u8 kBodyType>
class FighterBody : public GameObjNode, public PathFollower {
 public:
  static constexpr u32 kPathLimit = 48;
  static constexpr i32 kSoundLava = 48, kSoundCrush = 57, kSoundDrown = 42, kSoundZap = 104, kSoundChop = 100,
                       kSoundUppercut = 101, kSoundHit = 99, kSoundStun = 103, kSoundFreeze = 41, kSoundIceHop = 53,
                       kSoundSlide = 98, kSoundThrown = 56, kSoundClimb = 127, kSoundDissolve = 179;
  // Without an animation each clip is taken to last this many frames.
  static constexpr u32 kStandInClipFrames = 24;

  ~FighterBody() override;
  FighterBody(const FighterBody&) = delete;
  FighterBody& operator=(const FighterBody&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kBodyType; }
  u32* GetNetId(u32* out) override {
    *out = m_StateMsg.m_Head.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  // ---- reactions weapons and players call ----
  u32 ForcePush(f32 x, f32 y, u32 thrower);
  void ApplyBlast(f32 x, f32 y, u32 attacker, i32 weapon, u8 kill);
  void OnPlayerBlast(f32 x, f32 y, u32 attacker);
  u32 OnAcidBubbleTouch(f32 x, f32 y, u32 thrower);
  u32 Freeze();
  u32 OnClunkHit(f32 x, f32 y, bool fromRight, u32 attacker);
  u32 OnSideHit(u32 direction, int kind, u32 attacker);

  // ---- queries ----
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  u32 GetFacingFlag() const { return m_StateMsg.m_Flags & fighter::kFacingRight; }
  u32 GetGrabThrowPhase(f32 x) const;
  u32 GetTargetSide(u32 id) const { return m_TargetId == id ? m_TargetSide : 0; }
  bool IsDead() const { return fighter::IsDeadState(m_StateMsg.m_State); }
  bool IsBusy() const { return fighter::IsBusyState(m_StateMsg.m_State); }
  bool IsGone() const;
  u32 GetState() const { return m_StateMsg.m_State; }
  u8 Flags() const { return m_StateMsg.m_Flags; }
  bool IsOwner() const { return m_Link.IsOwner(); }
  bool IsRegistered() const { return m_Link.IsRegistered(); }
  u32 HitCount() const { return m_HitCount; }
  u32 TargetId() const { return m_TargetId; }
  f32 CombatTime() const { return m_CombatTime; }
  u32 NodeCount() const { return m_NodeCount; }
  f32 RepathDelay() const { return m_RepathDelay; }
  const FighterCreditMsg& CreditMsg() const { return m_CreditMsg; }
  bool IsCreditPending() const { return m_CreditPending != 0; }
  void GetVelocity(f32* vx, f32* vy) const {
    *vx = m_VelX;
    *vy = m_VelY;
  }

  // ---- decisions ----
  virtual bool FindTarget();
  u32 ChooseSide(u32 targetId, f32 dx) const;
  bool IsPathClearTo(f32 x, f32 y);
  void ResetTarget();
  // One frame of close combat while the combat time lasts.
  virtual void Decide();
  bool TryFlyingSmash();

  // ---- the path follower's side: the moves it (or the combat decision) asks of the body ----
  void PressLeft() override;
  void PressRight() override;
  void RequestJump(i32 column, i32 row, u32 kind) override;
  void HoldGrab(u32 direction) override;
  void PressJump() override {}
  // The follower drops the finished path itself.
  void OnPathFinished() override {}
  MapNode* GetMap() override { return m_Link.Context().map; }
  PlatformRenderer* GetRenderer() override { return m_Link.Context().renderer; }
  SessionNode* GetSession() override { return m_Link.Context().session; }
  GameCameraNode* GetView() override { return m_Link.Context().camera; }
  GameNode* GetGame() override { return m_Link.Context().game; }

  void SetState(u32 state, bool iceCheck = true);
  void Die();

  // Test and level hooks.
  void Place(f32 x, f32 y) {
    m_X = x;
    m_Y = y;
  }
  void SetVelocity(f32 vx, f32 vy) {
    m_VelX = vx;
    m_VelY = vy;
  }
  void Face(bool right);
  void SetHitCount(u32 n) { m_HitCount = n; }
  void SetFailedRequests(u32 n) { m_FailedRequests = n; }
  void SetTargetSide(u32 id, u32 side) {
    m_TargetId = id;
    m_TargetSide = side;
  }
  bool OnGround() const { return m_OnGround != 0; }
  void SetAttackCooldown(f32 frames) { m_AttackCooldown = frames; }
  void SetCombat(u32 target, u32 side, f32 frames) {
    m_TargetId = target;
    m_TargetSide = side;
    m_CombatTime = frames;
  }
  // The goal FindTarget last asked a path for (or started combat at).
  void LastGoal(f32* x, f32* y) const {
    *x = m_GoalX;
    *y = m_GoalY;
  }

 protected:
  // The constructor of the class built on the body runs InitOwner or InitCopy, makes its piece and
  // registers.
  FighterBody() = default;
  bool InitOwner(const ObjectContext& context, i32 column, i32 row, f32 feet);
  bool InitCopy(const ObjectContext& context, const u8* record, u32 size);
  bool Register();
  // The piece: the fighter's own animation; a derived class draws with its own.
  virtual void PieceShow(u32 state);
  virtual bool PieceDone() const;
  virtual u32 PieceFrame() const;
  virtual void PieceUpdate(f32 dt);
  virtual BasePiece* PieceBase() const;
  // The colour the body is drawn in under the map's tint.
  virtual u32 BodyTint(u32 tint) const;
  // The record as it travels: the fighter's flags byte as kept, or a derived class's layout.
  virtual void ToWire(FighterStateMsg* record) const { (void)record; }
  virtual void FromWire(FighterStateMsg* record) { (void)record; }
  // Frames a call counts for (dt x 60 for the fighter).
  virtual f32 FrameScale(f32 dt) const { return dt * 60.0f; }
  virtual u32 LineOfWayDepth(bool first) const { return first ? 6 : 18; }
  // The repath delay that means "wait for the idle search": it never counts down.
  virtual f32 IdleRepath() const { return 100; }
  // Whether the path step and the combat countdown go on in the busy states.
  virtual bool StepsWhenBusy() const { return false; }
  // Sounds that differ by creature: the strike of a melee state (-1 none), the flying smash's
  // strike, the owner's sound for a hit event (53 to 57, 85, 86), the stun of a side hit, and what a
  // copy plays on entering a state.
  virtual i32 StrikeSound(u32 state) const {
    (void)state;
    return -1;
  }
  virtual i32 FlyingSmashSound() const { return kSoundSlide; }
  virtual i32 HitSound(int event) const {
    (void)event;
    return kSoundHit;
  }
  virtual i32 StunSound() const { return kSoundStun; }
  virtual i32 CopyStateSound(u32 state) const;
  // A saw blade met sideways cuts a burning body too.
  virtual bool SawCutsWhileBurning() const { return true; }
  // State handlers a derived class changes: the end of the electric zap (none for the fighter, for
  // which it is a lasting death) and the state a crazy spin ends in when it ends in the air.
  virtual void ZapHandler() {}
  virtual u32 CrazySpinEndInAir() const { return fighter::kSmashed; }
  // The combat frame with a class's own rules: whether it takes the other side (or swaps with the
  // one it stands on) when above its target, and the sounds its attack choices play (-1 none).
  struct CombatRules {
    bool sidesAbove;
    i32 chop, uppercut, trip, slide;
  };
  void Combat(const CombatRules& rules);
  void SendState();
  bool ClipDone() const;
  u32 ClipFrame() const;
  // The nearest hittable human with a clear way; null for none.
  LivePlayerNode* NearestTarget(f32* px, f32* py);
  // Combat when the goal beside the target on that side is near, else a path toward it.
  bool Approach(LivePlayerNode* target, f32 px, f32 py, u32 side);
  // The map cell of a body point (its feet): the cell it stands in, the row above its feet.
  static i32 BodyRow(f32 y) { return i32(std::floor(y - 0.05f)); }
  f32 X() const { return m_X; }
  f32 Y() const { return m_Y; }
  bool FacingRightFlag() const { return (m_StateMsg.m_Flags & fighter::kFacingRight) != 0; }
  u32 HitsTaken() const { return m_HitCount; }
  u8& FlagsRef() { return m_StateMsg.m_Flags; }
  creature::CreatureLink& Link() { return m_Link; }
  const ObjectContext& Ctx() const { return m_Link.Context(); }

 protected:
  void StepOwner(f32 dt, f32 f);
  void Physics(f32 f);
  void RemoteStep(f32 f);
  void StateHandler(f32 dt, f32 f);
  void MeleeStep();
  void FlyingSmashStep();
  void HeadBounce();
  void BiteStep();
  void PathStep();
  void IdleHandler(f32 dt);
  void WalkHandler();
  void JumpHandler();
  void ClimbHandler();
  // The path emptied; nothing else of the follower changes.
  void ResetPath() { m_NodeCount = 0; }
  void Recover();
  void RecoverOrDie();
  void Glide();
  void ClearChase();
  void CountHit(GameObjNode* attacker);
  void CountHitById(u32 attacker);
  void SpreadFire(GameObjNode* object);
  void FireContact(GameObjNode* object, u32 direction);
  void CheckThrown(GameObjNode* object);
  bool HasHeadRoom() const;
  void Shatter();
  void SawShatter(GameObjNode* saw);
  void Dissolve();
  void Credit(u32 playerId, u8 cause);
  void BlowBack(f32 dx);
  void PlayHitSound(int event);
  // The facing flag of a player or a character of types 3 to 5; false for any other object.
  static bool FacingFlagOf(GameObjNode* object, u32* flag);
  bool FacingRight() const { return (m_StateMsg.m_Flags & fighter::kFacingRight) != 0; }
  bool Has(u8 flag) const { return (m_StateMsg.m_Flags & flag) != 0; }
  void Set(u8 flag) { m_StateMsg.m_Flags |= flag; }
  void Clear(u8 flag) { m_StateMsg.m_Flags &= u8(~flag); }
  u32 AttackerFacing(GameObjNode* attacker) const;
  LivePlayerNode* FindPlayer(u32 id) const;

  creature::CreatureLink m_Link;
  AISpammerPiece* m_Piece = nullptr;
  MapPieceEntry m_RenderEntry;
  f32 m_X = 0, m_Y = 0;
  f32 m_VelX = 0, m_VelY = 0;
  u32 m_FramesSinceTurn = 0;
  f32 m_ThrownTime = 0;
  f32 m_MomentumTime = 0;
  f32 m_BurnTrailTime = 0;
  u32 m_RemoteSteps = 0;
  f32 m_IdleTime = 0;
  FighterStateMsg m_StateMsg;
  FighterCreditMsg m_CreditMsg;
  u8 m_CreditPending = 0;
  u8 m_NoCredit = 0;
  u32 m_Attacker = creature::kNoId;  // the player whose ordinary hit came last
  u8 m_WallLeft = 0, m_WallRight = 0, m_HeadBump = 0, m_OnGround = 0;
  GameObjNode* m_SweepHit = nullptr;
  f32 m_Drift = 0;
  u8 m_HoldOnConveyor = 0;  // a conveyor against the facing holds the body this step (gem cat)
  u8 m_HitPending = 0;
  f32 m_AttackCooldown = 0;
  u32 m_HitCount = 0;
  f32 m_CombatTime = 0;
  u32 m_TargetId = creature::kNoId;
  f32 m_RepathDelay = 100;
  f32 m_IceTime = 0;
  f32 m_StunTime = 0;
  u32 m_LastSeq = 0;
  u32 m_LastCreditSeq = 0;
  u8 m_HasCredit = 0;
  u32 m_ClimbSoundDelay = 0;
  u8 m_Grabbed = 0;
  u8 m_Steered = 0;  // a press moved the body during this frame's path step
  u32 m_TarTrailDelay = 0;
  u8 m_LavaContact = 0;
  u8 m_LavaBounced = 0;
  u8 m_Slippery = 0;
  u8 m_FirstCheck = 1;
  u32 m_AuraDelay = 0;
  u32 m_BiterId = creature::kNoId;
  f32 m_BurnTime = 0;
  u32 m_Jumps = 0;
  u32 m_TargetSide = 0;
  f32 m_Angle = 0, m_Spin = 0;
  u32 m_StateFrames = 0;
  u8 m_Drawn = 0;
  f32 m_GoalX = 0, m_GoalY = 0;
};

// The fighter: the body with its own piece, the spammer animation.
class AIFighterNode : public FighterBody<kAIFighterNodeType> {
 public:
  AIFighterNode(const ObjectContext& context, i32 column, i32 row);
  AIFighterNode(const ObjectContext& context, const u8* record, u32 size);
};

// Both bodies are made in AIFighterNode.cpp and AIFighterReactions.cpp.
extern template class FighterBody<kAIFighterNodeType>;
extern template class FighterBody<kGemCatNodeType>;
