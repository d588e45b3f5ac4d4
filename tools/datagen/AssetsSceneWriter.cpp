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
#include "Pieces/Player/PlayerPiece.h"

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

// ---- The player puppet ----

void DescribePuppet(AnimAssetSpec* desc) {
  const f32 W = kPuppetBodyWidth, H = kPuppetBodyHeight;
  // The frame is the body (the frame markers are sized from it); the items stand around it.
  desc->width = W;
  desc->height = H;
  desc->pixelsPerUnit = 384;

  // Which states show each action clip, in order of first use.
  std::vector<std::string> actions;
  std::map<std::string, std::vector<u16>> states;
  for (u32 state = 0; state < PS_Count; ++state) {
    std::string clip = PlayerPiece::kStateClipNames[state];
    // The grenade suck is one frame of the main clip; its angle clip picks the second clip by facing.
    if (state == PS_GrenadeSuck) clip = "kGrenadeSuckAnglesClip";
    if (!states.count(clip)) actions.push_back(clip);
    states[clip].push_back(u16(state));
  }

  AnimClipSpec* main = FindClip(desc, "kMainClip");
  if (!main) return;
  Place(main, 0, 0, W, H);
  // The action clips share one track of the main clip, each in its states' frames.
  const i32 actionTrack = OwnTracks(*main);
  for (size_t i = 0; i < actions.size(); ++i) {
    AnimClipSpec* clip = FindClip(desc, actions[i]);
    if (!clip) continue;
    clip->parent = "kMainClip";
    clip->track = actionTrack;
    clip->shownIn = states[actions[i]];
    Place(clip, 0, 0, W, H);
    clip->colour = PuppetActionColour(u32(i));
    std::string list;
    const auto& numbers = states[actions[i]];
    for (size_t n = 0; n < numbers.size(); ++n) list += (n ? " " : "") + std::to_string(numbers[n]);
    clip->label = ShortName(actions[i]) + "\n" + list;
  }
  const AnimClipSpec* angles = FindClip(desc, "kGrenadeSuckAnglesClip");
  for (const char* suck : {"kGrenadeSuck1Clip", "kGrenadeSuck2Clip"}) {
    AnimClipSpec* clip = FindClip(desc, suck);
    if (!clip || !angles) continue;
    clip->parent = "kGrenadeSuckAnglesClip";
    clip->track = OwnTracks(*angles);
    clip->shownIn = {u16(suck[12] == '1' ? 0 : 1)};
    Place(clip, W * 0.15f, -H * 0.15f, W * 0.6f, H * 0.6f);
    clip->label = ShortName(suck) + "\n103";
  }

  // The idle pose's parts; the head is its track 4, which the piece draws alone for the menus' heads.
  Place(FindClip(desc, "kIdleLegsClip"), 0, -H * 0.38f, W * 0.5f, H * 0.2f);
  Place(FindClip(desc, "kIdleBodyClip"), 0, -H * 0.16f, W * 0.3f, H * 0.2f);
  if (AnimClipSpec* head = FindClip(desc, "kIdleHeadClip")) {
    Place(head, 0, H * 0.3f, W * 0.6f, H * 0.36f);
    head->track = 4;
  }
  Place(FindClip(desc, "kIdleArmsClip"), W * 0.38f, -H * 0.1f, W * 0.16f, H * 0.3f);
  Place(FindClip(desc, "kIdleBackClip"), -W * 0.38f, -H * 0.1f, W * 0.16f, H * 0.3f);

  // The head and its faces: each face clip in its shape's frame of the head.
  const f32 headW = W * 0.56f, headH = H * 0.32f;
  if (AnimClipSpec* head = FindClip(desc, "kHeadClip")) {
    head->parent = "kIdleHeadClip";
    Place(head, 0, 0, headW, headH);
    head->frameLabels = NumberedLabels("shape ", head->frames);
  }
  const char* const faces[] = {"kSphereFaceClip",  "kTriFaceClip",  "kBlockFaceClip", "kCylinderFaceClip",
                               "kSpecialFaceClip", "kUserFaceClip", "kEnemyFaceClip"};
  for (u16 shape = 0; shape < 7; ++shape) {
    AnimClipSpec* face = FindClip(desc, faces[shape]);
    if (!face) continue;
    face->parent = "kHeadClip";
    face->track = 1;  // after the head's own picture, one face per shape
    face->shownIn = {shape};
    Place(face, 0, -headH * 0.1f, headW * 0.8f, headH * 0.7f);
    face->shape = AnimShape::Ellipse;
    // One picture per frame: the user faces replace them one by one.
    face->frameLabels = NumberedLabels(ShortName(faces[shape]) + " ", face->frames);
  }
  struct Attached {
    const char* clip;
    const char* parent;
    f32 x, y, w, h;
  };
  const Attached attached[] = {
      {"kZapHeadClip", "kZapOutClip", 0, H * 0.3f, headW, headH},
      {"kAcidSkullClip", "kSpikeDeathClip", 0, H * 0.3f, headW, headH},
      {"kStarClip", "kDieingClip", 0, H * 0.42f, W * 0.5f, H * 0.12f},
  };
  for (const Attached& a : attached) {
    AnimClipSpec* clip = FindClip(desc, a.clip);
    if (!clip) continue;
    clip->parent = a.parent;
    Place(clip, a.x, a.y, a.w, a.h);
  }

  // Back items and weapon around the body, with their frames labelled.
  auto item = [&](const char* name, f32 x, f32 y, f32 w, f32 h, const char* prefix) {
    AnimClipSpec* clip = FindClip(desc, name);
    if (!clip) return;
    Place(clip, x, y, w, h);
    if (prefix) clip->frameLabels = NumberedLabels(prefix, clip->frames);
  };
  item("kWingClip1", -W * 0.7f, H * 0.1f, W * 0.3f, H * 0.5f, "wing ");
  item("kWingClip2", W * 0.7f, H * 0.1f, W * 0.3f, H * 0.5f, "wing ");
  item("kWeaponChoiceClip", W * 0.7f, -H * 0.35f, W * 0.4f, H * 0.2f, "weapon ");
  item("kFanVacuumClip", -W * 0.7f, -H * 0.35f, W * 0.4f, H * 0.2f, "fan ");
  item("kBackpackGemClip", -W * 0.7f, -H * 0.6f, W * 0.3f, H * 0.12f, "gem ");
  // The lobby's pop-up is the action of the connect state: its transition shows in pop-up states 0
  // (up) and 1 (going down), nothing in 2 (hidden), and the ready icon while it is out.
  const AnimClipSpec* connect = FindClip(desc, "kConnectStatesClip");
  for (auto [name, frame] : {std::pair{"kPopUpClip", u16(0)}, std::pair{"kPopDownClip", u16(1)}}) {
    AnimClipSpec* clip = FindClip(desc, name);
    if (!clip || !connect) continue;
    clip->parent = "kConnectStatesClip";
    clip->track = OwnTracks(*connect);
    clip->shownIn = {frame};
    Place(clip, W * 0.1f, H * 0.3f, W * 0.6f, H * 0.16f);
  }
  if (AnimClipSpec* ready = FindClip(desc, "kReadyStatesClip")) {
    ready->parent = "kConnectStatesClip";
    ready->shownIn = {0, 1};
    Place(ready, 0, -H * 0.25f, W * 0.6f, H * 0.16f);
    ready->frameLabels = NumberedLabels("ready ", ready->frames);
  }
  // Switches no state shows by itself: a row of small markers under the feet.
  const char* const switches[] = {"kWhirlyOnOffClip", "kHelpMirrorClip", "kWallStandClip", "kWallPushClip",
                                  "kWallPullClip",    "kIdleClip",       "kCageClip",      "kCrownClip"};
  const f32 row = W * 2, step = row / 8;
  for (u32 i = 0; i < 8; ++i)
    item(switches[i], -row / 2 + step * (f32(i) + 0.5f), -H * 0.8f, step * 0.9f, H * 0.12f,
         (ShortName(switches[i]) + " ").c_str());
}

// The stage curtain: the main clip's frame is the curtain's state and shows only that state's clips
// (its transition and, for the stage curtain, the gate's). A transition that covers the screen shows
// its cover from its middle frame to its last; one that uncovers shows it until its middle frame, so
// at its last frame the screen is clear. The black curtain covers at once. Covers fill the whole
// view: the curtain is drawn at scale 1 through the screen camera.
void DescribeCurtains(AnimAssetSpec* desc) {
  constexpr u32 kCurtainRed = 0x8C1C24, kWhite = 0xF4F4F4, kBlack = 0x060606, kSecret = 0x2C2440;
  struct State {
    const char* first;
    const char* second;
    bool covers;
    u32 colour;
    const char* label;
  };
  const State states[] = {
      {"kOpenAnimClip", "kJailOpen1Clip", false, kCurtainRed, "Caperwick"},
      {"kCloseAnimClip", "kJailClose1Clip", true, kCurtainRed, "Caperwick"},
      {"kCurtainFastOpenClip", "kJailOpen2Clip", false, kCurtainRed, "Caperwick"},
      {"kCurtainFastCloseClip", "kJailClose2Clip", true, kCurtainRed, "Caperwick"},
      {"kOpenAnim2Clip", nullptr, false, kCurtainRed, "Caperwick"},
      {"kCloseAnim2Clip", nullptr, true, kCurtainRed, "Caperwick"},
      {"kWhiteFadeInClip", nullptr, true, kWhite, " "},
      {"kWhiteFadeOutClip", nullptr, false, kWhite, " "},
      {"kBlackFadeInClip", nullptr, true, kBlack, " "},
      {"kBlackFadeOutClip", nullptr, false, kBlack, " "},
      {"kBlackCurtainClip", nullptr, true, kBlack, " "},
      {"kSecretOnClip", nullptr, true, kSecret, "?"},
      {"kSecretOffClip", nullptr, false, kSecret, "?"},
  };
  AnimClipSpec* main = FindClip(desc, "kMainClip");
  if (!main) return;
  main->bare = true;
  main->frames = u16(std::size(states));
  std::vector<AnimClipSpec> covers;
  for (u16 state = 0; state < std::size(states); ++state) {
    const State& st = states[state];
    for (const char* name : {st.first, st.second}) {
      AnimClipSpec* clip = name ? FindClip(desc, name) : nullptr;
      if (!clip) continue;
      clip->parent = "kMainClip";
      clip->shownIn = {state};
      clip->bare = true;
      Place(clip, 0, 0, desc->width, desc->height);
    }
    const AnimClipSpec* first = FindClip(desc, st.first);
    if (!first) continue;
    AnimClipSpec cover;
    cover.name = std::string(st.first) + "Cover";
    cover.parent = st.first;
    cover.colour = st.colour;
    cover.label = st.label;
    Place(&cover, 0, 0, desc->width, desc->height);
    const u16 n = first->frames, half = u16(n / 2);
    const bool always = std::string(st.first) == "kBlackCurtainClip";
    for (u16 f = 0; f < n; ++f)
      if (always || (st.covers ? f >= half : f < half)) cover.shownIn.push_back(f);
    if (cover.shownIn.empty()) continue;
    covers.push_back(cover);
  }
  for (auto& c : covers) desc->clips.push_back(c);
}

// The main menu's foreground, drawn at scale 2 over the news ticker: two caps at the ends of the
// ticker's window (screen x -0.91 to 0.92 at y -0.57), so the scrolling text starts and ends
// under them.
void DescribeMainMenuForeground(AnimAssetSpec* desc) {
  AnimClipSpec* scenery = FindClip(desc, "kSceneryClip");
  if (!scenery) return;
  scenery->frames = 1;
  scenery->playing = scenery->loop = false;
  AnimClipSpec right = *scenery;
  scenery->name = "kTickerLeftCapClip";
  scenery->label = " ";
  scenery->colour = 0x2A3A6A;
  Place(scenery, -0.6725f, -0.285f, 0.435f, 0.09f);
  right.name = "kTickerRightCapClip";
  right.label = " ";
  right.colour = 0x2A3A6A;
  Place(&right, 0.675f, -0.285f, 0.43f, 0.09f);
  desc->clips.push_back(right);
}

// The main menu's board, drawn at scale 2 through the screen camera. Its main clip's frame is the
// page: 0 the main menu, 1 and 2 the pause pages of five and nine entries, 3 and 4 the online pause
// pages; each page shows only its own clips. On the main menu the seven entries sit where the menu
// reads their mouse areas (cursor x -1..1 across the 16:9 view, y -1..1), each a shape of its own
// with a sign (not a word: the highlighted entry's name is drawn in the player's language), and the
// highlight clip's frame (1 to 7) frames the highlighted entry.
void DescribeMainMenuBoard(AnimAssetSpec* desc) {
  AnimClipSpec* main = FindClip(desc, "kMainClip");
  AnimClipSpec* entries = FindClip(desc, "kMainMenuClip");
  if (!main || !entries) return;
  main->bare = true;
  main->frames = 5;
  main->playing = main->loop = false;
  Place(main, 0, 0, desc->width, desc->height);
  auto showOn = [&](const char* name, std::vector<u16> pages) {
    // Laid out as a page of its own over the whole board (the grid of loose clips no longer
    // applies once the page shows it).
    if (AnimClipSpec* clip = FindClip(desc, name)) {
      clip->parent = "kMainClip";
      clip->shownIn = std::move(pages);
      Place(clip, 0, 0, desc->width * 0.92f, desc->height * 0.92f);
    }
  };
  showOn("kMainMenuClip", {0});
  showOn("kPauseMenu1Clip", {1});
  showOn("kPauseMenu2Clip", {2});
  showOn("kOnlineMenuClip", {3, 4});
  showOn("kOnlineMenuClip2", {3, 4});
  // The hand's bounce is timing only.
  if (AnimClipSpec* hand = FindClip(desc, "kHandBounce")) {
    hand->parent = "kMainClip";
    hand->bare = true;
  }
  entries->bare = true;
  entries->frames = 8;
  struct Entry {
    const char* name;
    f32 left, right, top, bottom;  // the mouse area
    AnimShape shape;
    u32 colour;
    const char* sign;
  };
  const Entry kEntries[] = {
      {"LocalGame", -0.43f, -0.2f, 0.0f, -0.33f, AnimShape::Rect, 0xE0703A, "\u2605"},
      {"OnlinePlay", -0.08f, 0.14f, 0.0f, -0.33f, AnimShape::Ellipse, 0x3AA0E0, "\u21c4"},
      {"LevelEditor", 0.25f, 0.47f, 0.0f, -0.33f, AnimShape::Diamond, 0x58C060, "\u270e"},
      {"Leaderboards", -0.59f, -0.38f, -0.68f, -0.85f, AnimShape::Rect, 0xC0A030, "\u2630"},
      {"Achievements", -0.2f, -0.05f, -0.68f, -0.85f, AnimShape::Ellipse, 0xB060D0, "\u265b"},
      {"HelpOptions", 0.11f, 0.26f, -0.68f, -0.85f, AnimShape::Rect, 0x50B0B0, "?"},
      {"ExitGame", 0.41f, 0.56f, -0.68f, -0.85f, AnimShape::Rect, 0xC04848, "\u2715"},
  };
  constexpr f32 kAspect = 16.0f / 9.0f, kScale = 2.0f;
  std::vector<AnimClipSpec> added;
  i32 track = 0;
  for (u16 i = 0; i < std::size(kEntries); ++i) {
    const Entry& e = kEntries[i];
    const f32 x = (e.left + e.right) * 0.5f * kAspect / kScale, y = (e.top + e.bottom) * 0.5f / kScale;
    const f32 w = (e.right - e.left) * kAspect / kScale, h = (e.top - e.bottom) / kScale;
    AnimClipSpec box;
    box.name = std::string("k") + e.name + "EntryClip";
    box.parent = "kMainMenuClip";
    box.shape = e.shape;
    box.colour = e.colour;
    box.label = e.sign;
    box.track = track++;
    Place(&box, x, y, w * 0.9f, h * 0.9f);
    added.push_back(box);
  }
  for (u16 i = 0; i < std::size(kEntries); ++i) {
    const Entry& e = kEntries[i];
    const f32 x = (e.left + e.right) * 0.5f * kAspect / kScale, y = (e.top + e.bottom) * 0.5f / kScale;
    const f32 w = (e.right - e.left) * kAspect / kScale, h = (e.top - e.bottom) / kScale;
    AnimClipSpec ring;
    ring.name = std::string("k") + e.name + "HighlightClip";
    ring.parent = "kMainMenuClip";
    ring.shape = AnimShape::Frame;
    ring.colour = 0xFFE040;
    ring.label = " ";
    ring.track = track;  // one track, a frame each
    ring.shownIn = {u16(i + 1)};
    Place(&ring, x, y, w * 1.08f, h * 1.12f);
    added.push_back(ring);
  }
  for (auto& c : added) desc->clips.push_back(c);
}

// The title: its main clip's frame 0 is the title animation, frame 1 the press-start page (the
// title menu sets it when the game is ready). The title sign shows on both; the press prompt, one
// picture per language, only on the second, under the sign. The end clip is timing only.
void DescribeWorkingTitle(AnimAssetSpec* desc) {
  AnimClipSpec* main = FindClip(desc, "kMainClip");
  AnimClipSpec* title = FindClip(desc, "kTitleClip");
  AnimClipSpec* press = FindClip(desc, "kLangPressClip");
  if (!main || !title || !press) return;
  main->bare = true;
  main->frames = 2;
  Place(main, 0, 0, desc->width, desc->height);
  title->parent = "kMainClip";
  title->shownIn = {0, 1};
  title->label = "Caperwick";
  title->colour = 0xE8A040;
  Place(title, 0, 0.12f, desc->width * 0.7f, desc->height * 0.45f);
  press->parent = "kMainClip";
  press->shownIn = {1};
  press->colour = 0x30386A;
  // In language order: English, German, French, Spanish, Italian, Portuguese, Japanese, Korean,
  // Traditional and Simplified Chinese.
  press->frameLabels = {"Press Start", "Start drücken", "Appuyez sur Start", "Pulsa Start", "Premi Start",
                        "Pressione Start", "スタートボタンを押してください", "시작 버튼을 누르세요", "請按開始鍵",
                        "请按开始键"};
  Place(press, 0, -0.3f, desc->width * 0.6f, desc->height * 0.14f);
  if (AnimClipSpec* end = FindClip(desc, "kEndClip")) {
    end->parent = "kMainClip";
    end->bare = true;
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
  else if (std::string(info.name) == "CurtainsPiece")
    DescribeCurtains(desc);
  else if (std::string(info.name) == "WorkingTitlePiece")
    DescribeWorkingTitle(desc);
  else if (std::string(info.name) == "MainMenuPiece")
    DescribeMainMenuBoard(desc);
  else if (std::string(info.name) == "MainMenuFGPiece")
    DescribeMainMenuForeground(desc);
}

}  // namespace datagen
