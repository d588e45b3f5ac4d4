/*
 * Sets up and tears down the level's map object and turns cell positions into world units. The
 * constructor writes a placeholder header, so the size getters have a grid to report before a
 * level arrives, and then registers with the game node. The destructor undoes the registration
 * and, on the owner alone, gives the serial back.
 */
#include "Nodes/GameNodes/MapNode.h"

#include "Nodes/GameNodes/GameNode.h"
#include "Nodes/GameNodes/SessionNode.h"

namespace {
constexpr i32 kMapUpdatePriority = 5;
constexpr i32 kMapRenderPriority = 0;
// Before the first level the record carries a placeholder grid of this size.
constexpr u32 kPlaceholderWidth = 48;
constexpr u32 kPlaceholderHeight = 24;
}  // namespace

MapNode::MapNode(const ObjectContext& context) : m_Context(context) {
  m_Context.map = this;
  m_Record.m_Head.m_Header.Set(0, 0, kMapNodeType);
  m_BlockCounts.Reset();

  u8 peer = context.session ? context.session->GetLocalPeerIndex() : 0;
  m_Owner = (!context.session || context.session->IsHost()) ? 1 : 0;
  if (m_Owner && context.game) m_Record.m_Head.m_NetId = MakeNetObjectId(context.game->AllocNetSerial(), peer);
  else m_Record.m_Head.m_NetId = peer;

  u8* header = m_Record.m_MapData;
  header[kMapColour0Byte] = 1;
  header[kMapColour1Byte] = 2;
  header[kMapWidthByte] = u8(kPlaceholderWidth);
  header[kMapHeightByte] = u8(kPlaceholderHeight);
  m_Record.m_Head.m_Header.SetLength(kPlaceholderWidth * kPlaceholderHeight + kMapHeaderSize + kMapRecordHeadSize);

  if (context.game) context.game->RegisterObject(this, kMapUpdatePriority, kMapRenderPriority);
}

MapNode::~MapNode() {
  if (m_Context.game) {
    m_Context.game->UnregisterObject(this);
    if (m_Owner) m_Context.game->FreeNetSerial(u16(NetObjectSerial(m_Record.m_Head.m_NetId)));
  }
}

// The half is an integer division: 41 columns put the origin at column 20, so x = 25 gives 5 *
// 0.12 = 0.6.
f32 MapNode::MapToWorldX(f32 x) const { return (x - f32(GetWidth() / 2)) * kCellWidth; }
f32 MapNode::MapToWorldY(f32 y) const { return (f32(GetHeight() / 2) - y) * kCellHeight; }
