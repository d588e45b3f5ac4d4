// The block palette: seven tabbed pages of block icons, opened while the player holds the palette
// button. The brush follows the selection; variants of a block are not on the palette (the right
// stick reaches them in cursor mode), so opening it looks the block under the cursor up under the
// palette entry that stands for it.
#include <algorithm>
#include <cmath>

#include "Core/InputMgr.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/AudioNode.h"
#include "Nodes/EditorNodes/EditorNode.h"

namespace {

// A 0 entry is the upper slot of a two-slot icon, whose block is the next entry.
constexpr u8 kPage0[] = {7, 20, 22, 21, 13, 18, 27, 173, 121};
constexpr u8 kPage1[] = {11, 47, 38, 71, 63, 16, 88, 100};
constexpr u8 kPage2[] = {55, 33, 9, 196, 198, 14, 200, 76, 39};
constexpr u8 kPage3[] = {145, 157, 148, 151, 146, 147, 149, 143};
constexpr u8 kPage4[] = {141, 142, 144, 153, 138, 152, 0, 177};
constexpr u8 kPage5[] = {131, 135, 31, 133, 0, 1, 0, 106, 0, 6};
constexpr u8 kPage6[] = {192, 202, 187, 0, 188, 0, 194, 0, 26};
struct Page {
  const u8* entries;
  u32 count;
};
constexpr Page kPages[EditorNode::kPalettePages] = {
    {kPage0, std::size(kPage0)}, {kPage1, std::size(kPage1)}, {kPage2, std::size(kPage2)},
    {kPage3, std::size(kPage3)}, {kPage4, std::size(kPage4)}, {kPage5, std::size(kPage5)},
    {kPage6, std::size(kPage6)},
};

// The block under the cursor as the palette knows it: the entry searched for, and the exact block
// a pick without a move gives back.
struct Representative {
  u8 search;
  u8 highlight;
};
Representative RepresentativeOf(u8 b) {
  switch (b) {
    case 8: case 10: case 12: case 15: case 19: case 28: case 30: case 32: case 89: case 201:
      return {u8(b - 1), u8(b - 1)};
    default: break;
  }
  if (b >= 47 && b <= 54) return {47, u8(b - ((b - 47) & 1))};
  if (b >= 55 && b <= 62) return {55, u8(b - ((b - 55) & 1))};
  if (b >= 63 && b <= 70) return {63, u8(b - ((b - 63) & 1))};
  if (b >= 35 && b <= 38) return {38, b};
  if (b == 41 || b == 43 || b == 45) return {39, b};
  if (b == 34) return {33, b};
  if (b == 103) return {100, b};
  if (b >= 122 && b <= 128) return {121, b};
  if (b == 130 || b == 132) return {129, b};
  if (b == 139 || b == 140) return {138, b};
  if (b == 150) return {149, b};
  if (b >= 154 && b <= 156) return {153, b};
  if (b >= 157 && b <= 170) return {157, b};
  if (b == 171 || b == 172 || b == 174) return {173, b};
  if ((b >= 176 && b <= 184) || b == 205 || b == 206) return {177, b};
  if (b == 186) return {185, b};
  if (b >= 189 && b <= 191) return {188, b};
  if (b == 193 || b == 195 || b == 197 || b == 199) return {u8(b - 1), b};
  if (b == 2) return {1, b};
  if (b == 111) return {6, b};
  // The trading post's upper cell opens on the first empty slot.
  if (b == 116) return {0, 0};
  return {b, b};
}

// Mouse areas of the palette: the tabs, and per page its rows (top, bottom; an area can cover two
// row slots) with the entry each selects.
constexpr f32 kTabTop = 0.94f, kTabBottom = 0.78f;
f32 TabLeft(u32 page) { return -0.67f + 0.2f * f32(page); }
f32 TabRight(u32 page) { return -0.57f + 0.2f * f32(page); }
f32 RowTop(u32 row) { return 0.73f - 0.16f * f32(row); }
f32 RowBottom(u32 row) { return 0.59f - 0.16f * f32(row); }
struct EntryArea {
  u32 row;  // the row the area stands for (its entry once clamped to the page)
  f32 top, bottom;
};
constexpr u32 kMaxAreas = 10;
u32 EntryAreas(u32 page, EntryArea* out) {
  u32 n = 0;
  const auto rows = [&](u32 first, u32 last) {
    for (u32 r = first; r <= last; ++r) out[n++] = {r, RowTop(r), RowBottom(r)};
  };
  switch (page) {
    case 0: case 1: case 3: rows(0, 8); break;
    case 2: rows(0, 9); break;
    case 4:
      rows(0, 5);
      out[n++] = {7, -0.23f, -0.53f};
      break;
    case 5:
      rows(0, 3);
      out[n++] = {5, 0.09f, -0.21f};
      out[n++] = {7, -0.23f, -0.53f};
      out[n++] = {9, -0.55f, -0.85f};
      break;
    case 6:
      rows(0, 2);
      out[n++] = {4, 0.25f, -0.05f};
      out[n++] = {6, -0.07f, -0.37f};
      out[n++] = {8, -0.39f, -0.69f};
      break;
    default: break;
  }
  return n;
}

bool MouseOver(f32 left, f32 right, f32 top, f32 bottom) {
  return g_InputMgr && g_InputMgr->IsMouseOverRect(left, right, top, bottom);
}

void PlaySound(i32 sound) {
  if (g_AudioNode) g_AudioNode->PlaySfx(sound, 1.0f);
}

f32 Centre(f32 position) { return std::floor(position) + 0.5f; }

}  // namespace

u8 EditorNode::PaletteBlock(u32 page, u32 entry) {
  if (page >= kPalettePages || entry >= kPages[page].count) return 0;
  return kPages[page].entries[entry];
}

u32 EditorNode::PaletteEntryCount(u32 page) { return page < kPalettePages ? kPages[page].count : 0; }

u8 EditorNode::GetPaletteBlock(u32 player) const { return PaletteBlock(m_MenuColumn[player], m_MenuRow[player]); }

void EditorNode::OpenPalette(u32 player) {
  m_MenuColumn[player] = 0;
  m_MenuRow[player] = 0;
  u8 b = g_EditorUnderCursor[player].entries[0].savedBlock;
  if (b == 0) b = g_EditorBrush[player];
  if (b == 0) b = 7;
  const Representative r = RepresentativeOf(b);
  m_PaletteHighlight[player] = r.highlight;
  // Not on the palette: page 0, entry 0 (block 7) stays selected.
  bool found = false;
  for (u32 page = 0; page < kPalettePages && !found; ++page) {
    for (u32 entry = 0; entry < kPages[page].count; ++entry) {
      if (kPages[page].entries[entry] != r.search) continue;
      m_MenuColumn[player] = page;
      m_MenuRow[player] = entry;
      found = true;
      break;
    }
  }
  m_MenuColumnPos[player] = f32(m_MenuColumn[player]) + 0.5f;
  m_MenuRowPos[player] = f32(m_MenuRow[player]) + 0.5f;
}

void EditorNode::UpdatePalette(u32 player) {
  const u32 oldPage = m_MenuColumn[player], oldEntry = m_MenuRow[player];
  f32& column = m_MenuColumnPos[player];
  f32& row = m_MenuRowPos[player];

  bool hit = false;
  f32 mx = 0, my = 0;
  if (IsMouseSlot(player) && g_InputMgr && g_InputMgr->GetMouseMove(&mx, &my)) {
    for (u32 tab = 0; tab < kPalettePages && !hit; ++tab) {
      if (!MouseOver(TabLeft(tab), TabRight(tab), kTabTop, kTabBottom)) continue;
      column = f32(tab) + 0.5f;
      hit = true;
    }
    if (!hit) {
      const u32 page = std::min(oldPage, kPalettePages - 1);
      EntryArea areas[kMaxAreas];
      const u32 n = EntryAreas(page, areas);
      for (u32 i = 0; i < n; ++i) {
        if (!MouseOver(TabLeft(page), TabRight(page), areas[i].top, areas[i].bottom)) continue;
        row = f32(areas[i].row) + 0.5f;
        column = Centre(column);
        hit = true;
        break;
      }
    }
  }

  bool moved = hit;
  if (Held(kEditorStickUp, player) || Held(kEditorPadUp, player)) {
    row -= 0.1f;
    column = Centre(column);
    moved = true;
  } else if (Held(kEditorStickDown, player) || Held(kEditorPadDown, player)) {
    row += 0.1f;
    column = Centre(column);
    moved = true;
  } else if (Held(kEditorStickRight, player) || Held(kEditorPadRight, player)) {
    column += 0.1f;
    row = Centre(row);
    moved = true;
  } else if (Held(kEditorStickLeft, player) || Held(kEditorPadLeft, player)) {
    column -= 0.1f;
    row = Centre(row);
    moved = true;
  }
  if (!moved) {
    column = f32(oldPage) + 0.5f;
    row = f32(oldEntry) + 0.5f;
    return;
  }

  const auto clampEntry = [&]() {
    column = std::clamp(column, 0.0f, f32(kPalettePages) - 0.5f);
    row = std::max(row, 0.0f);
    m_MenuColumn[player] = u32(column);
    m_MenuRow[player] = u32(row);
    const u32 count = kPages[m_MenuColumn[player]].count;
    if (m_MenuRow[player] >= count) {
      m_MenuRow[player] = count - 1;
      row = f32(count - 1) + 0.5f;
    }
  };
  clampEntry();
  if (m_MenuColumn[player] == oldPage && m_MenuRow[player] == oldEntry) return;
  PlaySound(2);
  m_PaletteHighlight[player] = 0;
  g_EditorBrush[player] = GetPaletteBlock(player);

  if (GetPaletteBlock(player) == 0) {
    // The upper slot of a two-slot icon: on in the direction of travel.
    bool down = m_MenuRow[player] > oldEntry;
    if (m_MenuColumn[player] != oldPage && m_MenuRow[player] == oldEntry) down = m_MenuRow[player] < 1;
    else if (m_MenuColumn[player] == oldPage) down = m_MenuRow[player] > oldEntry;
    if (down) {
      row += 1.0f;
      clampEntry();
    } else if (m_MenuRow[player] > 0) {
      row -= 1.0f;
      --m_MenuRow[player];
    }
    g_EditorBrush[player] = GetPaletteBlock(player);
  }
}
