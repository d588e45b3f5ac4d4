// The looks of the level score screen's pieces and of the thank-you card, drawn at scale 2 through
// the screen camera like the clipboard they sit on (AssetsFrontPagesWriter.cpp). Sizes are asset
// units, half the screen's; the screen writes every number, name and time itself, so the art
// leaves them room.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <cairo.h>

#include "AnimWriter.h"
#include "ArtKit.h"
#include "AssetsEffects.h"
#include "AssetsLook.h"
#include "Pieces/AssetRegistry.h"

namespace datagen {
namespace {

using art::Canvas;
using art::Sign;
using look::Find;

constexpr f32 kPi = 3.14159265f;

using look::DrawnAt;

using look::PerFrame;

// Moves a clip to the front of the list: the root draws it under the others.
void ToBack(AnimAssetSpec* desc, const std::string& name) {
  AnimClipSpec* clip = Find(desc, name);
  if (!clip) return;
  AnimClipSpec keep = *clip;
  desc->clips.erase(desc->clips.begin() + (clip - desc->clips.data()));
  desc->clips.insert(desc->clips.begin(), keep);
}

// The clip of a piece without named clips (its scenery clip), or a new one, showing `art`.
void WholePicture(AnimAssetSpec* desc, f32 w, f32 h, ClipArt art) {
  std::string name = "kSceneryClip";
  if (!Find(desc, name)) name = look::Add(desc, "kPictureClip");
  look::Picture(desc, name, 0, 0, w, h, std::move(art));
}

// A crayon stroke along a path of points: ink under a line of the colour.
void CrayonLine(Canvas& c, const std::vector<std::pair<f32, f32>>& pts, u32 colour, f32 lines) {
  if (pts.size() < 2) return;
  cairo_t* cr = c.Cr();
  for (int pass = 0; pass < 2; ++pass) {
    cairo_new_path(cr);
    cairo_move_to(cr, pts[0].first, pts[0].second);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].first, pts[i].second);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (pass == 0)
      c.Stroke(art::kInk, lines + 1.2f, 0.8f);
    else
      c.Stroke(colour, lines);
  }
  cairo_new_path(cr);
}

// A loop drawn round (cx, cy) by a crayon, `part` of the way (0..1), starting at the upper left
// and overshooting a little at the end, as a hand draws it.
void CrayonLoop(Canvas& c, f32 cx, f32 cy, f32 rx, f32 ry, f32 part, u32 colour, f32 lines) {
  std::vector<std::pair<f32, f32>> pts;
  const int steps = 48;
  const f32 total = 2.15f * kPi;
  for (int i = 0; i <= steps; ++i) {
    const f32 s = f32(i) / f32(steps);
    if (s > part) break;
    const f32 a = 2.4f - s * total;
    const f32 wob = 1 + 0.06f * std::sin(s * 9) + 0.05f * s;
    pts.emplace_back(cx + rx * wob * std::cos(a), cy + ry * wob * std::sin(a));
  }
  CrayonLine(c, pts, colour, lines);
}

// The cat's paw holding a crayon by its tip at (x, y), drawn light so the team colour tints it.
void PawWithCrayon(Canvas& c, f32 x, f32 y, f32 size, f32 tilt) {
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, tilt);
  // The crayon, its tip at the origin, under the paw.
  c.Polygon({{0, 0}, {-size * 0.12f, -size * 0.3f}, {size * 0.12f, -size * 0.3f}});
  c.FillAndStroke(0x8A8A94);
  c.RoundRect(0, -size * 0.62f, size * 0.24f, size * 0.66f, size * 0.04f);
  c.FillAndStroke(0xE8E8EE);
  // The paw round it, with its pads.
  c.Ellipse(0, -size * 0.85f, size * 0.62f, size * 0.5f);
  c.FillAndStroke(0xFAF6EE);
  for (int k = -1; k <= 1; ++k) {
    c.Ellipse(f32(k) * size * 0.17f, -size * 0.66f + std::fabs(f32(k)) * size * 0.04f, size * 0.13f, size * 0.11f);
    c.FillAndStroke(0xF3C3C8, art::kInk, 0.6f);
  }
  cairo_restore(cr);
}

// ---- The arena tally's meters (score_meter, drawn twice at the centre in the teams' colours) ----
// Each team has a bar in the middle column of the clipboard (kSideClip's frame is the team: left or
// right) that the cat draws up with a crayon as the score is counted: kRiseBarClip's frame is the
// drawn height in points of the screen's tally (up to 100). Above it a dark tag holds the score the
// screen writes in white; kCircleClip rings the winner's tag. kCatActionsClip shows the paw: 3 coming
// in from below (kCatHandTowardsClip), 1 drawing at the bar's top (kCatDrawClip places the
// wiggling kCatDrawLoop there), 2 going away (kCatHandAwayClip). All drawn light: the team colour
// tints them.

constexpr f32 kBarBottom = -0.2f, kBarMax = 0.3f, kBarW = 0.05f, kTagY = 0.202f;  // the tag round the written score
constexpr u16 kBarFrames = 101;
constexpr f32 kSideX = 0.045f;

f32 BarTop(u16 f) { return kBarBottom + kBarMax * f32(std::min<u16>(f, kBarFrames - 1)) / f32(kBarFrames - 1); }

void OnBothSides(AnimAssetSpec* d, const std::string& clip) {
  AnimClipSpec* c = Find(d, clip);
  if (!c) return;
  c->parent = "kSideClip";
  c->shownIn = {0, 1};
  c->shownAt = {{-kSideX, 0}, {kSideX, 0}};
  c->offsetX = c->offsetY = 0;
}

void DescribeMeter(AnimAssetSpec* d) {
  DrawnAt(d, 2);
  for (const char* name : {"kSideClip", "kCatActionsClip", "kCatDrawClip"})
    if (AnimClipSpec* c = Find(d, name)) c->bare = true;
  if (!Find(d, "kSideClip") || !Find(d, "kRiseBarClip")) return;

  const f32 picH = 0.5f, picW = 0.12f;
  look::FramePictures(d, "kRiseBarClip", 0, 0, picW, picH, PerFrame(Find(d, "kRiseBarClip")->frames, [](Canvas& c, u16 f) {
    // The tag the score is written on.
    c.RoundRect(0, kTagY, 0.082f, 0.058f, 0.012f);
    c.FillAndStroke(0x55555F);
    // The bar, hatched like crayon.
    const f32 top = BarTop(f), h = top - kBarBottom;
    c.RoundRect(0, kBarBottom - 0.004f, kBarW + 0.02f, 0.008f, 0.003f);
    c.FillAndStroke(0xB8B8C0, art::kInk, 0.7f);
    if (h < 0.004f) return;
    c.RoundRect(0, kBarBottom + h / 2, kBarW, h, std::min(0.008f, h / 2));
    c.FillAndStroke(0xFFFFFF);
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    c.RoundRect(0, kBarBottom + h / 2, kBarW, h, std::min(0.008f, h / 2));
    cairo_clip(cr);
    cairo_new_path(cr);
    for (f32 y = kBarBottom - kBarW; y < top; y += 0.012f) {
      cairo_move_to(cr, -kBarW / 2, y);
      cairo_line_to(cr, kBarW / 2, y + kBarW * 0.6f);
    }
    c.Stroke(0xC8C8D0, 1.0f);
    cairo_restore(cr);
    cairo_new_path(cr);
  }));
  OnBothSides(d, "kRiseBarClip");

  // The ring round the winner's tag: drawn in as the clip plays, whole in its last frame.
  if (AnimClipSpec* circle = Find(d, "kCircleClip")) {
    const u16 n = std::max<u16>(circle->frames, 2);
    circle->frames = n;
    look::FramePictures(d, "kCircleClip", 0, 0, 0.14f, 0.1f, PerFrame(n, [n](Canvas& c, u16 f) {
      if (f == 0) return;
      CrayonLoop(c, 0, 0, 0.056f, 0.04f, std::min(1.0f, f32(f) / f32(n - 1) * 1.15f), 0xFFFFFF, 2.2f);
    }));
    OnBothSides(d, "kCircleClip");
    Find(d, "kCircleClip")->shownAt = {{-kSideX, kTagY}, {kSideX, kTagY}};
  }

  // The paw's states.
  OnBothSides(d, "kCatActionsClip");
  const f32 pawSize = 0.085f;
  auto pawClip = [&](const std::string& name, u16 actionFrame, std::function<f32(f32)> tipY) {
    AnimClipSpec* c = Find(d, name);
    if (!c) return;
    const u16 n = std::max<u16>(c->frames, 2);
    c->frames = n;
    look::FramePictures(d, name, 0, 0, 0.12f, 0.9f, PerFrame(n, [n, tipY, pawSize](Canvas& cv, u16 f) {
      const f32 t = f32(f) / f32(n - 1);
      const f32 y = tipY(t);
      if (y < -0.42f) return;  // still below the sheet
      PawWithCrayon(cv, 0.004f, y, pawSize, 0.12f);
    }));
    look::ShowOn(d, name, "kCatActionsClip", {actionFrame}, 0, 0);
  };
  // In from below the sheet to the bar's foot (nothing shows in the first frame, before it plays).
  pawClip("kCatHandTowardsClip", 3, [](f32 t) {
    if (t <= 0) return -1.0f;
    const f32 e = 1 - (1 - t) * (1 - t);
    return -0.45f + (kBarBottom + 0.005f + 0.45f) * e;
  });
  // Away down out of the sheet, its last frame empty.
  pawClip("kCatHandAwayClip", 2, [](f32 t) {
    if (t >= 1) return -1.0f;
    return kBarBottom + 0.005f - (0.46f + kBarBottom) * t * t;
  });
  if (AnimClipSpec* draw = Find(d, "kCatDrawClip")) {
    draw->frames = std::max<u16>(draw->frames, kBarFrames);
    look::ShowOn(d, "kCatDrawClip", "kCatActionsClip", {1}, 0, 0);
  }
  if (AnimClipSpec* loop = Find(d, "kCatDrawLoop")) {
    const u16 n = std::max<u16>(loop->frames, 2);
    loop->frames = n;
    look::FramePictures(d, "kCatDrawLoop", 0, 0, 0.12f, 0.16f, PerFrame(n, [n, pawSize](Canvas& c, u16 f) {
      const f32 a = std::sin(f32(f) / f32(n) * 2 * kPi);
      PawWithCrayon(c, 0.012f * a, 0.004f, pawSize, 0.12f + 0.15f * a);
    }));
    AnimClipSpec* l = Find(d, "kCatDrawLoop");
    const u16 frames = Find(d, "kCatDrawClip") ? Find(d, "kCatDrawClip")->frames : kBarFrames;
    l->parent = "kCatDrawClip";
    l->shownIn.clear();
    l->shownAt.clear();
    for (u16 f = 0; f < frames; ++f) {
      l->shownIn.push_back(f);
      l->shownAt.emplace_back(0.0f, BarTop(f));
    }
    l->offsetX = l->offsetY = 0;
  }
  // The paw over the bar it draws.
  look::Raise(d, "kCatActionsClip");
}

// ---- The players' gem columns (score_playerinfo) ----
// A player's row on the arena sheet (kColumnClip 0 and 1, the row's team: its head at the left or the
// right) is a paper card: the screen writes the name across its top and draws the head on a round
// plate at the card's upper corner; the level's five gem slots run under the name. On the challenge
// sheet (2) the row is a slanted band from the head and the name at its left down to the time the
// screen writes at its right, the five slots after the time and a chequered finish at its end; the
// rows' bands stack one under the other. A gem clip's frame: 0 an empty slot, 1 won in this level,
// 2 won before; the gem is a strawberry on community levels (kGemStrawb1Clip for the won ones,
// kGemStrawb2Clip for the earlier ones, frame 1). Each gem's flash plays once when it is counted.

constexpr u32 kGemColour = 0x4FB4FF;
constexpr f32 kGem = 0.026f;

void Strawberry(Canvas& c, f32 x, f32 y, f32 size, u32 colour) {
  c.Polygon({{x - size * 0.45f, y + size * 0.25f}, {x + size * 0.45f, y + size * 0.25f}, {x + size * 0.3f, y - size * 0.2f},
             {x, y - size * 0.5f}, {x - size * 0.3f, y - size * 0.2f}});
  c.FillAndStroke(colour);
  for (int k = 0; k < 3; ++k) {
    c.Ellipse(x - size * 0.15f + size * 0.15f * f32(k), y - size * 0.02f * f32(k % 2), size * 0.07f, size * 0.09f);
    c.Fill(0xFFF0B0);
  }
  c.Polygon({{x - size * 0.3f, y + size * 0.3f}, {x, y + size * 0.5f}, {x + size * 0.3f, y + size * 0.3f}, {x, y + size * 0.2f}});
  c.FillAndStroke(art::kGrass, art::kInk, 0.7f);
}

// Where the screen puts a row's parts, in the piece's units from the row's point (half the view's):
// the arena card's head plate (its x for the head on the right; the left is its mirror), the card,
// and on the challenge sheet the band's two ends, low and high, and where the gems go.
constexpr f32 kPlateX = 0.0925f, kPlateY = 0.1285f, kPlateR = 0.036f;
constexpr f32 kCardY = 0.0595f, kCardW = 0.2f, kCardH = 0.075f, kCardGemY = 0.035f;
constexpr f32 kBandLeft = -0.135f, kBandRight = 0.6f, kBandLeftLow = 0.103f, kBandRightLow = 0.055f, kBandH = 0.064f;
constexpr f32 kBandGemX = 0.43f, kBandGemY = 0.093f;

void ArenaCard(Canvas& c, bool headRight) {
  const f32 px = headRight ? kPlateX : -kPlateX;
  c.RoundRect(0.004f, kCardY - 0.004f, kCardW, kCardH, 0.012f);  // its shadow
  c.Fill(art::kInk, 0.18f);
  c.RoundRect(0, kCardY, kCardW, kCardH, 0.012f);
  c.FillVertical(0xFFFDF6, 0xF3EAD4);
  c.Stroke(0xB9A67C, 1);
  cairo_new_path(c.Cr());
  // A pin line between the name and the gems.
  c.RoundRect(0, kCardY - 0.002f, kCardW * 0.86f, c.Px(1.5f), 0);
  c.Fill(0xD9CBA8);
  c.Ellipse(px, kPlateY, kPlateR * 2, kPlateR * 2);
  c.FillVertical(0xFFFDF6, 0xE9DCC0);
  c.Stroke(0xB9A67C, 1.2f);
  cairo_new_path(c.Cr());
}

void ChallengeBand(Canvas& c) {
  const f32 span = kBandRight - kBandLeft;
  auto low = [&](f32 x) { return kBandLeftLow + (kBandRightLow - kBandLeftLow) * (x - kBandLeft) / span; };
  c.Polygon({{kBandLeft, low(kBandLeft)}, {kBandRight, low(kBandRight)}, {kBandRight, low(kBandRight) + kBandH},
             {kBandLeft, low(kBandLeft) + kBandH}});
  c.Fill(0xEFE2C2, 0.9f);
  c.Stroke(0xC9B994, 1);
  cairo_new_path(c.Cr());
  // The finish: two rows of chequers at the band's right end.
  const f32 cw = 0.012f;
  for (int col = 0; col < 2; ++col)
    for (int row = 0; row < 5; ++row) {
      if ((col + row) % 2) continue;
      const f32 x = kBandRight - cw * (f32(col) + 0.5f) - 0.002f;
      const f32 y = low(x) + kBandH * (f32(row) + 0.5f) / 5;
      c.RoundRect(x, y, cw, kBandH / 5, 0);
      c.Fill(art::kInk, 0.75f);
    }
  cairo_new_path(c.Cr());
  // The head's plate at the band's left.
  c.Ellipse(-0.0975f, 0.1335f, 0.058f, 0.058f);
  c.Fill(0xFFFDF6);
  c.Stroke(0xB9A67C, 1);
  cairo_new_path(c.Cr());
}

void DescribePlayerInfo(AnimAssetSpec* d) {
  DrawnAt(d, 2);
  AnimClipSpec* column = Find(d, "kColumnClip");
  if (!column) return;
  column->frames = std::max<u16>(column->frames, 3);
  // The picture is centred on the row's point, which its gems are placed from.
  look::FramePictures(d, "kColumnClip", 0, 0, 2 * kBandRight + 0.04f, 0.36f, PerFrame(column->frames, [](Canvas& c, u16 f) {
    if (f == 2) ChallengeBand(c);
    else if (f < 2) ArenaCard(c, f == 1);
  }));

  const char* gems[5] = {"kGem1Clip", "kGem2Clip", "kGem3Clip", "kGem4Clip", "kGem5Clip"};
  const char* flashes[5] = {"kGemFlashClip", "kGemFlash2Clip", "kGemFlash3Clip", "kGemFlash4Clip", "kGemFlash5Clip"};
  for (int k = 0; k < 5; ++k) {
    AnimClipSpec* gem = Find(d, gems[k]);
    if (!gem) continue;
    gem->frames = std::max<u16>(gem->frames, 3);
    look::FramePictures(d, gems[k], 0, 0, kGem * 1.6f, kGem * 1.6f, PerFrame(gem->frames, [](Canvas& c, u16 f) {
      if (f != 0) return;
      const f32 s = kGem * 0.42f;
      c.Polygon({{-0.85f * s, 0.35f * s}, {-0.45f * s, 0.8f * s}, {0.45f * s, 0.8f * s}, {0.85f * s, 0.35f * s}, {0, -0.85f * s}});
      c.Fill(0xE4DAC4);
      c.Stroke(0xB8A988, 0.8f);
      cairo_new_path(c.Cr());
    }));
    gem = Find(d, gems[k]);
    gem->parent = "kColumnClip";
    gem->shownIn = {0, 1, 2};
    // Under the name on the card; after the time on the band.
    gem->shownAt = {{-0.056f + 0.028f * f32(k), kCardGemY}, {-0.056f + 0.028f * f32(k), kCardGemY},
                    {kBandGemX + 0.03f * f32(k), kBandGemY}};
    gem->offsetX = gem->offsetY = 0;
    if (AnimClipSpec* flash = Find(d, flashes[k])) {
      const u16 n = std::max<u16>(flash->frames, 2);
      flash->frames = n;
      look::FramePictures(d, flashes[k], 0, 0, kGem * 3, kGem * 3, PerFrame(n, [n](Canvas& c, u16 f) {
        if (f == 0 || f + 1 >= n) return;
        const f32 t = f32(f) / f32(n - 1);
        for (int i = 0; i < 6; ++i) {
          const f32 a = f32(i) * kPi / 3 + t;
          const f32 r = kGem * (0.5f + 0.8f * t);
          const f32 s = kGem * 0.3f * (1 - t) + 0.002f;
          const f32 x = r * std::cos(a), y = r * std::sin(a), w = s * 0.3f;
          c.Polygon({{x, y + s}, {x + w, y + w}, {x + s, y}, {x + w, y - w}, {x, y - s}, {x - w, y - w}, {x - s, y}, {x - w, y + w}});
          c.Fill(i % 2 ? 0xFFFFFF : art::kAmber);
          c.Stroke(art::kInk, 0.5f, 0.6f);
          cairo_new_path(c.Cr());
        }
      }));
      look::ShowOn(d, flashes[k], gems[k], {}, 0, 0);
    }
  }
  // The won gems and the earlier ones, shared by the five gem clips.
  auto kinds = [&](const char* name, u16 gemFrame, bool lit) {
    AnimClipSpec* clip = Find(d, name);
    if (!clip) return;
    clip->frames = std::max<u16>(clip->frames, 2);
    look::FramePictures(d, name, 0, 0, kGem * 1.6f, kGem * 1.6f, PerFrame(clip->frames, [lit](Canvas& c, u16 f) {
      const u32 gemColour = lit ? kGemColour : art::Mix(kGemColour, 0xE4DAC4, 0.55f);
      const u32 berry = lit ? 0xE8414A : art::Mix(0xE8414A, 0xE4DAC4, 0.55f);
      if (f == 0)
        art::Jewel(c, 0, 0, kGem * 1.15f, gemColour, lit ? 0.8f : 0.6f);
      else
        Strawberry(c, 0, 0, kGem, berry);
    }));
    clip = Find(d, name);
    clip->parent = gems[0];
    clip->shownIn = {gemFrame};
    clip->offsetX = clip->offsetY = 0;
    clip->alsoShownBy.clear();
    for (int k = 1; k < 5; ++k) clip->alsoShownBy.push_back({gems[k], 0, 0, {gemFrame}, {}});
  };
  kinds("kGemStrawb1Clip", 1, true);
  kinds("kGemStrawb2Clip", 2, false);
  // The flashes over the gems.
  for (int k = 0; k < 5; ++k) look::Raise(d, flashes[k]);
}

// ---- The match wins board (score_arenawins, its cups and its numbers) ----
// After an arena match the clipboard flies off and the wins board fills the screen: a panel for
// each team with a window where the screen shows its wins (score_arenanumbers, in the team's
// colour, at (-0.2375, 0.073) and (0.2675, 0.073) of the board) and a cup under it
// (score_arenawinsCups, a picture of its own). The tally clip times the board: stars twinkle on it
// while the winner's number rolls up.

constexpr f32 kWinsX[2] = {-0.2375f, 0.2675f}, kWinsY = 0.073f;

void DescribeArenaWins(AnimAssetSpec* d) {
  DrawnAt(d, 2);
  d->width = 1.78f, d->height = 1.0f;
  AnimClipSpec* tally = Find(d, "kArenaTallyClip");
  if (!tally) return;
  look::Add(d, "kBoardClip");
  look::Picture(d, "kBoardClip", 0, 0, 1.78f, 1.0f, [](Canvas& c) {
    c.Backdrop(art::kDusk, art::kNight);
    for (int side = 0; side < 2; ++side) {
      const f32 x = kWinsX[side];
      c.Panel(x, -0.02f, 0.42f, 0.72f, art::kDuskLight, art::kDusk, 0.04f);
      c.RoundRect(x, kWinsY, 0.2f, 0.16f, 0.03f);
      c.FillVertical(0xFBF4E2, art::kCream);
      c.Stroke(art::kInk, 1.2f);
      cairo_new_path(c.Cr());
      c.Ring(x, kWinsY, 0.2f, 0.16f, 0.03f, art::kAmber);
    }
    // Crossed swords between the panels: the two teams' match.
    c.DrawSign(Sign::Sword, 0.015f, 0.073f, 0.09f, art::kCream);
  });
  ToBack(d, "kBoardClip");
  tally = Find(d, "kArenaTallyClip");
  // Stars twinkling in the laurels while the tally runs: a short loop of their own, small, shown in
  // every frame of the tally.
  tally->bare = true;
  const std::string twinkle = look::Add(d, "kTwinkleClip");
  if (AnimClipSpec* tw = Find(d, twinkle)) {
    tw->frames = 16;
    tw->playing = tw->loop = true;
    look::FramePictures(d, twinkle, 0.015f, 0.04f, 0.16f, 0.4f, PerFrame(16, [](Canvas& c, u16 f) {
      for (int k = 0; k < 4; ++k) {
        const f32 phase = f32((f + k * 4) % 16) / 16.0f;
        const f32 r = 0.014f * std::sin(phase * kPi);
        if (r < 0.002f) continue;
        c.DrawSign(Sign::Star, (k % 2 ? 0.04f : -0.04f), 0.15f - 0.1f * f32(k), r * 2, art::kAmber);
      }
    }));
    look::ShowOn(d, twinkle, "kArenaTallyClip", {}, 0.015f, 0.04f);
  }
}

void DescribeArenaCups(AnimAssetSpec* d) {
  DrawnAt(d, 2);
  d->width = 1.78f, d->height = 1.0f;
  WholePicture(d, 1.78f, 1.0f, [](Canvas& c) {
    for (int side = 0; side < 2; ++side) {
      const f32 x = kWinsX[side], y = -0.17f;
      c.RoundRect(x, y - 0.12f, 0.12f, 0.035f, 0.008f);  // the foot
      c.FillAndStroke(art::kEarth);
      c.RoundRect(x, y - 0.08f, 0.03f, 0.06f, 0.005f);  // the stem
      c.FillAndStroke(0xE0A526);
      c.Polygon({{x - 0.09f, y + 0.09f}, {x + 0.09f, y + 0.09f}, {x + 0.06f, y - 0.03f}, {x, y - 0.06f}, {x - 0.06f, y - 0.03f}});
      c.FillVertical(0xFFE07A, 0xE0A526);
      c.Stroke(art::kInk, 1);
      cairo_new_path(c.Cr());
      for (int h = -1; h <= 1; h += 2) {  // the handles
        cairo_new_path(c.Cr());
        cairo_arc(c.Cr(), x + f32(h) * 0.085f, y + 0.04f, 0.03f, h < 0 ? kPi * 0.5 : -kPi * 0.5, h < 0 ? kPi * 1.5 : kPi * 0.5);
        c.Stroke(art::kInk, 3.2f);
        cairo_new_path(c.Cr());
        cairo_arc(c.Cr(), x + f32(h) * 0.085f, y + 0.04f, 0.03f, h < 0 ? kPi * 0.5 : -kPi * 0.5, h < 0 ? kPi * 1.5 : kPi * 0.5);
        c.Stroke(0xE0A526, 1.6f);
        cairo_new_path(c.Cr());
      }
      c.DrawSign(Sign::Star, x, y + 0.025f, 0.06f, 0xFFF4C0);
    }
  });
}

// The wins as two rolling digits (tens left, ones right): a digit clip's frame 13 d shows d, and
// its run to 13 d + 12 rolls d up out of its window while d + 1 comes up from below (9 rolls to
// 0). The tens show nothing for 0. Drawn white: the team colour tints them.
void DescribeArenaNumbers(AnimAssetSpec* d) {
  DrawnAt(d, 2);
  constexpr f32 kDigitH = 0.095f, kWindowH = 0.14f;
  for (int which = 0; which < 2; ++which) {
    const char* name = which ? "kOnesClip" : "kTensClip";
    AnimClipSpec* clip = Find(d, name);
    if (!clip) continue;
    const bool tens = which == 0;
    const u16 n = std::max<u16>(clip->frames, 130);
    clip->frames = n;
    look::FramePictures(d, name, tens ? -0.038f : 0.038f, 0, 0.09f, kWindowH, PerFrame(n, [tens](Canvas& c, u16 f) {
      const u32 digit = (f / 13) % 10, step = f % 13;
      const f32 p = f32(step) / 12.0f;
      const f32 e = p * p * (3 - 2 * p);
      cairo_t* cr = c.Cr();
      cairo_save(cr);
      cairo_rectangle(cr, -0.045f, -kWindowH / 2, 0.09f, kWindowH);
      cairo_clip(cr);
      auto show = [&](u32 v, f32 y) {
        if (tens && v == 0) return;
        c.Text(std::to_string(v), 0, y, kDigitH, 0xFFFFFF, art::Align::Centre, 1.6f);
      };
      show(digit, e * kWindowH);
      if (step > 0) show((digit + 1) % 10, e * kWindowH - kWindowH);
      cairo_restore(cr);
    }));
  }
}

// ---- The challenge sheet's time results ----
// A crayon ring behind each team's time (Arena_TimeResultCircle, at the time's place in the team's
// colour, its inside faintly filled so the black time stays clear), and the cat's paw that marks
// the winner (Arena_TimeResultCatHand, at the winner's ring): kWinnerClip brings the paw in from
// above, draws a star over the ring's corner and takes the paw away; the star stays.

void DescribeTimeStamp(AnimAssetSpec* d) {
  DrawnAt(d, 2);
  WholePicture(d, 0.22f, 0.1f, [](Canvas& c) {
    c.Ellipse(0, -0.014f, 0.18f, 0.06f);
    c.Fill(0xFFFFFF, 0.25f);
    cairo_new_path(c.Cr());
    CrayonLoop(c, 0, -0.014f, 0.09f, 0.03f, 1.0f, 0xFFFFFF, 2.0f);
  });
}

void DescribeTimeCatHand(AnimAssetSpec* d) {
  DrawnAt(d, 2);
  AnimClipSpec* winner = Find(d, "kWinnerClip");
  if (!winner) return;
  const u16 n = std::max<u16>(winner->frames, 30);
  winner->frames = n;
  constexpr f32 kStarX = 0.075f, kStarY = 0.03f;
  look::FramePictures(d, "kWinnerClip", 0, 0, 0.3f, 0.5f, PerFrame(n, [n](Canvas& c, u16 f) {
    if (f == 0) return;
    const f32 t = f32(f) / f32(n - 1);
    // The star grows in while the paw is down, then stays.
    const f32 star = std::clamp((t - 0.3f) / 0.3f, 0.0f, 1.0f);
    if (star > 0) c.DrawSign(Sign::Star, kStarX, kStarY, 0.07f * star + 0.002f, 0xFFFFFF);
    // The paw: down to the star's corner, a little scribble, and up and away.
    f32 y;
    if (t < 0.3f) y = 0.22f - (0.22f - kStarY) * (t / 0.3f);
    else if (t < 0.6f) y = kStarY + 0.006f * std::sin((t - 0.3f) * 60);
    else y = kStarY + (0.24f - kStarY) * ((t - 0.6f) / 0.3f);
    if (t >= 0.9f) return;
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    cairo_translate(cr, kStarX + 0.02f, y);
    cairo_scale(cr, 1, -1);  // the paw reaches down from above
    PawWithCrayon(c, 0, 0, 0.07f, -0.2f);
    cairo_restore(cr);
  }));
}

// ---- The thank-you card (ThankYouForPlaying) ----
// A full-screen card without words: a big thumbs-up over five rating stars, a hand holding up a
// star, and a pointer over the first star; kMainClip loops a soft twinkle over it.

void DescribeThankYou(AnimAssetSpec* d) {
  DrawnAt(d, 2);
  d->width = 1.78f, d->height = 1.0f;
  for (auto& clip : d->clips) clip.bare = true;
  look::Add(d, "kCardClip");
  look::Picture(d, "kCardClip", 0, 0, 1.78f, 1.0f, [](Canvas& c) {
    c.Backdrop(art::kPlum, art::kNight);
    c.Panel(0, 0, 1.1f, 0.78f, art::kCream, 0xE8D8B4, 0.05f);
    c.RoundRect(0, 0, 1.02f, 0.7f, 0.04f);
    c.Stroke(art::kAmber, 1.5f);
    cairo_new_path(c.Cr());
    for (int k = 0; k < 6; ++k) c.DrawSign(Sign::Heart, -0.4f + 0.16f * f32(k), 0.31f, 0.04f, k % 2 ? art::kCoral : 0xF6A6C8);
  });
  ToBack(d, "kCardClip");
  auto part = [&](const char* name, f32 x, f32 y, f32 w, f32 h, ClipArt art) {
    if (!Find(d, name)) return;
    look::Picture(d, name, x, y, w, h, std::move(art));
    look::ShowOn(d, name, "", {}, x, y);
  };
  // The thumbs-up: a fist with its thumb raised.
  part("kThumbsUpClip", 0, 0.08f, 0.3f, 0.3f, [](Canvas& c) {
    c.RoundRect(0, -0.04f, 0.16f, 0.13f, 0.04f);
    c.FillAndStroke(0xF2C9A0);
    for (int k = 0; k < 3; ++k) {
      c.RoundRect(0.01f, -0.075f + 0.035f * f32(k), 0.15f, 0.03f, 0.014f);
      c.FillAndStroke(0xF2C9A0, art::kInk, 0.8f);
    }
    c.RoundRect(-0.045f, 0.07f, 0.05f, 0.13f, 0.025f);
    c.FillAndStroke(0xF2C9A0);
    c.RoundRect(0, -0.12f, 0.17f, 0.04f, 0.01f);
    c.FillAndStroke(art::kAmber);
  });
  // The rating: five stars under it.
  part("kRatingClip", 0, -0.19f, 0.6f, 0.1f, [](Canvas& c) {
    for (int k = 0; k < 5; ++k) c.DrawSign(Sign::Star, -0.22f + 0.11f * f32(k), 0, 0.085f, art::kAmber);
  });
  // A hand holding up a star at the right, and the pointer at the left.
  part("kHandStarClip", 0.38f, -0.02f, 0.2f, 0.3f, [](Canvas& c) {
    c.DrawSign(Sign::Star, 0, 0.07f, 0.11f, 0xFFE07A);
    c.PointingHand(0, 0.0f, 0.12f, 0, 1);
  });
  part("kSelectItemClip", -0.38f, -0.02f, 0.2f, 0.3f, [](Canvas& c) {
    c.DrawSign(Sign::Heart, 0, 0.02f, 0.14f, art::kCoral);
  });
  // The main clip's loop: a star twinkling at the card's upper right corner.
  if (AnimClipSpec* main = Find(d, "kMainClip")) {
    const u16 n = std::max<u16>(main->frames, 2);
    main->bare = false;
    look::FramePictures(d, "kMainClip", 0.5f, 0.34f, 0.12f, 0.12f, PerFrame(n, [n](Canvas& c, u16 f) {
      const f32 r = 0.04f * (0.35f + 0.65f * std::fabs(std::sin(f32(f) / f32(n) * 2 * kPi)));
      c.DrawSign(Sign::Star, 0, 0, r * 2, 0xFFFFFF);
    }));
    look::Raise(d, "kMainClip");
  }
}

}  // namespace

bool DescribeScoreAsset(const AssetRecordInfo& info, AnimAssetSpec* desc, const ArtTexts& texts) {
  const std::string n = info.name;
  if (n == "ScoreMeterPiece") DescribeMeter(desc);
  else if (n == "ScorePlayerInfoPiece") DescribePlayerInfo(desc);
  else if (n == "ScoreArenaWinsPiece") DescribeArenaWins(desc);
  else if (n == "ScoreArenaCupPiece") DescribeArenaCups(desc);
  else if (n == "ScoreArenaNumbersPiece") DescribeArenaNumbers(desc);
  else if (n == "ScoreTimeStampPiece") DescribeTimeStamp(desc);
  else if (n == "ScoreTimeCatHandPiece") DescribeTimeCatHand(desc);
  else if (n == "ThankYouPiece") DescribeThankYou(desc);
  else if (n == "CinematicBoss1Piece") return DescribeChapterCompleteAsset(desc, texts);
  else return false;
  return true;
}

}  // namespace datagen
