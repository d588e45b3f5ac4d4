// The level editor's art: the cursor box a player edits with (EditBox), the pause menu's board of
// entries (MenuEditorPause), the text entry's daisy wheel (DaisyWheel), the entry and size menus'
// page of the user-content panel (MenuUGC), and the block palette's drawers (EditorExterior) with
// their selection bracket (editorbracket), the level-parameter panel (EditorOptions) and the hints
// for both (Editor_Prompt), and the board behind a playlist's preview picture (PreviewImageBkgrd).
//
// - The cursor box is drawn at its cell's top-left corner through the level's camera, like the
//   grid's pieces: its frames frame the cell (0 plain, 1 refused with a cross, 2 the left-right
//   variants, 3 all four, 4 the up-down variants, as arrows beside the box).
// - The pause menu's board is drawn at scale 2 at the view's centre; its entries sit on the menu's
//   mouse areas, and the entry clip's frame is the selected entry (ringed, with the pointing hand).
//   The entry's name is the menu's own text, written above the buttons.
// - The daisy wheel is drawn at scale 1 where the text entry puts it: eight petals round a hub, each
//   under the four characters the entry writes on it, and the selection clip's frame rings the
//   chosen petal (0 none).
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "AssetsLook.h"
#include "AssetsScene.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Pieces/AssetRegistry.h"

namespace datagen {
namespace {

using art::Align;
using art::Canvas;
using art::Sign;
using look::Area;
using look::Box;
using look::Find;
using look::Part;
using look::ToAsset;

using look::DrawnAt;

void Bare(AnimAssetSpec* desc, std::initializer_list<const char*> clips) {
  for (const char* name : clips)
    if (AnimClipSpec* clip = Find(desc, name)) clip->bare = true;
}

// ---- the cursor box ----

constexpr f32 kCellW = 0.12f, kCellH = 0.10f;

void DescribeEditBox(AnimAssetSpec* desc) {
  desc->pixelsPerUnit = 640;
  desc->drawScale = 2.0f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->frames = std::max<u16>(main->frames, 5);
  main->playing = main->loop = false;
  // The picture is wider than the cell so the variant arrows fit beside it.
  const f32 w = kCellW * 2.2f, h = kCellH * 2.4f;
  std::vector<ClipArt> frames;
  for (u32 f = 0; f < 5; ++f)
    frames.push_back([=](Canvas& c) {
      const u32 colour = f == 1 ? art::kCoral : art::kAmber;
      const f32 bw = kCellW + c.Px(10), bh = kCellH + c.Px(10);
      // A frame round the cell: an ink edge under a coloured line, open in the middle.
      c.RoundRect(0, 0, bw, bh, bh * 0.18f);
      c.Stroke(art::kInk, 4.0f);
      c.RoundRect(0, 0, bw, bh, bh * 0.18f);
      c.Stroke(colour, 2.2f);
      if (f == 1) {
        c.DrawSign(Sign::Cross, 0, 0, kCellH * 0.7f, art::kCoral);
        return;
      }
      const f32 s = kCellH * 0.42f;
      const bool across = f == 2 || f == 3, upDown = f == 3 || f == 4;
      if (across) {
        c.DrawSign(Sign::ArrowLeft, -bw / 2 - s * 0.55f, 0, s, art::kCream);
        c.DrawSign(Sign::ArrowRight, bw / 2 + s * 0.55f, 0, s, art::kCream);
      }
      if (upDown) {
        c.DrawSign(Sign::ArrowUp, 0, bh / 2 + s * 0.55f, s, art::kCream);
        c.DrawSign(Sign::ArrowDown, 0, -bh / 2 - s * 0.55f, s, art::kCream);
      }
    });
  look::FramePictures(desc, "kMainClip", kCellW / 2, -kCellH / 2, w, h, frames);
  Bare(desc, {"kRSAllDirKBClip", "kRSUpDownKBClip", "kRSLeftRightKBClip", "kRSLeftRightOptionsClip",
              "kRSAllDirOptionsClip", "kRSUpDownOptionsClip", "kFlashingX"});
}

// ---- the pause menu ----

// A cream card with the entry's sign.
ClipArt EntryCard(Sign sign, u32 colour, f32 w, f32 h) {
  return [=](Canvas& c) {
    c.Button(0, 0, w - c.Px(8), h - c.Px(8), art::kCream);
    c.DrawSign(sign, 0, 0, std::min(w, h) * 0.62f, colour);
  };
}

void DescribeEditorPause(AnimAssetSpec* desc) {
  constexpr f32 kScale = 2.0f;
  DrawnAt(desc, kScale);
  desc->width = 1.3f, desc->height = 0.8f;
  AnimClipSpec* menu = Find(desc, "kEditorPauseMenuClip");
  if (!menu) return;
  menu->frames = 10;
  menu->playing = menu->loop = false;
  menu->bare = true;
  Bare(desc, {"kHandBounce"});

  // The board under the entries, with room above them for the entry's name.
  const f32 bw = 2.5f / kScale, bh = 1.5f / kScale;
  Part(desc, "kBoardClip", "", {}, 0, 0.02f, bw + 0.04f, bh + 0.04f,
       [=](Canvas& c) { c.Panel(0, 0, bw, bh, art::Mix(art::kDusk, art::kSky, 0.25f), art::kDusk, bh * 0.06f); });
  look::Raise(desc, "kEditorPauseMenuClip");

  // The menu's mouse areas of its entries (there are no entries 7 and 8).
  struct Entry {
    u16 index;
    Area area;
    Sign sign;
    u32 colour;
  };
  const Entry entries[] = {
      {0, {-0.46f, -0.01f, 0.28f, 0.06f}, Sign::Pencil, art::kAmber},   // Resume Editor
      {1, {0.01f, 0.46f, 0.28f, 0.06f}, Sign::Play, art::kLeaf},        // Test Level
      {2, {-0.46f, -0.25f, 0.02f, -0.21f}, Sign::Book, art::kSky},      // Load Level
      {3, {-0.22f, -0.01f, 0.02f, -0.21f}, Sign::Refresh, art::kAmber}, // Reset Level
      {4, {0.01f, 0.23f, 0.02f, -0.21f}, Sign::Globe, art::kPlum},      // Edit & Upload Playlist
      {5, {0.25f, 0.46f, 0.02f, -0.21f}, Sign::Disk, art::kLeaf},       // Save Level
      {6, {-0.22f, -0.01f, -0.25f, -0.48f}, Sign::Door, art::kCoral},   // Exit Level Editor
      {9, {0.01f, 0.23f, -0.25f, -0.48f}, Sign::Question, art::kTeal},  // Help & Options
  };
  for (const Entry& e : entries) {
    const Box b = ToAsset(e.area, kScale);
    const std::string n = std::to_string(e.index);
    Part(desc, "kEntry" + n + "Clip", "kEditorPauseMenuClip", {}, b.x, b.y, b.w, b.h,
         EntryCard(e.sign, e.colour, b.w, b.h));
    const f32 rw = b.w + 0.05f, rh = b.h + 0.05f;
    Part(desc, "kEntryRing" + n + "Clip", "kEditorPauseMenuClip", {e.index}, b.x, b.y, rw, rh,
         [=](Canvas& c) { c.Ring(0, 0, rw - c.Px(26), rh - c.Px(26)); });
    Part(desc, "kEntryHand" + n + "Clip", "kEditorPauseMenuClip", {e.index}, b.x + b.w * 0.5f, b.y - b.h * 0.4f,
         0.1f, 0.1f, [](Canvas& c) { c.PointingHand(0, 0, 0.07f, -0.6f, 0.8f); });
  }
}

// ---- the daisy wheel ----

// The petals' centres from the wheel's centre, petal 1 (up) to 8 (up-left), under the characters the
// text entry writes round each of them.
constexpr f32 kPetals[8][2] = {{0.0f, 0.335f},   {0.27f, 0.225f},  {0.385f, -0.04f}, {0.245f, -0.30f},
                               {0.0f, -0.415f},  {-0.28f, -0.31f}, {-0.39f, -0.035f}, {-0.27f, 0.24f}};
constexpr f32 kPetalRadius = 0.125f;

void DescribeDaisyWheel(AnimAssetSpec* desc) {
  DrawnAt(desc, 1.0f);
  desc->width = 1.3f, desc->height = 1.2f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  AnimClipSpec* selection = Find(desc, "kSelectionClip");
  if (!main || !selection) return;
  // The wheel: a hub and its petals (the labels' places are left dark, the entry writes in white).
  look::Picture(desc, "kMainClip", 0, -0.04f, 1.3f, 1.2f, [](Canvas& c) {
    c.Ellipse(0, 0.04f, 0.62f, 0.62f);
    c.Fill(art::kNight, 0.85f);
    for (const auto& p : kPetals) {
      c.Ellipse(p[0] + 0.01f, p[1] + 0.04f, kPetalRadius * 2.1f, kPetalRadius * 2);
      c.FillAndStroke(art::kDuskLight);
    }
    c.Ellipse(0, 0.04f, 0.2f, 0.2f);
    c.FillAndStroke(art::kDusk);
  });
  selection->frames = std::max<u16>(selection->frames, 9);
  selection->playing = selection->loop = false;
  selection->bare = true;
  look::ShowOn(desc, "kSelectionClip", "kMainClip");
  for (u16 p = 1; p <= 8; ++p) {
    const f32 x = kPetals[p - 1][0] + 0.01f, y = kPetals[p - 1][1];
    const f32 d = kPetalRadius * 2.4f;
    Part(desc, "kPetalRing" + std::to_string(p) + "Clip", "kSelectionClip", {p}, x, y, d, d,
         [=](Canvas& c) { c.Ring(0, 0, d - c.Px(20), d - c.Px(20), d / 2); });
  }
  // A dark plaque under the prompts the entry writes below the wheel (y -0.61 to -0.86).
  Part(desc, "kPromptPlaqueClip", "", {}, 0, -0.72f, 1.3f, 0.5f,
       [](Canvas& c) { c.Panel(0, 0, 1.26f, 0.46f, art::kDusk, art::kNight, 0.05f); });
  look::Raise(desc, "kMainClip");  // the wheel over the plaque
  Bare(desc, {"kDescButtonClip", "kFileNameButtonClip"});
}

// ---- the hints ----

// The hint (Editor_Prompt, scale 1) the node shows now and then at (0.8, 0.65) for the palette
// (kMainClip frame 0) and at (0.8, -0.65) for the parameter panel (frame 1): a bubble with the
// trigger that opens it and what it opens. The node writes a keyboard player's key on the key cap
// at the bubble's left, so the cap holds no text of its own; the pad's trigger is named above it.
void DescribePrompt(AnimAssetSpec* desc) {
  DrawnAt(desc, 1.0f);
  desc->width = 0.56f, desc->height = 0.24f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->frames = std::max<u16>(main->frames, 4);
  main->playing = main->loop = false;
  // The picture's centre lies right of the piece's point, under the bubble.
  constexpr f32 kShift = 0.08f;
  std::vector<ClipArt> frames;
  for (u32 f = 0; f < 4; ++f)
    frames.push_back([f](Canvas& c) {
      if (f > 1) return;
      c.Panel(0.1f - kShift, 0, 0.42f, 0.19f, art::kDuskLight, art::kDusk, 0.04f);
      c.RoundRect(-0.04f - kShift, 0, 0.12f, 0.07f, 0.015f);
      c.FillAndStroke(art::kNight);
      c.Text(f == 0 ? "RT" : "LT", -0.04f - kShift, 0.06f, 0.02f, art::kCream);
      c.DrawSign(Sign::ArrowRight, 0.065f - kShift, 0, 0.04f, art::kCream);
      if (f == 0) {
        // The palette: a column of blocks.
        const u32 colours[3] = {art::kDuskLight, art::kLava, art::kWater};
        for (u32 i = 0; i < 3; ++i) {
          c.RoundRect(0.17f - kShift + 0.05f * f32(i), 0, 0.042f, 0.042f, 0.008f);
          c.FillAndStroke(colours[i]);
        }
      } else {
        // The parameters: three sliders.
        for (u32 i = 0; i < 3; ++i) {
          const f32 x = 0.17f - kShift + 0.05f * f32(i);
          c.RoundRect(x, 0, c.Px(4), 0.09f, 0);
          c.Fill(art::kCream);
          c.Ellipse(x, -0.03f + 0.03f * f32(i), 0.024f, 0.024f);
          c.FillAndStroke(art::kAmber);
        }
      }
    });
  look::FramePictures(desc, "kMainClip", kShift, 0, 0.56f, 0.24f, frames);
  Bare(desc, {"kPromptAnimClip", "kLTBumpClip", "kRTBumpClip"});
}

// ---- the block palette ----

// The palette (EditorExterior) is drawn at scale 1 at (1.45, 0.9) of the view; the node writes the
// selected page's icons in a column at the page's x, rows 0.7 down to -0.74, each icon's cell to the
// right of and below its point. Each page is a tab along the top (kPullNClip frame 1) that, pulled
// out (frame 0), is the drawer behind the icons.
constexpr f32 kPaletteX = 1.45f, kPaletteY = 0.9f;
constexpr f32 kPageColumns[7] = {-1.185f, -0.815f, -0.45f, -0.0795f, 0.285f, 0.65f, 1.02f};

void DescribePalette(AnimAssetSpec* desc) {
  DrawnAt(desc, 1.0f);
  desc->width = 3.2f, desc->height = 1.9f;
  for (u32 tab = 0; tab < 7; ++tab) {
    const std::string name = "kPull" + std::to_string(tab + 1) + "Clip";
    AnimClipSpec* clip = Find(desc, name);
    if (!clip) continue;
    clip->frames = std::max<u16>(clip->frames, 2);
    clip->playing = clip->loop = false;
    const f32 x = kPageColumns[tab] + 0.06f - kPaletteX;
    // The drawer runs from the tabs' row down past the last icon; the picture covers both.
    const f32 top = 0.86f - kPaletteY, bottom = -0.86f - kPaletteY;
    const f32 w = 0.3f, h = top - bottom;
    std::vector<ClipArt> frames;
    for (u32 f = 0; f < 2; ++f)
      frames.push_back([=](Canvas& c) {
        const f32 tabH = 0.09f, tabY = h / 2 - tabH / 2;
        if (f == 0) {
          c.Panel(0, -tabH / 2 + c.Px(4), w - c.Px(8), h - tabH - c.Px(8), art::kDuskLight, art::kNight, 0.03f);
          c.Button(0, tabY, w - c.Px(8), tabH - c.Px(4), art::kAmber, 0.03f);
        } else {
          c.Button(0, tabY, w - c.Px(8), tabH - c.Px(4), art::kDuskLight, 0.03f);
        }
        c.Text(std::to_string(tab + 1), 0, tabY, tabH * 0.45f, f == 0 ? art::kInk : art::kCream);
      });
    look::FramePictures(desc, name, x, (top + bottom) / 2, w, h, frames);
  }
}

// The selection bracket, drawn at scale (1, 0.9) on the selected icon's cell.
void DescribeBracket(AnimAssetSpec* desc) {
  DrawnAt(desc, 1.0f);
  desc->width = 0.24f, desc->height = 0.22f;
  Part(desc, "kBracketClip", "", {}, 0, 0, 0.24f, 0.22f,
       [](Canvas& c) { c.Ring(0, 0, 0.17f, 0.15f, 0.03f); });
}

// ---- the level-parameter panel ----

// The panel (EditorOptions) is drawn at scale 1 at (0, -0.875) of the view: a bar of ten column
// buttons on the node's mouse areas, the selected one ringed (kColumnClip frame = column); above the
// selected column its list of values (the column's rise clip) on the node's value areas, the value
// set now ringed (the column's selection clip frame = value). The time column is a slider the node
// writes the time beside.
constexpr f32 kPanelY = -0.875f;

// A mouse area (cursor units) in the panel's units.
Box PanelBox(const Area& a) {
  Box b = ToAsset(a, 1.0f);
  b.y -= kPanelY;
  return b;
}

std::vector<Area> Rows(f32 left, f32 right, std::initializer_list<std::pair<f32, f32>> rows) {
  std::vector<Area> areas;
  for (const auto& [top, bottom] : rows) areas.push_back({left, right, top, bottom});
  return areas;
}
std::vector<Area> EvenRows(f32 left, f32 right, std::initializer_list<f32> tops, f32 height) {
  std::vector<Area> areas;
  for (f32 top : tops) areas.push_back({left, right, top, top - height});
  return areas;
}

// 0xBBGGRRAA (the renderer's colour word) to 0xRRGGBB.
u32 ArtColour(u32 word) { return ((word >> 8) & 0xFF) << 16 | ((word >> 16) & 0xFF) << 8 | ((word >> 24) & 0xFF); }

void DescribeOptions(AnimAssetSpec* desc) {
  DrawnAt(desc, 1.0f);
  desc->width = 3.6f, desc->height = 2.0f;
  AnimClipSpec* columnClip = Find(desc, "kColumnClip");
  if (!columnClip) return;
  const Area bar[10] = {{-0.67f, -0.59f, -0.73f, -0.87f}, {-0.54f, -0.45f, -0.73f, -0.87f},
                        {-0.41f, -0.32f, -0.73f, -0.87f}, {-0.28f, -0.18f, -0.73f, -0.87f},
                        {-0.15f, -0.06f, -0.73f, -0.87f}, {-0.01f, 0.08f, -0.73f, -0.87f},
                        {0.13f, 0.22f, -0.73f, -0.87f},   {0.25f, 0.34f, -0.73f, -0.87f},
                        {0.39f, 0.48f, -0.73f, -0.87f},   {0.51f, 0.63f, -0.73f, -0.87f}};
  // The bar under the buttons.
  const Box strip = PanelBox({-0.7f, 0.66f, -0.71f, -0.89f});
  Part(desc, "kBarClip", "", {}, strip.x, strip.y, strip.w, strip.h,
       [=](Canvas& c) { c.Panel(0, 0, strip.w - c.Px(6), strip.h - c.Px(6), art::kDuskLight, art::kNight, 0.03f); });
  const u32 swatches[4] = {art::kCoral, art::kSky, art::kLeaf, art::kAmber};
  for (u32 i = 0; i < 10; ++i) {
    const Box b = PanelBox(bar[i]);
    Part(desc, "kColumnButton" + std::to_string(i) + "Clip", "", {}, b.x, b.y, b.w, b.h, [=](Canvas& c) {
      c.Button(0, 0, b.w - c.Px(6), b.h - c.Px(6), art::kCream);
      const f32 s = std::min(b.w, b.h) * 0.6f;
      switch (i) {
        case 0: c.DrawSign(Sign::Swap, 0, 0, s, art::kSky); break;
        case 1:
          c.RoundRect(0, 0, s, s * 0.8f, s * 0.1f);
          c.FillAndStroke(art::kDuskLight);
          break;
        case 6: c.DrawSign(Sign::Star, 0, 0, s, art::kSky); break;
        case 7: c.DrawSign(Sign::Refresh, 0, 0, s, art::kPlum); break;
        case 8: c.DrawSign(Sign::Flag, 0, 0, s, art::kCoral); break;
        case 9: c.DrawSign(Sign::Clock, 0, 0, s, art::kTeal); break;
        default:
          c.Ellipse(0, 0, s, s);
          c.FillAndStroke(swatches[i - 2]);
          c.Text(std::to_string(i - 1), 0, 0, s * 0.45f, art::kInk);
          break;
      }
    });
  }
  columnClip->frames = std::max<u16>(columnClip->frames, 11);
  columnClip->playing = columnClip->loop = false;
  columnClip->bare = true;
  look::Raise(desc, "kColumnClip");
  for (u16 i = 0; i < 10; ++i) {
    const Box b = PanelBox(bar[i]);
    const f32 rw = b.w + 0.04f, rh = b.h + 0.04f;
    Part(desc, "kColumnRing" + std::to_string(i) + "Clip", "kColumnClip", {i}, b.x, b.y, rw, rh,
         [=](Canvas& c) { c.Ring(0, 0, rw - c.Px(20), rh - c.Px(20), 0.02f); });
  }

  // The columns' value lists and their selections.
  const std::vector<Area> colourRows = EvenRows(
      0, 0, {0.86f, 0.8f, 0.74f, 0.68f, 0.62f, 0.56f, 0.5f, 0.44f, 0.38f, 0.32f, 0.25f, 0.19f, 0.13f, 0.07f, 0.01f,
             -0.05f, -0.11f, -0.17f, -0.23f, -0.29f, -0.36f, -0.42f, -0.48f, -0.54f, -0.6f, -0.66f, -0.72f, -0.78f,
             -0.84f, -0.9f}, 0.05f);
  auto colourColumn = [&](f32 left, f32 right) {
    std::vector<Area> rows = colourRows;
    for (Area& r : rows) r.left = left, r.right = right;
    return rows;
  };
  struct Column {
    const char* rise;
    const char* select;
    std::vector<Area> values;
  };
  const Column columns[10] = {
      {"kRiseMirrorClip", "kMirrorSelectClip",
       {{-0.6f, -0.5f, 0.14f, -0.03f}, {-0.62f, -0.47f, -0.09f, -0.21f}, {-0.58f, -0.51f, -0.26f, -0.47f},
        {-0.62f, -0.47f, -0.51f, -0.7f}}},
      {"kBlockTypeClip", "kTypeClip",
       Rows(-0.48f, -0.4f, {{0.92f, 0.83f}, {0.81f, 0.73f}, {0.7f, 0.62f}, {0.58f, 0.51f}, {0.47f, 0.39f},
                            {0.36f, 0.29f}, {0.25f, 0.17f}, {0.13f, 0.06f}, {0.03f, -0.06f}, {-0.09f, -0.16f},
                            {-0.19f, -0.28f}, {-0.3f, -0.38f}, {-0.41f, -0.49f}, {-0.52f, -0.59f}, {-0.62f, -0.71f},
                            {-0.74f, -0.81f}, {-0.84f, -0.92f}})},
      {"kColorRiseClip", "kColorSelectClip", colourColumn(-0.36f, -0.3f)},
      {"kColorRise2Clip", "kColorSelectClip", colourColumn(-0.25f, -0.18f)},
      {"kColorRise3Clip", "kColorSelectClip", colourColumn(-0.1f, -0.04f)},
      {"kColorRise4Clip", "kColorSelectClip", colourColumn(0.0f, 0.08f)},
      {"kSkyColorRiseClip", "kSkyColorClip",
       EvenRows(0.11f, 0.16f, {0.85f, 0.79f, 0.72f, 0.66f, 0.6f, 0.53f, 0.47f, 0.41f, 0.34f, 0.27f, 0.21f, 0.15f,
                               0.09f, 0.03f, -0.04f, -0.11f, -0.17f, -0.23f, -0.29f, -0.36f, -0.42f, -0.49f,
                               -0.55f, -0.61f, -0.68f, -0.74f, -0.8f, -0.86f}, 0.05f)},
      {"kSkyTypeClip", "kSkyTypeSelectClip",
       Rows(0.2f, 0.32f, {{0.73f, 0.64f}, {0.6f, 0.5f}, {0.47f, 0.36f}, {0.33f, 0.24f}, {0.2f, 0.1f}, {0.06f, -0.04f},
                          {-0.08f, -0.17f}, {-0.21f, -0.31f}, {-0.35f, -0.44f}, {-0.48f, -0.58f}, {-0.61f, -0.71f},
                          {-0.75f, -0.84f}})},
      {"kModeRiseClip", "kModeSelectClip",
       Rows(0.36f, 0.44f, {{0.49f, 0.35f}, {0.33f, 0.19f}, {0.17f, 0.03f}, {0.01f, -0.13f}, {-0.15f, -0.29f},
                           {-0.31f, -0.45f}, {-0.47f, -0.61f}, {-0.63f, -0.77f}, {-0.8f, -0.94f}})},
      {"kTimeRiseClip", "kTimeSliderClip", {{0.45f, 0.52f, 0.45f, -0.93f}}},
  };
  for (u16 i = 0; i < 10; ++i) {
    const Column& col = columns[i];
    AnimClipSpec* rise = Find(desc, col.rise);
    if (!rise || col.values.empty()) continue;
    rise->bare = true;
    look::ShowOn(desc, col.rise, "kColumnClip", {i});
    // The list's ground: a panel round all its values.
    f32 left = 1, right = -1, top = -1, bottom = 1;
    for (const Area& a : col.values)
      left = std::min(left, a.left), right = std::max(right, a.right), top = std::max(top, a.top),
      bottom = std::min(bottom, a.bottom);
    const Box ground = PanelBox({left - 0.015f, right + 0.015f, top + 0.02f, bottom - 0.02f});
    const std::string n = std::to_string(i);
    Part(desc, "kList" + n + "Clip", col.rise, {}, ground.x, ground.y, ground.w + 0.02f, ground.h + 0.02f,
         [=](Canvas& c) { c.Panel(0, 0, ground.w, ground.h, art::kDusk, art::kNight, 0.02f); });
    for (size_t v = 0; v < col.values.size(); ++v) {
      const Box b = PanelBox(col.values[v]);
      const std::string name = "kValue" + n + "_" + std::to_string(v) + "Clip";
      Part(desc, name, col.rise, {}, b.x, b.y, b.w, b.h, [=](Canvas& c) {
        const f32 s = std::min(b.w, b.h);
        if (i == 0) {
          const Sign signs[4] = {Sign::Cross, Sign::Swap, Sign::Refresh, Sign::Plus};
          c.DrawSign(signs[v], 0, 0, s * 0.7f, v == 0 ? art::kSlate : art::kSky);
        } else if (i >= 2 && i <= 5) {
          c.RoundRect(0, 0, b.w - c.Px(4), b.h - c.Px(4), s * 0.2f);
          c.FillAndStroke(ArtColour(LevelPaletteColour(u32(v))));
        } else if (i == 9) {
          c.RoundRect(0, 0, b.w * 0.4f, b.h - c.Px(6), b.w * 0.2f);
          c.FillVertical(art::kAmber, art::kCoral);
          c.Stroke();
        } else {
          c.Text(std::to_string(v + 1), 0, 0, s * 0.55f, art::kCream, Align::Centre, 0, b.w * 0.95f);
        }
      });
    }
    // The selection: a ring round the value set now.
    AnimClipSpec* select = Find(desc, col.select);
    if (!select || i == 9 || (i >= 3 && i <= 5)) continue;
    select->frames = std::max<u16>(select->frames, u16(col.values.size()));
    select->playing = select->loop = false;
    select->bare = true;
    look::ShowOn(desc, col.select, "kColumnClip", i == 2 ? std::vector<u16>{2, 3, 4, 5} : std::vector<u16>{i});
    look::Raise(desc, col.select);
    for (size_t v = 0; v < col.values.size(); ++v) {
      const Box b = PanelBox(col.values[v]);
      const std::string name = "kSelect" + n + "_" + std::to_string(v) + "Clip";
      if (i == 2) {
        // The four colour columns share the selection: a pointer at the row, left of the first.
        const Box p = PanelBox({-0.41f, -0.375f, col.values[v].top + 0.01f, col.values[v].bottom - 0.01f});
        Part(desc, name, col.select, {u16(v)}, p.x, p.y, p.w, p.h, [=](Canvas& c) {
          c.Polygon({{-p.w / 2 + c.Px(3), p.h / 2 - c.Px(2)}, {p.w / 2 - c.Px(2), 0}, {-p.w / 2 + c.Px(3), -p.h / 2 + c.Px(2)}});
          c.FillAndStroke(art::kAmber);
        });
        continue;
      }
      const f32 rw = b.w + 0.03f, rh = b.h + 0.03f;
      Part(desc, name, col.select, {u16(v)}, b.x, b.y, rw, rh,
           [=](Canvas& c) { c.Ring(0, 0, rw - c.Px(16), rh - c.Px(16), 0.015f); });
    }
  }
  Bare(desc, {"kTimeSliderClip"});
}

// ---- the entry menu's and the size menu's panel ----

// The user-content panel (MenuUGC, scale 2) is a board for every menu that shows it; its editor
// page (kMainClip frame 3) shows the entry menu's three cards, the selected one ringed (kEditorMenuClip
// frame = entry), over a cream plaque for the entry's name; its editor rise and drop (frames 4 and
// 5) show the layout clip, whose frame 3 is the size menu: the width's and the height's meters
// (21 frames, filled to the frame) between their smaller and larger arrows on the menu's areas,
// the selected row's frame lit (the meter frame clips' frame 0).
void DescribeEditorPanel(AnimAssetSpec* desc) {
  constexpr f32 kScale = 2.0f;
  DrawnAt(desc, kScale);
  desc->width = 1.74f, desc->height = 0.96f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  AnimClipSpec* editor = Find(desc, "kEditorMenuClip");
  AnimClipSpec* layout = Find(desc, "kLayoutClip");
  if (!main || !editor || !layout) return;
  Part(desc, "kBoardClip", "", {}, 0, 0, 1.72f, 0.94f, [](Canvas& c) {
    c.Panel(0, 0, 1.68f, 0.91f, art::Mix(art::kDusk, art::kSky, 0.25f), art::kDusk, 0.05f);
  });
  main->frames = std::max<u16>(main->frames, 6);
  main->playing = main->loop = false;
  main->bare = true;
  look::Raise(desc, "kMainClip");

  // The entry menu's cards on its areas, the plaque under them.
  editor->frames = std::max<u16>(editor->frames, 3);
  editor->playing = editor->loop = false;
  editor->bare = true;
  look::ShowOn(desc, "kEditorMenuClip", "kMainClip", {3});
  const Box plaque = ToAsset({-0.46f, 0.46f, -0.08f, -0.25f}, kScale);
  Part(desc, "kPlaqueClip", "kEditorMenuClip", {}, plaque.x, plaque.y, plaque.w, plaque.h,
       [=](Canvas& c) { c.Button(0, 0, plaque.w - c.Px(8), plaque.h - c.Px(8), art::kCream); });
  struct Card {
    Area area;
    Sign sign;
    u32 colour;
  };
  const Card cards[3] = {{{-0.45f, -0.25f, 0.56f, 0.09f}, Sign::Plus, art::kLeaf},
                         {{-0.16f, 0.03f, 0.56f, 0.09f}, Sign::Disk, art::kSky},
                         {{0.11f, 0.45f, 0.56f, 0.09f}, Sign::Book, art::kPlum}};
  for (u16 i = 0; i < 3; ++i) {
    const Box b = ToAsset(cards[i].area, kScale);
    const std::string n = std::to_string(i);
    Part(desc, "kEntryCard" + n + "Clip", "kEditorMenuClip", {}, b.x, b.y, b.w, b.h,
         EntryCard(cards[i].sign, cards[i].colour, b.w, b.h));
    const f32 rw = b.w + 0.05f, rh = b.h + 0.05f;
    Part(desc, "kEntryCardRing" + n + "Clip", "kEditorMenuClip", {i}, b.x, b.y, rw, rh,
         [=](Canvas& c) { c.Ring(0, 0, rw - c.Px(26), rh - c.Px(26)); });
  }

  // The size menu.
  layout->frames = std::max<u16>(layout->frames, 4);
  layout->playing = layout->loop = false;
  layout->bare = true;
  look::ShowOn(desc, "kLayoutClip", "kMainClip", {4, 5});
  struct Row {
    const char* meter;
    const char* frame;
    Area smaller, larger;
    Sign sign;
  };
  const Row rows[2] = {{"kMeter1Clip", "KMeterFrame1Clip", {-0.14f, -0.06f, 0.47f, 0.29f}, {0.44f, 0.52f, 0.47f, 0.29f},
                        Sign::ArrowRight},
                       {"kMeter2Clip", "kMeterFrame2Clip", {-0.14f, -0.06f, 0.0f, -0.22f}, {0.44f, 0.52f, 0.0f, -0.22f},
                        Sign::ArrowUp}};
  for (const Row& r : rows) {
    const Box lo = ToAsset(r.smaller, kScale), hi = ToAsset(r.larger, kScale);
    const std::string base = r.meter + 1;
    Part(desc, "kSmaller" + base, "kLayoutClip", {3}, lo.x, lo.y, lo.w, lo.h, [=](Canvas& c) {
      c.Button(0, 0, lo.w - c.Px(8), lo.h - c.Px(8), art::kCream);
      c.DrawSign(Sign::Minus, 0, 0, std::min(lo.w, lo.h) * 0.55f, art::kCoral);
    });
    Part(desc, "kLarger" + base, "kLayoutClip", {3}, hi.x, hi.y, hi.w, hi.h, [=](Canvas& c) {
      c.Button(0, 0, hi.w - c.Px(8), hi.h - c.Px(8), art::kCream);
      c.DrawSign(Sign::Plus, 0, 0, std::min(hi.w, hi.h) * 0.55f, art::kLeaf);
    });
    // The meter between the arrows: its frame (lit for the selected row) and its fill.
    const f32 left = lo.x + lo.w / 2 + 0.02f, right = hi.x - hi.w / 2 - 0.02f;
    const f32 mw = right - left, mh = lo.h * 0.5f, mx = (left + right) / 2, my = lo.y;
    if (AnimClipSpec* frame = Find(desc, r.frame)) {
      frame->frames = std::max<u16>(frame->frames, 2);
      frame->playing = frame->loop = false;
      look::ShowOn(desc, r.frame, "kLayoutClip", {3});
      std::vector<ClipArt> looks;
      for (u32 f = 0; f < 2; ++f)
        looks.push_back([=](Canvas& c) {
          c.RoundRect(0, 0, mw, mh, mh / 2);
          c.FillAndStroke(art::kNight);
          if (f == 0) c.Ring(0, 0, mw + c.Px(6), mh + c.Px(6), mh / 2 + c.Px(3));
        });
      look::FramePictures(desc, r.frame, mx, my, mw + 0.06f, mh + 0.06f, looks);
    }
    if (AnimClipSpec* meter = Find(desc, r.meter)) {
      const u32 steps = meter->frames > 1 ? meter->frames - 1u : 1u;
      meter->playing = meter->loop = false;
      look::ShowOn(desc, r.meter, "kLayoutClip", {3});
      look::Raise(desc, r.meter);
      std::vector<ClipArt> fills;
      for (u32 f = 0; f < meter->frames; ++f)
        fills.push_back([=](Canvas& c) {
          const f32 inner = mw - c.Px(10), fill = inner * f32(f) / f32(steps);
          if (fill <= 0) return;
          c.RoundRect(-inner / 2 + fill / 2, 0, fill, mh - c.Px(10), (mh - c.Px(10)) / 2);
          c.FillVertical(art::Lighter(art::kAmber, 0.3f), art::kAmber);
        });
      look::FramePictures(desc, r.meter, mx, my, mw, mh, fills);
    }
    // What the row sets, at the left of its number: a double arrow across or up and down.
    const Box icon = ToAsset({-0.52f, -0.40f, lo.y * kScale + 0.09f, lo.y * kScale - 0.09f}, kScale);
    Part(desc, "kIcon" + base, "kLayoutClip", {3}, icon.x, icon.y, icon.w, icon.h, [=](Canvas& c) {
      const f32 s = std::min(icon.w, icon.h) * 0.5f;
      if (r.sign == Sign::ArrowRight) {
        c.DrawSign(Sign::ArrowLeft, -s * 0.5f, 0, s, art::kCream);
        c.DrawSign(Sign::ArrowRight, s * 0.5f, 0, s, art::kCream);
      } else {
        c.DrawSign(Sign::ArrowUp, 0, s * 0.5f, s, art::kCream);
        c.DrawSign(Sign::ArrowDown, 0, -s * 0.5f, s, art::kCream);
      }
    });
  }
  Bare(desc, {"kSodaFillClip", "kSodaFill2Clip", "kSodaFill3Clip", "kArrowLightClip", "kEditorRiseClip",
              "kEditorDropClip"});
}

// ---- the playlist's preview picture ----

// The board behind a playlist's preview picture (PreviewImageBkgrd), drawn at scale (0.81, 1.45)
// over a 1280 x 720 canvas whose units run -1..1 both ways: a dark board with a band at the top for
// the playlist's and the author's names, and a mat under each level's picture (four columns at
// canvas x -0.75, -0.25, 0.25, 0.75, rows at y 0.45, 0.05, -0.35, -0.75, each picture at most 0.19
// from its middle). kMainClip's frame is the level count less 3 (0 up to three levels), and each
// frame shows as many mats as it has levels. The board is kept dark, so that the levels' pictures
// and the white names stand out.
void DescribePreviewBackground(AnimAssetSpec* desc) {
  constexpr f32 kSx = 0.81f, kSy = 1.45f;
  constexpr u32 kFrames = 13;  // 3 to 15 levels
  DrawnAt(desc, kSy);
  desc->width = 2.0f / kSx, desc->height = 2.0f / kSy;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->frames = std::max<u16>(main->frames, kFrames);
  main->playing = main->loop = false;
  main->bare = true;
  const u32 deep = art::Mix(art::kInk, art::kNight, 0.5f);
  const f32 w = desc->width, h = desc->height;
  Part(desc, "kBoardClip", "", {}, 0, 0, w, h, [=](Canvas& c) {
    c.Backdrop(art::kNight, deep);
    // The names' band over the first row's mats: a darker strip edged in light blue.
    c.RoundRect(0, 0.825f / kSy, w - c.Px(24), 0.29f / kSy, c.Px(18));
    c.Fill(art::kInk, 0.6f);
    c.Stroke(art::kSky, 0.7f, 0.4f);
  });
  look::Raise(desc, "kMainClip");
  constexpr f32 kColumnX[4] = {-0.75f, -0.25f, 0.25f, 0.75f};
  constexpr f32 kRowY[4] = {0.45f, 0.05f, -0.35f, -0.75f};
  for (u32 i = 0; i < 15; ++i) {
    std::vector<u16> frames;
    for (u32 f = 0; f < kFrames; ++f)
      if (i < (f == 0 ? 3 : f + 3)) frames.push_back(u16(f));
    const f32 mw = 0.44f / kSx, mh = 0.41f / kSy;
    Part(desc, "kMat" + std::to_string(i) + "Clip", "kMainClip", frames, kColumnX[i % 4] / kSx, kRowY[i / 4] / kSy,
         mw, mh, [=](Canvas& c) {
           c.RoundRect(0, 0, mw - c.Px(6), mh - c.Px(6), c.Px(10));
           c.Fill(art::Mix(deep, art::kDusk, 0.35f));
           c.Stroke(art::kSky, 0.7f, 0.6f);
         });
  }
}

}  // namespace

bool DescribeEditorAsset(const AssetRecordInfo& info, AnimAssetSpec* desc) {
  const std::string name = info.name;
  if (name == "EditBoxPiece") DescribeEditBox(desc);
  else if (name == "MenuEditorPausePiece") DescribeEditorPause(desc);
  else if (name == "DaisyWheelPiece") DescribeDaisyWheel(desc);
  else if (name == "MenuUGCPiece") DescribeEditorPanel(desc);
  else if (name == "EditorPalettePiece") DescribePalette(desc);
  else if (name == "EditorBracketPiece") DescribeBracket(desc);
  else if (name == "EditorOptionsPiece") DescribeOptions(desc);
  else if (name == "EditorPromptPiece") DescribePrompt(desc);
  else if (name == "PreviewImageBkgrdPiece") DescribePreviewBackground(desc);
  else return false;
  return true;
}

}  // namespace datagen
