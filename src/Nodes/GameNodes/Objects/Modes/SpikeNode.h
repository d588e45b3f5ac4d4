// A spike-trap block (type 25): a cell with a blade on one face that slashes at whatever touches that
// face. In the capture mode a player touching the blade claims the trap for its team until the next
// capture scoring. Traps are level objects of the machine that spawned the level; the others hold
// copies. The trap is drawn through the map's sorted piece list.
#pragma once
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/ObjectLink.h"

class SpikePiece;

// The trap's state record, 20 bytes little-endian.
struct SpikeStateMsg {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  u8 m_Column = 0;
  u8 m_Row = 0;
  u8 m_SlashFrame = 0;  // 0 at rest
  u8 m_Unused = 0;
  u32 m_Direction = 0;  // bits 0-4: 1 up, 2 down, 4 left, 8 right
  u32 m_State = 0;      // bits 0-2: 0 and 1 the neutral colours, 2 claimed by team 0, 3 by team 1
};
static_assert(sizeof(SpikeStateMsg) == 20);

class SpikeNode : public GameObjNode {
 public:
  static constexpr u32 kNoHolder = 0xFFFFFFFFu;

  // At a cell: x the column, y the row.
  SpikeNode(const ObjectContext& context, f32 x, f32 y);
  SpikeNode(const ObjectContext& context, const u8* record, u32 size);
  ~SpikeNode() override;
  SpikeNode(const SpikeNode&) = delete;
  SpikeNode& operator=(const SpikeNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kSpikeNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // The cell; class 0: the trap takes part in no object sweep.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  void SetDirection(u32 direction);
  void SetNeutralState(u32 state);
  u32 Direction() const { return m_Net.Rec().m_Direction & 0x1F; }
  u32 State() const { return m_Net.Rec().m_State & 7; }
  u32 HolderId() const { return m_HolderId; }
  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const SpikeStateMsg& Record() const { return m_Net.Rec(); }
  // Whether a toucher's box (map units) meets the blade; the owner's trap also slashes.
  bool IsStruck(f32 x0, f32 x1, f32 top, f32 bottom);
  // A claimed trap gives its team and holder and turns neutral again; false for a neutral one.
  bool TakeScoreHolder(u32* team, u32* holderId);

 private:
  ObjectLink<SpikeStateMsg> m_Net;
  SpikePiece* m_Piece = nullptr;
  MapPieceEntry m_Entry;
  u32 m_CellIndex = 0;
  u32 m_HolderId = kNoHolder;
  u32 m_NeutralState = 0;
};
