// What an editor player does to the block grid in cursor mode: the brush previewed in place, placing
// it (and its mirror images) where the map's placement rules allow, erasing, and turning the brush
// into another variant of its family. Each player's preview lives in the map itself, so every player
// keeps what the map really holds under the cursor, and placements are copied into the other
// players' records so that no restore undoes them.
#include "Nodes/EditorNodes/EditorNode.h"

#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"

namespace {

void PlaySound(i32 sound) {
  if (g_AudioNode) g_AudioNode->PlaySfx(sound, 1.0f);
}

// The first blocks of the pairs whose written block is brush + parity.
bool IsPairedBrush(u8 block) {
  switch (block) {
    case 7: case 9: case 11: case 14: case 18: case 27: case 29: case 31: case 47: case 49: case 51: case 53:
    case 55: case 57: case 59: case 61: case 63: case 65: case 67: case 69: case 88:
      return true;
    default:
      return false;
  }
}

struct SwapPair {
  u8 a, b;
};
// Mirror images: blocks facing left swap with those facing right, up with down.
constexpr SwapPair kLeftRight[] = {{16, 17},  {33, 34},  {35, 37}, {39, 41}, {49, 51}, {50, 52},
                                   {57, 59},  {58, 60},  {67, 69}, {68, 70}, {100, 103}, {171, 172}};
constexpr SwapPair kTopBottom[] = {{36, 38}, {43, 45}, {47, 53}, {48, 54}, {55, 61},
                                   {56, 62}, {63, 65}, {64, 66}, {173, 174}};
// The two teams' blocks change sides under a single mirror and come back under both.
constexpr SwapPair kTeamSides[] = {{188, 189}, {190, 191}, {192, 193}, {194, 195}, {196, 197}, {198, 199}};

template <size_t N>
bool Swap(const SwapPair (&pairs)[N], u8 block, u8* out) {
  for (const SwapPair& p : pairs) {
    if (block == p.a) return *out = p.b, true;
    if (block == p.b) return *out = p.a, true;
  }
  return false;
}

bool InRange(u8 block, u8 first, u8 last) { return block >= first && block <= last; }

// A cycle of variants: forward on a right push, backward on a left push.
u8 StepCycle(const u8* cycle, size_t n, u8 block, bool forward) {
  for (size_t i = 0; i < n; ++i)
    if (cycle[i] == block) return forward ? cycle[(i + 1) % n] : cycle[(i + n - 1) % n];
  return block;
}
template <size_t N>
bool Cycle(const u8 (&cycle)[N], u8 block, bool forward, u8* out) {
  for (u8 b : cycle)
    if (b == block) return *out = StepCycle(cycle, N, block, forward), true;
  return false;
}

constexpr u8 kCycleLava[] = {23, 24, 25};
constexpr u8 kCycleGrass[] = {121, 122, 123, 124, 125, 126, 127, 128};
constexpr u8 kCyclePowerUps[] = {138, 140, 139};
constexpr u8 kCycleDucklings[] = {153, 154, 155, 156};
constexpr u8 kCycleEnemies[] = {157, 158, 159, 160, 161, 162, 163, 166, 164, 165, 167, 168, 169, 170};
constexpr u8 kCycleSigns[] = {175, 177, 178, 179, 180, 181, 206, 205, 184, 183, 182};
constexpr u8 kCycleDoors[] = {108, 120, 113, 117, 112};

}  // namespace

// ---- block tables ----

u8 EditorNode::PlacedVariant(u8 brush, u8 parity) { return IsPairedBrush(brush) ? u8(brush + (parity & 1)) : brush; }

u8 EditorNode::MirrorHorizontal(u8 block) {
  u8 out = block;
  if (Swap(kLeftRight, block, &out) || Swap(kTeamSides, block, &out)) return out;
  return block;
}

u8 EditorNode::MirrorVertical(u8 block) {
  u8 out = block;
  if (Swap(kTopBottom, block, &out) || Swap(kTeamSides, block, &out)) return out;
  return block;
}

u8 EditorNode::MirrorBoth(u8 block) {
  u8 out = block;
  if (Swap(kLeftRight, block, &out) || Swap(kTopBottom, block, &out)) return out;
  return block;
}

u8 EditorNode::NextVariant(u8 b, u32 action) {
  const bool right = action == kEditorVariantRight, down = action == kEditorVariantDown;
  const bool left = action == kEditorVariantLeft, up = action == kEditorVariantUp;
  if (!right && !down && !left && !up) return b;
  // Four-way families turn to face the push.
  if (InRange(b, 35, 38)) return right ? 35 : down ? 36 : left ? 37 : 38;
  if (b == 39 || b == 41 || b == 43 || b == 45) return right ? 39 : down ? 45 : left ? 41 : 43;
  if (InRange(b, 47, 54)) {
    // Each direction's pair keeps its own block: a push towards the way it faces changes nothing.
    if (right) return (b == 49 || b == 50) ? b : 49;
    if (down) return (b == 53 || b == 54) ? b : 53;
    if (left) return (b == 51 || b == 52) ? b : 51;
    return (b == 47 || b == 48) ? b : 47;
  }
  if (InRange(b, 55, 62)) {
    if (right) return (b == 57 || b == 58) ? b : 57;
    if (down) return (b == 61 || b == 62) ? b : 61;
    if (left) return (b == 59 || b == 60) ? b : 59;
    return (b == 55 || b == 56) ? b : 55;
  }
  if (InRange(b, 63, 70)) {
    if (right) return (b == 69 || b == 70) ? b : 69;
    if (down) return (b == 65 || b == 66) ? b : 65;
    if (left) return (b == 67 || b == 68) ? b : 67;
    return (b == 63 || b == 64) ? b : 63;
  }
  if (InRange(b, 171, 174)) return right ? 172 : down ? 174 : left ? 171 : 173;
  if (b == 149 || b == 150) return (down || up) ? u8(b == 149 ? 150 : 149) : b;
  if (InRange(b, 188, 191)) {
    if (right) return b == 191 ? 190 : 191;
    if (left) return (b == 188 || b == 189) ? 190 : (b == 190 ? 191 : 190);
    if (down) return (b == 188 || b == 190) ? 189 : 188;
    return (b == 188 || b == 191) ? 189 : 188;
  }
  if (down || up) return b;
  // Cycles step forward on a right push and backward on a left push.
  u8 out = b;
  if (Cycle(kCycleLava, b, right, &out) || Cycle(kCycleGrass, b, right, &out) ||
      Cycle(kCyclePowerUps, b, right, &out) || Cycle(kCycleDucklings, b, right, &out) ||
      Cycle(kCycleEnemies, b, right, &out) || Cycle(kCycleSigns, b, right, &out) || Cycle(kCycleDoors, b, right, &out))
    return out;
  if (b == 176) return right ? 177 : 175;
  // Facing pairs: the right push picks the first, the left push the second.
  if (b == 16 || b == 17) return right ? 17 : 16;
  if (b == 33 || b == 34) return right ? 33 : 34;
  if (b == 100 || b == 103) return right ? 103 : 100;
  // Pairs swapped by either push.
  for (u8 first : {u8(136), u8(192), u8(194), u8(196), u8(198), u8(200)})
    if (b == first || b == first + 1) return b == first ? u8(first + 1) : first;
  if (b == 2) return 1;
  if (b == 111) return 6;
  return b;
}

// ---- the preview ----

u8 EditorNode::GetPlacedVariant(u32 player) const {
  return PlacedVariant(g_EditorBrush[player], m_VariantParity[player]);
}

void EditorNode::WritePreview(u32 player) {
  // No placement rule and no recount: the preview shows the brush even where it could not go.
  const i32 x = g_EditorCursorCellX[player], y = g_EditorCursorCellY[player];
  const i32 w = i32(m_Map->GetWidth()), h = i32(m_Map->GetHeight());
  const u8 v = GetPlacedVariant(player);
  m_Map->SetBlock(x, y, v);
  if (g_EditorMirrorV[player]) m_Map->SetBlock(x, h - 1 - y, MirrorVertical(v));
  if (g_EditorMirrorH[player]) {
    m_Map->SetBlock(w - 1 - x, y, MirrorHorizontal(v));
    if (g_EditorMirrorV[player]) m_Map->SetBlock(w - 1 - x, h - 1 - y, MirrorBoth(v));
  }
}

void EditorNode::RestorePreview(u32 player) {
  // The mirror flags of the last preview decide which cells it covered.
  const EditorUnderCursorRecord& r = g_EditorUnderCursor[player];
  const auto put = [this](const EditorUnderCursorEntry& e) { m_Map->SetBlock(e.x, e.y, e.savedBlock); };
  put(r.entries[0]);
  if (g_EditorPrevMirrorV[player]) put(r.entries[2]);
  if (g_EditorPrevMirrorH[player]) {
    put(r.entries[1]);
    if (g_EditorPrevMirrorV[player]) put(r.entries[3]);
  }
  m_Map->CountBlocks();
}

bool EditorNode::FindOtherRecord(u32 player, i32 x, i32 y, u8* block) const {
  for (u32 p = 0; p < kEditorPlayers; ++p) {
    if (p == player || !m_Active[p]) continue;
    for (const EditorUnderCursorEntry& e : g_EditorUnderCursor[p].entries) {
      if (e.x == x && e.y == y) {
        *block = e.savedBlock;
        return true;
      }
    }
  }
  return false;
}

bool EditorNode::RecordCursorCells(u32 player) {
  EditorUnderCursorRecord& r = g_EditorUnderCursor[player];
  const u8 before = r.entries[0].savedBlock;
  const i32 x = g_EditorCursorCellX[player], y = g_EditorCursorCellY[player];
  const i32 w = i32(m_Map->GetWidth()), h = i32(m_Map->GetHeight());
  const i32 cells[4][2] = {{x, y}, {w - 1 - x, y}, {x, h - 1 - y}, {w - 1 - x, h - 1 - y}};
  for (u32 k = 0; k < 4; ++k) {
    u8 block = 0;
    // A cell another player previews on holds that player's brush: the true block is in its record.
    if (!FindOtherRecord(player, cells[k][0], cells[k][1], &block)) block = m_Map->GetBlock(cells[k][0], cells[k][1]);
    r.entries[k].savedBlock = block;
    r.entries[k].x = u8(cells[k][0]);
    r.entries[k].y = u8(cells[k][1]);
  }
  return r.entries[0].savedBlock != before;
}

void EditorNode::SyncOtherRecords(i32 x, i32 y, u8 block, u32 exceptPlayer) {
  const i32 w = i32(m_Map->GetWidth()), h = i32(m_Map->GetHeight());
  for (u32 p = 0; p < kEditorPlayers; ++p) {
    if (p == exceptPlayer || !m_Active[p]) continue;
    const i32 px = g_EditorCursorCellX[p], py = g_EditorCursorCellY[p];
    const i32 cells[4][2] = {{px, py}, {w - 1 - px, py}, {px, h - 1 - py}, {w - 1 - px, h - 1 - py}};
    for (u32 k = 0; k < 4; ++k) {
      if (cells[k][0] != x || cells[k][1] != y) continue;
      EditorUnderCursorEntry& e = g_EditorUnderCursor[p].entries[k];
      e.savedBlock = block;
      e.x = u8(x);
      e.y = u8(y);
    }
  }
}

void EditorNode::SetBlockAndSync(u32 player, i32 x, i32 y, u8 block) {
  m_Map->SetBlock(x, y, block);
  if (y != 0) m_Map->ClearDecorationAt(x, y - 1, block);
  SyncOtherRecords(x, y, block, player);
  m_Map->CountBlocks();
}

// ---- the edit buttons ----

void EditorNode::HandleEditButtons(u32 player) {
  const bool erase = Held(kEditorErase, player);
  m_PlaceHeld[player] = Held(kEditorPlace, player) ? 1 : 0;
  if (!m_PlaceHeld[player]) m_RefuseArmed[player] = 1;
  const i32 x = g_EditorCursorCellX[player], y = g_EditorCursorCellY[player];
  const i32 w = i32(m_Map->GetWidth()), h = i32(m_Map->GetHeight());
  // The border ring cannot be erased: there erase counts as not held.
  if (erase && x > 0 && x < w - 1 && y > 0 && y < h - 1) {
    m_IdleTime = 0;
    if (!m_Erasing[player]) m_EraseSavedBrush[player] = g_EditorBrush[player];
    m_Erasing[player] = 1;
    if (EraseAtCursor(player)) PlaySound(3);
    g_EditorBrush[player] = 0;
    return;
  }
  if (m_PlaceHeld[player]) {
    m_IdleTime = 0;
    g_EditorLevelDirty = 1;
    PlaceAtCursor(player);
    if (RecordCursorCells(player)) {
      PlaySound(1);
      m_PlacedSinceMove[player] = 1;
    }
    return;
  }
  WritePreview(player);
}

bool EditorNode::EraseAtCursor(u32 player) {
  const i32 x = g_EditorCursorCellX[player], y = g_EditorCursorCellY[player];
  const i32 w = i32(m_Map->GetWidth()), h = i32(m_Map->GetHeight());
  EditorUnderCursorRecord& r = g_EditorUnderCursor[player];
  bool emptied = false;
  const auto clear = [&](i32 cx, i32 cy, u32 entry) {
    emptied = m_Map->GetBlock(cx, cy) != 0;
    m_Map->SetBlock(cx, cy, 0);
    r.entries[entry] = EditorUnderCursorEntry{0, u8(cx), u8(cy), 0};
    SyncOtherRecords(cx, cy, 0, player);
  };
  clear(x, y, 0);
  if (g_EditorMirrorV[player]) clear(x, h - 1 - y, 2);
  if (g_EditorMirrorH[player]) {
    clear(w - 1 - x, y, 1);
    if (g_EditorMirrorV[player]) clear(w - 1 - x, h - 1 - y, 3);
  }
  m_Map->CountBlocks();
  g_EditorLevelDirty = 1;
  // The last cell emptied decides whether the erase sounds.
  return emptied;
}

void EditorNode::PlaceAtCursor(u32 player) {
  const i32 x = g_EditorCursorCellX[player], y = g_EditorCursorCellY[player];
  const i32 w = i32(m_Map->GetWidth()), h = i32(m_Map->GetHeight());
  u8 v = GetPlacedVariant(player);
  // Pressing place again on a block of a pair swaps it for the other block; holding does not.
  if (m_Map->GetBlock(x, y) == v && Pressed(kEditorPlace, player)) {
    m_VariantParity[player] ^= 1;
    v = GetPlacedVariant(player);
  }
  if (m_Map->CheckPlacement(x, y, v)) {
    m_Map->SetBlock(x, y, v);
    if (y != 0) m_Map->ClearDecorationAt(x, y - 1, v);
    SyncOtherRecords(x, y, v, player);
    m_Map->CountBlocks();
    m_RefuseArmed[player] = 0;
  } else if (m_RefuseArmed[player]) {
    // The refusal repeats while place is held on a refused cell; only a success disarms it.
    PlaySound(4);
    m_RefusedFrames[player] = kRefusedShowFrames;
  }
  // Mirror copies that the map refuses are skipped without a word.
  if (g_EditorMirrorV[player]) {
    const u8 m = MirrorVertical(v);
    if (m_Map->CheckPlacement(x, h - 1 - y, m)) SetBlockAndSync(player, x, h - 1 - y, m);
  }
  if (g_EditorMirrorH[player]) {
    const u8 m = MirrorHorizontal(v);
    if (m_Map->CheckPlacement(w - 1 - x, y, m)) SetBlockAndSync(player, w - 1 - x, y, m);
  }
  if (g_EditorMirrorH[player] && g_EditorMirrorV[player]) {
    const u8 m = MirrorBoth(v);
    if (m_Map->CheckPlacement(w - 1 - x, h - 1 - y, m)) SetBlockAndSync(player, w - 1 - x, h - 1 - y, m);
  }
}

void EditorNode::CycleBrushVariant(u32 player) {
  for (u32 action : {u32(kEditorVariantRight), u32(kEditorVariantDown), u32(kEditorVariantLeft), u32(kEditorVariantUp)}) {
    if (!Pressed(action, player)) continue;
    g_EditorBrush[player] = NextVariant(g_EditorBrush[player], action);
    return;
  }
}
