// Writer of animation files (AnimFiles/<name>.baf), their clip-settings texts (AnimFiles/<name>.txt)
// and the settings-text pack (txtfiles.pak). Record layouts come from Core/FlashFormat.h, the
// same declaration the game's reader uses. Output is deterministic: the same description always
// gives the same bytes.
//
// Two levels:
//
// 1. AnimAssetSpec: one table row gives one file. An asset is a name, a frame rate and a list of
//    named clips, each with its frame count, whether it starts playing and looping, a colour, a
//    shape and a label. WriteAnimAsset lays the clips out and writes the .baf and the .txt in one
//    call, and adds the settings text to the pack that the TextPack step writes at the end of the
//    run (GlobalTextPack). Example, for the registry's generator:
//
//        datagen::AnimAssetSpec door;
//        door.name = "Door";
//        door.clips = {{.name = "kMainClip", .frames = 1},
//                      {.name = "kDoorOpeningClip", .frames = 12, .colour = 0x3070C0},
//                      {.name = "kLockStatesClip", .frames = 4, .frameLabels = {"open", "1", "2", "3"}}};
//        if (!datagen::WriteAnimAsset(ctx.out, door)) return false;
//
//    Layout of a written asset: clip ids 1.. in the order of `clips` (the root clip 0 is made by
//    the writer), image ids after the clips. Each clip that has no `parent` is shown on its own
//    track of the root clip; a clip with a `parent` is shown on a track of that clip instead. A clip
//    shows its picture: `art` (drawn with the art kit), one picture per frame with `frameArt`, or
//    else a solid shape labelled "<asset>" / "<clip>" (or its `label`), one labelled image per frame
//    with `frameLabels`. With `marker`, a small square steps across its frames so a person can tell
//    which frame is on screen (animview's test assets). `offset` places a clip relative to its
//    parent, in world units (y up).
//
//    Track layout: a clip's own tracks come first (its picture, then its frame marker when it has
//    one and more than one frame), then one track per child, in the order of `clips`. Three options
//    change that for a clip whose user picks tracks by number (a bar drawn one track at a time):
//    - `bare`: the clip has no label image and no marker of its own; its tracks are its children.
//    - `track`: the child is shown on that track of its parent (counted from 0, own tracks
//      included). Children without one take the lowest tracks left free, in order.
//    - `shownIn`: the child is shown only in these frames of its parent; the track shows nothing in
//      the others. Two children may share a track when both list frames and no frame twice. With
//      `shownAt` the child moves from frame to frame (a pointer that follows the selection).
//    Every track from the parent's own ones up to the highest one used must hold a child.
//
// 2. AnimFileDesc: the file's own records (file units, file y down), for tests and for assets that
//    need exact keys. BuildAnimData gives the inflated bytes (raw pixels stored packed, kind 4),
//    PackAnimFile the .baf bytes.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core/Types.h"

namespace art {
class Canvas;
}

namespace datagen {

// ---- Records as stored ----

struct AnimKeyDesc {
  u16 startFrame = 0;
  u16 character = 0;       // 0 nothing, else a clip id or an image id
  u8 placement = 0;        // 0 inherit, 1 full matrix, 2 translation only
  u32 colour = 0xFFFFFFFF; // renderer colour layout (alpha in the low byte); all ones = inherit
  f32 a = 1, b = 0, tx = 0, c = 0, d = 1, ty = 0;  // file units, file y down
};

struct AnimTrackDesc {
  u16 reserved = 0;
  std::vector<AnimKeyDesc> keys;
};

struct AnimClipDesc {
  u16 id = 0;
  u16 frameCount = 1;
  u16 layer = 0;  // 4 marks an attachment clip
  std::vector<AnimTrackDesc> tracks;
};

struct AnimImageDesc {
  // 1 raw pixels (B, G, R, A, top row first, premultiplied; the file holds them packed), 3 a held
  // PNG file
  u32 kind = 1;
  u16 id = 0;
  i32 xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // file units
  u32 width = 0, height = 0;                   // pixels
  std::vector<u8> data;                        // kind 1: width x height x 4 bytes; kind 3: the file
};

struct AnimFileDesc {
  std::vector<AnimImageDesc> images;
  std::vector<AnimClipDesc> clips;
  std::vector<std::pair<i32, std::string>> names;  // clip id, name (at most 63 characters)
  i32 frameXMin = 0, frameXMax = 0, frameYMin = 0, frameYMax = 0;  // file units
  f32 frameRate = 30;
};

// The inflated data: header, images, clips, tracks, keys, names, pixel data, in that order.
// Returns false (and leaves *out empty) when a count or a name does not fit its field.
bool BuildAnimData(const AnimFileDesc& desc, std::vector<u8>* out);
// The .baf bytes of inflated data: u32 size, then the zlib stream (the records at best compression,
// the packed image data after them stored as it is).
std::vector<u8> PackAnimFile(const std::vector<u8>& inflated);

// ---- Settings texts and the pack ----

struct ClipSetting {
  std::string clip;
  bool playing = false;
  bool loop = false;
};
// One record per line: "<clip> on|off loop|once".
std::string BuildSettingsText(const std::vector<ClipSetting>& settings);

// Collects settings texts and builds txtfiles.pak: entries sorted by name, names upper-cased.
class TextPackWriter {
 public:
  // name is the text's file name, e.g. "hub1_bg.txt"; false when it has 64 characters or more.
  // A second text under the same (upper-cased) name replaces the first.
  bool Add(const std::string& name, const std::string& text);
  std::vector<u8> Build() const;
  size_t Count() const { return m_Texts.size(); }
  void Clear() { m_Texts.clear(); }

 private:
  std::vector<std::pair<std::string, std::string>> m_Texts;
};
// The pack of this run; the TextPack step writes it after every asset step.
TextPackWriter& GlobalTextPack();

// ---- One asset from a table row ----

enum class AnimShape { Rect, Ellipse, Frame, Diamond };

// Draws a clip's picture on a canvas over the clip's area (see ArtKit.h).
using ClipArt = std::function<void(::art::Canvas&)>;

struct AnimClipSpec {
  std::string name{};                 // "kMainClip"
  u16 frames = 1;
  bool playing = false;             // settings text: "on" / "off"
  bool loop = false;                // settings text: "loop" / "once"
  u32 colour = 0;                   // 0xRRGGBB; 0 picks one from the clip's name
  AnimShape shape = AnimShape::Rect;
  std::string label{};                // empty: "<asset>" and "<clip>" on two lines; '\n' breaks lines
  std::vector<std::string> frameLabels{};  // one image per frame when not empty (missing ones repeat the last)
  std::string parent{};               // empty: shown by the root clip
  f32 offsetX = 0, offsetY = 0;     // world units from the parent's origin, y up
  f32 width = 0, height = 0;        // world units; 0 takes the asset's size
  u16 layer = 0;                    // 4 marks an attachment clip
  bool bare = false;                // no label image or marker tracks of its own
  i32 track = -1;                   // track of the parent that shows it; -1: the next one free
  std::vector<u16> shownIn{};       // frames of the parent that show it; empty: every frame
  ClipArt art{};                    // the clip's picture, drawn instead of the shape and label
  std::vector<ClipArt> frameArt{};  // one picture per frame (an empty one repeats the one before)
  bool marker = false;              // a small square stepping across the frames (for animview)
  // With shownIn: where the child sits in each of those frames (world units from the parent's
  // origin, y up, one pair per frame of shownIn); empty: at its offset in all of them.
  std::vector<std::pair<f32, f32>> shownAt{};
  f32 pixelsPerUnit = 0;            // the resolution of its pictures; 0 takes the asset's
  // Further parents that show the clip too, each on a track of its own (a pointer shared by the
  // dialogs of one board, the head every pose wears).
  struct AlsoShown {
    std::string parent;
    f32 x = 0, y = 0;
    std::vector<u16> shownIn{};
    std::vector<std::pair<f32, f32>> shownAt{};
  };
  std::vector<AlsoShown> alsoShownBy{};
};

struct AnimAssetSpec {
  std::string name{};                 // file name without folder and suffix
  f32 frameRate = 30;
  f32 width = 0.5f, height = 0.25f; // default clip size in world units
  f32 pixelsPerUnit = 256;          // image resolution (each side clamped to 8..2048 pixels)
  f32 drawScale = 1;                // the scale the asset is drawn at through the screen camera (line weight)
  std::vector<AnimClipSpec> clips{};
};

// Lays out the asset as described above. False when a clip's name repeats, its parent is unknown
// or forms a cycle, a track or a frame of `shownIn` does not fit its parent, two clips claim one
// track in one frame (or one of them in every frame), a track below the highest one is left empty,
// or the records do not fit their fields.
bool BuildAnimAsset(const AnimAssetSpec& desc, AnimFileDesc* file, std::vector<ClipSetting>* settings);
// Writes <gameData>/AnimFiles/<name>.baf and <name>.txt and adds the text to `pack`.
bool WriteAnimAsset(const std::filesystem::path& gameData, const AnimAssetSpec& desc,
                    TextPackWriter* pack = &GlobalTextPack());
// Reads an asset description from JSON text (the format of data/anims/*.json); false with a
// message in *error on a malformed description.
bool ParseAnimAssetJson(const std::string& text, AnimAssetSpec* desc, std::string* error);

// ---- Images ----

// A solid shape of the colour filling w x h pixels, with the label drawn centred over it in black
// or white (whichever reads better), as kind-1 pixels. Labels use DejaVu Sans through FreeType.
std::vector<u8> DrawLabelImage(u32 width, u32 height, AnimShape shape, u32 rgb, const std::string& label);
// PNG bytes of kind-1 pixels for kind-3 images, holding the same premultiplied values (the texture
// loader copies them unchanged); empty on failure.
std::vector<u8> EncodePng(u32 width, u32 height, const std::vector<u8>& pixels);

}  // namespace datagen
