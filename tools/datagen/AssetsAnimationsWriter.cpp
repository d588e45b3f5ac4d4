// Describes every animation file that the asset registry names, with every clip name the record's
// class binds, sets by language or looks up by name (read from the classes themselves, so the data
// and the code cannot drift apart), and the clip lengths and settings of data/assets/animations.txt.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AnimWriter.h"
#include "AssetsAnimations.h"
#include "AssetsEffects.h"
#include "AssetsFrontEnd.h"
#include "AssetsLook.h"
#include "AssetsScene.h"
#include "Pieces/AssetRegistry.h"
#include "Pieces/PieceClips.h"

namespace datagen {
namespace {

constexpr u16 kDefaultFrames = 24;
constexpr u16 kLanguageCount = 10;

struct ClipLine {
  std::string clip;  // "*" for the asset's defaults; a leading '+' marks an extra clip
  int frames = -1;
  int playing = -1;
  int loop = -1;
  std::string parent;
  bool bare = false;
  int track = -1;
  std::vector<u16> shownIn;
  bool sized = false;  // "*" lines: size=<w>,<h> in world units
  f32 width = 0, height = 0;
  bool placed = false;  // "*" lines: at=<x>,<y>, the centre of the art from the asset's origin (y up)
  f32 x = 0, y = 0;
  int lineNumber = 0;
};

// A whole decimal number from 0 to `max`, nothing else.
bool ParseNumber(const std::string& text, long max, long* value) {
  if (text.empty() || text.size() > 6) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *value = std::strtol(text.c_str(), nullptr, 10);
  return *value <= max;
}

// Two decimal numbers "a,b" (a sign, digits and one point each), each within -max..max.
bool ParsePair(const std::string& text, f32 max, f32* a, f32* b) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  auto one = [&](const std::string& part, f32* out) {
    if (part.empty() || part.size() > 10) return false;
    size_t digits = 0, points = 0;
    for (size_t i = 0; i < part.size(); ++i) {
      const char c = part[i];
      if (std::isdigit(static_cast<unsigned char>(c)))
        ++digits;
      else if (c == '.')
        ++points;
      else if (c != '-' || i != 0)
        return false;
    }
    if (digits == 0 || points > 1) return false;
    *out = std::strtof(part.c_str(), nullptr);
    return std::fabs(*out) <= max;
  };
  return one(text.substr(0, comma), a) && one(text.substr(comma + 1), b);
}

bool ParseLines(const std::string& text, std::map<std::string, std::vector<ClipLine>>* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string asset;
    ClipLine clip;
    clip.lineNumber = number;
    if (!(words >> asset)) continue;
    if (!(words >> clip.clip)) {
      *error = "line " + std::to_string(number) + ": a clip name is missing";
      return false;
    }
    std::string word;
    while (words >> word) {
      if (word == "on")
        clip.playing = 1;
      else if (word == "off")
        clip.playing = 0;
      else if (word == "loop")
        clip.loop = 1;
      else if (word == "once")
        clip.loop = 0;
      else if (word.rfind("parent=", 0) == 0)
        clip.parent = word.substr(7);
      else if (word == "bare")
        clip.bare = true;
      else if (word.rfind("track=", 0) == 0) {
        long track = 0;
        if (!ParseNumber(word.substr(6), 65534, &track)) {
          *error = "line " + std::to_string(number) + ": a track is a number from 0 to 65534";
          return false;
        }
        clip.track = int(track);
      } else if (word.rfind("in=", 0) == 0) {
        const std::string list = word.substr(3) + ",";
        bool ok = list.size() > 1;
        for (size_t from = 0, comma; ok && (comma = list.find(',', from)) != std::string::npos; from = comma + 1) {
          long frame = 0;
          ok = ParseNumber(list.substr(from, comma - from), 65534, &frame);
          if (ok) clip.shownIn.push_back(u16(frame));
        }
        if (!ok) {
          *error = "line " + std::to_string(number) + ": in= lists frames of the parent, e.g. in=1,2";
          return false;
        }
      } else if (clip.clip == "*" && word.rfind("size=", 0) == 0) {
        if (!ParsePair(word.substr(5), 8, &clip.width, &clip.height) || clip.width < 0.01f || clip.height < 0.01f) {
          *error = "line " + std::to_string(number) + ": size= is a width and height from 0.01 to 8, e.g. size=1.6,0.9";
          return false;
        }
        clip.sized = true;
      } else if (clip.clip == "*" && word.rfind("at=", 0) == 0) {
        if (!ParsePair(word.substr(3), 8, &clip.x, &clip.y)) {
          *error = "line " + std::to_string(number) + ": at= is an x and y from -8 to 8, e.g. at=0,-0.43";
          return false;
        }
        clip.placed = true;
      } else if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) {
        int frames = std::atoi(word.c_str());
        if (frames < 1 || frames > 65535) {
          *error = "line " + std::to_string(number) + ": a frame count must be 1 to 65535";
          return false;
        }
        clip.frames = frames;
      } else {
        *error = "line " + std::to_string(number) + ": unknown word " + word;
        return false;
      }
    }
    (*out)[asset].push_back(clip);
  }
  return true;
}

// The names a record's class uses, in binding order, without repeats.
void CollectNames(const PieceClipSet& set, std::vector<std::string>* names, std::set<std::string>* lang) {
  auto add = [&](const char* name) {
    for (const auto& n : *names)
      if (n == name) return;
    names->push_back(name);
  };
  for (u32 i = 0; i < set.boundCount; ++i) add(set.bound[i].name);
  for (u32 i = 0; i < set.langCount; ++i) {
    add(set.lang[i]);
    lang->insert(set.lang[i]);
  }
  for (u32 i = 0; i < set.namedCount; ++i) add(set.named[i]);
}

constexpr u32 kLastFrontEndRecord = 43;
constexpr f32 kFrontEndPageWidth = 1.7f, kFrontEndPageHeight = 0.95f;  // 3.4 x 1.9 at scale 2
constexpr f32 kFrontEndPixelsPerUnit = 300.0f;

bool IsFrontEndRecord(const AssetRecordInfo& info) { return info.index <= kLastFrontEndRecord; }

bool IsSceneryRecord(const AssetRecordInfo& info) {
  return info.kind == AssetKind::Backdrop || info.kind == AssetKind::Background || info.kind == AssetKind::Cinematic ||
         std::string(info.name).rfind("Foreground", 0) == 0;
}

}  // namespace

bool BuildRegistryAnimationSpecs(const std::string& dataText, std::vector<AnimAssetSpec>* descs, std::string* error,
                                 const ArtTexts* texts) {
  static const ArtTexts kNoTexts;
  if (!texts) texts = &kNoTexts;
  std::map<std::string, std::vector<ClipLine>> lines;
  if (!ParseLines(dataText, &lines, error)) return false;

  u32 count = 0;
  const AssetRecordInfo* records = GetAssetRecordInfos(&count);
  std::set<std::string> written;
  for (u32 r = 0; r < count; ++r) {
    const AssetRecordInfo& info = records[r];
    if (info.kind == AssetKind::MapFile || !info.clips) continue;
    std::string file = info.file;
    if (!written.insert(file).second) {
      *error = "two records name the animation " + file;
      return false;
    }
    std::vector<std::string> names;
    std::set<std::string> lang;
    CollectNames(*info.clips, &names, &lang);

    const std::vector<ClipLine>& assetLines = lines[file];
    ClipLine defaults;
    // An asset may spread its defaults over several "*" lines; later words win.
    for (const auto& l : assetLines) {
      if (l.clip != "*") continue;
      if (l.frames > 0) defaults.frames = l.frames;
      if (l.playing >= 0) defaults.playing = l.playing;
      if (l.loop >= 0) defaults.loop = l.loop;
      if (l.sized) defaults.sized = true, defaults.width = l.width, defaults.height = l.height;
      if (l.placed) defaults.placed = true, defaults.x = l.x, defaults.y = l.y;
    }

    AnimAssetSpec desc;
    desc.name = file;
    desc.frameRate = 30;
    // Sizes in world units. The front-end records are screens and panels that the menus draw at
    // scale 2 through the screen camera (x -16/9..16/9, y -1..1): by default a page that then
    // nearly fills the view; data/assets/animations.txt sizes and places the dialogs, bars, boxes
    // and small items, and whatever is drawn at another scale. Other scenery covers a level's view.
    if (IsFrontEndRecord(info)) {
      desc.width = kFrontEndPageWidth;
      desc.height = kFrontEndPageHeight;
      desc.pixelsPerUnit = kFrontEndPixelsPerUnit;
    } else if (IsSceneryRecord(info)) {
      desc.width = 3.2f;
      desc.height = 1.8f;
      desc.pixelsPerUnit = 96.0f;
    } else {
      desc.width = 0.36f;
      desc.height = 0.30f;
      desc.pixelsPerUnit = 256.0f;
    }
    if (defaults.sized) {
      desc.width = defaults.width;
      desc.height = defaults.height;
    }

    // Every clip starts bare: it advances with its parent and draws nothing until a describer gives
    // it a picture (the pieces' timing clips stay so).
    auto makeClip = [&](const std::string& name, bool isLang) {
      AnimClipSpec clip;
      clip.name = name;
      clip.bare = true;
      clip.frames = defaults.frames > 0 ? u16(defaults.frames) : kDefaultFrames;
      clip.playing = defaults.playing == 1;
      clip.loop = defaults.loop == 1;
      if (isLang) {
        clip.frames = kLanguageCount;
        clip.playing = clip.loop = false;
        for (u32 l = 0; l < kLanguageCount; ++l) clip.frameLabels.push_back(texts->Word(name, l, name));
      }
      return clip;
    };
    for (const auto& name : names) desc.clips.push_back(makeClip(name, lang.count(name) != 0));

    bool hasExtras = false;
    for (const auto& l : assetLines) {
      if (l.clip == "*") continue;
      AnimClipSpec* clip = nullptr;
      if (l.clip[0] == '+') {
        desc.clips.push_back(makeClip(l.clip.substr(1), false));
        clip = &desc.clips.back();
        hasExtras = true;
      } else {
        for (auto& c : desc.clips)
          if (c.name == l.clip) clip = &c;
        if (!clip) {
          *error = "line " + std::to_string(l.lineNumber) + ": " + file + " has no clip " + l.clip;
          return false;
        }
      }
      if (l.frames > 0) clip->frames = u16(l.frames);
      if (l.playing >= 0) clip->playing = l.playing == 1;
      if (l.loop >= 0) clip->loop = l.loop == 1;
      if (!l.parent.empty()) clip->parent = l.parent;
      if (l.bare) clip->bare = true;
      if (l.track >= 0) clip->track = l.track;
      if (!l.shownIn.empty()) clip->shownIn = l.shownIn;
    }

    // Assets whose classes name no clips still show their scenery: foregrounds and backgrounds draw
    // one layer per track of the root clip.
    if (!hasExtras) {
      int layers = 0;
      if (std::string(info.name).rfind("Foreground", 0) == 0)
        layers = 6;
      else if (info.kind == AssetKind::Background && std::string(info.name) != "BackgroundNonePiece")
        layers = 4;
      else if (desc.clips.empty())
        layers = 1;
      for (int i = 1; i <= layers; ++i) {
        AnimClipSpec clip = makeClip(layers == 1 ? "kSceneryClip" : "kLayer" + std::to_string(i) + "Clip", false);
        clip.frames = 48;
        clip.playing = clip.loop = true;
        desc.clips.push_back(clip);
      }
    }
    (void)defaults.placed;
    // The describers hold clip pointers while they add parts: room for every part they may add,
    // so that adding never moves the clips (look::Add refuses to grow past it).
    desc.clips.reserve(desc.clips.size() + look::kPartRoom);
    // The editor's looks first: the describers after it leave an asset with pictures as it is.
    DescribeEditorAsset(info, &desc);
    DescribeFrontEndAsset(info, &desc, *texts);
    DescribeFrontPageAsset(info, &desc, *texts);
    if (!DescribeScoreAsset(info, &desc, *texts)) DescribeEffectAsset(info, &desc);
    DescribeSceneAsset(info, &desc);
    descs->push_back(std::move(desc));
    lines.erase(file);
  }
  for (const auto& [asset, rest] : lines) {
    if (rest.empty()) continue;
    *error = "line " + std::to_string(rest.front().lineNumber) + ": no record names the animation " + asset;
    return false;
  }
  return true;
}

}  // namespace datagen
