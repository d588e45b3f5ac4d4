// The receiving side of the map records: another machine's map takes the host's whole map, its
// changed blocks, decorations, lobby doors and door levels, gem arrivals and checkpoint times, and
// shows and plays each block change itself. Every record is checked against the sizes and ranges of
// the map before anything of it is used.
#include <cstring>

#include "Core/Log.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/Map/BackgroundNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Effects/EffectNode.h"
#include "Nodes/GameNodes/Objects/Effects/MovingEffects.h"
#include "Nodes/GameNodes/Objects/Effects/ScreenEffects.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Effects/ScreenEffectPieces.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/CheckpointPieces.h"
#include "Pieces/World/DoorPieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/MechanismPieces.h"

namespace {

// Highest block id taken from the network. One id above it, whether in a grid, a decoration or a
// block change, makes the receiver drop the whole record.
constexpr u32 kMaxBlockId = 229;
constexpr u32 kWholeMapHead = MapNode::kMapRecordHeadSize + kMapHeaderSize;  // 28
// The level id travels as 16 bits and is read back signed, so the bytes FF FF mean -1, which lies
// inside this range.
constexpr i32 kLowestLevelId = -6;
constexpr i32 kHighestLevelId = 14;
constexpr i32 kGemSound = 61, kBlueGemSound = 62, kRedGemSound = 63, kPressSound = 106, kExplodeSound = 105;
constexpr i32 kCatapultArmSound = 107, kCatapultLaunchSound = 108, kRiddleTouchSound = 109, kRiddleSolveSound = 110;
constexpr i32 kCheckpointSound = 123, kGateSound = 122, kDecolorizerSound = 135, kPipeSound = 139;

// Both readers assemble the value byte by byte, low byte first, so a field may sit at an odd
// address: the bytes 2C 01 read as 300.
u16 U16At(const u8* p) { return u16(p[0] | (p[1] << 8)); }
u32 U32At(const u8* p) { return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24); }

// A MapData header and grid the map can take: a size inside the map's room, a known game mode, a
// checkpoint 0..15, and every cell a block id.
bool IsSoundMapData(const u8* data, u32 available) {
  // The width and height bytes lie inside the header, so this test has to come before they are
  // read.
  if (available < kMapHeaderSize) return false;
  const u32 width = data[kMapWidthByte], height = data[kMapHeightByte];
  if (width == 0 || height == 0 || width > kMapMaxWidth || height > kMapMaxHeight) return false;
  if (kMapHeaderSize + width * height > available) return false;
  if (data[kMapGameModeByte] >= kGameModeCount || data[kMapCheckpointByte] > MapNode::kMaxCheckpoints) return false;
  for (u32 i = 0; i < width * height; ++i)
    if (data[kMapHeaderSize + i] > kMaxBlockId) return false;
  return true;
}

}  // namespace

// Each record kind keeps its own last sequence number, so a burst of one kind does not make
// another look old. The first record of a kind is taken whatever its number and becomes the
// baseline. Callers ask only after the record has passed its other checks, because accepting uses
// up the number: a malformed record must not make a good one that follows look stale.
bool MapNode::AcceptMapSequence(u32 kind, u8 sequence) {
  ReceiveState& state = m_Receive[kind];
  if (!state.m_Accepted) {
    state.m_Accepted = 1;
    state.m_LastSequence = sequence;
    return true;
  }
  return AcceptSequence(&state.m_LastSequence, sequence, RecordLog(m_Context.game));
}

// The registry files objects by id, so the map leaves it under the old id before the heads change
// and enters again under the new one. All seven heads must carry the same id; a new record kind
// has to join this list. The 5 and 0 repeat the update and render priorities given in the
// constructor.
void MapNode::TakeNetId(u32 id) {
  if (id == m_Record.m_Head.m_NetId) return;
  GameNode* game = m_Context.game;
  if (game) game->UnregisterObject(this);
  for (NetObjectRecord* head : {&m_Record.m_Head, &m_BlockChangeRecord.m_Head, &m_DecorationRecord.m_Head,
                                &m_DoorListRecord.m_Head, &m_DoorLevelRecord.m_Head, &m_GemCellRecord.m_Head,
                                &m_CheckpointRecord.m_Head})
    head->m_NetId = id;
  if (game && game->RegisterObject(this, 5, 0) != 0)
    game->NetLog().Error("MapNode: the map could not register again under the host's id %08x\n", id);
}

// Sorts an incoming record by its kind. Whole maps and block changes have their own functions, the
// smaller kinds are handled here. A check that fails returns before the map is touched, so a
// record takes effect completely or not at all.
void MapNode::ProcessMsg(const u8* record, u32 size) {
  NetMsgHeader head;
  if (!ReadNetMsgHeader(record, size, &head) || head.m_Type != kMapNodeType) return;
  const u32 length = head.Length();
  if (length < kMapRecordHeadSize - 4) return;
  const u32 kind = head.Kind();
  const u32 total = CellCount();
  switch (kind) {
    case 0: ReceiveWholeMap(record, length); return;
    case 1: ReceiveBlockChanges(record, length); return;
    case 2: {
      if (length < 12) return;
      const u32 n = U32At(record + 8);
      // The count is held against its limit first, which keeps 12 + 4 * n from wrapping round.
      // Three decorations need 24 bytes.
      if (n > kMaxDecorations || 12 + 4 * n > length) return;
      // Entries are measured against the size the map has now. A list meant for a larger map that
      // has not arrived yet is therefore dropped, and its sequence number stays unused.
      for (u32 i = 0; i < n; ++i) {
        const u8* e = record + 12 + 4 * i;
        if (e[0] >= GetWidth() || e[1] >= GetHeight() || e[2] > kMaxBlockId) return;
      }
      if (!AcceptMapSequence(2, head.m_Sequence)) return;
      // Copies the sender's head, the count and n entries. Entries past n keep older bytes, so
      // readers must go by the count.
      std::memcpy(&m_DecorationRecord, record, 12 + 4 * n);
      return;
    }
    case 3: {
      if (length < 28) return;
      const u32 n = U32At(record + 8);
      // The fixed part takes 28 bytes and each door adds 32, so two doors need 92.
      if (n > kMaxDoors || 28 + 32 * n > length) return;
      if (!AcceptMapSequence(3, head.m_Sequence)) return;
      // Cleared first, so that a shorter list leaves nothing behind from a longer one before it.
      m_DoorListRecord = DoorListRecord{};
      std::memcpy(&m_DoorListRecord, record, 28 + 32 * n);
      const GameSetup* setup = m_Context.game ? m_Context.game->GetSetup() : nullptr;
      const bool community = setup && setup->m_GameType == kGameTypeCommunity;
      for (u32 door = 0; door < n; ++door) {
        // The mode is signed. A negative one is shown as 0, since converting it straight to u32
        // would give a huge number.
        const i8 mode = m_DoorListRecord.m_GameModes[door];
        if (DoorPiece* piece = m_Art.doors[door]) piece->ShowGemStrawberry(u32(mode < 0 ? 0 : mode), community ? 1 : 0);
      }
      return;
    }
    case 4: {
      // This also keeps length - 12 below from wrapping to a huge size.
      if (length < 12 + kMapHeaderSize) return;
      const u32 door = U32At(record + 8);
      if (door >= kMaxDoors || !IsSoundMapData(record + 12, length - 12)) return;
      if (!AcceptMapSequence(4, head.m_Sequence)) return;
      const u8* data = record + 12;
      // Only the header and the cells in use are copied, not the full room of the slot. The
      // picture is built afterwards, from the stored copy, and the ready mark drops to 0 if that
      // build fails.
      std::memcpy(m_DoorLevels[door], data, kMapHeaderSize + u32(data[kMapWidthByte]) * data[kMapHeightByte]);
      m_DoorPictureReady[door] = BuildDoorPicture(m_DoorLevels[door], door) ? 1 : 0;
      return;
    }
    case 5: {
      if (length < sizeof(GemCellRecord)) return;
      const u32 cell = U32At(record + 8);
      if (cell >= total) return;
      std::memcpy(&m_GemCellRecord, record, sizeof m_GemCellRecord);
      // The cell number counts along the rows: in a map 48 wide, cell 100 is column 4, row 2.
      MakeEffect<YellowGemFlyInNode>(MemTag::Default, m_Context, cell % GetWidth(), cell / GetWidth());
      return;
    }
    case 6: {
      if (length < sizeof(CheckpointTimeRecord)) return;
      const u16 seconds = U16At(record + 8);
      const u32 checkpoint = record[10], team = record[11];
      // Here the checkpoint is an array index, so it must stay below kMaxCheckpoints, while the
      // checkpoint byte of a map header may equal it.
      if (checkpoint >= kMaxCheckpoints || team >= 2) return;
      m_Checkpoints[checkpoint].teamTimes[team] = seconds;
      return;
    }
    default: return;
  }
}

// Acts only on flags that go from clear to set: with 0x01 stored and 0x03 arriving, just 0x02 has
// started. It compares against the stored byte, so callers must run it before they store the new
// flags; otherwise nothing would ever seem to start.
void MapNode::StartFlagAnimations(u8 newFlags) {
  const u8 old = m_Record.m_MapData[kMapFlagsByte];
  const u8 started = u8(newFlags & ~old);
  const AssetFactory* f = g_AssetFactory;
  if (started & kMapFlagColourRemoval) {
    if (DecolorizerPiece* piece = f ? f->GetDecolorizerPiece() : nullptr) piece->SetDecolorizerFrameTo0();
    PlaySfxIfEnabled(kDecolorizerSound);
  }
  if (started & kMapFlagColourSecondPhase)
    if (Round2Piece* piece = f ? f->GetRound2Piece() : nullptr) piece->SetRound2FrameTo0();
  if (started & kMapFlagGemFight)
    if (GoldenHatFightPiece* piece = f ? f->GetGoldenHatFightPiece() : nullptr) piece->SetMainFrameTo0();
}

// Works in a fixed order: check the record, compare it with the map still held here, show the
// differences or tear the old level down, then copy the new bytes and rebuild from them. The
// comparisons need the old header and grid, so nothing may be copied earlier.
void MapNode::ReceiveWholeMap(const u8* record, u32 length) {
  if (length < kWholeMapHead) return;
  const i16 levelId = i16(U16At(record + 8));
  if (levelId < kLowestLevelId || levelId > kHighestLevelId) return;
  const u8* data = record + kMapRecordHeadSize;
  if (!IsSoundMapData(data, length - kMapRecordHeadSize)) return;
  if (!AcceptMapSequence(0, record[3])) return;
  const u32 width = data[kMapWidthByte], height = data[kMapHeightByte];
  const u32 size = kWholeMapHead + width * height;
  const u8 flags = u8(data[kMapFlagsByte] & kMapFlagsStoredMask);
  GameNode* game = m_Context.game;
  const GameSetup* setup = game ? game->GetSetup() : nullptr;

  // Before the first level is loaded, an equal id still counts as a change, because the
  // constructor's placeholder carries the id -1.
  const bool levelChanged = m_Loaded == 0 || levelId != m_Record.m_LevelId;
  // The resend flag forces a full rebuild even when the level id is the same.
  const bool reload = levelChanged || (flags & kMapFlagResendPending);
  if (levelChanged && game) {
    if (data[kMapGameModeByte] == kGameModeChallenge && setup && setup->m_GameType != kGameTypeMainStory)
      game->StartChallengeRound();
    else
      game->ReturnAllPlayersToPlay();
  }
  const bool sameSize = width == GetWidth() && height == GetHeight();
  // Same level and same size: only the cells that differ are played. The grid keeps its old blocks
  // until the copy below, so neighbour lookups in OnRemoteBlockChange see the old map here.
  if (!reload && sameSize) {
    m_SoundPlayedThisRecord[0] = m_SoundPlayedThisRecord[1] = 0;
    for (u32 row = 0; row < height; ++row)
      for (u32 column = 0; column < width; ++column) {
        const u32 cell = row * width + column;
        const u8 next = data[kMapHeaderSize + cell];
        if (*Cell(cell) != next) OnRemoteBlockChange(i32(column), i32(row), *Cell(cell), next);
      }
    StartFlagAnimations(flags);
  } else if (reload) {
    StopFanSounds();
    if (game) game->DeleteLevelObjects();
    ReleaseDoorPictures();
    m_Record.m_LevelId = levelId;
    if (m_Background) {
      // The values come from the received header, because this map's own header still describes
      // the old level at this point.
      m_Background->SetBackground(data[kMapPatternByte], width, height, data[kMapGradientByte], 0);
      const u32 foreground = data[kMapForegroundByte];
      m_Background->SetFrame(foreground == 39 || foreground == 40 || foreground == 42 ? 1 : 0);
    }
    if (game) game->SetLevelEndTime(f32(GetDefaultLevelTime(data)));
    SetupLobbyDoors(data, levelId);
    // The door search in OnRemoteBlockChange runs only up to this count.
    if (levelId != GameNode::kLobbyLevel && levelId != GameNode::kStoreLevel) m_DoorCount = 0;
  }

  u32 id = 0;
  std::memcpy(&id, record + 4, sizeof id);
  TakeNetId(id);
  // Only the level's own bytes are taken; this map's record head stays its own.
  m_Record.m_LevelId = levelId;
  m_Record.m_FrameCounter = U16At(record + 10);
  std::memcpy(m_Record.m_MapData, data, kMapHeaderSize + width * height);
  // The copy above brought the flags byte as it was sent; this puts the masked value back in its
  // place.
  m_Record.m_MapData[kMapFlagsByte] = flags;
  m_Record.m_Head.m_Header.SetLength(size);
  // A new size calls for a rebuild even where reload is false, since per-cell state kept for the
  // old grid no longer fits.
  if (!sameSize) {
    (void)SetMapSize(width, height);  // checked above: always a size the map can take
    BuildLevel(false, levelChanged);
    ResetCellArrays();
  } else if (reload) {
    BuildLevel(false, levelChanged);
    ResetCellArrays();
  }
  // Once either colour flag is set, cells other than 223 and 224 lose their timer and owner. The
  // array must cover the whole grid before it is indexed, and the owner array may be absent.
  if (GetGameMode() == kGameModeColour && (flags & (kMapFlagColourRemoval | kMapFlagColourSecondPhase)) &&
      m_ColourCells && m_CellArraySize >= CellCount()) {
    for (u32 i = 0; i < CellCount(); ++i) {
      const u8 block = *Cell(i);
      if (block != 223 && block != 224) {
        m_ColourCells[i].timer = 0;
        if (m_ColourOwners) m_ColourOwners[i] = 0xFFFFFFFFu;
      }
    }
  }
  m_FramesSinceFull = 0;
}

// The record has 13 fixed bytes, then three for each change: a 16-bit cell and a block id, so four
// changes need 25. All changes are checked in a first pass and applied in a second, so a bad last
// entry cannot leave the map half changed. Until a level is loaded the record is dropped.
void MapNode::ReceiveBlockChanges(const u8* record, u32 length) {
  if (length < 13 || !m_Loaded) return;
  const u32 n = record[10];
  const u32 total = CellCount();
  if (n > kMaxBlockChanges || 13 + 3 * n > length || record[11] > kMaxCheckpoints) return;
  for (u32 i = 0; i < n; ++i) {
    const u8* change = record + 13 + 3 * i;
    if (U16At(change) >= total || change[2] > kMaxBlockId) return;
  }
  if (!AcceptMapSequence(1, record[3])) return;
  m_Record.m_FrameCounter = U16At(record + 8);
  m_Record.m_MapData[kMapCheckpointByte] = record[11];
  const u8 flags = u8(record[12] & kMapFlagsStoredMask);
  u8& mapFlags = m_Record.m_MapData[kMapFlagsByte];
  // The flags are stored in two steps. The resend bit goes in first; the others wait until
  // StartFlagAnimations has compared them with their old values.
  mapFlags = u8((mapFlags & ~kMapFlagResendPending) | (flags & kMapFlagResendPending));
  StartFlagAnimations(flags);
  mapFlags = u8((mapFlags & kMapFlagResendPending) | (flags & ~kMapFlagResendPending));
  m_SoundPlayedThisRecord[0] = m_SoundPlayedThisRecord[1] = 0;
  const u32 width = GetWidth();
  for (u32 i = 0; i < n; ++i) {
    const u8* change = record + 13 + 3 * i;
    const u32 cell = U16At(change);
    const u8 next = change[2];
    u8& block = *Cell(cell);
    // A cell that already shows the block is skipped, so a repeated change does not play its
    // effect again.
    if (block == next) continue;
    // Runs before the cell is written, so the old block is still known. Changes earlier in the
    // record are already in the grid, and neighbour lookups see them.
    OnRemoteBlockChange(i32(cell % width), i32(cell / width), block, next);
    block = next;
  }
}

// Shows one cell's change in two independent steps: the old block decides what is played for
// something that went away, the new block what is shown for something that appeared. It never
// writes the grid; the callers do that afterwards.
void MapNode::OnRemoteBlockChange(i32 column, i32 row, u8 oldBlock, u8 newBlock) {
  if (!IsInGrid(column, row)) return;
  const f32 x = f32(column), y = f32(row);
  const u32 cell = CellIndex(column, row);
  GameNode* game = m_Context.game;
  auto sound = [&](i32 id) { PlayCellSound(x, y, id); };

  switch (oldBlock) {
    case 29: case 30: case 129:
      sound(kGemSound);
      MakeEffect<GemFlashFXNode>(MemTag::Default, m_Context, x, y, u32(0));
      break;
    case 31: case 32: case 131:
      sound(kGemSound);
      MakeEffect<GemFlashFXNode>(MemTag::Default, m_Context, x, y, u32(2));
      if (game) game->PlayAnyQuip();
      break;
    case 130: case 133:
      sound(kBlueGemSound);
      MakeEffect<GemFlashFXNode>(MemTag::Default, m_Context, x, y, u32(oldBlock == 130 ? 1 : 4));
      break;
    case 132:
      sound(kRedGemSound);
      MakeEffect<GemFlashFXNode>(MemTag::Default, m_Context, x, y, u32(3));
      if (game) game->PlayAnyQuip();
      break;
    default:
      if (oldBlock >= 92 && oldBlock <= 99) sound(kPressSound);
      break;
  }

  // The three finders match a piece by its cell number and return null when none is there, so each
  // use tests the result. A catapult's place in m_Catapults is also its place in the art array.
  auto catapult = [&]() -> CatapultPiece* {
    for (u32 i = 0; i < m_CatapultCount; ++i)
      if (m_Catapults[i].cell == cell) return m_Art.catapults[i];
    return nullptr;
  };
  auto door = [&]() -> DoorPiece* {
    for (u32 d = 0; d < m_DoorCount && d < kMaxDoors; ++d)
      if (m_DoorCells[d] == cell) return m_Art.doors[d];
    return nullptr;
  };
  auto button = [&]() -> ReleaseButtonPiece* {
    // Searches the button lists of each trigger team; the cast relies on those lists holding
    // release buttons only.
    for (TriggerTeam& t : m_Triggers)
      if (auto* piece = static_cast<ReleaseButtonPiece*>(t.buttons.Find(cell))) return piece;
    return nullptr;
  };
  switch (newBlock) {
    case 72:
      if (auto* piece = static_cast<ExplodingBlockPiece*>(m_Crumbling.Find(cell))) piece->StartExploding();
      sound(kExplodeSound);
      break;
    case 75:
      if (auto* piece = static_cast<ExplodingBlockPiece*>(m_Crumbling.Find(cell))) piece->StartGrow();
      break;
    case 100: case 103:
      if (CatapultPiece* piece = catapult()) piece->ShowIdle();
      break;
    case 101: case 104:
      if (CatapultPiece* piece = catapult()) piece->StartActivated();
      sound(kCatapultArmSound);
      break;
    case 102: case 105:
      if (CatapultPiece* piece = catapult()) piece->StartLaunch();
      sound(kCatapultLaunchSound);
      break;
    case 106: case 107:
      // The loop runs on after a match. The sound comes after it, so it plays once however many
      // entries share the cell.
      for (u32 i = 0; i < m_CheckpointCount; ++i) {
        if (m_Checkpoints[i].cell != cell) continue;
        if (CheckpointPiece* piece = m_Art.checkpoints[i]) {
          if (newBlock == 106) piece->Reset();
          else piece->Activate();
        }
      }
      if (newBlock == 107) sound(kCheckpointSound);
      break;
    case 108:
      if (DoorPiece* piece = door()) piece->StartClosing();
      break;
    case 109:
      if (DoorPiece* piece = door()) piece->StartOpening();
      break;
    case 110:
      if (DoorPiece* piece = door()) piece->SetMainFrameTo3();
      break;
    case 117: case 118:
      if (m_Art.bossDoor) m_Art.bossDoor->ForceOpenCloseFrame1();
      break;
    case 119:
      if (m_Art.bossDoor) m_Art.bossDoor->SetOpenCloseFrameTo0();
      break;
    case 196: case 197:
      if (ReleaseButtonPiece* piece = button()) piece->SetButtonFrameTo1();
      break;
    case 226: case 227:
      if (ReleaseButtonPiece* piece = button()) piece->Press();
      break;
    // A trigger block back in its cell (198, 199) reappears; one that has gone (228, 229) vanishes.
    case 198: case 199: MakeEffect<TriggerBlockFXNode>(MemTag::Default, m_Context, x, y, false); break;
    case 228: case 229: MakeEffect<TriggerBlockFXNode>(MemTag::Default, m_Context, x, y, true); break;
    // Each of these four ids looks at one neighbour: right, left, below or above. When a run of
    // cells changes together, only the one beside the matching block sounds.
    case 207: if (GetBlock(column + 1, row) == 37) sound(kPipeSound); break;
    case 211: if (GetBlock(column - 1, row) == 35) sound(kPipeSound); break;
    case 215: if (GetBlock(column, row + 1) == 38) sound(kPipeSound); break;
    case 219: if (GetBlock(column, row - 1) == 36) sound(kPipeSound); break;
    case 223: case 224:
      // A timer that is already running is not restarted. The flags read are the stored ones:
      // already new during a block change record, still old during a whole map.
      if (GetGameMode() == kGameModeColour &&
          !(m_Record.m_MapData[kMapFlagsByte] & (kMapFlagColourRemoval | kMapFlagColourSecondPhase)) && m_ColourCells &&
          cell < m_CellArraySize && m_ColourCells[cell].timer == 0)
        m_ColourCells[cell].timer = 1;
      break;
    case 225: sound(kGateSound); break;
    default:
      // Twelve ids form three groups of four: 76 to 79 plain, 80 to 83 touched, 84 to 87 solved.
      // The offset in the group is the face, so 82 is face 2, touched.
      if (newBlock >= 76 && newBlock <= 87) {
        RiddleRecord* riddle = FindRiddleBlock(cell);
        RiddleBlockPiece* piece = riddle ? riddle->piece : nullptr;
        if (newBlock <= 79) {
          if (piece) piece->SetFace(u32(newBlock - 76));
        } else if (newBlock <= 83) {
          if (piece) {
            piece->SetFace(u32(newBlock - 80));
            piece->StartTouched();
          }
          // Several riddle blocks may change in one record; the mark lets the sound play once, and
          // each record clears it before its changes.
          if (!m_SoundPlayedThisRecord[0]) sound(kRiddleTouchSound);
          m_SoundPlayedThisRecord[0] = 1;
        } else {
          if (piece) {
            piece->SetFace(u32(newBlock - 84));
            piece->ShowSolved();
          }
          if (!m_SoundPlayedThisRecord[1]) sound(kRiddleSolveSound);
          m_SoundPlayedThisRecord[1] = 1;
        }
      }
      break;
  }
}
