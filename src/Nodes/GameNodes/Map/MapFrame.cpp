// The map's frame: it steps the pieces that draw the level and the special levels' own steps, and on
// the machine that owns the map it drives the blocks that change by themselves (crumbling blocks,
// pressure-plate bridges, shuffle blocks, power-ups, trigger blocks, catapults, riddle blocks, crown
// blocks, the paint of colour mode with its two clearing phases, the yellow gem) and sends what
// changed to the other machines, as a record of changed cells or as the whole map.
#include <cmath>
#include <cstring>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformVideo.h"
#include "Core/Random.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/AI/PDAGuyNode.h"
#include "Nodes/GameNodes/Map/BackgroundNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Modes/ModeScoring.h"
#include "Nodes/GameNodes/Objects/Effects/MovingEffects.h"
#include "Nodes/GameNodes/Objects/Effects/ScreenEffects.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/PositionalSound.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/BackdropHubPieces.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/Backdrops/BackdropStorePiece.h"
#include "Pieces/Backdrops/ForegroundPieces.h"
#include "Pieces/Creatures/AIDucklingPiece.h"
#include "Pieces/Creatures/AIMonsterPiece.h"
#include "Pieces/Creatures/AISandwichPiece.h"
#include "Pieces/Creatures/CreaturePieces.h"
#include "Pieces/Creatures/DuckPieces.h"
#include "Pieces/Creatures/DuckPieces.h"
#include "Pieces/Effects/AurasPiece.h"
#include "Pieces/Effects/CinematicsPiece.h"
#include "Pieces/Effects/ConfettiPieces.h"
#include "Pieces/Effects/ConfettiPieces.h"
#include "Pieces/Effects/FXPieces.h"
#include "Pieces/Effects/ScreenEffectPieces.h"
#include "Pieces/Effects/SparklePieces.h"
#include "Pieces/Hud/ActNameSignPiece.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/Hud/GemCounterPiece.h"
#include "Pieces/Hud/HudPieces.h"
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
#include "Pieces/Objects/GemPieces.h"
#include "Pieces/Objects/GoldFloaterPiece.h"
#include "Pieces/Objects/GoldPieces.h"
#include "Pieces/Objects/GoldPieces.h"
#include "Pieces/Objects/HorsePieces.h"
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
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/IcePieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/JetPieces.h"
#include "Pieces/World/JetPieces.h"
#include "Pieces/World/LaserPieces.h"
#include "Pieces/World/LavaPieces.h"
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

constexpr i16 kLobbyLevel = -3;
constexpr i16 kStoreLevel = -4;
// After this many changed-cell records in a row SendBlockChanges refuses, and SendMap sends the
// whole map and starts the count again.
constexpr u32 kMaxDeltasPerFull = 30;
constexpr u32 kFullEveryFrames = 120;
// Replaces the 120-frame interval once the map has not changed for kStillAfterFrames frames, so a
// quiet level costs fewer whole-map records.
constexpr u32 kFullEveryFramesStill = 600;
constexpr u32 kStillAfterFrames = 140;
constexpr u32 kDecorationPeriod = 300;
// The resend counter is compared modulo 300 with this phase, so counting from zero the decorations
// go out at 15, 315, 615 and so on.
constexpr u32 kDecorationPhase = 15;
constexpr u32 kShufflePeriod = 12;
constexpr u32 kPowerUpRetryFrames = 60;
// A shuffle timer with this value is skipped just as one with 0 is; it must not be counted down.
constexpr u32 kShuffleStopped = 255;
constexpr i32 kZapSound = 140;
constexpr i32 kCrumbleSound = 105;
constexpr i32 kFanLoopSound = 115;
constexpr i32 kHologramSound = 122;
constexpr i32 kCrownSound = 130;
constexpr i32 kDecolorizeSound = 135;
constexpr u8 kHologram = 225;

// The block a running crumble timer shows.
u8 CrumbleBlock(u32 t) {
  // The bounds are inclusive and go with the steps in StepCrumbles: 15 still shows 71, and 16,
  // where the explosion starts, shows 72. A block whose regrowth is blocked is held at 252 and so
  // keeps showing 74; from 254 on it shows 75.
  if (t <= 15) return 71;
  if (t <= 34) return 72;
  if (t <= 92) return 73;
  if (t <= 253) return 74;
  return 75;
}

// Cells the crumble step leaves alone: weights and beams that have taken the cell.
bool KeepsOverCrumble(u8 id) { return id == 9 || id == 10 || (id >= 207 && id <= 222) || id == kHologram; }

// These ids press a plate when they lie in the cell above it. KeepsOverCrumble covers them too,
// but its range is wider, so the two tests are not interchangeable.
bool IsWeight(u8 id) { return id == 9 || id == 10 || (id >= 219 && id <= 222); }

// Rounding down keeps the result from going negative: -0.25 gives 0.75.
f32 Fraction(f32 v) { return v - std::floor(v); }

}  // namespace

// ---- the frame ----

int MapNode::Update(f32 dt) {
  // The order matters. Drawing pieces and clearing phases step on each machine, even while the
  // game is frozen; the block steps run only when it is not. Steps that set m_Dirty come before
  // the owner's part, which collects it, and the network records go last so that they can carry
  // this frame's changes.
  if (!IsLoaded()) return 0;
  TriggerBlockFXNode::TickSoundCooldowns();
  const AssetFactory* f = g_AssetFactory;
  GameNode* game = m_Context.game;
  const i32 level = GetLevelId();
  const u32 mode = GetGameMode();

  if (m_UpdateBackground && m_Background) m_Background->Update(dt);
  if (m_IntroCinematic) m_IntroCinematic->Update(dt);
  if (m_IntroMovie) m_IntroMovie->Update(dt);

  if (f) {
    if (m_PickupFlags[0])
      if (PickupHatPiece* hat = f->GetPickupHatPiece()) hat->Update(dt);
    if (m_PickupFlags[1])
      if (PickupKeyPiece* key = f->GetPickupKeyPiece()) key->Update(dt);
    if (StoreDoorPiece* door = f->GetStoreDoorPiece()) door->Update(dt);
    if (MoveCubePiece* cube = f->GetMoveCubePiece()) cube->Update(dt);
  }

  MapArtPieces& a = m_Art;
  // Entries may be null where the level has no such piece, so each pointer is tested before it is
  // stepped.
  auto stepAll = [dt](auto& pieces) {
    for (auto* piece : pieces)
      if (piece) piece->Update(dt);
  };
  stepAll(a.water);
  stepAll(a.cloud);
  stepAll(a.cloudBack);
  stepAll(a.ice);
  stepAll(a.lava);
  stepAll(a.tar);
  stepAll(a.gems);
  stepAll(a.horseStables);
  for (u32 i = 0; i < m_CheckpointCount; ++i)
    if (a.checkpoints[i]) a.checkpoints[i]->Update(dt);
  for (u32 i = 0; i < m_NetCount; ++i)
    if (a.netFronts[i]) a.netFronts[i]->Update(dt);
  // Unlike the checkpoints and nets above, catapults stand still while the game is frozen.
  if (!g_GameFrozen)
    for (u32 i = 0; i < m_CatapultCount; ++i)
      if (a.catapults[i]) a.catapults[i]->Update(dt);
  stepAll(a.conveyorLeft);
  stepAll(a.conveyorRight);
  if (a.hubDoor) a.hubDoor->Update(dt);
  if (m_Backdrop) m_Backdrop->Update(dt);
  for (u32 i = 0; i < 2; ++i)
    if (m_Foregrounds[i]) m_Foregrounds[i]->Update(dt);

  if (level == kStoreLevel) StoreFrameStep(dt);
  else if (level == kLobbyLevel) LobbyFrameStep(dt);
  else HubFrameStep(dt);

  if (a.end) a.end->Update(dt);
  if (f) {
    if (PowerUpPiece* powerUp = f->GetPowerUpPiece()) powerUp->Update(dt);
    if (ExplodingBlockPiece* crumble = f->GetExplodingBlockPiece()) crumble->Update(dt);
  }
  if (m_FanCount) StepFanSounds();

  if (!g_GameFrozen && m_ZapCount) {
    ++m_ZapFrameCounter;
    // More zaps make the sound more frequent: 1 or 2 play it every 32 frames, 3 to 8 every 16, 9
    // to 32 every 8, and 33 or more every 4.
    const u32 period = m_ZapCount >= 33 ? 4 : m_ZapCount >= 9 ? 8 : m_ZapCount >= 3 ? 16 : 32;
    if (m_ZapFrameCounter % period == 0) PlaySfxIfEnabled(kZapSound);
  }

  ++m_FramesSinceFull;
  const u32 remotePlayers = m_Context.session ? m_Context.session->CountRemotePlayers() : 0;
  // A machine that has just joined has no earlier copy to apply changed cells to, so a rise in the
  // count forces a whole map. A fall needs nothing but the new count.
  if (remotePlayers > m_RemotePlayerCount) {
    m_FullResendNeeded = 1;
    MarkChanged();
  }
  m_RemotePlayerCount = remotePlayers;

  // The flags live inside the map data that is sent, so a phase switched on here reaches the other
  // machines with the next record.
  u8& flags = m_Record.m_MapData[kMapFlagsByte];
  if (IsMapEventRunning() && m_Owner) {
    MarkChanged();
    // The pending bit is cleared after SendMap and not before: while it is set SendBlockChanges
    // refuses, which makes this send a whole map.
    if (ShouldSendUpdate(4)) {
      SendMap();
      flags &= u8(~kMapFlagResendPending);
    }
  }

  // One phase runs at a time. If several bits are set, colour removal goes first, then the second
  // colour phase, then the gem fight, and the later ones wait until the earlier bit is cleared.
  if (flags & kMapFlagColourRemoval) {
    StepDecolorizer(dt);
  } else if (flags & kMapFlagColourSecondPhase) {
    StepRoundTwo(dt);
  } else if (flags & kMapFlagGemFight) {
    GoldenHatFightPiece* fight = f ? f->GetGoldenHatFightPiece() : nullptr;
    if (fight) fight->Update(dt);
    // The owner alone ends this phase here. A missing piece counts as finished, otherwise the bit
    // would stay set for good.
    if (m_Owner && (!fight || fight->IsMainDone())) flags &= u8(~kMapFlagGemFight);
  }

  if (!g_GameFrozen) {
    for (u32 i = 0; i < m_RiddleCount; ++i) {
      RiddleRecord& riddle = m_Riddles[i];
      // A cell of -1 marks a riddle that is over; its record stays in the array but is no longer
      // stepped.
      if (riddle.cell == -1) continue;
      if (riddle.piece) riddle.piece->Update(dt);
      if (riddle.guard) --riddle.guard;
      if (!riddle.piece || !riddle.piece->IsSolvedDone()) continue;
      // The owner empties the block once the solved animation has ended. Other machines just
      // retire their record and get the empty cell with the map.
      if (m_Owner && u32(riddle.cell) < CellCount()) {
        *Cell(u32(riddle.cell)) = 0;
        m_Dirty = 1;
      }
      riddle.cell = -1;
    }
    if (mode == kGameModeColour && m_ColourCells) StepColourCells();
    for (u32 i = 0; i < m_GemHolders.Count(); ++i) static_cast<SecretPathPiece*>(m_GemHolders.At(i).pointer)->Step(0);
    for (u32 i = 0; i < m_Crumbling.Count(); ++i) static_cast<ExplodingBlockPiece*>(m_Crumbling.At(i).pointer)->Update(dt);
    for (TriggerTeam& team : m_Triggers)
      for (u32 i = 0; i < team.buttons.Count(); ++i)
        if (auto* button = static_cast<ReleaseButtonPiece*>(team.buttons.At(i).pointer)) button->Update(dt);
    GatherWindSources();
    // Runs on owner and clients alike and splits the work inside. It has to precede the owner's
    // part below, because it reports changed cells through m_Dirty.
    if ((mode >= 1 && mode <= 6) || mode == kGameModeBall) StepCrownBlocks();
    if (((mode >= 2 && mode <= 6) || mode == kGameModeBall) && game) game->ShowScorePanel();

    if (!m_Owner) {
      // A client advances the shared frame counter by itself between records, but not on the frame
      // where its own counter is still 0. Shuffle blocks settle on multiples of 12 of that
      // counter, the same rule the owner uses in StepShuffles.
      if (m_ClientFrameCounter != 0) {
        ++m_Record.m_FrameCounter;
        if (m_Record.m_FrameCounter % kShufflePeriod == 0) SettleShuffleBlocks();
      }
      ++m_ClientFrameCounter;
    } else {
      ++m_Record.m_FrameCounter;
      const bool editorTest = game && game->IsEditorTest();
      if (m_PlateCount && !editorTest) StepPressurePlates(dt);
      // Guards are per-cell countdowns that stop at 0; the test keeps them from wrapping below it.
      if (m_FanGuards)
        for (u32 i = 0; i < m_CellArraySize; ++i)
          if (m_FanGuards[i]) --m_FanGuards[i];
      // Takes over the changes marked since the last pass. The flag is cleared before the steps
      // run, so a mark set after this point is kept for the next frame instead of being lost.
      bool changed = m_Dirty != 0;
      m_Dirty = 0;
      StepYellowGem(&changed);
      StepCrumbles(&changed);
      StepShuffles(&changed);
      StepPowerUps(&changed);
      if (UpdateTriggerBlocks()) changed = true;
      if (UpdateCatapults()) changed = true;
      if (mode == kGameModeColour && !editorTest) {
        // TryStartDecolorizer has to stand first in the condition: it also advances the phase
        // timer, and with the operands swapped a frame with other changes would skip it.
        if (TryStartDecolorizer(dt) || changed) MarkChanged();
      } else if (changed) {
        MarkChanged();
      }
      if (editorTest) FireEditorTurrets(dt);
    }
  }

  // Outside the frozen check, so the other machines go on receiving records while the game stands
  // still.
  if (m_Owner && m_Context.session && m_Context.session->IsOnline()) SendOnlineRecords();
  return 0;
}

void MapNode::SendOnlineRecords() {
  u8& flags = m_Record.m_MapData[kMapFlagsByte];
  const i32 level = GetLevelId();
  bool sent = false;
  if (ShouldSendUpdate(level == kLobbyLevel ? 6 : 4)) {
    sent = true;
    SendMap();
    flags &= u8(~kMapFlagResendPending);
  }
  if (m_DecorationRecord.m_Count) {
    // The counter moves on each call, but the record can leave only on a send frame. If the phase
    // falls on another frame the counter is taken back by one, so the next call hits the phase
    // again instead of waiting 300 more.
    ++m_DecorationResend;
    if (m_DecorationResend % kDecorationPeriod == kDecorationPhase) {
      if (g_NetSendFrame) {
        // Twelve bytes of head and four per decoration: five decorations make 32 bytes.
        m_DecorationRecord.m_Head.m_Header.SetLength(12 + 4 * m_DecorationRecord.m_Count);
        SendRecord(&m_DecorationRecord, 12 + 4 * m_DecorationRecord.m_Count);
        sent = true;
      } else {
        --m_DecorationResend;
      }
    }
  }
  // One-shot records stay pending until a send frame comes. They do not set sent, so they do not
  // hold back the lobby's records below.
  if (g_NetSendFrame) {
    if (m_GemCellPending) {
      SendRecord(&m_GemCellRecord, sizeof(m_GemCellRecord));
      m_GemCellPending = 0;
    }
    if (m_CheckpointPending) {
      SendRecord(&m_CheckpointRecord, sizeof(m_CheckpointRecord));
      m_CheckpointPending = 0;
    }
  }
  if (level != kLobbyLevel) return;
  // The door list and the door levels fall due at their phases of the frame counter and stay due
  // until a frame that sends neither the map's state nor its decorations.
  const u32 phase = m_Record.m_FrameCounter % 256;
  if (phase == 32) m_LobbyListDue = 1;
  // Until the first round over the doors is complete, three door levels fall due in each 256
  // frames; afterwards just the one at phase 96.
  if (phase == 96 || ((phase == 160 || phase == 224) && !m_LobbyAllDoorsSent)) m_LobbyLevelDue = 1;
  if (sent) return;
  if (m_LobbyListDue) {
    m_LobbyListDue = 0;
    if (m_DoorListRecord.m_Count) {
      // The head takes 28 bytes and each door 32, so two doors make 92. An empty list uses up its
      // turn without sending.
      const u32 length = 28 + 32 * m_DoorListRecord.m_Count;
      m_DoorListRecord.m_Head.m_Header.SetLength(length);
      SendRecord(&m_DoorListRecord, length);
    }
  }
  if (m_LobbyLevelDue && m_DoorCount) {
    m_LobbyLevelDue = 0;
    // The door count may have shrunk since the last turn, so an index past the end starts again at
    // door 0.
    const u32 door = m_LobbyNextDoor < m_DoorCount ? m_LobbyNextDoor : 0;
    // A door whose picture is not ready loses its turn: nothing is sent, the index still moves on,
    // and the door comes up again in the next round.
    if (m_DoorPictureReady[door]) {
      const u8* copy = m_DoorLevels[door];
      // The stored copy's own width and height give the bytes in use, so a 20 by 10 level sends
      // 200 cells plus the header. The 12 added below are the record's head in front of the map
      // data.
      const u32 size = u32(copy[kMapWidthByte]) * copy[kMapHeightByte] + kMapHeaderSize;
      m_DoorLevelRecord.m_Door = door;
      std::memcpy(m_DoorLevelRecord.m_MapData, copy, size);
      m_DoorLevelRecord.m_Head.m_Header.SetLength(size + 12);
      SendRecord(&m_DoorLevelRecord, size + 12);
    }
    m_LobbyNextDoor = door + 1;
    if (m_LobbyNextDoor >= m_DoorCount) {
      m_LobbyNextDoor = 0;
      m_LobbyAllDoorsSent = 1;
    }
  }
}

void MapNode::SendRecord(void* record, u32 length) {
  // Without a session the record is dropped. Callers with records of varying size write the length
  // into the header first and pass the same number here; the two must agree.
  if (m_Context.session) m_Context.session->SendMsg(static_cast<u8*>(record), length);
}

void MapNode::SendMap() {
  // Changed cells are tried first. The rest runs when SendBlockChanges declines, and then resets
  // what it bases its choice on: the resend request, the two counters and the last sent copy.
  if (SendBlockChanges()) return;
  const u32 length = GetWidth() * GetHeight() + kMapHeaderSize + kMapRecordHeadSize;
  m_Record.m_Head.m_Header.SetLength(length);
  SendRecord(&m_Record, length);
  m_FullResendNeeded = 0;
  m_DeltasSinceFull = 0;
  m_FramesSinceFull = 0;
  // The header is copied along with the cells because SendBlockChanges compares width and height
  // against this copy before it trusts the cell indices.
  std::memcpy(m_LastSent, m_Record.m_MapData, kMapHeaderSize + CellCount());
}

bool MapNode::SendBlockChanges() {
  const u8 flags = m_Record.m_MapData[kMapFlagsByte];
  const u32 fullEvery = FramesSinceChange() >= kStillAfterFrames ? kFullEveryFramesStill : kFullEveryFrames;
  // Each of these calls for a whole map: a newcomer, too many change records in a row, too long
  // since the last full one, or a running colour phase or pending resend. For example, at 200
  // frames since the last full map a busy level sends it whole, while a level still for 140 frames
  // may send changes up to 600.
  if (m_FullResendNeeded || m_DeltasSinceFull >= kMaxDeltasPerFull || m_FramesSinceFull >= fullEvery ||
      (flags & (kMapFlagColourRemoval | kMapFlagColourSecondPhase | kMapFlagResendPending)))
    return false;
  const u32 total = CellCount();
  // The last copy must describe the same grid; a different size is a whole-map change.
  if (m_LastSent[kMapWidthByte] != GetWidth() || m_LastSent[kMapHeightByte] != GetHeight()) return false;
  u32 count = 0;
  for (u32 i = 0; i < total; ++i) {
    if (m_LastSent[kMapHeaderSize + i] == *Cell(i)) continue;
    // More changes than the record holds means a whole map. m_LastSent has not been touched yet at
    // this point, which is why the copy is updated in a second loop and not here.
    if (count == kMaxBlockChanges) return false;
    u8* change = &m_BlockChangeRecord.m_Changes[3 * count++];
    // The cell index goes out in two bytes, low byte first, followed by the new block: cell 300
    // becomes 44 and 1, as 300 = 1 * 256 + 44. Indices must therefore stay below 65536.
    change[0] = u8(i & 0xFF);
    change[1] = u8(i >> 8);
    change[2] = *Cell(i);
  }
  // Brings the copy up to date with what is about to be sent, so the next comparison finds only
  // newer changes.
  for (u32 c = 0; c < count; ++c) {
    const u8* change = &m_BlockChangeRecord.m_Changes[3 * c];
    m_LastSent[kMapHeaderSize + (u32(change[0]) | (u32(change[1]) << 8))] = change[2];
  }
  // Clears the triple after the last change. This writes beyond the used part even when count is
  // at its limit, so m_Changes needs room for kMaxBlockChanges + 1 triples.
  std::memset(&m_BlockChangeRecord.m_Changes[3 * count], 0, 3);
  // The record goes out even with no changed cells, since it also carries the frame counter, the
  // checkpoint and the flags, and it counts towards kMaxDeltasPerFull all the same.
  m_BlockChangeRecord.m_FrameCounter = m_Record.m_FrameCounter;
  m_BlockChangeRecord.m_Count = u8(count);
  m_BlockChangeRecord.m_Checkpoint = m_Record.m_MapData[kMapCheckpointByte];
  m_BlockChangeRecord.m_Flags = u8(flags & kMapFlagsStoredMask);
  const u32 length = 16 + 3 * count;
  m_BlockChangeRecord.m_Head.m_Header.SetLength(length);
  SendRecord(&m_BlockChangeRecord, length);
  ++m_DeltasSinceFull;
  return true;
}

// ---- the owner's block machines ----

void MapNode::StepCrumbles(bool* changed) {
  // Each cell's timer drives its block. Below 2 it rests; from 2 on it gains one per frame, bursts
  // at 16, sets off its neighbours at 40, tries to grow back at 253 and is armed again at
  // kCrumbleEnd.
  if (!m_CrumbleTimers) return;
  const u32 width = GetWidth(), height = GetHeight(), total = m_CellArraySize < CellCount() ? m_CellArraySize : CellCount();
  for (u32 i = 0; i < total; ++i) {
    u32 t = m_CrumbleTimers[i];
    if (t < 2 || t >= kCrumbleEnd) continue;
    ++t;
    const u32 column = i % width, row = i / width;
    // The same step at which CrumbleBlock switches from 71 to 72, so piece, sound and block change
    // together.
    if (t == 16) {
      if (auto* piece = static_cast<ExplodingBlockPiece*>(m_Crumbling.Find(i))) piece->StartExploding();
      PlayCellSound(f32(column), f32(row), kCrumbleSound);
    } else if (t == 253 && !TryRegrowCrumbledBlock(i)) {
      // Regrowth was refused. Held at 252, the timer reaches 253 again next frame and the attempt
      // is repeated until it succeeds.
      t = 252;
    } else if (t == kCrumbleEnd) {
      t = kCrumbleArmed;
    }
    m_CrumbleTimers[i] = u16(t);
    u8& cell = *Cell(i);
    const u8 shown = CrumbleBlock(t);
    // The timer keeps running beneath a weight or beam; the crumble block is written again once
    // that has left the cell.
    if (cell != shown && !KeepsOverCrumble(cell)) {
      cell = shown;
      *changed = true;
    }
    if (t == 40) {
      // Neighbours start once this pass is over, so that a block started now waits for the next
      // frame wherever it lies.
      auto start = [&](u32 j) {
        // Blocks that already crumble are not restarted. A cell entered twice by two neighbours
        // does no harm, as both entries set the same value.
        if (m_CrumbleTimers[j] == kCrumbleArmed) m_CrumbleStarts.push_back(j);
      };
      // The limits keep the outermost rows and columns out of the chain: in a map 20 wide, column
      // 2 can start column 1 and column 17 can start 18, but 0 and 19 are not started from here.
      if (column > 1) start(i - 1);
      if (column + 2 < width) start(i + 1);
      if (row > 1) start(i - width);
      if (row + 2 < height) start(i + width);
    }
  }
  // 2 is the first running value. A block started now reaches 40 after 38 more steps, so a chain
  // moves on by one cell every 38 frames.
  for (u32 j : m_CrumbleStarts) m_CrumbleTimers[j] = 2;
  m_CrumbleStarts.clear();
}

void MapNode::StepShuffles(bool* changed) {
  if (m_Record.m_FrameCounter % kShufflePeriod == 0 && SettleShuffleBlocks()) *changed = true;
  for (ShuffleCluster* cluster = m_ShuffleClusters; cluster; cluster = cluster->next) {
    const i32 boxWidth = cluster->column1 - cluster->column0 + 1;
    const i32 cells = boxWidth * (cluster->row1 - cluster->row0 + 1);
    // The timers cover the cluster's box row by row: in a box 3 wide, k = 7 is column0 + 1, row0 +
    // 2.
    for (i32 k = 0; k < cells; ++k) {
      u32& timer = cluster->timers[k];
      if (timer == 0 || timer == kShuffleStopped) continue;
      // A timer of 3 goes to 2, then to 1, and the block steps on the third frame.
      if (timer > 1) {
        --timer;
        continue;
      }
      // Cleared before the call, so that a new value set during ShuffleStep would not be wiped.
      timer = 0;
      ShuffleStep(cluster, cluster->column0 + k % boxWidth, cluster->row0 + k / boxWidth);
      *changed = true;
    }
  }
}

void MapNode::StepPowerUps(bool* changed) {
  for (u32 i = 0; i < m_PowerUpCount; ++i) {
    PowerUpRecord& record = m_PowerUps[i];
    // A counter of 0 means nothing is awaited; testing it first also keeps the decrement from
    // wrapping. The respawn is due on the frame the counter arrives at 0.
    if (record.counter == 0 || --record.counter != 0) continue;
    if (RespawnPowerUp(i))
      *changed = true;
    else
      record.counter = kPowerUpRetryFrames;
  }
}

void MapNode::StepYellowGem(bool* changed) {
  // The gem goes through three states: 0 waits for the draw, 1 puts the block into the map on the
  // following call, and 2 is the end, which nothing here leaves.
  if (m_GemSpotCount == 0) return;
  GameNode* game = m_Context.game;
  if (m_GemState == 0) {
    const u32 frame = m_Record.m_FrameCounter;
    // The draw is made on each 16th frame from frame 480 on, and succeeds for a single value out
    // of about six thousand.
    if (!game || frame < 480 || frame % 16 != 0) return;
    // Story levels need a running level clock; other modes need more than 12 left on the timer, so
    // that a gem does not turn up at the very end.
    const bool clockRuns = GetGameMode() == kGameModeStory ? game->GetLevelClock() > 0 : game->GetTimeRemaining() > 12.0f;
    if (!clockRuns || game->RandInt(0, 6000) != 1) return;
    m_GemSpotIndex = u32(game->RandInt(0, i32(m_GemSpotCount) - 1));
    if (m_GemSpotIndex >= m_GemSpotCount) m_GemSpotIndex = 0;
    const u32 cell = m_GemSpots[m_GemSpotIndex];
    // The cell travels as a one-shot record, which SendOnlineRecords sends at the next send frame.
    m_GemCellRecord.m_Cell = cell;
    m_GemCellPending = 1;
    m_GemState = 1;
    MakeEffect<YellowGemFlyInNode>(MemTag::Default, m_Context, cell % GetWidth(), cell / GetWidth());
    // This bit makes Update step the fight piece from the next frame on. The piece is shared
    // through the factory, so it has to be rewound before it plays again.
    m_Record.m_MapData[kMapFlagsByte] |= kMapFlagGemFight;
    if (GoldenHatFightPiece* fight = g_AssetFactory ? g_AssetFactory->GetGoldenHatFightPiece() : nullptr)
      fight->SetMainFrameTo0();
  } else if (m_GemState == 1) {
    // The spot drawn in state 0 is still in m_GemSpotIndex, so the block lands where the effect
    // was sent.
    const u32 cell = m_GemSpots[m_GemSpotIndex < m_GemSpotCount ? m_GemSpotIndex : 0];
    if (cell < CellCount()) *Cell(cell) = 132;
    *changed = true;
    m_GemState = 2;
  }
}

void MapNode::StepColourCells() {
  const u32 total = m_CellArraySize < CellCount() ? m_CellArraySize : CellCount();
  for (u32 i = 0; i < total; ++i) {
    ColourCell& colour = m_ColourCells[i];
    // 0 means no paint and kPaintDone means finished paint; the values between are counted up by
    // one per frame.
    if (colour.timer == 0 || colour.timer >= kPaintDone) continue;
    ++colour.timer;
    const u8 team = colour.teamAndPrevious & 0x0F;
    // The cell shows its paint from timer 4 on, as 223 or 224 by the lowest bit of the team: team
    // 3 gives 224. Setting show to 2 keeps the block and the puff from being made again on later
    // frames.
    if (colour.timer > 3 && colour.show == 1) {
      *Cell(i) = u8(223 + (team & 1));
      MakeEffect<ColorpuffFXNode>(MemTag::ColorpuffFXNode, m_Context, i, u32(colour.byPlayer), u32(team));
      colour.show = 2;
    }
    if (colour.timer == kPaintDone && m_ColourOwners) {
      ++m_PaintedCount;
      // Normally finished paint keeps its owner until it is removed or ScoreColourBlocks pays for
      // it. That runs once, so paint finishing after it is paid here. Emptying the owner prevents
      // a second point for the same cell.
      if (m_ColourScored && m_ColourOwners[i] != 0xFFFFFFFFu) {
        if (m_Context.game) m_Context.game->AddTeamPoint(m_ColourOwners[i]);
        m_ColourOwners[i] = 0xFFFFFFFFu;
      }
    }
  }
}

void MapNode::GatherWindSources() {
  // The list is built anew each frame, so a player or guy who stops blowing drops out without any
  // removal step.
  ClearWindSources();
  GameNode* game = m_Context.game;
  if (!game) return;
  LivePlayerNode* players[GameNode::kPlayerSlots];
  const u32 count = CollectPlayers(players);
  for (u32 p = 0; p < count; ++p) {
    WindSource source;
    u8 fan = 0;
    if (players[p]->GetWallStance(&source.x, &source.y, &source.facing, &fan)) {
      source.pull = fan;
      AddWindSource(source);
    }
  }
  // PDA guys blowing with an air tool; the second tool pulls as the player's does.
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  // NextObject returns 0 as long as it delivers an object; the cursor carries the position between
  // calls.
  while (game->NextObject(&cursor, &object, kPDAGuyNodeType) == 0) {
    auto* guy = dynamic_cast<PDAGuyNode*>(object);
    WindSource source;
    bool second = false;
    if (guy && guy->GetFanBlow(&source.x, &source.y, &source.facing, &second)) {
      source.pull = second ? 1 : 0;
      AddWindSource(source);
    }
  }
}

void MapNode::StepPressurePlates(f32 dt) {
  // Bridges move on one frame in four, yet add just that frame's 60 * dt. At 60 frames a second
  // this is one cell per run, or one cell every four frames.
  if (m_Record.m_FrameCounter & 3) return;
  GameNode* game = m_Context.game;
  const i32 width = i32(GetWidth());
  // All plates are marked before any bridge moves, because a retracting bridge below asks whether
  // its neighbour is pressed.
  for (u32 i = 0; i < m_PlateCount; ++i) {
    PlateRecord& plate = m_Plates[i];
    if (!plate.pressed && IsWeight(GetBlock(i32(plate.column), i32(plate.row) - 1))) plate.pressed = 1;
  }
  for (u32 i = 0; i < m_PlateCount; ++i) {
    PlateRecord& plate = m_Plates[i];
    const i32 row = i32(plate.row);
    const i32 dir = plate.direction ? 1 : -1;
    const i32 start = i32(plate.column) + dir;
    // Bridges stay off the outer columns: in a map 20 wide they end at column 18 on the right and
    // column 1 on the left.
    const i32 edge = plate.direction ? width - 2 : 1;
    auto beyond = [dir](i32 c, i32 limit) { return dir > 0 ? c > limit : c < limit; };

    // Plate states: 0 has no moving bridge, 1 extends, 2 retracts. A plate caught in the middle of
    // retracting finishes that first, and progress starts from 0 at each change.
    if (plate.pressed && plate.state != 2) {
      if (plate.state != 1) {
        plate.state = 1;
        plate.progress = 0;
      }
      const f32 p = plate.progress + 60.0f * dt;
      i32 end = start + dir * i32(p);
      if (beyond(end, edge)) end = edge;
      for (i32 c = start; !beyond(c, end); c += dir) {
        const u8 block = GetBlock(c, row);
        if (block == kHologram) continue;
        // The first cell that is filled or holds an object stops the bridge. Progress is stored
        // only when a cell is placed, so a blocked bridge tries the same cell again instead of
        // jumping ahead once it is free.
        if (!IsEmptyCell(c, row) || (game && !game->IsCellFreeOfObjects(c, row, 11))) break;
        PlayCellSound(f32(c), f32(row), kHologramSound);
        SetBlock(c, row, kHologram);
        plate.progress = p;
      }
      continue;
    }
    if (plate.state == 0) continue;
    if (plate.state != 2) {
      plate.state = 2;
      plate.progress = 0;
    }
    plate.progress += 60.0f * dt;
    // The far limit: just before the neighbouring plate of this row on the bridge's side.
    const PlateRecord* neighbour = nullptr;
    // Looking only at the adjacent record works as long as m_Plates is ordered by row and then by
    // column; any other order would miss the neighbour.
    if (plate.direction && i + 1 < m_PlateCount && m_Plates[i + 1].row == plate.row && m_Plates[i + 1].column > plate.column)
      neighbour = &m_Plates[i + 1];
    else if (!plate.direction && i > 0 && m_Plates[i - 1].row == plate.row && m_Plates[i - 1].column < plate.column)
      neighbour = &m_Plates[i - 1];
    const i32 limit = neighbour ? i32(neighbour->column) - dir : edge;
    i32 reach = start + dir * i32(plate.progress);
    if (beyond(reach, limit)) reach = limit;
    // Two plates that face each other share one span, so a bridge between them may still be held
    // up by the other plate.
    const bool facing = neighbour && neighbour->pressed && neighbour->direction != plate.direction;
    bool met = false, joined = false;
    for (i32 c = start; !beyond(c, limit); c += dir) {
      if (GetBlock(c, row) != kHologram) continue;
      met = true;
      if (facing) {
        bool all = true;
        // If the hologram is unbroken from here to the neighbour, the pressed neighbour holds it,
        // and this plate lets go without clearing it.
        for (i32 k = c; !beyond(k, limit); k += dir)
          if (GetBlock(k, row) != kHologram) all = false;
        if (all) {
          joined = true;
          break;
        }
      }
      // Clearing starts at the plate and moves outwards. The test follows the clearing, so one
      // hologram beyond reach goes too: with reach at start + 1, a full bridge loses start, start
      // + 1 and start + 2.
      SetBlock(c, row, 0);
      if (beyond(c, reach)) break;
    }
    // Finished when the neighbour has taken over the span or no hologram was found in it.
    if (joined || !met) plate.state = 0;
  }
  // A press counts for one run and has to be renewed before the next, otherwise the bridge starts
  // to retract.
  for (u32 i = 0; i < m_PlateCount; ++i) m_Plates[i].pressed = 0;
}

void MapNode::StepFanSounds() {
  GameNode* game = m_Context.game;
  const bool online = m_Context.session && m_Context.session->IsOnline();
  // Blocked gameplay silences the fans, except in an online game with time left on its timer.
  const bool allowed = !(game && game->IsGameplayBlocked()) || (online && game && game->GetTimeRemaining() > 0.001f);
  const u32 width = GetWidth();
  for (u32 i = 0; i < m_FanCount; ++i) {
    FanRecord& fan = m_Fans[i];
    // The width test avoids a division by zero for a map without a size.
    const f32 column = width ? f32(fan.cell % width) : 0, row = width ? f32(fan.cell / width) : 0;
    auto stop = [&fan]() {
      if (fan.voice >= 0 && g_AudioNode) g_AudioNode->StopSfx(fan.voice);
      fan.voice = -1;
    };
    if (fan.state == 0) {
      stop();
    } else if (fan.state == 1) {
      if (!allowed) {
        stop();
        // State 2 remembers that the fan was running, so its loop starts again and the state
        // returns to 1 as soon as sound is allowed. State 0 stays silent.
        fan.state = 2;
      } else if (fan.voice < 0) {
        fan.voice = PlayPositionalSfx(column, row, kFanLoopSound, m_Context.camera, this, true);
      } else {
        fan.voice = UpdatePositionalSfx(column, row, fan.voice, m_Context.camera, this);
      }
    } else if (allowed) {
      fan.voice = PlayPositionalSfx(column, row, kFanLoopSound, m_Context.camera, this, true);
      fan.state = 1;
    }
  }
}

void MapNode::StopFanSounds() {
  for (u32 i = 0; i < m_FanCount; ++i) {
    if (m_Fans[i].voice >= 0 && g_AudioNode) g_AudioNode->StopSfx(m_Fans[i].voice);
    m_Fans[i].voice = -1;
    // State 0 and not 2, so that StepFanSounds does not bring the loops back by itself.
    m_Fans[i].state = 0;
  }
}

void MapNode::StepCrownBlocks() {
  ++m_CrownFrameCounter;
  GameNode* game = m_Context.game;
  LivePlayerNode* players[GameNode::kPlayerSlots];
  const u32 count = CollectPlayers(players);
  // 60 is a multiple of 10, so on the owner a scoring frame also passes the check for every tenth
  // frame below.
  const bool scoreFrame = m_CrownFrameCounter % 60 == 0;
  // The crown cells under a player's feet: column span and row; false unless the feet are near the
  // bottom of their cell.
  auto feet = [](LivePlayerNode* p, i32* c0, i32* c1, i32* r) {
    // At x = 3.1 and y = 4.85 the span runs from column 2 to 3, the row is 5, and the fraction
    // 0.85 passes the 0.8 limit.
    f32 x = 0, y = 0;
    p->GetPosition(&x, &y);
    *c0 = i32(x - 0.3f);
    *c1 = i32(x + 0.3f);
    *r = i32(y) + 1;
    return Fraction(y) > 0.8f;
  };
  auto isCrown = [this](i32 c, i32 r) {
    const u8 b = GetBlock(c, r);
    return b == 202 || b == 203;
  };
  auto score = [&](LivePlayerNode* player, bool award) {
    f32 x = 0, y = 0;
    player->GetPosition(&x, &y);
    const u32 colour = game ? game->GetTeamColor(player->GetTeam()) : 0xFFFFFFFFu;
    MakeEffect<PlusOneFXNode>(MemTag::Default, m_Context, x, y - 0.4f, colour, 1);
    PlayPositionalSfx(x, y, kCrownSound, m_Context.camera, this, false);
    // Points are given on the owner alone; a client calls this with award off and shows just the
    // effect and the sound.
    if (award) {
      if (game) game->AddTeamPoint(player->NetId());
      player->AddCrownPoint();
    }
  };
  if (m_Owner) {
    if (m_CrownFrameCounter % 10 != 0) return;
    const u32 total = CellCount();
    // Lit crowns are first put out and those under a player are lit again below, so a crown that
    // was left goes dark at the next tenth frame without anyone tracking who stood on it.
    for (u32 i = 0; i < total; ++i)
      if (*Cell(i) == 203) {
        *Cell(i) = 202;
        m_Dirty = 1;
      }
    for (u32 p = 0; p < count; ++p) {
      LivePlayerNode* player = players[p];
      i32 c0, c1, r;
      if (!player->CanBeHit() || !feet(player, &c0, &c1, &r)) continue;
      bool held = false;
      for (i32 c = c0; c <= c1; ++c) {
        if (!IsInGrid(c, r) || !isCrown(c, r)) continue;
        SetBlock(c, r, 203);
        held = true;
      }
      // One point per player and scoring frame, even when the feet cover two crowns.
      if (held && scoreFrame) score(player, true);
    }
    return;
  }
  // Clients do not touch the cells; they get lit and unlit crowns from the owner's map.
  if (!scoreFrame) return;
  for (u32 p = 0; p < count; ++p) {
    LivePlayerNode* player = players[p];
    i32 c0, c1, r;
    if (!player->CanBeHit() || !feet(player, &c0, &c1, &r)) continue;
    for (i32 c = c0; c <= c1; ++c) {
      if (!IsInGrid(c, r) || !isCrown(c, r)) continue;
      score(player, false);
      break;
    }
  }
}

void MapNode::FireEditorTurrets(f32 dt) {
  TurretPiece* turret = m_Art.turret;
  if (!turret) return;
  turret->Update(dt);
  const u32 frame = turret->GetMainFrame();
  // One animation fires both ways: at frame 25 a bullet starts 0.2 left of each turret cell, at
  // frame 75 another starts 0.2 beyond its right edge.
  if (frame != 25 && frame != 75) return;
  const u32 width = GetWidth(), total = CellCount();
  for (u32 i = 0; i < total; ++i) {
    if (*Cell(i) != 143) continue;
    const f32 column = f32(i % width), row = f32(i / width);
    if (frame == 25)
      SpawnEditorBullet(column - 0.2f, row + 0.2f, false);
    else
      SpawnEditorBullet(column + 1.2f, row + 0.2f, true);
  }
}

// ---- colour mode ----

bool MapNode::TryStartDecolorizer(f32 dt) {
  m_ColourPhaseTimer += dt;
  // A level with nothing paintable never reaches the share that starts a phase.
  if (!(m_ColourPhaseTimer >= 30.0f) || !(m_Context.game && m_Context.game->GetTimeRemaining() >= 10.0f) || m_PaintableCount == 0) return false;
  // Integer percentage, widened so the product cannot overflow: 41 of 52 gives 78 and waits, 42 of
  // 52 gives 80 and starts the phase.
  if (u64(m_PaintedCount) * 100 / m_PaintableCount < 80) return false;
  GameNode* game = m_Context.game;
  // Three quarters of the finished paint, rounded down: 42 cells give 31 removals.
  m_RemovalCount = u32(0.75f * f32(m_PaintedCount));
  if (DecolorizerPiece* piece = g_AssetFactory ? g_AssetFactory->GetDecolorizerPiece() : nullptr)
    piece->SetDecolorizerFrameTo0();
  // From the next frame Update runs StepDecolorizer, and while the bit is set SendBlockChanges
  // leaves the sending to whole maps.
  m_Record.m_MapData[kMapFlagsByte] |= kMapFlagColourRemoval;
  m_RemovalDelay = game ? u32(game->RandInt(30, 60)) : 30;
  m_ColourPhaseTimer = 0;
  if (game) game->ShowScorePanel();
  PlaySfxIfEnabled(kDecolorizeSound);
  return true;
}

void MapNode::StartRoundTwo() {
  // Only prepares the phase: the piece is rewound and the bit set, and StepRoundTwo does the
  // clearing from Update.
  ++m_ColourRound;
  if (Round2Piece* piece = g_AssetFactory ? g_AssetFactory->GetRound2Piece() : nullptr) piece->SetRound2FrameTo0();
  m_ColourPhaseTimer = 0;
  m_Record.m_MapData[kMapFlagsByte] |= kMapFlagColourSecondPhase;
  if (m_Context.game) m_Context.game->ShowScorePanel();
}

void MapNode::RemovePaint(u32 cell) {
  // The owner is paid before the paint disappears, and the entry is emptied so that the cell
  // cannot pay twice. Callers must pass a cell inside the colour arrays and make sure
  // m_ColourCells exists.
  if (m_ColourOwners && m_ColourOwners[cell] != 0xFFFFFFFFu) {
    if (m_Context.game) m_Context.game->AddTeamPoint(m_ColourOwners[cell]);
    m_ColourOwners[cell] = 0xFFFFFFFFu;
  }
  *Cell(cell) = (SharedRandom.NextU32() & 1) ? 7 : 8;
  m_Dirty = 1;
  ColourCell& colour = m_ColourCells[cell];
  // m_PaintedCount holds finished paint only, so a cell removed before kPaintDone must not lower
  // it. The zero test keeps the unsigned count from wrapping.
  if (colour.timer >= kPaintDone) {
    if (m_PaintedCount == 0)
      LogError("m_NumBlocksColored is out of whack!!!\n");
    else
      --m_PaintedCount;
  }
  colour.timer = 0;
}

void MapNode::StepDecolorizer(f32 dt) {
  u8& flags = m_Record.m_MapData[kMapFlagsByte];
  DecolorizerPiece* piece = g_AssetFactory ? g_AssetFactory->GetDecolorizerPiece() : nullptr;
  // Checked before the piece is stepped. A missing piece ends the phase as well, so the bit cannot
  // stay set and block the phases after it.
  if (!piece || piece->IsDecolorizerDone()) {
    if (m_Context.game) m_Context.game->TallyCapturedSpikes();
    flags &= u8(~kMapFlagColourRemoval);
    return;
  }
  piece->Update(dt);
  if (!m_ColourCells || GetGameMode() != kGameModeColour) {
    flags &= u8(~kMapFlagColourRemoval);
    return;
  }
  // All machines play the animation, but cells are removed by the owner alone, and only during the
  // sweep.
  if (!m_Owner || !piece->IsInSweepFrames()) return;
  GameNode* game = m_Context.game;
  const u32 total = m_CellArraySize < CellCount() ? m_CellArraySize : CellCount();
  for (u32 i = 0; i < total; ++i) {
    const u8 block = *Cell(i);
    if (m_ColourCells[i].timer == 0 || (block != 223 && block != 224)) continue;
    // The delay is used up by painted cells, not by frames. With 20 painted cells a delay of 40
    // lasts two passes, and the third pass removes the first cell it meets. Then a new delay is
    // drawn and the same pass goes on, which scatters the removals over the map.
    if (m_RemovalDelay > 0) {
      --m_RemovalDelay;
      continue;
    }
    if (m_RemovalCount == 0) continue;
    RemovePaint(i);
    m_RemovalDelay = game ? u32(game->RandInt(30, 60)) : 30;
    --m_RemovalCount;
  }
}

void MapNode::StepRoundTwo(f32 dt) {
  u8& flags = m_Record.m_MapData[kMapFlagsByte];
  Round2Piece* piece = g_AssetFactory ? g_AssetFactory->GetRound2Piece() : nullptr;
  if (!piece || piece->IsRound2Done()) {
    if (m_Context.game) m_Context.game->TallyCapturedSpikes();
    flags &= u8(~kMapFlagColourSecondPhase);
    return;
  }
  piece->Update(dt);
  if (!m_ColourCells || GetGameMode() != kGameModeColour) {
    flags &= u8(~kMapFlagColourSecondPhase);
    return;
  }
  if (!m_Owner || !piece->IsInRound2Window()) return;
  const u32 total = m_CellArraySize < CellCount() ? m_CellArraySize : CellCount();
  for (u32 i = 0; i < total; ++i) {
    const u8 block = *Cell(i);
    if (m_ColourCells[i].timer == 0 || (block != 223 && block != 224)) continue;
    // Here all paint that still has an owner goes at once, without delay or limit. RemovePaint
    // empties the owner, so repeated passes within the window find nothing to pay again.
    if (!m_ColourOwners || m_ColourOwners[i] == 0xFFFFFFFFu) continue;
    RemovePaint(i);
  }
}

void MapNode::ScoreColourBlocks() {
  if (m_ColourScored || GetGameMode() != kGameModeColour || !m_Owner || !m_ColourCells) return;
  // Set before the loop and not cleared here, so the final scoring happens once. Paint that is
  // still drying is skipped below and paid by StepColourCells when it finishes.
  m_ColourScored = 1;
  const u32 total = m_CellArraySize < CellCount() ? m_CellArraySize : CellCount();
  for (u32 i = 0; i < total; ++i) {
    if (m_ColourCells[i].timer < kPaintDone || !m_ColourOwners || m_ColourOwners[i] == 0xFFFFFFFFu) continue;
    if (m_Context.game) m_Context.game->AddTeamPoint(m_ColourOwners[i]);
    m_ColourOwners[i] = 0xFFFFFFFFu;
  }
}

// ---- game signals, touches and alerts ----

void MapNode::PlayBackdropClip(const char* name) {
  if (m_Backdrop && name) m_Backdrop->SetClipPlayingByName(name, false);
}

void MapNode::PlayForegroundClip(const char* name) {
  if (!name) return;
  for (u32 i = 0; i < 2; ++i)
    if (m_Foregrounds[i]) m_Foregrounds[i]->SetClipPlayingByName(name, false);
}

void MapNode::TouchHatAndKey() {
  const AssetFactory* f = g_AssetFactory;
  if (m_PickupFlags[0])
    if (PickupHatPiece* hat = f ? f->GetPickupHatPiece() : nullptr) hat->Touch();
  if (m_PickupFlags[1]) {
    if (PickupKeyPiece* key = f ? f->GetPickupKeyPiece() : nullptr) key->Touch();
    PlaySfxIfEnabled(143);
  }
  // Set whether or not the level has a hat or a key.
  m_PickupFlags[2] = 1;
}

void MapNode::AlertAllPlayers() {
  LivePlayerNode* players[GameNode::kPlayerSlots];
  const u32 count = CollectPlayers(players);
  for (u32 p = 0; p < count; ++p) players[p]->OnEvent(EV_ALL_PLAYERS_7, 0);
}

// ---- accessors of the per-cell state ----

u32 MapNode::GetCrumbleTimer(u32 cell) const {
  // Without a table, or for a cell outside it, the answer is 0, the same as a resting timer, so
  // callers need no check of their own.
  return (m_CrumbleTimers && cell < m_CellArraySize) ? m_CrumbleTimers[cell] : 0;
}

const MapNode::ColourCell* MapNode::GetColourCell(u32 cell) const {
  return (m_ColourCells && cell < m_CellArraySize) ? &m_ColourCells[cell] : nullptr;
}

u32 MapNode::GetColourOwner(u32 cell) const {
  // 0xFFFFFFFF stands for no owner throughout the colour code and is also the answer for a cell
  // outside the table.
  return (m_ColourOwners && cell < m_CellArraySize) ? m_ColourOwners[cell] : 0xFFFFFFFFu;
}
