// Writer of animation files, clip-settings texts and the settings-text pack (see AnimWriter.h).
#include "AnimWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

#include "ArtKit.h"
#include "Core/FlashFormat.h"

namespace datagen {

namespace F = FlashFormat;

namespace {

// Offsets of a block of `count` records of `size` bytes appended at the end of `out`.
u32 Append(std::vector<u8>* out, size_t bytes) {
  // The offset is handed back, not a pointer, because the resize may move the buffer. Callers work
  // out their pointers from data() again after each call. The new bytes are zero, so fields that
  // are never written read as 0.
  u32 at = u32(out->size());
  out->resize(out->size() + bytes, 0);
  return at;
}

bool FitsU16(size_t n) { return n <= 0xFFFF; }

// Writes a file only when its bytes differ, so a repeated run leaves the data set untouched.
bool WriteIfChanged(const std::filesystem::path& path, const void* data, size_t size) {
  // The error is dropped here: if the folder could not be made, opening the file below fails and
  // the function returns false.
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  {
    std::ifstream in(path, std::ios::binary);
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that does not exist leaves the stream failed, so it is not mistaken for an equal file
    // of zero bytes. An asset without clips has an empty settings text, and that file still has to
    // be created.
    if (in.good() || in.eof())
      if (old.size() == size && std::equal(old.begin(), old.end(), static_cast<const char*>(data))) return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  return bool(out);
}

// Changes only a to z, whatever the locale, and keeps the length, so a length checked before the
// call still holds after it.
std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return u;
}

}  // namespace

// Sizes are checked before a byte is laid out, and the work is done in a local buffer that is
// moved to *out at the very end, so a failed compression also leaves *out empty.
bool BuildAnimData(const AnimFileDesc& desc, std::vector<u8>* out) {
  out->clear();
  if (!FitsU16(desc.images.size()) || !FitsU16(desc.clips.size()) || !FitsU16(desc.names.size())) return false;
  for (const auto& clip : desc.clips) {
    if (!FitsU16(clip.tracks.size())) return false;
    for (const auto& track : clip.tracks)
      if (!FitsU16(track.keys.size())) return false;
  }
  // The name must be strictly shorter than its field: the copy below writes no terminator and
  // relies on the zero fill from Append to end the text.
  for (const auto& name : desc.names)
    if (name.second.size() >= F::kNameLength) return false;
  // The product is taken in 64 bits. In 32 bits a 65536 x 65536 image would wrap to 0 and match an
  // empty data vector.
  for (const auto& image : desc.images)
    if (image.kind == F::kImageKindPixels && image.data.size() != u64(image.width) * image.height * F::kBytesPerPixel)
      return false;

  std::vector<u8> data(F::kHeaderSize, 0);
  // This pointer is good only until the first Append below; later header fields go through
  // data.data() again.
  u8* h = data.data();
  F::WriteU16(h + F::kHeaderImageCount, u16(desc.images.size()));
  F::WriteU16(h + F::kHeaderClipCount, u16(desc.clips.size()));
  F::WriteU16(h + F::kHeaderNameCount, u16(desc.names.size()));
  F::WriteI32(h + F::kHeaderFrameXMin, desc.frameXMin);
  F::WriteI32(h + F::kHeaderFrameXMax, desc.frameXMax);
  F::WriteI32(h + F::kHeaderFrameYMin, desc.frameYMin);
  F::WriteI32(h + F::kHeaderFrameYMax, desc.frameYMax);
  F::WriteF32(h + F::kHeaderFrameRate, desc.frameRate);

  // Both tables get their room first and are filled in later, since the offsets their records hold
  // are known only once tracks, keys and pixels have been appended.
  u32 images = Append(&data, desc.images.size() * F::kImageSize);
  u32 clips = Append(&data, desc.clips.size() * F::kClipSize);
  F::WriteU32(data.data() + F::kHeaderImageOffset, images);
  F::WriteU32(data.data() + F::kHeaderClipOffset, clips);

  for (size_t i = 0; i < desc.clips.size(); ++i) {
    const AnimClipDesc& clip = desc.clips[i];
    // A clip's tracks lie side by side, followed by the keys of each track in turn. A clip with
    // two tracks of 3 and 1 keys gives two track records, then 3 keys, then 1 key, and only then
    // the next clip's tracks.
    u32 tracks = Append(&data, clip.tracks.size() * F::kTrackSize);
    u8* c = data.data() + clips + i * F::kClipSize;
    F::WriteU16(c + F::kClipId, clip.id);
    F::WriteU16(c + F::kClipFrameCount, clip.frameCount);
    F::WriteU16(c + F::kClipLayer, clip.layer);
    F::WriteU16(c + F::kClipTrackCount, u16(clip.tracks.size()));
    F::WriteU32(c + F::kClipTrackOffset, tracks);
    for (size_t t = 0; t < clip.tracks.size(); ++t) {
      const AnimTrackDesc& track = clip.tracks[t];
      // This may move the buffer, so the clip's record is finished before the loop starts and the
      // track pointer is taken after the call.
      u32 keys = Append(&data, track.keys.size() * F::kKeySize);
      u8* tr = data.data() + tracks + t * F::kTrackSize;
      F::WriteU16(tr + F::kTrackReserved, track.reserved);
      F::WriteU16(tr + F::kTrackKeyCount, u16(track.keys.size()));
      F::WriteU32(tr + F::kTrackKeyOffset, keys);
      for (size_t k = 0; k < track.keys.size(); ++k) {
        const AnimKeyDesc& key = track.keys[k];
        u8* p = data.data() + keys + k * F::kKeySize;
        F::WriteU16(p + F::kKeyStartFrame, key.startFrame);
        F::WriteU16(p + F::kKeyCharacter, key.character);
        p[F::kKeyPlacement] = key.placement;
        F::WriteU32(p + F::kKeyColour, key.colour);
        F::WriteF32(p + F::kKeyA, key.a);
        F::WriteF32(p + F::kKeyB, key.b);
        F::WriteF32(p + F::kKeyTx, key.tx);
        F::WriteF32(p + F::kKeyC, key.c);
        F::WriteF32(p + F::kKeyD, key.d);
        F::WriteF32(p + F::kKeyTy, key.ty);
      }
    }
  }

  u32 names = Append(&data, desc.names.size() * F::kNameEntrySize);
  F::WriteU32(data.data() + F::kHeaderNameOffset, names);
  for (size_t i = 0; i < desc.names.size(); ++i) {
    u8* n = data.data() + names + i * F::kNameEntrySize;
    F::WriteI32(n + F::kNameClipId, desc.names[i].first);
    std::memcpy(n + F::kNameText, desc.names[i].second.data(), desc.names[i].second.size());
  }

  // Image data has to come last. PackAnimFile stores everything from the first packed image onward
  // without compression, so a table placed after it would be stored that way too.
  for (size_t i = 0; i < desc.images.size(); ++i) {
    const AnimImageDesc& image = desc.images[i];
    // Raw pixels are stored packed, in the form the renderer keeps them until a bind needs them.
    u32 kind = image.kind;
    std::vector<u8> packed;
    if (kind == F::kImageKindPixels && !image.data.empty()) {
      // zlib reads room as the capacity of the buffer and sets it to the bytes used, hence the
      // second resize after the call.
      uLongf room = compressBound(uLong(image.data.size()));
      packed.resize(room);
      if (compress2(packed.data(), &room, image.data.data(), uLong(image.data.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
      packed.resize(room);
      kind = F::kImageKindPacked;
    }
    // Kinds other than raw pixels go into the file unchanged. An image without pixels is not
    // compressed and keeps the raw kind.
    const std::vector<u8>& bytes = kind == F::kImageKindPacked ? packed : image.data;
    u32 at = Append(&data, bytes.size());
    if (!bytes.empty()) std::memcpy(data.data() + at, bytes.data(), bytes.size());
    u8* p = data.data() + images + i * F::kImageSize;
    F::WriteU32(p + F::kImageKind, kind);
    F::WriteU16(p + F::kImageId, image.id);
    F::WriteI32(p + F::kImageXMin, image.xMin);
    F::WriteI32(p + F::kImageXMax, image.xMax);
    F::WriteI32(p + F::kImageYMin, image.yMin);
    F::WriteI32(p + F::kImageYMax, image.yMax);
    F::WriteU32(p + F::kImageWidth, image.width);
    F::WriteU32(p + F::kImageHeight, image.height);
    // The raw kind is left only on an image with no bytes, so 0 is its true size as well.
    F::WriteU32(p + F::kImageFileSize, kind == F::kImageKindPixels ? 0 : u32(bytes.size()));
    F::WriteU32(p + F::kImageDataOffset, at);
  }
  *out = std::move(data);
  return true;
}

std::vector<u8> PackAnimFile(const std::vector<u8>& inflated) {
  // The records squeeze well; the image data that follows them is packed already, so it is stored
  // as it is, which makes the loader's inflate of it a copy. Where the image data starts comes from
  // the image records (their data offsets); data that is not the layout's is squeezed whole.
  size_t stored = inflated.size();
  if (inflated.size() >= F::kHeaderSize) {
    const u32 count = F::ReadU16(inflated.data() + F::kHeaderImageCount);
    const u32 table = F::ReadU32(inflated.data() + F::kHeaderImageOffset);
    if (F::InRange(inflated.size(), table, count, F::kImageSize))
      for (u32 i = 0; i < count; ++i) {
        const u8* rec = inflated.data() + table + i * F::kImageSize;
        const u32 at = F::ReadU32(rec + F::kImageDataOffset);
        // The lowest offset wins. With packed images at 900, 1500 and 4000 in 5000 bytes, the
        // first 900 bytes are compressed and the other 4100 are stored.
        if (F::ReadU32(rec + F::kImageKind) == F::kImageKindPacked && at < stored) stored = at;
      }
  }
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) return {};
  // The level changes in the middle of the stream, which ends a block early, so 64 bytes are added
  // to zlib's bound. If the room still ran out, the finishing call would not report the end of the
  // stream and the result would be empty.
  std::vector<u8> file(F::kFilePrefixSize + deflateBound(&z, uLong(inflated.size())) + 64);
  F::WriteU32(file.data(), u32(inflated.size()));
  z.next_out = file.data() + F::kFilePrefixSize;
  z.avail_out = uInt(file.size() - F::kFilePrefixSize);
  z.next_in = const_cast<Bytef*>(inflated.data());
  z.avail_in = uInt(stored);
  bool ok = deflate(&z, Z_NO_FLUSH) == Z_OK && z.avail_in == 0;
  // zlib may still hold input from the first call. Changing the level makes it compress that input
  // at the old level first, so the split stays where it was computed.
  ok = ok && deflateParams(&z, Z_NO_COMPRESSION, Z_DEFAULT_STRATEGY) == Z_OK;
  z.next_in = const_cast<Bytef*>(inflated.data() + stored);
  // When nothing is to be stored this span is empty and the finishing call only closes the stream.
  z.avail_in = uInt(inflated.size() - stored);
  ok = ok && deflate(&z, Z_FINISH) == Z_STREAM_END;
  const size_t written = file.size() - F::kFilePrefixSize - z.avail_out;
  // Runs before the result is tested, so the zlib state is released on failure too.
  deflateEnd(&z);
  if (!ok) return {};
  file.resize(F::kFilePrefixSize + written);
  return file;
}

// A clip "kDoor" that plays and does not loop gives "kDoor on once" and a CR LF pair.
// WriteIfChanged opens files in binary mode, so the line ends reach the disk as written here.
std::string BuildSettingsText(const std::vector<ClipSetting>& settings) {
  std::string text;
  for (const auto& s : settings) {
    text += s.clip;
    text += s.playing ? " on" : " off";
    text += s.loop ? " loop\r\n" : " once\r\n";
  }
  return text;
}

bool TextPackWriter::Add(const std::string& name, const std::string& text) {
  if (name.empty() || name.size() >= F::kPackNameLength) return false;
  std::string key = Upper(name);
  // Replacing the text in place keeps each upper-cased name unique, which Build relies on for its
  // order.
  for (auto& entry : m_Texts)
    if (entry.first == key) {
      entry.second = text;
      return true;
    }
  m_Texts.emplace_back(key, text);
  return true;
}

std::vector<u8> TextPackWriter::Build() const {
  auto sorted = m_Texts;
  // Sorts a copy, so Build can run at any time and more texts can be added afterwards. Names are
  // unique, so the texts never decide the order.
  std::sort(sorted.begin(), sorted.end());
  std::vector<u8> pack(F::kPackHeaderSize + sorted.size() * F::kPackEntrySize, 0);
  F::WriteU32BE(pack.data(), u32(sorted.size()));
  for (size_t i = 0; i < sorted.size(); ++i) {
    // The offset counts from the start of the pack, not from the end of the entry table. The entry
    // pointer is taken after the insert because the insert may move the buffer.
    u32 at = u32(pack.size());
    pack.insert(pack.end(), sorted[i].second.begin(), sorted[i].second.end());
    u8* e = pack.data() + F::kPackHeaderSize + i * F::kPackEntrySize;
    F::WriteU32BE(e + F::kPackEntryOffset, at);
    F::WriteU32BE(e + F::kPackEntrySizeField, u32(sorted[i].second.size()));
    std::memcpy(e + F::kPackEntryName, sorted[i].first.data(), sorted[i].first.size());
  }
  return pack;
}

TextPackWriter& GlobalTextPack() {
  // Created on the first call and shared by every caller in the process; WriteAnimAsset uses it
  // when no pack is passed.
  static TextPackWriter pack;
  return pack;
}

namespace {

constexpr f32 U = F::kUnitsPerWorldUnit;

// A colour of its own for every name: hue from a hash of the name, fixed saturation and value.
u32 ColourFromName(const std::string& name) {
  u32 h = 2166136261u;
  // This is the FNV-1a hash. Reading the characters as unsigned gives the same colour on platforms
  // where char is signed.
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  // Hue runs from 0 to just under 6, one step for each sixth of the colour circle. A remainder of
  // 90 gives hue 1.5, so case 1 applies: cc is 0.495, x is 0.2475 and m is 0.405, which makes red
  // 0.6525, green 0.9 and blue 0.405.
  f32 hue = f32(h % 360u) / 60.0f, s = 0.55f, v = 0.9f;
  f32 cc = v * s, x = cc * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - cc;
  f32 r = 0, g = 0, b = 0;
  switch (int(hue)) {
    case 0: r = cc, g = x; break;
    case 1: r = x, g = cc; break;
    case 2: g = cc, b = x; break;
    case 3: g = x, b = cc; break;
    case 4: r = x, b = cc; break;
    default: r = cc, b = x; break;
  }
  auto to8 = [&](f32 f) { return u32(std::lround((f + m) * 255.0f)); };
  return (to8(r) << 16) | (to8(g) << 8) | to8(b);
}

u32 PixelsFor(f32 worldSize, f32 pixelsPerUnit) {
  long px = std::lround(worldSize * pixelsPerUnit);
  // At 256 pixels per unit, 0.5 units give 128 pixels, 0.01 units round to 3 and are raised to 8,
  // and 10 units are cut from 2560 to 2048. Only the resolution is limited; the image's rectangle
  // in file units keeps its size.
  return u32(std::clamp(px, 8L, 2048L));
}

i32 FileUnits(f32 world) { return i32(std::lround(world * U)); }

}  // namespace

// Works in stages: check names and parents, make each clip's own picture tracks, collect every
// place a clip is shown, then give those places tracks and keys. A false return can leave *file
// and *settings partly filled, so callers must drop them.
bool BuildAnimAsset(const AnimAssetSpec& desc, AnimFileDesc* file, std::vector<ClipSetting>* settings) {
  *file = AnimFileDesc{};
  settings->clear();
  const size_t n = desc.clips.size();
  if (n + 1 > 0xFFFF) return false;

  // Maps a name to its position in desc.clips; the clip's id in the file is that position plus 1.
  // A repeated name fails to insert and ends the build.
  std::map<std::string, size_t> index;
  for (size_t i = 0; i < n; ++i)
    if (desc.clips[i].name.empty() || !index.emplace(desc.clips[i].name, i).second) return false;
  // Parents must exist and must not lead back to the clip itself.
  std::vector<i64> parent(n, -1);
  for (size_t i = 0; i < n; ++i) {
    const AnimClipSpec& c = desc.clips[i];
    if (!c.shownAt.empty() && c.shownAt.size() != c.shownIn.size()) return false;
    if (c.parent.empty()) continue;
    auto it = index.find(c.parent);
    if (it == index.end()) return false;
    parent[i] = i64(it->second);
  }
  for (size_t i = 0; i < n; ++i) {
    // The step count ends walks that enter a loop not containing the starting clip. If A hangs on
    // B, and B and C hang on each other, the walk from A never meets A again, but it takes more
    // steps than there are clips.
    size_t steps = 0;
    for (i64 p = parent[i]; p >= 0; p = parent[size_t(p)])
      if (size_t(p) == i || ++steps > n) return false;
  }

  file->frameRate = desc.frameRate;
  file->frameXMin = 0;
  file->frameXMax = FileUnits(desc.width);
  file->frameYMin = 0;
  file->frameYMax = FileUnits(desc.height);
  const f32 hw = f32(file->frameXMax - file->frameXMin) / 2, hh = f32(file->frameYMax - file->frameYMin) / 2;

  // Clip 0 is the root; named clips take ids 1..n; images follow.
  file->clips.resize(n + 1);
  file->clips[0].id = 0;
  file->clips[0].frameCount = 1;
  // Clips and images share one range of ids: with 3 clips the images start at 4. The counter is
  // wider than the stored id, so running past 16 bits is caught at the end instead of wrapping
  // unseen.
  u32 nextImage = u32(n + 1);
  const f32 screenPx = art::ScreenPixels(desc.drawScale);
  // Returns the id of a picture centred on the clip's origin. With a painter, the shape, colour
  // and label are ignored. The pixels are drawn before the search for an equal picture, since they
  // are part of the comparison.
  auto newImage = [&](f32 w, f32 h, AnimShape shape, u32 rgb, const std::string& label,
                      const ClipArt* painter = nullptr, f32 ppu = 0) -> u16 {
    AnimImageDesc image;
    image.kind = F::kImageKindPixels;
    image.id = u16(nextImage);
    image.xMin = -FileUnits(w / 2);
    image.xMax = FileUnits(w / 2);
    image.yMin = -FileUnits(h / 2);
    image.yMax = FileUnits(h / 2);
    image.width = PixelsFor(w, ppu > 0 ? ppu : desc.pixelsPerUnit);
    image.height = PixelsFor(h, ppu > 0 ? ppu : desc.pixelsPerUnit);
    image.data = painter ? art::Paint(image.width, image.height, w, h, screenPx, *painter)
                         : DrawLabelImage(image.width, image.height, shape, rgb, label);
    // A picture the asset holds already is shown from the same image (one texture, so the
    // renderer can draw its copies together).
    for (const AnimImageDesc& held : file->images)
      if (held.kind == image.kind && held.xMin == image.xMin && held.xMax == image.xMax && held.yMin == image.yMin &&
          held.yMax == image.yMax && held.width == image.width && held.height == image.height && held.data == image.data)
        return held.id;
    // The counter moves only when a picture is kept, so reusing one leaves no gap in the ids.
    ++nextImage;
    file->images.push_back(std::move(image));
    return file->images.back().id;
  };

  // One marker image serves every clip: a small dark square.
  u16 marker = 0;
  const f32 markerSize = std::min(desc.width, desc.height) * 0.16f;

  for (size_t i = 0; i < n; ++i) {
    const AnimClipSpec& cs = desc.clips[i];
    AnimClipDesc& clip = file->clips[i + 1];
    clip.id = u16(i + 1);
    clip.frameCount = cs.frames;
    clip.layer = cs.layer;
    const f32 w = cs.width > 0 ? cs.width : desc.width, h = cs.height > 0 ? cs.height : desc.height;
    const u32 rgb = cs.colour ? cs.colour : ColourFromName(desc.name + "/" + cs.name);

    file->names.emplace_back(i32(i + 1), cs.name);
    settings->push_back({cs.name, cs.playing, cs.loop});
    // The name and the settings line are recorded first, because a bare clip still needs both. It
    // leaves with no tracks, so its children are numbered from 0.
    if (cs.bare) continue;

    AnimTrackDesc face;
    if (!cs.frameArt.empty()) {
      const ClipArt* last = nullptr;
      for (u32 f = 0; f < std::max<u32>(cs.frames, 1); ++f) {
        // Five frames with art for frames 0 and 2 only give keys at 0 and 2; the other frames go
        // on showing the picture before them. If the list begins with empty entries, there is no
        // key until the first one that draws.
        const ClipArt* painter = f < cs.frameArt.size() && cs.frameArt[f] ? &cs.frameArt[f] : last;
        if (!painter || painter == last) continue;
        last = painter;
        AnimKeyDesc key;
        key.startFrame = u16(f);
        key.character = newImage(w, h, cs.shape, rgb, "", painter, cs.pixelsPerUnit);
        face.keys.push_back(key);
      }
    } else if (cs.art) {
      AnimKeyDesc key;
      key.character = newImage(w, h, cs.shape, rgb, "", &cs.art, cs.pixelsPerUnit);
      face.keys.push_back(key);
    } else if (!cs.frameLabels.empty()) {
      std::string last;
      for (u32 f = 0; f < std::max<u32>(cs.frames, 1); ++f) {
        const std::string& text = f < cs.frameLabels.size() ? cs.frameLabels[f] : cs.frameLabels.back();
        // Labels "open", "1", "1" give keys at frames 0 and 1 only. Frame 0 is exempt because an
        // empty first label would otherwise equal the initial value and get no key.
        if (f > 0 && text == last) continue;
        last = text;
        AnimKeyDesc key;
        key.startFrame = u16(f);
        key.character = newImage(w, h, cs.shape, rgb, text);
        face.keys.push_back(key);
      }
    } else {
      AnimKeyDesc key;
      key.character = newImage(w, h, cs.shape, rgb, cs.label.empty() ? desc.name + "\n" + cs.name : cs.label);
      face.keys.push_back(key);
    }
    clip.tracks.push_back(std::move(face));

    // More than one frame is required because the position below divides by the frame count less
    // one.
    if (cs.marker && cs.frameLabels.empty() && cs.frameArt.empty() && cs.frames > 1) {
      if (!marker) marker = newImage(markerSize, markerSize, AnimShape::Rect, 0x303030, "");
      AnimTrackDesc steps;
      const f32 travel = w - markerSize;
      for (u32 f = 0; f < cs.frames; ++f) {
        AnimKeyDesc key;
        key.startFrame = u16(f);
        key.character = marker;
        key.placement = F::kPlaceTranslate;
        // The marker's centre travels so that its edges just reach the clip's sides. A clip 0.5
        // wide with a 0.04 marker and 3 frames puts it at -0.23, 0 and 0.23 world units.
        key.tx = (-travel / 2 + travel * f32(f) / f32(cs.frames - 1)) * U;
        key.ty = (h / 2 - markerSize / 2) * U;  // on the bottom edge (file y grows downward)
        steps.keys.push_back(key);
      }
      clip.tracks.push_back(std::move(steps));
    }
  }

  // Where clips are shown: each clip on a track of its parent (or of the root), and again on a
  // track of every further parent it names.
  struct Placement {
    size_t child;
    i64 parent;  // -1 the root
    f32 x, y;
    // These two point into the caller's description, which must stay unchanged while the
    // placements are in use.
    const std::vector<u16>* shownIn;
    const std::vector<std::pair<f32, f32>>* shownAt;
    i32 track;
  };
  std::vector<Placement> placements;
  for (size_t i = 0; i < n; ++i) {
    const AnimClipSpec& cs = desc.clips[i];
    placements.push_back({i, parent[i], cs.offsetX, cs.offsetY, &cs.shownIn, &cs.shownAt, cs.track});
    for (const auto& also : cs.alsoShownBy) {
      auto it = index.find(also.parent);
      // A further parent must be a named clip. The root cannot be given here, since an empty name
      // is never in the index.
      if (it == index.end() || it->second == i) return false;
      if (!also.shownAt.empty() && also.shownAt.size() != also.shownIn.size()) return false;
      placements.push_back({i, i64(it->second), also.x, also.y, &also.shownIn, &also.shownAt, -1});
    }
  }
  // No clip may show itself through any chain of parents.
  {
    // The earlier walk followed only each clip's own parent. This one adds the further parents: if
    // A's parent is B and B is also shown by A, each passes the first check, yet together they
    // form a loop.
    std::vector<std::vector<size_t>> shows(n);
    for (const Placement& pl : placements)
      if (pl.parent >= 0) shows[size_t(pl.parent)].push_back(pl.child);
    std::vector<u8> state(n, 0);  // 0 new, 1 on the path, 2 done
    std::function<bool(size_t)> acyclic = [&](size_t c) {
      if (state[c] == 1) return false;
      // A clip reached again after it is done is merely shared by several parents, which is
      // allowed. Only one still on the current path closes a loop.
      if (state[c] == 2) return true;
      state[c] = 1;
      for (size_t k : shows[c])
        if (!acyclic(k)) return false;
      state[c] = 2;
      return true;
    };
    for (size_t i = 0; i < n; ++i)
      if (!acyclic(i)) return false;
  }
  // The key that shows a placement, in parent frame `frame` (-1: not a per-frame placement).
  auto showKey = [&](const Placement& pl, i64 frame = -1) {
    AnimKeyDesc key;
    key.character = u16(pl.child + 1);
    key.placement = F::kPlaceTranslate;
    f32 x = pl.x, y = pl.y;
    // Takes the position listed for this frame. Without a frame, or without a list of positions,
    // the placement's fixed offset stands.
    for (size_t k = 0; frame >= 0 && k < pl.shownIn->size() && k < pl.shownAt->size(); ++k)
      if ((*pl.shownIn)[k] == frame) x = (*pl.shownAt)[k].first, y = (*pl.shownAt)[k].second;
    key.tx = x * U;
    // World y points up and file y down, hence the sign.
    key.ty = -y * U;
    if (pl.parent < 0) {
      // The reader centres root keys on the frame rectangle; shift them by its half size first.
      key.tx += hw;
      key.ty += hh;
    }
    return key;
  };
  // Placements by parent (0 the root, i + 1 clip i), then by track after the parent's own tracks:
  // first those that name their track, then the rest on the lowest tracks left free.
  std::vector<std::vector<std::vector<size_t>>> slots(n + 1);
  auto holder = [&](const Placement& pl) { return pl.parent < 0 ? size_t(0) : size_t(pl.parent) + 1; };
  for (size_t k = 0; k < placements.size(); ++k) {
    const i32 track = placements[k].track;
    if (track < 0) continue;
    const size_t p = holder(placements[k]), own = file->clips[p].tracks.size();
    // A number below the parent's own track count would land on its picture or marker.
    if (size_t(track) < own || size_t(track) > 0xFFFF) return false;
    auto& list = slots[p];
    if (list.size() <= size_t(track) - own) list.resize(size_t(track) - own + 1);
    list[size_t(track) - own].push_back(k);
  }
  for (size_t k = 0; k < placements.size(); ++k) {
    // Only empty slots are taken, so a child without a number never shares a track. With slots 0
    // and 2 claimed, two such children get 1 and 3.
    if (placements[k].track >= 0) continue;
    auto& list = slots[holder(placements[k])];
    size_t free = 0;
    while (free < list.size() && !list[free].empty()) ++free;
    if (free == list.size()) list.emplace_back();
    list[free].push_back(k);
  }
  // One past the last placement; it marks frames in which a track shows nothing.
  const size_t none = placements.size();
  for (size_t p = 0; p <= n; ++p) {
    // The root has a single frame, so a child of the root can list only frame 0.
    const u32 parentFrames = std::max<u32>(file->clips[p].frameCount, 1);
    for (const auto& shown : slots[p]) {
      if (shown.empty()) return false;  // a gap below a numbered track
      AnimTrackDesc track;
      if (shown.size() == 1 && placements[shown[0]].shownIn->empty()) {
        track.keys.push_back(showKey(placements[shown[0]]));
      } else {
        // Frame by frame, which placement the track shows; a key wherever that changes.
        std::vector<size_t> at(parentFrames, none);
        for (size_t k : shown) {
          if (placements[k].shownIn->empty()) return false;  // shares the track in every frame
          for (u16 f : *placements[k].shownIn) {
            // Refuses a frame the parent does not have, and one already claimed, even when the
            // same child lists it twice.
            if (f >= parentFrames || at[f] != none) return false;
            at[f] = k;
          }
        }
        auto moves = [&](size_t k) { return k < none && !placements[k].shownAt->empty(); };
        for (u32 f = 0; f < parentFrames; ++f) {
          // A child with a position per frame gets a key in every frame it is shown, since it may
          // move while the child stays the same.
          if (f > 0 && at[f] == at[f - 1] && !moves(at[f])) continue;
          // A default key has character 0 and so blanks the track. In a parent of 6 frames, with
          // one child in frames 1 and 2 and another in frame 4, the keys fall at 0, 1, 3, 4 and 5,
          // and those at 0, 3 and 5 are blank.
          AnimKeyDesc key = at[f] < none ? showKey(placements[at[f]], f) : AnimKeyDesc{};
          key.startFrame = u16(f);
          track.keys.push_back(key);
        }
      }
      // Tracks are added only now because the slot numbers were worked out from each parent's own
      // track count, which this changes.
      file->clips[p].tracks.push_back(std::move(track));
    }
  }
  for (const auto& clip : file->clips)
    if (!FitsU16(clip.tracks.size())) return false;
  // Image ids were already cut to 16 bits when they were made, so BuildAnimData could not notice
  // an overflow; it has to be caught here.
  return nextImage <= 0xFFFF;
}

// Everything for the animation file is built in memory before the first write, so a bad
// description leaves the disk as it was. The text joins the pack only after both files are in
// place; a null pack skips that step.
bool WriteAnimAsset(const std::filesystem::path& gameData, const AnimAssetSpec& desc, TextPackWriter* pack) {
  AnimFileDesc file;
  std::vector<ClipSetting> settings;
  if (desc.name.empty() || !BuildAnimAsset(desc, &file, &settings)) return false;
  std::vector<u8> inflated;
  if (!BuildAnimData(file, &inflated)) return false;
  std::vector<u8> baf = PackAnimFile(inflated);
  if (baf.empty()) return false;
  const std::filesystem::path folder = gameData / "AnimFiles";
  if (!WriteIfChanged(folder / (desc.name + F::kAnimSuffix), baf.data(), baf.size())) return false;
  const std::string text = BuildSettingsText(settings);
  if (!WriteIfChanged(folder / (desc.name + F::kSettingsSuffix), text.data(), text.size())) return false;
  return !pack || pack->Add(desc.name + F::kSettingsSuffix, text);
}

}  // namespace datagen

namespace datagen {

bool ParseAnimAssetJson(const std::string& text, AnimAssetSpec* desc, std::string* error) {
  using nlohmann::json;
  *desc = AnimAssetSpec{};
  // With exceptions turned off, malformed text comes back as a discarded value, which is tested
  // below.
  json doc = json::parse(text, nullptr, false);
  auto fail = [&](const std::string& why) {
    *error = why;
    return false;
  };
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  // A value of the wrong type counts as absent here and in the next two helpers: "frames" given as
  // a text yields 1, and a flag that is not a boolean is false.
  auto number = [](const json& j, const char* key, f32 fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<f32>() : fallback;
  };
  auto string = [](const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto flag = [](const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
  };
  // Stricter than the other helpers: an absent key leaves the outputs alone, but one that is
  // present and not two numbers is an error.
  auto pair = [](const json& j, const char* key, f32* x, f32* y) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) return false;
    *x = (*it)[0].get<f32>();
    *y = (*it)[1].get<f32>();
    return true;
  };
  desc->name = string(doc, "name");
  if (desc->name.empty()) return fail("missing \"name\"");
  // The fallbacks are the values already in the description, so keys left out keep the defaults of
  // AnimAssetSpec.
  desc->frameRate = number(doc, "frameRate", desc->frameRate);
  desc->width = number(doc, "width", desc->width);
  desc->height = number(doc, "height", desc->height);
  desc->pixelsPerUnit = number(doc, "pixelsPerUnit", desc->pixelsPerUnit);
  if (!(desc->frameRate > 0) || !(desc->width > 0) || !(desc->height > 0) || !(desc->pixelsPerUnit > 0))
    return fail("frameRate, width, height and pixelsPerUnit must be positive");
  auto clips = doc.find("clips");
  if (clips == doc.end() || !clips->is_array()) return fail("missing \"clips\" array");
  for (const json& c : *clips) {
    if (!c.is_object()) return fail("a clip is not an object");
    AnimClipSpec clip;
    clip.name = string(c, "name");
    if (clip.name.empty()) return fail("a clip has no \"name\"");
    f32 frames = number(c, "frames", 1);
    // Checked before the conversion, as a float outside the range of u16 has no defined result
    // there. A fraction is dropped, so 12.7 becomes 12.
    if (!(frames >= 0 && frames <= 65535)) return fail(clip.name + ": frames must be 0 to 65535");
    clip.frames = u16(frames);
    clip.playing = flag(c, "playing");
    clip.loop = flag(c, "loop");
    std::string colour = string(c, "colour");
    if (!colour.empty()) {
      if (colour.size() != 7 || colour[0] != '#') return fail(clip.name + ": colour is written #RRGGBB");
      // "#3070C0" becomes 0x3070C0. The value 0 asks for a colour picked from the name, so
      // "#000000" counts as no colour given.
      clip.colour = u32(std::strtoul(colour.c_str() + 1, nullptr, 16));
    }
    std::string shape = string(c, "shape");
    if (shape.empty() || shape == "rect") clip.shape = AnimShape::Rect;
    else if (shape == "ellipse") clip.shape = AnimShape::Ellipse;
    else if (shape == "frame") clip.shape = AnimShape::Frame;
    else if (shape == "diamond") clip.shape = AnimShape::Diamond;
    else return fail(clip.name + ": unknown shape " + shape);
    clip.label = string(c, "label");
    if (auto fl = c.find("frameLabels"); fl != c.end()) {
      if (!fl->is_array()) return fail(clip.name + ": frameLabels is a list of texts");
      for (const json& l : *fl) {
        if (!l.is_string()) return fail(clip.name + ": frameLabels is a list of texts");
        clip.frameLabels.push_back(l.get<std::string>());
      }
    }
    clip.parent = string(c, "parent");
    if (!pair(c, "offset", &clip.offsetX, &clip.offsetY) || !pair(c, "size", &clip.width, &clip.height))
      return fail(clip.name + ": offset and size are [x, y] pairs");
    clip.layer = u16(number(c, "layer", 0));
    clip.marker = flag(c, "marker");
    // Options not read from JSON keep their defaults, so such a clip takes the next free track of
    // its parent. Repeated names and unknown parents are not looked for here; BuildAnimAsset
    // refuses them.
    desc->clips.push_back(std::move(clip));
  }
  return true;
}

}  // namespace datagen
