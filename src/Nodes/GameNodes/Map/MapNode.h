// The level's map: one networked object (type 1) per game node that holds the running level's
// MapData inside the record that carries it to other machines, the header accessors, the level
// palette, the mapping between cells and world units, the per-frame piece list through which objects
// are drawn between the cells, the cell queries over the block table, the two sweeps every moving
// body resolves its moves with, the path searches of computer players and creatures, the block
// writes and placement rules of the editor, the static helpers that read and translate stored
// levels of every version, and the level itself: building it from its data, its objects, starts and
// pickups, the lobby, store and hubs, and the block machines of its frame.
#pragma once
#include <cstddef>
#include <vector>

#include "Core/Types.h"
#include "Core/MapCoordinates.h"
#include "Core/Math.h"
#include "Nodes/GameNodes/Map/BlockTable.h"
#include "Nodes/GameNodes/Map/CellPieceMap.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/Map/MapData.h"

class BackdropPiece;
class BackgroundNode;
struct GameSetup;
class BossDoorPiece;
class CatapultPiece;
class CheckpointPiece;
class CheckpointScreenPiece;
class CinematicsPiece;
class CloudBackPiece;
class CloudPiece;
class ConveyorPiece;
class CubePiece;
class DoorPiece;
class DoorSignPiece;
class EndPiece;
class ExplodingBlockPiece;
class ForegroundPiece;
class GemPiece;
class GrassPiece;
class HorseStablePiece;
class HubDoorPiece;
class IcePiece;
class LaserBeamPiece;
class LavaPiece;
class LivePlayerNode;
class MapHelperNode;
class NetBackPiece;
class NetFrontPiece;
class PlatformVideo;
class ReleaseButtonPiece;
class RiddleBlockPiece;
class SecretPathPiece;
class SubTitlesNode;
class TarPiece;
class TaskQueue;
class PlatformVertexBuffer;
class CameraNode;
class PlatformRenderer;
struct PlatformTexture;
class RiddleBlockPiece;
class TradingPostPiece;
class TVFramePiece;
class TurretPiece;
class WaterPiece;

// The art the map draws its blocks with: shared templates of the asset factory (used, never
// deleted) and the map's own copies (made at construction, deleted with the map). A piece the
// factory cannot give stays null, and every use skips it.
struct MapArtPieces {
  static constexpr u32 kVariants = 15;   // art variants of water, clouds, ice, lava and tar
  static constexpr u32 kConveyorFrames = 7;
  static constexpr u32 kGemTypes = 5;
  static constexpr u32 kDoors = 15;
  static constexpr u32 kCheckpoints = 15;
  static constexpr u32 kNets = 16;
  static constexpr u32 kCatapults = 16;
  static constexpr u32 kTradingPosts = 2;
  static constexpr u32 kHorseStables = 2;

  // Shared.
  CubePiece* cube = nullptr;
  TurretPiece* turret = nullptr;
  GrassPiece* grass = nullptr;
  // Own copies.
  LaserBeamPiece* laserBeam = nullptr;
  WaterPiece* water[kVariants] = {};
  CloudBackPiece* cloudBack[kVariants] = {};
  CloudPiece* cloud[kVariants] = {};
  IcePiece* ice[kVariants] = {};
  LavaPiece* lava[kVariants] = {};
  TarPiece* tar[kVariants] = {};
  ConveyorPiece* conveyorLeft[kConveyorFrames] = {};
  ConveyorPiece* conveyorRight[kConveyorFrames] = {};
  GemPiece* gems[kGemTypes] = {};
  DoorSignPiece* doorSigns[kDoors] = {};
  BossDoorPiece* bossDoor = nullptr;
  DoorPiece* doors[kDoors] = {};
  HorseStablePiece* horseStables[kHorseStables] = {};
  HubDoorPiece* hubDoor = nullptr;
  CheckpointPiece* checkpoints[kCheckpoints] = {};
  CheckpointScreenPiece* checkpointScreens[kCheckpoints] = {};
  NetFrontPiece* netFronts[kNets] = {};
  NetBackPiece* netBacks[kNets] = {};
  CatapultPiece* catapults[kCatapults] = {};
  TradingPostPiece* tradingPosts[kTradingPosts] = {};
  EndPiece* end = nullptr;

  // The frame each art variant shows, so that neighbouring cells do not move in step.
  static const u8 kWaterFrames[kVariants];
  static const u8 kCloudFrames[kVariants];
  static const u8 kIceFrames[kVariants];
  static const u8 kHeatFrames[kVariants];  // lava and tar
  static const u8 kConveyorFrameList[kConveyorFrames];
};

// One entry of the map's per-frame piece list: an object asks to be drawn at a cell and depth. The
// object owns the entry; the map only links it.
struct MapPieceEntry {
  MapPieceEntry* next = nullptr;
  i32 column = 0;
  i32 row = 0;
  f32 depth = 0;
  ObjectNode* thisPiece = nullptr;  // the object or effect the entry draws for
};

// The level colours that header bytes 9 to 12 index, in the renderer's colour layout.
constexpr u32 kLevelPaletteSize = 30;
u32 LevelPaletteColour(u32 index);  // 0xFFFFFFFF (opaque white) for an index past the palette

// ---- moving through the grid ----

// The behaviour bits a moving body gives the two sweeps.
constexpr u32 kSweepStopAtSolids = 0x01;     // classes 1, 2, 3, 5, 6, 8, 10, and goals met from a closed side
constexpr u32 kSweepCollectPickups = 0x02;   // class 7, and class 10 for players
constexpr u32 kSweepStartCrumbling = 0x04;   // blocks 71 and 75
constexpr u32 kSweepLandOnOneWay = 0x08;     // one-way platforms, falling only
constexpr u32 kSweepBeamReactions = 0x10;    // blocks 209, 213, 217, 221
constexpr u32 kSweepGoals = 0x20;            // class 9
constexpr u32 kSweepTouchSwitches = 0x40;    // turns riddle blocks and switches fans
constexpr u32 kSweepOneWayAllSides = 0x80;   // one-way platforms solid from every side

// What a beam cell (209, 213, 217, 221) tells the body it touches, passed by address as the
// parameter of EV_TILE_50. direction: 8 moving towards larger x, 4 towards smaller x, 2 falling,
// 1 rising.
struct BeamTouchRecord {
  i32 direction;
  u8 block;
  i32 column;
  i32 row;
};

// One step of a path the map's searches write for the path follower.
struct PathNode {
  u16 column;
  u16 row;
  u32 flags;  // kPath... flags below
  u32 extra;  // the follower's own; the searches never write it
};
constexpr u32 kPathOnJet = 0x1;
constexpr u32 kPathOnGround = 0x2;
constexpr u32 kPathLavaHop = 0x4;
constexpr u32 kPathWallLeft = 0x8;
constexpr u32 kPathWallRight = 0x10;
constexpr u32 kPathTeleportDown = 0x20;   // enters the teleporter of this cell moving down
constexpr u32 kPathTeleportUp = 0x40;
constexpr u32 kPathTeleportRight = 0x80;
constexpr u32 kPathTeleportLeft = 0x100;
constexpr u32 kPathOnFloater = 0x8000;
// A cell the caller wants the search to treat specially; its mark goes into the cell's record.
struct PathAvoidCell {
  u16 column;
  u16 row;
  u32 mark;    // kPathMark... below
  u32 weight;  // the caller's own
};
constexpr u32 kPathMarkFloater = 0x8000;     // a floater stands in the cell
constexpr u32 kPathMarkClosed = 0x10000;
constexpr u32 kPathMarkClosedNear = 0x20000;  // closed to nodes of depth 4 or less
// Moves between cells: 1 left, 2 right, 3 down, 4 up.
constexpr u32 kMoveNone = 0;
constexpr u32 kMoveLeft = 1;
constexpr u32 kMoveRight = 2;
constexpr u32 kMoveDown = 3;
constexpr u32 kMoveUp = 4;

// The search's record of one cell: its best visit.
struct PathCellRecord {
  u32 depth;  // all bits set while unvisited
  u8 jump;
  u8 airSide;
  u8 lavaHop;
  u32 move;
  u32 flags;
  u32 mark;
  i32 parent;  // cell to step back to, or -1 / -2: step back against the move
};

// One node of the search pool, kept small: a grid has at most 40 x 30 cells and a pool four nodes a
// cell, so a column and a row fit 8 bits and a cell, a node index and a depth 16. What is the same
// for every node of a search (the mover's size and wall preference) is the search's, not the node's.
// The fields fall in three words that a push writes whole: the place and cost, the depth and parent,
// the branch's teleporter and the mover's state.
struct PathSearchNode {
  u16 cell;
  u8 column, row;
  u32 cost;      // of its state (depth, jump, airSide, lavaHop), worked out once at its push
  u16 depth;
  i16 parent;    // the node that pushed it, -1 for the first nodes
  i16 teleport;  // -2 may still take a teleporter, -1 may not, >= 0 the teleporter cell it came through
  u8 move;
  u8 jump, airSide, jet, lavaHop, extraJumps;
};
static_assert(sizeof(PathSearchNode) == 20);

// One entry of the level's decoration list (grass, clouds, signs moved out of the grid), as the
// decoration record carries it: column, row, block and a zero byte.
struct MapDecoration {
  u8 column, row, block, reserved;
};
static_assert(sizeof(MapDecoration) == 4);

class MapNode : public GameObjNode, public MapCoordinates {
 public:
  static constexpr u32 kMapRecordHeadSize = 12;  // head, id, level id, frame counter
  // A cell is this wide and high in world units.
  static constexpr f32 kCellWidth = 0.12f;
  static constexpr f32 kCellHeight = 0.10f;
  static constexpr u32 kLevelNameLength = 16;  // UTF-16 characters, the terminating zero included
  static constexpr u32 kMapRecordKinds = 7;
  static constexpr u32 kGradientCount = 28;
  // The lobby's door previews: one quad of six vertices (x, y, z, u, v) per door.
  static constexpr u32 kDoorPreviews = 15;
  static constexpr u32 kDoorPreviewVertices = 6;
  static constexpr u32 kDoorPreviewStride = 20;

  // The whole-map record (kind 0): its MapData starts 12 bytes in.
  struct MapRecord {
    NetObjectRecord m_Head;
    i16 m_LevelId = -1;
    u16 m_FrameCounter = 0;
    u8 m_MapData[kMapMaxDataSize] = {};
  };
  static_assert(sizeof(NetObjectRecord) + 4 == kMapRecordHeadSize);
  static constexpr u32 kMaxBlockChanges = 128;
  static constexpr u32 kMaxDecorations = 128;
  static constexpr u32 kMaxDoors = 15;
  // Kind 1: the cells that changed since the grid last sent, three bytes each (u16 cell index, u8
  // block), followed by three zero bytes.
  struct BlockChangeRecord {
    NetObjectRecord m_Head;
    u16 m_FrameCounter = 0;
    u8 m_Count = 0;
    u8 m_Checkpoint = 0;
    u8 m_Flags = 0;
    u8 m_Changes[3 * kMaxBlockChanges + 3] = {};
  };
  // Kind 2: the decorations the level set-up listed (and took out of the grid where they move).
  struct DecorationRecord {
    NetObjectRecord m_Head;
    u32 m_Count = 0;
    MapDecoration m_Entries[kMaxDecorations] = {};
  };
  // Kind 3: the lobby's doors, each with its level's game mode and name.
  struct DoorListRecord {
    NetObjectRecord m_Head;
    u32 m_Count = 0;
    i8 m_GameModes[16] = {};
    char16_t m_Names[kMaxDoors][kLevelNameLength] = {};
  };
  // Kind 4: the level behind one lobby door.
  struct DoorLevelRecord {
    NetObjectRecord m_Head;
    u32 m_Door = 0;
    u8 m_MapData[kMapMaxDataSize] = {};
  };
  static_assert(offsetof(BlockChangeRecord, m_Changes) == 13 && offsetof(DecorationRecord, m_Entries) == 12);
  static_assert(offsetof(DoorListRecord, m_Names) == 28 && offsetof(DoorLevelRecord, m_MapData) == 12);
  // Kind 5: the cell where the yellow gem shows up.
  struct GemCellRecord {
    NetObjectRecord m_Head;
    u32 m_Cell = 0;
  };
  // Kind 6: a checkpoint a team has just reached.
  struct CheckpointTimeRecord {
    NetObjectRecord m_Head;
    u16 m_Seconds = 0;
    u8 m_Checkpoint = 0;
    u8 m_Team = 0;
  };
  static_assert(sizeof(GemCellRecord) == 12 && sizeof(CheckpointTimeRecord) == 12);
  static constexpr u32 kMaxCells = kMapMaxWidth * kMapMaxHeight;
  static constexpr u32 kPathNodesPerCell = 4;

  // Registers with the game node (update priority 5, render priority 0). Only the host owns the map
  // and gives it a serial; elsewhere the id is the peer index until a received record sets it.
  explicit MapNode(const ObjectContext& context);
  ~MapNode() override;
  MapNode(const MapNode&) = delete;
  MapNode& operator=(const MapNode&) = delete;

  // The per-frame step: pieces, the special levels' steps and, on the owner, the block machines and
  // the records that keep other machines' maps equal (MapFrame.cpp). Nothing before a level is built.
  int Update(f32 dt) override;
  // Draws the level for pass 0 once it is built (MapRender.cpp); always 0.
  int Render(int pass, f32 value) override;
  // The map handles no event, and not even ids 0 and 1 delete it: the game node does.
  int OnEvent(int id, u64 param) override { return 0; }
  u8 GetType() override { return m_Record.m_Head.m_Header.m_Type; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_Head.m_NetId;
    return out;
  }
  // A map record of the host on another machine (MapNetSync.cpp): the whole map, changed blocks,
  // decorations, the lobby's doors and door levels, a gem that shows up, a checkpoint time. A record
  // whose sizes, counts, cells, blocks, doors, checkpoints or teams are out of range, or that is
  // stale by its sequence number, changes nothing.
  void ProcessMsg(const u8* record, u32 size) override;
  // What a client shows and plays for one block the host changed.
  void OnRemoteBlockChange(i32 column, i32 row, u8 oldBlock, u8 newBlock);
  // The map takes part in no object sweep.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override { return 0; }

  // ---- level entry (MapLevelBuild.cpp) ----

  // Takes a stored level of any version into the map: name (at most 15 characters), level id,
  // translation, the blocks adapted to play or editing and to the game mode, BuildLevel, the
  // background, the per-cell arrays of the block machines and the level's time limit. 0 when built,
  // 1 (not loaded, nothing else changed) when the data cannot be translated. size is the number of
  // bytes the caller has.
  [[nodiscard]] u32 SetMapData(const u8* data, u32 size, i16 levelId, bool editing, const char16_t* name);
  // Rebuilds what the running level needs from the map's own data: the lists of special blocks and
  // their pieces, the intro, the camera on a start, the foreground and backdrop, the hub boards; then
  // the level counts as built. levelChanged: the level id differs from the one built before.
  void BuildLevel(bool editing, bool levelChanged);
  // Gives the grid a new size (header bytes 1 and 2 and the whole-map record length) and marks the
  // map changed. False, with nothing changed, for a zero side, a side above 255 or more cells than
  // the record holds.
  bool SetMapSize(u32 width, u32 height);

  // ---- header accessors (meaningful once a level is loaded; none checks) ----
  u32 GetWidth() const { return m_Record.m_MapData[kMapWidthByte]; }
  u32 GetHeight() const { return m_Record.m_MapData[kMapHeightByte]; }
  u32 GetGameMode() const { return m_Record.m_MapData[kMapGameModeByte]; }
  void SetGameMode(u32 mode) { m_Record.m_MapData[kMapGameModeByte] = u8(mode); }
  u32 GetStyle() const { return m_Record.m_MapData[kMapStyleByte]; }
  void SetStyle(u32 style);
  u32 GetGradientColourIndex() const { return m_Record.m_MapData[kMapGradientByte]; }
  // Indices of 28 and above are ignored.
  void SetGradientColourIndex(u32 index);
  u32 GetBackgroundPatternId() const { return m_Record.m_MapData[kMapPatternByte]; }
  void SetBackgroundPatternId(u32 id);
  u32 GetColorIndex0() const { return m_Record.m_MapData[kMapColour0Byte]; }
  u32 GetColorIndex1() const { return m_Record.m_MapData[kMapColour1Byte]; }
  u32 GetColorIndex2() const { return m_Record.m_MapData[kMapColour2Byte]; }
  u32 GetColorIndex3() const { return m_Record.m_MapData[kMapColour3Byte]; }
  void SetColorIndex0(u32 index) { m_Record.m_MapData[kMapColour0Byte] = u8(index); }
  void SetColorIndex1(u32 index) { m_Record.m_MapData[kMapColour1Byte] = u8(index); }
  void SetColorIndex2(u32 index) { m_Record.m_MapData[kMapColour2Byte] = u8(index); }
  void SetColorIndex3(u32 index) { m_Record.m_MapData[kMapColour3Byte] = u8(index); }
  u32 GetColor0() const { return LevelPaletteColour(GetColorIndex0()); }
  u32 GetColor1() const { return LevelPaletteColour(GetColorIndex1()); }
  u32 GetColor2() const { return LevelPaletteColour(GetColorIndex2()); }
  u32 GetColor3() const { return LevelPaletteColour(GetColorIndex3()); }
  u32 GetLevelTime() const { return m_Record.m_MapData[kMapLevelTimeByte]; }
  // 256 seconds or more are stored as 255.
  void SetLevelTime(u32 seconds) { m_Record.m_MapData[kMapLevelTimeByte] = u8(seconds > 255 ? 255 : seconds); }
  u32 GetForegroundId() const { return m_Record.m_MapData[kMapForegroundByte]; }
  u32 GetCheckpoint() const { return m_Record.m_MapData[kMapCheckpointByte]; }
  u32 GetFlags() const { return m_Record.m_MapData[kMapFlagsByte]; }
  bool IsArenaMode() const { return GetGameMode() != kGameModeStory; }
  // A colour phase or the golden gem fight is running.
  bool IsMapEventRunning() const {
    return (GetFlags() & (kMapFlagColourRemoval | kMapFlagColourSecondPhase | kMapFlagGemFight)) != 0;
  }
  // A full resend of the map is pending; the checkpoint is cleared.
  void RequestFullResend();
  // The time limit in seconds by the level's game mode; 0 for no limit, an unknown mode or a null
  // or short header.
  static u32 GetDefaultLevelTime(const u8* mapData, u32 size = kMapHeaderSize);

  // ---- state ----
  bool IsLoaded() const { return m_Loaded != 0; }
  // The record's level id while a level is built, else -1.
  i32 GetLevelId() const { return m_Loaded == 1 ? i32(m_Record.m_LevelId) : -1; }
  u32 GetIntroKind() const { return m_IntroKind; }
  // The intro movie has stopped, else the intro cinematic has finished; true without either.
  bool IsIntroFinished() const;
  bool IsOwner() const { return m_Owner != 0; }
  bool IsDirty() const { return m_Dirty != 0; }
  void ClearDirty() { m_Dirty = 0; }
  const u8* GetMapDataBytes() const { return m_Record.m_MapData; }
  const char16_t* GetLevelName() const { return m_LevelName; }
  const BlockCounts& GetBlockCounts() const { return m_BlockCounts; }
  BackgroundNode* GetBackgroundNode() const { return m_Background; }
  MapHelperNode* GetHelperNode() const { return m_Helper; }
  u32 GetTeamColour(u32 team) const { return team < 2 ? m_TeamColours[team] : 0xFFFFFFFFu; }
  u32 GetTeamLightColour(u32 team) const { return team < 2 ? m_TeamLightColours[team] : 0xFFFFFFFFu; }
  u32 GetLobbyPadValue(u32 pad) const { return pad < 4 ? m_LobbyPadValues[pad] : 0; }
  u8 GetPlayerStoreByte(u32 slot) const { return slot < 4 ? m_PlayerStoreBytes[slot] : 0; }
  u32 GetColourRound() const { return m_ColourRound; }
  i32 GetIntroNarration() const { return m_IntroNarration; }
  i32 GetEntryDoor() const { return m_EntryDoor; }
  u32 GetRemotePlayerCount() const { return m_RemotePlayerCount; }
  const NetObjectRecord& GetRecordHead(u32 kind) const;
  TaskQueue* GetStoreQueue(u32 wheel) const { return wheel < 4 ? m_StoreQueues[wheel] : nullptr; }
  TaskQueue* GetDoorTasks() const { return m_DoorTasks; }
  const MapArtPieces& GetArt() const { return m_Art; }
  PlatformVertexBuffer* GetDoorPreviewBuffer(u32 door) const { return door < kDoorPreviews ? m_DoorPreviews[door] : nullptr; }

  // ---- coordinates ----
  // Map units (cells, y down from the top row) to world units (y up). The origin is the corner of
  // cell (width / 2, height / 2), halves rounded down.
  f32 MapToWorldX(f32 x) const;
  f32 MapToWorldY(f32 y) const;
  void MapToWorld(f32 x, f32 y, f32* wx, f32* wy) const override {
    *wx = MapToWorldX(x);
    *wy = MapToWorldY(y);
  }
  f32 WorldToMapX(f32 wx) const;
  f32 WorldToMapY(f32 wy) const;
  // column = index mod width, row = index / width (0 and 0 while the width is 0).
  void IndexToCell(u32 index, u32* column, u32* row) const;

  // ---- the first hall's greeting ----
  // Its three lines are centred over the room's left end (world x anchorX), each fitted so that it
  // fits the sign; while the player walks on and the camera follows, the block slides to stay whole
  // inside the view, a margin of 2% of the view's width from its edges (when the view is wide
  // enough for it). The layout in a view: the lines' scales, their centre x, and each line's left
  // and right edges in world units. False without the screen fonts or the string table.
  static constexpr u32 kGreetingLines = 3;
  struct GreetingLayout {
    f32 sx = 0, sy = 0;
    f32 centreX = 0;
    f32 left[kGreetingLines] = {}, right[kGreetingLines] = {};
  };
  static bool LayoutGreeting(f32 anchorX, const FloatRect& view, GreetingLayout* out);
  // The world x the greeting is anchored on.
  f32 GreetingAnchorX() const { return MapToWorldX(4.05f); }
  u32 CellIndex(i32 column, i32 row) const { return u32(row) * GetWidth() + u32(column); }

  // ---- the piece list ----
  // Links an entry in draw order: rows from high to low, then columns from low to high, then depth
  // from high to low; an entry equal to a listed one goes after it. An entry, or an object, that is
  // already listed is reported and not linked again (false).
  bool InsertRenderPiece(MapPieceEntry* entry);
  // Unlinks an entry of this frame's list (an object that goes away before the list is drawn).
  void RemoveRenderPiece(MapPieceEntry* entry);
  MapPieceEntry* GetPieceList() const { return m_PieceList; }
  void ClearPieceList() { m_PieceList = nullptr; }

  // The length of a received whole-map record: width x height + 28 from its MapData header; 0 when
  // fewer bytes than the record head and header are given.
  static u32 GetMapRecordSize(const u8* record, u32 size);

  // ---- small services ----
  void RefreshTeamColors();
  // Only the owner's team triggers count, and only for teams 0 and 1.
  bool IsTeamTriggerActive(u32 team) const;
  void SetTeamTriggerPressed(u32 team, bool pressed) {
    if (team < 2) m_TeamTriggerPressed[team] = pressed ? 1 : 0;
  }
  void SetLobbyPadValue(u32 pad, u32 value) {
    if (pad < 4) m_LobbyPadValues[pad] = value;
  }
  void SetPlayerStoreByte(u32 slot, u8 value) {
    if (slot < 4) m_PlayerStoreBytes[slot] = value;
  }
  // The TV frame of trading post player / 2 plays static.
  void PlayTradingPostStatic(u32 player);
  // Owner only: no second colour round will start.
  void SkipColourRoundTwo() {
    if (m_Owner) m_ColourRound = 1;
  }

  // ---- cells and the block table ----
  // The block id at a cell; 0 outside the map. Inline: the sweeps and searches read many cells.
  u8 GetBlock(i32 column, i32 row) const {
    if (column < 0 || row < 0 || u32(column) >= GetWidth() || u32(row) >= GetHeight()) return 0;
    return m_Record.m_MapData[kMapHeaderSize + CellIndex(column, row)];
  }
  u8 GetBlockAtIndex(i32 index) const;
  // True for the border and everything outside the map; else the table's solid flag.
  bool IsSolidCell(i32 column, i32 row) const;
  // Every cell query below reads a cell outside the map as block 0.
  bool IsPassable(i32 column, i32 row, bool withPickups) const { return IsPassableBlock(GetBlock(column, row), withPickups); }
  bool IsOpenForObject(i32 column, i32 row) const { return IsOpenForObjectBlock(GetBlock(column, row)); }
  static bool IsSupportBlock(u32 id) { return IsSupportBlockId(id); }
  static bool IsCeilingBlock(u32 id) { return IsCeilingBlockId(id); }
  static bool IsFloorBlock(u32 id) { return IsFloorBlockId(id); }
  bool IsStartOrExitAt(i32 column, i32 row) const { return IsStartOrExitBlock(GetBlock(column, row)); }
  bool CanStandAt(i32 column, i32 row) const;
  bool IsClearForDrop(i32 column, i32 row) const;
  bool IsStickySurface(i32 column, i32 row, bool fromRight) const { return IsStickyBlock(GetBlock(column, row), fromRight); }
  bool IsHazardAtIndex(i32 index) const { return IsHazardBlock(GetBlockAtIndex(index)); }
  bool IsEmptyCell(i32 column, i32 row) const { return IsEmptyBlock(GetBlock(column, row)); }
  bool IsWater(i32 column, i32 row) const { return IsWaterBlock(GetBlock(column, row)); }
  bool IsCrownBlock(i32 column, i32 row) const { return IsCrownBlockId(GetBlock(column, row)); }
  bool IsBlock207To222(i32 column, i32 row) const { return IsLaserBeamBlock(GetBlock(column, row)); }
  // At a point in map units.
  bool IsBlock117Or118At(f32 x, f32 y) const;
  // The AI's hazard probes at a point in map units; ahead is one column towards larger x when
  // facing right.
  bool IsHazardNear(f32 x, f32 y, bool facingRight) const;
  bool IsHazardNearTall(f32 x, f32 y, bool facingRight) const;
  bool IsHazardOrSinkAt(i32 index) const;
  bool IsHazardBelowAhead(f32 x, f32 y, bool facingRight) const;

  // ---- grid queries and probes (MapGridQueries.cpp); every cell read checks the grid's bounds ----

  // False unless the row lies in 1..height - 2 and both columns (either order) in 1..width - 2; then
  // true when no cell of the span, ends included, is solid.
  bool IsRowSpanFree(i32 row, i32 columnA, i32 columnB) const;
  // Whether a body can stand on the cell. Both outputs are cleared first; false outside columns
  // 1..width - 2 and rows 1..height - 1.
  bool ProbeCell(i32 column, i32 row, bool* onJet, bool* onLava, bool allowUpSpikes, bool waterIsGround) const;
  // The first cell, in index order, of the team's stable (194 + team, formed as a byte).
  bool FindBlock(u32 team, i32* column, i32* row) const;
  bool FindBlock113(i32* column, i32* row) const;
  bool FindBlock117To119(i32* column, i32* row) const;
  // One of the first 32 crown blocks in index order, drawn by the game node's random numbers.
  bool PickRandomCrownBlock(i32* column, i32* row) const;
  // True, with the block, for the exit doors 112 and 120.
  bool GetExitDoorBlock(i32 column, i32 row, u8* block) const;
  // The same for a body at a point in map units: true when it stands in front of a steel door's
  // picture (which is wider than its cell) or in an exit door 112's cell.
  bool GetExitDoorBlockAt(f32 x, f32 y, u8* block) const;
  bool IsAtStoreExit(f32 x, f32 y) const;
  // The lobby's pads by point in map units; the ends of a span never match.
  bool FindLobbyPadA(f32 x, f32 y, u32* index) const;
  bool FindLobbyPadB(f32 x, f32 y, u32* index) const;
  bool IsFloorSpot(i32 column, i32 row) const;
  bool IsCeilingSpot(i32 column, i32 row) const;
  // Every cell from columnA up to, not including, columnB holds water (true for an empty span).
  bool IsRowAllWater(i32 columnA, i32 columnB, i32 row) const;
  bool IsNextToOpen(i32 index) const;
  // The cell holds 0 and no registered body overlaps its square.
  bool IsCellFreeOfObjects(i32 column, i32 row) const;
  bool IsBadSpawnSpot(i32 column, i32 row, u32 team) const;

  // A random other teleporter (63-70) whose exit is free: its exit side (1 up, 2 down, 4 left,
  // 8 right), the exit point and its cell. False when there is none.
  bool FindTeleportTarget(i32 sourceCell, u32* side, f32* x, f32* y, i32* cell) const;
  bool IsTeleportExitFree(i32 index) const;
  // The teleporter beside a point, or -1.
  i32 FindTeleportAt(f32 x, f32 y) const;
  // Puts a released gem (kind 0 or 1) into the cell when it can take one; sets the dirty flag.
  bool PlaceGemAt(i32 column, i32 row, u32 kind);
  // Tries the point's cell and then its neighbours; logs and answers false when none takes the gem.
  bool FindGemReleasePlace(f32 x, f32 y, u32 kind, bool preferRight);
  // The first goal a computer player can throw at from a cell, searched over a fixed arc; 0 for none.
  u8 FindGoalInArc(i32 column, i32 row, u32 team, bool facingRight, i32* outColumn, i32* outRow) const;

  // ---- wind (MapGridQueries.cpp) ----
  // A body blowing wind this frame: facing 1 blows towards larger x, any other value towards smaller
  // x; pull reverses the force.
  struct WindSource {
    f32 x = 0, y = 0;
    u32 facing = 0;
    u8 pull = 0;
  };
  static constexpr u32 kMaxWindSources = 4;
  // The per-frame map update gathers the sources; a fifth and later source of a frame is ignored.
  void ClearWindSources() { m_WindSourceCount = 0; }
  bool AddWindSource(const WindSource& source);
  // The sum of the running fans' and the wind sources' push at a point; positive fx pushes towards
  // larger x, negative fy upward.
  void GetWindForce(f32 x, f32 y, f32 range, f32* fx, f32* fy, f32 verticalFactor) const;

  // ---- block state helpers (MapBlockStates.cpp) ----
  // A power-up cell (138, 139, 140 for kinds 0, 1, 2) and its respawn countdown in frames.
  struct PowerUpRecord {
    u32 counter = 0;
    u32 column = 0;
    u32 row = 0;
    u32 kind = 0;
  };
  static constexpr u32 kMaxPowerUps = 16;
  static constexpr u32 kPowerUpRespawnFrames = 240;
  // Rebuilds the records from the grid in index order; power-ups past the sixteenth get none.
  void CollectPowerUps();
  // The record at that cell starts its respawn countdown; false when no record has the cell.
  bool StartPowerUpRespawn(u32 column, u32 row);
  // Puts the record's power-up back when its cell is empty; false when the cell is taken or there is
  // no such record.
  bool RespawnPowerUp(u32 record);
  u32 GetPowerUpCount() const { return m_PowerUpCount; }
  PowerUpRecord* GetPowerUp(u32 record) { return record < m_PowerUpCount ? &m_PowerUps[record] : nullptr; }
  // Every exit cell 3, 4 or 5 takes one step towards 6.
  void AdvanceExitBlocks();
  // Clears the cell when it lies inside the border and holds the block, and then its neighbours
  // that hold it, and so on.
  void FloodClear(u8 block, i32 column, i32 row);
  void FloodClearAt(i32 column, i32 row);
  // One settling step of the moving shuffle blocks; whether any cell changed.
  bool SettleShuffleBlocks();

  // ---- grid queries of the goals, checkpoints and decorations (MapGridQueries.cpp) ----

  // The cell of the checkpoint last reached, as floats; false before any is reached.
  bool GetCheckpointPosition(f32* x, f32* y) const;
  // The gem count of the last CountBlocks.
  u8 GetGemCount() const { return m_GemCount; }
  // A grass decoration (121-128) lies in the columns and rows given, bounds included.
  bool HasGrassInRect(i32 column0, i32 column1, i32 row0, i32 row1) const;
  // A random cell near one of the team's goals from which a computer player can throw at it; up to
  // 20 draws of the game node's random numbers.
  bool PickGoalShot(u32 team, i32* column, i32* row);
  // The first listed goal of the team (188 team 0, 189 team 1) seen from (x, y) at a throwing slope;
  // its block and cell, or 0.
  u8 FindGoalInSight(f32 x, f32 y, u32 team, bool facingRight, i32* column, i32* row) const;
  // The slope test of FindGoalInSight for one goal cell: true when it passes; *ratio is dx / dy,
  // negated facing left (0 when the goal is level with the thrower's aim).
  bool GoalShotSlope(f32 x, f32 y, i32 goalColumn, i32 goalRow, bool facingRight, f32* ratio) const;
  // A cell two columns beside one of the team's goals 188/189, on the caller's side, two rows above
  // it, with room to jump in; up to 5 goals drawn at random, none twice.
  bool PickGoalApproach(u32 team, i32 callerColumn, i32* column, i32* row);

  // ---- object-versus-grid sweeps (MapSweeps.cpp) ----
  //
  // The caller has moved its box's leading edge to *x (*y); oldX (oldY) is where it was, y0..y1
  // (x0..x1) the box across the move, positive 1 for a move towards larger x (down), mask the
  // SweepMaskBits, team the body's colour-world team or -1. The cells the edge entered stop it at
  // their face and react (events to the mover, switches, pickups, paint). The answer is 1 when a
  // blocking contact happened; *x (*y) then holds the resolved edge, and it is always clamped inside
  // the border (x to 1.01..width - 1.01, y to 1.01..height - 0.05). A null mover gets no events.
  // With no level loaded the sweeps answer 0 and change nothing.
  u8 SweepHorizontal(f32 y0, f32 y1, f32 oldX, f32* x, u8 positive, GameObjNode* mover, u32 mask, i32 team);
  u8 SweepVertical(f32 x0, f32 x1, f32 oldY, f32* y, u8 positive, GameObjNode* mover, u32 mask, i32 team);

  // ---- path search (MapPathSearch.cpp) ----
  //
  // Only one search runs at a time. Every search writes at most maxDepth PathNode records into out,
  // which must have room for that many; the answer is the path length (0: none found, out untouched).
  // A path that would need more than maxDepth records is not taken: the search goes on looking for
  // one that fits and answers 0 when there is none. Nor is a path that leads back to the start cell
  // (it would have no records to write). The searches work in records the level build makes for its
  // grid; without them (no level built, or the grid resized since) every search answers 0.

  // The walking and jumping mover's path from the start to the goal cell (which must lie inside the
  // border). jump, airSide, wall, lavaHop, big and extraJumps are the mover's state; launched starts
  // it rising on a jet; pickupFlags (1: 138, 2: 139, 4: 140) also end the path at those power-ups and
  // goalBlockFlags (1: a crown block, 2: stable 194, 4: stable 195) on them; carry1 and carry2 are the
  // follower's and change nothing here.
  u32 FindPath(i32 startColumn, i32 startRow, u32 maxDepth, PathNode* out, u32 avoidCount, const PathAvoidCell* avoid,
               i32 goalColumn, i32 goalRow, u8 jump, u8 airSide, u32 wall, u8 launched, u8 lavaHop, u8 big,
               u8 pickupFlags, u8 extraJumps, u8 carry1, u8 carry2, u8 goalBlockFlags);
  // A wandering path: maxDepth steps, or at least minDepth ending on ground. facing 1 up, 2 down,
  // 4 left, 8 right picks the first steps.
  u32 FindWalkPath(i32 startColumn, i32 startRow, u32 maxDepth, PathNode* out, u32 avoidCount,
                   const PathAvoidCell* avoid, u32 facing, u32 minDepth, u8 jump, u8 airSide, u32 wall, u8 launched,
                   u8 lavaHop, u8 big, u8 extraJumps, u8 carry1, u8 carry2);
  // Colour world: the nearest cell beside a block the team can paint; *sides gets the painted sides
  // of that cell (2 above, 4 below, 8 left, 16 right). 0 (and *sides 0) when there is none or the
  // start cell already has one.
  u32 FindPaintSpot(i32 startColumn, i32 startRow, u32 maxDepth, PathNode* out, u32 avoidCount,
                    const PathAvoidCell* avoid, i32 team, u32* sides, u8 launched, u8 lavaHop);
  // A flying mover's path through open cells (beams count as open); flags are left as they were.
  u32 FindFlyPath(i32 startColumn, i32 startRow, u32 maxDepth, PathNode* out, i32 goalColumn, i32 goalRow);
  // After a search: the cell's record is marked as a floater's (0x8000). False outside the grid.
  bool IsCellClosed(i32 column, i32 row) const;
  // After a search: the depth and flags of a cell's best visit; false outside the grid.
  bool GetCellSearchInfo(i32 cell, u32* depth, u32* flags) const;
  // Whether a path node may occupy the cell, entered by the move; big movers are two cells tall;
  // beamsOpen lets laser beam cells count as open.
  bool IsOpenForPath(i32 column, i32 row, u32 move, bool big, bool beamsOpen) const;
  // 8 for a climbable bar on the cell's left, 16 on its right, 0 for none; preference 8 (or 0)
  // looks left first, any other value right first.
  u32 WallClimbFlags(i32 column, i32 row, u32 preference) const;
  // The path flag of a move entering a teleporter through its open side, else 0.
  u32 TeleportMoveFlag(i32 column, i32 row, u32 move) const;
  // A straight-ish line of passable cells (or one-way platforms) leads to the target within depth
  // steps, each one column or one row towards it. Cells outside the grid are not clear.
  bool IsPathClear(i32 column, i32 row, i32 column2, i32 row2, u32 depth) const;

  // ---- new map, block writes and editor rules (MapBlockWrites.cpp) ----

  // An empty editor level of the set-up record's editor size, clamped to 1..40 by 1..30 (30 x 20
  // without a record): a border of randomly chosen plain blocks, random colours and background.
  void NewMap(const GameSetup* setup);
  // Writes a block with its side effects and answers the block the cell held; 0 and nothing written
  // outside the grid.
  u8 SetBlock(i32 column, i32 row, u8 block);
  u8 SetBlockAtIndex(i32 cell, u8 block);
  // The editor's per-category limit for one more block of this id.
  bool CanPlaceBlock(u8 block) const;
  // The editor's whole test for putting the block into the cell; false outside the grid.
  bool CheckPlacement(i32 column, i32 row, u8 block) const;
  // The neighbour rules alone; true means refused.
  bool IsPlacementBlocked(i32 column, i32 row, u8 block) const;
  // Empties a grass cell unless the new block is one grass may stay beside.
  void ClearDecorationAt(i32 column, i32 row, u8 newBlock);
  // Recounts the block categories from the grid and rebuilds the power-up records.
  void CountBlocks();
  // What the level lacks for its game mode: 0 nothing, else the first problem code (1-9).
  u32 ValidateLevel() const;
  // No start, exit or checkpoint lies in the three cells of the row below (and of the row below
  // that, when it is in the map); true at the bottom edge.
  bool IsClearBelowForStart(i32 column, i32 row) const;
  // A shuffle block lies in the three cells of either of the two rows above.
  bool HasShuffleBlockAbove(i32 column, i32 row) const;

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
  struct ReceiveState {
    u32 m_LastSequence = 0;
    u8 m_Accepted = 0;
  };
  // The receiving side of the map records (MapNetSync.cpp).
  bool AcceptMapSequence(u32 kind, u8 sequence);
  void ReceiveWholeMap(const u8* record, u32 size);
  void ReceiveBlockChanges(const u8* record, u32 size);
  void StartFlagAnimations(u8 newFlags);
  // Takes the host's id for the map and its records, registering again under it.
  void TakeNetId(u32 id);
  u8 m_SoundPlayedThisRecord[2] = {};

  u8 HeaderByte(u32 byte) const { return m_Record.m_MapData[byte]; }
  void ApplyBackground();
  // Makes the own art copies with their starting frames and takes the shared templates.
  void CreateArt();
  void DeleteArt();
  // The hazard probes read cells by index; a cell outside the map holds no hazard (an index would
  // wrap into the next row).
  bool IsInsideMap(i32 column, i32 row) const {
    return column >= 0 && row >= 0 && u32(column) < GetWidth() && u32(row) < GetHeight();
  }
  bool IsHazardCell(i32 column, i32 row) const {
    return IsInsideMap(column, row) && IsHazardAtIndex(i32(CellIndex(column, row)));
  }
  bool IsBeamHazardOrSink(i32 column, i32 row) const;

  ObjectContext m_Context;
  MapHelperNode* m_Helper = nullptr;
  BackgroundNode* m_Background = nullptr;
  u8 m_UpdateBackground = 0;
  u32 m_IntroKind = 0;
  u32 m_TeamColours[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  u32 m_TeamLightColours[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  u32 m_Loaded = 0;
  u8 m_Owner = 0;
  char16_t m_LevelName[kLevelNameLength] = {};
  MapPieceEntry* m_PieceList = nullptr;
  i32 m_IntroNarration = -1;
  u8 m_IntroSubtitles = 0;
  u32 m_HubBoardCountdown = 0;
  f32 m_Backdrop18Timer = 0;
  BlockCounts m_BlockCounts;
  u32 m_RemotePlayerCount = 0;

  // The outgoing records, one per kind.
  MapRecord m_Record;
  BlockChangeRecord m_BlockChangeRecord;
  DecorationRecord m_DecorationRecord;
  DoorListRecord m_DoorListRecord;
  DoorLevelRecord m_DoorLevelRecord;
  GemCellRecord m_GemCellRecord;    // kind 5
  u8 m_GemCellPending = 0;
  CheckpointTimeRecord m_CheckpointRecord;  // kind 6
  u8 m_CheckpointPending = 0;
  u8 m_LobbyAllDoorsSent = 0;
  u8 m_LobbyListDue = 0, m_LobbyLevelDue = 0;
  u32 m_LobbyNextDoor = 0;
  ReceiveState m_Receive[5];
  u32 m_SpeechTimers[3] = {};

  u8 m_Dirty = 0;
  u8 m_PickupFlags[3] = {};
  u32 m_ColourRound = 0;
  u32 m_CrownFrameCounter = 0;
  u32 m_LobbyPadValues[4] = {};
  u8 m_PlayerStoreBytes[4] = {};
  u8 m_TeamTriggerPressed[2] = {};
  TaskQueue* m_StoreQueues[4] = {};
  i32 m_EntryDoor = -1;
  TaskQueue* m_DoorTasks = nullptr;
  u32 m_DoorTaskCountdown = 0;
  u32 m_ClientFrameCounter = 0;
  MapArtPieces m_Art;
  PlatformVertexBuffer* m_DoorPreviews[kDoorPreviews] = {};
  WindSource m_WindSources[kMaxWindSources];
  u32 m_WindSourceCount = 0;
  PowerUpRecord m_PowerUps[kMaxPowerUps];
  u32 m_PowerUpCount = 0;

  // ==== the level itself: loading and building (MapLevelBuild.cpp), objects, starts, pickups and
  // hub boards (MapLevelSetup.cpp), the lobby, store and hubs (MapLobbyStore.cpp), the map's frame
  // (MapFrame.cpp) and the block machines (MapBlockStates.cpp) ====
 public:
  static constexpr u32 kMaxFans = 32;
  static constexpr u32 kMaxCatapults = 16;
  static constexpr u32 kMaxCheckpoints = 15;
  static constexpr u32 kMaxNets = 16;
  static constexpr u32 kMaxPlates = 32;
  static constexpr u32 kMaxGemSpots = 16;
  static constexpr u32 kMaxStartCells = 32;
  static constexpr u32 kMaxTradingPosts = 2;
  static constexpr u32 kCrumbleArmed = 1;
  static constexpr u32 kCrumbleEnd = 270;   // a running timer at this value is armed again
  static constexpr u32 kPaintDone = 200;    // a paint timer at this value is scored
  static constexpr u32 kDoorTaskFrames = 50;
  static constexpr u32 kHubBoardFrames = 60;
  static constexpr u32 kSpeechFrames = 1000;

  // A fan: state 0 off, 1 running with its loop sound, 2 running and silent.
  struct FanRecord {
    u32 cell = 0;
    i32 voice = -1;
    u32 state = 0;
  };
  struct CatapultRecord {
    u32 cell = 0;
    u8 mark = 0;  // a body stood on the catapult's floor this frame
  };
  // Each team time is the level time in seconds at which that team reached the checkpoint, 0 until
  // it does.
  struct CheckpointRecord {
    u32 cell = 0;
    u16 teamTimes[2] = {};
  };
  // A pressure plate and the bridge of holograms it grows: state 0 idle, 1 extending, 2 retracting;
  // direction 1 grows towards larger x (plate 33), 0 towards smaller x (plate 34); progress counts
  // frames at 60 a second.
  struct PlateRecord {
    u32 column = 0;
    u32 row = 0;
    u32 state = 0;
    u8 pressed = 0;
    u32 direction = 0;
    f32 progress = 0;
  };
  // A riddle block: its cell (-1 once solved and cleared), its piece, the visited mark of the group
  // check and the turn guard in frames.
  struct RiddleRecord {
    i32 cell = -1;
    RiddleBlockPiece* piece = nullptr;
    u8 visited = 0;
    u32 guard = 0;
  };
  // Colour mode, per cell: paint timer (0 unpainted, else frames since painting up to 200), whether
  // a body painted it (1 from a player's footprint; from a sweep the side it touched: 1 from above,
  // 2 from below, 4 from the left, 8 from the right), team (low nibble) and the plain block it covers
  // (high nibble: 0 for 7, 1 for 8), show state (1 paint pending, 2 shown).
  struct ColourCell {
    u8 timer = 0;
    u8 byPlayer = 0;
    u8 teamAndPrevious = 0;
    u8 show = 0;
  };
  static_assert(sizeof(ColourCell) == 4);
  // A box of shuffle blocks inside the border and one timer per box cell, row by row.
  struct ShuffleCluster {
    ShuffleCluster* next = nullptr;
    i32 column0 = 0, column1 = 0, row0 = 0, row1 = 0;
    u32* timers = nullptr;
  };
  // A team's trigger buttons (196/226, 197/227) and the blocks they make vanish (198, 199).
  struct TriggerTeam {
    u32 timer = 0;
    u32 count = 0;
    u32* cells = nullptr;
    CellPieceMap buttons;
  };

  // -- loading and building --
  // The foreground and backdrop pieces of header bytes 7 and 8; the backdrop also decides whether the
  // map steps the background node and clears the speech timers.
  void BuildForeground();
  void BuildBackdrop();

  // -- accessors and block contact --
  // The level's MapData (header and grid) and its size: 0 while loaded, else 1 with both cleared.
  u32 GetMapData(const u8** data, u32* size) const;
  // In map units (0, width, 0, height) or in world units about the map's origin.
  FloatRect GetBoundsRect(FloatRect* rect, bool worldUnits) const;
  void ApplyStyleToPieces(u32 style);
  // Pickups and contact blocks under a point in map units and beside it on the side it leans to.
  // Points off the grid touch nothing.
  void ApplyBlockContact(f32 x, f32 y, GameObjNode* object);
  // The palette colour of colour index 0 for team 0 and 1 for team 1; opaque white for any other.
  u32 GetTeamColor(u32 team) const;
  // The block at the cell written again, with everything writing it does.
  void ReapplyBlockAt(u32 column, u32 row);

  // -- objects, starts, pickups and hub boards --
  // Turns the spawner blocks into objects (unless the host sends them) and lists the decorations. 1
  // when no level is loaded.
  u32 SpawnObjects();
  // A player's start in map units: team -1 any team start, 0 or 1 that team's; startIndex >= 0 asks
  // for that plain start. True for a start block or the lobby entry, false for a fallback.
  bool PickStarts(f32* x, f32* y, i32 team, i32 startIndex);
  void GetStartPosition(f32* x, f32* y);
  bool GetExitPosition(f32* x, f32* y) const;
  void CollectPickup(f32 x, f32 y, GameObjNode* object, u32 cell, u8 block);
  // A remote player's feet over columns trunc(x0)..trunc(x1) of a row; cells off the grid are
  // ignored.
  void ApplyFootprint(LivePlayerNode* player, f32 x0, f32 x1, u32 row, u8 mask, i32 team);
  void CatapultContact(f32 x, f32 y, GameObjNode* object);
  // Colour mode: a body of team 0 or 1 paints a plain or painted cell (nothing for the team's own
  // paint, a cell whose paint is scored, or a cell past the paint arrays). On the owner the cell
  // takes the team's paint, or shows its plain block again when another body painted it this very
  // frame, and the painter's id is kept for the cell; on every machine the cell's record takes the
  // team, the touch mark (see ColourCell), timer 1 and a pending show. True when it painted.
  bool PaintCell(u32 cell, u32 team, u32 painter, u8 touch);
  void FillHubBoards();
  void RefreshRemoteHubBoards();
  u32 GetDecorationCount() const { return m_DecorationRecord.m_Count; }
  const DecorationRecord& GetDecorations() const { return m_DecorationRecord; }
  // Lists a decoration; false when the list (128) is full.
  bool AddDecoration(u8 column, u8 row, u8 block);
  u32 GetHubBoardCountdown() const { return m_HubBoardCountdown; }

  // -- the lobby, the store and the hubs --
  void LoadLobbyLevel(i16 levelId, i32 chapter);
  void SetupLobbyDoors(const u8* mapData, i16 levelId);
  bool FindDoorIndex(u32 cell, u32* index) const;
  // The frame of the steel door's look for its cell: in the story hub the door shows where its row
  // of the hub's door table leads (a chapter, the next chapter to play, a hall, the jail cell, the
  // playhouse); elsewhere the plain door.
  u32 HubDoorLook(i32 column, i32 row) const;
  // The first chapter whose last level the first player has not finished, or -1 when none is left
  // (or there is no save data).
  i32 NextHubChapter() const;
  // A door block 108 or 109 at a point (exact: only its cell; else three columns of three rows from
  // its row down); index -1 and false when none.
  bool FindDoorNear(f32 x, f32 y, i32* index, bool exact) const;
  void OpenDoor(i32 door);
  void OnLevelFlag(u32 door, bool newlySet);
  bool GetLobbyEntryPosition(f32* x, f32* y) const;
  i32 FindTradingPostAt(u32 column, u32 row) const;
  void PlayTradeConfirm(u32 player);
  void OpenGate(u32 n);
  void QueueStoreTask(u32 wheel, u32 a, u32 b);
  void ShowStoreWeaponChoice(u32 hand, u32 weapon);
  void RequestStoreHand(u32 hand);
  void LobbyFrameStep(f32 dt);
  void StoreFrameStep(f32 dt);
  void HubFrameStep(f32 dt);
  u32 GetDoorCount() const { return m_DoorCount; }
  u32 GetDoorCell(u32 door) const { return door < kMaxDoors ? m_DoorCells[door] : 0; }
  u32 GetTradingPostCount() const { return m_TradingPostCount; }
  u32 GetTradingPostCell(u32 post) const { return post < kMaxTradingPosts ? m_TradingPostCells[post] : 0; }
  TVFramePiece* GetTradingPostTV(u32 post) const { return post < kMaxTradingPosts ? m_TradingPostTVs[post] : nullptr; }
  u32 GetDoorTaskCountdown() const { return m_DoorTaskCountdown; }
  u32 GetSpeechTimer(u32 timer) const { return timer < 3 ? m_SpeechTimers[timer] : 0; }
  const u8* GetDoorLevel(u32 door) const { return door < kMaxDoors ? m_DoorLevels[door] : nullptr; }
  bool IsDoorPictureReady(u32 door) const { return door < kMaxDoors && m_DoorPictureReady[door] != 0; }
  const DoorListRecord& GetDoorList() const { return m_DoorListRecord; }
  BackdropPiece* GetBackdrop() const { return m_Backdrop; }
  ForegroundPiece* GetForeground(u32 i) const { return i < kForegroundPieces ? m_Foregrounds[i] : nullptr; }
  bool StepsBackground() const { return m_UpdateBackground != 0; }

  // -- the map's frame --
  bool SendBlockChanges();
  void StepPressurePlates(f32 dt);
  void StepFanSounds();
  void StopFanSounds();
  void StepCrownBlocks();
  void FireEditorTurrets(f32 dt);
  bool TryStartDecolorizer(f32 dt);
  void StartRoundTwo();
  void StepDecolorizer(f32 dt);
  void StepRoundTwo(f32 dt);
  void ScoreColourBlocks();
  // The camera the map and the objects it makes draw through (null while the editor's camera shows).
  void SetCameraView(GameCameraNode* camera) { m_Context.camera = camera; }
  // The end of a level (MapLevelEnd.cpp): a colour level's claimed cells score for their painters,
  // captured spikes score, and the map's looping sounds stop.
  void FinishLevel();
  void PlayBackdropClip(const char* name);
  void PlayForegroundClip(const char* name);
  void TouchHatAndKey();
  void AlertAllPlayers();
  u16 GetFrameCounter() const { return m_Record.m_FrameCounter; }
  u32 GetCrumbleTimer(u32 cell) const;
  const ColourCell* GetColourCell(u32 cell) const;
  u32 GetColourOwner(u32 cell) const;
  u32 GetPaintedCount() const { return m_PaintedCount; }
  u32 GetPaintableCount() const { return m_PaintableCount; }
  u32 GetPlateCount() const { return m_PlateCount; }
  const PlateRecord* GetPlate(u32 i) const { return i < m_PlateCount ? &m_Plates[i] : nullptr; }
  u32 GetFanCount() const { return m_FanCount; }
  const FanRecord* GetFan(u32 i) const { return i < m_FanCount ? &m_Fans[i] : nullptr; }
  u32 GetCatapultCount() const { return m_CatapultCount; }
  const CatapultRecord* GetCatapult(u32 i) const { return i < m_CatapultCount ? &m_Catapults[i] : nullptr; }
  u32 GetCheckpointCount() const { return m_CheckpointCount; }
  CheckpointRecord* GetCheckpointRecord(u32 i) { return i < m_CheckpointCount ? &m_Checkpoints[i] : nullptr; }
  u32 GetNetCount() const { return m_NetCount; }
  u32 GetNetCell(u32 i) const { return i < m_NetCount ? m_NetCells[i] : 0; }
  // The kind-6 record of the checkpoint last reached, and whether it waits to be sent.
  const CheckpointTimeRecord& GetCheckpointTimeRecord() const { return m_CheckpointRecord; }
  bool IsCheckpointTimePending() const { return m_CheckpointPending != 0; }
  u32 GetRiddleCount() const { return m_RiddleCount; }
  const RiddleRecord* GetRiddle(u32 i) const { return i < m_RiddleCount ? &m_Riddles[i] : nullptr; }
  u32 GetGemSpotCount() const { return m_GemSpotCount; }
  u32 GetGemSpot(u32 i) const { return i < m_GemSpotCount ? m_GemSpots[i] : 0; }
  u32 GetGemState() const { return m_GemState; }
  bool HasHatPickup() const { return m_PickupFlags[0] != 0; }
  bool HasKeyPickup() const { return m_PickupFlags[1] != 0; }
  // A player touched the hat or the key pickup (TouchHatAndKey) since the level was built.
  bool IsPickupTouched() const { return m_PickupFlags[2] != 0; }
  const CellPieceMap& GetGemHolderPieces() const { return m_GemHolders; }
  const CellPieceMap& GetCrumblingPieces() const { return m_Crumbling; }
  const ShuffleCluster* GetShuffleClusters() const { return m_ShuffleClusters; }
  const TriggerTeam& GetTriggerTeam(u32 team) const { return m_Triggers[team < 2 ? team : 0]; }
  u32 GetWindSourceCount() const { return m_WindSourceCount; }

  // -- block machines --
  void CollectTriggerBlocks();
  void SetTriggerBlock(u32 team, u32 cell);
  bool UpdateTriggerBlocks();
  void FreeTriggerBlocks();
  void ToggleFan(u32 cell);
  void StartFanSound(u32 cell);
  void StopFanSound(u32 cell);
  bool UpdateCatapults();
  RiddleRecord* FindRiddleBlock(u32 cell);
  bool TurnRiddleBlock(RiddleRecord* record);
  void BuildShuffleClusters();
  void FreeShuffleClusters();
  void ShuffleStep(ShuffleCluster* cluster, i32 column, i32 row);
  bool CanShuffleTo(i32 column, i32 row) const;
  void AddSecretPathPiece(u32 cell);
  void RemoveSecretPathPiece(u32 cell);
  void TriggerSecretPathPieces();
  void TouchSecretPaths(f32 x, f32 y, f32 left, f32 right, f32 up);
  bool TryRegrowCrumbledBlock(u32 cell);
  void PressPlate(u32 cell);

 private:
  friend class MapHelperNode;
  static constexpr u32 kForegroundPieces = 6;  // main, second, top curtain, pillar, stage, crowd

  // Made with the map and deleted with it: the crumble template copy, the trading posts' TV frames
  // and the overlay helper node.
  void CreateLevelState();
  void DeleteLevelState();
  // Frees what one level built: pieces, lists and per-cell arrays.
  void FreeLevelLists();
  void CloseIntro();
  // The colour owners (colour mode only), fan guards and crumble timers made again for the grid,
  // zeroed (the owners: none).
  void ResetCellArrays();
  // A lobby door's piece shown as its block (108 closed, 109 opening, 110 locked) in a door style.
  void SetDoorPiece(u32 door, u8 block, u32 style);
  u8* Cell(u32 index) { return &m_Record.m_MapData[kMapHeaderSize + index]; }
  u32 CellCount() const { return GetWidth() * GetHeight(); }
  bool IsInGrid(i32 column, i32 row) const {
    return column >= 0 && row >= 0 && u32(column) < GetWidth() && u32(row) < GetHeight();
  }
  // Plays a sound at a cell through the game's camera.
  void PlayCellSound(f32 column, f32 row, i32 sound);
  // A bullet of the editor's test turrets, flying toward +x (right) or -x.
  void SpawnEditorBullet(f32 x, f32 y, bool right);
  // The registered players in registry order (at most 20).
  u32 CollectPlayers(LivePlayerNode** out) const;
  bool IsLocalPlayer(LivePlayerNode* player) const;
  void SendMap();
  void SendRecord(void* record, u32 length);
  void StepCrumbles(bool* changed);
  void StepShuffles(bool* changed);
  void StepPowerUps(bool* changed);
  void StepYellowGem(bool* changed);
  void StepColourCells();
  void GatherWindSources();
  void SendOnlineRecords();
  void FillHubBoardsFor(bool remote);
  void RemovePaint(u32 cell);
  bool CheckRiddleGroup(RiddleRecord* record, u32 face);
  void SolveRiddleGroup(RiddleRecord* record);
  RiddleRecord* RiddleNeighbour(const RiddleRecord* record, i32 dc, i32 dr);
  ShuffleCluster* BuildShuffleCluster(i32 column, i32 row);

  ExplodingBlockPiece* m_CrumblePiece = nullptr;
  TVFramePiece* m_TradingPostTVs[kMaxTradingPosts] = {};
  CinematicsPiece* m_IntroCinematic = nullptr;  // shared
  PlatformVideo* m_IntroMovie = nullptr;
  SubTitlesNode* m_IntroSubtitlesNode = nullptr;
  BackdropPiece* m_Backdrop = nullptr;
  ForegroundPiece* m_Foregrounds[kForegroundPieces] = {};

  // The map as last sent in full, and the deltas and frames since.
  u8 m_LastSent[kMapMaxDataSize] = {};
  u8 m_FullResendNeeded = 1;
  u32 m_DeltasSinceFull = 0;
  u32 m_FramesSinceFull = 0;
  u32 m_DecorationResend = 0;

  u32 m_LevelCount = 0;
  u32 m_DoorCount = 0;
  u32 m_DoorCells[kMaxDoors] = {};
  u8 m_DoorLevels[kMaxDoors][kMapMaxDataSize] = {};
  u8 m_DoorPictureReady[kMaxDoors] = {};
  u32 m_TradingPostCount = 0;
  u32 m_TradingPostCells[kMaxTradingPosts] = {};

  u32 m_NetCount = 0;
  u32 m_NetCells[kMaxNets] = {};
  u32 m_CheckpointCount = 0;
  CheckpointRecord m_Checkpoints[kMaxCheckpoints];
  u32 m_GemState = 0;  // 0 waiting, 1 flying in, 2 placed
  u32 m_GemSpotCount = 0;
  u32 m_GemSpots[kMaxGemSpots] = {};
  u32 m_GemSpotIndex = 0;
  u32 m_CatapultCount = 0;
  CatapultRecord m_Catapults[kMaxCatapults];
  RiddleRecord* m_Riddles = nullptr;
  u32 m_RiddleCount = 0;
  u32 m_ZapCount = 0;
  u32 m_ZapFrameCounter = 0;
  u8* m_FanGuards = nullptr;
  FanRecord m_Fans[kMaxFans];
  u32 m_FanCount = 0;
  CellPieceMap m_Crumbling;
  CellPieceMap m_GemHolders;
  u16* m_CrumbleTimers = nullptr;
  ColourCell* m_ColourCells = nullptr;
  u32* m_ColourOwners = nullptr;
  u32 m_PaintedCount = 0;
  u32 m_PaintableCount = 0;
  u32 m_RemovalCount = 0;
  u32 m_RemovalDelay = 0;
  f32 m_ColourPhaseTimer = 0;
  u8 m_ColourScored = 0;
  u32 m_PlateCount = 0;
  PlateRecord m_Plates[kMaxPlates];
  ShuffleCluster* m_ShuffleClusters = nullptr;
  TriggerTeam m_Triggers[2];
  u32 m_CellArraySize = 0;  // cells of the per-cell arrays
  std::vector<u32> m_CrumbleStarts;  // crumbling blocks a spreading explosion starts this frame
  u8 m_GemCount = 0;                 // of the last CountBlocks

  // The sweeps and the path search work on the lists and arrays above.
  friend struct MapSweeper;
  friend struct MapPathSearch;
  // Frees and makes again the path search's records for the grid as it is: one per cell, a pool of
  // four nodes per cell and each cell's pruning mark (the pool's count when the nodes waiting at the
  // cell were last pruned). Left null when memory runs out; a search then finds nothing.
  void ResetPathRecords();
  void FreePathRecords();
  PathCellRecord* m_PathCells = nullptr;
  PathSearchNode* m_PathNodes = nullptr;
  u32* m_PathCellPruned = nullptr;
  u32 m_PathCellCount = 0;  // cells the path records cover
  // What the searches read of each cell (open for the path, ground, jet and lava below, climbable
  // walls beside, goal blocks below, pickups), worked out from the grid for a small and for a big
  // mover when a search first needs it and kept while the grid stays as it was then.
  struct PathCellInfo {
    u8 grid[kMaxCells];  // the grid the bits were worked out from
    u16 bits[2][kMaxCells];
    u32 width = 0, height = 0;
    u8 valid = 0;  // bit 0 for a small mover, bit 1 for a big one
  };
  PathCellInfo m_PathCellInfo;

  // ==== drawing: the level's render (MapRender.cpp), the overlay layer (MapOverlay.cpp) and the
  // map pictures (MapPictures.cpp) ====
 public:
  // Depths of the level's layers; smaller values are drawn nearer.
  static constexpr f32 kBackdropDepth = 955000.0f;
  static constexpr f32 kCellDepthBase = 875000.0f;
  static constexpr f32 kCellDepthStep = 16384.0f;
  static constexpr f32 kOverlayDepth = -750000.0f;
  static constexpr f32 kScreenTextDepth = -960000.0f;
  static constexpr u32 kDoorPictureSize = 512;

  // The depth of a cell (x a column, y a row, both may be fractional): rows nearer the top and
  // columns further right are nearer. Objects draw themselves among the blocks with it.
  f32 GetDepthAt(f32 x, f32 y) const {
    return kCellDepthBase - (f32(GetHeight()) - y + x) * kCellDepthStep;
  }
  // The grey tint (c, c, c, 255) of the last render, darker while a level fades in.
  u32 GetTintValue() const { return m_TintGrey; }
  // 0..256: the last render's darkening.
  u32 GetTintFactor() const { return m_TintFactor; }
  // The colour with red, green and blue scaled by the tint factor (alpha kept).
  u32 ScaleColor(u32 colour) const;
  // The tint factor from the level clock and the colours darkened with it.
  void UpdateTints();
  // Laser beams drawn in the last render.
  u32 GetZapCount() const { return m_ZapCount; }
  // The cells the last render walked: first and last column, top and bottom row.
  void GetVisibleRange(i32* firstColumn, i32* lastColumn, i32* topRow, i32* bottomRow) const;

  // The camera the level is drawn through: the one set here (the level editor's own view), else the
  // game's camera of the map's context. Null clears the one set here.
  void SetDrawCamera(CameraNode* camera) { m_DrawCamera = camera; }
  CameraNode* GetDrawCamera() const;

  // The overlay layer, drawn after the objects: gem-holder fronts, decorations, the level's
  // full-screen effect, trading posts and the foreground; then the piece list and the player store
  // bytes are emptied. 0.
  int DrawOverlay();

  // Draws a whole level from its data alone (the grid in simplified art over its background
  // gradient) into a new width x height render target, which the caller then owns. False, with
  // *texture null and nothing drawn, when the render target cannot be made or the data is shorter
  // than its header and grid.
  static bool RenderPreview(const u8* mapData, u32 size, PlatformRenderer* renderer, PlatformTexture** texture,
                            u32 width, u32 height);
  // The picture of the level behind lobby door `door`: its quad sized to the level and a 512 x 512
  // texture in which the black the level did not cover is transparent. False when the buffer cannot
  // be written or a texture cannot be made; the door then has no picture.
  bool BuildDoorPicture(const u8* mapData, u32 door);
  // Every door picture is released and its ready byte cleared.
  void ReleaseDoorPictures();
  PlatformTexture* GetDoorPicture(u32 door) const { return door < kDoorPreviews ? m_DoorPictures[door] : nullptr; }

 private:
  void DrawBlock(u8 block, i32 column, i32 row, bool edit, u32 tick);
  void DrawWaterRun(i32 row);
  void DrawSignTexts();
  void DrawHeadGallery(f32 x, f32 y);
  void DrawDoorSigns(i32 firstColumn, i32 lastColumn, i32 topRow, i32 bottomRow);
  void DrawDoorPicture(i32 column, i32 row, f32 reveal, u32 door);
  void DrawPictureQuad(const u8* mapData, CameraNode* camera, f32 x, f32 y, f32 sx, f32 sy, f32 depth, u32 door);
  void DrawEditMarkers(u32 tick);
  // The decorations both the overlay and the edit markers draw (clouds, grass, pickups, duck nests,
  // arrows, tutorial signs); false for a block that is none of them.
  bool DrawDecoration(u8 block, i32 column, i32 row, u32 tick, bool edit);
  void DrawTutorialKeyPrompt(u8 block, i32 column, i32 row);
  void DrawTradingPosts();
  void DrawForeground();
  void DrawIntro();

  MapPieceEntry* m_PieceCursor = nullptr;
  i32 m_CurrentColumn = 0;
  i32 m_FirstColumn = 0, m_LastColumn = -1, m_TopRow = 0, m_BottomRow = -1;
  u32 m_TintFactor = 256;
  u32 m_TintGrey = 0xFFFFFFFFu;
  u32 m_TintColour0 = 0xFFFFFFFFu;
  u32 m_TintColour1 = 0xFFFFFFFFu;
  PlatformTexture* m_DoorPictures[kDoorPreviews] = {};
  CameraNode* m_DrawCamera = nullptr;
};
