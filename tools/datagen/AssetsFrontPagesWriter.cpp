// The looks of the front end's pages that hold many rows: help and options (its entries, the
// controls grid with its selected and waiting keys, the pad picture), the settings rows' sliders,
// the cinema's posters, the how-to-play pages, the player set-up's booths, rows and cursor, the
// leaderboards' boards and cards, the unlock banner, and the splash picture. As in
// AssetsFrontEndWriter.cpp, everything sits where the menus read the mouse and write their texts.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <cairo.h>

#include "AssetsFrontEnd.h"
#include "AssetsLook.h"
#include "Core/Platform/ImageCodec.h"
#include "Nodes/MenuNodes/HowToPlayMenuNode.h"
#include "Pieces/AssetRegistry.h"
#include "Pieces/Hud/HudPieces.h"

namespace datagen {
namespace {

using art::Align;
using art::Canvas;
using art::Sign;
using look::Area;
using look::Box;
using look::Find;
using look::Frames;
using look::Part;
using look::Picture;
using look::ShowOn;
using look::ToAsset;

constexpr f32 kAspect = 16.0f / 9.0f;

using look::DrawnAt;

// The board the set-up and option pages lie on: a dark sheet with a faint grid.
void Board(Canvas& c, f32 w, f32 h, bool grid = true) {
  c.Panel(0, 0, w, h, art::Mix(art::kDusk, art::kSky, 0.25f), art::kDusk, std::min(w, h) * 0.05f);
  if (!grid) return;
  const f32 step = h / 18;
  for (f32 x = -w / 2 + step; x < w / 2 - step / 2; x += step) {
    c.RoundRect(x, 0, c.Px(1.2f), h - step * 0.6f, 0);
    c.Fill(art::kSky, 0.16f);
  }
  for (f32 y = -h / 2 + step; y < h / 2 - step / 2; y += step) {
    c.RoundRect(0, y, w - step * 0.6f, c.Px(1.2f), 0);
    c.Fill(art::kSky, 0.16f);
  }
}

ClipArt RingArt(f32 w, f32 h) {
  return [=](Canvas& c) { c.Ring(0, 0, w - c.Px(26), h - c.Px(26)); };
}

ClipArt HandArt() {
  return [](Canvas& c) { c.PointingHand(-0.03f, 0.03f, 0.05f, -0.7f, 0.7f); };
}

// ---- Help and options ----

// MenuHelpandOptions at scale 2. kMainClip's frame is the page: 0 the list of eight entries
// (kMainMenuClip's frame rings the highlighted one), 1 and 2 the pad pictures, 4 the game's keys, 5
// the editor's keys. On a keys page every key row clip sits on its cell: frame 0 a plain key cap,
// 1 the cap the cursor is on, 6 the cap waiting for its new key.
void DescribeHelpOptions(AnimAssetSpec* desc) {
  constexpr f32 kScale = 2;
  DrawnAt(desc, kScale);
  desc->width = 1.78f, desc->height = 1.0f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->bare = true;
  Part(desc, "kBoardClip", "kMainClip", {}, 0, -0.02f, 1.74f, 0.9f, [](Canvas& c) { Board(c, 1.7f, 0.86f); });

  // The list: the menu writes the highlighted entry's name at y 0.4 (view) above the entries.
  if (Find(desc, "kMainMenuClip")) {
    ShowOn(desc, "kMainMenuClip", "kMainClip", {0});
    look::Raise(desc, "kMainMenuClip");
    AnimClipSpec* list = Find(desc, "kMainMenuClip");
    list->bare = true;
    list->frames = 8;
    struct Entry {
      Area area;
      Sign sign;
      u32 colour;
    };
    const Entry entries[8] = {
        {{-0.25f, -0.01f, 0.33f, 0.07f}, Sign::Book, art::kPlum},     {{0.03f, 0.24f, 0.33f, 0.07f}, Sign::Controller, art::kSky},
        {{-0.35f, -0.14f, 0.04f, -0.2f}, Sign::Gear, art::kTeal},     {{-0.1f, 0.1f, 0.04f, -0.2f}, Sign::Person, art::kLeaf},
        {{0.14f, 0.35f, 0.04f, -0.2f}, Sign::Speaker, art::kAmber},   {{-0.35f, -0.14f, -0.26f, -0.5f}, Sign::Film, art::kCoral},
        {{-0.1f, 0.1f, -0.26f, -0.5f}, Sign::Trophy, art::kAmber},    {{0.14f, 0.35f, -0.26f, -0.5f}, Sign::Heart, art::kCoral},
    };
    for (u16 i = 0; i < 8; ++i) {
      const Box b = ToAsset(entries[i].area, kScale);
      const Entry e = entries[i];
      Part(desc, "kEntry" + std::to_string(i) + "Clip", "kMainMenuClip", {}, b.x, b.y, b.w, b.h, [=](Canvas& c) {
        c.Button(0, 0, b.w - c.Px(10), b.h - c.Px(10), art::kDuskLight);
        c.DrawSign(e.sign, 0, 0, std::min(b.w, b.h) * 0.55f, e.colour);
      });
      Part(desc, "kEntryRing" + std::to_string(i) + "Clip", "kMainMenuClip", {i}, b.x, b.y, b.w + 0.05f, b.h + 0.05f,
           RingArt(b.w + 0.05f, b.h + 0.05f));
      Part(desc, "kEntryHand" + std::to_string(i) + "Clip", "kMainMenuClip", {i}, b.x + b.w * 0.5f, b.y - b.h * 0.45f,
           0.12f, 0.12f, HandArt());
    }
  }

  // The key grids: slot -> cell, by set.
  const i32 gameGrid[5][8] = {{1, 2, 9, 10, 17, 18, 34, 35}, {3, 4, 11, 12, 19, 20, 36, 37}, {5, 6, 13, 14, 21, 22, 30, 31},
                              {7, 8, 15, 16, 23, 24, 32, 33}, {0, 0, 25, 26, 28, 29, 0, 0}};
  const i32 editorGrid[5][8] = {{1, 2, 34, 35, 17, 18, 23, 24}, {3, 4, 36, 37, 19, 20, 21, 22}, {5, 6, 30, 31, 13, 14, 28, 29},
                                {7, 8, 32, 33, 15, 16, 25, 26}, {0, 0, 0, 0, 0, 0, 0, 0}};
  const f32 keyX[8] = {-1.175f, -0.97f, -0.335f, -0.13f, 0.51f, 0.715f, 1.34f, 1.545f};
  const f32 keyY[5] = {0.47f, 0.3f, 0.12f, -0.05f, -0.22f};
  const struct {
    i32 slot;
    const char* clip;
  } gameKeys[] = {{1, "kKeyUpClip"}, {2, "kKeyUpAltClip"}, {3, "kKeyDownClip"}, {4, "kKeyDownAltClip"},
                  {5, "kKeyRightClip"}, {6, "kKeyRightAltClip"}, {7, "kKeyLeftClip"}, {8, "kKeyLeftAltClip"},
                  {9, "kKeyPressToTalkClip"}, {10, "kKeyPressToTalkAltClip"}, {11, "kKeySwapClip"}, {12, "kKeySwapAltClip"},
                  {13, "kKeyGrabClip"}, {14, "kKeyGrabAltClip"}, {15, "kKeyHelpClip"}, {16, "kKeyHelpAltClip"},
                  {17, "kKeyJumpClip"}, {18, "kKeyJumpAltClip"}, {19, "kKeyAttackClip"}, {20, "kKeyAttackAltClip"},
                  {21, "kKeyShoveClip"}, {22, "kKeyShoveAltClip"}, {23, "kKeyReliefClip"}, {24, "kKeyReliefAltClip"},
                  {25, "kKeyHudClip"}, {26, "kKeyHudAltClip"}, {28, "kKeyEnterClip"}, {29, "kKeyEnterAltClip"},
                  {30, "kKeyCameraRightClip"}, {31, "kKeyCameraRightAltClip"}, {32, "kKeyCameraLeftClip"},
                  {33, "kKeyCameraLeftAltClip"}, {34, "kKeyCameraUpClip"}, {35, "kKeyCameraUpAltClip"},
                  {36, "kKeyCameraDownClip"}, {37, "kKeyCameraDownAltClip"}},
    editorKeys[] = {{1, "kEdUpClip"}, {2, "kEdUpAltClip"}, {3, "kEdDownClip"}, {4, "kEdDownAltClip"},
                    {5, "kEdRightClip"}, {6, "kEdRightAltClip"}, {7, "kEdLeftClip"}, {8, "kEdLeftAltClip"},
                    {13, "kEdBlockPaletteClip"}, {14, "kEdBlockPaletteAltClip"}, {15, "kEdOptionsPaletteClip"},
                    {16, "kEdOptionsPaletteAltClip"}, {17, "kEdPlaceBlockClip"}, {18, "kEdPlaceBlockAltClip"},
                    {19, "kEdDeleteBlockClip"}, {20, "kEdDeleteBlockAltClip"}, {21, "kEdZoomOutClip"},
                    {22, "kEdZoomOutAltClip"}, {23, "kEdZoomInClip"}, {24, "kEdZoomInAltClip"}, {25, "kEdHowToPlayClip"},
                    {26, "kEdHowToPlayAltClip"}, {28, "kEdPauseClip"}, {29, "kEdPauseAltClip"}, {30, "kEdRotateRightClip"},
                    {31, "kEdRotateRightAltClip"}, {32, "kEdRotateLeftClip"}, {33, "kEdRotateLeftAltClip"},
                    {34, "kEdRotateUpClip"}, {35, "kEdRotateUpAltClip"}, {36, "kEdRotateDownClip"},
                    {37, "kEdRotateDownAltClip"}};
  // A cap: the key name is written over its middle by the menu (about 0.1 wide and 0.05 high).
  constexpr f32 kCapW = 0.075f, kCapH = 0.05f;
  auto caps = [](Canvas& c, u32 f) {
    const f32 w = kCapW - c.Px(4), h = kCapH - c.Px(4);
    if (f == 6) {  // waiting for the new key
      c.RoundRect(0, 0, w, h, h * 0.25f);
      c.FillVertical(art::Lighter(art::kAmber, 0.1f), art::Darker(art::kAmber, 0.2f));
      c.Stroke(art::kInk, 1.5f);
      return;
    }
    c.RoundRect(0, -c.Px(2), w, h, h * 0.25f);
    c.Fill(art::kInk, 0.8f);
    c.RoundRect(0, c.Px(1), w, h - c.Px(3), h * 0.25f);
    c.FillVertical(art::kDuskLight, art::kDusk);
    c.Stroke(f == 1 ? art::kAmber : art::kInk, f == 1 ? 2.5f : 1);
  };
  auto place = [&](const char* clip, i32 slot, const i32 (&grid)[5][8], u16 page) {
    if (!Find(desc, clip)) return;
    for (u32 r = 0; r < 5; ++r)
      for (u32 col = 0; col < 8; ++col)
        if (grid[r][col] == slot) {
          ShowOn(desc, clip, "kMainClip", {page}, keyX[col] / kScale + 0.005f, (keyY[r] + 0.025f) / kScale);
          look::Raise(desc, clip);
          std::vector<ClipArt> frames;
          for (u32 f = 0; f < 7; ++f) frames.push_back([caps, f](Canvas& c) { caps(c, f); });
          AnimClipSpec* k = Find(desc, clip);
          k->frames = 7;
          look::FramePictures(desc, clip, k->offsetX, k->offsetY, kCapW, kCapH, frames);
          return;
        }
  };
  for (const auto& k : gameKeys) place(k.clip, k.slot, gameGrid, 4);
  for (const auto& k : editorKeys) place(k.clip, k.slot, editorGrid, 5);
  // The reset button, right of its label (which ends at x 0).
  {
    const Box b = ToAsset({0.04f, 0.19f, -0.42f, -0.58f}, kScale);
    Part(desc, "kResetClip", "kMainClip", {4, 5}, b.x, b.y, b.w, b.h, [b](Canvas& c) {
      c.Button(0, 0, b.w - c.Px(10), b.h - c.Px(10), art::kDuskLight);
      c.DrawSign(Sign::Refresh, 0, 0, std::min(b.w, b.h) * 0.55f, art::kAmber);
    });
  }
  // The pad pages: a pad between the labels (left ones start at x -0.92, right ones end at 0.85).
  Part(desc, "kPadClip", "kMainClip", {1, 2}, 0, 0.03f, 0.8f, 0.5f, [](Canvas& c) {
    cairo_t* cr = c.Cr();
    // The body with two grips.
    cairo_new_path(cr);
    cairo_move_to(cr, -0.28, 0.12);
    cairo_curve_to(cr, -0.1, 0.16, 0.1, 0.16, 0.28, 0.12);
    cairo_curve_to(cr, 0.38, 0.1, 0.42, -0.05, 0.36, -0.18);
    cairo_curve_to(cr, 0.32, -0.25, 0.24, -0.22, 0.2, -0.12);
    cairo_curve_to(cr, 0.1, -0.08, -0.1, -0.08, -0.2, -0.12);
    cairo_curve_to(cr, -0.24, -0.22, -0.32, -0.25, -0.36, -0.18);
    cairo_curve_to(cr, -0.42, -0.05, -0.38, 0.1, -0.28, 0.12);
    cairo_close_path(cr);
    c.FillVertical(art::kCream, art::Darker(art::kCream, 0.15f));
    c.Stroke(art::kInk, 1.5f);
    cairo_new_path(cr);
    // The stick, the pad, four buttons and the shoulders.
    c.Ellipse(-0.18f, 0.02f, 0.1f, 0.1f);
    c.FillAndStroke(art::kSlate);
    c.RoundRect(-0.09f, -0.06f, 0.1f, 0.03f, 0.005f);
    c.FillAndStroke(art::kInk);
    c.RoundRect(-0.09f, -0.06f, 0.03f, 0.1f, 0.005f);
    c.FillAndStroke(art::kInk);
    const u32 buttons[4] = {art::kLeaf, art::kCoral, art::kSky, art::kAmber};
    const f32 bx[4] = {0.2f, 0.25f, 0.15f, 0.2f}, by[4] = {-0.02f, 0.03f, 0.03f, 0.08f};
    for (int i = 0; i < 4; ++i) {
      c.Ellipse(bx[i], by[i], 0.045f, 0.045f);
      c.FillAndStroke(buttons[i]);
    }
    c.Ellipse(0.08f, -0.05f, 0.08f, 0.08f);
    c.FillAndStroke(art::kSlate);
    for (f32 x : {-0.24f, 0.24f}) {
      c.RoundRect(x, 0.16f, 0.16f, 0.04f, 0.02f);
      c.FillAndStroke(art::kDuskLight);
    }
  });
  if (AnimClipSpec* hand = Find(desc, "kHandBounce")) hand->bare = true;
}

// ---- The settings rows ----

// Behind every row of the settings and voice chat pages (which draw no page of their own over the
// attract movie): a dark band from under the row's label (right-aligned to x -0.05) to past its
// value, so the row reads on any picture; the bands of the rows, 0.15 apart, stack into a table.
void RowBand(AnimAssetSpec* desc, f32 scale = 2) {
  look::Add(desc, "kRowBandClip");
  Picture(desc, "kRowBandClip", -0.28f / scale, 0, 2.88f / scale, 0.14f / scale, [](Canvas& c) {
    c.RoundRect(0, 0, c.Width() - c.Px(4), c.Height() - c.Px(6), 0.015f);
    c.Fill(art::kInk, 0.62f);
  });
  // First, under the row's own parts.
  AnimClipSpec keep = *Find(desc, "kRowBandClip");
  desc->clips.erase(desc->clips.begin() + (Find(desc, "kRowBandClip") - desc->clips.data()));
  desc->clips.insert(desc->clips.begin(), keep);
}

// The slider of a volume row (sliderpiece at scale 2 at the row's left end, x 0): a track from view
// x 0.07 to 0.71 (where a click sets the volume) with its ball at the value (kBallSliderClip's
// frame), brighter while the row is selected (frame 0 of the frame and ball clips).
void DescribeVolumeSlider(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 0.6f, desc->height = 0.08f;
  const f32 x0 = 0.036f, x1 = 0.353f, y = 0.0f;
  AnimClipSpec* frame = Find(desc, "kSliderFrameClip");
  AnimClipSpec* ball = Find(desc, "kBallSliderClip");
  AnimClipSpec* onOff = Find(desc, "kBallOnOffClip");
  if (!frame || !ball || !onOff) return;
  frame->frames = 2;
  look::FramePictures(desc, "kSliderFrameClip", (x0 + x1) / 2, y, x1 - x0 + 0.05f, 0.05f,
                      {[=](Canvas& c) {
                         c.RoundRect(0, 0, x1 - x0 + 0.02f, 0.022f, 0.011f);
                         c.FillVertical(art::kInk, art::kDusk);
                         c.Stroke(art::kAmber, 1.5f);
                       },
                       [=](Canvas& c) {
                         c.RoundRect(0, 0, x1 - x0 + 0.02f, 0.022f, 0.011f);
                         c.FillVertical(art::kInk, art::kDusk);
                         c.Stroke(art::kSky, 1);
                       }});
  ball->bare = true;
  onOff->frames = 2;
  const u16 n = std::max<u16>(ball->frames, 2);
  std::vector<std::pair<f32, f32>> at;
  for (u16 f = 0; f < n; ++f) at.emplace_back(x0 + (x1 - x0) * f32(f) / f32(n - 1), y);
  look::FramePictures(desc, "kBallOnOffClip", 0, 0, 0.05f, 0.05f,
                      {[](Canvas& c) {
                         c.Ellipse(0, 0, 0.036f, 0.036f);
                         c.FillAndStroke(art::kAmber);
                       },
                       [](Canvas& c) {
                         c.Ellipse(0, 0, 0.03f, 0.03f);
                         c.FillAndStroke(art::kCream);
                       }});
  // The ball is shown by the slider clip, at its value.
  Find(desc, "kBallOnOffClip")->parent = "kBallSliderClip";
  Find(desc, "kBallOnOffClip")->shownIn = Frames(0, n);
  Find(desc, "kBallOnOffClip")->shownAt = at;
  look::Raise(desc, "kBallSliderClip");
  RowBand(desc);
}

// A text row (SliderText at scale 2 at x 0): the value is written from view x 0.05; the arrows sit
// at its ends (view x -0.036..0.036 and 0.98..1.05), where a click steps the value. The selected row
// (kMainClip frame 0) is framed in amber, as the selected slider is.
void DescribeTextSlider(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 0.6f, desc->height = 0.08f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->frames = 2;
  auto row = [](bool on) {
    return [on](Canvas& c) {
      c.RoundRect(0, 0, 0.46f, 0.05f, 0.012f);
      c.Fill(art::kInk, 0.55f);
      c.Stroke(on ? art::kAmber : art::kSlate, on ? 1.5f : 0.8f);
      for (f32 side : {-1.0f, 1.0f}) c.DrawSign(side < 0 ? Sign::ArrowLeft : Sign::ArrowRight, side * 0.25f, 0, 0.03f, art::kAmber);
    };
  };
  look::FramePictures(desc, "kMainClip", 0.25f, 0.0f, 0.56f, 0.07f, {row(true), row(false)});
  RowBand(desc);
}

// The colour row (SliderColors, drawn at scale 1 at the row's left end, x 0): "no colour" and eight
// colours from view x 0.09 to 1.0, where a click picks one; kMainClip's frame (colour + 1) rings the
// chosen one, and while the row is selected (kSliderFrameClip frame 0) an amber frame runs round
// the swatches.
void DescribeColourSlider(AnimAssetSpec* desc) {
  DrawnAt(desc, 1);
  desc->width = 1.2f, desc->height = 0.16f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->bare = true;
  main->frames = 10;
  const u32 colours[8] = {0xE2574C, 0xF28C38, 0xF2D04B, 0x5CBB63, 0x37B2A8, 0x4A8FE7, 0x8E5CC7, 0xE86AAE};
  const f32 x0 = 0.089f, step = (0.996f - 0.089f) / 9;
  for (u16 i = 0; i < 9; ++i) {
    const f32 x = x0 + step * (f32(i) + 0.5f);
    Part(desc, "kSwatch" + std::to_string(i) + "Clip", "kMainClip", {}, x, 0.0f, step, 0.1f, [=](Canvas& c) {
      c.RoundRect(0, 0, step - c.Px(8), 0.075f, 0.014f);
      if (i == 0) {
        c.FillAndStroke(art::kSlate);
        c.DrawSign(Sign::Cross, 0, 0, 0.04f, art::kCream);
      } else {
        c.FillAndStroke(colours[i - 1]);
      }
    });
    Part(desc, "kSwatchRing" + std::to_string(i) + "Clip", "kMainClip", {u16(i)}, x, 0.0f, step + 0.03f, 0.13f,
         [=](Canvas& c) {
           c.RoundRect(0, 0, step + 0.004f, 0.088f, 0.018f);
           c.Stroke(art::kInk, 3.4f);
           c.Stroke(art::kAmber, 2);
         });
  }
  if (AnimClipSpec* clip = Find(desc, "kWindowOnOffClip")) clip->frames = 2;
  if (Find(desc, "kSliderFrameClip")) {
    Find(desc, "kSliderFrameClip")->frames = 2;
    const f32 w = 0.996f - 0.089f + 0.03f;
    look::FramePictures(desc, "kSliderFrameClip", (0.996f + 0.089f) / 2, 0.0f, w + 0.02f, 0.14f,
                        {[=](Canvas& c) {
                           c.RoundRect(0, 0, w, 0.12f, 0.02f);
                           c.Stroke(art::kAmber, 1.5f);
                         },
                         [](Canvas&) {}});
  }
  RowBand(desc, 1);
}

// ---- The cinema ----

// Menu_Cinema at scale 2: ten posters on their mouse areas (below the header), each locked (kUnlockNClip frame 1:
// grey, with a lock) or open (frame 0: its movie's colour and a film strip); kMainClip's frame
// rings the chosen poster. A dark strip under each poster carries its title (written by the menu).
void DescribeCinema(AnimAssetSpec* desc) {
  constexpr f32 kScale = 2;
  DrawnAt(desc, kScale);
  desc->width = 1.78f, desc->height = 1.0f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->bare = true;
  Part(desc, "kBoardClip", "kMainClip", {}, 0, -0.02f, 1.74f, 0.96f, [](Canvas& c) { Board(c, 1.7f, 0.92f, false); });
  struct Poster {
    Area area;
    f32 titleX, titleY;
    u32 colour;
  };
  const Poster posters[10] = {
      {{-0.33f, -0.02f, 0.85f, 0.27f}, -0.31f, 0.26f, 0xE89A3C},  {{0.01f, 0.32f, 0.83f, 0.27f}, 0.3f, 0.26f, 0x6A4A7A},
      {{-0.66f, -0.35f, 0.52f, -0.05f}, -0.9f, -0.065f, 0x4F8A5A}, {{-0.33f, -0.02f, 0.24f, -0.31f}, -0.31f, -0.315f, 0x8A7A3E},
      {{0.01f, 0.32f, 0.24f, -0.31f}, 0.3f, -0.315f, 0x5A3F7A},   {{0.35f, 0.66f, 0.49f, -0.06f}, 0.9f, -0.065f, 0x2F7A70},
      {{-0.66f, -0.35f, -0.08f, -0.63f}, -0.9f, -0.633f, 0x7A3A4E}, {{-0.33f, -0.02f, -0.33f, -0.87f}, -0.31f, -0.88f, 0x4A5058},
      {{0.01f, 0.32f, -0.33f, -0.87f}, 0.3f, -0.88f, 0x6A4A2A},   {{0.35f, 0.66f, -0.08f, -0.63f}, 0.9f, -0.633f, 0x34406A},
  };
  // The menu writes the page's header across the top (its letters reach down to y 0.69): the two
  // posters whose mouse areas run up under it are drawn from below it, the rest of their areas bare.
  constexpr f32 kUnderHeader = 0.64f;
  for (u16 i = 0; i < 10; ++i) {
    const Poster& p = posters[i];
    Area drawn = p.area;
    drawn.top = std::min(drawn.top, kUnderHeader);
    const Box b = ToAsset(drawn, kScale);
    const std::string clip = "kUnlock" + std::to_string(i + 1) + "Clip";
    if (Find(desc, clip)) {
      ShowOn(desc, clip, "kMainClip", {}, b.x, b.y + 0.012f);
      look::Raise(desc, clip);
      const u32 colour = p.colour;
      const f32 w = b.w, h = b.h - 0.024f;
      look::FramePictures(desc, clip, b.x, b.y + 0.012f, w, h,
                          {[=](Canvas& c) {
                             c.Panel(0, 0, w - c.Px(10), h - c.Px(10), art::Lighter(colour, 0.15f), colour, 0.012f);
                             c.DrawSign(Sign::Film, 0, h * 0.08f, std::min(w, h) * 0.5f, art::kCream);
                           },
                           [=](Canvas& c) {
                             c.Panel(0, 0, w - c.Px(10), h - c.Px(10), art::kSlate, art::Darker(art::kSlate, 0.3f), 0.012f);
                             c.DrawSign(Sign::Lock, 0, h * 0.08f, std::min(w, h) * 0.4f, art::kCream);
                           }});
    }
    // The title's strip: the line runs from its height up by 0.055 (view units), centred.
    const f32 sx = p.titleX / kScale, sy = (p.titleY + 0.027f) / kScale;
    Part(desc, "kTitleStrip" + std::to_string(i) + "Clip", "kMainClip", {}, sx, sy, 0.22f, 0.04f, [](Canvas& c) {
      c.RoundRect(0, 0, c.Width() - c.Px(4), c.Height() - c.Px(4), 0.01f);
      c.Fill(art::kInk, 0.85f);
    });
    Part(desc, "kPosterRing" + std::to_string(i) + "Clip", "kMainClip", {i}, b.x, b.y, b.w + 0.05f, b.h + 0.05f,
         RingArt(b.w + 0.05f, b.h + 0.05f));
  }
  if (AnimClipSpec* unlock = Find(desc, "kUnlockClip")) unlock->bare = true;
}

// ---- How to play ----

// MenuHowToPlay at scale 1 (view units). A sheet under every page; on the topic page (kPageClip 0)
// five tabs on their mouse areas with a ring on the chosen one (kTopClip's frame); on the arena
// page (8) eight entries with the chosen one ringed (kArenaModeClip's frame); on the editor's pages
// (18 to 33) the arrows that turn them. The menu writes each page's words over the sheet; a page's
// sign sits where its words leave room.
// The page each mode of the arena list opens (the list's order), and the ball game's page with the
// page of its moves after it.
constexpr u16 kArenaModePages[8] = {16, 13, 9, 11, 15, 17, 14, 12};
constexpr u16 kBallGamePage = 9, kBallMovesPage = 10;

void DescribeHowToPlay(AnimAssetSpec* desc) {
  DrawnAt(desc, 1);
  desc->width = 3.56f, desc->height = 2.0f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  AnimClipSpec* page = Find(desc, "kPageClip");
  if (!main || !page) return;
  main->bare = true;
  page->bare = true;
  Part(desc, "kSheetClip", "kMainClip", {}, 0, -0.02f, 3.5f, 1.78f, [](Canvas& c) { Board(c, 3.44f, 1.72f, false); });
  ShowOn(desc, "kPageClip", "kMainClip");
  look::Raise(desc, "kPageClip");
  auto view = [](const Area& a) {
    return Box{(a.left + a.right) / 2 * kAspect, (a.top + a.bottom) / 2, (a.right - a.left) * kAspect, a.top - a.bottom};
  };
  // The topic tabs.
  const Area topics[5] = {{-0.47f, 0.04f, 0.46f, 0.29f},   {-0.46f, 0.04f, 0.19f, 0.03f},  {-0.46f, 0.04f, -0.06f, -0.22f},
                          {-0.46f, 0.04f, -0.32f, -0.48f}, {-0.46f, 0.04f, -0.58f, -0.74f}};
  // Story, the gift shop, the moves, the arena, the editor.
  const Sign topicSigns[5] = {Sign::Book, Sign::Gem, Sign::ArrowUp, Sign::Crown, Sign::Pencil};
  if (AnimClipSpec* top = Find(desc, "kTopClip")) {
    top->bare = true;
    top->frames = 5;
    ShowOn(desc, "kTopClip", "kPageClip", {0});
    look::Raise(desc, "kTopClip");
    for (u16 i = 0; i < 5; ++i) {
      const Box b = view(topics[i]);
      const Sign sign = topicSigns[i];
      Part(desc, "kTab" + std::to_string(i) + "Clip", "kTopClip", {}, b.x, b.y, b.w, b.h, [=](Canvas& c) {
        c.Button(0, 0, b.w - c.Px(8), b.h - c.Px(8), art::kDuskLight);
        c.DrawSign(sign, -b.w / 2 + b.h * 0.55f, 0, b.h * 0.62f, art::kAmber);
      });
      Part(desc, "kTabRing" + std::to_string(i) + "Clip", "kTopClip", {i}, b.x, b.y, b.w + 0.05f, b.h + 0.05f,
           RingArt(b.w + 0.05f, b.h + 0.05f));
    }
  }
  // The arena modes.
  const Area arena[8] = {{-0.51f, -0.02f, 0.23f, 0.07f},   {-0.51f, -0.02f, -0.02f, -0.18f}, {-0.51f, -0.02f, -0.28f, -0.43f},
                         {-0.51f, -0.02f, -0.52f, -0.68f}, {0.03f, 0.51f, 0.23f, 0.07f},     {0.03f, 0.51f, -0.02f, -0.18f},
                         {0.03f, 0.51f, -0.28f, -0.43f},   {0.03f, 0.51f, -0.52f, -0.68f}};
  // In the list's order (Muckle, Grab the Gold, Ball Game, Color the World, King of the Hill, Soul
  // Snatcher, Capture the Horse, Challenge), each mode's sign and colour of the mode board.
  const Sign arenaSigns[8] = {Sign::Sword, Sign::Gem, Sign::Globe, Sign::Heart, Sign::Crown, Sign::Skull, Sign::Flag, Sign::Clock};
  const u32 arenaColours[8] = {art::kCoral, art::kAmber, art::kSky, art::kCoral, art::kAmber, art::kPlum, art::kLeaf, art::kTeal};
  if (AnimClipSpec* modes = Find(desc, "kArenaModeClip")) {
    modes->bare = true;
    modes->frames = 8;
    ShowOn(desc, "kArenaModeClip", "kPageClip", {8});
    look::Raise(desc, "kArenaModeClip");
    for (u16 i = 0; i < 8; ++i) {
      const Box b = view(arena[i]);
      const Sign sign = arenaSigns[i];
      const u32 colour = arenaColours[i];
      Part(desc, "kArena" + std::to_string(i) + "Clip", "kArenaModeClip", {}, b.x, b.y, b.w, b.h, [=](Canvas& c) {
        c.Button(0, 0, b.w - c.Px(8), b.h - c.Px(8), art::kDuskLight);
        c.DrawSign(sign, -b.w / 2 + b.h * 0.5f, 0, b.h * 0.55f, colour);
      });
      Part(desc, "kArenaRing" + std::to_string(i) + "Clip", "kArenaModeClip", {i}, b.x, b.y, b.w + 0.05f, b.h + 0.05f,
           RingArt(b.w + 0.05f, b.h + 0.05f));
    }
  }
  // The editor's arrows.
  for (auto [name, area, sign] : {std::tuple{"kNextPageClip", Area{0.65f, 0.85f, 0.07f, -0.17f}, Sign::ArrowRight},
                                  std::tuple{"kPreviousPageClip", Area{-0.86f, -0.65f, 0.07f, -0.17f}, Sign::ArrowLeft}}) {
    const Box b = view(area);
    Part(desc, name, "kPageClip", Frames(HowToPlayMenuNode::kFirstEditorPage, HowToPlayMenuNode::kLastEditorPage + 1),
         b.x, b.y, b.w, b.h, [=](Canvas& c) {
           c.Button(0, 0, b.w - c.Px(10), b.h - c.Px(10), art::kDuskLight);
           c.DrawSign(sign, 0, 0, std::min(b.w, b.h) * 0.6f, art::kAmber);
         });
  }
  // Each other page: a sign of its topic, beside the page's words.
  page = Find(desc, "kPageClip");
  const u16 pages = std::max<u16>(page->frames, 1);
  for (u16 p = 1; p < pages; ++p) {
    if (p == HowToPlayMenuNode::kArenaPage) continue;
    HowToPlayMenuNode::PageText texts[32];
    const u32 count = HowToPlayMenuNode::GetPageTexts(p, 0, texts);
    // The words' extent, then the free side of the sheet for the sign.
    f32 left = 10, right = -10;
    for (u32 i = 0; i < count && i < 32; ++i) {
      const f32 w = texts[i].width > 0 ? texts[i].width : 0.6f;
      const f32 x0 = texts[i].alignment == 2 ? texts[i].x - w / 2 : texts[i].alignment == 1 ? texts[i].x : texts[i].x - w;
      left = std::min(left, x0), right = std::max(right, x0 + w);
    }
    const bool onLeft = left > -0.9f || right > 1.1f;
    const f32 x = onLeft ? -1.35f : 1.35f;
    Sign sign = p < 3 ? Sign::Book : p < 6 ? Sign::Gem : p < 8 ? Sign::ArrowUp : p < 18 ? Sign::Crown : Sign::Pencil;
    u32 colour = art::kAmber;
    // An arena mode's page wears its mode's sign (the ball game's moves page the ball game's).
    for (u32 m = 0; m < 8; ++m)
      if (p == kArenaModePages[m] || (p == kBallMovesPage && kArenaModePages[m] == kBallGamePage)) {
        sign = arenaSigns[m];
        colour = arenaColours[m];
      }
    Part(desc, "kPageSign" + std::to_string(p) + "Clip", "kPageClip", {p}, x, 0.05f, 0.5f, 0.5f, [sign, colour](Canvas& c) {
      c.Ellipse(0, 0, 0.42f, 0.42f);
      c.FillAndStroke(art::kDuskLight);
      c.DrawSign(sign, 0, 0, 0.26f, colour);
    });
    Find(desc, "kPageSign" + std::to_string(p) + "Clip")->track = 1;  // one track for every page's sign
  }
  for (const char* name : {"kSwipeInClip", "kSwipeOutClip", "kLTonoffClip", "kOptionsAnimationClip"})
    if (AnimClipSpec* clip = Find(desc, name)) clip->bare = true;
}

// ---- The player set-up ----

// The room behind the panels (playerselect_background, scale 2): a warm stage with four booths.
void DescribePlayerBackground(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 1.78f, desc->height = 1.0f;
  look::Add(desc, "kRoomClip");
  // Wider than the view: the one-player layout draws the room moved right (PlayerMenuNode).
  Picture(desc, "kRoomClip", 0, 0, 2.1f, 1.0f, [](Canvas& c) {
    c.Backdrop(art::kNight, art::Mix(art::kDusk, art::kPlum, 0.35f));
    // A floor and four booths, one per panel of four (view x -0.874 + 0.589 i).
    c.RoundRect(0, -0.46f, 2.1f, 0.08f, 0);
    c.Fill(art::kInk, 0.5f);
    for (int i = 0; i < 4; ++i) {
      const f32 x = (-0.874f + 0.589f * f32(i)) / 2;
      c.RoundRect(x, -0.06f, 0.27f, 0.76f, 0.03f);
      c.FillVertical(art::Mix(art::kDusk, art::kSky, 0.2f), art::kDusk, 0.75f);
      c.Stroke(art::kInk, 1, 0.7f);
    }
  });
  Find(desc, "kRoomClip")->pixelsPerUnit = 360;
}

// The panels' overlay (playerselect, scale 2 at the view's centre, in front of the panels; the
// one-player layout draws it moved with the room). kMainClip's frame is the layout of the panels
// (0 four, 1 two: the middle booths, 2 one: the second booth), 3 to 5 the same while the ready
// countdown runs. A booth no player of the layout can take is closed by a curtain. In the others
// each panel's kReadyNClip shows its state: choosing (0) a plate for the player's name, ready (1)
// that and a green frame round the booth and a check, empty (2) an invitation to join (a figure
// with a plus). While the countdown
// runs an amber band of arrows lies across the booths. The other clips time their prompts.
void DescribePlayerOverlay(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 1.78f, desc->height = 1.0f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->bare = true;
  main->frames = 6;
  main->playing = main->loop = false;
  const bool usable[3][4] = {{true, true, true, true}, {false, true, true, false}, {false, true, false, false}};
  constexpr f32 kBoothW = 0.27f, kBoothH = 0.76f, kBoothY = -0.06f;
  for (int i = 0; i < 4; ++i) {
    const f32 x = (-0.874f + 0.589f * f32(i)) / 2;
    std::vector<u16> open, closed;
    for (u16 layout = 0; layout < 3; ++layout) {
      (usable[layout][i] ? open : closed).push_back(layout);
      (usable[layout][i] ? open : closed).push_back(u16(layout + 3));
    }
    const std::string n = std::to_string(i + 1);
    // Two drapes meeting in the middle, with their folds, under a pelmet.
    const ClipArt curtain = [=](Canvas& c) {
      const f32 w = kBoothW - c.Px(2), h = kBoothH - c.Px(2);
      c.RoundRect(0, 0, w, h, 0.03f);
      c.FillVertical(art::Mix(art::kCoral, art::kPlum, 0.45f), art::Darker(art::kPlum, 0.35f));
      for (int k = 1; k < 6; ++k) {
        c.RoundRect(-w / 2 + w * f32(k) / 6, -0.02f, c.Px(3), h - 0.08f, 0);
        c.Fill(art::kInk, 0.25f);
      }
      c.RoundRect(0, h / 2 - 0.03f, w, 0.06f, 0.02f);
      c.FillAndStroke(art::Darker(art::kPlum, 0.2f));
      c.RoundRect(0, 0, w, h, 0.03f);
      c.Stroke(art::kInk, 1);
    };
    if (!closed.empty())
      Part(desc, "kCurtain" + n + "Clip", "kMainClip", closed, x, kBoothY, kBoothW + 0.01f, kBoothH + 0.01f, curtain);
    const std::string clip = "kReady" + n + "Clip";
    if (!Find(desc, clip)) continue;
    Find(desc, clip)->frames = 3;
    ShowOn(desc, clip, "kMainClip", open);
    look::Raise(desc, clip);
    // The plate under the player's name (written by the menu at view y 0.302, fitted to 0.37 wide),
    // over the figure's feet.
    const auto namePlate = [=](Canvas& c) {
      c.RoundRect(0, (0.302f + 0.027f) / 2 - kBoothY, 0.2f, 0.032f, 0.016f);
      c.Fill(art::kInk, 0.8f);
    };
    look::FramePictures(desc, clip, x, kBoothY, kBoothW + 0.04f, kBoothH + 0.04f,
                        {namePlate,
                         [=](Canvas& c) {
                           namePlate(c);
                           c.RoundRect(0, 0, kBoothW + 0.006f, kBoothH + 0.006f, 0.033f);
                           c.Stroke(art::kLeaf, 3);
                           // The check in the booth's top right corner, beside the figure's head.
                           const f32 bx = 0.09f, by = kBoothH / 2 - 0.05f;
                           c.Ellipse(bx, by, 0.07f, 0.07f);
                           c.FillAndStroke(art::kLeaf);
                           c.DrawSign(Sign::Check, bx, by, 0.045f, art::kCream);
                         },
                         [](Canvas& c) {
                           c.Ellipse(0, 0.06f, 0.16f, 0.16f);
                           c.Fill(art::kInk, 0.45f);
                           c.DrawSign(Sign::Person, 0, 0.06f, 0.1f, art::Mix(art::kCream, art::kSlate, 0.4f));
                           c.Ellipse(0.045f, 0.02f, 0.055f, 0.055f);
                           c.FillAndStroke(art::kAmber);
                           c.DrawSign(Sign::Plus, 0.045f, 0.02f, 0.032f, art::kInk);
                         }});
  }
  // The countdown: an amber band across the booths' middle with arrows running towards the start.
  Part(desc, "kStartBandClip", "kMainClip", {3, 4, 5}, 0, 0.0f, 1.3f, 0.09f, [](Canvas& c) {
    c.RoundRect(0, 0, 1.26f, 0.07f, 0.035f);
    c.FillVertical(art::Lighter(art::kAmber, 0.1f), art::Darker(art::kAmber, 0.15f), 0.92f);
    c.Stroke(art::kInk, 1.5f);
    for (int k = -4; k <= 4; ++k) c.DrawSign(Sign::Play, 0.13f * f32(k), 0, 0.045f, art::kCream);
  });
  if (AnimClipSpec* clip = Find(desc, "kAButtonShowClip")) clip->bare = true;
}

// A row's door (playerselect_door, scale 2 at the row's centre, in front of the row's value): open
// (kDoorStagesClip 1; every door starts open) it is only a frame round the value; closed (0) a
// shutter that hides it.
void DescribeRowDoor(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 0.3f, desc->height = 0.12f;
  AnimClipSpec* stages = Find(desc, "kDoorStagesClip");
  if (!stages) return;
  stages->frames = 2;
  auto plate = [](bool open) {
    return [open](Canvas& c) {
      c.RoundRect(0, 0, 0.24f, 0.105f, 0.02f);
      if (open) {
        c.Stroke(art::kSlate, 1);
        return;
      }
      c.FillVertical(art::kSlate, art::Darker(art::kSlate, 0.3f));
      for (int k = -2; k <= 2; ++k) {
        c.RoundRect(0, 0.02f * f32(k), 0.22f, c.Px(2), 0);
        c.Fill(art::kInk, 0.35f);
      }
      c.RoundRect(0, 0, 0.24f, 0.105f, 0.02f);
      c.Stroke(art::kInk, 1);
    };
  };
  look::FramePictures(desc, "kDoorStagesClip", 0, 0, 0.27f, 0.12f, {plate(false), plate(true)});
  for (const char* name : {"kDoorOpenClip", "kDoorCloseClip"})
    if (AnimClipSpec* clip = Find(desc, name)) clip->bare = true;
}

// The cursor (playerselect_slider, scale 2, at the panel's first row): kPositionClip's frame names
// the last move (0..2 down from row 0, 1, 2; 3..5 up from row 3, 2, 1); each move clip carries the
// ring with its arrows from the old row to the new one over its frames. The arrows light as the
// value steps (kLeftLightClip, kRightLightClip).
void DescribeRowCursor(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 0.3f, desc->height = 0.12f;
  AnimClipSpec* position = Find(desc, "kPositionClip");
  if (!position) return;
  position->bare = true;
  position->frames = 8;
  auto rowY = [](u32 row) { return -0.0075f - 0.125f * f32(row); };
  const struct {
    const char* clip;
    u32 from, to;
  } moves[6] = {{"kDown1Clip", 0, 1}, {"kDown2Clip", 1, 2}, {"kDown3Clip", 2, 3},
                {"kUp1Clip", 3, 2},   {"kUp2Clip", 2, 1},   {"kUp3Clip", 1, 0}};
  look::Add(desc, "kCursorRingClip");
  Picture(desc, "kCursorRingClip", 0, 0, 0.3f, 0.13f, [](Canvas& c) {
    c.Ring(0, 0, 0.235f, 0.1f, 0.02f);
    for (f32 side : {-1.0f, 1.0f})
      c.DrawSign(side < 0 ? Sign::ArrowLeft : Sign::ArrowRight, side * 0.135f, 0, 0.028f, art::kAmber);
  });
  for (u16 m = 0; m < 6; ++m) {
    AnimClipSpec* clip = Find(desc, moves[m].clip);
    if (!clip) continue;
    clip->bare = true;
    ShowOn(desc, moves[m].clip, "kPositionClip", {m});
    const u16 n = std::max<u16>(clip->frames, 1);
    AnimClipSpec::AlsoShown ring;
    ring.parent = moves[m].clip;
    for (u16 f = 0; f < n; ++f) {
      const f32 t = n > 1 ? f32(f) / f32(n - 1) : 1.0f;
      const f32 e = t * t * (3 - 2 * t);
      ring.shownIn.push_back(f);
      ring.shownAt.emplace_back(0.0f, rowY(moves[m].from) + (rowY(moves[m].to) - rowY(moves[m].from)) * e);
    }
    Find(desc, "kCursorRingClip")->alsoShownBy.push_back(ring);
  }
  // The ring is shown only through the moves.
  Find(desc, "kCursorRingClip")->parent = moves[0].clip;
  Find(desc, "kCursorRingClip")->shownIn = Find(desc, "kCursorRingClip")->alsoShownBy.front().shownIn;
  Find(desc, "kCursorRingClip")->shownAt = Find(desc, "kCursorRingClip")->alsoShownBy.front().shownAt;
  Find(desc, "kCursorRingClip")->alsoShownBy.erase(Find(desc, "kCursorRingClip")->alsoShownBy.begin());
  for (const char* name : {"kLeftLightClip", "kRightLightClip"})
    if (AnimClipSpec* clip = Find(desc, name)) clip->bare = true;
}

void HeadShapePicture(Canvas& c, u32 shape, f32 s) {
  switch (shape) {
    case 0: c.Ellipse(0, 0, s, s); break;
    case 1: c.Polygon({{0, s * 0.58f}, {s * 0.56f, -s * 0.42f}, {-s * 0.56f, -s * 0.42f}}); break;
    case 2: c.RoundRect(0, 0, s * 0.92f, s * 0.92f, s * 0.12f); break;
    case 3: c.RoundRect(0, 0, s * 0.78f, s, s * 0.3f); break;
    case 4: {
      std::vector<std::pair<f32, f32>> pts;
      for (int i = 0; i < 10; ++i) {
        const f32 a = f32(M_PI) / 2 + f32(i) * f32(M_PI) / 5, r = (i % 2 ? 0.34f : 0.62f) * s;
        pts.emplace_back(r * std::cos(a), r * std::sin(a));
      }
      c.Polygon(pts);
      break;
    }
    default: c.RoundRect(0, 0, s * 0.95f, s * 0.95f, s * 0.2f); break;
  }
  c.FillAndStroke(0xF7F3EA);
}

// The head-shape choice (playerselect_headshapes at scale 1.8): the shape of each frame, light so
// the team's tint shows.
void DescribeHeadShapes(AnimAssetSpec* desc) {
  DrawnAt(desc, 1.8f);
  desc->width = 0.12f, desc->height = 0.12f;
  AnimClipSpec* clip = Find(desc, "kHeadShapeChoiceClip");
  if (!clip) return;
  clip->frames = std::max<u16>(clip->frames, 7);
  std::vector<ClipArt> frames;
  for (u32 s = 0; s < clip->frames; ++s) frames.push_back([s](Canvas& c) { HeadShapePicture(c, std::min(s, 6u), 0.075f); });
  look::FramePictures(desc, "kHeadShapeChoiceClip", 0, 0, 0.11f, 0.11f, frames);
}

// The weapons (playerselect_weapons at scale 2): one sign per weapon, 0 none.
void DescribeWeapons(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 0.12f, desc->height = 0.12f;
  AnimClipSpec* clip = Find(desc, "kWeaponChoiceClip");
  if (!clip) return;
  const Sign signs[13] = {Sign::Hand, Sign::Sword, Sign::Shield, Sign::Key, Sign::Heart, Sign::Star, Sign::Gear,
                          Sign::Refresh, Sign::Gem, Sign::Flag, Sign::Clock, Sign::Note, Sign::Bubble};
  const u32 colours[13] = {art::kCream, art::kCream, art::kSky, art::kAmber, art::kCoral, art::kAmber, art::kTeal,
                           art::kSky, art::kPlum, art::kLeaf, art::kCream, art::kAmber, art::kCream};
  std::vector<ClipArt> frames;
  for (u32 w = 0; w < clip->frames; ++w)
    frames.push_back([=](Canvas& c) { c.DrawSign(signs[w % 13], 0, 0, 0.06f, colours[w % 13]); });
  look::FramePictures(desc, "kWeaponChoiceClip", 0, 0, 0.09f, 0.09f, frames);
}

// ---- Leaderboards and statistics ----

// The boards' backdrop (Scorecards_BG, scale 2): a full board.
void DescribeCardBackdrop(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 1.78f, desc->height = 1.0f;
  look::Add(desc, "kBoardClip");
  Picture(desc, "kBoardClip", 0, 0.01f, 1.74f, 0.84f, [](Canvas& c) { Board(c, 1.7f, 0.8f, false); });
  Find(desc, "kBoardClip")->pixelsPerUnit = 360;
}

// The achievements page's medals, on the player cards' asset (the page lies on the same board):
// kAchievementIconClip, at the asset's origin, shows nothing in frame 0, achievement i's medal in
// frame 1 + i and the same medal greyed and locked in frame 31 + i; the page draws it once per row.
void DescribeAchievementMedals(AnimAssetSpec* desc) {
  struct Medal {
    Sign sign;
    u32 colour;
  };
  static const Medal kMedals[30] = {
      {Sign::Star, art::kAmber},     {Sign::Flag, art::kSky},     {Sign::Note, art::kLeaf},
      {Sign::Person, art::kSky},     {Sign::People, art::kLeaf},  {Sign::Person, art::kCoral},
      {Sign::People, art::kCoral},   {Sign::Heart, art::kCoral},  {Sign::Crown, art::kAmber},
      {Sign::Crown, art::kLeaf},     {Sign::Trophy, art::kAmber}, {Sign::Gear, art::kSky},
      {Sign::Question, art::kLeaf},  {Sign::Key, art::kAmber},    {Sign::Gem, art::kSky},
      {Sign::Door, art::kCoral},     {Sign::Bubble, art::kSky},   {Sign::Flag, art::kLeaf},
      {Sign::Shield, art::kSky},     {Sign::Swap, art::kLeaf},    {Sign::Globe, art::kSky},
      {Sign::Cross, art::kCoral},    {Sign::Skull, art::kCoral},  {Sign::Hand, art::kAmber},
      {Sign::Shield, art::kAmber},   {Sign::Sword, art::kAmber},  {Sign::Heart, art::kSky},
      {Sign::Lock, art::kCoral},     {Sign::Film, art::kLeaf},    {Sign::Controller, art::kAmber},
  };
  constexpr u16 kFrames = 61;
  constexpr f32 kSize = 0.065f;  // asset units: 0.13 of the view at the page's scale 2
  const std::string clip = look::Add(desc, "kAchievementIconClip");
  std::vector<ClipArt> pictures = look::PerFrame(kFrames, [](Canvas& c, u16 f) {
    if (f == 0) return;
    const bool held = f <= 30;
    const Medal& m = kMedals[(f - 1) % 30];
    const f32 r = kSize * 0.46f;
    // A medal: a rim in the achievement's colour round a dark face with its sign; greyed with a
    // lock while it is not held.
    const u32 rim = held ? m.colour : art::kSlate;
    c.Ellipse(0, 0, r * 2, r * 2);
    c.FillAndStroke(rim);
    c.Ellipse(0, 0, r * 1.55f, r * 1.55f);
    c.FillVertical(art::Mix(art::kDusk, art::kSky, held ? 0.35f : 0.1f), art::kDusk);
    c.Stroke(art::kInk, 0.8f);
    c.DrawSign(m.sign, 0, 0, r * 1.05f, held ? m.colour : art::Mix(art::kSlate, art::kDusk, 0.3f));
    if (!held) c.DrawSign(Sign::Lock, r * 0.62f, -r * 0.62f, r * 0.7f, art::kSlate);
  });
  look::FramePictures(desc, clip, 0, 0, kSize + 0.01f, kSize + 0.01f, pictures);
  AnimClipSpec* medal = Find(desc, clip);
  medal->frames = kFrames;
  medal->playing = medal->loop = false;
  look::ShowOn(desc, clip, "kMainClip");
}

// The player cards (Scorecards, scale 2), drawn over the boards' backdrop on the profile page and on
// the statistics page alike: the other player's card (view x 0.21 to 1.2, y 0.52 to -0.85) only
// when there is one (kNoPlayerClip 1), and the statistics' scroll bar at the right edge
// (kScrollBarClip's frame is the first row shown). The player's own side stays the board, so the
// statistics' rows, written across it, stay clear.
void DescribeScorecards(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 1.78f, desc->height = 1.0f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->bare = true;
  if (AnimClipSpec* none = Find(desc, "kNoPlayerClip")) {
    none->bare = true;
    none->frames = 2;
    const f32 x = 0.705f / 2, w = 0.99f / 2, gridX = (0.32f + 0.35f) / 2 - x;
    Part(desc, "kOtherCardClip", "kNoPlayerClip", {1}, x, -0.0825f, w + 0.03f, 0.715f, [=](Canvas& c) {
      c.Panel(0, 0, w, 0.685f, art::kDuskLight, art::kDusk, 0.02f);
      c.RoundRect(gridX, 0.225f, 0.42f, 0.23f, 0.01f);
      c.Fill(art::kInk, 0.4f);
    });
  }
  if (AnimClipSpec* bar = Find(desc, "kScrollBarClip")) {
    bar->bare = true;
    const u16 n = std::max<u16>(bar->frames, 2);
    const f32 x = 1.3f / 2, top = 0.3f / 2, bottom = -0.5f / 2;
    Part(desc, "kScrollTrackClip", "kScrollBarClip", {}, x, (top + bottom) / 2, 0.03f, top - bottom + 0.05f, [](Canvas& c) {
      c.RoundRect(0, 0, 0.012f, c.Height() - c.Px(6), 0.006f);
      c.Fill(art::kInk, 0.6f);
    });
    std::vector<u16> frames;
    std::vector<std::pair<f32, f32>> at;
    for (u16 f = 0; f < n; ++f) {
      frames.push_back(f);
      at.emplace_back(x, top - (top - bottom) * f32(f) / f32(n - 1));
    }
    Part(desc, "kScrollThumbClip", "kScrollBarClip", frames, x, top, 0.03f, 0.05f, [](Canvas& c) {
      c.RoundRect(0, 0, 0.018f, 0.04f, 0.009f);
      c.FillAndStroke(art::kAmber);
    });
    Find(desc, "kScrollThumbClip")->shownAt = at;
  }
  DescribeAchievementMedals(desc);
}

// The list piece (MenuPlaylistChoice, scale 2.25 x 1.48 at 0.1 below the middle). kMainClip's frame
// is the list: 6 the leaderboards' boards (their names written at view y 0.329 - 0.1075 i, centred),
// with kLeaderboard1Clip's frame picking the highlighted one; 7 a board's page of ranked lines (at
// y 0.25 - 0.0845 r, from x -0.94 to 1.05), kLeaderboard2Clip's frame the highlighted line; the
// other frames, the playlist lists, a board alone.
void DescribeListBoard(AnimAssetSpec* desc) {
  desc->drawScale = 2;
  desc->pixelsPerUnit = 720;
  desc->width = 0.8f, desc->height = 0.8f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->bare = true;
  main->frames = std::max<u16>(main->frames, 8);
  auto ax = [](f32 x) { return x / 2.25f; };
  auto ay = [](f32 y) { return (y + 0.1f) / 1.48f; };
  // Frames 0 to 2 open a playlist: its levels stand in two columns from x -0.95 to about 0.9 of
  // the menu, each with its number and door, under the playlist's name; the other lists are one
  // column in the middle.
  std::vector<u16> lists, open;
  for (u16 f = 0; f < main->frames; ++f)
    if (f <= 2) open.push_back(f);
    else if (f != 7) lists.push_back(f);
  Part(desc, "kListBoardClip", "kMainClip", lists, 0, ay(-0.07f), 1.7f / 2.25f, 1.14f / 1.48f,
       [](Canvas& c) { Board(c, c.Width() - c.Px(6), c.Height() - c.Px(6), false); });
  Part(desc, "kOpenBoardClip", "kMainClip", open, 0, ay(-0.07f), 2.2f / 2.25f, 1.14f / 1.48f,
       [](Canvas& c) { Board(c, c.Width() - c.Px(6), c.Height() - c.Px(6), false); });
  Part(desc, "kPageBoardClip", "kMainClip", {7}, ax(0.05f), ay(-0.2f), 2.3f / 2.25f, 1.1f / 1.48f,
       [](Canvas& c) { Board(c, c.Width() - c.Px(6), c.Height() - c.Px(6), false); });
  auto bars = [&](const char* clip, u16 frame, u16 rows, f32 x, f32 w, f32 top, f32 step, f32 centre, f32 h) {
    AnimClipSpec* list = Find(desc, clip);
    if (!list) return;
    list->bare = true;
    list->frames = rows;
    ShowOn(desc, clip, "kMainClip", {frame});
    look::Raise(desc, clip);
    for (u16 r = 0; r < rows; ++r) {
      const f32 y = top - step * f32(r) + centre;
      Part(desc, std::string(clip) + "Bar" + std::to_string(r), clip, {r}, ax(x), ay(y), w / 2.25f + 0.02f,
           h / 1.48f + 0.02f, [](Canvas& c) {
             c.RoundRect(0, 0, c.Width() - c.Px(6), c.Height() - c.Px(6), c.Height() * 0.3f);
             c.Fill(art::kAmber, 0.28f);
             c.Stroke(art::kAmber, 1.5f);
           });
    }
  };
  bars("kLeaderboard1Clip", 6, 9, 0, 1.5f, 0.32875f, 0.1075f, 0.038f, 0.095f);
  bars("kLeaderboard2Clip", 7, 10, 0.05f, 2.1f, 0.25f, 0.0845f, 0.027f, 0.078f);
  for (const char* name : {"kNameTagClip", "kPlaylistChoice", "kPlayListShort"})
    if (AnimClipSpec* clip = Find(desc, name)) clip->bare = true;
}

// ---- The unlock banner ----

// Menu_Treat, drawn at scale 1 at the view's centre: a banner under the middle of the screen around
// its two lines (at y -0.38 and -0.49) and the new head, sliding up from under the screen over the
// first frames of the notice, resting, and sliding back over its last ones.
void DescribeUnlockBanner(AnimAssetSpec* desc) {
  DrawnAt(desc, 1);
  desc->width = 3.56f, desc->height = 2.0f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  AnimClipSpec* notice = Find(desc, "kUnlockNoticeClip");
  if (!main || !notice) return;
  main->bare = true;
  notice->bare = true;
  ShowOn(desc, "kUnlockNoticeClip", "kMainClip", {0});
  const u16 n = std::max<u16>(notice->frames, 2);
  std::vector<u16> frames;
  std::vector<std::pair<f32, f32>> at;
  for (u16 f = 0; f < n; ++f) {
    // In over 40 frames, out over the last 38 (the notice waits from frame 42 to 161).
    const f32 in = std::min(1.0f, f32(f) / 40.0f), out = std::min(1.0f, f32(n - 1 - f) / 38.0f);
    const f32 shown = std::min(in, out);
    const f32 e = shown * shown * (3 - 2 * shown);
    frames.push_back(f);
    at.emplace_back(0.0f, -0.415f - (1 - e) * 0.8f);
  }
  Part(desc, "kBannerClip", "kUnlockNoticeClip", frames, 0, -0.415f, 1.7f, 0.32f, [](Canvas& c) {
    // The new head is drawn by the popup at the banner's left end.
    c.Panel(0, 0, 1.62f, 0.26f, art::kDuskLight, art::kDusk, 0.05f);
  });
  Find(desc, "kBannerClip")->shownAt = at;
  if (AnimClipSpec* message = Find(desc, "kMessageClip")) message->bare = true;
}

// ---- Waiting and signing in ----

// The searching animation (MenuSearching, scale 3): a ring of dots chasing round.
void DescribeSearching(AnimAssetSpec* desc) {
  DrawnAt(desc, 3);
  desc->width = 0.6f, desc->height = 0.4f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->playing = main->loop = true;
  std::vector<ClipArt> frames;
  for (u32 f = 0; f < main->frames; ++f)
    frames.push_back([f, n = main->frames](Canvas& c) {
      for (int i = 0; i < 8; ++i) {
        const f32 a = f32(i) / 8 * 2 * f32(M_PI);
        const f32 lit = std::fmod(f32(i) / 8 + f32(f) / f32(n), 1.0f);
        c.Ellipse(std::cos(a) * 0.05f, std::sin(a) * 0.05f, 0.018f, 0.018f);
        c.FillAndStroke(art::Mix(art::kSlate, art::kAmber, lit));
      }
    });
  look::FramePictures(desc, "kMainClip", 0, 0.03f, 0.14f, 0.14f, frames);
}

// The sign-in box (MenuSignIn, drawn like the dialogs): a box around its two lines.
void DescribeSignIn(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 1.0f, desc->height = 0.6f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->bare = true;
  Part(desc, "kBoxClip", "kMainClip", {}, 0, 0.15f, 1.1f, 0.36f, [](Canvas& c) {
    c.Panel(0, 0, 1.06f, 0.32f, art::kDuskLight, art::kDusk, 0.04f);
  });
  for (const char* name : {"kHandBounce", "kSignInClip", "kSignIn2Clip"})
    if (AnimClipSpec* clip = Find(desc, name)) clip->bare = true;
}

// The things not owned yet and the trade menu's marks (tradingpost_questionmarkheads, drawn at 0.25
// in the head gallery and at 1 in the trade menu's cells, 0.24 apart): frames 0-4 a question mark in
// each head family's shape; 5 the mark over an item the other side owns already (a veil with a
// check); 6 the mark of the item the partner would like (an amber ring with a star); 7 a weapon
// place past the last weapon; 8 gems and 9 yarn not held (their shapes); 10 a weapon not owned.
// They stand where the heads beside them stand: a head drawn at a point shows above it (its place
// on the idle puppet), as the menu's weapons and gems are drawn above their cells' points, so the
// pictures sit kLift above the piece's origin, at a head's size.
void DescribeUnknownHeads(AnimAssetSpec* desc) {
  DrawnAt(desc, 0.5f);
  desc->width = 0.2f, desc->height = 0.2f;
  desc->pixelsPerUnit = 300;
  AnimClipSpec* clip = Find(desc, "kHeadFrameClip");
  if (!clip) return;
  constexpr f32 kSize = 0.11f, kLift = 0.16f;
  auto question = [](Canvas& c, f32 y = 0) { c.Text("?", 0, y, 0.065f, art::kSlate, Align::Centre, 0.5f); };
  std::vector<ClipArt> frames;
  for (u32 f = 0; f < clip->frames; ++f) {
    switch (f) {
      case 5:
        frames.push_back([](Canvas& c) {
          c.RoundRect(0, 0, kSize, kSize, kSize * 0.2f);
          c.Fill(art::kInk, 0.45f);
          cairo_new_path(c.Cr());
          c.Ellipse(kSize * 0.3f, -kSize * 0.3f, kSize * 0.42f, kSize * 0.42f);
          c.FillAndStroke(art::kSlate);
          c.DrawSign(art::Sign::Check, kSize * 0.3f, -kSize * 0.3f, kSize * 0.26f, art::kCream);
        });
        break;
      case 6:
        frames.push_back([](Canvas& c) {
          c.RoundRect(0, 0, kSize * 1.02f, kSize * 1.02f, kSize * 0.22f);
          c.Stroke(art::kInk, 1.5f);
          c.Stroke(art::kAmber, 0.9f);
          cairo_new_path(c.Cr());
          c.Ellipse(kSize * 0.38f, kSize * 0.38f, kSize * 0.4f, kSize * 0.4f);
          c.FillAndStroke(art::kAmber);
          c.DrawSign(art::Sign::Star, kSize * 0.38f, kSize * 0.38f, kSize * 0.24f, art::kCream);
        });
        break;
      case 7:
        frames.push_back([](Canvas& c) {
          c.RoundRect(0, 0, kSize * 0.9f, kSize * 0.9f, kSize * 0.2f);
          c.FillAndStroke(art::Mix(art::kSlate, art::kCream, 0.35f));
          c.DrawSign(art::Sign::Cross, 0, 0, kSize * 0.4f, art::kSlate);
        });
        break;
      case 8:
      case 9:
        frames.push_back([f, question](Canvas& c) {
          if (f == 8) {
            c.Polygon({{0, kSize * 0.55f}, {kSize * 0.5f, kSize * 0.1f}, {0, -kSize * 0.55f}, {-kSize * 0.5f, kSize * 0.1f}});
          } else {
            c.Ellipse(0, 0, kSize, kSize);
          }
          c.FillAndStroke(0xF7F3EA);
          if (f == 9) {
            // A ball of yarn: its strands across, inside the ball.
            cairo_save(c.Cr());
            c.Ellipse(0, 0, kSize * 0.92f, kSize * 0.92f);
            cairo_clip(c.Cr());
            for (f32 k : {-0.22f, 0.0f, 0.22f}) {
              cairo_new_path(c.Cr());
              cairo_move_to(c.Cr(), -kSize * 0.42f, kSize * (k - 0.18f));
              cairo_curve_to(c.Cr(), -kSize * 0.1f, kSize * (k + 0.12f), kSize * 0.1f, kSize * (k + 0.12f), kSize * 0.42f,
                             kSize * (k + 0.2f));
              c.Stroke(art::Mix(art::kSlate, 0xF7F3EA, 0.5f), 0.6f);
            }
            cairo_restore(c.Cr());
            cairo_new_path(c.Cr());
          }
          question(c, f == 8 ? kSize * 0.04f : 0);
        });
        break;
      case 10:
        frames.push_back([question](Canvas& c) {
          c.RoundRect(0, 0, kSize * 0.95f, kSize * 0.95f, kSize * 0.2f);
          c.FillAndStroke(0xF7F3EA);
          c.DrawSign(art::Sign::Sword, 0, 0, kSize * 0.55f, art::Mix(art::kSlate, 0xF7F3EA, 0.55f));
          question(c);
        });
        break;
      default:
        frames.push_back([f, question](Canvas& c) {
          HeadShapePicture(c, f % 5, kSize);
          question(c);
        });
        break;
    }
  }
  look::FramePictures(desc, "kHeadFrameClip", 0, kLift, 0.2f, 0.2f, frames);
}

// The trade menu's television, drawn through the screen camera at 2.5 times its size once it has
// grown from the trading post to the middle of the screen. Its measures are those of the screen at
// full size. The menu draws 9 columns and 7 rows of cells 0.24 and 0.245 apart, the selected one's
// point at (0.11, -0.032), each cell's picture 0.16 above its point; the window shows the middle 7
// columns and 5 rows, the others scroll in and out under the cabinet. The title goes on the
// cabinet's top bar (white, just above y 0.75), the prompt bar along the screen's foot.
namespace tvmenu {
constexpr f32 kScale = 2.5f;
constexpr f32 kWindowLeft = -0.73f, kWindowRight = 0.95f, kWindowTop = 0.74f, kWindowBottom = -0.49f;
constexpr f32 kLeft = -1.14f, kRight = 1.34f, kTop = 1.02f, kBottom = -0.82f;
constexpr f32 kSelectedX = 0.11f, kSelectedY = -0.032f + 0.16f, kCell = 0.2f;
// Screen measures in the asset's units.
constexpr f32 U(f32 screen) { return screen / kScale; }
}  // namespace tvmenu

// TVFrame2, behind the cells (mirrored on a right-side post): the dark glass of the screen, wider
// than the window either way, with faint scan lines.
void DescribeTradeMenuScreen(AnimAssetSpec* desc) {
  using namespace tvmenu;
  DrawnAt(desc, kScale);
  const f32 w = U(2.04f), h = U(1.36f), y = U(0.125f);
  desc->width = w + U(0.1f), desc->height = h + U(0.1f);
  look::Part(desc, "kGlassClip", "", {}, 0, y, w + U(0.06f), h + U(0.06f), [w, h](Canvas& c) {
    c.RoundRect(0, 0, w, h, U(0.08f));
    c.FillVertical(art::Mix(art::kNight, art::kTeal, 0.18f), art::kNight);
    cairo_new_path(c.Cr());
    for (f32 line = -h / 2 + U(0.03f); line < h / 2; line += U(0.045f)) {
      c.RoundRect(0, line, w - U(0.1f), c.Px(1.2f), 0);
      c.Fill(art::kSky, 0.06f);
    }
    cairo_new_path(c.Cr());
  });
}

// TVFrame, over the cells: the cabinet around the window (a speaker grille at its left, two knobs at
// its right), an amber ring around the selected cell, and the static that plays once when the menu
// turns between offering and wanting (kStaticClip, over the window; nothing in its first frame, where
// it rests, nor in its last).
void DescribeTradeMenuCabinet(AnimAssetSpec* desc) {
  using namespace tvmenu;
  DrawnAt(desc, kScale);
  const f32 cx = U((kLeft + kRight) / 2), cy = U((kTop + kBottom) / 2);
  const f32 w = U(kRight - kLeft), h = U(kTop - kBottom);
  desc->width = w + U(0.1f), desc->height = h + U(0.1f);
  const f32 wl = U(kWindowLeft), wr = U(kWindowRight), wt = U(kWindowTop), wb = U(kWindowBottom);
  look::Part(desc, "kCabinetClip", "", {}, cx, cy, w + U(0.08f), h + U(0.08f), look::InView(cx, cy, [=](Canvas& c) {
    cairo_t* cr = c.Cr();
    const f32 r = U(0.1f), wr0 = U(0.05f);
    // A rounded box added to the path (the cabinet and its opening make one path, filled even-odd).
    auto box = [cr](f64 x, f64 y, f64 bw, f64 bh, f64 br) {
      const f64 x0 = x - bw / 2, x1 = x + bw / 2, y0 = y - bh / 2, y1 = y + bh / 2;
      cairo_new_sub_path(cr);
      cairo_arc(cr, x1 - br, y1 - br, br, 0, M_PI / 2);
      cairo_arc(cr, x0 + br, y1 - br, br, M_PI / 2, M_PI);
      cairo_arc(cr, x0 + br, y0 + br, br, M_PI, 1.5 * M_PI);
      cairo_arc(cr, x1 - br, y0 + br, br, 1.5 * M_PI, 2 * M_PI);
      cairo_close_path(cr);
    };
    auto cabinet = [&](f32 dx, f32 dy) {
      cairo_new_path(cr);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      box(cx + dx, cy + dy, w, h, r);
      box((wl + wr) / 2 + dx, (wt + wb) / 2 + dy, wr - wl, wt - wb, wr0);
    };
    cabinet(c.Px(3), -c.Px(5));
    c.Fill(art::kInk, 0.35f);
    cabinet(0, 0);
    c.FillVertical(art::kDuskLight, art::kDusk);
    c.Stroke(art::kInk, 1.4f);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    // The window's rim, inside the opening.
    c.RoundRect((wl + wr) / 2, (wt + wb) / 2, wr - wl - c.Line(), wt - wb - c.Line(), wr0);
    c.Stroke(art::Lighter(art::kDusk, 0.3f), 0.8f, 0.8f);
    cairo_new_path(cr);
    // The speaker at the left: slots.
    const f32 sx = (U(kLeft) + wl) / 2;
    for (u32 k = 0; k < 7; ++k) {
      c.RoundRect(sx, U(0.47f) - U(0.11f) * f32(k), (wl - U(kLeft)) * 0.55f, U(0.035f), U(0.017f));
      c.Fill(art::kInk, 0.55f);
    }
    cairo_new_path(cr);
    // The knobs at the right.
    const f32 kx = (wr + U(kRight)) / 2;
    for (f32 ky : {U(0.43f), U(0.01f)}) {
      c.Ellipse(kx, ky, U(0.2f), U(0.2f));
      c.FillAndStroke(art::kCream);
      c.RoundRect(kx, ky + U(0.045f), U(0.025f), U(0.08f), U(0.01f));
      c.Fill(art::kInk);
      cairo_new_path(cr);
    }
    // The selected cell, always at the window's middle.
    c.Ring(U(kSelectedX), U(kSelectedY), U(kCell), U(kCell), U(0.04f), art::kAmber);
  }));
  AnimClipSpec* stat = Find(desc, "kStaticClip");
  if (!stat) return;
  const u16 frames = stat->frames;
  look::Raise(desc, "kStaticClip");
  look::FramePictures(desc, "kStaticClip", (wl + wr) / 2, (wt + wb) / 2, wr - wl, wt - wb,
                      look::PerFrame(frames, [=](Canvas& c, u16 f) {
                        // Nothing at rest (frame 0) and by the last frame.
                        if (f == 0 || f + 1 >= frames) return;
                        const f32 strength = 1.0f - f32(f - 1) / f32(frames - 2);
                        const f32 ww = wr - wl, hh = wt - wb;
                        // Snow in streaks, thinning out as it runs.
                        for (u32 k = 0; k < 1800; ++k) {
                          const f32 x = (look::Hash01(k, f) - 0.5f) * ww, y = (look::Hash01(k + 977, f) - 0.5f) * hh;
                          const f32 grey = look::Hash01(k + 3301, f);
                          c.RoundRect(x, y, c.Px(4 + 10 * look::Hash01(k + 71, f)), c.Px(3), 0);
                          c.Fill(art::Mix(art::kInk, 0xFFFFFF, grey), 0.9f * strength);
                        }
                        cairo_new_path(c.Cr());
                      }));
}

// ---- Smaller pieces of the menus and the HUD ----

// The tug-of-war bar of the HUD (drawn at scale 1 at the view's centre line, moved to its height,
// one part per pass): the two halves (tinted with the teams' colours, so drawn white) meet at the
// position the frame gives (1 to 99, in steps of 5); the frame around them; the counters' pips at
// the bar's ends (frame = count).
void DescribeTugOfWar(AnimAssetSpec* desc) {
  DrawnAt(desc, 1);
  constexpr f32 kW = 1.6f, kH = 0.06f;
  auto half = [&](const char* clip, bool left) {
    AnimClipSpec* c = Find(desc, clip);
    if (!c) return;
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < c->frames; ++f) {
      if (f % 5 != 0 && f != 1 && f != 99) {
        frames.push_back(nullptr);  // the picture before it stays
        continue;
      }
      const f32 split = -kW / 2 + kW * f32(std::clamp<u16>(f, 1, 99)) / 100;
      frames.push_back([=](Canvas& cv) {
        const f32 x0 = left ? -kW / 2 : split, x1 = left ? split : kW / 2;
        cv.RoundRect((x0 + x1) / 2, 0, x1 - x0, kH, kH * 0.3f);
        cv.FillVertical(0xFFFFFF, 0xD8D8D8);
      });
    }
    look::FramePictures(desc, clip, c->offsetX, c->offsetY, kW + 0.02f, kH + 0.02f, frames);
  };
  half("kLeftClip", true);
  half("kRightClip", false);
  if (AnimClipSpec* frame = Find(desc, "kFrameClip")) {
    look::Picture(desc, "kFrameClip", frame->offsetX, frame->offsetY, kW + 0.04f, kH + 0.04f, [](Canvas& c) {
      c.RoundRect(0, 0, kW, kH, kH * 0.3f);
      c.Stroke(art::kInk, 2.5f);
      c.Stroke(art::kCream, 1);
      c.RoundRect(0, 0, c.Px(3), kH + 0.02f, 0);
      c.Fill(art::kInk, 0.6f);
    });
  }
  for (auto [clip, x] : {std::pair{"kSoulCountClip", -kW / 2 - 0.12f}, std::pair{"kSoulCount2Clip", kW / 2 + 0.12f},
                         std::pair{"kHorseCountClip", -kW / 2 - 0.12f}, std::pair{"kHorseCount2Clip", kW / 2 + 0.12f}}) {
    AnimClipSpec* c = Find(desc, clip);
    if (!c) continue;
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < c->frames; ++f)
      frames.push_back([f](Canvas& cv) {
        for (u16 k = 0; k < std::min<u16>(f, 10); ++k) {
          cv.Ellipse(-0.09f + 0.02f * f32(k % 5), k < 5 ? 0.012f : -0.012f, 0.016f, 0.016f);
          cv.FillAndStroke(0xFFFFFF, art::kInk, 0.6f);
        }
      });
    look::FramePictures(desc, clip, x, 0, 0.22f, 0.06f, frames);
  }
}

// The chapter card (Chapter_Intro, drawn at scale 1.5 where the campaign menu moves it): a banner
// with the chapter's name (kChaptersClip's frame picks the chapter, its language clip the words).
void DescribeChapterCard(AnimAssetSpec* desc, const ArtTexts& texts) {
  DrawnAt(desc, 1.5f);
  desc->width = 1.1f, desc->height = 0.62f;
  AnimClipSpec* chapters = Find(desc, "kChaptersClip");
  if (!chapters) return;
  chapters->bare = true;
  Part(desc, "kCardClip", "kChaptersClip", {}, 0, 0, 0.9f, 0.3f, [](Canvas& c) {
    c.Panel(0, 0, 0.86f, 0.26f, art::kAmber, art::Darker(art::kAmber, 0.25f), 0.05f);
    for (f32 x : {-0.36f, 0.36f}) c.DrawSign(Sign::Star, x, 0, 0.07f, art::kCream);
  });
  // The banner takes the first track so the names, on the track after it, are drawn over it.
  Find(desc, "kCardClip")->track = 0;
  for (u16 k = 0; k < 8; ++k) {
    const std::string clip = "kLangChapter" + std::to_string(k + 1) + "Clip";
    if (!Find(desc, clip)) continue;
    ShowOn(desc, clip, "kChaptersClip", {k});
    look::Raise(desc, clip);
    std::vector<ClipArt> frames;
    for (u32 l = 0; l < kArtLanguages; ++l) {
      const std::string text = texts.Word(clip, l, "Chapter " + std::to_string(k + 1));
      frames.push_back([text](Canvas& c) { c.Text(text, 0, 0, 0.07f, art::kCream, Align::Centre, 1.5f, 0.6f); });
    }
    look::FramePictures(desc, clip, 0, 0, 0.66f, 0.16f, frames);
    Find(desc, clip)->track = 1;  // one track, over the banner, for every chapter's name
  }
  if (AnimClipSpec* slide = Find(desc, "kSlideInClip")) slide->bare = true;
}

// The marker over a player (PlayerIndicator, scale 1): an arrow in the player's colour with the
// player's number (kMainClip 0 to 3; 4 and 5 the two teams), bobbing over kArrowFramesClip.
void DescribePlayerIndicator(AnimAssetSpec* desc) {
  DrawnAt(desc, 1);
  desc->width = 0.12f, desc->height = 0.12f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  std::vector<ClipArt> frames;
  for (u32 f = 0; f < main->frames; ++f)
    frames.push_back([f](Canvas& c) {
      const u32 colour = f < 4 ? art::kPlayerColours[f] : f == 4 ? art::kCoral : art::kSky;
      c.Polygon({{-0.04f, 0.03f}, {0.04f, 0.03f}, {0.0f, -0.035f}});
      c.FillAndStroke(colour);
      if (f < 4) c.Text(std::to_string(f + 1), 0, 0.012f, 0.026f, art::kInk, Align::Centre, 0, 0, true);
    });
  look::FramePictures(desc, "kMainClip", 0, 0, 0.1f, 0.09f, frames);
  if (AnimClipSpec* arrow = Find(desc, "kArrowFramesClip")) arrow->bare = true;
}

// The pad buttons of the prompts (buttons, scale 1): one round button per kind (A, B, X, Y, the
// shoulders, the triggers, the sticks, start and back).
void DescribeButtons(AnimAssetSpec* desc) {
  DrawnAt(desc, 1);
  desc->width = 0.1f, desc->height = 0.1f;
  AnimClipSpec* type = Find(desc, "kButtonTypeClip");
  if (!type) return;
  // Types 5 to 8 are the arrow keys' icons (left, right, up, down) of the key prompts: drawn where a
  // key's name would stand, centred half a line (at scale 1) above the point, without a button.
  const char* const names[12] = {"A", "B", "X", "Y", "LB", "RB", "LT", "RT", "L", "R", "|>", "<|"};
  const u32 colours[12] = {art::kLeaf, art::kCoral, art::kSky, art::kAmber, art::kSlate, art::kSlate,
                           art::kSlate, art::kSlate, art::kDuskLight, art::kDuskLight, art::kSlate, art::kSlate};
  const Sign arrows[4] = {Sign::ArrowLeft, Sign::ArrowRight, Sign::ArrowUp, Sign::ArrowDown};
  constexpr f32 kKeyNameMiddle = 28.0f / 512.0f / 2;
  // Types 0 and 1 are the prompts over a player in a level (the map's offer and the interaction),
  // drawn at the player's feet: a key sign over the head, where a keyboard's key name is written
  // (1.5 and 1.65 rows up) into its dark face, and a pointer down to the player. Types 12 to 23 are
  // the offer's sign and 24 to 35 the interaction's with a pad button's glyph in the face instead
  // (A, B, X, Y, LB, RB, LT, RT, L, R, start, back): a pad's prompt shows the button bound to the
  // action, a keyboard's the key, never both.
  constexpr f32 kRow = 0.1f;
  auto sign = [=](Canvas& c, u32 which, i32 glyph) {
    const f32 y = kRow * (which == 0 ? 1.5f : 1.65f) + 0.004f;
    c.Polygon({{-0.012f, y - 0.04f}, {0, y - 0.052f}, {0.012f, y - 0.04f}});
    c.FillAndStroke(art::kCream);
    c.RoundRect(0, y - 0.006f, 0.13f, 0.078f, 0.016f);
    c.Fill(art::kCream);
    c.Stroke(art::kInk, 1);
    cairo_new_path(c.Cr());
    c.RoundRect(0, y + 0.002f, 0.112f, 0.056f, 0.012f);
    c.FillVertical(art::kDuskLight, art::kNight);
    cairo_new_path(c.Cr());
    if (glyph < 0) return;
    // Round buttons for the face buttons, the stick clicks, start and back; a wide cap for the
    // shoulders and triggers, whose names are two letters.
    const bool wide = glyph >= 4 && glyph <= 7;
    if (wide) c.RoundRect(0, y + 0.002f, 0.07f, 0.042f, 0.014f);
    else c.Ellipse(0, y + 0.002f, 0.044f, 0.044f);
    c.FillAndStroke(colours[glyph]);
    c.Text(names[glyph], 0, y + 0.002f, 0.02f, art::kCream, Align::Centre, 0.6f, wide ? 0.058f : 0.034f);
  };
  std::vector<ClipArt> frames;
  for (u32 f = 0; f < type->frames; ++f)
    frames.push_back([=](Canvas& c) {
      if (f >= 5 && f <= 8) {
        c.DrawSign(arrows[f - 5], 0, kKeyNameMiddle, 0.042f, art::kCream);
        return;
      }
      if (f <= 1) {
        sign(c, f, -1);
        return;
      }
      if (f >= 12 && f < 36) {
        sign(c, (f - 12) / 12, i32((f - 12) % 12));
        return;
      }
      c.Ellipse(0, 0, 0.07f, 0.07f);
      c.FillAndStroke(colours[f % 12]);
      c.Text(names[f % 12], 0, 0, 0.025f, art::kCream, Align::Centre, 0.8f, 0.055f);
    });
  look::FramePictures(desc, "kButtonTypeClip", 0, 0, 0.16f, 0.44f, frames);
  for (const char* name : {"kBallPassClip", "kPLoop1Clip", "kPloop2Clip", "kWeapSwapClip"})
    if (AnimClipSpec* clip = Find(desc, name)) clip->bare = true;
}

// ---- The level's HUD ----

// A child shown in every frame of `parent` at a height per frame (and, with `also`, the same in
// every frame of `also` at its heights).
void Travel(AnimAssetSpec* desc, const std::string& child, const std::string& parent, const std::vector<f32>& ys,
            const std::string& also = "", const std::vector<f32>& alsoYs = {}) {
  AnimClipSpec* c = Find(desc, child);
  if (!c) return;
  c->parent = parent;
  c->shownIn.clear();
  c->shownAt.clear();
  for (size_t f = 0; f < ys.size(); ++f) {
    c->shownIn.push_back(u16(f));
    c->shownAt.emplace_back(0.0f, ys[f]);
  }
  if (also.empty()) return;
  AnimClipSpec::AlsoShown more;
  more.parent = also;
  for (size_t f = 0; f < alsoYs.size(); ++f) {
    more.shownIn.push_back(u16(f));
    more.shownAt.emplace_back(0.0f, alsoYs[f]);
  }
  c->alsoShownBy.push_back(more);
}

// A player's money card at the top of the screen (Hud_MoneyCounter, scale 1 at its column, 0.6):
// the HUD draws the player's head at 0.52 over it and the gems and the yarn at 0.477 and 0.4, 0.08
// right of it, all moved by the drop and rise tables; the card holds a plate for the head and the
// two money signs left of the numbers, moved by the same tables (kMainClip 0 shows the drop, 1 the
// rise).
void DescribeMoneyCounter(AnimAssetSpec* desc) {
  DrawnAt(desc, 1);
  desc->width = 0.3f, desc->height = 0.4f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main || !Find(desc, "kDropClip") || !Find(desc, "kRiseClip")) return;
  main->bare = true;
  ShowOn(desc, "kDropClip", "kMainClip", {0});
  ShowOn(desc, "kRiseClip", "kMainClip", {1});
  Find(desc, "kDropClip")->bare = true;
  Find(desc, "kRiseClip")->bare = true;
  Part(desc, "kCardClip", "kDropClip", {}, 0, 0, 0.44f, 0.4f, [](Canvas& c) {
    // Drawn about the card's own centre, 0.5 over the piece's origin (the head's centre 0.11 above).
    c.Panel(0.065f, 0, 0.27f, 0.33f, art::kDuskLight, art::kDusk, 0.04f);
    c.Ellipse(0, 0.11f, 0.085f, 0.085f);
    c.FillAndStroke(art::kNight, art::kInk, 1);
    // The signs level with the numbers' letters, which stand a little over their lines.
    c.DrawSign(Sign::Gem, 0.03f, -0.006f, 0.05f, 0x4FB4FF);
    c.Ellipse(0.03f, -0.083f, 0.042f, 0.042f);
    c.FillAndStroke(0xE85CA8);
  });
  std::vector<f32> drop, rise;
  for (f32 y : HudMoneyCounterPiece::DropOffsets) drop.push_back(y + 0.5f);
  for (f32 y : HudMoneyCounterPiece::RiseOffsets) rise.push_back(y + 0.5f);
  drop.resize(Find(desc, "kDropClip")->frames, drop.back());
  rise.resize(Find(desc, "kRiseClip")->frames, rise.back());
  Travel(desc, "kCardClip", "kDropClip", drop, "kRiseClip", rise);
}

// The act sign that drops in as a story level opens (ActNameSigns, scale 1 at the screen's centre):
// a red theatre banner with the act's numeral (kActNumClip) and beside it a tag with the scene's
// stars (kSceneNumClip); the finale's banner has a crown, the encore's a heart. It hangs in the top
// band of the screen right of the gem counter's plate, where nothing else the level shows stands
// (the subtitles, the pause menu's level name and the lobby doors' previews are all below it). The
// down clips drop a sign from over the screen into that band, the up clips lift it away (kMainClip:
// 0 and 1 the act, 2 and 3 the finale, 4 and 5 the encore).
void DescribeActSign(AnimAssetSpec* desc, const ArtTexts&) {
  DrawnAt(desc, 1);
  desc->width = 1.0f, desc->height = 0.6f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->bare = true;
  constexpr f32 kBannerW = 0.17f, kBannerH = 0.078f;
  auto banner = [](Canvas& c, f32 w, f32 h) {
    c.RoundRect(0, h * 0.5f + 0.008f, w * 1.1f, 0.012f, 0.006f);  // the rod it hangs from
    c.FillAndStroke(art::kAmber);
    c.Polygon({{-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}, {0, -h / 2 - 0.018f}, {-w / 2, -h / 2}});
    c.FillVertical(0xD8443C, 0x8E2228);
    c.Stroke(art::kInk, 1.5f);
    cairo_new_path(c.Cr());
    for (f32 x : {-w / 2 + 0.02f, w / 2 - 0.02f}) {
      c.RoundRect(x, 0, 0.01f, h * 0.85f, 0.005f);
      c.Fill(art::kAmber, 0.9f);
    }
  };
  const char* const numerals[3] = {"I", "II", "III"};
  if (AnimClipSpec* act = Find(desc, "kActNumClip")) {
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < act->frames; ++f)
      frames.push_back([=](Canvas& c) {
        banner(c, kBannerW, kBannerH);
        c.Text(numerals[f % 3], 0, 0.002f, 0.05f, art::kCream, Align::Centre, 1.2f, kBannerW - 0.05f);
      });
    look::FramePictures(desc, "kActNumClip", 0, 0, 0.24f, 0.14f, frames);
  }
  if (AnimClipSpec* scene = Find(desc, "kSceneNumClip")) {
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < scene->frames; ++f)
      frames.push_back([=](Canvas& c) {
        // A cream tag on two strings from over the screen's edge, with one to three stars.
        for (f32 x : {-0.06f, 0.06f}) {
          cairo_move_to(c.Cr(), x, 0.07f);
          cairo_line_to(c.Cr(), x, 0.028f);
          c.Stroke(art::kInk, 1);
        }
        c.RoundRect(0, 0, 0.17f, 0.056f, 0.016f);
        c.FillAndStroke(art::kCream);
        const u32 n = f % 3 + 1;
        for (u32 k = 0; k < n; ++k)
          c.DrawSign(Sign::Star, (f32(k) - f32(n - 1) / 2) * 0.046f, 0, 0.038f, art::kAmber);
      });
    look::FramePictures(desc, "kSceneNumClip", 0, 0, 0.22f, 0.16f, frames);
  }
  Part(desc, "kFinaleSignClip", "", {}, 0, 0, 0.34f, 0.14f, [=](Canvas& c) {
    banner(c, 0.28f, kBannerH);
    c.DrawSign(Sign::Crown, 0, 0.004f, 0.05f, art::kAmber);
    for (f32 x : {-0.085f, 0.085f}) c.DrawSign(Sign::Star, x, -0.004f, 0.032f, art::kCream);
  });
  Part(desc, "kEncoreSignClip", "", {}, 0, 0, 0.34f, 0.14f, [=](Canvas& c) {
    banner(c, 0.28f, kBannerH);
    c.DrawSign(Sign::Heart, 0, 0.002f, 0.048f, art::kCream);
    for (f32 x : {-0.085f, 0.085f}) c.DrawSign(Sign::Star, x, -0.004f, 0.032f, art::kAmber);
  });
  // The paths: from over the screen's top down into the top band with a small bounce, and back.
  constexpr f32 kRest = 0.93f, kAbove = 1.15f;
  constexpr f32 kSignX = 0.68f, kSceneX = kSignX + 0.2f, kSceneLower = 0.01f;
  auto path = [&](const char* clip, bool down, f32 lower) {
    std::vector<f32> ys;
    AnimClipSpec* c = Find(desc, clip);
    const u16 n = c ? std::max<u16>(c->frames, 2) : 24;
    for (u16 f = 0; f < n; ++f) {
      const f32 t = f32(f) / f32(n - 1);
      f32 y;
      if (down) {
        const f32 e = 1 - (1 - t) * (1 - t) * (1 - t);
        y = kAbove + (kRest - kAbove) * e - 0.008f * std::sin(t * 3.1416f) * (t > 0.6f ? 1.0f : 0.0f);
      } else {
        const f32 e = t * t;
        y = kRest + (kAbove + 0.1f - kRest) * e;
      }
      ys.push_back(y - lower);
    }
    return ys;
  };
  auto bareChild = [&](const char* clip, u16 frame) {
    if (!Find(desc, clip)) return;
    ShowOn(desc, clip, "kMainClip", {frame});
    Find(desc, clip)->bare = true;
  };
  bareChild("kNameDownClip", 0), bareChild("kNameUpClip", 1);
  bareChild("kActDownClip", 0), bareChild("kActUpClip", 1);
  bareChild("kSceneDownClip", 0), bareChild("kSceneUpClip", 1);
  bareChild("kFinaleDownClip", 2), bareChild("kFinaleUpClip", 3);
  bareChild("kEncoreDownClip", 4), bareChild("kEncoreUpClip", 5);
  // Along a path at the sign's x.
  auto hang = [&](const char* clip, const char* down, const char* up, f32 x, f32 lower) {
    Travel(desc, clip, down, path(down, true, lower), up, path(up, false, lower));
    AnimClipSpec* c = Find(desc, clip);
    if (!c) return;
    for (auto& at : c->shownAt) at.first = x;
    for (auto& more : c->alsoShownBy)
      for (auto& at : more.shownAt) at.first = x;
  };
  hang("kActNumClip", "kActDownClip", "kActUpClip", kSignX, 0);
  hang("kSceneNumClip", "kSceneDownClip", "kSceneUpClip", kSceneX, kSceneLower);
  hang("kFinaleSignClip", "kFinaleDownClip", "kFinaleUpClip", kSignX + 0.05f, 0);
  hang("kEncoreSignClip", "kEncoreDownClip", "kEncoreUpClip", kSignX + 0.05f, 0);
}

// The story level's gem counter (GemCounter, scale 1 at (0, 0.7) of the screen): a dark plate at the
// top edge of the screen (0.225 over the point) with three sockets for the level's gems and one for
// the yarn. A gem's flash clip (kGemFlash1Clip..7)
// plays once when it is found and stays on its last frame: frame 0 an empty socket (the fourth to
// seventh gems have none), then a flash and the gem, which is the gem or the strawberry by
// kGemStrawberryClip's frame; the yarn (kYarnDrop1Clip, its colour by kYarnOrangeClip's frame) drops
// into its socket. With three gems the exit sign comes out beside the plate (kExitOnOffClip 1, the
// sign sliding out over kExitDropClip with the word of kLangExitClip, sparkles over kExitFlourishClip).
void DescribeGemCounter(AnimAssetSpec* desc, const ArtTexts& texts) {
  DrawnAt(desc, 1);
  desc->width = 0.8f, desc->height = 0.4f;
  if (!Find(desc, "kGemFlash1Clip")) return;
  constexpr f32 kSlot = 0.075f, kYarnX = 0.13f;
  constexpr f32 kPlateRise = 0.225f;  // the plate's middle over the counter's point
  const f32 gemX[7] = {-0.22f, -0.12f, -0.02f, 0.23f, 0.31f, 0.39f, 0.47f};
  look::Add(desc, "kPlateClip");
  Picture(desc, "kPlateClip", 0, 0, 0.56f, 0.16f, [=](Canvas& c) {
    c.Panel(-0.03f, 0, 0.5f, 0.11f, art::kDuskLight, art::kNight, 0.05f);
    for (int k = 0; k < 3; ++k) {
      c.Ellipse(gemX[k] + 0.03f, 0, kSlot, kSlot);
      c.FillAndStroke(art::kNight, art::kInk, 1);
    }
    c.Ellipse(kYarnX + 0.03f, 0, kSlot, kSlot);
    c.FillAndStroke(art::kNight, art::kSky, 1);
  });
  {  // the plate first, under everything
    AnimClipSpec keep = *Find(desc, "kPlateClip");
    desc->clips.erase(desc->clips.begin() + (Find(desc, "kPlateClip") - desc->clips.data()));
    desc->clips.insert(desc->clips.begin(), keep);
  }
  auto gem = [](Canvas& c, bool strawberry) {
    if (!strawberry) {
      c.DrawSign(Sign::Gem, 0, 0, 0.06f, 0x4FB4FF);
      return;
    }
    c.Ellipse(0, -0.004f, 0.048f, 0.054f);
    c.FillVertical(0xFF6A5A, 0xC8202A);
    c.Stroke(art::kInk, 1);
    cairo_new_path(c.Cr());
    c.Polygon({{-0.016f, 0.02f}, {0, 0.03f}, {0.016f, 0.02f}, {0, 0.014f}});
    c.FillAndStroke(art::kLeaf, art::kInk, 0.7f);
  };
  if (AnimClipSpec* kind = Find(desc, "kGemStrawberryClip")) {
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < kind->frames; ++f) frames.push_back([=](Canvas& c) { gem(c, f % 2 == 1); });
    look::FramePictures(desc, "kGemStrawberryClip", 0, 0, 0.08f, 0.08f, frames);
  }
  // Each flash clip: a burst in its first frames, the gem worn from its second frame on.
  for (u32 k = 0; k < 7; ++k) {
    const std::string name = "kGemFlash" + std::to_string(k + 1) + "Clip";
    AnimClipSpec* clip = Find(desc, name);
    if (!clip) continue;
    const u16 n = std::max<u16>(clip->frames, 2);
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < n; ++f)
      frames.push_back([f, n](Canvas& c) {
        const f32 t = f32(f) / f32(n - 1);
        if (f == 0 || t > 0.5f) return;
        const f32 r = 0.03f + 0.05f * t / 0.5f;
        for (int i = 0; i < 6; ++i) {
          const f32 a = f32(i) * 3.1416f / 3;
          c.DrawSign(Sign::Star, r * std::cos(a), r * std::sin(a), 0.04f * (1 - t) + 0.01f, 0xFFFFFF);
        }
      });
    look::FramePictures(desc, name, gemX[k] + 0.03f, 0, 0.2f, 0.2f, frames);
    if (k == 0) {
      ShowOn(desc, "kGemStrawberryClip", name, {});
      std::vector<u16> shown;
      for (u16 f = 1; f < n; ++f) shown.push_back(f);
      Find(desc, "kGemStrawberryClip")->shownIn = shown;
    } else if (AnimClipSpec* kind = Find(desc, "kGemStrawberryClip")) {
      AnimClipSpec::AlsoShown more;
      more.parent = name;
      for (u16 f = 1; f < n; ++f) more.shownIn.push_back(f);
      kind->alsoShownBy.push_back(more);
    }
  }
  // The yarn: drops from over the plate into its socket and stays.
  if (AnimClipSpec* yarn = Find(desc, "kYarnOrangeClip")) {
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < yarn->frames; ++f)
      frames.push_back([f](Canvas& c) {
        const u32 body = f % 2 ? 0xF29A3A : 0xE85CA8;
        c.Ellipse(0, 0, 0.05f, 0.05f);
        c.FillAndStroke(body);
        for (int k = -1; k <= 1; ++k) {
          cairo_new_path(c.Cr());
          cairo_arc(c.Cr(), 0.03f, f32(k) * 0.009f, 0.034f, 2.3, 3.9);
          c.Stroke(art::Darker(body, 0.35f), 0.7f);
        }
        cairo_new_path(c.Cr());
      });
    look::FramePictures(desc, "kYarnOrangeClip", 0, 0, 0.07f, 0.07f, frames);
  }
  if (AnimClipSpec* drop = Find(desc, "kYarnDrop1Clip")) {
    drop->bare = true;
    drop->offsetX = kYarnX + 0.03f;
    const u16 n = std::max<u16>(drop->frames, 2);
    AnimClipSpec* yarn = Find(desc, "kYarnOrangeClip");
    if (yarn) {
      yarn->parent = "kYarnDrop1Clip";
      yarn->shownIn.clear();
      yarn->shownAt.clear();
      for (u16 f = 1; f < n; ++f) {
        const f32 t = std::min(1.0f, f32(f) / f32(n / 2));
        yarn->shownIn.push_back(f);
        yarn->shownAt.emplace_back(0.0f, 0.12f * (1 - t) * (1 - t));
      }
    }
  }
  // The exit sign slides out from behind the plate's left end to beside it (under the plate stand
  // the pause menu's level name and the subtitles; the extra gems take its right).
  constexpr f32 kExitFrom = -0.2f, kExitTo = -0.45f;
  constexpr f32 kExitIconX = 0.1f;  // the doorway's middle on the sign
  const std::string word0 = texts.Word("kLangExitClip", 0, "Exit");
  if (Find(desc, "kExitOnOffClip") && Find(desc, "kExitDropClip")) {
    Find(desc, "kExitOnOffClip")->bare = true;
    ShowOn(desc, "kExitDropClip", "kExitOnOffClip", {1});
    Find(desc, "kExitDropClip")->bare = true;
    const u16 n = std::max<u16>(Find(desc, "kExitDropClip")->frames, 2);
    std::vector<f32> xs;
    for (u16 f = 0; f < n; ++f) {
      const f32 t = std::min(1.0f, f32(f) / f32(n - 1) * 1.5f);
      xs.push_back(kExitFrom + (kExitTo - kExitFrom) * (1 - (1 - t) * (1 - t)));
    }
    // The sign says the exit is open, not where it lies (the counter cannot know on which side of
    // the player it is): beside the word, an open doorway with light in it, the same either way
    // round.
    Part(desc, "kExitSignClip", "kExitDropClip", {}, 0, 0, 0.3f, 0.12f, [](Canvas& c) {
      c.Button(0, 0, 0.26f, 0.075f, art::kLeaf, 0.02f);
      c.RoundRect(kExitIconX, 0, 0.034f, 0.05f, 0.004f);
      c.FillAndStroke(art::kInk, art::kCream, 1);
      c.RoundRect(kExitIconX, -0.004f, 0.018f, 0.036f, 0.002f);
      c.FillVertical(0xFFF4C8, art::kAmber);
      cairo_new_path(c.Cr());
    });
    Travel(desc, "kExitSignClip", "kExitDropClip", std::vector<f32>(n, 0.0f));
    for (u16 f = 0; f < n; ++f) Find(desc, "kExitSignClip")->shownAt[f].first = xs[f];
    if (Find(desc, "kLangExitClip")) {
      std::vector<ClipArt> words;
      for (u32 l = 0; l < kArtLanguages; ++l) {
        const std::string word = texts.Word("kLangExitClip", l, word0);
        words.push_back([word](Canvas& c) { c.Text(word, 0, 0, 0.03f, art::kCream, Align::Centre, 0.7f, 0.16f); });
      }
      look::FramePictures(desc, "kLangExitClip", 0, 0, 0.2f, 0.07f, words);
      Travel(desc, "kLangExitClip", "kExitDropClip", std::vector<f32>(n, 0.0f));
      for (u16 f = 0; f < n; ++f) Find(desc, "kLangExitClip")->shownAt[f].first = xs[f] - 0.02f;
      look::Raise(desc, "kLangExitClip");
    }
  }
  if (AnimClipSpec* flourish = Find(desc, "kExitFlourishClip")) {
    const u16 n = std::max<u16>(flourish->frames, 2);
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < n; ++f)
      frames.push_back([f, n](Canvas& c) {
        if (f == 0 || f + 1 >= n) return;
        const f32 t = f32(f) / f32(n - 1);
        for (int i = 0; i < 5; ++i) {
          const f32 x = -0.16f + 0.08f * f32(i), y = 0.04f * std::sin(f32(i) * 2.1f + t * 6);
          c.DrawSign(Sign::Star, x, y + (i % 2 ? 0.05f : -0.05f), 0.05f * (1 - t) + 0.012f, art::kAmber);
        }
      });
    look::FramePictures(desc, "kExitFlourishClip", kExitTo, 0, 0.44f, 0.28f, frames);
    ShowOn(desc, "kExitFlourishClip", "kExitOnOffClip", {1}, kExitTo, 0);
  }
  // The whole counter stands at the top of the screen, over the subtitles' line and the pause
  // menu's level name (both under its point) and over the lobby doors' previews.
  for (auto& clip : desc->clips)
    if (clip.parent.empty()) clip.offsetY += kPlateRise;
}

// ---- The story score screen ----

// A part drawn under every other clip of the asset (its first clip).
void Underlay(AnimAssetSpec* desc, const std::string& name, f32 w, f32 h, ClipArt art) {
  look::Add(desc, name);
  Picture(desc, name, 0, 0, w, h, std::move(art));
  AnimClipSpec keep = *Find(desc, name);
  desc->clips.erase(desc->clips.begin() + (Find(desc, name) - desc->clips.data()));
  desc->clips.insert(desc->clips.begin(), keep);
}

// The header of the clipboard's sheet, a band above the players' rows (which the screen writes from
// y 0.15 down) and clear of the board's clip in the middle: at its left the act's numeral on an ink
// seal (kActNumClip's frame is the act less one), beside it the sheet's kind (kModeTypeClip: 0 an
// arena level, 1 a challenge run, 2 a story level, 3 the chapter's doors page), and at its right
// the chapter's cat, holding up the star when the story level's bonus item was found
// (kBrimsbyCatClip frame 1) or the arena's flag (frame 2).
constexpr f32 kHeaderY = 0.325f;

void CatFace(Canvas& c, f32 x, f32 y, f32 size) {
  constexpr u32 kFur = 0xE39A4C;
  for (f32 side : {-1.0f, 1.0f}) {
    c.Polygon({{x + side * size * 0.42f, y + size * 0.08f}, {x + side * size * 0.40f, y + size * 0.5f},
               {x + side * size * 0.12f, y + size * 0.3f}});
    c.FillAndStroke(kFur);
  }
  c.Ellipse(x, y, size * 0.9f, size * 0.72f);
  c.FillAndStroke(kFur);
  for (f32 side : {-1.0f, 1.0f}) {
    c.Ellipse(x + side * size * 0.18f, y + size * 0.06f, size * 0.1f, size * 0.14f);
    c.Fill(art::kInk);
    for (f32 dy : {-0.02f, -0.1f}) {
      cairo_move_to(c.Cr(), x + side * size * 0.2f, y - size * 0.08f);
      cairo_line_to(c.Cr(), x + side * size * 0.52f, y + size * dy);
      c.Stroke(art::kInk, 0.6f);
    }
  }
  c.Polygon({{x - size * 0.06f, y - size * 0.04f}, {x + size * 0.06f, y - size * 0.04f}, {x, y - size * 0.12f}});
  c.Fill(0xE86F8A);
  cairo_new_path(c.Cr());
}

void ClipboardHeader(AnimAssetSpec* desc) {
  constexpr u32 kSeal = 0x3C4C68;
  if (AnimClipSpec* act = Find(desc, "kActNumClip")) {
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < act->frames; ++f)
      frames.push_back([f](Canvas& c) {
        c.Ellipse(0, 0, 0.085f, 0.085f);
        c.FillAndStroke(kSeal);
        c.Ellipse(0, 0, 0.07f, 0.07f);
        c.Stroke(art::kCream, 0.8f, 0.8f);
        c.Text(std::to_string(f + 1), 0, 0, 0.04f, art::kCream, Align::Centre);
      });
    look::FramePictures(desc, "kActNumClip", -0.47f, kHeaderY, 0.1f, 0.1f, frames);
  }
  if (Find(desc, "kModeTypeClip")) {
    const struct {
      u16 frame;
      Sign sign;
      u32 colour;
    } kinds[] = {{0, Sign::Sword, art::kCoral}, {1, Sign::Clock, art::kSky}, {2, Sign::Book, art::kPlum},
                 {3, Sign::Door, art::kEarth}};
    for (const auto& k : kinds) {
      const Sign sign = k.sign;
      const u32 colour = k.colour;
      Part(desc, "kSheetKind" + std::to_string(k.frame) + "Clip", "kModeTypeClip", {k.frame}, -0.36f, kHeaderY,
           0.12f, 0.1f, [sign, colour](Canvas& c) {
             c.RoundRect(0, 0, 0.1f, 0.08f, 0.015f);
             c.Fill(colour, 0.18f);
             c.Stroke(colour, 1.0f);
             cairo_new_path(c.Cr());
             c.DrawSign(sign, 0, 0, 0.06f, colour);
           });
    }
  }
  if (AnimClipSpec* cat = Find(desc, "kBrimsbyCatClip")) {
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < cat->frames; ++f)
      frames.push_back([f](Canvas& c) {
        CatFace(c, 0.015f, -0.005f, 0.09f);
        if (f == 1) c.DrawSign(Sign::Star, -0.05f, 0.02f, 0.045f, 0xE0A526);
        if (f == 2) c.DrawSign(Sign::Flag, -0.05f, 0.02f, 0.045f, art::kLeaf);
      });
    look::FramePictures(desc, "kBrimsbyCatClip", 0.45f, kHeaderY, 0.14f, 0.1f, frames);
  }
}

// The chapter's doors page (kModeTypeClip frame 3): one door for each of the thirteen door stamps,
// the chapter's levels in their acts of three, the two levels that share the tenth stamp behind one
// wide door; a door stamp at its first frame is a plain door, played it is crossed out in red (the
// first stroke in frames 4..7, the second in 8..11, as the cat's pen draws them), and at its last
// frame it stays crossed out: a level done.
struct DoorSpot {
  f32 x, y;
  bool wide;
};
constexpr DoorSpot kDoorSpots[13] = {
    {-0.44f, 0.17f, false}, {-0.31f, 0.17f, false}, {-0.18f, 0.17f, false}, {0.18f, 0.17f, false},
    {0.31f, 0.17f, false},  {0.44f, 0.17f, false},  {-0.44f, -0.06f, false}, {-0.31f, -0.06f, false},
    {-0.18f, -0.06f, false}, {0.31f, -0.06f, true}, {-0.13f, -0.28f, false}, {0.0f, -0.28f, false},
    {0.13f, -0.28f, false}};
constexpr u16 kCrossFrom = 4, kCrossStroke = 4;

// The two strokes of a door's cross, from (x0, y0) to (x1, y1), relative to the door's centre.
struct Stroke2 {
  f32 x0, y0, x1, y1;
};
Stroke2 CrossStroke(int k, bool wide) {
  const f32 w = wide ? 0.06f : 0.042f, h = 0.058f;
  return k == 0 ? Stroke2{-w, h, w, -h} : Stroke2{w, h, -w, -h};
}

void DoorPicture(Canvas& c, u16 stamp, bool wide) {
  const f32 w = wide ? 0.15f : 0.09f, h = 0.13f;
  c.RoundRect(0, -0.002f, w + 0.02f, h + 0.012f, 0.01f);  // the frame
  c.FillAndStroke(0x7A4E30);
  c.RoundRect(0, -0.005f, w, h - 0.005f, w * 0.4f);
  c.FillVertical(wide ? 0xE0A526 : 0xC98A52, wide ? 0xB07A1C : 0x9A6236);
  c.Stroke(art::kInk, 1);
  cairo_new_path(c.Cr());
  c.Ellipse(w / 2 - 0.017f, -0.015f, 0.014f, 0.014f);  // the knob
  c.FillAndStroke(art::kAmber);
  c.Text(std::to_string(stamp), 0, 0.02f, 0.028f, art::kCream, Align::Centre, 0.8f);
}

void ClipboardDoors(AnimAssetSpec* desc) {
  for (u16 n = 1; n <= 13; ++n) {
    const std::string name = "kDoorStamp" + std::to_string(n) + "Clip";
    AnimClipSpec* clip = Find(desc, name);
    if (!clip) continue;
    const DoorSpot spot = kDoorSpots[n - 1];
    const u16 count = clip->frames;
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < count; ++f)
      frames.push_back([n, f, count, spot](Canvas& c) {
        DoorPicture(c, n, spot.wide);
        // The last frame is the door of a level done, whatever the clip's length.
        const f32 drawn = f + 1 >= count ? 2.0f : std::clamp(f32(f - kCrossFrom + 1) / kCrossStroke, 0.0f, 2.0f);
        for (int k = 0; k < 2; ++k) {
          const f32 t = std::clamp(drawn - f32(k), 0.0f, 1.0f);
          if (t <= 0) continue;
          const Stroke2 s = CrossStroke(k, spot.wide);
          cairo_move_to(c.Cr(), s.x0, s.y0);
          cairo_line_to(c.Cr(), s.x0 + (s.x1 - s.x0) * t, s.y0 + (s.y1 - s.y0) * t);
          cairo_set_line_cap(c.Cr(), CAIRO_LINE_CAP_ROUND);
          c.Stroke(0xC8202A, 3.2f, 0.9f);
        }
      });
    look::FramePictures(desc, name, spot.x, spot.y, spot.wide ? 0.2f : 0.14f, 0.17f, frames);
    look::ShowOn(desc, name, "kModeTypeClip", {3}, spot.x, spot.y);
  }
}

// The clipboard of the score screen (score_clipboard, scale 2 at the screen's centre): a board with
// a cream sheet under its clip, over most of the screen, on which the screen writes the players'
// rows in dark ink; the slide, flip and fly-off clips only time the screen.
void ClipboardArt(Canvas& c);
void DescribeClipboard(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 1.78f, desc->height = 1.0f;
  Underlay(desc, "kBoardClip", 1.34f, 1.0f, ClipboardArt);
  for (auto& clip : desc->clips)
    if (clip.name != "kBoardClip") clip.bare = true;
  // The story sheet's tally row, under the players and left of the ribbon: a pale slot for every gem
  // of the level (kGreyGemsClip's frame is the level's gem count less one, shown only on the story
  // sheet, kModeTypeClip frame 2), then each stamp the cat makes (kStamped1Clip..kStamped7Clip one
  // gem each, kStamped8Clip the bonus item, kStamped9Clip the time bonus) kept in ink once it has
  // played: its first frames are empty, so an unstamped clip draws nothing.
  constexpr f32 kRowY = -0.13f, kFirstX = -0.40f, kStepX = 0.07f, kSize = 0.06f;
  if (AnimClipSpec* grey = Find(desc, "kGreyGemsClip")) {
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < grey->frames; ++f)
      frames.push_back([f](Canvas& c) {
        if (f >= 7) return;  // more than seven gems is no level's count
        for (u16 k = 0; k <= f; ++k)
          c.DrawSign(Sign::Gem, kFirstX + kStepX * f32(k), 0, kSize * 0.9f, 0xD8CDB4);
      });
    look::FramePictures(desc, "kGreyGemsClip", 0, kRowY, 1.0f, 0.12f, frames);
    look::ShowOn(desc, "kGreyGemsClip", "kModeTypeClip", {2}, 0, kRowY);
  }
  ClipboardHeader(desc);
  ClipboardDoors(desc);
  for (u16 n = 1; n <= 9; ++n) {
    const std::string name = "kStamped" + std::to_string(n) + "Clip";
    AnimClipSpec* clip = Find(desc, name);
    if (!clip) continue;
    const f32 x = n <= 7 ? kFirstX + kStepX * f32(n - 1) : 0.22f + 0.09f * f32(n - 8);
    const u16 inkFrom = u16(clip->frames / 3);
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < clip->frames; ++f)
      frames.push_back([n, f, inkFrom](Canvas& c) {
        if (f < inkFrom) return;
        const Sign sign = n <= 7 ? Sign::Gem : n == 8 ? Sign::Star : Sign::Clock;
        const u32 colour = n <= 7 ? 0xE85A50u : n == 8 ? 0xE0A526u : 0x3C6FB4u;
        c.Ellipse(0, 0, kSize * 1.05f, kSize * 1.05f);
        c.Stroke(0xC8202A, 1.2f, 0.7f);
        c.DrawSign(sign, 0, 0, kSize * 0.7f, colour);
      });
    look::FramePictures(desc, name, x, kRowY, kSize * 1.2f, kSize * 1.2f, frames);
    // The tally belongs to the story sheet: the doors page under it shows none of it.
    look::ShowOn(desc, name, "kModeTypeClip", {2}, x, kRowY);
    look::Raise(desc, name);
  }
}

// The clipboard of a failed level (Score_Clipboard_Failed, scale 2 at the centre): the same sheet,
// crossed out by a red stamp; the screen writes only its replay prompt under it.
void DescribeFailedClipboard(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 1.78f, desc->height = 1.0f;
  Underlay(desc, "kBoardClip", 1.34f, 1.0f, [](Canvas& c) {
    ClipboardArt(c);
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    cairo_rotate(cr, -0.12);
    c.Ellipse(0, 0.0f, 0.42f, 0.42f);
    c.Stroke(0xC8202A, 4, 0.85f);
    cairo_new_path(cr);
    c.DrawSign(Sign::Cross, 0, 0, 0.26f, 0xE2574C);
    cairo_restore(cr);
  });
  for (auto& clip : desc->clips)
    if (clip.name != "kBoardClip") clip.bare = true;
}

void ClipboardArt(Canvas& c) {
  {
    c.Panel(0, -0.01f, 1.26f, 0.95f, 0xA8734A, 0x7A4E30, 0.04f);
    c.RoundRect(0, -0.03f, 1.16f, 0.86f, 0.012f);
    c.FillVertical(0xFBF4E2, art::kCream);
    c.Stroke(art::kInk, 0.8f);
    cairo_new_path(c.Cr());
    for (int k = 1; k < 9; ++k) {  // faint ruled lines
      const f32 y = 0.32f - 0.085f * f32(k);
      c.RoundRect(0, y, 1.08f, c.Px(1.5f), 0);
      c.Fill(0xC9B994, 0.5f);
    }
    c.RoundRect(0, 0.44f, 0.3f, 0.07f, 0.02f);  // the clip
    c.FillVertical(0xE6E9F0, 0x9AA2B6);
    c.Stroke(art::kInk, 1);
    cairo_new_path(c.Cr());
  }
}

// The cat's stamp on the score sheet (CatStamp, scale 2 at the centre): kCatStampClip's frame is
// the number of gems found, stamped in ink at the sheet's lower right (0 stamps nothing); the hand
// that stamps only times it.
void DescribeCatStamp(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 1.78f, desc->height = 1.0f;
  AnimClipSpec* stamp = Find(desc, "kCatStampClip");
  if (!stamp) return;
  std::vector<ClipArt> frames;
  for (u16 f = 0; f < stamp->frames; ++f)
    frames.push_back([f](Canvas& c) {
      if (f == 0) return;
      cairo_t* cr = c.Cr();
      cairo_save(cr);
      cairo_rotate(cr, -0.2);
      c.Ellipse(0, 0, 0.16f, 0.16f);
      c.Stroke(0xC8202A, 2.2f, 0.85f);
      c.Ellipse(0, 0, 0.13f, 0.13f);
      c.Stroke(0xC8202A, 1, 0.85f);
      if (f == 8 || f == 9) {  // the bonus item and the time bonus
        c.DrawSign(f == 8 ? Sign::Star : Sign::Clock, 0, 0, 0.07f, f == 8 ? 0xE0A526 : 0x3C6FB4);
      } else {
        const u32 n = std::min<u32>(f, 5);
        for (u32 k = 0; k < n; ++k)
          c.DrawSign(Sign::Gem, (f32(k) - f32(n - 1) / 2) * 0.036f, 0, 0.034f, 0xE85A50);
      }
      cairo_restore(cr);
    });
  look::FramePictures(desc, "kCatStampClip", 0.42f, -0.28f, 0.2f, 0.2f, frames);
  if (AnimClipSpec* hand = Find(desc, "kHandStampClip")) hand->bare = true;
}

// The cat's pen that crosses out the level's door on the clipboard's doors page (cat_doorcrossout,
// scale 2 at the centre, over the clipboard): kCatStampClip's frame is the door's stamp (1..13; 0
// shows nothing) and puts the paw on that door; kHandStampClip brings the paw in, draws the two
// strokes of the cross as the door stamp shows them, and takes it away (its last frame is empty).
void DescribeDoorCrossout(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 1.78f, desc->height = 1.0f;
  AnimClipSpec* stamp = Find(desc, "kCatStampClip");
  AnimClipSpec* hand = Find(desc, "kHandStampClip");
  if (!stamp || !hand) return;
  stamp->bare = true;
  const u16 n = std::max<u16>(hand->frames, 2);
  std::vector<ClipArt> frames;
  for (u16 f = 0; f < n; ++f)
    frames.push_back([f, n](Canvas& c) {
      if (f + 1 >= n) return;
      // The pen's tip: in from the lower right, along the first stroke, the second, and away.
      const Stroke2 a = CrossStroke(0, false), b = CrossStroke(1, false);
      f32 x, y;
      if (f < kCrossFrom) {
        const f32 t = f32(kCrossFrom - f) / kCrossFrom;
        x = a.x0 + 0.3f * t, y = a.y0 - 0.25f * t;
      } else if (f < kCrossFrom + kCrossStroke) {
        const f32 t = f32(f - kCrossFrom + 1) / kCrossStroke;
        x = a.x0 + (a.x1 - a.x0) * t, y = a.y0 + (a.y1 - a.y0) * t;
      } else if (f < kCrossFrom + 2 * kCrossStroke) {
        const f32 t = f32(f - kCrossFrom - kCrossStroke + 1) / kCrossStroke;
        x = b.x0 + (b.x1 - b.x0) * t, y = b.y0 + (b.y1 - b.y0) * t;
      } else {
        const f32 t = f32(f - kCrossFrom - 2 * kCrossStroke + 1) / f32(std::max<int>(n - 1 - kCrossFrom - 2 * kCrossStroke, 1));
        x = b.x1 + 0.3f * t, y = b.y1 - 0.2f * t;
      }
      cairo_t* cr = c.Cr();
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, 0.7);  // the pen leans back toward the lower right
      c.RoundRect(0, -0.2f, 0.06f, 0.16f, 0.02f);  // the arm
      c.FillAndStroke(0xE39A4C);
      c.Polygon({{0, 0}, {0.012f, -0.02f}, {-0.012f, -0.02f}});
      c.FillAndStroke(0xC8202A);
      c.RoundRect(0, -0.075f, 0.026f, 0.11f, 0.008f);
      c.FillAndStroke(0xE2574C);
      c.Ellipse(0, -0.1f, 0.075f, 0.06f);  // the paw round it
      c.FillAndStroke(0xE39A4C);
      for (int k = -1; k <= 1; ++k) {
        c.Ellipse(f32(k) * 0.018f, -0.082f, 0.014f, 0.012f);
        c.Fill(0xF2C9A8);
      }
      cairo_new_path(cr);
      cairo_restore(cr);
    });
  look::FramePictures(desc, "kHandStampClip", 0, 0, 0.8f, 0.8f, frames);
  std::vector<u16> doors;
  std::vector<std::pair<f32, f32>> spots;
  for (u16 d = 1; d <= 13 && d < stamp->frames; ++d) {
    doors.push_back(d);
    spots.emplace_back(kDoorSpots[d - 1].x, kDoorSpots[d - 1].y);
  }
  look::ShowOn(desc, "kHandStampClip", "kCatStampClip", doors);
  Find(desc, "kHandStampClip")->shownAt = spots;
}

// The ribbon of the score sheets (score_mvp_ribbon, scale 2 where the screen puts it): a rosette
// with two tails. kRibbonClip's frame is what it awards: 0 the arena's best player (a star), 2 to 5
// the story level's grade (A+, A, B, C written on it, its petals and tails of the grade's colours).
// kRibbonAppearClip brings it in: nothing shows in its first frame (the sheet before the grade is
// given), then the rosette drops in from above with a small bounce and stays. kPlusTwoClip, played
// with it, throws a ring of sparkles round it once.
struct Award {
  const char* mark;  // nullptr: the star
  u32 petals, tails;
};
constexpr Award kAwards[6] = {{nullptr, art::kAmber, art::kSky},  {nullptr, art::kAmber, art::kSky},
                              {"A+", 0xF6C83C, art::kCoral},        {"A", 0xF6B73C, art::kPlum},
                              {"B", 0xC9D3E6, art::kSky},          {"C", 0xD99A5E, art::kLeaf}};
constexpr f32 kRosetteY = 0.012f;

void Rosette(Canvas& c, const Award& a) {
  for (f32 side : {-1.0f, 1.0f}) {
    c.Polygon({{side * 0.01f, -0.01f}, {side * 0.05f, -0.085f}, {side * 0.028f, -0.074f}, {side * 0.014f, -0.092f},
               {side * -0.012f, -0.018f}});
    c.FillAndStroke(a.tails);
  }
  for (int k = 0; k < 14; ++k) {
    const f32 ang = f32(k) * 3.1416f / 7;
    c.Ellipse(0.037f * std::cos(ang), kRosetteY + 0.037f * std::sin(ang), 0.032f, 0.032f);
    c.FillAndStroke(k % 2 ? a.petals : art::Lighter(a.petals, 0.25f));
  }
  c.Ellipse(0, kRosetteY, 0.062f, 0.062f);
  c.FillAndStroke(art::kCream);
  c.Ellipse(0, kRosetteY, 0.052f, 0.052f);
  c.Stroke(art::Darker(a.petals, 0.2f), 0.8f);
  cairo_new_path(c.Cr());
  if (a.mark)
    c.Text(a.mark, 0, kRosetteY, std::string(a.mark).size() > 1 ? 0.03f : 0.038f, art::kInk, Align::Centre, 0, 0.054f);
  else
    c.DrawSign(Sign::Star, 0, kRosetteY, 0.04f, art::kAmber);
}

void DescribeRibbon(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 0.24f, desc->height = 0.26f;
  for (auto& clip : desc->clips) clip.bare = true;
  AnimClipSpec* ribbon = Find(desc, "kRibbonClip");
  AnimClipSpec* appear = Find(desc, "kRibbonAppearClip");
  if (!ribbon || !appear) return;
  ribbon->frames = std::max<u16>(ribbon->frames, 6);
  look::FramePictures(desc, "kRibbonClip", 0, 0, 0.16f, 0.2f, look::PerFrame(Find(desc, "kRibbonClip")->frames, [](Canvas& c, u16 f) {
    Rosette(c, kAwards[std::min<u16>(f, 5)]);
  }));
  // Dropping in: above, falling, a bounce, then at rest from the clip's last third on.
  const u16 n = std::max<u16>(Find(desc, "kRibbonAppearClip")->frames, 8);
  Find(desc, "kRibbonAppearClip")->frames = n;
  std::vector<f32> ys(n, 0.0f);
  for (u16 f = 0; f < n; ++f) {
    const f32 t = f32(f) / f32(n - 1);
    if (t < 0.4f) ys[f] = 0.09f * (1 - (t / 0.4f) * (t / 0.4f));
    else if (t < 0.65f) ys[f] = 0.014f * std::sin((t - 0.4f) / 0.25f * 3.1416f);
  }
  Travel(desc, "kRibbonClip", "kRibbonAppearClip", ys);
  ribbon = Find(desc, "kRibbonClip");
  ribbon->shownIn.erase(ribbon->shownIn.begin());  // nothing before it comes
  ribbon->shownAt.erase(ribbon->shownAt.begin());
  if (AnimClipSpec* plus = Find(desc, "kPlusTwoClip")) {
    const u16 m = std::max<u16>(plus->frames, 2);
    plus->frames = m;
    look::FramePictures(desc, "kPlusTwoClip", 0, kRosetteY, 0.24f, 0.24f, look::PerFrame(m, [m](Canvas& c, u16 f) {
      if (f == 0 || f + 1 >= m) return;
      const f32 t = f32(f) / f32(m - 1);
      for (int k = 0; k < 8; ++k) {
        const f32 a = f32(k) * 3.1416f / 4 + t, r = 0.06f + 0.05f * t, s = 0.02f * std::sin(t * 3.1416f) + 0.002f;
        const f32 x = r * std::cos(a), y = r * std::sin(a), w = s * 0.3f;
        c.Polygon({{x, y + s}, {x + w, y + w}, {x + s, y}, {x + w, y - w}, {x, y - s}, {x - w, y - w}, {x - s, y}, {x - w, y + w}});
        c.FillAndStroke(k % 2 ? 0xFFFFFF : art::kAmber, art::kInk, 0.5f);
      }
    }));
    look::Raise(desc, "kPlusTwoClip");
  }
}

// The rules card that opens an arena level (MiniTutorialGuy, scale 1 at the screen's centre):
// kQuickRulesClip's frame is the game mode and shows that mode's clip, which slides a card up into
// the middle and holds it: the mode's sign, an arrow and what it leads to (painting blocks for the
// team, holding the crown block, carrying gold home, catching souls, ... ), in signs only. The
// story's levels show the card of mode 4: a gem, the holder it goes into, the exit it opens.
void DescribeRulesCard(AnimAssetSpec* desc) {
  DrawnAt(desc, 1);
  desc->width = 1.2f, desc->height = 0.8f;
  AnimClipSpec* quick = Find(desc, "kQuickRulesClip");
  if (!quick) return;
  quick->bare = true;
  const struct {
    const char* clip;
    u16 mode;
    Sign first, second;
    u32 colour;
  } cards[] = {
      {"kColorRulesClip", 0, Sign::Pencil, Sign::People, art::kLeaf},
      {"kKingRulesClip", 1, Sign::Crown, Sign::Clock, art::kAmber},
      {"kGoldRulesClip", 2, Sign::Gem, Sign::Flag, art::kAmber},
      {"kSoulRulesClip", 3, Sign::Skull, Sign::People, art::kPlum},
      {"kClassRulesClip", 4, Sign::Gem, Sign::Door, art::kSky},  // drawn below: the story's card
      {"kMuckleRulesClip", 5, Sign::Sword, Sign::Skull, art::kCoral},
      {"kHorseRulesClip", 6, Sign::Flag, Sign::ArrowRight, art::kSky},
      {"kChallengeDropClip", 7, Sign::Clock, Sign::Star, art::kAmber},
      {"kBallRulesClip", 8, Sign::Globe, Sign::ArrowUp, art::kSky},
  };
  for (const auto& card : cards) {
    AnimClipSpec* clip = Find(desc, card.clip);
    if (!clip) continue;
    ShowOn(desc, card.clip, "kQuickRulesClip", {card.mode});
    clip->bare = true;
    const u16 n = std::max<u16>(clip->frames, 2);
    const std::string part = std::string(card.clip).substr(0, std::string(card.clip).size() - 4) + "CardClip";
    const Sign first = card.first, second = card.second;
    const u32 colour = card.colour;
    if (card.mode == 4) {
      // The story's card (the story's levels show this mode's card): a gem goes into a gem holder,
      // and the filled holders open the exit, a door standing open with light inside.
      Part(desc, part, card.clip, {}, 0, 0, 0.86f, 0.5f, [](Canvas& c) {
        c.Panel(0, 0, 0.8f, 0.42f, art::kDuskLight, art::kDusk, 0.06f);
        for (const f32 x : {-0.26f, 0.0f, 0.26f}) {
          c.Ellipse(x, 0, 0.2f, 0.2f);
          c.FillAndStroke(art::kNight, x == 0.26f ? art::kLeaf : art::kSky, 1.5f);
        }
        c.DrawSign(Sign::Gem, -0.26f, 0, 0.11f, art::kSky);
        for (const f32 x : {-0.13f, 0.13f}) c.DrawSign(Sign::ArrowRight, x, 0, 0.05f, art::kCream);
        // The holder: a socket on a post, the gem sitting in it.
        c.RoundRect(0, -0.058f, 0.09f, 0.022f, 0.006f);
        c.FillAndStroke(art::kSlate);
        c.RoundRect(0, -0.03f, 0.03f, 0.04f, 0.004f);
        c.FillAndStroke(art::kSlate);
        c.Polygon({{-0.05f, -0.008f}, {0.05f, -0.008f}, {0.035f, 0.02f}, {-0.035f, 0.02f}});
        c.FillAndStroke(art::kCream);
        c.DrawSign(Sign::Gem, 0, 0.05f, 0.07f, art::kSky);
        // The exit: a lit doorway, its door swung out to the left.
        c.RoundRect(0.27f, 0, 0.07f, 0.12f, 0.006f);
        c.FillAndStroke(art::kCream);
        c.Polygon({{0.235f, 0.06f}, {0.205f, 0.075f}, {0.205f, -0.075f}, {0.235f, -0.06f}});
        c.FillAndStroke(art::kEarth);
        c.DrawSign(Sign::Star, 0.272f, 0.0f, 0.04f, art::kAmber);
      });
    } else {
      Part(desc, part, card.clip, {}, 0, 0, 0.86f, 0.5f, [=](Canvas& c) {
        c.Panel(0, 0, 0.8f, 0.42f, art::kDuskLight, art::kDusk, 0.06f);
        c.Ellipse(-0.22f, 0, 0.24f, 0.24f);
        c.FillAndStroke(art::kNight, colour, 1.5f);
        c.DrawSign(first, -0.22f, 0, 0.15f, colour);
        c.DrawSign(Sign::ArrowRight, 0, 0, 0.09f, art::kCream);
        c.Ellipse(0.22f, 0, 0.24f, 0.24f);
        c.FillAndStroke(art::kNight, art::kCream, 1.5f);
        c.DrawSign(second, 0.22f, 0, 0.15f, art::kCream);
      });
    }
    std::vector<f32> ys;
    for (u16 f = 0; f < n; ++f) {
      const f32 t = std::min(1.0f, f32(f) / f32(std::max<u16>(n / 3, 1)));
      ys.push_back(0.15f - 1.3f * (1 - t) * (1 - t));
    }
    Travel(desc, part, card.clip, ys);
  }
  if (AnimClipSpec* kind = Find(desc, "kGemStrawberryClip")) kind->bare = true;
}

// A team's score lamp (Arena_ScoreBulb, scale 1 beside the tug-of-war bar, tinted with the team's
// colour): a round lamp level with the score the HUD writes beside it; while kBulbFlashClip runs
// after a point it shines with rays (not in its first and last frames).
void DescribeScoreBulb(AnimAssetSpec* desc) {
  DrawnAt(desc, 1);
  desc->width = 0.3f, desc->height = 0.3f;
  AnimClipSpec* flash = Find(desc, "kBulbFlashClip");
  if (!flash) return;
  const u16 n = std::max<u16>(flash->frames, 3);
  std::vector<ClipArt> frames;
  for (u16 f = 0; f < n; ++f)
    frames.push_back([f, n](Canvas& c) {
      const bool lit = f > 0 && f + 1 < n;
      if (lit) {
        const f32 glow = std::sin(f32(f) / f32(n - 1) * 3.1416f);
        for (int k = 0; k < 8; ++k) {
          const f32 a = f32(k) * 3.1416f / 4, r0 = 0.07f, r1 = 0.07f + 0.045f * glow;
          cairo_move_to(c.Cr(), r0 * std::cos(a), r0 * std::sin(a));
          cairo_line_to(c.Cr(), r1 * std::cos(a), r1 * std::sin(a));
          c.Stroke(0xFFFFFF, 2.5f);
        }
      }
      c.Ellipse(0, 0, 0.11f, 0.11f);
      c.FillVertical(0xFFFFFF, lit ? 0xF2F2F2 : 0xC8C8C8);
      c.Stroke(art::kInk, 1.5f);
      cairo_new_path(c.Cr());
      c.Ellipse(-0.02f, 0.022f, 0.03f, 0.022f);
      c.Fill(0xFFFFFF, 0.9f);
    });
  look::FramePictures(desc, "kBulbFlashClip", 0, 0.245f, 0.26f, 0.26f, frames);
}

// The boss's bar (ScoreBoard, scale 1 at the top of the screen): a dark plate with a skull, level
// with the percentage the HUD writes in its middle.
void DescribeBossPanel(AnimAssetSpec* desc) {
  DrawnAt(desc, 1);
  desc->width = 0.6f, desc->height = 0.3f;
  AnimClipSpec* states = Find(desc, "kStatesClip");
  if (!states) return;
  look::Picture(desc, "kStatesClip", 0, 0.245f, 0.56f, 0.2f, [](Canvas& c) {
    c.Panel(0, 0, 0.5f, 0.14f, art::kDuskLight, art::kNight, 0.05f);
    c.DrawSign(Sign::Skull, -0.19f, 0, 0.09f, art::kCream);
    c.DrawSign(Sign::Skull, 0.19f, 0, 0.09f, art::kCream);
  });
  for (const char* name : {"kSoulCountClip", "kHorseCountClip"})
    if (AnimClipSpec* c = Find(desc, name)) c->bare = true;
}

// The level's clock (Clock, over the top middle of the level's view, 0.4 of the view wide and 0.6
// high per unit, so its pictures are narrowed to stand upright): minutes, seconds and hundredths
// as white digits on a dark plate (the clips' frames are the digits), with the game mode's sign at
// its left (kIconListClip's frame is the mode; the last ones the lobby's and the store's).
void DescribeClock(AnimAssetSpec* desc) {
  DrawnAt(desc, 1.2f);
  desc->width = 0.5f, desc->height = 0.16f;
  constexpr f32 kNarrow = 0.6f / (0.4f * 16.0f / 9.0f);
  const struct {
    const char* clip;
    f32 x, size;
  } digits[] = {{"kNumbersAClip", -0.12f, 0.07f}, {"kNumbersBClip", -0.075f, 0.07f}, {"kNumbers1Clip", -0.01f, 0.07f},
                {"kNumbers2Clip", 0.035f, 0.07f}, {"kNumbers3Clip", 0.095f, 0.05f}, {"kNumbers4Clip", 0.128f, 0.05f}};
  Part(desc, "kPlateClip", "", {}, 0, 0, 0.46f, 0.14f, [](Canvas& c) {
    cairo_scale(c.Cr(), kNarrow, 1);
    c.Panel(-0.02f, 0, 0.44f / kNarrow, 0.11f, art::kDusk, art::kNight, 0.04f);
    c.Text(":", -0.0425f / kNarrow, 0.003f, 0.06f, 0xFFFFFF, Align::Centre, 1.2f);
    c.Text(".", 0.066f / kNarrow, -0.014f, 0.05f, 0xFFFFFF, Align::Centre, 1.2f);
  });
  for (const auto& d : digits) {
    AnimClipSpec* clip = Find(desc, d.clip);
    if (!clip) continue;
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < clip->frames; ++f) {
      const f32 size = d.size;
      frames.push_back([f, size](Canvas& c) {
        cairo_scale(c.Cr(), kNarrow, 1);
        c.Text(std::to_string(f % 10), 0, 0, size, 0xFFFFFF, Align::Centre, 1.2f);
      });
    }
    look::FramePictures(desc, d.clip, d.x, d.size > 0.06f ? 0.0f : -0.008f, 0.06f, 0.1f, frames);
    look::Raise(desc, d.clip);
  }
  if (AnimClipSpec* icons = Find(desc, "kIconListClip")) {
    const Sign signs[] = {Sign::Clock, Sign::Flag, Sign::Gem, Sign::Heart, Sign::Crown,
                          Sign::Sword, Sign::Flag, Sign::Star, Sign::Globe, Sign::Star};
    const u32 colours[] = {art::kCream, art::kLeaf, art::kAmber, art::kCoral, art::kAmber,
                           art::kCoral, art::kSky,  art::kAmber, art::kTeal,  art::kCream};
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < icons->frames; ++f) {
      const Sign sign = signs[f % 10];
      const u32 colour = colours[f % 10];
      frames.push_back([sign, colour](Canvas& c) {
        cairo_scale(c.Cr(), kNarrow, 1);
        c.DrawSign(sign, 0, 0, 0.07f, colour);
      });
    }
    look::FramePictures(desc, "kIconListClip", -0.19f, 0, 0.07f, 0.1f, frames);
    look::Raise(desc, "kIconListClip");
  }
}

// The sign at the edge of the view that points at a player calling for help off screen
// (Hud_helpicon, in the level): a bubble with a coral mark.
void DescribeHelpIcon(AnimAssetSpec* desc) {
  desc->pixelsPerUnit = 640;
  desc->drawScale = 2;
  desc->width = 0.12f, desc->height = 0.12f;
  look::Add(desc, "kLookClip");
  Picture(desc, "kLookClip", 0, 0, 0.12f, 0.12f, [](Canvas& c) {
    c.DrawSign(Sign::Bubble, 0, 0, 0.1f, art::kCream);
    c.Text("!", 0, 0.008f, 0.045f, art::kCoral, Align::Centre, 1.0f);
  });
}

// A front-end asset that no describer draws: a board of its area on the root's first track, so
// whatever shows it shows a page and no stray shapes.
void DescribePlainPage(AnimAssetSpec* desc) {
  bool anyPicture = false;
  for (const auto& clip : desc->clips) anyPicture |= !clip.bare;
  if (anyPicture) return;
  DrawnAt(desc, 2);
  const f32 w = desc->width, h = desc->height;
  look::Add(desc, "kPageClip");
  Picture(desc, "kPageClip", 0, 0, w, h, [w, h](Canvas& c) { Board(c, w - c.Px(8), h - c.Px(8), false); });
  Find(desc, "kPageClip")->pixelsPerUnit = 360;
  AnimClipSpec keep = *Find(desc, "kPageClip");
  desc->clips.erase(desc->clips.begin() + (Find(desc, "kPageClip") - desc->clips.data()));
  desc->clips.insert(desc->clips.begin(), keep);
}

}  // namespace

void DescribeFrontPageAsset(const AssetRecordInfo& info, AnimAssetSpec* desc, const ArtTexts& texts) {
  const std::string name = info.name;
  if (name == "MenuHelpOptionsPiece") DescribeHelpOptions(desc);
  else if (name == "MenuSliderPiece") DescribeVolumeSlider(desc);
  else if (name == "TextSliderPiece") DescribeTextSlider(desc);
  else if (name == "ColorSliderPiece") DescribeColourSlider(desc);
  else if (name == "MenuCinemaPiece") DescribeCinema(desc);
  else if (name == "MenuHowToPlayPiece") DescribeHowToPlay(desc);
  else if (name == "PlayerMenuBkgrdPiece") DescribePlayerBackground(desc);
  else if (name == "PlayerMenuPiece") DescribePlayerOverlay(desc);
  else if (name == "SelectDoorPiece") DescribeRowDoor(desc);
  else if (name == "SelectSliderPiece") DescribeRowCursor(desc);
  else if (name == "SelectHeadPiece") DescribeHeadShapes(desc);
  else if (name == "WeaponPiece") DescribeWeapons(desc);
  else if (name == "ScorecardBGPiece") DescribeCardBackdrop(desc);
  else if (name == "ScorecardPiece") DescribeScorecards(desc);
  else if (name == "MenuPlaylistPiece") DescribeListBoard(desc);
  else if (name == "MenuUnlockPiece") DescribeUnlockBanner(desc);
  else if (name == "MenuSearchingPiece") DescribeSearching(desc);
  else if (name == "SignInMenuPiece") DescribeSignIn(desc);
  else if (name == "TradingPostQMPiece") DescribeUnknownHeads(desc);
  else if (name == "TVFramePiece") DescribeTradeMenuCabinet(desc);
  else if (name == "TVFrame2Piece") DescribeTradeMenuScreen(desc);
  else if (name == "HudTugOfWarPiece") DescribeTugOfWar(desc);
  else if (name == "CampaignMenuPiece") DescribeChapterCard(desc, texts);
  else if (name == "PlayerIndicatorPiece") DescribePlayerIndicator(desc);
  else if (name == "ButtonPiece") DescribeButtons(desc);
  else if (name == "HudMoneyCounterPiece") DescribeMoneyCounter(desc);
  else if (name == "ActNameSignPiece") DescribeActSign(desc, texts);
  else if (name == "HudScoreBulbPiece") DescribeScoreBulb(desc);
  else if (name == "HudScorePiece") DescribeBossPanel(desc);
  else if (name == "ClockPiece") DescribeClock(desc);
  else if (name == "HudHelpIconPiece") DescribeHelpIcon(desc);
  else if (name == "GemCounterPiece") DescribeGemCounter(desc, texts);
  else if (name == "ScoreClipboardPiece") DescribeClipboard(desc);
  else if (name == "ScoreSceneFailedPiece") DescribeFailedClipboard(desc);
  else if (name == "ScoreCatStampPiece") DescribeCatStamp(desc);
  else if (name == "ScoreDoorCrossoutPiece") DescribeDoorCrossout(desc);
  else if (name == "ScoreMeterMVPPiece") DescribeRibbon(desc);
  else if (name == "MiniTutorialGuyPiece") DescribeRulesCard(desc);
  else if (info.index <= 43 && name != "PlayerPiece" && name != "DoorPiece" && name != "SquarePiece") DescribePlainPage(desc);
}

bool BuildSplashPicture(Image* image) {
  constexpr u32 kWidth = 1280, kHeight = 720;
  art::Canvas c(kWidth, kHeight, 3.556f, 2.0f, 360);
  c.Backdrop(art::kDusk, art::kNight);
  // The playhouse's emblem over the name, in the middle (the part the letterbox leaves uncovered).
  c.Ellipse(0, 0.18f, 0.7f, 0.7f);
  c.FillAndStroke(art::kAmber, art::kInk, 2);
  c.Polygon({{-0.22f, 0.02f}, {0.0f, 0.38f}, {0.22f, 0.02f}});
  c.FillAndStroke(art::kCoral, art::kInk, 1.5f);
  c.RoundRect(0, 0.09f, 0.1f, 0.14f, 0.05f);
  c.FillAndStroke(art::kInk);
  c.Text("Caperwick", 0, -0.34f, 0.16f, art::kCream, Align::Centre, 2);
  for (f32 x : {-0.8f, 0.8f}) c.DrawSign(Sign::Star, x, -0.34f, 0.1f, art::kAmber);  // clear of the name
  const std::vector<u8> pixels = c.Pixels();
  image->width = kWidth;
  image->height = kHeight;
  image->pixels.resize(size_t(kWidth) * kHeight * 4);
  for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
    // Opaque B, G, R, A, the layout the splash file is written in.
    image->pixels[4 * i] = pixels[4 * i];
    image->pixels[4 * i + 1] = pixels[4 * i + 1];
    image->pixels[4 * i + 2] = pixels[4 * i + 2];
    image->pixels[4 * i + 3] = 255;
  }
  return true;
}

}  // namespace datagen
