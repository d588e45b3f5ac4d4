// The look of the chapter-complete cinematic (Cinematic_Boss1), which the chapter score screen plays
// for three seconds between the tally and the chapter's movie. It is drawn through the screen camera
// at scale 1.5, so the whole 16:9 view is 2.37 x 1.33 of its units (y up, the view's centre at the
// origin). Every chapter ends in a boss hall with the blob boss in it, and one cinematic serves them
// all (the screen plays it for any chapter), so it shows that hall and that boss.
//
// The boss hall by night, its moon in the arched window; the blob boss lies beaten, squashed flat in
// its puddle with spiral eyes and stars going round it, and one player stands on top of it cheering,
// bouncing it flatter at each hop, while a second player cheers beside it in the light from the
// window; a gold ribbon drops in from the top with the word of kLangCompleteClip ("Complete!" in the
// player's language, one frame per language) and confetti bursts from the two lower corners and
// flutters down. kMainClip (90 frames, once) times it all; the cheering figures and the squashed
// blob loop on their own, in step.
#include <cairo.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AnimWriter.h"
#include "ArtKit.h"
#include "AssetsEffects.h"
#include "AssetsLook.h"
#include "AssetsScene.h"

namespace datagen {
namespace {

using art::Canvas;
using look::Find;
using look::Hash01;
using look::InView;

constexpr f32 kPi = 3.14159265f;
constexpr f32 kScale = 1.5f;
constexpr f32 kViewW = 32.0f / 9.0f / kScale, kViewH = 2.0f / kScale;
constexpr f32 kFloorY = -0.36f;  // where the figures and the boss lie and stand
constexpr f32 kBossX = -0.58f;
constexpr f32 kBossSize = 4.0f;  // the blob's size against the levels'
constexpr u16 kHopFrames = 20;   // one hop of the cheering players, and one bounce of the blob
constexpr u32 kStone = 0x59608A, kGold = 0xF2C23A;
constexpr u16 kBurstFrame = 8;   // the confetti and the ribbon's landing
constexpr u16 kDropFrames = 14;  // the ribbon's fall

// ---- The hall ----

void DrawHall(Canvas& c) {
  cairo_t* cr = c.Cr();
  const f32 w = kViewW, h = kViewH;
  c.Backdrop(art::kNight, art::Mix(art::kDusk, art::kPlum, 0.3f));
  // The back wall's blocks, faint.
  for (int row = 0; row < 9; ++row) {
    const f32 y = kFloorY + 0.06f + f32(row) * 0.12f;
    for (int col = -8; col <= 8; ++col) {
      const f32 x = f32(col) * 0.16f + (row % 2 ? 0.08f : 0.0f);
      c.RoundRect(x, y, 0.15f, 0.11f, 0.01f);
      c.Stroke(art::kInk, 0.6f, 0.35f);
      cairo_new_path(cr);
    }
  }
  // The arched window with the moon, and its light falling to the floor.
  cairo_new_path(cr);
  cairo_move_to(cr, -0.26, 0.02);
  cairo_line_to(cr, -0.26, 0.36);
  cairo_arc_negative(cr, 0, 0.36, 0.26, kPi, 0);
  cairo_line_to(cr, 0.26, 0.02);
  cairo_close_path(cr);
  c.FillVertical(0x2B3E86, 0x5A6FC2);
  c.Stroke(art::kInk, 1.4f);
  cairo_new_path(cr);
  // The moon low in the panes, under where the ribbon hangs.
  c.Ellipse(0.13f, 0.12f, 0.15f, 0.15f);
  c.FillAndStroke(0xF6F0D2, art::kInk, 0.8f);
  c.Ellipse(0.1f, 0.15f, 0.032f, 0.027f);
  c.Fill(0xD8D0AE);
  c.Ellipse(0.165f, 0.095f, 0.022f, 0.02f);
  c.Fill(0xD8D0AE);
  for (f32 x : {-0.09f, 0.09f}) {
    c.RoundRect(x, 0.25f, 0.014f, 0.5f, 0);
    c.Fill(art::kInk);
  }
  c.RoundRect(0, 0.2f, 0.52f, 0.014f, 0);
  c.Fill(art::kInk);
  cairo_new_path(cr);
  cairo_move_to(cr, -0.26, 0.02);
  cairo_line_to(cr, 0.26, 0.02);
  cairo_line_to(cr, 0.62, kFloorY - 0.08);
  cairo_line_to(cr, -0.62, kFloorY - 0.08);
  cairo_close_path(cr);
  c.Fill(0xFFF4D8, 0.08f);
  cairo_new_path(cr);
  // Columns at the two sides, each with its banner.
  for (f32 x : {-1.02f, -0.74f, 0.74f, 1.02f}) {
    c.RoundRect(x, 0.1f, 0.13f, 1.2f, 0.01f);
    c.FillVertical(art::Lighter(art::kSlate, 0.15f), art::Darker(art::kSlate, 0.35f));
    c.Stroke(art::kInk, 1);
    for (f32 dx : {-0.03f, 0.0f, 0.03f}) {
      cairo_new_path(cr);
      cairo_move_to(cr, x + dx, kFloorY + 0.07f);
      cairo_line_to(cr, x + dx, 0.56f);
      c.Stroke(art::kInk, 0.5f, 0.35f);
    }
    cairo_new_path(cr);
    c.RoundRect(x, kFloorY + 0.03f, 0.17f, 0.06f, 0.01f);
    c.FillAndStroke(art::Darker(art::kSlate, 0.2f));
    c.RoundRect(x, 0.6f, 0.17f, 0.05f, 0.01f);
    c.FillAndStroke(art::Darker(art::kSlate, 0.2f));
  }
  for (f32 x : {-0.88f, 0.88f}) {
    c.Polygon({{x - 0.06f, 0.5f}, {x + 0.06f, 0.5f}, {x + 0.06f, 0.2f}, {x, 0.15f}, {x - 0.06f, 0.2f}});
    c.FillAndStroke(art::kCoral);
    c.DrawSign(art::Sign::Star, x, 0.33f, 0.07f, kGold);
  }
  // The flagstones, wider towards the front.
  c.RoundRect(0, (kFloorY - h / 2) / 2, w + 0.04f, kFloorY + h / 2, 0);
  c.FillVertical(kStone, art::Darker(kStone, 0.45f));
  c.Stroke(art::kInk, 1);
  cairo_new_path(cr);
  for (int row = 0; row < 3; ++row) {
    const f32 y = kFloorY - 0.08f - f32(row) * f32(row + 2) * 0.035f;
    cairo_move_to(cr, -w / 2, y);
    cairo_line_to(cr, w / 2, y);
    c.Stroke(art::kInk, 0.6f, 0.5f);
    cairo_new_path(cr);
  }
  for (int i = -8; i <= 8; ++i) {
    cairo_move_to(cr, f32(i) * 0.15f, kFloorY);
    cairo_line_to(cr, f32(i) * 0.24f, -h / 2);
    c.Stroke(art::kInk, 0.6f, 0.4f);
    cairo_new_path(cr);
  }
  // The pool of light where the players stand.
  c.Ellipse(0.12f, kFloorY - 0.02f, 0.9f, 0.1f);
  c.Fill(0xFFF4D8, 0.16f);
}

// ---- The parts ----

// How far a hop has the players off the floor at a main frame (0 on landing, 1 at the top).
f32 Hop(u16 f, f32 phase) { return std::fabs(std::sin(kPi * (f32(f) / kHopFrames + phase))); }

// How flat the blob is pressed at a frame of its bounce: flattest as the player on it lands.
f32 Squash(u16 f) { return 0.4f + 0.35f * std::pow(1 - Hop(f, 0), 3.0f); }

// The beaten blob, one picture per frame of its bounce, looping; its puddle on the floor.
void Boss(AnimAssetSpec* desc) {
  constexpr f32 kW = 0.9f, kH = 0.44f, kBase = -0.18f;  // the puddle's place in the pictures
  look::Add(desc, "kBeatenBossClip");
  std::vector<ClipArt> pictures;
  for (u16 f = 0; f < kHopFrames; ++f)
    pictures.push_back([f](Canvas& c) {
      cairo_save(c.Cr());
      cairo_translate(c.Cr(), 0, kBase);
      DrawBeatenBlob(c, kBossSize, 1.0f, Squash(f), f32(f) * 2 * kPi / kHopFrames);
      cairo_restore(c.Cr());
    });
  look::FramePictures(desc, "kBeatenBossClip", 0, 0, kW, kH, pictures);
  AnimClipSpec* boss = Find(desc, "kBeatenBossClip");
  boss->frames = kHopFrames;
  boss->playing = boss->loop = true;
  look::ShowOn(desc, "kBeatenBossClip", "kMainClip", look::Frames(0, 90));
  boss = Find(desc, "kBeatenBossClip");
  for (u16 f = 0; f < 90; ++f) boss->shownAt.emplace_back(kBossX, kFloorY - kBase);
}

// A dizzy star going round the beaten blob, on a tilted ellipse about its top.
void DizzyStar(AnimAssetSpec* desc, const std::string& name, u32 i) {
  look::Part(desc, name, "kMainClip", look::Frames(0, 90), 0, 0, 0.07f, 0.07f,
             [i](Canvas& c) { c.DrawSign(art::Sign::Star, 0, 0, 0.05f, i % 2 ? kGold : art::kCream); });
  AnimClipSpec* star = Find(desc, name);
  const f32 top = kFloorY + BeatenBlobHeight(kBossSize, Squash(0));
  for (u16 f = 0; f < 90; ++f) {
    const f32 a = f32(f) * 2 * kPi / 40 + f32(i) * 2 * kPi / 3;
    star->shownAt.emplace_back(kBossX + 0.3f * std::cos(a), top - 0.02f + 0.05f * std::sin(a) + 0.03f * std::cos(a));
  }
}

// A cheering player: its own looping clip of the cheer's pictures, hopping in place on the main clip.
// `floor(f)` is what it stands on at main frame f.
void Hero(AnimAssetSpec* desc, const std::string& name, f32 x, u32 head, u32 face, u32 tint, f32 phase,
          const std::function<f32(u16)>& floor) {
  constexpr u16 kCheerFrames = 16;
  constexpr f32 kSize = 2.0f;  // the puppet's units to the view's: about a third of its height
  look::Add(desc, name);
  std::vector<ClipArt> pictures;
  for (u16 f = 0; f < kCheerFrames; ++f) {
    const f32 t = std::fmod(f32(f) / kCheerFrames + phase, 1.0f);
    pictures.push_back([t, head, face, tint](Canvas& c) {
      cairo_save(c.Cr());
      cairo_translate(c.Cr(), 0, -0.22f);
      cairo_scale(c.Cr(), kSize, kSize);
      DrawCheeringPuppet(c, t, head, face, tint);
      cairo_restore(c.Cr());
    });
  }
  // The pictures are centred on the clip's origin, the soles 0.22 below it.
  look::FramePictures(desc, name, 0, 0, 0.56f, 0.6f, pictures);
  AnimClipSpec* hero = Find(desc, name);
  hero->frames = kCheerFrames;
  hero->playing = hero->loop = true;
  std::vector<u16> frames = look::Frames(0, 90);
  look::ShowOn(desc, name, "kMainClip", frames);
  hero = Find(desc, name);
  for (u16 f = 0; f < 90; ++f) hero->shownAt.emplace_back(x, floor(f) + 0.22f + 0.1f * Hop(f, phase));
}

// Where the ribbon hangs in a frame: it falls from over the view and settles with a small bounce.
f32 RibbonY(u16 f) {
  constexpr f32 kRest = 0.44f, kFrom = kViewH / 2 + 0.2f;
  if (f < kDropFrames) {
    const f32 t = f32(f) / kDropFrames;
    return kFrom + (kRest - kFrom) * t * t;
  }
  const f32 after = f32(f - kDropFrames);
  return kRest + 0.03f * std::exp(-after / 6) * std::sin(after / 2.2f);
}

void Ribbon(AnimAssetSpec* desc, const std::string& lang, const ArtTexts& texts) {
  constexpr f32 kRibbonW = 1.3f, kRibbonH = 0.26f;
  look::Part(desc, "kRibbonClip", "kMainClip", look::Frames(0, 90), 0, 0, kRibbonW + 0.3f, kRibbonH + 0.1f,
             [](Canvas& c) {
               // The two tails behind, folded, then the band.
               for (f32 side : {-1.0f, 1.0f}) {
                 const f32 x0 = side * kRibbonW * 0.42f, x1 = side * (kRibbonW / 2 + 0.13f);
                 c.Polygon({{x0, 0.05f}, {x1, 0.05f}, {x1 - side * 0.05f, -0.03f}, {x1, -0.11f}, {x0, -0.11f}});
                 c.FillAndStroke(art::Darker(kGold, 0.3f));
               }
               c.RoundRect(0, 0, kRibbonW, kRibbonH * 0.7f, 0.03f);
               c.FillVertical(art::Lighter(kGold, 0.3f), art::Darker(kGold, 0.15f));
               c.Stroke(art::kInk, 1.4f);
               c.RoundRect(0, kRibbonH * 0.26f, kRibbonW - 0.06f, 0.012f, 0);
               c.Fill(0xFFFFFF, 0.5f);
               for (f32 side : {-1.0f, 1.0f})
                 c.DrawSign(art::Sign::Star, side * kRibbonW * 0.41f, 0, 0.09f, art::kCream);
             });
  AnimClipSpec* ribbon = Find(desc, "kRibbonClip");
  for (u16 f = 0; f < 90; ++f) ribbon->shownAt.emplace_back(0, RibbonY(f));

  // The word, one frame per language, fitted between the ribbon's stars.
  std::vector<ClipArt> words;
  for (u32 l = 0; l < kArtLanguages; ++l) {
    const std::string word = texts.Word(lang, l, "Complete!");
    words.push_back([word](Canvas& c) { c.Text(word, 0, 0, 0.085f, art::kCream, art::Align::Centre, 1.6f, 0.86f); });
  }
  look::FramePictures(desc, lang, 0, 0, 1.0f, 0.2f, words);
  look::ShowOn(desc, lang, "kMainClip", look::Frames(0, 90));
  AnimClipSpec* word = Find(desc, lang);
  for (u16 f = 0; f < 90; ++f) word->shownAt.emplace_back(0, RibbonY(f) + 0.005f);
  look::Raise(desc, lang);
}

void Confetti(AnimAssetSpec* desc) {
  constexpr u32 kBits = 44;
  const u32 colours[] = {art::kCoral, art::kAmber, art::kLeaf, art::kSky, art::kPlum, art::kTeal, art::kCream};
  for (u32 i = 0; i < kBits; ++i) {
    const u32 colour = colours[i % 7];
    const f32 angle = Hash01(i, 1) * kPi, size = 0.022f + 0.012f * Hash01(i, 2);
    const std::string name = "kBurstBit" + std::to_string(i + 1) + "Clip";
    const u16 from = u16(kBurstFrame + (i % 4));
    look::Part(desc, name, "kMainClip", look::Frames(from, 90), 0, 0, size * 1.6f, size * 1.6f,
               [colour, angle, size](Canvas& c) {
                 cairo_t* cr = c.Cr();
                 cairo_save(cr);
                 cairo_rotate(cr, angle);
                 c.RoundRect(0, 0, size, size * 0.5f, size * 0.1f);
                 c.FillAndStroke(colour, art::kInk, 0.5f);
                 cairo_restore(cr);
               });
    // Shot up and inwards from a lower corner, slowed by the air, then fluttering down.
    AnimClipSpec* bit = Find(desc, name);
    const f32 side = i % 2 ? 1.0f : -1.0f;
    const f32 x0 = side * (kViewW / 2 + 0.02f), y0 = -kViewH / 2 + 0.05f;
    const f32 vx = -side * (0.8f + 1.8f * Hash01(i, 3)), vy = 2.0f + 1.4f * Hash01(i, 4);
    constexpr f32 kDrag = 2.6f, kFall = 1.3f;  // slowly down at the end, still in the view
    for (u16 f = from; f < 90; ++f) {
      const f32 t = f32(f - from) / 30.0f, slowed = (1 - std::exp(-kDrag * t)) / kDrag;
      const f32 x = x0 + vx * slowed + 0.03f * std::sin(t * 7 + f32(i));
      const f32 y = y0 + (vy + kFall / kDrag) * slowed - kFall * t / kDrag;
      bit->shownAt.emplace_back(x, y);
    }
  }
}

}  // namespace

bool DescribeChapterCompleteAsset(AnimAssetSpec* desc, const ArtTexts& texts) {
  AnimClipSpec* main = Find(desc, "kMainClip");
  const std::string lang = "kLangCompleteClip";
  if (!main || main->frames < 90 || !Find(desc, lang)) return false;
  look::DrawnAt(desc, kScale);
  desc->width = kViewW, desc->height = kViewH;
  // The hall and the boss first, under everything the main clip moves.
  look::Part(desc, "kHallClip", "kMainClip", {}, 0, 0, kViewW, kViewH, DrawHall);
  Boss(desc);
  // The player on the blob stands on its top, which sinks as the blob is pressed flatter.
  Hero(desc, "kHeroOneClip", kBossX, 0, 13, 0xF08A4B, 0.0f,
       [](u16 f) { return kFloorY + BeatenBlobHeight(kBossSize, Squash(f % kHopFrames)) - 0.025f; });
  for (u32 i = 0; i < 3; ++i) DizzyStar(desc, "kDizzyStar" + std::to_string(i + 1) + "Clip", i);
  Hero(desc, "kHeroTwoClip", 0.3f, 2, 31, 0x5DA9E9, 0.5f, [](u16) { return kFloorY; });
  Ribbon(desc, lang, texts);
  Confetti(desc);
  return true;
}

}  // namespace datagen
