// A plain level object of any type, for the tests and benchmarks that need one (neither factory makes
// it: every kind a level or a record names has its own class): it answers the object interface for
// its type, keeps a cell position and two arguments, registers like any object, draws nothing,
// blocks nothing, and deletes itself when the level asks (ids 0 and 1).
#pragma once
#include "Core/Types.h"
#include "Nodes/GameNodes/GameObjNode.h"

class StandInObjNode : public GameObjNode {
 public:
  static constexpr i32 kUpdatePriority = 10;
  static constexpr i32 kNoRender = 6;  // the game node's "not drawn" render priority

  // A new local object: takes a serial and registers. Whether it got in is IsRegistered's answer.
  StandInObjNode(const ObjectContext& context, u8 type, f32 x, f32 y, i32 arg0 = 0, i32 arg1 = 0,
                 i32 updatePriority = kUpdatePriority, i32 renderPriority = kNoRender);
  ~StandInObjNode() override;

  int Update(f32 dt) override { return 0; }
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return m_Record.m_Header.m_Type; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override {}
  // A one-cell box at its position; category 0 keeps it out of every sweep.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsRegistered() const { return m_Registered; }
  f32 X() const { return m_X; }
  f32 Y() const { return m_Y; }
  i32 Arg(u32 i) const { return i < 2 ? m_Args[i] : 0; }
  const ObjectContext& Context() const { return m_Context; }

  // What a spawner sets once the object exists: a laser's or spike's direction (1 up, 2 down, 4
  // towards smaller x, 8 towards larger x), flag bits, a horse's last scoring team.
  void SetDirection(u32 direction) { m_Direction = direction; }
  u32 Direction() const { return m_Direction; }
  void SetFlagBits(u32 mask, u32 bits) { m_FlagBits = (m_FlagBits & ~mask) | (bits & mask); }
  u32 FlagBits() const { return m_FlagBits; }
  void SetLastScoringTeam(i32 team) { m_LastScoringTeam = team; }
  i32 LastScoringTeam() const { return m_LastScoringTeam; }

 protected:
  ObjectContext m_Context;
  NetObjectRecord m_Record;
  f32 m_X, m_Y;
  i32 m_Args[2];
  bool m_Registered = false;
  u32 m_Direction = 0;
  u32 m_FlagBits = 0;
  i32 m_LastScoringTeam = -1;
};
