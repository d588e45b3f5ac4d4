// The looks of the assets a level is drawn from, in the style of the front end (ArtKit.h):
//
// - The grid's pieces, the background patterns, the backdrops and the foregrounds are described in
//   AssetsWorldWriter.cpp.
// - A cinematic is one picture of its place: sky, hills and the place's own props.
// - Every other piece of a level without a look of its own shows a token of its kind on the root's
//   first track: a creature's round body with eyes, an effect's soft burst, a pickup's sign, a block
//   that reads as ground, hazard or water. Its clips stay bare (they time the piece).
// The player puppet has a file of its own (AssetsPuppetWriter.cpp).
#include <cmath>
#include <string>
#include <vector>

#include <cairo.h>

#include "AnimWriter.h"
#include "ArtKit.h"
#include "AssetsLook.h"
#include "AssetsScene.h"
#include "Pieces/AssetRegistry.h"

namespace datagen {
namespace {

using art::Canvas;
using art::Sign;
using look::Find;

u32 HsvToRgb(f32 hue, f32 s, f32 v) {
  const f32 h = std::fmod(hue, 360.0f) / 60.0f;
  const f32 c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1)), m = v - c;
  f32 r = 0, g = 0, b = 0;
  switch (int(h)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  auto to8 = [&](f32 f) { return u32(std::lround((f + m) * 255.0f)); };
  return (to8(r) << 16) | (to8(g) << 8) | to8(b);
}

bool Has(const std::string& s, std::initializer_list<const char*> parts) {
  for (const char* p : parts)
    if (s.find(p) != std::string::npos) return true;
  return false;
}

u32 NameHash(const std::string& name) {
  u32 h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

// ---- Cinematics ----

// A place: sky, two rows of hills and a prop of its own (the playhouse, a hall's columns, a shop's
// awning), in the palette; the whole backdrop area.
ClipArt Place(const std::string& name, f32 w, f32 h) {
  const u32 h0 = NameHash(name);
  const u32 sky = art::Mix(0x3B62B8, 0xE89A6A, f32(h0 % 5) / 10.0f);
  const u32 hills = HsvToRgb(f32(h0 % 360), 0.35f, 0.55f);
  const bool hall = Has(name, {"Boss", "Hall", "jail", "Jail", "cell", "Cell"});
  const bool shop = Has(name, {"store", "Store", "trading", "Trading", "shop"});
  return [=](Canvas& c) {
    c.Backdrop(hall ? art::kNight : sky, hall ? art::kDusk : art::Lighter(sky, 0.3f));
    cairo_t* cr = c.Cr();
    auto hillRow = [&](f32 base, f32 amp, u32 colour, f32 phase) {
      cairo_new_path(cr);
      cairo_move_to(cr, -w / 2, -h / 2);
      for (int i = 0; i <= 48; ++i) {
        const f32 x = -w / 2 + w * f32(i) / 48;
        cairo_line_to(cr, x, base + amp * std::sin(x / w * 6.28f * 2 + phase));
      }
      cairo_line_to(cr, w / 2, -h / 2);
      cairo_close_path(cr);
      c.Fill(colour);
      c.Stroke(art::kInk, 1, 0.6f);
      cairo_new_path(cr);
    };
    if (hall) {
      for (int i = 0; i < 6; ++i) {
        const f32 x = -w / 2 + w * (f32(i) + 0.5f) / 6;
        c.RoundRect(x, 0, w / 16, h * 0.9f, 0.01f);
        c.FillVertical(art::kSlate, art::Darker(art::kSlate, 0.4f));
        c.Stroke(art::kInk, 1);
        cairo_new_path(cr);
      }
      c.RoundRect(0, -h * 0.42f, w, h * 0.16f, 0);
      c.Fill(art::kEarth);
      cairo_new_path(cr);
      return;
    }
    hillRow(-h * 0.05f, h * 0.08f, hills, f32(h0 % 7));
    if (shop) {
      c.RoundRect(0, -h * 0.1f, w * 0.4f, h * 0.35f, 0.02f);
      c.FillAndStroke(art::kCream);
      for (int i = 0; i < 6; ++i) {
        c.RoundRect(-w * 0.2f + w * 0.4f * (f32(i) + 0.5f) / 6, h * 0.1f, w * 0.4f / 6, h * 0.08f, 0);
        c.Fill(i % 2 ? art::kCream : art::kCoral);
        cairo_new_path(cr);
      }
    } else {
      c.Polygon({{-w * 0.12f, -h * 0.2f}, {0, h * 0.15f}, {w * 0.12f, -h * 0.2f}});
      c.FillAndStroke(art::Mix(art::kCoral, 0xFFFFFF, 0.1f));
    }
    hillRow(-h * 0.3f, h * 0.05f, art::Darker(hills, 0.3f), f32(h0 % 11));
  };
}

void DescribeCinematic(AnimAssetSpec* desc) {
  const f32 w = desc->width, h = desc->height;
  look::Add(desc, "kPlaceClip");
  look::Picture(desc, "kPlaceClip", 0, 0, w, h, Place(desc->name, w, h));
  Find(desc, "kPlaceClip")->pixelsPerUnit = 128;
  // First, under the backdrop's own clips.
  AnimClipSpec keep = *Find(desc, "kPlaceClip");
  desc->clips.erase(desc->clips.begin() + (Find(desc, "kPlaceClip") - desc->clips.data()));
  desc->clips.insert(desc->clips.begin(), keep);
}

// ---- Pieces without a look of their own ----

enum class Token { Creature, Effect, Pickup, Ground, Hazard, Water, Thing };

Token TokenOf(const std::string& record, const std::string& file) {
  const std::string n = record + " " + file;
  if (Has(n, {"Spike", "Laser", "Lava", "Saw", "Fire", "Acid", "Explod", "Bomb", "Grenade", "Missile", "Turret", "Zap",
              "Blade", "Tar"}))
    return Token::Hazard;
  if (Has(n, {"Water", "water", "Boat", "boat", "Ice", "Bubble", "splash"})) return Token::Water;
  if (Has(n, {"FX", "Fx", "Sparkle", "Trail", "puff", "Puff", "Flame", "Smoke", "Beam", "Star", "Confetti", "Flash",
              "Shrapnel", "Feather", "smack"}))
    return Token::Effect;
  if (Has(n, {"AI", "Monster", "Duck", "cat", "Cat", "Robot", "blob", "Blob", "wozzle", "Hugger", "Horse", "Guard",
              "Spammer", "Toaster", "Soul"}))
    return Token::Creature;
  if (Has(n, {"Gem", "Gold", "Coin", "Key", "Hat", "Yarn", "Pickup", "PowerUp", "Crown", "Cup", "Heart"}))
    return Token::Pickup;
  if (Has(n, {"Block", "Cube", "Bridge", "Platform", "Floater", "Rock", "Grass", "Start", "Exit", "Door", "Cage",
              "Catapult", "Checkpoint", "Spawner", "Fan", "Jet", "Teleport", "Riddle", "Shuffle", "Stable"}))
    return Token::Ground;
  return Token::Thing;
}

ClipArt TokenArt(Token token, u32 seed, f32 w, f32 h) {
  const u32 accents[] = {art::kCoral, art::kSky, art::kLeaf, art::kAmber, art::kPlum, art::kTeal};
  const u32 accent = accents[seed % 6];
  return [=](Canvas& c) {
    const f32 s = std::min(w, h);
    switch (token) {
      case Token::Creature:
        c.Ellipse(0, -s * 0.05f, s * 0.8f, s * 0.7f);
        c.FillAndStroke(accent);
        for (f32 dx : {-0.15f, 0.15f}) {
          c.Ellipse(dx * s, s * 0.05f, s * 0.2f, s * 0.24f);
          c.FillAndStroke(0xFFFFFF, art::kInk, 0.7f);
          c.Ellipse(dx * s + s * 0.03f, s * 0.04f, s * 0.09f, s * 0.11f);
          c.Fill(art::kInk);
        }
        break;
      case Token::Effect:
        for (int r = 3; r >= 1; --r) {
          c.DrawSign(Sign::Star, 0, 0, s * 0.3f * f32(r), art::Mix(accent, 0xFFFFFF, 0.2f * f32(r)));
        }
        break;
      case Token::Pickup: {
        const Sign signs[] = {Sign::Gem, Sign::Star, Sign::Key, Sign::Heart, Sign::Crown};
        c.DrawSign(signs[seed % 5], 0, 0, s * 0.8f, art::kAmber);
        break;
      }
      case Token::Ground:
        // Earth with grass along its top: a block that reads as ground.
        c.RoundRect(0, -s * 0.05f, w * 0.9f, h * 0.8f, s * 0.08f);
        c.FillAndStroke(art::kEarth);
        c.RoundRect(0, h * 0.3f, w * 0.92f, h * 0.2f, s * 0.08f);
        c.FillAndStroke(art::kGrass);
        break;
      case Token::Hazard: {
        // Spikes over a striped base: a hazard.
        std::vector<std::pair<f32, f32>> spikes;
        for (int k = 0; k < 4; ++k) {
          const f32 x = -w * 0.4f + w * 0.8f * f32(k) / 4;
          spikes.emplace_back(x, -h * 0.1f);
          spikes.emplace_back(x + w * 0.1f, h * 0.4f);
        }
        spikes.emplace_back(w * 0.4f, -h * 0.1f);
        c.Polygon(spikes);
        c.FillAndStroke(art::kCream);
        c.RoundRect(0, -h * 0.28f, w * 0.9f, h * 0.36f, s * 0.05f);
        c.FillAndStroke(art::kLava);
        break;
      }
      case Token::Water: {
        c.RoundRect(0, -h * 0.1f, w * 0.9f, h * 0.7f, s * 0.1f);
        c.FillVertical(art::Lighter(art::kWater, 0.2f), art::Darker(art::kWater, 0.2f));
        c.Stroke(art::kInk, 1);
        cairo_t* cr = c.Cr();
        cairo_new_path(cr);
        for (int k = 0; k < 3; ++k) cairo_arc(cr, -w * 0.3f + w * 0.3f * f32(k), h * 0.2f, w * 0.12f, M_PI, 2 * M_PI);
        c.Stroke(0xFFFFFF, 1.2f, 0.8f);
        cairo_new_path(cr);
        break;
      }
      case Token::Thing:
        c.RoundRect(0, 0, w * 0.8f, h * 0.8f, s * 0.2f);
        c.FillAndStroke(accent);
        c.DrawSign(Sign::Question, 0, 0, s * 0.4f, art::kCream);
        break;
    }
  };
}

void DescribePieceToken(const AssetRecordInfo& info, AnimAssetSpec* desc) {
  const Token token = TokenOf(info.name, info.file);
  const f32 w = 0.12f, h = 0.1f;
  look::Add(desc, "kLookClip");
  look::Picture(desc, "kLookClip", 0, 0, w * 1.2f, h * 1.4f, TokenArt(token, NameHash(info.name), w, h));
  AnimClipSpec keep = *Find(desc, "kLookClip");
  desc->clips.erase(desc->clips.begin() + (Find(desc, "kLookClip") - desc->clips.data()));
  desc->clips.insert(desc->clips.begin(), keep);
}

}  // namespace

u32 PuppetActionColour(u32 actionIndex) {
  // Hues a golden angle apart, in two brightnesses, so neighbouring states never look alike.
  return HsvToRgb(f32(actionIndex) * 137.508f, actionIndex % 3 == 2 ? 0.45f : 0.7f, actionIndex % 2 ? 0.72f : 0.95f);
}

void DescribeSceneAsset(const AssetRecordInfo& info, AnimAssetSpec* desc) {
  const std::string name = info.name;
  if (name == "PlayerPiece") {
    DescribePuppet(desc);
    return;
  }
  if (info.kind == AssetKind::Cinematic) {
    // A cinematic with a look of its own (the chapter-complete one) keeps it.
    bool anyPicture = false;
    for (const auto& clip : desc->clips) anyPicture |= !clip.bare;
    if (!anyPicture) DescribeCinematic(desc);
  } else if (!DescribeTallyAsset(info, desc) && !DescribeWorldAsset(info, desc) && !DescribeCreatureAsset(info, desc)) {
    // A piece whose clips show nothing yet gets the token of its kind.
    bool anyPicture = false;
    for (const auto& clip : desc->clips) anyPicture |= !clip.bare;
    if (!anyPicture) DescribePieceToken(info, desc);
  }
}

}  // namespace datagen
