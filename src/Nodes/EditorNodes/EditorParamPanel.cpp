// The level-parameter panel: while the player holds the parameter button a bar of ten columns rises,
// and the chosen column lists its values. Column 0 is the player's own mirror mode; the others edit
// the level's header in the running map at once (block style, four tint colours, background, its
// variant, game mode, level time).
#include <algorithm>
#include <cmath>

#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/AudioNode.h"
#include "Nodes/EditorNodes/EditorNode.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Pieces/World/CubePieces.h"
#include "Pieces/World/EditorPieces.h"

namespace {

// Turns stick, pad and mouse input into a chosen column and a value within it, then writes a
// changed value to the map or to the player's mirror mode. UpdateParamPanel drives it: the column
// moves first, and a change of column calls OpenParamColumn, which loads the stored value into the
// row. If the column stayed put and has risen, ScrollParamValue moves the row and the result is
// written. Column and row are both kept per player as an index and as a float position whose whole
// part is that index, so code that sets one has to set the other.
enum ParamColumn : u32 {
  kColumnMirror = 0,
  kColumnStyle = 1,
  kColumnColour0 = 2,
  kColumnColour3 = 5,
  kColumnBackground = 6,
  kColumnVariant = 7,
  kColumnMode = 8,
  kColumnTime = 9,
};
// Rows moved per update while a direction is held. From the centred position 3.5, eight steps down
// give 4.06 and so value 4.
constexpr f32 kListStep = 0.07f;
// Negative because up subtracts the step, so holding up raises the time. From 100.5, two updates
// reach 101.0 and so value 101.
constexpr f32 kTimeStep = -0.25f;
constexpr u32 kTimeMax = 255;
// The background variants the panel offers, by value index.
constexpr u8 kVariants[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 17, 21, 22};
constexpr u32 kVariantCount = std::size(kVariants);

// The inverse of kVariants[value]: pattern id 17 gives index 9. The rest of the panel works with
// the index, and the id appears again only when the map is written.
u32 VariantIndex(u32 variant) {
  for (u32 i = 0; i < kVariantCount; ++i)
    if (kVariants[i] == variant) return i;
  return 0;  // a variant the list does not hold shows as the first
}

// Asked again on each column move, so a mode picked in column 8 decides at once whether column 9
// can be reached.
bool TimeColumnOpen(const MapNode* map) {
  const u32 mode = map->GetGameMode();
  return mode == kGameModeStory || mode == kGameModeChallenge;
}

// Mouse areas: the bar's columns, and per column its values (left, right, top, bottom).
struct Span {
  f32 a, b;
};
// Indexed by column number, so the order has to follow ParamColumn. The gaps hit nothing: x =
// -0.57 lies between columns 0 and 1 and leaves the column alone.
constexpr Span kBarX[EditorNode::kParamColumns] = {{-0.67f, -0.59f}, {-0.54f, -0.45f}, {-0.41f, -0.32f},
                                                   {-0.28f, -0.18f}, {-0.15f, -0.06f}, {-0.01f, 0.08f},
                                                   {0.13f, 0.22f},   {0.25f, 0.34f},   {0.39f, 0.48f},
                                                   {0.51f, 0.63f}};
constexpr f32 kBarTop = -0.73f, kBarBottom = -0.87f;
const FloatRect kMirrorAreas[4] = {
    {-0.6f, -0.5f, 0.14f, -0.03f}, {-0.62f, -0.47f, -0.09f, -0.21f}, {-0.58f, -0.51f, -0.26f, -0.47f},
    {-0.62f, -0.47f, -0.51f, -0.7f}};
// Top and bottom of each row, with y growing upwards; the index is the style number.
// ValueAreaUnderMouse loops to a literal 17, so a row added here needs that bound raised too, and
// the same goes for the other tables.
constexpr Span kStyleRows[17] = {{0.92f, 0.83f},  {0.81f, 0.73f},  {0.7f, 0.62f},   {0.58f, 0.51f},  {0.47f, 0.39f},
                                 {0.36f, 0.29f},  {0.25f, 0.17f},  {0.13f, 0.06f},  {0.03f, -0.06f}, {-0.09f, -0.16f},
                                 {-0.19f, -0.28f}, {-0.3f, -0.38f}, {-0.41f, -0.49f}, {-0.52f, -0.59f},
                                 {-0.62f, -0.71f}, {-0.74f, -0.81f}, {-0.84f, -0.92f}};
constexpr Span kColourX[4] = {{-0.36f, -0.3f}, {-0.25f, -0.18f}, {-0.1f, -0.04f}, {0.0f, 0.08f}};
// Top edges shared by the four colour columns. Rows are 0.06 apart, except for 0.07 after rows 9
// and 19, as from 0.32 to 0.25.
constexpr f32 kColourTops[30] = {0.86f,  0.8f,   0.74f,  0.68f,  0.62f,  0.56f,  0.5f,   0.44f,  0.38f,  0.32f,
                                 0.25f,  0.19f,  0.13f,  0.07f,  0.01f,  -0.05f, -0.11f, -0.17f, -0.23f, -0.29f,
                                 -0.36f, -0.42f, -0.48f, -0.54f, -0.6f,  -0.66f, -0.72f, -0.78f, -0.84f, -0.9f};
constexpr f32 kBackgroundTops[28] = {0.85f,  0.79f,  0.72f,  0.66f,  0.6f,   0.53f,  0.47f,  0.41f,  0.34f,  0.27f,
                                     0.21f,  0.15f,  0.09f,  0.03f,  -0.04f, -0.11f, -0.17f, -0.23f, -0.29f, -0.36f,
                                     -0.42f, -0.49f, -0.55f, -0.61f, -0.68f, -0.74f, -0.8f,  -0.86f};
// One row per entry of kVariants, in the same order, because the row index is later used to look
// up kVariants.
constexpr Span kVariantRows[12] = {{0.73f, 0.64f},  {0.6f, 0.5f},    {0.47f, 0.36f},  {0.33f, 0.24f},
                                   {0.2f, 0.1f},    {0.06f, -0.04f}, {-0.08f, -0.17f}, {-0.21f, -0.31f},
                                   {-0.35f, -0.44f}, {-0.48f, -0.58f}, {-0.61f, -0.71f}, {-0.75f, -0.84f}};
constexpr Span kModeRows[9] = {{0.49f, 0.35f},   {0.33f, 0.19f},  {0.17f, 0.03f},  {0.01f, -0.13f}, {-0.15f, -0.29f},
                               {-0.31f, -0.45f}, {-0.47f, -0.61f}, {-0.63f, -0.77f}, {-0.8f, -0.94f}};
const FloatRect kTimeSlider{0.45f, 0.52f, 0.45f, -0.93f};

bool Over(f32 left, f32 right, f32 top, f32 bottom) {
  return g_InputMgr && g_InputMgr->IsMouseOverRect(left, right, top, bottom);
}
bool Over(const FloatRect& r) { return Over(r.left, r.right, r.top, r.bottom); }

// The value index under the mouse in a list column, or -1.
i32 ValueAreaUnderMouse(u32 column) {
  switch (column) {
    case kColumnMirror:
      for (u32 i = 0; i < 4; ++i)
        if (Over(kMirrorAreas[i])) return i32(i);
      return -1;
    case kColumnStyle:
      for (u32 i = 0; i < 17; ++i)
        if (Over(-0.48f, -0.4f, kStyleRows[i].a, kStyleRows[i].b)) return i32(i);
      return -1;
    case kColumnBackground:
      for (u32 i = 0; i < 28; ++i)
        if (Over(0.11f, 0.16f, kBackgroundTops[i], kBackgroundTops[i] - 0.055f)) return i32(i);
      return -1;
    case kColumnVariant:
      for (u32 i = 0; i < 12; ++i)
        if (Over(0.2f, 0.32f, kVariantRows[i].a, kVariantRows[i].b)) return i32(i);
      return -1;
    case kColumnMode:
      for (u32 i = 0; i < 9; ++i)
        if (Over(0.36f, 0.44f, kModeRows[i].a, kModeRows[i].b)) return i32(i);
      return -1;
    default:
      if (column >= kColumnColour0 && column <= kColumnColour3) {
        // The four colours share their rows and differ in x: column 4 takes kColourX[2], from -0.1
        // to -0.04.
        const Span x = kColourX[column - kColumnColour0];
        for (u32 i = 0; i < 30; ++i) {
          // Rows are 0.05 high; the first area of a column and the two rows before a gap reach further.
          f32 left = x.a, bottom = kColourTops[i] - 0.05f;
          if (i == 0 && column == kColumnColour0) left = -0.37f;
          if (i == 9 || i == 19 || i == 29) bottom = kColourTops[i] - 0.06f;
          if (Over(left, x.b, kColourTops[i], bottom)) return i32(i);
        }
      }
      return -1;
  }
}

void PlaySound(i32 sound) {
  if (g_AudioNode) g_AudioNode->PlaySfx(sound, 1.0f);
}

}  // namespace

// The highest value index of a column, inclusive. It is an index and not a stored value: the
// variant column ends at 11 although its last pattern id is 22.
u32 EditorNode::ParamMax(u32 column) const {
  switch (column) {
    case kColumnMirror: return 3;
    case kColumnStyle: {
      const u32 styles = CubePiece::GetCubeTypeCount();
      // With no styles, styles - 1 would wrap to the largest u32, so the list is held to the
      // single value 0.
      return styles > 0 ? styles - 1 : 0;
    }
    case kColumnBackground: return MapNode::kGradientCount - 1;
    case kColumnVariant: return kVariantCount - 1;
    case kColumnMode: return kGameModeCount - 1;
    case kColumnTime: return kTimeMax;
    default: return kLevelPaletteSize - 1;  // the four colours
  }
}

// Returns the value in the form the row uses. For the variant that is the place in kVariants, for
// the other columns the stored number itself, which is not checked against ParamMax.
u32 EditorNode::ParamValue(u32 player, u32 column) const {
  switch (column) {
    case kColumnMirror: return GetMirrorMode(player);
    case kColumnStyle: return m_Map->GetStyle();
    case 2: return m_Map->GetColorIndex0();
    case 3: return m_Map->GetColorIndex1();
    case 4: return m_Map->GetColorIndex2();
    case 5: return m_Map->GetColorIndex3();
    case kColumnBackground: return m_Map->GetGradientColourIndex();
    case kColumnVariant: return VariantIndex(m_Map->GetBackgroundPatternId());
    case kColumnMode: return m_Map->GetGameMode();
    case kColumnTime: return m_Map->GetLevelTime();
    default: return 0;
  }
}

// Row index and position are both set from the stored value, so the next UpdateParamPanel starts
// with that value as its old one and opening a column writes nothing.
void EditorNode::OpenParamColumn(u32 player) {
  const u32 column = m_MenuColumn[player];
  if (m_OptionsPiece) m_OptionsPiece->RiseColumn(column);
  const u32 value = ParamValue(player, column);
  if (m_OptionsPiece) m_OptionsPiece->SetSelection(column, value);
  m_MenuRow[player] = value;
  m_MenuRowPos[player] = f32(value) + 0.5f;
}

// Moves the row by mouse or held direction and returns the new value index. The step is applied on
// top of a mouse hit in the same update. maxPosition is max + 0.5, the centre of the last value.
u32 EditorNode::ScrollParamValue(u32 player, u32 max, f32 maxPosition, f32 step) {
  const u32 column = m_MenuColumn[player];
  f32& row = m_MenuRowPos[player];
  bool hit = false;
  f32 mx = 0, my = 0;
  if (IsMouseSlot(player) && g_InputMgr && g_InputMgr->GetMouseMove(&mx, &my)) {
    if (column == kColumnTime) {
      if (Over(kTimeSlider)) {
        // Until here mx and my held the mouse movement; the slider needs the position.
        g_InputMgr->GetMousePosition(&mx, &my);
        // Maps the height on the slider to 0 .. 255: at my = -0.24 it is 0.69 / 1.38 = 0.5, which
        // gives 127.5 and so value 127.
        row = (my - kTimeSlider.bottom) / (kTimeSlider.top - kTimeSlider.bottom) * f32(kTimeMax);
        hit = true;
      }
    } else if (const i32 index = ValueAreaUnderMouse(column); index >= 0) {
      row = f32(index) + 0.5f;
      hit = true;
    }
    // Drops a partly made column move, so that a later push sideways starts from the column's
    // centre again.
    if (hit) m_MenuColumnPos[player] = std::floor(m_MenuColumnPos[player]) + 0.5f;
  }
  bool held = false;
  if (Held(kEditorStickUp, player) || Held(kEditorPadUp, player)) {
    row -= step;
    held = true;
  } else if (Held(kEditorStickDown, player) || Held(kEditorPadDown, player)) {
    row += step;
    held = true;
  }
  if (!held && !hit) {
    // Letting go recentres the row, so an unfinished scroll is lost and the next one needs the
    // full half row again.
    row = f32(m_MenuRow[player]) + 0.5f;
    return m_MenuRow[player];
  }
  // Every position wraps into 0.5 .. max + 0.5 before it is truncated.
  if (row < 0.5f) row = maxPosition;
  else if (row > maxPosition) row = 0.5f;
  // After wrapping, the whole part is the value: with max 16, one step up from 0.5 gives 0.43,
  // which becomes 16.5 and so 16.
  m_MenuRow[player] = std::min(u32(row), max);
  return m_MenuRow[player];
}

// Needs m_Map to be set. The old column and value are taken before any input, as both the write
// and the sound depend on comparing with them.
void EditorNode::UpdateParamPanel(u32 player) {
  const u32 oldColumn = m_MenuColumn[player];
  const u32 oldValue = m_MenuRow[player];
  f32& columnPos = m_MenuColumnPos[player];

  bool hit = false;
  f32 mx = 0, my = 0;
  if (IsMouseSlot(player) && g_InputMgr && g_InputMgr->GetMouseMove(&mx, &my)) {
    for (u32 c = 0; c < kParamColumns; ++c) {
      if (!Over(kBarX[c].a, kBarX[c].b, kBarTop, kBarBottom)) continue;
      columnPos = f32(c) + 0.5f;
      hit = true;
      break;
    }
  }
  bool held = false;
  if (Held(kEditorStickRight, player) || Held(kEditorPadRight, player)) {
    // About five updates carry the position from a column's centre into the next one. Unlike the
    // row, it keeps a partial move when the direction is released.
    columnPos += 0.1f;
    held = true;
  } else if (Held(kEditorStickLeft, player) || Held(kEditorPadLeft, player)) {
    columnPos -= 0.1f;
    held = true;
  }
  if (held || hit) {
    // The level time is a column only in the modes that have one.
    const f32 last = TimeColumnOpen(m_Map) ? 9.5f : 8.5f;
    // The upper limit is the centre of the last open column, so truncating gives 9 with the time
    // column and 8 without. Columns stop at the ends, while values wrap round.
    columnPos = std::clamp(columnPos, 0.0f, last);
    m_MenuColumn[player] = u32(columnPos);
  }

  if (m_MenuColumn[player] != oldColumn) {
    // The update that changes column edits nothing: oldValue still belongs to the column just left
    // and must not be compared with the new one.
    OpenParamColumn(player);
    PlaySound(2);
  } else if (!m_OptionsPiece || m_OptionsPiece->IsRiseDone(m_MenuColumn[player])) {
    // Reached once the column has risen, or at once when there is no piece to animate.
    const u32 column = m_MenuColumn[player];
    const u32 max = ParamMax(column);
    const f32 step = column == kColumnTime ? kTimeStep : kListStep;
    const u32 value = ScrollParamValue(player, max, f32(max) + 0.5f, step);
    // Only a value the player really changed is written: resting on a column changes nothing, even
    // on a level whose stored value the column's list does not hold.
    if (value != oldValue) {
      bool changed = false;
      switch (column) {
        // The mirror mode belongs to the player and not to the level, so it leaves changed false
        // and does not mark the level dirty.
        case kColumnMirror: SetMirrorMode(player, value); break;
        case kColumnStyle:
          if (value != m_Map->GetStyle()) m_Map->SetStyle(value), changed = true;
          break;
        case 2:
          if (value != m_Map->GetColorIndex0()) m_Map->SetColorIndex0(value), changed = true;
          break;
        case 3:
          if (value != m_Map->GetColorIndex1()) m_Map->SetColorIndex1(value), changed = true;
          break;
        case 4:
          if (value != m_Map->GetColorIndex2()) m_Map->SetColorIndex2(value), changed = true;
          break;
        case 5:
          if (value != m_Map->GetColorIndex3()) m_Map->SetColorIndex3(value), changed = true;
          break;
        case kColumnBackground:
          if (value != m_Map->GetGradientColourIndex()) m_Map->SetGradientColourIndex(value), changed = true;
          break;
        case kColumnVariant:
          if (kVariants[value] != m_Map->GetBackgroundPatternId())
            m_Map->SetBackgroundPatternId(kVariants[value]), changed = true;
          break;
        case kColumnMode:
          if (value != m_Map->GetGameMode()) m_Map->SetGameMode(value), changed = true;
          break;
        case kColumnTime:
          if (value != m_Map->GetLevelTime()) m_Map->SetLevelTime(value), changed = true;
          break;
        default: break;
      }
      if (changed) g_EditorLevelDirty = 1;
    }
    if (m_OptionsPiece) m_OptionsPiece->SetSelection(column, value);
    if (value != oldValue) PlaySound(2);
  }
  // Runs on both paths, so a column that is still rising is updated too. The step is a fixed
  // sixtieth, whatever time has really passed.
  if (m_OptionsPiece) m_OptionsPiece->Update(0.0166666f);
}
