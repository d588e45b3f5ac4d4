// The built-in levels with negative ids (the lobby -3, the store -4, the boss halls -5 and -6): how
// their maps are chosen, the lobby's doors (which open the playlist's levels and unlock as levels
// are done), the store's trading posts, gates, prize wheels and speech bubbles, where players enter
// the lobby, and the per-frame steps of the lobby, the store and the story hubs.
#include <cstring>

#include "Core/Log.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Effects/MovingEffects.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/PositionalSound.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/SaveDataManager.h"
#include "Online/TaskQueue.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/BackdropHubPieces.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/Backdrops/BackdropStorePiece.h"
#include "Pieces/Creatures/AIMonsterPiece.h"
#include "Pieces/Creatures/AISandwichPiece.h"
#include "Pieces/Creatures/CreaturePieces.h"
#include "Pieces/Effects/AurasPiece.h"
#include "Pieces/Effects/FXPieces.h"
#include "Pieces/Effects/ScreenEffectPieces.h"
#include "Pieces/Effects/SparklePieces.h"
#include "Pieces/Hud/ActNameSignPiece.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"
#include "Pieces/Objects/TurretPieces.h"
#include "Pieces/Objects/VehiclePieces.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/DecorPieces.h"
#include "Pieces/World/DoorPieces.h"
#include "Pieces/World/DoorSignPiece.h"
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/MechanismPieces.h"
#include "Pieces/World/StorePieces.h"
#include "Pieces/World/TarPieces.h"
#include "Pieces/World/TeleportPieces.h"
#include "Pieces/World/TradingPostPieces.h"
#include "Pieces/World/TutorialPieces.h"
#include "Pieces/World/WaterPieces.h"

namespace {

constexpr i16 kLobbyLevel = -3;
constexpr i16 kStoreLevel = -4;
// In the story lobby this slot is drawn by m_Art.bossDoor and uses blocks 117 to 119, while the
// other slots use a DoorPiece and blocks 108 to 110.
constexpr u32 kBossDoorSlot = 9;
constexpr u32 kSharedBossSlot = 10;  // the story lobby's slot that shares the boss door's cell
constexpr u32 kStoryLastSlot = 14;
constexpr u32 kStoreBackdrop = 1;
// Task types are numbered separately for each kind of queue: 1 and 2 mean these steps in
// m_StoreQueues, and the two unlock kinds below in m_DoorTasks.
constexpr u32 kTaskTurnWheel = 1;
constexpr u32 kTaskFreePrisoner = 2;
constexpr u32 kTaskUnlockDoor = 1;
constexpr u32 kTaskUnlockBossDoor = 2;
constexpr i32 kDoorUnlockSound = 134;
constexpr i32 kMarqueeSound = 24;
constexpr i32 kStoreSpeechSound = 27;
// Speech timers count down, so the higher number comes first: the sound plays as the count reaches
// 970 and the bubble hides at 500. The remaining 500 frames are a pause, since a bubble can start
// again only at 0.
constexpr u32 kSpeechSoundAt = 970;
constexpr u32 kSpeechHideAt = 500;

// Door slot cells of the lobbies (row x width + column of the lobby map).
constexpr u32 kStoryDoorCells[MapNode::kMaxDoors] = {671, 674, 677, 688, 691, 694, 382, 379,
                                                     376, 371, 371, 365, 362, 359, 0};
// The first six cells equal those of the story table and the rest differ. No cell repeats here,
// whereas the story table gives 371 to both slot 9 and slot 10.
constexpr u32 kOtherDoorCells[MapNode::kMaxDoors] = {671, 674, 677, 688, 691, 694, 385, 382,
                                                     379, 373, 370, 367, 361, 358, 355};

// Strictly inside a box in map units.
bool Inside(f32 x, f32 y, f32 x0, f32 x1, f32 y0, f32 y1) { return x > x0 && x < x1 && y > y0 && y < y1; }

// A missing game or setup counts as not being story play, so callers that get true may use the
// game pointer without testing it again.
bool IsStoryPlay(const GameNode* game) {
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  return setup && setup->m_IsStory;
}

}  // namespace

// ---- loading a built-in level ----

void MapNode::LoadLobbyLevel(i16 levelId, i32 chapter) {
  // Choosing the map comes first and changes nothing in the node. Once SetMapData has accepted the
  // map, the door and trading post tables are rebuilt from it and from the playlist, so they must
  // not be filled before that call.
  const AssetFactory* f = g_AssetFactory;
  GameNode* game = m_Context.game;
  GameDataFile* record = nullptr;
  if (f) {
    switch (levelId) {
      case -6: record = f->GetVaultBossHallMap(); break;
      case -5: record = f->GetBossHallMap(); break;
      case kStoreLevel: record = f->GetStoreLobbyMap(); break;
      case kLobbyLevel: {
        const GameSetup* setup = game ? game->GetSetup() : nullptr;
        switch (chapter) {
          case 0: record = f->GetChapter1LobbyMap(); break;
          case 1: record = f->GetChapter2LobbyMap(); break;
          case 2: record = f->GetChapter3LobbyMap(); break;
          case 3: record = f->GetChapter4LobbyMap(); break;
          case 4: record = f->GetChapter5LobbyMap(); break;
          case 5: record = f->GetChapter6LobbyMap(); break;
          case 6: record = f->GetChapter7LobbyMap(); break;
          case 7: record = f->GetChapter8LobbyMap(); break;
          default:
            // A chapter outside 0 to 7 lands here. The story checks come before the game type
            // check, so a community or featured story gets its own lobby even if its setup also
            // carries one of those two game types.
            if (game && game->IsCommunityStory())
              record = f->GetStoryUGCLobbyMap();
            else if (game && game->IsFeaturedStory())
              record = f->GetFeatureStoryLobbyMap();
            else if (setup && (setup->m_GameType == kGameTypeFeatured || setup->m_GameType == kGameTypeCommunity))
              record = f->GetFeatureArenaLobbyMap();
            else
              record = f->GetArenaLobbyMap();
            break;
        }
        break;
      }
      // An id without a built-in map leaves the current level as it is.
      default: return;
    }
  }
  if (!record) return;
  if (!record->Data() || record->Size() == 0) {
    LogError("Failed to load lobby data!!!\n");
    return;
  }
  // A nonzero result ends the load before the counts below are reset.
  if (SetMapData(record->Data(), record->Size(), levelId, false, nullptr) != 0) return;

  m_LevelCount = game ? game->GetPlaylistLevelCount() : 0;
  // Door numbers index arrays with kMaxDoors entries, so a longer playlist is cut to that many
  // doors.
  if (m_LevelCount > kMaxDoors) m_LevelCount = kMaxDoors;
  m_DoorCount = 0;
  m_TradingPostCount = 0;
  m_LobbyAllDoorsSent = 0;
  m_LobbyNextDoor = 0;

  const u32 width = GetWidth(), height = GetHeight(), total = CellCount();
  if (levelId == kStoreLevel) {
    // Posts are numbered from the last row towards row 1, left to right, with row 0 left out.
    // SetupLobbyDoors scans in the same order, so a post gets the same index, and thus the same
    // piece, from either method.
    for (u32 row = height - 1; row >= 1 && m_TradingPostCount < kMaxTradingPosts; --row) {
      for (u32 column = 0; column < width && m_TradingPostCount < kMaxTradingPosts; ++column) {
        if (*Cell(row * width + column) != 186) continue;
        if (TradingPostPiece* piece = m_Art.tradingPosts[m_TradingPostCount]) piece->StopTradeConfirm();
        m_TradingPostCells[m_TradingPostCount++] = row * width + column;
      }
    }
    // Gate 0 starts open when the session is online or more than one human plays; a lone offline
    // player finds it as the map has it.
    if ((m_Context.session && m_Context.session->IsOnline()) || (game && game->CountHumanPlayers() > 1)) OpenGate(0);
    m_DoorListRecord.m_Count = m_LevelCount;
    return;
  }
  if (levelId != kLobbyLevel) {
    m_DoorListRecord.m_Count = m_LevelCount;
    return;
  }

  const bool story = IsStoryPlay(game);
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  const u8 community = (setup && setup->m_GameType == kGameTypeCommunity) ? 1 : 0;
  const u32* table = story ? kStoryDoorCells : kOtherDoorCells;
  // Walks the fixed slots and gives each usable one the next playlist level. With 6 levels in
  // story play, slots 0 to 5 become doors 0 to 5 and the cells of later slots are cleared to 0.
  for (u32 slot = 0; slot < kMaxDoors; ++slot) {
    const u32 cell = table[slot];
    // Slot cells are fixed; a lobby map too small for one of them has no such door.
    const bool inGrid = cell < total;
    if (m_DoorCount >= m_LevelCount) {
      if (inGrid) *Cell(cell) = 0;
      continue;
    }
    // Outside story play a slot counts only if the map has a closed door (108) there. A skipped
    // slot uses up no level: if slot 2 has no door, slot 3 becomes door 2. Story play skips none,
    // so there door and slot numbers are equal.
    if (!story && (!inGrid || *Cell(cell) != 108)) continue;
    const u32 door = m_DoorCount;
    m_DoorCells[door] = cell;
    const i32 gameMode = game ? game->GetPlaylistLevelGameMode(i32(door)) : 0;
    if (DoorPiece* piece = m_Art.doors[door]) {
      // A negative game mode is shown as 0 here, but the door list record below keeps the original
      // number.
      if (story || inGrid) piece->ShowGemStrawberry(u32(gameMode < 0 ? 0 : gameMode), community);
      if (!story) piece->ShowClosed();
    }
    // Story doors start locked: 110 for a normal door, 119 for the boss door. Unlocking turns them
    // into 108 and 117, and OpenDoor then turns those into 109 and 118. The shared slot writes no
    // block, so it does not replace the boss door's 119 with 110.
    if (story && inGrid) {
      if (slot == kBossDoorSlot) {
        if (m_Art.bossDoor) m_Art.bossDoor->SetOpenCloseFrameTo0();
        *Cell(cell) = 119;
      } else if (slot != kSharedBossSlot) {
        *Cell(cell) = 110;
        if (DoorPiece* piece = m_Art.doors[door]) piece->SetMainFrameTo3();
      }
    }
    m_DoorListRecord.m_GameModes[door] = i8(gameMode);
    std::memset(m_DoorListRecord.m_Names[door], 0, sizeof(m_DoorListRecord.m_Names[door]));
    // The copy takes the whole fixed-size field rather than stopping at a terminator, so the name
    // must come from a buffer at least that long. A door without a name keeps the zeros written
    // above.
    if (const char16_t* name = game ? game->GetPlaylistLevelName(i32(door)) : nullptr)
      std::memcpy(m_DoorListRecord.m_Names[door], name, sizeof(m_DoorListRecord.m_Names[door]));
    m_DoorPictureReady[door] = 0;
    if (const PlaylistLevelRecord* entry = game ? game->GetPlaylistLevelEntry(i32(door)) : nullptr) {
      // The stored size comes from the playlist record, so it is limited to the capacity of the
      // data array before it is used as a read length.
      const u32 size = entry->m_Size < kPlaylistLevelDataSize ? entry->m_Size : kPlaylistLevelDataSize;
      // The picture is marked ready only if the level data translates and the picture is then
      // built from it; a failure in either step leaves the flag at 0 but keeps the door.
      if (TranslateMapData(entry->m_Data, size, m_DoorLevels[door], kMapMaxDataSize, false))
        m_DoorPictureReady[door] = BuildDoorPicture(m_DoorLevels[door], door) ? 1 : 0;
    }
    ++m_DoorCount;
  }
  m_Dirty = 1;
  m_DoorListRecord.m_Count = m_LevelCount;
}

// Brings a door's piece in line with its block. Blocks other than 108 to 110 leave the animation
// alone, yet the style is still applied.
void MapNode::SetDoorPiece(u32 door, u8 block, u32 style) {
  DoorPiece* piece = door < kMaxDoors ? m_Art.doors[door] : nullptr;
  if (!piece) return;
  if (block == 108) piece->ShowClosed();
  else if (block == 109) piece->StartOpening();
  else if (block == 110) piece->SetMainFrameTo3();
  piece->SetDoorStyle(style);
}

// Works the opposite way to LoadLobbyLevel: it reads the blocks already in the map data and makes
// the pieces and index tables match them, without changing a block. Doors that are open or locked
// in the data therefore appear so.
void MapNode::SetupLobbyDoors(const u8* mapData, i16 levelId) {
  // A level's doors start without pictures; the doors below build theirs again.
  ReleaseDoorPictures();
  m_DoorCount = 0;
  m_TradingPostCount = 0;
  if (!mapData) return;
  const u32 width = mapData[kMapWidthByte], height = mapData[kMapHeightByte], total = width * height;
  const u8* grid = mapData + kMapHeaderSize;
  // Slot cells are fixed numbers, so a map too small for one reads as empty block 0 instead of
  // past the grid.
  auto blockAt = [&](u32 cell) -> u8 { return cell < total ? grid[cell] : 0; };
  GameNode* game = m_Context.game;

  if (levelId == kLobbyLevel && IsStoryPlay(game)) {
    const u32 backdrop = mapData[kMapBackdropByte];
    // Backdrops 3 to 14 become door styles 1 to 12 (3 gives 1, 14 gives 12); every other backdrop
    // uses style 0.
    const u32 style = (backdrop >= 3 && backdrop <= 14) ? backdrop - 2 : 0;
    for (u32 slot = 0; slot < kMaxDoors; ++slot) {
      const u32 cell = kStoryDoorCells[slot];
      m_DoorCells[slot] = cell;
      const u8 block = blockAt(cell);
      if (slot == kBossDoorSlot) {
        if (BossDoorPiece* boss = m_Art.bossDoor) {
          if (block == 117) boss->SetOpenCloseFrameTo1();
          else if (block == 118) boss->ForceOpenCloseFrame1();
          else if (block == 119) boss->SetOpenCloseFrameTo0();
          boss->SetMainFrame(game && game->GetHubIndex() == 7 ? 1 : 0);
        }
      } else if (slot != kSharedBossSlot) {
        SetDoorPiece(slot, block, style);
      }
    }
    // All slots are counted, even those whose cell holds no door, to keep door number and slot
    // equal. Users of m_DoorCells must therefore check the cell range and the block themselves.
    m_DoorCount = kMaxDoors;
    return;
  }
  if (levelId == kLobbyLevel) {
    for (u32 slot = 0; slot < kMaxDoors; ++slot) {
      const u32 cell = kOtherDoorCells[slot];
      const u8 block = blockAt(cell);
      // All three door states are accepted, because the map may already have been played in. Cells
      // without a door are skipped and later doors move down a number, as in LoadLobbyLevel.
      if (block < 108 || block > 110) continue;
      m_DoorCells[m_DoorCount] = cell;
      SetDoorPiece(m_DoorCount, block, 0);
      ++m_DoorCount;
    }
    return;
  }
  // A height of 0 starts the loop at row 0, which ends it at once; subtracting 1 from an unsigned
  // 0 would wrap to a huge row.
  for (u32 row = height ? height - 1 : 0; row >= 1 && m_TradingPostCount < kMaxTradingPosts; --row) {
    for (u32 column = 0; column < width && m_TradingPostCount < kMaxTradingPosts; ++column) {
      if (grid[row * width + column] != 186) continue;
      if (TradingPostPiece* piece = m_Art.tradingPosts[m_TradingPostCount]) piece->StopTradeConfirm();
      m_TradingPostCells[m_TradingPostCount++] = row * width + column;
    }
  }
}

// ---- doors ----

bool MapNode::FindDoorIndex(u32 cell, u32* index) const {
  // The first match wins, so in the story lobby cell 371 gives slot 9, the boss door, and not slot
  // 10.
  for (u32 i = 0; i < m_DoorCount; ++i) {
    if (m_DoorCells[i] != cell) continue;
    if (index) *index = i;
    return true;
  }
  return false;
}

// Looks for a normal door that is closed or open (108 or 109); locked doors and the boss door's
// blocks do not match. The index is set to -1 first, so it is defined even when the result is
// false.
bool MapNode::FindDoorNear(f32 x, f32 y, i32* index, bool exact) const {
  if (index) *index = -1;
  const i32 c = i32(x), r = i32(y);
  // The loose search covers three columns and three rows, starting at the position's own row: from
  // (10.4, 5.2) it tries columns 9 to 11 in rows 5 to 7. Lower rows and then lower columns are
  // tried first, and the first door found is taken.
  const i32 c0 = exact ? c : c - 1, c1 = exact ? c : c + 1;
  const i32 r1 = exact ? r : r + 2;
  for (i32 row = r; row <= r1; ++row) {
    for (i32 column = c0; column <= c1; ++column) {
      if (!IsInGrid(column, row)) continue;
      const u8 block = GetBlock(column, row);
      if (block != 108 && block != 109) continue;
      u32 door = 0;
      if (!FindDoorIndex(CellIndex(column, row), &door)) continue;
      if (index) *index = i32(door);
      return true;
    }
  }
  return false;
}

// Finds the kHubDoors entry whose box holds this door's standing point in the current hub and
// level, and turns its target into a look. The first fitting entry decides; no entry, or a
// playlist that is not a hub, gives the plain look.
u32 MapNode::HubDoorLook(i32 column, i32 row) const {
  const GameNode* game = m_Context.game;
  if (!game || !game->IsHubPlaylist()) return SteelDoorPiece::kLookPlain;
  const u32 hub = game->GetSettingsHub();
  // Where a body stands in the door's cell.
  const f32 x = f32(column) + 0.5f, y = f32(row) + 0.95f;
  for (const HubDoor& d : kHubDoors) {
    if (d.hub != hub || d.level != GetLevelId() || !(d.x0 < x && x < d.x1 && d.y0 < y && y < d.y1)) continue;
    // Looks are a base value plus an index, so the values of each group must stay consecutive and
    // in chapter order.
    if (d.kind == 1 && d.index >= 0 && u32(d.index) < SteelDoorPiece::kChapters)
      return (d.index == NextHubChapter() ? SteelDoorPiece::kLookNextChapter : SteelDoorPiece::kLookChapter) +
             u32(d.index);
    if (d.kind != 0) return SteelDoorPiece::kLookPlain;
    if (d.index == 0) return SteelDoorPiece::kLookHome;
    if (d.index >= 1 && d.index <= 5) {
      // The arrow points on (right) to a later hall, back (left) to an earlier one.
      const bool right = d.index > GetLevelId();
      // Hall indices 1 to 5 become offsets 0 to 4. From level 2, a door to hall 3 gives
      // kLookHallRight + 2 and a door to hall 1 gives kLookHallLeft + 0.
      return (right ? SteelDoorPiece::kLookHallRight : SteelDoorPiece::kLookHallLeft) + u32(d.index - 1);
    }
    if (d.index >= 7 && d.index <= 10) return SteelDoorPiece::kLookPlayhouse;
    return SteelDoorPiece::kLookPlain;
  }
  return SteelDoorPiece::kLookPlain;
}

// Returns the first chapter that player 0 has not finished. The result is -1 if all are finished,
// and also if the save data is missing or that player is absent or not local; HubDoorLook then
// marks no chapter as next.
i32 MapNode::NextHubChapter() const {
  const GameNode* game = m_Context.game;
  if (!game || !g_SaveDataManager) return -1;
  LivePlayerNode* player = game->GetPlayerByIndex(0);
  if (!player || !IsLocalPlayer(player)) return -1;
  const GameSetup* setup = game->GetSetup();
  const u32 hub = setup ? setup->m_HubIndex : 0;
  const bool solo = game->GetCampaignPlayerMode() == 1;
  // A chapter is finished once its last level (slot 10) holds a result.
  constexpr u32 kLastLevel = 10;
  for (u32 chapter = 0; chapter < SteelDoorPiece::kChapters; ++chapter) {
    const u16 word = g_SaveDataManager->GetLevelProgress(player->ControllerSlot(), chapter, kLastLevel,
                                                         game->IsCoopCampaign() ? 1 : 0, hub);
    // The progress word holds the solo result in its low byte and the other one in its high byte,
    // with the value tested here in the top three bits. For 0x2000 the solo part is 0, so the
    // chapter is unfinished, while the high byte gives 0x20 >> 5 = 1, finished.
    if ((u32(solo ? (word & 0xFF) : (word >> 8)) >> 5) == 0) return i32(chapter);
  }
  return -1;
}

// Opens only doors that are closed but unlocked: 108 becomes 109 and 117 becomes 118. Locked (110,
// 119) and already open doors are ignored. The piece is animated whoever owns the map, but the
// block and the dirty flag change only on the owner.
void MapNode::OpenDoor(i32 door) {
  const i32 level = GetLevelId();
  if (level == kStoreLevel || level == -2 || door < 0 || u32(door) >= m_DoorCount) return;
  const u32 cell = m_DoorCells[door];
  if (cell >= CellCount()) return;
  u8& block = *Cell(cell);
  if (block == 108) {
    if (DoorPiece* piece = m_Art.doors[door]) piece->StartOpening();
    if (m_Owner) {
      block = 109;
      m_Dirty = 1;
    }
  } else if (block == 117) {
    if (m_Art.bossDoor) m_Art.bossDoor->ForceOpenCloseFrame1();
    if (m_Owner) {
      block = 118;
      m_Dirty = 1;
    }
  }
}

// Unlocks a door whose level is done. A flag that has just been set is queued, so that
// LobbyFrameStep can show the unlocking after a delay; an older flag is applied at once, without
// effect or sound, and only by the owner.
void MapNode::OnLevelFlag(u32 door, bool newlySet) {
  if (door >= m_DoorCount || m_DoorCells[door] >= CellCount()) return;
  u8& block = *Cell(m_DoorCells[door]);
  if (newlySet) {
    const u32 kind = block == 110 ? kTaskUnlockDoor : block == 119 ? kTaskUnlockBossDoor : 0;
    if (kind && m_DoorTasks) {
      m_DoorTasks->AddTask(kind, door, 0, 0, 0, 0, 0, 0, 0, 0);
      // Each new task restarts the wait. Two doors queued in the same frame unlock one after the
      // other, kDoorTaskFrames and twice kDoorTaskFrames later.
      m_DoorTaskCountdown = kDoorTaskFrames;
    }
    return;
  }
  if (!m_Owner) return;
  if (block == 110) {
    if (DoorPiece* piece = m_Art.doors[door]) piece->FinishClosing();
    block = 108;
    m_Dirty = 1;
  } else if (block == 119) {
    if (m_Art.bossDoor) m_Art.bossDoor->AdvanceOpenCloseFrom0();
    block = 117;
    m_Dirty = 1;
  }
}

bool MapNode::GetLobbyEntryPosition(f32* x, f32* y) const {
  const GameNode* game = m_Context.game;
  // m_EntryDoor holds either a door number (0 and up) or the negative id of the level the players
  // came from, with -1 for none. On a false result x and y are left untouched.
  if (m_EntryDoor == -1 || !game || !(game->GetPresentationFlags() & kPresentLobbyFromLevel)) return false;
  // The last story slot has 0 in the cell table, which would place players in the corner of the
  // map.
  if (IsStoryPlay(game) && m_EntryDoor == i32(kStoryLastSlot)) return false;
  i32 column = 0, row = 0;
  bool found = false;
  // Coming back from a boss hall puts players at the boss door in whichever of its three states it
  // is; coming from the store looks for block 113.
  if (m_EntryDoor == -5 || m_EntryDoor == -6) {
    found = FindBlock117To119(&column, &row);
  } else if (m_EntryDoor == kStoreLevel) {
    found = FindBlock113(&column, &row);
  } else if (m_EntryDoor >= 0 && u32(m_EntryDoor) < m_DoorCount) {
    const u32 width = GetWidth();
    // The width is tested because it divides the cell number. With a width of 50, cell 671 would
    // be column 21, row 13.
    if (width && m_DoorCells[m_EntryDoor] < CellCount()) {
      column = i32(m_DoorCells[m_EntryDoor] % width);
      row = i32(m_DoorCells[m_EntryDoor] / width);
      found = true;
    }
  }
  if (!found) return false;
  *x = f32(column) + 0.5f;
  *y = f32(row) + 0.95f;
  return true;
}

// ---- the store ----

i32 MapNode::FindTradingPostAt(u32 column, u32 row) const {
  // The column needs its own check: one past the width would otherwise give the number of a cell
  // in the next row.
  if (column >= GetWidth() || row >= GetHeight()) return -1;
  const u32 cell = row * GetWidth() + column;
  for (u32 i = 0; i < m_TradingPostCount; ++i)
    if (m_TradingPostCells[i] == cell) return i32(i);
  return -1;
}

// Two neighbouring players share a post: players 0 and 1 use post 0, players 2 and 3 use post 1.
void MapNode::PlayTradeConfirm(u32 player) {
  if (player / 2 < kMaxTradingPosts && m_Art.tradingPosts[player / 2]) m_Art.tradingPosts[player / 2]->PlayTradeConfirm();
}

// Opens the n-th gate in cell order, counting closed (114) and open (115) ones alike, so opening
// gate 0 does not renumber gate 1. An already open gate is left alone, and a number beyond the
// last gate does nothing.
void MapNode::OpenGate(u32 n) {
  const u32 total = CellCount();
  u32 seen = 0;
  for (u32 i = 0; i < total; ++i) {
    u8& cell = *Cell(i);
    if (cell != 114 && cell != 115) continue;
    if (seen++ != n) continue;
    if (cell == 114) {
      cell = 115;
      m_Dirty = 1;
    }
    return;
  }
}

// The task values are passed as halves of the params: a ends up in the low half of params[0] and b
// in that of params[2], which is where StoreFrameStep reads them when it frees the prisoner.
void MapNode::QueueStoreTask(u32 wheel, u32 a, u32 b) {
  if (wheel < 4 && m_StoreQueues[wheel]) m_StoreQueues[wheel]->AddTask(kTaskTurnWheel, a, 0, 0, 0, b, 0, 0, 0, 0);
}

// Does nothing unless the map uses the store backdrop and the current piece really is one; the
// cast yields null for any other piece.
void MapNode::ShowStoreWeaponChoice(u32 hand, u32 weapon) {
  if (m_Record.m_MapData[kMapBackdropByte] != kStoreBackdrop) return;
  if (auto* store = dynamic_cast<BackdropStorePiece*>(m_Backdrop)) store->ShowWeaponChoice(hand, weapon);
}

void MapNode::RequestStoreHand(u32 hand) {
  if (m_Record.m_MapData[kMapBackdropByte] != kStoreBackdrop) return;
  if (auto* store = dynamic_cast<BackdropStorePiece*>(m_Backdrop)) store->RequestHand(hand);
}

// ---- per-frame steps ----

void MapNode::LobbyFrameStep(f32 dt) {
  for (DoorPiece* piece : m_Art.doors)
    if (piece) piece->Update(dt);
  if (m_Art.bossDoor) m_Art.bossDoor->Update(dt);

  // A countdown of 0 means idle. When it runs down to 0, one task is handled and the wait starts
  // again, which spaces the unlocks out; after the last one it runs down once more and finds the
  // queue empty.
  if (m_DoorTaskCountdown != 0 && --m_DoorTaskCountdown == 0 && m_DoorTasks && m_DoorTasks->Tasks()) {
    // This is a copy, so its type and door number stay usable after PopFront.
    const Task front = m_DoorTasks->Tasks()[0];
    const u32 door = u32(front.params[0]);
    const bool valid = door < m_DoorCount && m_DoorCells[door] < CellCount();
    const u32 width = GetWidth();
    if (front.type == kTaskUnlockDoor) {
      if (valid) {
        // The effect is made whether or not this side owns the map; the owner alone finishes the
        // piece and writes the block.
        MakeEffect<UnlockDoorFXNode>(MemTag::Default, m_Context, m_DoorCells[door] % width, m_DoorCells[door] / width);
        if (m_Owner) {
          if (DoorPiece* piece = m_Art.doors[door]) piece->FinishClosing();
          *Cell(m_DoorCells[door]) = 108;
          m_Dirty = 1;
        }
      }
      // The task is removed even if its door is no longer valid, so that it cannot hold up those
      // behind it.
      m_DoorTaskCountdown = kDoorTaskFrames;
      m_DoorTasks->PopFront();
      PlaySfxIfEnabled(kDoorUnlockSound);
    } else if (front.type == kTaskUnlockBossDoor) {
      if (valid && m_Owner) {
        if (m_Art.bossDoor) m_Art.bossDoor->AdvanceOpenCloseFrom0();
        *Cell(m_DoorCells[door]) = 117;
        m_Dirty = 1;
      }
      m_DoorTaskCountdown = kDoorTaskFrames;
      m_DoorTasks->PopFront();
    }
  }

  GameNode* game = m_Context.game;
  LivePlayerNode* players[GameNode::kPlayerSlots];
  const u32 count = CollectPlayers(players);
  const bool story = IsStoryPlay(game);
  const u8 solo = game && game->GetCampaignPlayerMode() == 1 ? 1 : 0;
  u8 marks[kMaxDoors] = {};
  u8 visited[kMaxDoors] = {};
  // One player's result is enough to mark a door, and the inner loop stops at the first. Story
  // play looks at level results for the hub, other play at the sections visited. The game pointer
  // is known to be set when story is true.
  for (u32 slot = 0; slot < kMaxDoors; ++slot)
    for (u32 p = 0; p < count && !marks[slot]; ++p)
      marks[slot] = story ? (players[p]->GetLevelResult(game->GetHubIndex(), slot, solo) != 0)
                          : players[p]->HasVisitedSection(slot);
  for (u32 p = 0; p < count; ++p) {
    LivePlayerNode* player = players[p];
    if (!player->CanBeHit()) continue;
    f32 x = 0, y = 0;
    player->GetPosition(&x, &y);
    i32 door = -1;
    if (!FindDoorNear(x, y, &door, false) || door < 0 || door >= i32(kMaxDoors)) continue;
    visited[door] = 1;
    DoorSignPiece* sign = m_Art.doorSigns[door];
    // The busy test keeps the sound from starting again in each frame that a player stays near the
    // door.
    if (sign && !sign->IsBusy()) PlayPositionalSfx(x, y, kMarqueeSound, m_Context.camera, this, false);
  }
  for (u32 slot = 0; slot < kMaxDoors; ++slot) {
    DoorSignPiece* sign = m_Art.doorSigns[slot];
    if (!sign) continue;
    // Signs are changed only after all players have been looked at, so several players at one door
    // trigger its sign once per frame.
    if (visited[slot]) sign->ShowScoreDown2();
    sign->SetCheckMarkFrame(marks[slot]);
    sign->Update(dt);
  }
}

void MapNode::StoreFrameStep(f32 dt) {
  for (u32 i = 0; i < m_TradingPostCount; ++i) {
    if (TradingPostPiece* piece = m_Art.tradingPosts[i]) {
      piece->Update(dt);
      if (piece->IsTradeConfirmDone()) piece->StopTradeConfirm();
    }
    if (m_TradingPostTVs[i]) m_TradingPostTVs[i]->Update(dt);
  }

  auto* store = m_Record.m_MapData[kMapBackdropByte] == kStoreBackdrop ? dynamic_cast<BackdropStorePiece*>(m_Backdrop)
                                                                         : nullptr;
  if (store) {
    // Only the front task of each wheel is handled per frame, and the four wheels run
    // independently. A prize takes two steps: turn the wheel, then free the prisoner once the turn
    // has advanced far enough.
    for (u32 wheel = 0; wheel < 4; ++wheel) {
      TaskQueue* queue = m_StoreQueues[wheel];
      if (!queue || !queue->Tasks()) continue;
      const Task front = queue->Tasks()[0];
      if (front.type == kTaskTurnWheel) {
        // While TurnWheel returns false the task stays in front and is tried again in the next
        // frame.
        if (store->TurnWheel(wheel)) {
          queue->PopFront();
          // The second step carries the same four params, split into halves again, so a is still
          // in params[0] and b in params[2].
          queue->AddTask(kTaskFreePrisoner, TaskQueue::Low(front.params[0]), TaskQueue::High(front.params[0]),
                         TaskQueue::Low(front.params[1]), TaskQueue::High(front.params[1]),
                         TaskQueue::Low(front.params[2]), TaskQueue::High(front.params[2]),
                         TaskQueue::Low(front.params[3]), TaskQueue::High(front.params[3]), 1);
        }
      } else if (front.type == kTaskFreePrisoner && store->GetWheelTurnFrame(wheel) > 11) {
        // Reached from turn frame 12 on; until then the task waits in the queue.
        MakeEffect<FreedPrisonerNode>(MemTag::Default, m_Context, wheel, u32(front.params[0]), u32(front.params[2]));
        queue->PopFront();
      }
    }

    // Speech bubbles: zone 0 and 1 have their own speakers; the third belongs to the pads.
    static constexpr f32 kZoneCentres[3][2] = {{16.5f, 17.0f}, {26.0f, 17.0f}, {21.25f, 17.0f}};
    // Maps timer to speaker, and must agree with the ShowSpeech calls below: timer 1 belongs to
    // speaker 2 and timer 2 to speaker 1, or the wrong bubble would be hidden.
    static constexpr u32 kSpeakers[3] = {0, 2, 1};
    for (u32 t = 0; t < 3; ++t) {
      if (m_SpeechTimers[t] == 0) continue;
      --m_SpeechTimers[t];
      if (m_SpeechTimers[t] == kSpeechSoundAt)
        PlayPositionalSfx(kZoneCentres[t][0], kZoneCentres[t][1], kStoreSpeechSound, m_Context.camera, this, false);
      else if (m_SpeechTimers[t] == kSpeechHideAt)
        store->HideSpeech(kSpeakers[t]);
    }

    LivePlayerNode* players[GameNode::kPlayerSlots];
    const u32 count = CollectPlayers(players);
    for (u32 p = 0; p < count; ++p) {
      LivePlayerNode* player = players[p];
      if (!player->CanBeHit()) continue;
      f32 x = 0, y = 0;
      player->GetPosition(&x, &y);
      // The box reaches one unit either way from the first zone centre (16.5, 17), with its edges
      // excluded. A running timer blocks a restart, so a player who stays there does not keep
      // resetting the bubble.
      if (m_SpeechTimers[0] == 0 && Inside(x, y, 15.5f, 17.5f, 16.0f, 18.0f)) {
        store->ShowSpeech(0);
        m_SpeechTimers[0] = kSpeechFrames;
      }
      if (m_SpeechTimers[1] == 0 && Inside(x, y, 25.0f, 27.0f, 16.0f, 18.0f)) {
        store->ShowSpeech(2);
        m_SpeechTimers[1] = kSpeechFrames;
      }
      u32 pad = 0;
      // A player who is on no pad, or any player while the third timer runs, is passed over and
      // the loop goes on to the next one.
      if (m_SpeechTimers[2] != 0 || !FindLobbyPadB(x, y, &pad)) continue;
      if (pad == 0) {
        u32 price = 0;
        u8 notEnough = 0;
        player->CanAffordPurchase(&price, &notEnough);
        // The third bubble appears only on pad 0, and only when the player cannot pay.
        if (notEnough) {
          store->ShowSpeech(1);
          m_SpeechTimers[2] = kSpeechFrames;
        }
      }
      // The first player found on a pad ends the loop for this frame, whichever pad it is.
      break;
    }
  }
}

void MapNode::HubFrameStep(f32 dt) {
  GameNode* game = m_Context.game;
  const bool online = m_Context.session && m_Context.session->IsOnline();
  const u32 backdrop = m_Record.m_MapData[kMapBackdropByte];
  // This backdrop is handled before the hub playlist test, so its timer runs in other playlists
  // too. The timer starts over at 80, which the factor 1.5 reaches once dt has added up to about
  // 53.3.
  if (backdrop == 18) {
    m_Backdrop18Timer += 1.5f * dt;
    if (m_Backdrop18Timer >= 80.0f) m_Backdrop18Timer = 0;
    if (online) RefreshRemoteHubBoards();
    return;
  }
  if (!game || !game->IsHubPlaylist()) return;
  if (online) RefreshRemoteHubBoards();
  // Only level 1 with backdrop 19 has the speaking figure; other hub levels stop after refreshing
  // the boards.
  auto* hub1 = (GetLevelId() == 1 && backdrop == 19) ? dynamic_cast<BackdropHub1Piece*>(m_Backdrop) : nullptr;
  if (!hub1) return;
  // Uses the same timer and frame marks as the store's first zone: the bubble goes at 500 and
  // cannot return before 0.
  if (m_SpeechTimers[0] != 0 && --m_SpeechTimers[0] == kSpeechHideAt) hub1->ShowSpeechDisappear();
  LivePlayerNode* players[GameNode::kPlayerSlots];
  const u32 count = CollectPlayers(players);
  for (u32 p = 0; p < count; ++p) {
    LivePlayerNode* player = players[p];
    // Once one player has started the bubble the timer is no longer 0, so the others are not
    // tested.
    if (m_SpeechTimers[0] != 0) break;
    f32 x = 0, y = 0;
    player->GetPosition(&x, &y);
    if (player->CanBeHit() && Inside(x, y, 2.5f, 5.5f, 10.0f, 12.0f)) {
      hub1->ShowSpeechAppear();
      m_SpeechTimers[0] = kSpeechFrames;
    }
  }
}
