// Helpers of the asset describers (see AssetsLook.h).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <cairo.h>

#include "../stringgen/StringSource.h"
#include "AssetsLook.h"

namespace datagen {

namespace {
// Joins UTF-16 surrogate pairs into one code point, then writes each code point as one to four
// UTF-8 bytes by its size.
std::string ToUtf8(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    u32 c = s[i];
    // A high surrogate takes the next unit with it, and ++i keeps the loop from reading that unit
    // again: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A high surrogate at the very end
    // has no partner and goes on alone as three bytes.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size()) c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}
}  // namespace

// The fallback covers only an unknown id or a language out of range. An empty cell takes column 0
// instead, and if that is empty too the result is an empty string.
std::string ArtTexts::A(u32 id, u32 language, const std::string& fallback) const {
  auto it = a.find(id);
  if (it == a.end() || language >= kArtLanguages) return fallback;
  return it->second[language].empty() ? it->second[0] : it->second[language];
}

// Same lookup as A(), but ReadWords rejects rows without a first word, so column 0 of a loaded row
// has text to fall back on.
std::string ArtTexts::Word(const std::string& clip, u32 language, const std::string& fallback) const {
  auto it = words.find(clip);
  if (it == words.end() || language >= kArtLanguages) return fallback;
  return it->second[language].empty() ? it->second[0] : it->second[language];
}

namespace {
// data/assets/words.tsv: a header, then "<clip>\t<ten words>" lines; '#' lines are notes.
bool ReadWords(const std::filesystem::path& path, ArtTexts* texts, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "data/assets/words.tsv is missing";
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The file is opened in binary, so a CR before the line feed would otherwise stay in the last
    // word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1 || line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    // Splitting by hand keeps empty cells, even after a trailing tab, so an untranslated word
    // still holds its column and passes the count below.
    for (size_t from = 0;;) {
      const size_t tab = line.find('\t', from);
      cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    if (cells.size() != kArtLanguages + 1 || cells[0].empty() || cells[1].empty()) {
      *error = "data/assets/words.tsv: line " + std::to_string(number) + ": a clip name and ten words";
      return false;
    }
    // A clip listed twice keeps the words of its later line.
    auto& row = texts->words[cells[0]];
    for (u32 l = 0; l < kArtLanguages; ++l) row[l] = cells[l + 1];
  }
  return true;
}
}  // namespace

// Fills texts->words first and texts->a second, so a failure in the string table returns false
// with the words already loaded.
bool LoadArtTexts(const std::filesystem::path& source, ArtTexts* texts, std::string* error) {
  if (!ReadWords(source / "data" / "assets" / "words.tsv", texts, error)) return false;
  std::string bytes;
  {
    std::ifstream in(source / "data" / "strings" / "TableA.tsv", std::ios::binary);
    if (!in) {
      *error = "data/strings/TableA.tsv is missing";
      return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
  }
  const stringsource::Table table = stringsource::ParseTable(bytes);
  if (!table.errors.empty()) {
    *error = "data/strings/TableA.tsv: " + table.errors.front();
    return false;
  }
  for (const stringsource::Row& row : table.rows) {
    auto& cells = texts->a[row.id];
    for (u32 l = 0; l < kArtLanguages; ++l) cells[l] = ToUtf8(row.text[l]);
  }
  return true;
}

namespace look {

std::vector<ClipArt> PerFrame(u16 frames, std::function<void(art::Canvas&, u16)> draw) {
  std::vector<ClipArt> out;
  // Each closure holds its own frame number and its own copy of draw, so it can run after this
  // function has returned.
  for (u16 f = 0; f < frames; ++f) out.push_back([f, draw](art::Canvas& c) { draw(c, f); });
  return out;
}

void SetWorld(AnimAssetSpec* desc) {
  desc->pixelsPerUnit = kWorldPixelsPerUnit;
  desc->drawScale = kWorldDrawScale;
}

void DrawnAt(AnimAssetSpec* desc, f32 scale) {
  desc->drawScale = scale;
  desc->pixelsPerUnit = art::ScreenPixels(scale);
}

// The pointer leads into desc->clips itself. It stays good while Add appends within the reserved
// capacity, but Raise shifts the clips and leaves it on a different one.
AnimClipSpec* Find(AnimAssetSpec* desc, const std::string& name) {
  for (auto& clip : desc->clips)
    if (clip.name == name) return &clip;
  return nullptr;
}

// An existing clip is left as it is. A new one starts bare, until Picture or FramePictures gives
// it art. The caller must have reserved room in desc->clips beforehand.
std::string Add(AnimAssetSpec* desc, const std::string& name) {
  if (!Find(desc, name)) {
    if (desc->clips.size() == desc->clips.capacity()) {
      // Growing would move the clips under the describer's pointers.
      std::fprintf(stderr, "datagen: %s has no room for the part %s (look::kPartRoom)\n", desc->name.c_str(),
                   name.c_str());
      std::abort();
    }
    AnimClipSpec clip;
    clip.name = name;
    clip.bare = true;
    desc->clips.push_back(clip);
  }
  return name;
}

void Picture(AnimAssetSpec* desc, const std::string& name, f32 x, f32 y, f32 w, f32 h, ClipArt art) {
  AnimClipSpec* clip = Find(desc, name);
  if (!clip) return;
  clip->bare = false;
  clip->art = std::move(art);
  // Art for the whole clip and art per frame replace each other: this drops the frame pictures,
  // and FramePictures clears art.
  clip->frameArt.clear();
  clip->offsetX = x, clip->offsetY = y, clip->width = w, clip->height = h;
}

std::string Part(AnimAssetSpec* desc, const std::string& name, const std::string& parent, std::vector<u16> frames,
                 f32 x, f32 y, f32 w, f32 h, ClipArt art) {
  Add(desc, name);
  Picture(desc, name, x, y, w, h, std::move(art));
  // No null check is needed, since Add has made sure that the clip exists.
  AnimClipSpec* clip = Find(desc, name);
  clip->parent = parent;
  clip->shownIn = std::move(frames);
  return name;
}

// Changes the parent, frames and offset but keeps the art and size. Call it after Picture or
// FramePictures, as both set the offset again.
void ShowOn(AnimAssetSpec* desc, const std::string& name, const std::string& parent, std::vector<u16> frames, f32 x,
            f32 y) {
  AnimClipSpec* clip = Find(desc, name);
  if (!clip) return;
  clip->parent = parent;
  clip->shownIn = std::move(frames);
  clip->offsetX = x, clip->offsetY = y;
}

void FramePictures(AnimAssetSpec* desc, const std::string& name, f32 x, f32 y, f32 w, f32 h,
                   std::vector<ClipArt> frames) {
  AnimClipSpec* clip = Find(desc, name);
  if (!clip) return;
  clip->bare = false;
  clip->art = nullptr;
  clip->frameArt = std::move(frames);
  clip->offsetX = x, clip->offsetY = y, clip->width = w, clip->height = h;
}

// Moves the clip to the end and keeps the order of the others: A B C with A raised becomes B C A.
// The erase comes before the push, so the vector does not need to grow.
void Raise(AnimAssetSpec* desc, const std::string& name) {
  for (size_t i = 0; i < desc->clips.size(); ++i)
    if (desc->clips[i].name == name) {
      AnimClipSpec clip = std::move(desc->clips[i]);
      desc->clips.erase(desc->clips.begin() + long(i));
      desc->clips.push_back(std::move(clip));
      return;
    }
}

// Mixes the two numbers with wrapping u32 arithmetic, so the same pair gives the same result on
// every run. The low 16 bits over 65535 reach 1.0 itself, so an index scaled from this needs a
// clamp.
f32 Hash01(u32 a, u32 b) {
  u32 h = a * 2654435761u ^ (b + 0x9E3779B9u) * 40503u;
  h ^= h >> 15, h *= 2246822519u, h ^= h >> 13;
  return f32(h & 0xFFFF) / 65535.0f;
}

// Lets paint work in coordinates from the drawing point while the canvas is centred on (x, y):
// what it paints at (x, y) lands on the canvas origin.
ClipArt InView(f32 x, f32 y, std::function<void(art::Canvas&)> paint) {
  return [x, y, paint](art::Canvas& c) {
    cairo_save(c.Cr());
    cairo_translate(c.Cr(), -x, -y);
    paint(c);
    cairo_restore(c.Cr());
  };
}

// The end is left out: Frames(2, 5) gives 2, 3, 4, and from >= to gives an empty list.
std::vector<u16> Frames(u16 from, u16 to) {
  std::vector<u16> out;
  for (u16 f = from; f < to; ++f) out.push_back(f);
  return out;
}

// Turns edges into a centre and a size. Only x is stretched by the aspect, and y points up, so the
// height is top minus bottom. With scale 2, left -0.5, right 0.5, top 0.5 and bottom -0.1 give
// centre (0, 0.1) and size about 0.889 by 0.3.
Box ToAsset(const Area& a, f32 scale) {
  constexpr f32 kAspect = 16.0f / 9.0f;
  const f32 l = a.left * kAspect / scale, r = a.right * kAspect / scale, t = a.top / scale, b = a.bottom / scale;
  return {(l + r) / 2, (t + b) / 2, r - l, t - b};
}

}  // namespace look
}  // namespace datagen
