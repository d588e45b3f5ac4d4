// The duckling (type 42): an egg that hatches into a duckling which walks along floors, walls and
// ceilings, looks around, bites a player into its mouth and farts him out, stomps, and explodes on
// its blocks before hatching again at its spawn point. The owner simulates it and sends a 20-byte
// record; copies follow the record, swallow and let out their own players and replay the blast.
#pragma once
#include "Nodes/GameNodes/AI/CreatureCommon.h"
#include "Nodes/GameNodes/Map/MapNode.h"

class AIDucklingPiece;
class LivePlayerNode;

// Little-endian on the wire.
struct DucklingRecord {
  NetObjectRecord m_Head;
  i16 m_X = 0;  // x * 256
  i16 m_Y = 0;
  u32 m_Caught = creature::kNoId;  // the player inside, or none
  u32 m_Flags = 0;                 // bit 0 facing right, bit 1 tar trail, bits 2-6 the state
};
static_assert(sizeof(DucklingRecord) == 20);

class AIDucklingNode : public GameObjNode {
 public:
  enum State : u32 {
    kWalkFloor = 0,
    kWalkUpWall = 1,
    kWalkCeiling = 2,
    kWalkDownWall = 3,
    kLook = 4,
    kEgg = 5,
    kHatch = 6,
    kExplode = 7,
    kEggRollRight = 8,
    kEggRollLeft = 9,
    kJaw = 10,
    kFart = 11,
    kFootDown = 12,
    kFootUp = 13,
  };
  static constexpr u32 kFacingRight = 0x01;
  static constexpr u32 kTarTrail = 0x02;
  static constexpr u32 kStateShift = 2, kStateMask = 0x7C;

  static constexpr f32 kWalkSpeed = 0.04f;
  static constexpr f32 kSurfacePull = 0.03f;
  static constexpr f32 kGravity = 0.03f, kFallCap = 0.15f;
  static constexpr u32 kThrownHatchFrames = 100;
  static constexpr u32 kLookFrames = 600, kLookFramesAfterCatch = 150;
  static constexpr i32 kSoundHatch = 85, kSoundSwallow = 86, kSoundExplode = 87;
  // Without an animation each clip is taken to last this many frames; the explosion's blast comes
  // after its frame 5 and the fart's blow at its frame 12, as in the clips.
  static constexpr u32 kStandInClipFrames = 24;

  // A duckling at a spawner cell. launch 4 or 8 throws the egg toward smaller or larger x; facing
  // bit 0 set faces it right.
  AIDucklingNode(const ObjectContext& context, i32 column, i32 row, u32 launch, u32 facing);
  AIDucklingNode(const ObjectContext& context, const u8* record, u32 size);
  ~AIDucklingNode() override;
  AIDucklingNode(const AIDucklingNode&) = delete;
  AIDucklingNode& operator=(const AIDucklingNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kAIDucklingNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_Head.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.45, y - 0.95 .. y; a solid body, nothing while the explosion shows its blast.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  // A player moving into it (toRight: moving toward larger x): on the owner, biting with nobody
  // inside, and the player not riding and in front of its mouth: swallowed. True when swallowed.
  bool TryCatchPlayer(LivePlayerNode* player, bool toRight);
  // 1 left or 2 right while stomping, else 0.
  u32 GetKickDirection() const;
  bool IsFootUp() const { return GetState() == kFootUp; }

  bool IsRegistered() const { return m_Link.IsRegistered(); }
  bool IsOwner() const { return m_Link.IsOwner(); }
  const DucklingRecord& Record() const { return m_Record; }
  u32 GetState() const { return (m_Record.m_Flags & kStateMask) >> kStateShift; }
  bool IsFacingRight() const { return (m_Record.m_Flags & kFacingRight) != 0; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  void GetVelocity(f32* vx, f32* vy) const {
    *vx = m_VX;
    *vy = m_VY;
  }
  bool IsInAir() const { return m_InAir != 0; }
  bool IsBlastPending() const { return m_BlastPending != 0; }
  u32 StateFrames() const { return m_StateFrames; }
  u32 CaughtId() const { return m_Record.m_Caught; }

  // Test and level hooks: place it and set its state as a level or a test needs.
  void Place(f32 x, f32 y) {
    m_X = x;
    m_Y = y;
  }
  void SetState(u32 state);

 private:
  struct Contacts {
    u8 left = 0, right = 0, vertical = 0, landed = 0;
    u8 playerLeft = 0, playerRight = 0, playerVertical = 0, playerLanded = 0;
  };

  void Move(f32 step);
  void StepOwner(f32 dt);
  void InAir();
  void Walk(u32 state);
  void SurfaceChecks();
  void Look();
  void Egg(u32 state);
  void Explode();
  void Face(bool right) {
    if (right) m_Record.m_Flags |= kFacingRight;
    else m_Record.m_Flags &= ~kFacingRight;
  }
  f32 Dir() const { return IsFacingRight() ? 1.0f : -1.0f; }
  bool BlockedAhead() const;
  bool CellOpen(i32 column, i32 row) const;
  bool IsWalking() const { return GetState() <= kWalkDownWall; }
  bool IsEgg() const { const u32 s = GetState(); return s == kEgg || s == kEggRollRight || s == kEggRollLeft; }
  // The piece's answer, or the stand-in clip length without one.
  bool ClipDone(bool (AIDucklingPiece::*query)() const) const;
  bool ShowsBlastFrame() const;
  bool ShowsBlowFrame() const;
  void LetOut(u32 id);
  void Swallow(u32 id);
  LivePlayerNode* FindPlayer(u32 id) const;

  creature::CreatureLink m_Link;
  DucklingRecord m_Record;
  AIDucklingPiece* m_Piece = nullptr;
  MapPieceEntry m_Entry;
  f32 m_X = 0, m_Y = 0;
  f32 m_VY = 0, m_VX = 0;
  u32 m_StateFrames = 0;
  Contacts m_Contacts;
  u32 m_TarCountdown = 0;
  u8 m_InAir = 0;
  u8 m_Thrown = 0;
  u8 m_BlastPending = 0;
  u32 m_ThrownFrames = 0;
  u32 m_LookSide = 0;  // 1 right
  u32 m_NextState = kLook;
  u32 m_LookTimer = 0;
  u8 m_HasCaught = 0;
  f32 m_SpawnX = 0, m_SpawnY = 0;
  u8 m_SpawnFacing = 0;
  u8 m_HatchSoundPlayed = 0;
  u8 m_Drawn = 0;
  u32 m_LastSequence = 0;
};
