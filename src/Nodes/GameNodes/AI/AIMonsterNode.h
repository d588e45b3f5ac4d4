// The monster (type 38): sleeps until a player comes near, then chases the nearest target (players
// and the fighting creatures), jumps gaps and steps, and eats what it catches; the target takes the
// bite through event 72 and answers whether it was eaten. Lava makes it bounce and burn; a saw blade
// kills it. The owner simulates it and sends a 28-byte record; a copy resolves the bites of its own
// machine's players and answers with a 16-byte record of its own kind.
#pragma once
#include "Nodes/GameNodes/AI/CreatureCommon.h"
#include "Nodes/GameNodes/Map/MapNode.h"

class AIMonsterPiece;
class LivePlayerNode;

// Little-endian on the wire.
struct MonsterRecord {
  NetObjectRecord m_Head;
  i16 m_X = 0;  // x * 256
  i16 m_Y = 0;
  u32 m_Target = creature::kNoId;
  u8 m_ClipFrame = 0;
  u8 m_Flags = 0;  // bit 0 dead, bit 1 facing right, bit 2 sleep frame, bits 3-7 the state
  u16 m_Unused = 0;
  u32 m_Bite = 0;     // bits 0-1: 1 eaten, 2 refused, 0 not resolved yet
  u32 m_Effects = 0;  // bit 0 tar trail, bit 1 burning
};
static_assert(sizeof(MonsterRecord) == 28);

// What a copy sends back when it resolved a bite on its machine.
struct MonsterAnswerRecord {
  NetObjectRecord m_Head;
  u32 m_Target = creature::kNoId;
  u32 m_Bite = 0;
};
static_assert(sizeof(MonsterAnswerRecord) == 16);

class AIMonsterNode : public GameObjNode {
 public:
  enum State : u32 {
    kRun = 0,
    kAsleep = 1,
    kAwaken = 2,
    kTurn = 3,
    kFall = 7,
    kEat = 8,
    kEat2 = 9,
    kJump = 10,
    kFallAsleep = 11,
    kPant = 12,
    kStunned = 13,
  };
  static constexpr u8 kDead = 0x01, kFacingRight = 0x02, kSleepFrame = 0x04;
  static constexpr u32 kStateShift = 3;
  static constexpr u32 kTar = 0x01, kBurning = 0x02;
  static constexpr u32 kBiteEaten = 1, kBiteRefused = 2;

  static constexpr f32 kStunSeconds = 3.6f;
  static constexpr f32 kLavaFrames = 21;
  static constexpr u32 kRepickFrames = 50, kAnswerFrames = 20, kDeadFrames = 120;
  static constexpr i32 kSoundBurn = 48, kSoundWake = 88, kSoundGrowl = 89, kSoundBite = 90;
  // Without an animation each clip is taken to last this many frames.
  static constexpr u32 kStandInClipFrames = 24;

  AIMonsterNode(const ObjectContext& context, i32 column, i32 row);
  AIMonsterNode(const ObjectContext& context, const u8* record, u32 size);
  ~AIMonsterNode() override;
  AIMonsterNode(const AIMonsterNode&) = delete;
  AIMonsterNode& operator=(const AIMonsterNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kAIMonsterNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_Head.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.8, y - 1.35 (y - 0.99 asleep) .. y; a solid body until it dies.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  // kind (1 eating, 2 eating with the victim taken, else 0), clip frame, facing right, x and y (as
  // float bits) and the target.
  void GetBiteState(u32 out[6]) const;
  // A force ball's burst wakes a sleeping monster within squared distance 8 of its middle.
  void ForcePush(f32 x, f32 y);

  // Moves one frame; true when it stands on something. mayJump lets the planners jump gaps and steps.
  bool Move(f32 dt, bool mayJump);
  // Chooses the nearest target in its chase box and turns or runs toward it; false when none.
  bool PickTarget();

  bool IsRegistered() const { return m_Link.IsRegistered(); }
  bool IsOwner() const { return m_Link.IsOwner(); }
  const MonsterRecord& Record() const { return m_Record; }
  u32 GetState() const { return u32(m_Record.m_Flags) >> kStateShift; }
  bool IsDead() const { return (m_Record.m_Flags & kDead) != 0; }
  bool IsFacingRight() const { return (m_Record.m_Flags & kFacingRight) != 0; }
  bool IsBurning() const { return (m_Record.m_Effects & kBurning) != 0; }
  u32 Target() const { return m_Record.m_Target; }
  u32 BiteResult() const { return m_Record.m_Bite & 3u; }
  f32 StunTimer() const { return m_StunTimer; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  void GetVelocity(f32* vx, f32* vy) const {
    *vx = m_VX;
    *vy = m_VY;
  }
  f32 RunFrames() const { return m_RunFrames; }

  // Test and level hooks.
  void Place(f32 x, f32 y) {
    m_X = x;
    m_Y = y;
  }
  void SetVelocity(f32 vx, f32 vy) {
    m_VX = vx;
    m_VY = vy;
  }
  void SetGroundFrames(f32 frames) { m_GroundFrames = frames; }
  void Face(bool right) {
    if (right) m_Record.m_Flags |= kFacingRight;
    else m_Record.m_Flags &= u8(~kFacingRight);
  }
  void SetState(u32 state);

 private:
  void StepOwner(f32 dt);
  void Asleep(f32 dt);
  void Run(f32 dt);
  void GapPlanner();
  void StepPlanner();
  void Jump(f32 vx, f32 vy, bool run);
  bool Solid(i32 column, i32 row) const;
  bool Clear(i32 c1, i32 c2, i32 row) const;
  bool InBiteRange(f32 tx, f32 ty) const;
  bool InChaseBox(f32 tx, f32 ty) const;
  bool TargetPosition(u32 id, f32* x, f32* y) const;
  bool IsTargetable(GameObjNode* object) const;
  // Resolves the bite of the target when it is this machine's to resolve; the result (0 when not).
  u32 ResolveBite();
  void StartBite();
  void StartBurning();
  void Die(GameObjNode* saw);
  void DropTarget() { m_Record.m_Target = creature::kNoId; }
  bool ClipDone(bool (AIMonsterPiece::*query)() const) const;
  f32 Dir() const { return IsFacingRight() ? 1.0f : -1.0f; }
  bool OnSomething() const { return m_GroundFrames > 0; }

  creature::CreatureLink m_Link;
  MonsterRecord m_Record;
  MonsterAnswerRecord m_Answer;
  AIMonsterPiece* m_Piece = nullptr;
  MapPieceEntry m_Entry;
  f32 m_X = 0, m_Y = 0;
  u32 m_SoundCountdown = 0;
  u32 m_AnswerFrames = 0;
  f32 m_VX = 0, m_VY = 0;
  f32 m_PlatformPush = 0;
  f32 m_RunFrames = 0, m_AirFrames = 0, m_GroundFrames = 0;
  u8 m_TouchedLava = 0;
  f32 m_SleepTimer = 0;
  u32 m_RepickCountdown = 0;
  u32 m_LastSequence = 0, m_LastAnswerSequence = 0;
  u8 m_HasAnswer = 0;
  f32 m_StunTimer = 0;
  u32 m_StunnedVictim = creature::kNoId;
  f32 m_LavaTimer = 0;
  u8 m_Drawn = 0;
  u32 m_DeadCountdown = 0;
  u32 m_StateFrames = 0;
  u32 m_TarCountdown = 0;
  u32 m_ResolvedTarget = creature::kNoId;  // a copy answers each bite once
};
