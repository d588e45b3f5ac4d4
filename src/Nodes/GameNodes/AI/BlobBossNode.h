// The blob boss (type 35): a floating blob that chases the nearest player along flood paths of the
// map, turning its face toward him, and wanders to nearby cells when it has nobody to chase. Players
// that come close are struck; bullets, missiles and fire hurt it, electric tiles a little, and after
// 250 points it dies and the players have cleared the map's section. It leaves a trail of small
// blobs, and the HUD shows its health every frame. The owner decides and moves and sends a 16-byte
// record; copies follow it, replay the looks and strike their own players.
#pragma once
#include "Nodes/GameNodes/AI/CreatureCommon.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/ObjectNode.h"

class BlobPiece;

struct BlobBossRecord {
  NetObjectRecord m_Head;
  i16 m_X = 0;  // x * 256
  i16 m_Y = 0;
  u8 m_Damage = 0;
  u8 m_PhaseFace = 0;  // low 4 bits the phase, high 4 bits the face
  u8 m_Zero[2] = {};
};
static_assert(sizeof(BlobBossRecord) == 16);

// One small blob of the boss's trail: drifts, slows and goes when its clip ends.
class BlobBossFXNode : public ObjectNode {
 public:
  BlobBossFXNode(const ObjectContext& context, f32 x, f32 y, f32 vx, f32 vy, bool mirrored);
  ~BlobBossFXNode() override;
  BlobBossFXNode(const BlobBossFXNode&) = delete;
  BlobBossFXNode& operator=(const BlobBossFXNode&) = delete;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }

 private:
  BlobPiece* m_Piece = nullptr;
  ObjectContext m_Context;
  f32 m_X, m_Y, m_VX, m_VY;
  u8 m_Mirrored;
  u32 m_Frames = 0;
};

class BlobBossNode : public GameObjNode {
 public:
  enum Phase : u8 { kStart = 0, kChoose = 1, kWander = 2, kFloat = 3, kHurt = 4, kDying = 5 };
  static constexpr u32 kMaxDamage = 250;
  static constexpr u32 kPathCapacity = 100, kPathKept = 32;

  BlobBossNode(const ObjectContext& context, i32 column, i32 row);
  BlobBossNode(const ObjectContext& context, const u8* record, u32 size);
  ~BlobBossNode() override;
  BlobBossNode(const BlobBossNode&) = delete;
  BlobBossNode& operator=(const BlobBossNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kBlobBossNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_Head.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  void AddDamage(u32 n);
  u32 Phase() const { return m_Record.m_PhaseFace & 0x0F; }
  u32 Face() const { return m_Record.m_PhaseFace >> 4; }
  u32 Damage() const { return m_Record.m_Damage; }
  u32 HurtCountdown() const { return m_HurtCountdown; }
  u32 Target() const { return m_Target; }
  bool IsOwner() const { return m_Link.IsOwner(); }
  bool IsRegistered() const { return m_Link.IsRegistered(); }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  // Test hooks.
  void Place(f32 x, f32 y) {
    m_X = x;
    m_Y = y;
  }
  void SetPhase(u32 phase) { m_Record.m_PhaseFace = u8((m_Record.m_PhaseFace & 0xF0) | (phase & 0x0F)); }

 private:
  void SetFace(u32 face) { m_Record.m_PhaseFace = u8((m_Record.m_PhaseFace & 0x0F) | ((face & 0x0F) << 4)); }
  bool StartFlood(i32 column, i32 row, u32 capacity);
  void FollowPath();
  void FaceTarget(f32 px, f32 py);
  void Trail();
  void StrikePlayers();

  creature::CreatureLink m_Link;
  f32 m_X = 0, m_Y = 0, m_VX = 0, m_VY = 0;
  BlobBossRecord m_Record;
  BlobPiece* m_Body = nullptr;
  u32 m_TrailDirection = 0;
  u32 m_DeathCountdown = 12;
  PathNode m_Path[kPathCapacity] = {};
  u32 m_NodeCount = 0, m_CurrentNode = 0, m_FramesOnNode = 0;
  u32 m_TrailCounter = 0;
  u32 m_Target = creature::kNoId;
  u32 m_LastSequence = 0;
  u32 m_HurtCountdown = 0;
};
