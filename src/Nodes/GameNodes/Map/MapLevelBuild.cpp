// A level entering the map: its data translated into the map's own record and adapted to the way it
// is played, then everything the running level needs built from the grid (the lists of special
// blocks, their pieces, the per-cell arrays of the block machines), the level's intro started, the
// camera put on a start and the foreground and backdrop chosen. Also the map's own companions made
// with it (the overlay helper, the crumble template, the trading posts' TV frames) and the small
// services the rest of the map shares.
#include <cstring>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformVideo.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/AI/BadGuyNode.h"
#include "Nodes/GameNodes/Map/BackgroundNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapHelperNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/BulletNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/PositionalSound.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/RichPresenceNode.h"
#include "Nodes/SubTitlesNode.h"
#include "Online/TaskQueue.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/BackdropHubPieces.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/Backdrops/BackdropStorePiece.h"
#include "Pieces/Backdrops/ForegroundPieces.h"
#include "Pieces/Creatures/AIDucklingPiece.h"
#include "Pieces/Creatures/CreaturePieces.h"
#include "Pieces/Creatures/DuckPieces.h"
#include "Pieces/Creatures/DuckPieces.h"
#include "Pieces/Effects/CinematicsPiece.h"
#include "Pieces/Effects/ConfettiPieces.h"
#include "Pieces/Effects/ConfettiPieces.h"
#include "Pieces/Effects/FXPieces.h"
#include "Pieces/Effects/ScreenEffectPieces.h"
#include "Pieces/Effects/SparklePieces.h"
#include "Pieces/Hud/ClockPiece.h"
#include "Pieces/Hud/HudPieces.h"
#include "Pieces/Hud/IndicatorPieces.h"
#include "Pieces/Menus/MainMenuPiece.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "Pieces/Objects/BallPieces.h"
#include "Pieces/Objects/BallPieces.h"
#include "Pieces/Objects/GoldPieces.h"
#include "Pieces/Objects/HorsePieces.h"
#include "Pieces/Objects/MissilePieces.h"
#include "Pieces/Objects/PickupPieces.h"
#include "Pieces/Objects/PickupPieces.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"
#include "Pieces/Objects/TurretPieces.h"
#include "Pieces/Objects/VehiclePieces.h"
#include "Pieces/Score/ScoreArenaPieces.h"
#include "Pieces/Score/ScorecardPiece.h"
#include "Pieces/World/AcidBubblePieces.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/CheckpointPieces.h"
#include "Pieces/World/CubePieces.h"
#include "Pieces/World/CubePieces.h"
#include "Pieces/World/DecorPieces.h"
#include "Pieces/World/DoorPieces.h"
#include "Pieces/World/DoorPieces.h"
#include "Pieces/World/DoorSignPiece.h"
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/JetPieces.h"
#include "Pieces/World/MechanismPieces.h"
#include "Pieces/World/SecretPathPiece.h"
#include "Pieces/World/StorePieces.h"
#include "Pieces/World/StorePieces.h"
#include "Pieces/World/TarPieces.h"
#include "Pieces/World/TeleportPieces.h"
#include "Pieces/World/TradingPostPieces.h"
#include "Pieces/World/TradingPostPieces.h"
#include "Pieces/World/TutorialPieces.h"
#include "Pieces/World/WaterPieces.h"
#include "Pieces/World/WaterPieces.h"

namespace {

constexpr u32 kClockIconSpecial = 9;
constexpr i16 kStoreLevel = -4;
constexpr i16 kLobbyLevel = -3;

// Fans are stored off (odd id) while a level is edited and running (even id) while it is played.
bool IsFanOff(u8 id) { return id == 39 || id == 41 || id == 43 || id == 45; }
bool IsFanOn(u8 id) { return id == 40 || id == 42 || id == 44 || id == 46; }
bool IsExit3To6(u8 id) { return id >= 3 && id <= 6; }
// A riddle block's face 0 to 3, or -1 for a block that is none.
i32 RiddleFace(u8 id) { return (id >= 76 && id <= 87) ? i32((id - 76) % 4) : -1; }

// Takes the pointer by reference so that the caller's own variable becomes null. A second call on
// the same slot then does nothing, which is why BuildLevel and BuildForeground can both clear the
// foreground slots.
template <class Piece>
void DeletePiece(Piece*& piece) {
  delete piece;
  piece = nullptr;
}

}  // namespace

// ---- the map's own companions ----

void MapNode::CreateLevelState() {
  // Without a factory no crumble template is made here, and BuildLevel tests m_CrumblePiece before
  // it copies it for the level's crumble blocks.
  if (const AssetFactory* f = g_AssetFactory) {
    m_CrumblePiece = f->CreateExplodingBlockPiece();
    for (TVFramePiece*& tv : m_TradingPostTVs) tv = f->CreateTVFramePiece();
  }
  // The helper lives in the game node's lists; without a game there is nobody to run it.
  if (m_Context.game) m_Helper = new MapHelperNode(this, m_Context.game);
}

// Undoes CreateLevelState and whatever the last level build left behind. The narration is stopped
// before its handle is set to -1, because StopQuip is only called while the handle is not
// negative.
void MapNode::DeleteLevelState() {
  if (m_IntroNarration >= 0 && g_AudioNode) g_AudioNode->StopQuip();
  m_IntroNarration = -1;
  StopFanSounds();
  FreeLevelLists();
  FreeTriggerBlocks();
  FreeShuffleClusters();
  if (m_Helper) {
    // The helper is not deleted here. It stays in the game node's lists with a null map, so its
    // Update and Render skip the map and its destructor no longer writes to this map's m_Helper.
    m_Helper->ForgetMap();
    m_Helper = nullptr;
  }
  CloseIntro();
  DeletePiece(m_CrumblePiece);
  for (TVFramePiece*& tv : m_TradingPostTVs) DeletePiece(tv);
  DeletePiece(m_Backdrop);
  for (ForegroundPiece*& piece : m_Foregrounds) DeletePiece(piece);
}

// Ends whatever part of an intro exists, and does nothing harmful when there is none. The movie
// and the subtitles node were made with new in BuildLevel and are deleted. The cinematic was
// fetched from the asset factory with a Get call, so its pointer is only dropped.
void MapNode::CloseIntro() {
  if (m_IntroMovie) {
    if (g_AudioNode) g_AudioNode->PlatformHook();
    m_IntroMovie->Close();
    if (g_AudioNode) g_AudioNode->PlatformHook();
    delete m_IntroMovie;
    m_IntroMovie = nullptr;
  }
  delete m_IntroSubtitlesNode;
  m_IntroSubtitlesNode = nullptr;
  m_IntroSubtitles = 0;
  m_IntroCinematic = nullptr;
}

// Releases the per-level lists, the per-cell arrays and the path records. Each pointer is nulled
// and each count zeroed after its release, so a second call finds nothing to free.
void MapNode::FreeLevelLists() {
  // The cast names the concrete piece type, which delete needs in order to run the right
  // destructor.
  for (u32 i = 0; i < m_GemHolders.Count(); ++i) delete static_cast<SecretPathPiece*>(m_GemHolders.At(i).pointer);
  m_GemHolders.Clear();
  for (u32 i = 0; i < m_Crumbling.Count(); ++i) delete static_cast<ExplodingBlockPiece*>(m_Crumbling.At(i).pointer);
  m_Crumbling.Clear();
  // The riddle records share one MemAlloc block, and MemFree runs no destructors, so the piece of
  // each record has to be deleted before the block goes.
  if (m_Riddles) {
    for (u32 i = 0; i < m_RiddleCount; ++i) delete m_Riddles[i].piece;
    MemFree(m_Riddles);
  }
  m_Riddles = nullptr;
  m_RiddleCount = 0;
  if (m_ColourCells) MemFree(m_ColourCells);
  m_ColourCells = nullptr;
  if (m_ColourOwners) MemFree(m_ColourOwners);
  m_ColourOwners = nullptr;
  if (m_FanGuards) MemFree(m_FanGuards);
  m_FanGuards = nullptr;
  if (m_CrumbleTimers) MemFree(m_CrumbleTimers);
  m_CrumbleTimers = nullptr;
  // With size 0, PaintCell and ApplyFootprint treat no cell as having per-cell state, and the next
  // BuildLevel of a map with cells sees a size mismatch and calls ResetCellArrays.
  m_CellArraySize = 0;
  FreePathRecords();
}

void MapNode::FreePathRecords() {
  if (m_PathCells) MemFree(m_PathCells);
  if (m_PathNodes) MemFree(m_PathNodes);
  if (m_PathCellPruned) MemFree(m_PathCellPruned);
  m_PathCells = nullptr;
  m_PathNodes = nullptr;
  m_PathCellPruned = nullptr;
  m_PathCellCount = 0;
}

// Gives the path search fresh arrays sized to the current grid. Either all three arrays exist or
// none does: if one allocation fails, the others are freed and m_PathCellCount stays 0. A map
// without cells gets no arrays.
void MapNode::ResetPathRecords() {
  FreePathRecords();
  const u32 total = CellCount();
  if (total == 0) return;
  m_PathCells = static_cast<PathCellRecord*>(MemAlloc(total * sizeof(PathCellRecord)));
  m_PathNodes = static_cast<PathSearchNode*>(MemAlloc(total * kPathNodesPerCell * sizeof(PathSearchNode)));
  m_PathCellPruned = static_cast<u32*>(MemAlloc(total * sizeof(u32)));
  if (!m_PathCells || !m_PathNodes || !m_PathCellPruned) {
    FreePathRecords();
    return;
  }
  // Every search marks the records it uses; they start unvisited all the same.
  std::memset(m_PathCells, 0xFF, total * sizeof(PathCellRecord));
  std::memset(m_PathNodes, 0, total * kPathNodesPerCell * sizeof(PathSearchNode));
  std::memset(m_PathCellPruned, 0, total * sizeof(u32));
  // Set last, so a count above 0 means that all three arrays were allocated and filled.
  m_PathCellCount = total;
}

// The movie decides first, then the cinematic. The narrated intros of levels 7 and 8 set neither
// pointer, so they count as finished at once, as does a level without an intro.
bool MapNode::IsIntroFinished() const {
  if (m_IntroMovie) return !m_IntroMovie->IsPlaying();
  if (m_IntroCinematic) return m_IntroCinematic->IsFinished();
  return true;
}

// ---- shared services of the map's code ----

void MapNode::ReapplyBlockAt(u32 column, u32 row) {
  // Coordinates past i32's range lie outside any map; SetBlock ignores every other cell outside it.
  if (column > 0x7FFFFFFFu || row > 0x7FFFFFFFu) return;
  SetBlock(i32(column), i32(row), GetBlock(i32(column), i32(row)));
}

void MapNode::PlayCellSound(f32 column, f32 row, i32 sound) {
  PlayPositionalSfx(column, row, sound, m_Context.camera, this, false);
}

void MapNode::SpawnEditorBullet(f32 x, f32 y, bool right) {
  // The same shot as a turret's.
  PushMemTag(MemTag::BulletNode);
  auto* bullet = new BulletNode(m_Context);
  PopMemTag();
  // A bullet that did not register is deleted at once, as nothing here keeps its pointer. A
  // registered one is left alone after this call.
  if (!bullet->IsRegistered()) {
    delete bullet;
    return;
  }
  bullet->SetPosition(x, y);
  bullet->SetVelocity(right ? 1.0f : -1.0f, -0.2f, 0.05f);
}

// Writes at most GameNode::kPlayerSlots pointers, so out must have room for that many, and returns
// how many it wrote. Without a game it returns 0 and leaves out untouched.
u32 MapNode::CollectPlayers(LivePlayerNode** out) const {
  u32 n = 0;
  if (!m_Context.game) return 0;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  // NextObject moves the cursor on and returns 0 as long as it finds another object. n rises only
  // when the cast succeeds, so out receives no null entries.
  while (n < GameNode::kPlayerSlots && m_Context.game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0)
    if (auto* player = dynamic_cast<LivePlayerNode*>(object)) out[n++] = player;
  return n;
}

// Compares the peer encoded in the player's net id with this machine's peer index. Without a
// session the local peer counts as 0. The player must not be null.
bool MapNode::IsLocalPlayer(LivePlayerNode* player) const {
  const u8 peer = m_Context.session ? m_Context.session->GetLocalPeerIndex() : 0;
  return NetObjectPeer(player->NetId()) == peer;
}

// ---- level entry ----

u32 MapNode::SetMapData(const u8* data, u32 size, i16 levelId, bool editing, const char16_t* name) {
  // The zeroed buffer supplies the terminator, because the loop copies at most kLevelNameLength -
  // 1 characters. A null name leaves the level name empty.
  std::memset(m_LevelName, 0, sizeof(m_LevelName));
  if (name) {
    for (u32 i = 0; i + 1 < kLevelNameLength && name[i] != 0; ++i) m_LevelName[i] = name[i];
  }
  StopFanSounds();
  // Has to be worked out before the id is overwritten on the next line. BuildLevel uses it to
  // decide whether a challenge level keeps a team's checkpoint times.
  const bool levelChanged = levelId != m_Record.m_LevelId;
  m_Record.m_LevelId = levelId;

  // Levels of community playlists get their collectibles swapped.
  const GameSetup* setup = m_Context.session ? m_Context.session->GetGameSetup() : nullptr;
  const bool communityLevel = setup && setup->m_GameType == kGameTypeCommunity;
  // Null data or a failed translation returns 1 with the map marked as not loaded. The name and
  // the level id above have been replaced by then.
  if (!data || !TranslateMapData(data, size, m_Record.m_MapData, sizeof(m_Record.m_MapData), communityLevel)) {
    m_Loaded = 0;
    return 1;
  }
  u8* header = m_Record.m_MapData;
  // The mode byte comes from the level data. An out-of-range value becomes story here, before the
  // steps below start to branch on the mode.
  if (header[kMapGameModeByte] >= kGameModeCount) header[kMapGameModeByte] = kGameModeStory;
  // The length follows the grid that was really loaded, one byte per cell on top of the two fixed
  // heads: a 40 by 20 level adds 800 bytes to them.
  m_Record.m_Head.m_Header.SetLength(GetWidth() * GetHeight() + kMapHeaderSize + kMapRecordHeadSize);
  m_Dirty = 1;

  SetupLobbyDoors(m_Record.m_MapData, levelId);

  const GameSetup* gameSetup = m_Context.game ? m_Context.game->GetSetup() : nullptr;
  const bool featuredStory = gameSetup && gameSetup->m_IsStory && gameSetup->m_GameType == kGameTypeFeatured;
  const u32 total = CellCount();
  for (u32 i = 0; i < total; ++i) {
    u8& cell = *Cell(i);
    if (featuredStory) {
      // Featured story levels use other pick-ups: 31 and 32 become 29 and 30, 131 becomes 129, and
      // 133 becomes 130. In CollectPickup's terms kind 2 turns into kind 0 and kind 4 into kind 1.
      if (cell == 31 || cell == 32) cell = u8(cell - 2);
      else if (cell == 131) cell = 129;
      else if (cell == 133) cell = 130;
    }
    // An on id is one above its off id, so a fan stored as 40 is turned into 39 for editing, and a
    // 39 becomes 40 for play.
    if (editing && IsFanOn(cell)) cell = u8(cell - 1);
    else if (!editing && IsFanOff(cell)) cell = u8(cell + 1);
    // The crumble ids 72 to 75 fold into 71, the only one that gets an armed timer below and that
    // ApplyFootprint tests for.
    if (cell >= 72 && cell <= 75) cell = 71;
  }
  if (header[kMapGameModeByte] == kGameModeColour && header[kMapStyleByte] > 8) header[kMapStyleByte] = 0;
  // A saved story level's one-time pick-up (its yarn) that an earlier play took is not put back.
  if (m_Owner && m_Context.game && !editing) {
    // Runs after the id swaps above, so a 133 that has just become 130 is cleared from a level
    // whose pick-up was taken.
    const bool taken = m_Context.game->WasLevelPickupTaken(levelId);
    if (taken)
      for (u32 i = 0; i < total; ++i)
        if (*Cell(i) == 130) *Cell(i) = 0;
    m_Context.game->SetLevelPickupTakenBefore(taken);
  }

  // Must come before the grid pass below, which looks up the riddle records that BuildLevel makes.
  // It also reads the cells before the mode rules further down turn exits and checkpoints into
  // other blocks.
  BuildLevel(editing, levelChanged);
  ApplyBackground();

  // BuildLevel makes these arrays only when the size has changed, and it can return early, so they
  // are made anew here. Without this a reload of a level of the same size would keep the old
  // timers and painters.
  ResetCellArrays();
  if (m_CrumbleTimers)
    for (u32 i = 0; i < total; ++i)
      if (*Cell(i) == 71) m_CrumbleTimers[i] = kCrumbleArmed;

  m_PlateCount = 0;
  m_GemSpotCount = 0;
  m_GemState = 0;
  const u32 width = GetWidth();
  for (u32 i = 0; i < total; ++i) {
    u8& cell = *Cell(i);
    const u32 column = i % width, row = i / width;
    if (cell == 33 || cell == 34) {
      // Plates past kMaxPlates stay in the grid but get no record. Block 33 is stored with
      // direction 1, block 34 with 0.
      if (m_PlateCount < kMaxPlates) {
        PlateRecord& plate = m_Plates[m_PlateCount++];
        plate = PlateRecord{};
        plate.column = column;
        plate.row = row;
        plate.direction = cell == 33 ? 1 : 0;
      }
    } else if (cell == 76 && !editing) {
      // A face unlike the blocks to the left and above, so that no group starts solved.
      const i32 left = column > 0 ? RiddleFace(*Cell(i - 1)) : -1;
      const i32 up = (column > 0 && row > 0) ? RiddleFace(*Cell(i - width)) : -1;
      u32 face = 0;
      if (m_Context.game) {
        // The scan runs row by row, so the neighbours compared here already have their final
        // faces. They rule out at most two of the four: with face 1 on the left and 3 above, the
        // draw repeats until it gives 0 or 2.
        do face = m_Context.game->Rand() & 3u;
        while (i32(face) == left || i32(face) == up);
      } else {
        while (i32(face) == left || i32(face) == up) ++face;  // without a generator the first that fits
      }
      // RiddleFace reads the face back as (id - 76) % 4, so face 2 is stored as 78. The piece was
      // made by BuildLevel before the face was drawn and has to be told as well.
      cell = u8(76 + face);
      if (RiddleRecord* record = FindRiddleBlock(i))
        if (record->piece) record->piece->SetFace(face);
    } else if (cell == 132 && !editing) {
      // The block only marks a place: its index is remembered and the cell is emptied. Marks past
      // kMaxGemSpots are emptied too, but not remembered.
      if (m_GemSpotCount < kMaxGemSpots) m_GemSpots[m_GemSpotCount++] = i;
      cell = 0;
    }
  }

  const u32 mode = GetGameMode();
  if (editing) {
    // 76 is the only riddle id for which the start of play draws a face, so the editor folds 77 to
    // 87 back into it.
    for (u32 i = 0; i < total; ++i)
      if (*Cell(i) >= 76 && *Cell(i) <= 87) *Cell(i) = 76;
  } else if (mode == kGameModeStory) {
    const bool campaign = m_Context.game && m_Context.game->IsCampaignPlay();
    for (u32 i = 0; i < total; ++i) {
      u8& cell = *Cell(i);
      if (IsExit3To6(cell)) cell = 3;
      else if (campaign && (cell == 106 || cell == 107)) cell = 7;
    }
  } else if (mode == kGameModeColour) {
    // The paint totals are counted anew for this level. Former exits and blocks 26 and 111 count
    // outright, blocks 7 and 8 only if IsNextToOpen accepts them, and checkpoints turn into 7
    // without being counted in this pass.
    m_ColourRound = 0;
    m_PaintedCount = 0;
    m_PaintableCount = 0;
    header[kMapColour0Byte] = 19;
    header[kMapColour1Byte] = 14;
    for (u32 i = 0; i < total; ++i) {
      u8& cell = *Cell(i);
      if (IsExit3To6(cell) || cell == 26 || cell == 111) {
        cell = 7;
        ++m_PaintableCount;
      } else if (cell == 7 || cell == 8) {
        if (IsNextToOpen(i32(i))) ++m_PaintableCount;
      } else if (cell == 106 || cell == 107) {
        cell = 7;
      }
    }
  } else if (mode == kGameModeChallenge) {
    for (u32 i = 0; i < total; ++i)
      if (IsExit3To6(*Cell(i))) *Cell(i) = 3;
  } else {
    for (u32 i = 0; i < total; ++i) {
      u8& cell = *Cell(i);
      if (IsExit3To6(cell) || cell == 26 || cell == 106 || cell == 107 || cell == 111) cell = 7;
    }
  }

  m_PieceList = nullptr;
  if (m_Context.game) m_Context.game->SetLevelEndTime(f32(GetDefaultLevelTime(header, kMapHeaderSize)));

  m_Dirty = 1;
  // Placed after the last rewrite of the cells, so that the clusters are made from the grid as it
  // will be played. A level being edited gets none.
  if (!editing) BuildShuffleClusters();

  // Keeps only what kMapFlagResendPending covers, so other flags that came in with the level data
  // do not carry over into the new run.
  header[kMapFlagsByte] &= kMapFlagResendPending;
  m_ColourPhaseTimer = 0;
  m_Record.m_FrameCounter = 0;
  header[kMapCheckpointByte] = 0;
  m_FullResendNeeded = 1;
  MarkChanged();
  return 0;
}

// Replaces the painter, fan guard and crumble arrays with ones of the current grid's size.
// m_CellArraySize is set even when an allocation fails, so code that uses an array must test its
// pointer as well as the size. Painters exist in colour mode only; in other modes that pointer
// stays null.
void MapNode::ResetCellArrays() {
  const u32 total = CellCount();
  PushMemTag(MemTag::MapNode);
  if (m_ColourOwners) MemFree(m_ColourOwners);
  if (m_FanGuards) MemFree(m_FanGuards);
  if (m_CrumbleTimers) MemFree(m_CrumbleTimers);
  m_ColourOwners = nullptr;
  if (GetGameMode() == kGameModeColour) {
    // Every cell starts without a painter, those the level holds painted among them.
    m_ColourOwners = static_cast<u32*>(MemAlloc(total * sizeof(u32)));
    // Filling each byte with 0xFF makes each entry 0xFFFFFFFF, the value FinishLevel skips as
    // having no painter.
    if (m_ColourOwners) std::memset(m_ColourOwners, 0xFF, total * sizeof(u32));
  }
  m_FanGuards = static_cast<u8*>(MemAlloc(total));
  if (m_FanGuards) std::memset(m_FanGuards, 0, total);
  m_CrumbleTimers = static_cast<u16*>(MemAlloc(total * sizeof(u16)));
  if (m_CrumbleTimers) std::memset(m_CrumbleTimers, 0, total * sizeof(u16));
  PopMemTag();
  m_CellArraySize = total;
}

// Rebuilds what is derived from the grid in m_Record. The order matters: old pieces and lists go
// first, then the cells are scanned for machines, riddles and crumble blocks, then the intro is
// started, and the camera, foreground and backdrop follow. The grid itself is only read by the
// scans here.
void MapNode::BuildLevel(bool editing, bool levelChanged) {
  GameNode* game = m_Context.game;
  // In this case nothing is rebuilt, and m_Loaded and the lists stay as they were.
  if (game && game->RefusesPlayerRecords()) return;
  const AssetFactory* f = g_AssetFactory;
  const i32 levelId = m_Record.m_LevelId;
  const u32 mode = GetGameMode();
  const u32 width = GetWidth(), total = CellCount();
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  const bool story = setup && setup->m_IsStory;
  const bool hub = game && game->IsHubPlaylist();
  PushMemTag(MemTag::MapNode);
  BadGuyNode::ResetRoleTable();

  for (ForegroundPiece*& piece : m_Foregrounds) DeletePiece(piece);
  DeletePiece(m_Backdrop);
  // The old narration has to be stopped before its handle is cleared, since the intro switch below
  // may store a new handle in the same field.
  if (m_IntroNarration >= 0 && g_AudioNode) g_AudioNode->StopQuip();
  m_IntroNarration = -1;

  if (g_RichPresence) {
    if (levelId == kStoreLevel)
      g_RichPresence->SetLevelFlag();
    else
      g_RichPresence->ClearLevelFlag();
  }
  if (ClockPiece* clock = f ? f->GetClockPiece() : nullptr)
    clock->SetIconListFrame((levelId == kStoreLevel || levelId == kLobbyLevel || hub) ? kClockIconSpecial : mode);

  // The lobby, level -3, is not among these, so entering it leaves the last level entered in
  // m_EntryDoor. Level 14 of a story does not replace it either.
  if ((levelId >= 0 || levelId == kStoreLevel || levelId == -5 || levelId == -6) && !(story && levelId == 14))
    m_EntryDoor = levelId;

  // The per-level lists and pieces of the previous level go. The per-cell arrays are made again
  // by SetMapData; a level of another size built from a received map gets arrays of its own size.
  if (m_CellArraySize != total) ResetCellArrays();
  if (m_ColourCells) MemFree(m_ColourCells);
  m_ColourCells = nullptr;
  if (mode == kGameModeColour) {
    m_ColourCells = static_cast<ColourCell*>(MemAlloc(total * sizeof(ColourCell)));
    // MemAlloc hands out raw memory, so each cell is given its default values by assignment.
    if (m_ColourCells)
      for (u32 i = 0; i < total; ++i) m_ColourCells[i] = ColourCell{};
  }
  for (u32 i = 0; i < m_GemHolders.Count(); ++i) delete static_cast<SecretPathPiece*>(m_GemHolders.At(i).pointer);
  m_GemHolders.Clear();
  for (u32 i = 0; i < m_Crumbling.Count(); ++i) delete static_cast<ExplodingBlockPiece*>(m_Crumbling.At(i).pointer);
  m_Crumbling.Clear();
  if (m_Riddles) {
    for (u32 i = 0; i < m_RiddleCount; ++i) delete m_Riddles[i].piece;
    MemFree(m_Riddles);
  }
  m_Riddles = nullptr;
  m_RiddleCount = 0;
  ResetPathRecords();

  // Zeroing the counts is what empties these fixed arrays. Entries at or past a count are
  // leftovers of the previous level and must not be read.
  m_NetCount = 0;
  m_FanCount = 0;
  m_CheckpointCount = 0;
  m_CatapultCount = 0;
  m_PickupFlags[0] = m_PickupFlags[1] = m_PickupFlags[2] = 0;
  m_ZapCount = 0;
  m_ZapFrameCounter = 0;

  // The team takes two bits of the game flags. The values 2 and 3 name no team, and 3 also stands
  // for a missing game.
  const u8 chosenTeam = game ? u8(game->GetGameFlags() >> kGameFlagChallengeTeamShift) & 3u : 3u;
  const bool showTeams = mode != kGameModeStory || (game && game->AnyPlayerHasLevelResult());
  const u32 teamCount = game ? game->GetTeamCount() : 2;
  u32 riddleBlocks = 0;
  // Slots are handed out in grid order, and a record shares its index with its art piece: catapult
  // 2 uses m_Art.catapults[2], which CatapultContact relies on. A block past a list's limit stays
  // in the grid without a record.
  for (u32 i = 0; i < total; ++i) {
    const u8 id = *Cell(i);
    if (id >= 39 && id <= 46) {
      if (m_FanCount < kMaxFans) m_Fans[m_FanCount++] = FanRecord{i, -1, IsFanOn(id) ? 2u : 0u};
    } else if (id >= 76 && id <= 87) {
      ++riddleBlocks;
    } else if (id >= 100 && id <= 105) {
      if (m_CatapultCount < kMaxCatapults) {
        const u32 c = m_CatapultCount++;
        m_Catapults[c] = CatapultRecord{i, 0};
        if (CatapultPiece* piece = m_Art.catapults[c]) {
          piece->SetMainFrame(id <= 102 ? 0 : 1);
          piece->ShowIdle();
        }
      }
    } else if (id == 106 || id == 107) {
      if (m_CheckpointCount < kMaxCheckpoints) {
        const u32 c = m_CheckpointCount++;
        CheckpointRecord& record = m_Checkpoints[c];
        record.cell = i;
        if (CheckpointPiece* piece = m_Art.checkpoints[c]) {
          piece->Reset();
          if (id == 107) piece->Activate();
        }
        if (CheckpointScreenPiece* screen = m_Art.checkpointScreens[c]) screen->SetMainFrame(showTeams ? teamCount : 0);
        // Entering the same challenge level again clears only the chosen team's time, so the other
        // team's time stands. With no team chosen both are kept. A new level or another mode
        // clears both.
        if (!levelChanged && mode == kGameModeChallenge) {
          if (chosenTeam < 2) record.teamTimes[chosenTeam] = 0;
        } else {
          record.teamTimes[0] = record.teamTimes[1] = 0;
        }
      }
    } else if (id == 136) {
      m_PickupFlags[0] = 1;
    } else if (id == 137) {
      m_PickupFlags[1] = 1;
    } else if (id >= 188 && id <= 191) {
      if (m_NetCount < kMaxNets) {
        const u32 n = m_NetCount++;
        m_NetCells[n] = i;
        // The types do not follow the order of the ids: 190 is type 2, 191 is type 1, and 188 and
        // 189 are both type 0.
        const u32 type = id == 190 ? 2 : id == 191 ? 1 : 0;
        if (m_Art.netFronts[n]) m_Art.netFronts[n]->SetNetTypeFrame(type);
        if (m_Art.netBacks[n]) m_Art.netBacks[n]->SetNetTypeFrame(type);
      }
    } else if ((id == 223 || id == 224) && m_ColourCells) {
      // This cell came painted with the level. The low half of teamAndPrevious names the team, and
      // bit 0x10, which PaintCell sets for a block 8 underneath, stays clear here.
      ColourCell& colour = m_ColourCells[i];
      colour.timer = 1;
      colour.show = 2;
      colour.teamAndPrevious = id == 223 ? 0 : 1;  // the plain block under it is 7
    }
  }
  if (m_PickupFlags[0])
    if (PickupHatPiece* hat = f ? f->GetPickupHatPiece() : nullptr) hat->SetMainFrameTo0();
  if (m_PickupFlags[1])
    if (PickupKeyPiece* key = f ? f->GetPickupKeyPiece() : nullptr) key->SetMainFrameTo0();

  // The scan above only counted the riddle blocks, so that one allocation of the right size can
  // hold them all. The pass below then fills it in grid order.
  if (riddleBlocks) m_Riddles = static_cast<RiddleRecord*>(MemAlloc(riddleBlocks * sizeof(RiddleRecord)));
  if (m_Riddles) {
    for (u32 i = 0; i < total; ++i) {
      const u8 id = *Cell(i);
      if (id < 76 || id > 87) continue;
      RiddleRecord& record = m_Riddles[m_RiddleCount++];
      record = RiddleRecord{};
      record.cell = i32(i);
      record.piece = f ? f->CreateRiddleBlockPiece() : nullptr;
      // A map that is not the owner takes the face from the id it received. Ids from 84 on are
      // solved: 86 shows as solved with face (86 - 76) % 4 = 2.
      if (!m_Owner && record.piece) {
        if (id >= 84) record.piece->ShowSolved();
        record.piece->SetFace(u32(id - 76) % 4);
      }
    }
  }

  for (u32 i = 0; i < total; ++i) {
    const u8 id = *Cell(i);
    if (id >= 27 && id <= 32) {
      AddSecretPathPiece(i);
    } else if (id >= 71 && id <= 75 && m_CrumblePiece) {
      // Each crumble block gets its own copy of the template from CreateLevelState. If the list
      // refuses the entry, the copy is deleted here, because nothing else holds it.
      auto* piece = new ExplodingBlockPiece(*m_CrumblePiece);
      if (piece && !m_Crumbling.Insert(i, piece)) delete piece;
    }
  }

  m_DecorationRecord.m_Count = 0;
  m_DecorationResend = 0;
  FreeShuffleClusters();

  for (DoorSignPiece* sign : m_Art.doorSigns)
    if (sign) sign->SetMainFrameTo2();
  // Stands after the cell scans because ApplyStyleToPieces sets the gem holders' cube type only
  // when their list has entries.
  ApplyStyleToPieces(GetStyle());
  m_ColourScored = 0;

  if (levelId == kStoreLevel && game) game->ResetTradeSlots();

  FreeTriggerBlocks();
  if (!editing) CollectTriggerBlocks();

  // The intro of the story hub's special levels.
  m_IntroKind = 0;
  // Clears the movie, cinematic and subtitles of the previous level first. IsIntroFinished looks
  // at these pointers, so a leftover would make it wait for the wrong intro.
  CloseIntro();
  if (hub) {
    // Level 6 gets a cinematic, 7 and 8 a spoken quip with subtitles, and 11 a movie with
    // subtitles. m_IntroKind is set for the cinematic and the movie only and is handed to the
    // camera below.
    switch (levelId) {
      case 6:
        m_IntroKind = 1;
        m_IntroCinematic = f ? f->GetCinematicIntroCountPiece() : nullptr;
        break;
      case 7:
      case 8:
        m_IntroNarration = PlayNamedQuip(levelId == 7 ? "intro_0B" : "intro_0C", 3);
        m_IntroSubtitlesNode = new SubTitlesNode(levelId == 7 ? 1 : 2);
        break;
      case 11:
        m_IntroKind = 2;
        if ((m_IntroMovie = new PlatformVideo())) {
          // PlatformHook is called on both sides of Open, as CloseIntro does around Close.
          if (g_AudioNode) g_AudioNode->PlatformHook();
          m_IntroMovie->Open(m_Context.renderer, g_AudioNode, "intro_0A.bk2", false);
          if (g_AudioNode) g_AudioNode->PlatformHook();
        }
        m_IntroSubtitlesNode = new SubTitlesNode(0);
        m_IntroSubtitles = 1;
        break;
      default: break;
    }
    if (m_IntroCinematic) m_IntroCinematic->Restart();
  }
  if (m_Context.camera) m_Context.camera->SetOverview(i32(m_IntroKind));

  CountBlocks();
  // Must be set before the camera step, because PickStarts answers with the fixed point (2, 2)
  // while the map is not loaded.
  m_Loaded = 1;

  if (m_Context.camera) {
    f32 x = 0, y = 0;
    PickStarts(&x, &y, -1, game ? i32(game->GetEntryStartIndex()) : -1);
    // Turns a grid point into world units. The origin lies at the grid's middle, and y is flipped
    // because rows count downwards: in a 40 by 20 grid the point (20.5, 5) ends up half a cell to
    // the right and 5 cells up.
    const f32 wx = (x - f32(width / 2)) * kCellWidth;
    const f32 wy = (f32(GetHeight() / 2) - y) * kCellHeight;
    // The view is 1.0 high and 2 * 0.8888885 = 1.777777 wide, a ratio of 16 to 9.
    constexpr f32 kHalfWidth = 0.8888885f;
    m_Context.camera->SetViewRect(wx - kHalfWidth, wx + kHalfWidth, wy + 0.5f, wy - 0.5f);
    FloatRect bounds;
    GetBoundsRect(&bounds, true);
    m_Context.camera->SetLimits(bounds.left, bounds.right, bounds.top, bounds.bottom, true);
  }
  if (m_Context.session)
    m_Context.session->SetVoiceChannel((levelId >= 0 && setup && setup->m_GameType != kGameTypeMainStory) ? 1 : 0);

  BuildForeground();
  BuildBackdrop();

  if (m_DoorTasks) m_DoorTasks->Clear();
  m_DoorTaskCountdown = 0;

  if (hub) {
    // The boards belong to the backdrop piece, so they can be filled only after BuildBackdrop. The
    // countdown then delays the first refresh of the remote players' values.
    FillHubBoards();
    m_HubBoardCountdown = kHubBoardFrames;
  }
  PopMemTag();
}

// ---- foreground and backdrop ----

void MapNode::BuildForeground() {
  // Slots 0 and 1 hold the pieces of the foreground id itself, the slots from 2 on the shared
  // stage set. DeletePiece nulls them all first, so slots that the id does not use stay null, as
  // do all of them without a factory.
  for (ForegroundPiece*& piece : m_Foregrounds) DeletePiece(piece);
  const AssetFactory* f = g_AssetFactory;
  if (!f) return;
  const u32 id = GetForegroundId();
  ForegroundPiece*& main = m_Foregrounds[0];
  ForegroundPiece*& second = m_Foregrounds[1];
  // -1 means that nothing was chosen: the main piece then keeps the clip it was created with, and
  // no stage set is made.
  i32 mainFrame = -1, stageFrame = -1;
  if (id == 0) {
    stageFrame = 0;
  } else if (id == 1) {
    main = f->CreateForegroundStorePiece();
  } else if (id <= 14) {
    main = f->CreateForegroundLobbyPiece();
    // Ids 2 to 14 map to frames 0 to 12, so id 5 shows frame 3.
    mainFrame = i32(id - 2);
  } else if (id == 15 || id == 41) {
    main = f->CreateForegroundOutsidePiece();
    second = f->CreateForegroundGrassPiece();
    mainFrame = id == 15 ? 0 : 1;
    if (second) second->SetClipFrameByName("kMainClip", u32(mainFrame));
  } else if (id == 16) {
    main = f->CreateForegroundMainEntryPiece();
  } else if (id == 17) {
    main = f->CreateForegroundBreezewayPiece();
  } else if (id == 18) {
    main = f->CreateForegroundCellPiece();
  } else if (id == 19) {
    main = f->CreateForegroundHub1Piece();
  } else if (id == 20) {
    main = f->CreateForegroundHub2Piece();
  } else if (id == 21) {
    main = f->CreateForegroundHub3Piece();
  } else if (id == 22) {
    main = f->CreateForegroundHub4Piece();
  } else if (id == 23) {
    main = f->CreateForegroundHub5Piece();
  } else if (id == 24 || id == 43) {
    main = f->CreateForegroundBossHallPiece();
    mainFrame = id == 24 ? 0 : 1;
  } else if (id <= 40) {
    main = f->CreateForegroundBossPiece();
    // The earlier branches have taken everything below 25, so ids 25 to 40 arrive here and give
    // frames 0 to 15. The stage set uses frame 0 up to id 38 and frame 1 for 39 and 40.
    mainFrame = i32(id - 25);
    stageFrame = id <= 38 ? 0 : 1;
  } else if (id == 42) {
    // Like id 0, this one has a stage set but no main piece, only with the other frame. Ids above
    // 43 match no branch and get no foreground.
    stageFrame = 1;
  }
  if (main && mainFrame >= 0) main->SetClipFrameByName("kMainClip", u32(mainFrame));
  if (stageFrame >= 0) {
    m_Foregrounds[2] = f->CreateForegroundTopCurtainPiece();
    m_Foregrounds[3] = f->CreateForegroundPillarPiece();
    m_Foregrounds[4] = f->CreateForegroundStagePiece();
    m_Foregrounds[5] = f->CreateForegroundCrowdPiece();
    for (u32 i = 2; i < kForegroundPieces; ++i)
      if (m_Foregrounds[i]) m_Foregrounds[i]->SetClipFrameByName("kMainClip", u32(stageFrame));
  }
}

void MapNode::BuildBackdrop() {
  // The old backdrop goes first, and m_Backdrop is assigned again below even when no piece was
  // made. An id without a branch therefore leaves it null, with m_UpdateBackground at 1.
  DeletePiece(m_Backdrop);
  const AssetFactory* f = g_AssetFactory;
  const u32 id = m_Record.m_MapData[kMapBackdropByte];
  i32 frame = -1;
  u8 stepBackground = 1;
  BackdropPiece* piece = nullptr;
  if (id == 1) {
    if (f) piece = f->CreateBackdropStorePiece();
    stepBackground = 0;
  } else if (id >= 2 && id <= 14) {
    if (f) piece = f->CreateBackdropLobbyPiece();
    frame = i32(id - 2);
  } else if (id == 15 || id == 42) {
    if (f) piece = f->CreateBackdropPlayhousePiece();
    // The pairs differ from the foreground's: there id 15 shares its branch with 41, here with 42.
    frame = id == 15 ? 0 : 1;
    stepBackground = id == 15 ? 0 : 1;
  } else if (id == 16) {
    if (f) piece = f->CreateBackdropMainEntryPiece();
  } else if (id == 17) {
    if (f) piece = f->CreateBackdropBreezewayPiece();
    stepBackground = 0;
  } else if (id == 18) {
    if (f) piece = f->CreateBackdropCellPiece();
    stepBackground = 0;
  } else if (id >= 19 && id <= 23) {
    if (f) {
      switch (id) {
        case 19: piece = f->CreateBackdropHub1Piece(); break;
        case 20: piece = f->CreateBackdropHub2Piece(); break;
        case 21: piece = f->CreateBackdropHub3Piece(); break;
        case 22: piece = f->CreateBackdropHub4Piece(); break;
        default: piece = f->CreateBackdropHub5Piece(); break;
      }
    }
    stepBackground = 0;
  } else if (id == 24 || id == 43) {
    if (f) piece = f->CreateBackdropBossHallPiece();
    frame = id == 24 ? 0 : 1;
  } else if (id >= 25 && id <= 40) {
    if (f) piece = f->CreateBackdropBossPiece();
    // Ids 25 to 40 give frames 0 to 15, the same offset as for the foreground's boss piece.
    frame = i32(id - 25);
  }
  if (piece && frame >= 0) piece->SetMainFrame(u32(frame));
  m_Backdrop = piece;
  m_UpdateBackground = stepBackground;
  for (u32& timer : m_SpeechTimers) timer = 0;
}

// ---- accessors ----

u32 MapNode::GetMapData(const u8** data, u32* size) const {
  // A map that is not loaded answers with null, size 0 and result 1. Either out pointer may be
  // null if the caller does not need that value.
  if (m_Loaded != 1) {
    if (data) *data = nullptr;
    if (size) *size = 0;
    return 1;
  }
  // Points into the map's own record and is no copy: the caller must not free it, and the next
  // SetMapData writes over the same bytes.
  if (data) *data = m_Record.m_MapData;
  if (size) *size = CellCount() + kMapHeaderSize;
  return 0;
}

// Returns the grid's edges and also stores them in rect unless that is null. In cell units it runs
// from 0 to width and 0 to height; in world units it is centred and top is larger than bottom.
FloatRect MapNode::GetBoundsRect(FloatRect* rect, bool worldUnits) const {
  const u32 width = GetWidth(), height = GetHeight();
  FloatRect r;
  if (!worldUnits) {
    r = FloatRect(0, f32(width), 0, f32(height));
  } else {
    // The halves round down, so an odd size is not symmetric: a width of 41 runs from -20 to 21
    // cells, and a height of 21 from 10 at the top to -11 at the bottom.
    const i32 hw = i32(width / 2), hh = i32(height / 2);
    r = FloatRect(f32(0 - hw) * kCellWidth, f32(i32(width) - hw) * kCellWidth, f32(hh) * kCellHeight,
                  f32(hh - i32(height)) * kCellHeight);
  }
  if (rect) *rect = r;
  return r;
}

void MapNode::ApplyStyleToPieces(u32 style) {
  if (m_Art.cube) m_Art.cube->SetCubeTypeFrame(style);
  // Gem-holder pieces share their animations, so the cube type is set once for all of them.
  if (m_GemHolders.Count()) SecretPathPiece::SetCubeType(style);
}

// Only teams 0 and 1 have a colour in the map. Any other number gets a value with all bits set.
u32 MapNode::GetTeamColor(u32 team) const {
  if (team == 0) return GetColor0();
  if (team == 1) return GetColor1();
  return 0xFFFFFFFFu;
}
