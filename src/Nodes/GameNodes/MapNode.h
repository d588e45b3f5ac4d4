// The level's map: one networked object (type 1) per game node that holds the running level's
// MapData inside the record that carries it to other machines, the mapping between cells and world
// units, and the static helpers that read and translate stored levels of every version.
#pragma once
#include "Core/Types.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/MapData.h"

class MapNode : public GameObjNode {
 public:
  static constexpr u32 kMapRecordHeadSize = 12;  // head, id, level id, frame counter
  // A cell is this wide and high in world units.
  static constexpr f32 kCellWidth = 0.12f;
  static constexpr f32 kCellHeight = 0.10f;

  // The whole-map record (kind 0): its MapData starts 12 bytes in.
  struct MapRecord {
    NetObjectRecord m_Head;
    i16 m_LevelId = -1;
    u16 m_FrameCounter = 0;
    u8 m_MapData[kMapMaxDataSize] = {};
  };
  static_assert(sizeof(NetObjectRecord) + 4 == kMapRecordHeadSize);

  // Registers with the game node (update priority 5, render priority 0). Only the host owns the map
  // and gives it a serial; elsewhere the id is the peer index until a received record sets it.
  explicit MapNode(const ObjectContext& context);
  ~MapNode() override;

  int Update(f32 dt) override { return 0; }
  int Render(int pass, f32 value) override { return 0; }
  // The map handles no event, and not even ids 0 and 1 delete it: the game node does.
  int OnEvent(int id, u64 param) override { return 0; }
  u8 GetType() override { return m_Record.m_Head.m_Header.m_Type; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_Head.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override {}
  // The map takes part in no object sweep.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override { return 0; }

  u32 GetWidth() const { return m_Record.m_MapData[kMapWidthByte]; }
  u32 GetHeight() const { return m_Record.m_MapData[kMapHeightByte]; }
  const u8* GetMapDataBytes() const { return m_Record.m_MapData; }
  bool IsOwner() const { return m_Owner != 0; }

  // Map units (cells, y down from the top row) to world units (y up). The origin is the corner of
  // cell (width / 2, height / 2), halves rounded down.
  f32 MapToWorldX(f32 x) const;
  f32 MapToWorldY(f32 y) const;
  void MapToWorld(f32 x, f32 y, f32* wx, f32* wy) const {
    *wx = MapToWorldX(x);
    *wy = MapToWorldY(y);
  }

  // ---- stored levels ----
  //
  // Every stored level is outside input (players' playlists, downloaded levels, peers' records), so
  // each helper takes the number of bytes there are and reads nothing beyond them.

  // Writes the version-0 form of a level of any version 0..19 into destination (which has room for
  // destinationSize bytes; kMapMaxDataSize always suffices), applying the per-category limits and,
  // for community levels, the collectible swaps. Source and destination may be the same buffer: a
  // version-0 level translated in place keeps its cells (only rows past 40 columns or 30 rows are
  // dropped). False, with the destination untouched, for an unknown version, a zero width or height,
  // a source shorter than its header and grid, or a destination too small.
  static bool TranslateMapData(const u8* source, u32 sourceSize, u8* destination, u32 destinationSize,
                               bool communityLevel);
  // The game mode of a level of any version, without translating it; 0 when the bytes are too few.
  static int GetMapDataGameMode(const u8* data, u32 size);
  // Header bytes 1 and 2 (the same in every version); 0 and 0 when there are fewer than 3 bytes.
  static void GetMapDataDimensions(const u8* data, u32 size, int* width, int* height);
  // What loading a level does to its translated header: a game mode of 9 or more becomes 0, a style
  // above 8 in colour mode becomes 0, the checkpoint is cleared, and of the flags only the pending
  // full resend (bit 2) stays.
  static void ApplyLoadRules(u8* mapData);

 private:
  ObjectContext m_Context;
  u8 m_Owner = 0;
  BlockCounts m_BlockCounts;
  MapRecord m_Record;
};
