// The base of every thing in a level that can exist on more than one machine: the node interface
// plus the type, id, received-record and bounding-box queries, and the send pacing all objects share.
#pragma once
#include "Core/Types.h"
#include "Nodes/GameNodes/GameObjTypes.h"
#include "Nodes/GameNodes/NetRecords.h"
#include "Nodes/ObjectNode.h"

// True on the frames on which objects may send their records. The online game node sets it on odd
// frames of its own counter; a new game node clears it, so an offline game never sends.
extern u8 g_NetSendFrame;

class GameObjNode : public ObjectNode {
 public:
  GameObjNode() = default;
  ~GameObjNode() override = default;

  // The type byte of the object's own record.
  virtual u8 GetType() = 0;
  // Writes the object's NetObjectId (the id in its own record) to *out and returns out.
  virtual u32* GetNetId(u32* out) = 0;
  // Applies a received state record of this object; size is what the packet holds of it.
  virtual void ProcessMsg(const u8* record, u32 size) = 0;
  // Writes the object's box (x0 < x1, y0 < y1): in map units when mapUnits is set (rows grow
  // downward, so y0 is the upper edge), else in world units through the map's mapping. Returns the
  // collision category mask; 0 keeps the object out of every object sweep.
  virtual u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) = 0;

  u32 NetId() {
    u32 id = 0;
    return *GetNetId(&id);
  }

  // The object's sent state changed: the next records go out at the fastest pace.
  void MarkChanged() { m_FramesSinceChange = 0; }
  // Called once per frame by an owned object's Update; true means send the record this frame. The
  // gap grows from `interval` frames while the object changes to 32 x interval once it has been
  // still for 160 calls.
  bool ShouldSendUpdate(u32 interval);

  u32 FramesSinceChange() const { return m_FramesSinceChange; }
  u32 FramesSinceSend() const { return m_FramesSinceSend; }

 private:
  u32 m_FramesSinceChange = 0;
  u32 m_FramesSinceSend = 0;
};
