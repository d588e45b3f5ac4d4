// What the describers of the registry's assets share: the interface's texts (for the pictures of
// language clips), finding and adding clips, and placing a clip's picture or showing it on a parent.
#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AnimWriter.h"
#include "ArtKit.h"

namespace datagen {

inline constexpr u32 kArtLanguages = 10;

// The texts of string table A, in UTF-8, in language order (an empty translation is the English).
// The words of the assets' language clips (data/assets/words.tsv), by clip name.
struct ArtTexts {
  std::map<u32, std::array<std::string, kArtLanguages>> a;
  std::map<std::string, std::array<std::string, kArtLanguages>> words;
  // The text in a language; `fallback` when the table has no such row.
  std::string A(u32 id, u32 language, const std::string& fallback = "") const;
  // The word of a language clip; `fallback` when the clip has none.
  std::string Word(const std::string& clip, u32 language, const std::string& fallback = "") const;
};
// Reads both tables under the repository `source`; false with a message when one is missing or
// malformed.
bool LoadArtTexts(const std::filesystem::path& source, ArtTexts* texts, std::string* error);

namespace look {

// How many parts a describer may add to one asset (the clip list is reserved for them first).
constexpr size_t kPartRoom = 1024;

AnimClipSpec* Find(AnimAssetSpec* desc, const std::string& name);
// A clip that no class names (a part of a picture), bare and shown by the root until placed.
// Returns its name; the clip list may move, so callers find clips again by name.
std::string Add(AnimAssetSpec* desc, const std::string& name);
// The clip shows `art` over (w, h) at (x, y) of its parent (no change when the clip is missing).
void Picture(AnimAssetSpec* desc, const std::string& clip, f32 x, f32 y, f32 w, f32 h, ClipArt art);
// A new clip showing `art`, on the parent (empty: the root) in the frames (empty: all).
std::string Part(AnimAssetSpec* desc, const std::string& name, const std::string& parent, std::vector<u16> frames,
                 f32 x, f32 y, f32 w, f32 h, ClipArt art);
// The clip is shown by the parent in those frames (empty: all) at (x, y).
void ShowOn(AnimAssetSpec* desc, const std::string& clip, const std::string& parent, std::vector<u16> frames = {},
            f32 x = 0, f32 y = 0);
// One picture per frame.
void FramePictures(AnimAssetSpec* desc, const std::string& clip, f32 x, f32 y, f32 w, f32 h,
                   std::vector<ClipArt> frames);
// Moves the clip to the end of the list, so it takes its parent's tracks after the others and is
// drawn over them (the track order is the drawing order).
void Raise(AnimAssetSpec* desc, const std::string& clip);
// A small repeatable number 0..1 from two integers (scattering confetti, sparkles and the like).
f32 Hash01(u32 a, u32 b);
// A painter that draws in the view's units on a picture whose middle sits at (x, y) of the view.
ClipArt InView(f32 x, f32 y, std::function<void(art::Canvas&)> paint);
// Frames 0..n-1 as a list.
std::vector<u16> Frames(u16 from, u16 to);
// One picture per frame of a clip, from a function of the frame.
std::vector<ClipArt> PerFrame(u16 frames, std::function<void(art::Canvas&, u16)> draw);

// The pixel density and draw scale of the pieces drawn in a level (a level's camera shows about 1.8
// world units across 1280 pixels).
inline constexpr f32 kWorldPixelsPerUnit = 640;
inline constexpr f32 kWorldDrawScale = 2.0f;
// The asset is drawn in a level at the world's scale.
void SetWorld(AnimAssetSpec* desc);
// The asset is drawn on the screen at `scale`, its pixels as dense as the screen's.
void DrawnAt(AnimAssetSpec* desc, f32 scale);

// A hit area of a menu (cursor units: x -1..1 across the 16:9 view, y -1..1, y up).
struct Area {
  f32 left, right, top, bottom;
};
// The area in the units of an asset drawn at `scale` at the view's centre.
struct Box {
  f32 x, y, w, h;
};
Box ToAsset(const Area& a, f32 scale);

}  // namespace look
}  // namespace datagen
