/*
 * Sets up and tears down the map, owns most of the art pieces it draws with, and answers questions
 * about its cells. The level lives in one network record: header bytes first, then one block id
 * per cell, row after row. Setters write a header byte and then pass the result on to the
 * background or the pieces, while the cell queries read the grid and hand the block id to the
 * block predicates. Construction follows a strict order: the net id before registration, the art
 * and the placeholder size before background and style are applied. Row numbers grow downward, so
 * the hazard scans look up by subtracting rows.
 */
#include "Nodes/GameNodes/Map/MapNode.h"

#include <cmath>
#include <cstring>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Nodes/GameNodes/Map/BackgroundNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/TaskQueue.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/BallPieces.h"
#include "Pieces/Objects/GemPieces.h"
#include "Pieces/Objects/HorsePieces.h"
#include "Pieces/Objects/TurretPieces.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/CheckpointPieces.h"
#include "Pieces/World/CubePieces.h"
#include "Pieces/World/DecorPieces.h"
#include "Pieces/World/DoorPieces.h"
#include "Pieces/World/DoorSignPiece.h"
#include "Pieces/World/IcePieces.h"
#include "Pieces/World/LaserPieces.h"
#include "Pieces/World/LavaPieces.h"
#include "Pieces/World/MechanismPieces.h"
#include "Pieces/World/TarPieces.h"
#include "Pieces/World/TradingPostPieces.h"
#include "Pieces/World/WaterPieces.h"

namespace {
// TakeNetId registers the map again with these two values written out as 5 and 0, so a change here
// has to be made there too.
constexpr i32 kMapUpdatePriority = 5;
constexpr i32 kMapRenderPriority = 0;
// Before the first level the record carries a placeholder grid of this size.
constexpr u32 kPlaceholderWidth = 48;
constexpr u32 kPlaceholderHeight = 24;
constexpr u32 kStoreQueueSlots = 16;
constexpr u32 kDoorTaskSlots = 15;
constexpr u32 kSmallRecordLength = 12;

// The renderer's colour word (alpha in the low byte, then red, green, blue) of an opaque colour.
constexpr u32 OpaqueColour(u32 r, u32 g, u32 b) { return 0xFFu | (r << 8) | (g << 16) | (b << 24); }

// Indexed by LevelPaletteColour. The first entry, 46, 46, 213, packs to 0xD52E2EFF.
constexpr u32 kLevelPalette[kLevelPaletteSize] = {
    OpaqueColour(46, 46, 213),   OpaqueColour(120, 120, 255), OpaqueColour(120, 162, 255), OpaqueColour(143, 204, 255),
    OpaqueColour(69, 255, 255),  OpaqueColour(32, 125, 199),  OpaqueColour(23, 120, 231),  OpaqueColour(46, 111, 255),
    OpaqueColour(23, 157, 255),  OpaqueColour(27, 227, 255),  OpaqueColour(180, 88, 153),  OpaqueColour(227, 120, 204),
    OpaqueColour(255, 157, 208), OpaqueColour(184, 184, 184), OpaqueColour(120, 120, 120), OpaqueColour(97, 157, 55),
    OpaqueColour(97, 180, 111),  OpaqueColour(134, 204, 171), OpaqueColour(106, 236, 176), OpaqueColour(80, 80, 80),
    OpaqueColour(213, 245, 171), OpaqueColour(213, 241, 74),  OpaqueColour(255, 204, 171), OpaqueColour(213, 139, 83),
    OpaqueColour(213, 102, 4),   OpaqueColour(233, 233, 233), OpaqueColour(162, 115, 255), OpaqueColour(129, 120, 171),
    OpaqueColour(46, 166, 171),  OpaqueColour(46, 111, 171),
};

// Foregrounds 39, 40 and 42 show the background pattern's second frame.
bool UsesSecondBackgroundFrame(u32 foreground) { return foreground == 39 || foreground == 40 || foreground == 42; }

// The door preview quad before the lobby places it: a unit square of two triangles, x, y, z, u, v.
constexpr f32 kDoorPreviewTemplate[MapNode::kDoorPreviewVertices * 5] = {
    0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0,  // first triangle
    0, 0, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0, 1, 1,  // second triangle
};
// The constructor copies the whole template into a buffer of this many vertices and this stride,
// so the two sizes must agree.
static_assert(sizeof(kDoorPreviewTemplate) == MapNode::kDoorPreviewVertices * MapNode::kDoorPreviewStride);

// Rounds down instead of toward zero: -0.5 becomes cell -1, so a position just left of the map is
// not taken for column 0.
i32 FloorToCell(f32 v) { return i32(std::floor(v)); }
}  // namespace

// One starting frame for each copy of a piece, applied in CreateArt, so that the copies of one
// animation show different moments of it. The heat frames serve lava and tar alike.
const u8 MapArtPieces::kWaterFrames[kVariants] = {0, 31, 39, 7, 45, 12, 18, 21, 36, 26, 44, 27, 3, 40, 9};
const u8 MapArtPieces::kCloudFrames[kVariants] = {0, 10, 12, 2, 17, 4, 14, 7, 11, 9, 15, 8, 1, 13, 3};
const u8 MapArtPieces::kIceFrames[kVariants] = {0, 74, 39, 15, 45, 60, 6, 21, 36, 26, 69, 48, 19, 57, 9};
const u8 MapArtPieces::kHeatFrames[kVariants] = {0, 26, 39, 15, 5, 18, 9, 21, 36, 3, 29, 31, 20, 12, 2};
const u8 MapArtPieces::kConveyorFrameList[kConveyorFrames] = {0, 13, 19, 7, 4, 9, 15};

// An index past the palette gives opaque white.
u32 LevelPaletteColour(u32 index) { return index < kLevelPaletteSize ? kLevelPalette[index] : 0xFFFFFFFFu; }

MapNode::MapNode(const ObjectContext& context) : m_Context(context) {
  PushMemTag(MemTag::MapNode);
  // Effects and other objects built from this context find the map through it, so it is set before
  // anything is created.
  m_Context.map = this;
  m_BlockCounts.Reset();

  // The seven outgoing records: type 1, sequence 0 and their kind.
  m_Record.m_Head.m_Header.Set(0, 0, kMapNodeType);
  m_BlockChangeRecord.m_Head.m_Header.Set(0, 1, kMapNodeType);
  m_DecorationRecord.m_Head.m_Header.Set(0, 2, kMapNodeType);
  m_DoorListRecord.m_Head.m_Header.Set(0, 3, kMapNodeType);
  m_DoorLevelRecord.m_Head.m_Header.Set(0, 4, kMapNodeType);
  // Kinds 5 and 6 have a fixed length. The others start at 0, since theirs depends on how much
  // they carry; SetMapSize, for one, fills in the length of the whole map.
  m_GemCellRecord.m_Head.m_Header.Set(kSmallRecordLength, 5, kMapNodeType);
  m_CheckpointRecord.m_Head.m_Header.Set(kSmallRecordLength, 6, kMapNodeType);

  // The background node keeps no camera, so none is handed over.
  m_Background = new BackgroundNode(m_Context.renderer, m_Context.session, nullptr, m_Context.game, this);
  RefreshTeamColors();
  m_RemotePlayerCount = m_Context.session ? m_Context.session->CountRemotePlayers() : 0;

  const u8 peer = m_Context.session ? m_Context.session->GetLocalPeerIndex() : 0;
  // Playing without a session counts as being the host.
  m_Owner = (!m_Context.session || m_Context.session->IsHost()) ? 1 : 0;
  // The owner draws a serial of its own and combines it with the peer index. Elsewhere the peer
  // index alone stands in until the first whole map arrives and TakeNetId puts the host's id in
  // place.
  u32 id = peer;
  if (m_Owner && m_Context.game) id = MakeNetObjectId(m_Context.game->AllocNetSerial(), peer);
  m_Record.m_Head.m_NetId = id;
  m_BlockChangeRecord.m_Head.m_NetId = id;
  m_DecorationRecord.m_Head.m_NetId = id;
  m_DoorListRecord.m_Head.m_NetId = id;
  m_DoorLevelRecord.m_Head.m_NetId = id;
  m_GemCellRecord.m_Head.m_NetId = id;
  m_CheckpointRecord.m_Head.m_NetId = id;
  // The registry files objects by id, so the map registers once its id is known.
  if (m_Context.game && m_Context.game->RegisterObject(this, kMapUpdatePriority, kMapRenderPriority) != 0)
    LogError("MapNode: the map could not register with the game node; it is neither updated nor drawn\n");

  // A blank version-0 header: colour indices 1, 2, 0, 0, everything else 0, and an empty grid.
  u8* header = m_Record.m_MapData;
  std::memset(header, 0, sizeof(m_Record.m_MapData));
  header[kMapColour0Byte] = 1;
  header[kMapColour1Byte] = 2;
  // While this is 0, ReceiveBlockChanges drops its records and ReceiveWholeMap treats whatever
  // level arrives as a new one.
  m_Loaded = 0;
  m_IntroKind = 0;
  m_Record.m_FrameCounter = 0;
  m_Record.m_LevelId = -1;

  // Must come before SetStyle below, which passes the style on to these pieces.
  CreateArt();

  for (TaskQueue*& queue : m_StoreQueues) queue = new TaskQueue(kStoreQueueSlots);
  m_DoorTasks = new TaskQueue(kDoorTaskSlots);

  // ApplyBackground hands the map's width and height to the background, so the size has to be set
  // first.
  SetMapSize(kPlaceholderWidth, kPlaceholderHeight);
  m_Dirty = 1;
  ApplyBackground();
  SetStyle(GetStyle());

  CreateLevelState();

  if (m_Context.renderer) {
    for (PlatformVertexBuffer*& buffer : m_DoorPreviews) {
      buffer = m_Context.renderer->CreateVertexBuffer(kDoorPreviewVertices, kDoorPreviewStride);
      void* data = nullptr;
      // The quad is written only if the buffer exists and can be locked. The destructor skips
      // entries that are null.
      if (buffer && m_Context.renderer->LockVertexBuffer(buffer, &data)) {
        std::memcpy(data, kDoorPreviewTemplate, sizeof(kDoorPreviewTemplate));
        m_Context.renderer->UnlockVertexBuffer(buffer);
      }
    }
  }
  PopMemTag();
}

// The map leaves the registry before its serial is given back, so the serial cannot be handed out
// again while the map is still filed under it. Only the owner frees a serial, because only the
// owner drew one. The piece list is just forgotten: its entries are not deleted here.
MapNode::~MapNode() {
  DeleteLevelState();
  ReleaseDoorPictures();
  for (PlatformVertexBuffer*& buffer : m_DoorPreviews) {
    if (buffer && m_Context.renderer) m_Context.renderer->ReleaseVertexBuffer(buffer);
    buffer = nullptr;
  }
  if (m_Context.game) {
    m_Context.game->UnregisterObject(this);
    if (m_Owner) m_Context.game->FreeNetSerial(u16(NetObjectSerial(m_Record.m_Head.m_NetId)));
  }
  for (TaskQueue*& queue : m_StoreQueues) {
    delete queue;
    queue = nullptr;
  }
  delete m_DoorTasks;
  m_DoorTasks = nullptr;
  DeleteArt();
  delete m_Background;
  m_Background = nullptr;
  m_PieceList = nullptr;
}

// Pieces from the factory's Get calls are shared, those from its Create calls belong to this map.
// DeleteArt must mirror that: a new Create call here needs a matching delete there. Without a
// factory every pointer stays as it was, so users of the art test for null.
void MapNode::CreateArt() {
  const AssetFactory* f = g_AssetFactory;
  if (!f) return;
  MapArtPieces& a = m_Art;
  a.cube = f->GetCubePiece();
  a.turret = f->GetTurretPiece();
  a.grass = f->GetGrassPiece();
  a.laserBeam = f->CreateLaserBeamPiece();
  for (u32 i = 0; i < MapArtPieces::kVariants; ++i) {
    // The assignment inside the condition stores the piece and tests it at once, so a piece that
    // could not be made is left null and skipped.
    if ((a.water[i] = f->CreateWaterPiece())) a.water[i]->ShowPostRender(MapArtPieces::kWaterFrames[i]);
    if ((a.cloudBack[i] = f->CreateCloudBackPiece())) a.cloudBack[i]->SetMainFrame(MapArtPieces::kCloudFrames[i]);
    if ((a.cloud[i] = f->CreateCloudPiece())) a.cloud[i]->SetCloudFrame(MapArtPieces::kCloudFrames[i]);
    if ((a.ice[i] = f->CreateIcePiece())) a.ice[i]->SetIceAnimFrame(MapArtPieces::kIceFrames[i]);
    if ((a.lava[i] = f->CreateLavaPiece())) a.lava[i]->SetHeatFrame(MapArtPieces::kHeatFrames[i]);
    if ((a.tar[i] = f->CreateTarPiece())) a.tar[i]->SetTarBlockFrame(MapArtPieces::kHeatFrames[i]);
  }
  for (u32 i = 0; i < MapArtPieces::kConveyorFrames; ++i) {
    // The same frame list serves both directions; 4 selects left and 8 selects right.
    if ((a.conveyorLeft[i] = f->CreateConveyorPiece())) a.conveyorLeft[i]->SetDirection(4, MapArtPieces::kConveyorFrameList[i]);
    if ((a.conveyorRight[i] = f->CreateConveyorPiece())) a.conveyorRight[i]->SetDirection(8, MapArtPieces::kConveyorFrameList[i]);
  }
  for (u32 i = 0; i < MapArtPieces::kGemTypes; ++i)
    if ((a.gems[i] = f->CreateGemPiece())) a.gems[i]->SetGemTypeFrame(i);
  for (u32 i = 0; i < MapArtPieces::kDoors; ++i) {
    a.doorSigns[i] = f->CreateDoorSignPiece();
    if ((a.doors[i] = f->CreateDoorPiece())) a.doors[i]->ShowClosed();
  }
  if ((a.bossDoor = f->CreateBossDoorPiece())) a.bossDoor->SetOpenCloseFrameTo1();
  // The two stables start at random phases so that they do not move in step.
  for (HorseStablePiece*& stable : a.horseStables) {
    if (!(stable = f->CreateHorseStablePiece())) continue;
    const i32 steps = m_Context.game ? m_Context.game->RandInt(0, 19) : 0;
    // Each step advances the animation by 0.1, so a draw of 7 starts a stable 0.7 into its
    // movement. Without a game there is no random source and both start at 0.
    for (i32 s = 0; s < steps; ++s) stable->Update(0.1f);
  }
  if ((a.hubDoor = f->CreateHubDoorPiece())) a.hubDoor->SetMainFrameTo1();
  for (u32 i = 0; i < MapArtPieces::kCheckpoints; ++i) {
    a.checkpoints[i] = f->CreateCheckpointPiece();
    a.checkpointScreens[i] = f->CreateCheckpointScreenPiece();
  }
  for (u32 i = 0; i < MapArtPieces::kNets; ++i) {
    a.netFronts[i] = f->CreateNetFrontPiece();
    a.netBacks[i] = f->CreateNetBackPiece();
  }
  for (CatapultPiece*& catapult : a.catapults) catapult = f->CreateCatapultPiece();
  for (TradingPostPiece*& post : a.tradingPosts) post = f->CreateTradingPostPiece();
  a.end = f->CreateEndPiece();
}

void MapNode::DeleteArt() {
  MapArtPieces& a = m_Art;
  // Takes the pointer by reference, so the member or array slot itself becomes null and a second
  // call would delete nothing.
  auto del = [](auto*& piece) {
    delete piece;
    piece = nullptr;
  };
  auto delAll = [&](auto& pieces) {
    for (auto*& piece : pieces) del(piece);
  };
  del(a.laserBeam);
  delAll(a.water);
  delAll(a.cloudBack);
  delAll(a.cloud);
  delAll(a.ice);
  delAll(a.lava);
  delAll(a.tar);
  delAll(a.conveyorLeft);
  delAll(a.conveyorRight);
  delAll(a.gems);
  delAll(a.doorSigns);
  del(a.bossDoor);
  delAll(a.doors);
  delAll(a.horseStables);
  del(a.hubDoor);
  delAll(a.checkpoints);
  delAll(a.checkpointScreens);
  delAll(a.netFronts);
  delAll(a.netBacks);
  delAll(a.catapults);
  delAll(a.tradingPosts);
  del(a.end);
  // The shared templates belong to the factory.
  a.cube = nullptr;
  a.turret = nullptr;
  a.grass = nullptr;
}

// Rejects an empty grid, a side that does not fit in one header byte, and a grid larger than the
// record's room; a refused size changes nothing. The cells are neither cleared nor moved. Since
// the grid is stored row after row, the same bytes fall on other columns once the width changes,
// so the caller has to refill or rebuild it.
bool MapNode::SetMapSize(u32 width, u32 height) {
  if (width == 0 || height == 0 || width > 255 || height > 255 || width * height > kMapMaxDataSize - kMapHeaderSize)
    return false;
  m_Record.m_MapData[kMapWidthByte] = u8(width);
  m_Record.m_MapData[kMapHeightByte] = u8(height);
  // The length covers record head, header and cells: the 48 by 24 placeholder has 1152 cells and
  // gives 1180 bytes.
  m_Record.m_Head.m_Header.SetLength(width * height + kMapHeaderSize + kMapRecordHeadSize);
  m_Dirty = 1;
  return true;
}

// ---- header ----

void MapNode::SetStyle(u32 style) {
  // The rest of the drawing takes the style from this byte when it draws.
  m_Record.m_MapData[kMapStyleByte] = u8(style);
  ApplyStyleToPieces(style);
}

// Pushes pattern, size, gradient and frame from the header to the background. The setters below
// call it after changing their byte, as the background does not follow the header by itself.
void MapNode::ApplyBackground() {
  if (!m_Background) return;
  m_Background->SetBackground(GetBackgroundPatternId(), GetWidth(), GetHeight(), GetGradientColourIndex(), 0);
  m_Background->SetFrame(UsesSecondBackgroundFrame(GetForegroundId()) ? 1 : 0);
}

void MapNode::SetGradientColourIndex(u32 index) {
  // An index outside the range is ignored and the old gradient stays.
  if (index >= kGradientCount) return;
  m_Record.m_MapData[kMapGradientByte] = u8(index);
  ApplyBackground();
}

void MapNode::SetBackgroundPatternId(u32 id) {
  m_Record.m_MapData[kMapPatternByte] = u8(id);
  ApplyBackground();
}

// The flag makes a receiver rebuild the level even if its id has not changed. The checkpoint goes
// back to 0 with it.
void MapNode::RequestFullResend() {
  m_Record.m_MapData[kMapFlagsByte] |= kMapFlagResendPending;
  m_Record.m_MapData[kMapCheckpointByte] = 0;
}

// Returns 0 for missing or short data and for modes without a default. Challenge levels store
// their time less 15, so a byte of 45 gives 60 and the longest possible time is 270.
u32 MapNode::GetDefaultLevelTime(const u8* mapData, u32 size) {
  if (!mapData || size <= kMapLevelTimeByte) return 0;
  switch (mapData[kMapGameModeByte]) {
    case kGameModeColour: return 60;
    case kGameModeGold:
    case kGameModeSoul:
    case kGameModeKing:
    case kGameModeMuckle:
    case kGameModeHorse:
    case kGameModeBall: return 120;
    case kGameModeChallenge: return u32(mapData[kMapLevelTimeByte]) + 15;
    default: return 0;
  }
}

// Kind 0 and unknown kinds both end at the whole map's head.
const NetObjectRecord& MapNode::GetRecordHead(u32 kind) const {
  switch (kind) {
    case 1: return m_BlockChangeRecord.m_Head;
    case 2: return m_DecorationRecord.m_Head;
    case 3: return m_DoorListRecord.m_Head;
    case 4: return m_DoorLevelRecord.m_Head;
    case 5: return m_GemCellRecord.m_Head;
    case 6: return m_CheckpointRecord.m_Head;
    default: return m_Record.m_Head;
  }
}

// ---- coordinates ----

f32 MapNode::MapToWorldX(f32 x) const { return (x - f32(GetWidth() / 2)) * kCellWidth; }
// The world's origin lies at cell half the width, half the height, with halves rounded down: 24
// and 12 in a 48 by 24 map. Rows count downward while world y grows upward, hence the swapped
// subtraction: row 10 of that map lies two cell heights above the origin.
f32 MapNode::MapToWorldY(f32 y) const { return (f32(GetHeight() / 2) - y) * kCellHeight; }
// The exact inverse of the two functions above; a change to the origin or the sign has to be made
// in both pairs.
f32 MapNode::WorldToMapX(f32 wx) const { return f32(GetWidth() / 2) + wx / kCellWidth; }
f32 MapNode::WorldToMapY(f32 wy) const { return f32(GetHeight() / 2) - wy / kCellHeight; }

// A map of width 0 gives column 0, row 0 instead of dividing by zero.
void MapNode::IndexToCell(u32 index, u32* column, u32* row) const {
  const u32 width = GetWidth();
  *column = width ? index % width : 0;
  *row = width ? index / width : 0;
}

// Works out the size a record needs from its own width and height bytes. The size passed in only
// guards the reading of those two bytes, so the result can be larger than it and the caller has to
// compare them. 0 means the record is absent or too short.
u32 MapNode::GetMapRecordSize(const u8* record, u32 size) {
  if (!record || size < kMapRecordHeadSize + kMapHeightByte + 1) return 0;
  const u8* mapData = record + kMapRecordHeadSize;
  return u32(mapData[kMapWidthByte]) * mapData[kMapHeightByte] + kMapHeaderSize + kMapRecordHeadSize;
}

// ---- the piece list ----

bool MapNode::InsertRenderPiece(MapPieceEntry* entry) {
  if (!entry) return false;
  // The whole list is searched before anything is linked. An entry inserted twice would point back
  // into the list and turn it into a loop.
  for (const MapPieceEntry* test = m_PieceList; test; test = test->next) {
    if (test == entry || (entry->thisPiece && test->thisPiece == entry->thisPiece)) {
      LogError("Assertion failed: test != piece && piece->thisPiece != test->thisPiece\n");
      return false;
    }
  }
  entry->next = nullptr;
  // Walks along the links rather than the entries, so inserting at the head needs no special case.
  MapPieceEntry** link = &m_PieceList;
  for (; *link; link = &(*link)->next) {
    const MapPieceEntry* e = *link;
    // The order is larger row first, then smaller column, then greater depth: row 7 comes before
    // row 5, and within one cell depth 5 before depth 3. An entry equal in all three goes behind
    // those already there.
    if (entry->row > e->row) break;
    if (entry->row == e->row && entry->column < e->column) break;
    if (entry->row == e->row && entry->column == e->column && e->depth < entry->depth) break;
  }
  entry->next = *link;
  *link = entry;
  return true;
}

// Only unlinks; the entry still belongs to the caller. An entry that is not in the list is left
// alone.
void MapNode::RemoveRenderPiece(MapPieceEntry* entry) {
  for (MapPieceEntry** link = &m_PieceList; *link; link = &(*link)->next) {
    if (*link == entry) {
      *link = entry->next;
      entry->next = nullptr;
      return;
    }
  }
}

// ---- small services ----

void MapNode::RefreshTeamColors() {
  // The game node's team colours (plain and light); without a game both teams stay opaque white,
  // which leaves pieces' colours unchanged.
  for (u32 team = 0; team < 2; ++team) {
    m_TeamColours[team] = m_Context.game ? m_Context.game->GetTeamColor(team) : 0xFFFFFFFFu;
    m_TeamLightColours[team] = m_Context.game ? m_Context.game->GetTeamColorLight(team) : 0xFFFFFFFFu;
  }
}

// On a machine that does not own the map the answer is false, whatever the stored state says.
bool MapNode::IsTeamTriggerActive(u32 team) const { return m_Owner && team < 2 && m_TeamTriggerPressed[team] != 0; }

void MapNode::PlayTradingPostStatic(u32 player) {
  // Two players share a post: players 4 and 5 both reach post 2.
  if (player / 2 < kMaxTradingPosts && m_TradingPostTVs[player / 2]) m_TradingPostTVs[player / 2]->PlayStatic();
}

// ---- cells ----

u8 MapNode::GetBlockAtIndex(i32 index) const {
  // Indexes outside the grid read as block 0, so callers need no bounds check of their own.
  if (index < 0 || u32(index) >= GetWidth() * GetHeight()) return 0;
  return m_Record.m_MapData[kMapHeaderSize + u32(index)];
}

bool MapNode::IsSolidCell(i32 column, i32 row) const {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  // The outermost ring counts as solid whatever blocks it holds. In a map 48 wide, columns 0 and
  // 47 are solid and only 1 to 46 are looked up.
  if (column <= 0 || row <= 0 || column > width - 2 || row > height - 2) return true;
  return BlockInfoOrEmpty(GetBlock(column, row)).solid != 0;
}

// The cell itself must be free of water and laser beams, and the block below must give support.
// Column 0 and row 0 are refused outright.
bool MapNode::CanStandAt(i32 column, i32 row) const {
  if (column <= 0 || row <= 0 || u32(column) >= GetWidth() || u32(row) >= GetHeight()) return false;
  const u8 id = GetBlock(column, row);
  if (IsWaterBlock(id) || IsLaserBeamBlock(id)) return false;
  return IsStandingSupportBlock(GetBlock(column, row + 1));
}

// Both cells have a say: the one below must not forbid drops, and the cell itself must allow them.
bool MapNode::IsClearForDrop(i32 column, i32 row) const {
  if (IsNoDropBelowBlock(GetBlock(column, row + 1))) return false;
  return IsDropCellBlock(GetBlock(column, row));
}

bool MapNode::IsBlock117Or118At(f32 x, f32 y) const {
  const u8 id = GetBlock(FloorToCell(x), FloorToCell(y));
  return id == 117 || id == 118;
}

bool MapNode::IsHazardNear(f32 x, f32 y, bool facingRight) const {
  const i32 r = FloorToCell(y), c = FloorToCell(x);
  const i32 ahead = facingRight ? c + 1 : c - 1;
  return IsHazardCell(c, r - 1) || IsHazardCell(c, r - 2) || IsHazardCell(ahead, r - 2);
}

// The same idea with a longer reach: rows 1 to 3 up in its own column, 2 to 6 up one column ahead,
// and 5 and 6 up two columns ahead, so the scanned area rises with distance.
bool MapNode::IsHazardNearTall(f32 x, f32 y, bool facingRight) const {
  const i32 r = FloorToCell(y), c = FloorToCell(x);
  const i32 step = facingRight ? 1 : -1;
  for (i32 dr = 1; dr <= 3; ++dr)
    if (IsHazardCell(c, r - dr)) return true;
  for (i32 dr = 2; dr <= 6; ++dr)
    if (IsHazardCell(c + step, r - dr)) return true;
  return IsHazardCell(c + 2 * step, r - 5) || IsHazardCell(c + 2 * step, r - 6);
}

// True for a beam hazard in the cell itself or a sink block directly under it.
bool MapNode::IsBeamHazardOrSink(i32 column, i32 row) const {
  return IsBeamHazardBlock(GetBlock(column, row)) || IsSinkBelowBlock(GetBlock(column, row + 1));
}

bool MapNode::IsHazardOrSinkAt(i32 index) const {
  const u32 width = GetWidth();
  // The width is tested for 0 before it is used as a divisor, and an index outside the grid
  // reports no hazard.
  if (index < 0 || width == 0 || u32(index) >= width * GetHeight()) return false;
  return IsBeamHazardOrSink(i32(u32(index) % width), i32(u32(index) / width));
}

bool MapNode::IsHazardBelowAhead(f32 x, f32 y, bool facingRight) const {
  const i32 r = FloorToCell(y), c = FloorToCell(x);
  const i32 step = facingRight ? 1 : -1;
  if (IsBeamHazardOrSink(c + step, r)) return true;
  // Cells two and three columns ahead, when they are inside the map.
  for (i32 k = 2; k <= 3; ++k) {
    const i32 col = c + k * step;
    // The inside test must come before the index is formed. In a map 48 wide, column 49 of row 3
    // would give index 193, which is column 1 of row 4, and a cell on the far side would be tested
    // instead.
    if (IsInsideMap(col, r) && IsHazardOrSinkAt(i32(CellIndex(col, r)))) return true;
  }
  return false;
}
