// Arranges the backgrounds and the player puppet of the registry's animation set:
//
// - A background pattern is the root clip's tracks, one per parallax layer: round and pointed shapes
//   with room between them for the gradient behind, each labelled with its layer. The layer the piece
//   tints is near white, so it shows the tint itself.
// - The player puppet: the main clip has one frame per player state and shows, in each frame, the
//   action clip that state selects, so a puppet changes its look with its state; every action clip
//   has a colour of its own and is labelled with its name and its states. The idle pose carries the
//   head (its track 4), the head one face clip per head shape, and the user-face clip one picture per
//   frame (those pictures are replaced by players' face pictures). Wings, weapon and the lobby
//   pop-up sit around the body; their frames are labelled.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "AnimWriter.h"
#include "AssetsScene.h"
#include "Pieces/AssetRegistry.h"
#include "Pieces/PlayerPiece.h"

namespace datagen {
namespace {

AnimClipSpec* FindClip(AnimAssetSpec* desc, const std::string& name) {
  for (auto& clip : desc->clips)
    if (clip.name == name) return &clip;
  return nullptr;
}

// The tracks a clip has of its own before its children's: its picture, and its frame marker when it
// has frames but no picture per frame.
i32 OwnTracks(const AnimClipSpec& clip) { return clip.frameLabels.empty() && clip.frames > 1 ? 2 : 1; }

void Place(AnimClipSpec* clip, f32 x, f32 y, f32 w, f32 h) {
  if (!clip) return;
  clip->offsetX = x;
  clip->offsetY = y;
  clip->width = w;
  clip->height = h;
}

std::vector<std::string> NumberedLabels(const std::string& prefix, u32 count) {
  std::vector<std::string> labels;
  for (u32 i = 0; i < count; ++i) labels.push_back(prefix + std::to_string(i));
  return labels;
}

// "kWalkClip" -> "Walk".
std::string ShortName(const std::string& clip) {
  std::string name = clip.substr(clip[0] == 'k' ? 1 : 0);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, "Clip") == 0) name.resize(name.size() - 4);
  return name;
}

u32 HsvToRgb(f32 hue, f32 s, f32 v) {
  const f32 h = std::fmod(hue, 360.0f) / 60.0f;
  const f32 c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1)), m = v - c;
  f32 r = 0, g = 0, b = 0;
  switch (int(h)) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  auto to8 = [&](f32 f) { return u32(std::lround((f + m) * 255.0f)); };
  return (to8(r) << 16) | (to8(g) << 8) | to8(b);
}

// ---- Backgrounds ----

void DescribeBackground(const AssetRecordInfo& info, AnimAssetSpec* desc) {
  const std::string name = info.name;
  if (name == "BackgroundNonePiece") return;  // drawn as its gradient alone
  std::vector<AnimClipSpec*> layers;
  for (auto& clip : desc->clips)
    if (clip.parent.empty()) layers.push_back(&clip);
  if (name == "BackgroundWallpaperPiece" || name == "BackgroundPlainPiece") {
    // One picture: a backing over the whole asset and the pattern on it.
    for (size_t i = 0; i < layers.size(); ++i) {
      const f32 k = i == 0 ? 1.0f : 0.5f;
      Place(layers[i], 0, 0, desc->width * k, desc->height * k);
      layers[i]->shape = i == 0 ? AnimShape::Rect : AnimShape::Diamond;
      layers[i]->label = desc->name + "\n" + (i == 0 ? "backing" : "pattern");
    }
    return;
  }
  // Parallax layers side by side, each well inside its own column, so the gradient shows around them.
  const u32 count = u32(layers.size());
  const f32 column = desc->width / f32(count ? count : 1);
  for (u32 i = 0; i < count; ++i) {
    AnimClipSpec* layer = layers[i];
    const f32 x = -desc->width / 2 + column * (f32(i) + 0.5f);
    const f32 y = (i % 2 == 0 ? 0.25f : -0.25f) * desc->height;
    Place(layer, x, y, column * 0.7f, desc->height * 0.4f);
    layer->shape = i % 2 == 0 ? AnimShape::Ellipse : AnimShape::Diamond;
    layer->label = desc->name + "\nlayer " + std::to_string(i);
    // The pattern classes tint layer 1; a light layer shows the tint plainly.
    layer->colour = PatternLayerColour(i, i == 1 && name != "BackgroundSpikeSkullPiece");
  }
}

}  // namespace

u32 PatternLayerColour(u32 layer, bool tinted) {
  return tinted ? 0xF0F0F0 : HsvToRgb(f32(layer) * 72 + 20, 0.6f, 0.85f);
}

u32 PuppetActionColour(u32 actionIndex) {
  // Hues a golden angle apart, in two brightnesses, so neighbouring states never look alike.
  return HsvToRgb(f32(actionIndex) * 137.508f, actionIndex % 3 == 2 ? 0.45f : 0.7f, actionIndex % 2 ? 0.72f : 0.95f);
}

void DescribeSceneAsset(const AssetRecordInfo& info, AnimAssetSpec* desc) {
  if (info.kind == AssetKind::Background)
    DescribeBackground(info, desc);
  else if (std::string(info.name) == "PlayerPiece")
    DescribePuppet(desc);
}

}  // namespace datagen
