// A level object of a kind whose own class is not in the game yet: it answers the object interface
// for its type, keeps the cell position and the arguments its type is made with, registers like any
// object, draws nothing, blocks nothing, and deletes itself when the level asks (ids 0 and 1).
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

 protected:
  ObjectContext m_Context;
  NetObjectRecord m_Record;
  f32 m_X, m_Y;
  i32 m_Args[2];
  bool m_Registered = false;
};
