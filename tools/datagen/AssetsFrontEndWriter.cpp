// The looks of the front end's assets: each asset's clips arranged the way its piece drives them
// (which clip's frame picks a page, which one highlights an entry) and drawn where the menu that
// shows it reads the mouse and writes its texts. Clips that only time something (transitions,
// bounces) stay bare: they advance and draw nothing. Sizes are in each asset's own units: a menu
// draws its asset at a scale through the screen camera, whose view is x -16/9..16/9, y -1..1, and
// the menus' mouse areas are in cursor units (x -1..1 across the view).
#include <cmath>
#include <string>
#include <vector>

#include "AssetsFrontEnd.h"
#include "AssetsLook.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/CoopVersusMenuNode.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"
#include "Nodes/MenuNodes/LivePauseMenuNode.h"
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/StoryMenuNode.h"
#include "Pieces/AssetRegistry.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuErrorPiece.h"

namespace datagen {
namespace {

using art::Align;
using art::Canvas;
using art::Sign;
using look::Area;
using look::Box;
using look::Find;
using look::Frames;
using look::Part;
using look::Picture;
using look::ShowOn;
using look::ToAsset;

Area FromRect(const FloatRect& r) { return {r.left, r.right, r.top, r.bottom}; }

// The asset is drawn at `scale`: its lines and its pictures match the screen's pixels.
using look::DrawnAt;

// Every picture of a language clip: its text in that language, fitted into (w, h).
void LanguagePictures(AnimAssetSpec* desc, const ArtTexts& texts, const std::string& clip, u32 id,
                      const std::string& english, f32 x, f32 y, f32 w, f32 h, u32 colour, bool outline) {
  std::vector<ClipArt> frames;
  for (u32 l = 0; l < kArtLanguages; ++l) {
    const std::string text = texts.Word(clip, l, texts.A(id, l, english));
    frames.push_back([=](Canvas& c) {
      c.Text(text, 0, 0, h * 0.62f, colour, Align::Centre, outline ? 1.0f : 0.0f, w * 0.96f);
    });
  }
  look::FramePictures(desc, clip, x, y, w, h, frames);
}

// A card: a cream button with a sign, for the boards' choices.
ClipArt Card(Sign sign, u32 signColour, f32 w, f32 h, f32 signY = 0.12f, f32 signSize = 0.5f) {
  return [=](Canvas& c) {
    c.Button(0, 0, w - c.Px(8), h - c.Px(8), art::kCream);
    const f32 s = std::min(w, h) * signSize;
    c.DrawSign(sign, 0, h * signY, s, signColour);
  };
}

ClipArt RingArt(f32 w, f32 h) {
  return [=](Canvas& c) { c.Ring(0, 0, w - c.Px(26), h - c.Px(26)); };
}

// ---- The question board ----

// The dialogs of MenuConfirm, drawn at scale 2.5. kMainClip's frame picks the dialog; each dialog's
// answer clip shows its buttons with the highlighted one ringed (frame = the answer).
void DescribeConfirm(AnimAssetSpec* desc) {
  constexpr f32 kScale = 2.5f;
  DrawnAt(desc, kScale);
  desc->width = 1.4f, desc->height = 0.8f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->frames = 8;
  main->playing = main->loop = false;
  main->bare = true;

  // The box around each dialog's lines (view units: the questions' lines, the answer's label and the
  // buttons under it; the widest line is fitted into 1.9).
  struct Dialog {
    const char* clip;
    u16 frame;
    f32 top, bottom;  // view y of the box
  };
  const Dialog dialogs[] = {
      {"kResetConfirmClip", 0, 0.78f, -0.27f},    {"kExitLevelConfirmClip", 1, 0.78f, -0.27f},
      {"kExitGameConfirmClip", 2, 0.78f, -0.27f}, {"kSaveDiscardClip", 3, 0.78f, -0.55f},
      {"kOverwriteClip", 4, 0.78f, -0.55f},       {"kTrashConfirmClip", 5, 0.78f, -0.27f},
      {"kYesNoClip", 6, 0.84f, -0.28f},           {"kSingleDuoClip", 7, 0.78f, -0.27f},
  };
  for (const Dialog& d : dialogs) {
    const f32 top = d.top / kScale, bottom = d.bottom / kScale, w = 2.06f / kScale;
    Part(desc, std::string("kBox") + std::to_string(d.frame) + "Clip", "kMainClip", {d.frame}, 0,
         (top + bottom) / 2, w + 0.04f, top - bottom + 0.04f, [=](Canvas& c) {
           c.Panel(0, 0, w, top - bottom, art::kDuskLight, art::kDusk, 0.05f);
         });
  }

  // The buttons of each dialog, in answer order, with their areas (cursor units) and signs.
  struct Button {
    Area area;
    Sign sign;
    u32 colour;
  };
  // The menus' hit areas of the answers (MenuConfirmPiece keeps them for both sides).
  auto area = [](const ConfirmButtonArea& a) { return Area{a.left, a.right, a.top, a.bottom}; };
  const Area kLeft = area(MenuConfirmPiece::kLeft), kRight = area(MenuConfirmPiece::kRight);
  const Area kItemLeft = area(MenuConfirmPiece::kYesNoLeft), kItemRight = area(MenuConfirmPiece::kYesNoRight);
  const Area kLowMiddle = area(MenuConfirmPiece::kLowMiddle), kHighMiddle = area(MenuConfirmPiece::kHighMiddle);
  struct Answers {
    const char* clip;
    std::vector<Button> buttons;  // answer 0, 1, ...
  };
  const Answers answers[] = {
      // The pause menus' questions: answer 1 is "Resume Game" on the left, answer 0 the action on the
      // right (the menus show answer 1 - selection, the cancel choice being selection 0).
      {"kResetConfirmClip", {{kRight, Sign::Refresh, art::kAmber}, {kLeft, Sign::Play, art::kLeaf}}},
      {"kExitLevelConfirmClip", {{kRight, Sign::Door, art::kCoral}, {kLeft, Sign::Play, art::kLeaf}}},
      {"kExitGameConfirmClip", {{kRight, Sign::Door, art::kCoral}, {kLeft, Sign::Play, art::kLeaf}}},
      // Save, discard, cancel: two on a row, cancel under them.
      {"kSaveDiscardClip",
       {{kLeft, Sign::Disk, art::kLeaf}, {kRight, Sign::Trash, art::kCoral}, {kLowMiddle, Sign::Cross, art::kSlate}}},
      // Overwrite: "Yes" above "No", on the editor's areas of the two answers.
      {"kOverwriteClip", {{kHighMiddle, Sign::Check, art::kLeaf}, {kLowMiddle, Sign::Cross, art::kCoral}}},
      {"kTrashConfirmClip", {{kLeft, Sign::Cross, art::kSlate}, {kRight, Sign::Trash, art::kCoral}}},
      // The item server's question (and the other yes/no questions): no on the left, yes on the right.
      {"kYesNoClip", {{kItemLeft, Sign::Cross, art::kCoral}, {kItemRight, Sign::Check, art::kLeaf}}},
      {"kSingleDuoClip", {{kLeft, Sign::Person, art::kSky}, {kRight, Sign::People, art::kLeaf}}},
  };
  for (const Answers& a : answers) {
    AnimClipSpec* clip = Find(desc, a.clip);
    if (!clip) continue;
    u16 frame = 0;
    for (const Dialog& d : dialogs)
      if (std::string(d.clip) == a.clip) frame = d.frame;
    clip->frames = u16(a.buttons.size());
    clip->playing = clip->loop = false;
    clip->bare = true;
    ShowOn(desc, a.clip, "kMainClip", {frame});
    look::Raise(desc, a.clip);  // over its box
    for (size_t i = 0; i < a.buttons.size(); ++i) {
      const Button& b = a.buttons[i];
      const Box box = ToAsset(b.area, kScale);
      const std::string base = std::string(a.clip).substr(1, std::string(a.clip).size() - 5) + std::to_string(i);
      Part(desc, "kButton" + base, a.clip, {}, box.x, box.y, box.w, box.h,
           Card(b.sign, b.colour, box.w, box.h, 0, 0.62f));
      Part(desc, "kRing" + base, a.clip, {u16(i)}, box.x, box.y, box.w + 0.05f, box.h + 0.05f,
           RingArt(box.w + 0.05f, box.h + 0.05f));
      Part(desc, "kHand" + base, a.clip, {u16(i)}, box.x + box.w * 0.5f + 0.01f, box.y - box.h * 0.45f, 0.12f, 0.12f,
           [](Canvas& c) { c.PointingHand(-0.03f, 0.03f, 0.05f, -0.7f, 0.7f); });
    }
  }
  if (AnimClipSpec* hand = Find(desc, "kHandBounce")) hand->bare = true;
}

// ---- The prompt bar and the message box ----

// MenuButtons at scale 2: a strip along the bottom under the prompts' labels (their boxes lie
// behind the bar, so it stays below them); every frame the same.
void DescribeButtonBar(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 1.78f, desc->height = 0.1f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->bare = true;
  // Layout 33 (the statistics' two-line prompts) reaches down to the screen's edge, and layout 18
  // (the score sheet's replay prompt) is written in dark ink over the sheet's foot: no strip there.
  std::vector<u16> frames;
  for (u16 f = 0; f < main->frames; ++f)
    if (f != 33 && f != 18) frames.push_back(f);
  Part(desc, "kStripClip", "kMainClip", frames, 0, -0.47f, 1.78f, 0.06f, [](Canvas& c) {
    c.Backdrop(art::kDusk, art::kNight);
    c.RoundRect(0, c.Height() / 2, c.Width(), c.Line() * 2, 0);
    c.Fill(art::kAmber);
  });
  // Layouts 3, 21 and 22 carry the way to the controls legend: the menus write the key's name at
  // (-0.725, -0.84) of the screen (its letters stand about 0.03 above that line) and the legend's
  // name under it on the strip; one tag holds both, the key on a cap, so the two read as one prompt.
  std::vector<u16> legend;
  for (u16 f : {3, 21, 22})
    if (f < main->frames) legend.push_back(f);
  Part(desc, "kLegendTagClip", "kMainClip", legend, -0.3625f, -0.4425f, 0.205f, 0.115f, [](Canvas& c) {
    c.RoundRect(0, 0, c.Width() - c.Px(8), c.Height() - c.Px(8), 0.02f);
    c.Stroke(art::kSky, 0.8f);  // an outline only: the name is written over the strip inside it
  });
  Part(desc, "kLegendKeyClip", "kMainClip", legend, -0.3625f, -0.4075f, 0.09f, 0.07f, [](Canvas& c) {
    c.Button(0, 0, 0.07f, 0.05f, art::kDusk, 0.012f);
  });
  // Layout 18, the score sheet's replay prompt, holds the replay control on a cap before the label
  // (the sheet writes the key's name at (-0.305, -0.83) of the screen, or draws the pad's button
  // there).
  if (main->frames > 18)
    Part(desc, "kReplayKeyClip", "kMainClip", {18}, -0.1525f, -0.4025f, 0.09f, 0.07f, [](Canvas& c) {
      c.Button(0, 0, 0.07f, 0.05f, art::kDusk, 0.012f);
    });
  // Layouts 4 (a client's) and 5 (the host's) are the online lobby's controls legend: a board over
  // the lobby with a band behind each of its lines (the lobby writes them, their keys at the left of
  // each band) in two columns.
  using Lobby = LiveLobbyMenuNode;
  for (u16 layout : {u16(4), u16(5)}) {
    if (layout >= main->frames) continue;
    const std::string n = std::to_string(layout);
    const u32 leftLines = layout == 5 ? 4 : 3;
    Part(desc, "kLegendBoard" + n + "Clip", "kMainClip", {layout}, -0.005f, 0.0525f, 0.97f, 0.56f,
         look::InView(-0.005f, 0.0525f, [=](Canvas& c) {
           c.Panel(-0.005f, 0.0525f, 0.95f, 0.54f, art::Mix(art::kDusk, art::kSky, 0.2f), art::kDusk, 0.03f);
           auto band = [&](f32 left, f32 right, f32 y) {
             c.RoundRect((left + right) / 4, (y + 0.032f) / 2, (right - left) / 2, 0.06f, 0.015f);
             c.Fill(art::kInk, 0.35f);
           };
           for (u32 i = 0; i < leftLines; ++i) band(-0.93f, -0.19f, Lobby::kHelpLeftY[i]);
           for (f32 y : Lobby::kHelpRightY) band(-0.17f, 0.88f, y);
         }));
  }
}

// The box behind a prompt's label (x scale about 1.2 x the label's width, y scale 0.75 at -0.84)
// and behind a subtitle line (y scale 1 at 0.75): a dark rounded band just around the line.
void DescribeSubtitleBox(AnimAssetSpec* desc) {
  DrawnAt(desc, 1);
  desc->pixelsPerUnit = 300;
  desc->width = 1.0f, desc->height = 0.16f;
  const std::string box = look::Add(desc, "kBoxClip");
  Picture(desc, box, 0, 0.036f, 1.0f, 0.15f, [](Canvas& c) {
    const f32 w = c.Width() - c.Px(4), h = c.Height() - c.Px(4);
    c.RoundRect(0, 0, w, h, h * 0.5f);
    c.FillVertical(art::Mix(art::kDusk, art::kInk, 0.3f), art::kInk, 0.82f);
    c.Stroke(art::kSky, 0.7f, 0.9f);
  });
}

// The message box (MenuError, scale 2.5, moved to the height it is drawn at): around one to three
// lines centred at x 0.05 (the lines within the piece's room around the box's height, with a margin,
// the widest fitted into 1.65); every look the same box.
void DescribeMessageBox(AnimAssetSpec* desc) {
  constexpr f32 kScale = 2.5f;
  DrawnAt(desc, kScale);
  desc->width = 0.9f, desc->height = 0.3f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->bare = true;
  constexpr f32 kMargin = 0.03f;
  const f32 w = 1.9f / kScale, top = (MenuErrorPiece::kRoomAbove + kMargin) / kScale,
            bottom = -(MenuErrorPiece::kRoomBelow + kMargin) / kScale;
  Part(desc, "kBoxClip", "kMainClip", {}, 0.05f / kScale, (top + bottom) / 2, w + 0.04f, top - bottom + 0.04f,
       [=](Canvas& c) {
         c.Panel(0, 0, w, top - bottom, art::kDuskLight, art::kDusk, 0.04f);
         c.DrawSign(Sign::Bubble, -w / 2 + 0.01f, (top - bottom) / 2 + 0.0f, 0.045f, art::kAmber);
       });
}

// ---- The main menu ----

// The board (MenuMain at scale 2). kMainClip's frame is the page: 0 the main menu, 1 and 2 the pause
// pages, 3 and 4 the online pause pages. On the main menu the seven entries sit on their mouse
// areas, each a button with a sign (the highlighted entry's name is written by the menu above
// them), on two dark bands that keep that name and the entries readable over the attract movie;
// kMainMenuClip's frame (1 to 7) rings the highlighted entry and points the hand at it.
void DescribeMainMenuBoard(AnimAssetSpec* desc) {
  constexpr f32 kScale = 2.0f;
  DrawnAt(desc, kScale);
  desc->width = 1.78f, desc->height = 1.0f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  AnimClipSpec* entries = Find(desc, "kMainMenuClip");
  if (!main || !entries) return;
  main->bare = true;
  main->frames = 5;
  main->playing = main->loop = false;
  entries->bare = true;
  entries->frames = 8;
  ShowOn(desc, "kMainMenuClip", "kMainClip", {0});
  // The bands: one behind the name and the upper row, one behind the lower row.
  Part(desc, "kUpperBandClip", "kMainMenuClip", {}, 0, -0.04f, 1.12f, 0.36f, [](Canvas& c) {
    c.Panel(0, 0, c.Width() - c.Px(10), c.Height() - c.Px(12), art::kDusk, art::kNight, 0.06f);
  });
  Part(desc, "kLowerBandClip", "kMainMenuClip", {}, 0, -0.385f, 1.3f, 0.13f, [](Canvas& c) {
    c.Panel(0, 0, c.Width() - c.Px(10), c.Height() - c.Px(12), art::kDusk, art::kNight, 0.04f);
  });
  struct Entry {
    const char* name;
    Area area;
    Sign sign;
    u32 colour;
  };
  const Entry kEntries[] = {
      {"LocalGame", {-0.43f, -0.2f, 0.0f, -0.33f}, Sign::Play, art::kLeaf},
      {"OnlinePlay", {-0.08f, 0.14f, 0.0f, -0.33f}, Sign::Globe, art::kSky},
      {"LevelEditor", {0.25f, 0.47f, 0.0f, -0.33f}, Sign::Pencil, art::kAmber},
      {"Leaderboards", {-0.59f, -0.38f, -0.68f, -0.85f}, Sign::Trophy, art::kAmber},
      {"Achievements", {-0.2f, -0.05f, -0.68f, -0.85f}, Sign::Star, art::kPlum},
      {"HelpOptions", {0.11f, 0.26f, -0.68f, -0.85f}, Sign::Question, art::kTeal},
      {"ExitGame", {0.41f, 0.56f, -0.68f, -0.85f}, Sign::Door, art::kCoral},
  };
  for (u16 i = 0; i < std::size(kEntries); ++i) {
    const Entry& e = kEntries[i];
    const Box b = ToAsset(e.area, kScale);
    const f32 w = b.w, h = b.h;
    Part(desc, std::string("k") + e.name + "EntryClip", "kMainMenuClip", {}, b.x, b.y, w, h, [=](Canvas& c) {
      c.Button(0, 0, w - c.Px(10), h - c.Px(10), art::kDuskLight);
      c.DrawSign(e.sign, 0, 0, std::min(w, h) * 0.6f, e.colour);
    });
    Part(desc, std::string("k") + e.name + "HighlightClip", "kMainMenuClip", {u16(i + 1)}, b.x, b.y, w + 0.04f,
         h + 0.04f, RingArt(w + 0.04f, h + 0.04f));
    Part(desc, std::string("k") + e.name + "HandClip", "kMainMenuClip", {u16(i + 1)}, b.x + w * 0.45f,
         b.y - h * 0.42f, 0.12f, 0.12f, [](Canvas& c) { c.PointingHand(-0.03f, 0.03f, 0.045f, -0.7f, 0.7f); });
  }
  // The pause pages: a board of rows (the pause menus write their entries on it).
  // (The editor's test-play page has five entries over the height of ten rows, its last one low.)
  for (auto [clip, frame, rows] : {std::tuple{"kPauseMenu1Clip", u16(1), 10}, std::tuple{"kPauseMenu2Clip", u16(2), 9},
                                   std::tuple{"kOnlineMenuClip", u16(3), 9}, std::tuple{"kOnlineMenuClip2", u16(4), 9}}) {
    AnimClipSpec* page = Find(desc, clip);
    if (!page) continue;
    page->bare = true;
    ShowOn(desc, clip, "kMainClip", {frame});
    const f32 h = 0.06f * f32(rows) + 0.08f;
    Part(desc, std::string(clip) + "Board", clip, {}, 0, 0.02f, 0.7f, h,
         [h](Canvas& c) { c.Panel(0, 0, c.Width() - c.Px(10), h - c.Px(10), art::kDuskLight, art::kDusk, 0.05f); });
  }
  // On the pause pages each entry is a button on its mouse area with its sign; the page's frame is
  // the highlighted entry, ringed, with the hand's fingertip on the button's lower right corner (the
  // hand out in the gap below it). The local menus write each entry's name in the lower part of its
  // button, so their signs sit higher; the online menu writes only the highlighted entry's name,
  // over the page.
  struct PauseEntry {
    Sign sign;
    u32 colour;
  };
  auto pauseEntry = [&](const std::string& clip, u16 index, const FloatRect& r, PauseEntry e, bool named) {
    const Box b = ToAsset(Area{r.left, r.right, r.top, r.bottom}, kScale);
    const f32 w = b.w, h = b.h;
    const std::string base = clip + "Entry" + std::to_string(index + 1);
    Part(desc, base + "Clip", clip, {}, b.x, b.y, w, h, [=](Canvas& c) {
      c.Button(0, 0, w - c.Px(12), h - c.Px(12), art::Mix(art::kDusk, art::kDuskLight, 0.6f));
      c.DrawSign(e.sign, 0, named ? h * 0.2f : 0, std::min(w, h) * (named ? 0.36f : 0.5f), e.colour);
    });
    Part(desc, base + "RingClip", clip, {index}, b.x, b.y, w + 0.03f, h + 0.03f, RingArt(w + 0.03f, h + 0.03f));
    Part(desc, base + "HandClip", clip, {index}, b.x + w * 0.5f + 0.02f, b.y - h * 0.5f - 0.02f, 0.12f, 0.12f,
         [](Canvas& c) { c.PointingHand(-0.03f, 0.03f, 0.04f, -0.7f, 0.7f); });
  };
  auto stopped = [&](const char* clip, u16 frames) {
    AnimClipSpec* page = Find(desc, clip);
    if (!page) return false;
    page->frames = frames;
    page->playing = page->loop = false;
    return true;
  };
  const PauseEntry kNine[9] = {{Sign::Play, art::kLeaf},     {Sign::Person, art::kSky},   {Sign::Book, art::kTeal},
                               {Sign::Trophy, art::kAmber},  {Sign::Star, art::kPlum},    {Sign::Question, art::kTeal},
                               {Sign::Refresh, art::kAmber}, {Sign::Door, art::kCoral},   {Sign::Cross, art::kCoral}};
  const PauseEntry kFive[5] = {{Sign::Play, art::kLeaf},   {Sign::Trophy, art::kAmber}, {Sign::Star, art::kPlum},
                               {Sign::Question, art::kTeal}, {Sign::Pencil, art::kAmber}};
  for (auto [clip, areas, entries, count] :
       {std::tuple{"kPauseMenu1Clip", LocalPauseMenuNode::kTestEntryAreas, kFive, 5},
        std::tuple{"kPauseMenu2Clip", LocalPauseMenuNode::kEntryAreas, kNine, 9}}) {
    if (!stopped(clip, u16(count))) continue;
    for (u16 i = 0; i < count; ++i) pauseEntry(clip, i, areas[i], entries[i], true);
  }
  // The online pages' frame is the entry on both; the eight-entry page has no reset or exit level
  // and its exit game sits in the middle of the bottom row.
  const PauseEntry kTen[10] = {{Sign::Play, art::kLeaf},     {Sign::Person, art::kSky},   {Sign::Book, art::kTeal},
                               {Sign::Trophy, art::kAmber},  {Sign::Star, art::kPlum},    {Sign::Question, art::kTeal},
                               {Sign::People, art::kSky},    {Sign::Refresh, art::kAmber}, {Sign::Door, art::kCoral},
                               {Sign::Cross, art::kCoral}};
  for (auto [clip, eight] : {std::tuple{"kOnlineMenuClip", true}, std::tuple{"kOnlineMenuClip2", false}}) {
    if (!stopped(clip, 10)) continue;
    for (u16 i = 0; i < 10; ++i) {
      if (eight && (i == LivePauseMenuNode::kResetLevel || i == LivePauseMenuNode::kExitLevel)) continue;
      const FloatRect& r = eight && i == LivePauseMenuNode::kExitGame ? LivePauseMenuNode::kEightEntryExitArea
                                                                       : LivePauseMenuNode::kEntryAreas[i];
      pauseEntry(clip, i, r, kTen[i], false);
    }
  }
  if (AnimClipSpec* hand = Find(desc, "kHandBounce")) hand->bare = true;
}

// The main menu's foreground (scale 2, over the news ticker): two caps at the ends of the ticker's
// window (view x -0.91 to 0.92 at y -0.57), so the scrolling text starts and ends under them.
void DescribeMainMenuForeground(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 1.78f, desc->height = 1.0f;
  auto cap = [](bool left) {
    return [left](Canvas& c) {
      c.Panel(0, 0, c.Width(), c.Height() - c.Px(8), art::kDuskLight, art::kDusk, 0.0f);
      c.DrawSign(Sign::Bubble, left ? c.Width() / 2 - 0.04f : -c.Width() / 2 + 0.04f, 0, 0.045f, art::kAmber);
    };
  };
  // The ticker's line (y -0.57 to -0.515 in view units) lies between the caps' middles.
  look::Add(desc, "kTickerLeftCapClip");
  Picture(desc, "kTickerLeftCapClip", -0.6725f, -0.272f, 0.435f, 0.075f, cap(true));
  look::Add(desc, "kTickerRightCapClip");
  Picture(desc, "kTickerRightCapClip", 0.675f, -0.272f, 0.43f, 0.075f, cap(false));
}

// ---- The title ----

// The title (WorkingTitle, drawn at scale 1 at the view's centre): kMainClip's frame 0 is the title
// animation, frame 1 the press-start page. The sign shows on both, the press prompt (one picture
// per language) only on the second, under the sign. The end clip is timing only.
void DescribeTitle(AnimAssetSpec* desc, const ArtTexts& texts) {
  DrawnAt(desc, 1);
  desc->width = 3.56f, desc->height = 2.0f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main || !Find(desc, "kTitleClip") || !Find(desc, "kLangPressClip")) return;
  main->bare = true;
  main->frames = 2;
  ShowOn(desc, "kTitleClip", "kMainClip", {0, 1});
  // The sign drops in over the title clip's first frames and then rests.
  AnimClipSpec* title = Find(desc, "kTitleClip");
  title->bare = true;
  const u16 n = title->frames;
  std::vector<std::pair<f32, f32>> path;
  for (u16 f = 0; f < n; ++f) {
    const f32 t = std::min(1.0f, f32(f) / (f32(n) * 0.55f));
    const f32 drop = (1 - t) * (1 - t) * 1.2f;
    const f32 bounce = t >= 1 ? 0 : std::sin(t * 9.0f) * 0.04f * (1 - t);
    path.emplace_back(0.0f, 0.18f + drop + bounce);
  }
  Part(desc, "kSignClip", "kTitleClip", Frames(0, n), 0, 0.18f, 1.9f, 0.8f, [](Canvas& c) {
    const f32 w = 1.7f, h = 0.56f;
    // Two ropes from the top, the board, the name.
    for (f32 x : {-0.55f, 0.55f}) {
      c.RoundRect(x, (h / 2 + c.Height() / 2) / 2, 0.02f, c.Height() / 2 - h / 2 + 0.02f, 0.0f);
      c.FillAndStroke(art::kEarth);
    }
    c.Panel(0, -0.02f, w, h, art::kAmber, art::Darker(art::kAmber, 0.25f), 0.12f);
    c.Text("Caperwick", 0, -0.02f, 0.22f, art::kCream, Align::Centre, 2.5f, w * 0.9f);
    for (f32 x : {-0.68f, 0.68f}) c.DrawSign(Sign::Star, x, 0.17f, 0.1f, art::kCream);
  });
  Find(desc, "kSignClip")->shownAt = path;
  ShowOn(desc, "kLangPressClip", "kMainClip", {1}, 0, -0.42f);
  std::vector<ClipArt> frames;
  for (u32 l = 0; l < kArtLanguages; ++l) {
    const std::string text = texts.Word("kLangPressClip", l, "Press Start");
    frames.push_back([text](Canvas& c) {
      const f32 w = c.Width() - c.Px(12), h = c.Height() - c.Px(12);
      c.RoundRect(0, 0, w, h, h / 2);
      c.FillVertical(art::kDuskLight, art::kDusk);
      c.Stroke(art::kInk);
      c.Text(text, 0, 0, h * 0.42f, art::kCream, Align::Centre, 1, w * 0.88f);
    });
  }
  look::FramePictures(desc, "kLangPressClip", 0, -0.42f, 1.1f, 0.16f, frames);
  if (AnimClipSpec* end = Find(desc, "kEndClip")) {
    end->parent = "kMainClip";
    end->bare = true;
  }
}

// ---- The curtain ----

// The curtain (drawn at scale 1 through the screen camera, in front of everything): the main clip's
// frame is the curtain's state and shows only that state's clips. A transition that covers the
// screen draws its cover growing over the first half of its frames and whole from its middle to
// its last frame; one that uncovers draws it whole until its middle frame and shrinking away after,
// so at its last frame the screen is clear. The black curtain covers at once. Covers fill the
// whole view (3.56 x 2 units) with room to spare.
void DescribeCurtains(AnimAssetSpec* desc) {
  DrawnAt(desc, 1);
  desc->width = 3.6f, desc->height = 2.0f;
  constexpr u32 kCurtainRed = 0x8C1C2C, kWhite = 0xF6F2EA, kBlack = 0x050508, kSecret = 0x2C2440;
  enum Kind { kDrape, kFade };
  struct State {
    const char* first;
    const char* second;
    bool covers;
    u32 colour;
    Kind kind;
  };
  const State states[] = {
      {"kOpenAnimClip", "kJailOpen1Clip", false, kCurtainRed, kDrape},
      {"kCloseAnimClip", "kJailClose1Clip", true, kCurtainRed, kDrape},
      {"kCurtainFastOpenClip", "kJailOpen2Clip", false, kCurtainRed, kDrape},
      {"kCurtainFastCloseClip", "kJailClose2Clip", true, kCurtainRed, kDrape},
      {"kOpenAnim2Clip", nullptr, false, kCurtainRed, kDrape},
      {"kCloseAnim2Clip", nullptr, true, kCurtainRed, kDrape},
      {"kWhiteFadeInClip", nullptr, true, kWhite, kFade},
      {"kWhiteFadeOutClip", nullptr, false, kWhite, kFade},
      {"kBlackFadeInClip", nullptr, true, kBlack, kFade},
      {"kBlackFadeOutClip", nullptr, false, kBlack, kFade},
      {"kBlackCurtainClip", nullptr, true, kBlack, kFade},
      {"kSecretOnClip", nullptr, true, kSecret, kFade},
      {"kSecretOffClip", nullptr, false, kSecret, kFade},
  };
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->bare = true;
  main->frames = u16(std::size(states));
  constexpr f32 W = 3.6f, H = 2.0f;
  // The drapes: two velvet halves meeting in the middle, pictures of each half at a few openings.
  auto drape = [=](bool left) {
    return [=](Canvas& c) {
      const f32 w = c.Width(), h = c.Height();
      c.RoundRect(0, 0, w, h + 0.2f, 0);
      c.Fill(kCurtainRed);
      for (int i = 0; i < 7; ++i) {
        const f32 x = -w / 2 + w * (f32(i) + 0.5f) / 7;
        c.RoundRect(x, 0, w / 7 * 0.45f, h + 0.2f, 0);
        c.Fill(art::Darker(kCurtainRed, 0.35f), 0.8f);
      }
      c.RoundRect(left ? w / 2 - 0.03f : -w / 2 + 0.03f, 0, 0.06f, h + 0.2f, 0);
      c.Fill(art::kAmber);
      c.RoundRect(0, -h / 2 + 0.05f, w, 0.1f, 0);
      c.Fill(art::kAmber);
    };
  };
  for (u16 state = 0; state < std::size(states); ++state) {
    const State& st = states[state];
    for (const char* name : {st.first, st.second}) {
      if (!name || !Find(desc, name)) continue;
      ShowOn(desc, name, "kMainClip", {state});
      Find(desc, name)->bare = true;
    }
    AnimClipSpec* first = Find(desc, st.first);
    if (!first) continue;
    const u16 n = std::max<u16>(first->frames, 1), half = u16(n / 2);
    const bool always = std::string(st.first) == "kBlackCurtainClip";
    // How much of the screen is covered in each frame, 0 to 1.
    std::vector<f32> cover(n);
    for (u16 f = 0; f < n; ++f) {
      const f32 t = half ? f32(std::min<u16>(f, half)) / f32(half) : 1.0f;
      const f32 u = n - 1 > half ? f32(std::max<i32>(0, i32(f) - i32(half))) / f32(n - 1 - half) : 1.0f;
      cover[f] = always ? 1.0f : st.covers ? t : 1.0f - u;
    }
    if (st.kind == kFade) {
      // A fade: in each frame of the transition a picture of the whole view in the colour at that
      // frame's opacity (all on one track of the transition clip).
      for (u16 f = 0; f < n; ++f) {
        const f32 a = cover[f];
        if (a <= 0) continue;
        const std::string part = std::string(st.first) + "Cover" + std::to_string(f);
        Part(desc, part, st.first, {f}, 0, 0, W, H, [=](Canvas& c) {
          c.RoundRect(0, 0, c.Width(), c.Height(), 0);
          c.Fill(st.colour, a);
        });
        Find(desc, part)->pixelsPerUnit = 8;
        Find(desc, part)->track = 0;
      }
      continue;
    }
    // The drapes slide: each half's offset from closed in each frame.
    for (bool left : {true, false}) {
      const std::string part = std::string(st.first) + (left ? "Left" : "Right");
      look::Add(desc, part);
      Picture(desc, part, 0, 0, W / 2 + 0.1f, H + 0.1f, drape(left));
      AnimClipSpec* clip = Find(desc, part);
      clip->parent = st.first;
      clip->pixelsPerUnit = 96;
      for (u16 f = 0; f < n; ++f) {
        if (cover[f] <= 0) continue;
        const f32 closed = left ? -W / 4 + 0.05f : W / 4 - 0.05f;
        const f32 open = left ? -W / 2 - W / 4 : W / 2 + W / 4;
        clip->shownIn.push_back(f);
        clip->shownAt.emplace_back(open + (closed - open) * cover[f], 0.0f);
      }
      if (clip->shownIn.empty()) clip->parent.clear(), clip->bare = true, clip->art = nullptr;
    }
  }
}

// ---- The set-up blueprint ----

// The blueprint (Menu_BluePrint at scale 2) that the story/arena, difficulty, story-playlist,
// co-op/versus, mode, online and challenge menus draw: a board, and on it the page of the menu
// showing. The right hand's frame says which entry of which page is chosen (the pieces set it on
// every move), so its frames show the page's cards, the ring around the chosen one and the hand
// pointing at it; the page's words are its language clips. The left hand's transitions slide a blank
// sheet over the board while a page leaves or comes.
void DescribeBlueprint(AnimAssetSpec* desc, const ArtTexts& texts) {
  constexpr f32 kScale = 2.0f;
  DrawnAt(desc, kScale);
  desc->width = 1.78f, desc->height = 1.0f;
  const std::string R = "kRightHandActionsClip";
  AnimClipSpec* right = Find(desc, R);
  if (!right) return;
  right->frames = 32;
  right->bare = true;
  constexpr f32 kBoardY = 0.02f, kBoardW = 1.72f, kBoardH = 0.86f;
  auto board = [](Canvas& c) {
    const f32 w = kBoardW, h = kBoardH;
    c.Panel(0, 0, w, h, art::Mix(art::kDusk, art::kSky, 0.25f), art::kDusk, 0.04f);
    // The blueprint's grid.
    for (f32 x = -w / 2 + 0.05f; x < w / 2; x += 0.05f) {
      c.RoundRect(x, 0, c.Px(1.2f), h - 0.03f, 0);
      c.Fill(art::kSky, 0.18f);
    }
    for (f32 y = -h / 2 + 0.05f; y < h / 2; y += 0.05f) {
      c.RoundRect(0, y, w - 0.03f, c.Px(1.2f), 0);
      c.Fill(art::kSky, 0.18f);
    }
    // Tape at the corners.
    for (f32 sx : {-1.0f, 1.0f}) {
      c.RoundRect(sx * (w / 2 - 0.04f), h / 2 - 0.02f, 0.12f, 0.04f, 0.005f);
      c.Fill(art::kCream, 0.85f);
    }
  };
  const std::string boardClip = look::Add(desc, "kBoardClip");
  Picture(desc, boardClip, 0, kBoardY, kBoardW + 0.04f, kBoardH + 0.04f, board);
  // The board first, under every page.
  {
    AnimClipSpec keep = *Find(desc, boardClip);
    desc->clips.erase(desc->clips.begin() + (Find(desc, boardClip) - desc->clips.data()));
    desc->clips.insert(desc->clips.begin(), keep);
  }

  // A page: its frames of the right hand and its choices, each a card and a ring in its own frame.
  struct Choice {
    Box box;
    u16 frame;
    Sign sign;
    u32 colour;
    const char* lang;  // its word, when it has one
    u32 langId;
    // The word in English; without a language clip the menu writes the word (a row of the first
    // string table) over the card, which leaves it room below its sign.
    const char* english;
    bool labelBeside;  // the word right of the card instead of on it
  };
  auto page = [&](const std::string& name, const std::vector<Choice>& choices) {
    std::vector<u16> frames;
    for (const Choice& ch : choices) frames.push_back(ch.frame);
    for (size_t i = 0; i < choices.size(); ++i) {
      const Choice& ch = choices[i];
      const Box& b = ch.box;
      const bool labelOn = (ch.lang || ch.english) && !ch.labelBeside;
      Part(desc, "k" + name + "Card" + std::to_string(i), R, frames, b.x, b.y, b.w, b.h,
           Card(ch.sign, ch.colour, b.w, b.h, labelOn ? 0.14f : 0, labelOn ? 0.42f : 0.55f));
      Part(desc, "k" + name + "Ring" + std::to_string(i), R, {ch.frame}, b.x, b.y, b.w + 0.05f, b.h + 0.05f,
           RingArt(b.w + 0.05f, b.h + 0.05f));
      Part(desc, "k" + name + "Hand" + std::to_string(i), R, {ch.frame}, b.x + b.w * 0.5f + 0.02f, b.y - b.h * 0.45f,
           0.12f, 0.12f, [](Canvas& c) { c.PointingHand(-0.03f, 0.03f, 0.05f, -0.7f, 0.7f); });
      if (!ch.lang || !Find(desc, ch.lang)) continue;
      ShowOn(desc, ch.lang, R, frames);
      look::Raise(desc, ch.lang);  // over its card
      if (ch.labelBeside)
        LanguagePictures(desc, texts, ch.lang, ch.langId, ch.english, b.x + b.w / 2 + 0.17f, b.y, 0.3f, 0.06f,
                         art::kCream, true);
      else
        LanguagePictures(desc, texts, ch.lang, ch.langId, ch.english, b.x, b.y - b.h * 0.3f, b.w * 0.86f,
                         std::min(0.05f, b.h * 0.24f), art::kInk, false);
    }
  };
  auto area = [&](const FloatRect& r) { return ToAsset(FromRect(r), kScale); };

  const FloatRect* ca = CampaignArenaMenuNode::kChoiceAreas;
  page("Story", {{area(ca[0]), 0, Sign::Book, art::kPlum, "kLangStoryClip", 726, "Story", false},
                 {area(ca[1]), 1, Sign::Crown, art::kAmber, "kLangArenaClip", 729, "Arena", false},
                 {area(ca[2]), 6, Sign::People, art::kTeal, nullptr, 1364, "Other Stories", false}});
  const FloatRect* da = DifficultyMenuNode::kChoiceAreas;
  page("Difficulty", {{area(da[0]), 2, Sign::Shield, art::kLeaf, "kLangNormalClip", 450, "Normal", true},
                      {area(da[1]), 3, Sign::Skull, art::kCoral, "kLangInsaneClip", 0, "Insane", true}});
  const FloatRect* cv = CoopVersusMenuNode::kChoiceAreas;
  page("CoopVersus", {{area(cv[0]), 4, Sign::People, art::kLeaf, nullptr, 1365, "Co-op", false},
                      {area(cv[1]), 5, Sign::Sword, art::kCoral, nullptr, 1366, "Versus", false}});
  const FloatRect* sa = StoryMenuNode::kChoiceAreas;
  page("Playlists", {{area(sa[0]), 27, Sign::Star, art::kAmber, "kLangFeaturesClip", 0, "Featured", false},
                     {area(sa[1]), 28, Sign::People, art::kTeal, "kLangCommunityPlayhouseClip", 834,
                      "Community Playhouse", false}});
  // The online hub: quick match, find a match, host a match.
  page("Live", {{ToAsset({-0.33f, 0.3f, 0.53f, 0.13f}, kScale), 19, Sign::Globe, art::kSky, nullptr, 0, nullptr, false},
                {ToAsset({-0.3f, -0.04f, 0.02f, -0.31f}, kScale), 20, Sign::People, art::kTeal, nullptr, 0, nullptr,
                 false},
                {ToAsset({0.03f, 0.3f, 0.05f, -0.27f}, kScale), 21, Sign::Flag, art::kAmber, nullptr, 0, nullptr,
                 false}});
  // The challenge question (solo above co-op): the menu writes its texts over the cards' left parts.
  {
    const Box solo = area(ModeMenuNode::kSoloArea), coop = area(ModeMenuNode::kCoopArea);
    for (auto [name, b, frame, sign] : {std::tuple{"kChallengeSolo", solo, u16(29), Sign::Person},
                                        std::tuple{"kChallengeCoop", coop, u16(30), Sign::People}}) {
      const f32 w = b.w, h = b.h;
      Part(desc, std::string(name) + "Card", R, {29, 30}, b.x, b.y, w, h, [=](Canvas& c) {
        c.Button(0, 0, w - c.Px(8), h - c.Px(8), art::kDuskLight);
        c.DrawSign(sign, w / 2 - h * 0.4f, 0, h * 0.45f, art::kCream);
      });
      Part(desc, std::string(name) + "Ring", R, {frame}, b.x, b.y, w + 0.05f, h + 0.05f, RingArt(w + 0.05f, h + 0.05f));
    }
  }

  // The mode board: eleven modes, the third row only on the page with three rows (kModePageClip 0).
  {
    AnimClipSpec* pageClip = Find(desc, "kModePageClip");
    AnimClipSpec* selection = Find(desc, "kModeSelectionClip");
    const std::vector<u16> modeFrames = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 25};
    if (pageClip && selection) {
      pageClip->bare = true;
      pageClip->frames = 2;
      selection->bare = true;
      selection->frames = 32;
      ShowOn(desc, "kModePageClip", R, modeFrames);
      ShowOn(desc, "kModeSelectionClip", R, modeFrames);
      look::Raise(desc, "kModePageClip");
      look::Raise(desc, "kModeSelectionClip");
      struct Mode {
        i32 mode;
        u16 hand;
        Sign sign;
        u32 colour;
        bool thirdRow;
      };
      const Mode modes[] = {
          {ModeMenuNode::kModeSoulSnatcher, 7, Sign::Skull, art::kPlum, false},
          {ModeMenuNode::kModeMuckle, 8, Sign::Sword, art::kCoral, false},
          {ModeMenuNode::kModeChallenge, 9, Sign::Clock, art::kTeal, false},
          {ModeMenuNode::kModeKingOfTheHill, 10, Sign::Crown, art::kAmber, false},
          {ModeMenuNode::kModeColorWorld, 11, Sign::Heart, art::kCoral, false},
          {ModeMenuNode::kModeGrabGold, 12, Sign::Gem, art::kAmber, false},
          {ModeMenuNode::kModeBallGame, 13, Sign::Globe, art::kSky, false},
          {ModeMenuNode::kModeCaptureTheHorse, 14, Sign::Flag, art::kLeaf, false},
          {ModeMenuNode::kModeGrabBag, 16, Sign::Question, art::kPlum, true},
          {ModeMenuNode::kModeFeature, 25, Sign::Star, art::kAmber, true},
          {ModeMenuNode::kModeCommunity, 15, Sign::People, art::kTeal, true},
      };
      for (const Mode& m : modes) {
        Box b{};
        for (const auto& ma : ModeMenuNode::kModeAreas)
          if (ma.mode == m.mode) b = area(ma.area);
        const std::string id = std::to_string(m.hand);
        Part(desc, "kModeCard" + id, "kModePageClip", m.thirdRow ? std::vector<u16>{0} : std::vector<u16>{},
             b.x, b.y, b.w, b.h, Card(m.sign, m.colour, b.w, b.h, 0, 0.55f));
        Part(desc, "kModeRing" + id, "kModeSelectionClip", {m.hand}, b.x, b.y, b.w + 0.05f, b.h + 0.05f,
             RingArt(b.w + 0.05f, b.h + 0.05f));
        Part(desc, "kModeHand" + id, "kModeSelectionClip", {m.hand}, b.x + b.w * 0.5f, b.y - b.h * 0.45f, 0.12f,
             0.12f, [](Canvas& c) { c.PointingHand(-0.03f, 0.03f, 0.05f, -0.7f, 0.7f); });
      }
    }
  }

  // The transitions: a blank sheet over the board while a page comes (after the first frame, so a
  // page rewound and stopped shows) or leaves (from the middle on), never in the last frame.
  const char* const comes[] = {"kDifficultyUpClip", "kHandBothUpClip", "kHandModeUpClip",
                               "kLiveUpClip",       "kHostParamUpClip", "kStoryUpClip"};
  const char* const goes[] = {"kDifficultyDownClip", "kHandBothDownClip", "kHandModeDownClip",
                              "kLiveDownClip",       "kHostParamDownClip", "kStoryDownClip"};
  auto sheet = [&](const char* clip, bool coming) {
    AnimClipSpec* t = Find(desc, clip);
    if (!t) return;
    t->bare = true;
    const u16 n = std::max<u16>(t->frames, 2);
    std::vector<u16> frames;
    std::vector<std::pair<f32, f32>> at;
    for (u16 f = coming ? 1 : u16(n / 2); f + 1 < n; ++f) {
      frames.push_back(f);
      // The sheet slides off to the left as a page comes and in from the right as one leaves.
      const f32 t01 = coming ? f32(f) / f32(n - 1) : 1.0f - f32(f - n / 2) / f32(std::max(1, n - 1 - n / 2));
      at.emplace_back(coming ? -t01 * t01 * 1.9f : (1 - t01) * 1.9f, kBoardY);
    }
    const std::string part = std::string(clip) + "Sheet";
    Part(desc, part, clip, frames, 0, kBoardY, kBoardW + 0.04f, kBoardH + 0.04f, board);
    Find(desc, part)->shownAt = at;
    Find(desc, part)->pixelsPerUnit = 360;
  };
  for (const char* c : comes) sheet(c, true);
  for (const char* c : goes) sheet(c, false);
}


// ---- The online lobby ----

// The lobby's stage (MenuMultiplayerLobby, scale 2 at the view's centre, behind the players'
// figures). Each of the four rows has its panel clip (rows 0 to 3: kL4Slot, kL3Slot, kR1Slot,
// kR2Slot), whose frame is the panel's state: 0 open, 1 emptied (its player left), 2 and 3 closed
// (no player of this game takes the row). An open panel is a pedestal under the row's figure with a
// strip for the row's name in its team's roster board; its up clip (frame 0) brings the spotlight
// on as the player arrives and its down clip (frame 1) takes it off again, leaving the empty
// pedestal's invitation (a figure with a plus). A closed panel is a grey pedestal with a lock. The
// first row of each team carries its team's banner, grey when the team is closed; the game's title
// is written on a band under the rosters.
void DescribeLobby(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 1.78f, desc->height = 1.0f;
  using Lobby = LiveLobbyMenuNode;
  constexpr f32 kToAsset = 0.5f;  // view units to the asset's
  constexpr u16 kLightFrames = 12;
  // The text of a name or the title stands this far above the line it is written on.
  constexpr f32 kTextRise = 0.027f;
  struct Row {
    const char* slot;
    const char* up;
    const char* down;
  };
  const Row rows[4] = {{"kL4Slot", "kL4UpClip", "kL4DownClip"},
                       {"kL3Slot", "kL3UpClip", "kL3DownClip"},
                       {"kR1Slot", "kR1UpClip", "kR1DownClip"},
                       {"kR2Slot", "kR2UpClip", "kR2DownClip"}};
  for (const Row& r : rows)
    if (!Find(desc, r.slot) || !Find(desc, r.up) || !Find(desc, r.down)) return;

  // The title's band, on the root behind the rows.
  look::Add(desc, "kTitleBandClip");
  Picture(desc, "kTitleBandClip", 0, (Lobby::kTitleY + kTextRise) * kToAsset, 1.74f * kToAsset, 0.15f * kToAsset,
          [](Canvas& c) {
            c.Panel(0, 0, c.Width() - c.Px(8), c.Height() - c.Px(8), art::kDuskLight, art::kDusk, c.Height() * 0.3f);
          });

  constexpr f32 kPedestalW = 0.24f, kPedestalH = 0.075f, kFigureH = 0.26f;
  for (u32 i = 0; i < 4; ++i) {
    const Row& r = rows[i];
    const Lobby::RowPlace& place = Lobby::kRowPlaces[i];
    const bool right = i >= 2, first = i == 0 || i == 2;
    const f32 side = right ? 1.0f : -1.0f;
    const std::string n = std::to_string(i);
    AnimClipSpec* slot = Find(desc, r.slot);
    slot->frames = 4;
    slot->playing = slot->loop = false;
    slot->bare = true;
    const f32 px = place.pieceX * kToAsset, py = place.pieceY * kToAsset;

    // The team's banner behind its two figures, hung from a pole.
    if (first) {
      const f32 bx = side * 0.5f * kToAsset, by = 0.2f * kToAsset, bw = 0.5f * kToAsset, bh = 0.86f * kToAsset;
      auto banner = [=](bool open) {
        return [=](Canvas& c) {
          const f32 w = bw - c.Px(10), h = bh - c.Px(14);
          const u32 top = open ? art::Mix(art::kDuskLight, right ? art::kCoral : art::kSky, 0.35f) : art::kSlate;
          const u32 bottom = open ? art::kDusk : art::Darker(art::kSlate, 0.35f);
          c.Polygon({{-w / 2, h / 2 - c.Px(8)}, {w / 2, h / 2 - c.Px(8)}, {w / 2, -h / 2 + 0.03f},
                     {0, -h / 2}, {-w / 2, -h / 2 + 0.03f}});
          c.FillVertical(top, bottom, 0.92f);
          c.Stroke(art::kInk, 1);
          c.RoundRect(0, h / 2 - c.Px(8), w + 0.02f, c.Px(9), c.Px(4));
          c.FillAndStroke(art::kEarth);
          c.DrawSign(open ? (right ? Sign::Sword : Sign::Shield) : Sign::Lock, 0, h / 2 - 0.075f, 0.085f,
                     open ? art::kCream : art::Mix(art::kCream, art::kSlate, 0.5f));
        };
      };
      Part(desc, "kBanner" + n + "Clip", r.slot, {0, 1}, bx, by, bw, bh, banner(true));
      Part(desc, "kClosedBanner" + n + "Clip", r.slot, {2, 3}, bx, by, bw, bh, banner(false));
    }

    // The pedestal, its top under the figure's feet.
    auto pedestal = [=](bool open) {
      return [=](Canvas& c) {
        const f32 w = kPedestalW * kToAsset - c.Px(6), h = kPedestalH * kToAsset * 0.55f;
        const f32 top = c.Height() / 2 - h / 2 - c.Px(3);
        const u32 colour = open ? art::Mix(art::kDuskLight, art::kSky, 0.3f) : art::kSlate;
        c.RoundRect(0, top - h * 0.45f, w, h * 0.9f, h * 0.3f);
        c.FillAndStroke(art::Darker(colour, 0.3f));
        c.Ellipse(0, top, w, h);
        c.FillAndStroke(colour);
        if (!open) c.DrawSign(Sign::Lock, 0, top + 0.055f, 0.05f, art::Mix(art::kCream, art::kSlate, 0.4f));
      };
    };
    const f32 pedY = py - kPedestalH * kToAsset * 0.45f;
    Part(desc, "kPedestal" + n + "Clip", r.slot, {0, 1}, px, pedY, kPedestalW * kToAsset, kPedestalH * kToAsset,
         pedestal(true));
    Part(desc, "kClosedPedestal" + n + "Clip", r.slot, {2, 3}, px, pedY + 0.03f, kPedestalW * kToAsset,
         kPedestalH * kToAsset + 0.06f, [=](Canvas& c) {
           const f32 w = kPedestalW * kToAsset - c.Px(6), h = kPedestalH * kToAsset * 0.55f;
           const f32 top = -0.03f + kPedestalH * kToAsset / 2 - h / 2 - c.Px(3);
           c.RoundRect(0, top - h * 0.45f, w, h * 0.9f, h * 0.3f);
           c.FillAndStroke(art::Darker(art::kSlate, 0.3f));
           c.Ellipse(0, top, w, h);
           c.FillAndStroke(art::kSlate);
           c.DrawSign(Sign::Lock, 0, top + 0.035f, 0.045f, art::Mix(art::kCream, art::kSlate, 0.4f));
         });

    // The row's strip in its team's roster: where the name is written, or a lock.
    const f32 sx = place.nameX * kToAsset, sy = (place.nameY + kTextRise) * kToAsset;
    const f32 sw = 0.5f * kToAsset, sh = 0.06f * kToAsset;
    Part(desc, "kNameStrip" + n + "Clip", r.slot, {0, 1}, sx, sy, sw, sh, [](Canvas& c) {
      c.RoundRect(0, 0, c.Width() - c.Px(4), c.Height() - c.Px(4), (c.Height() - c.Px(4)) / 2);
      c.Fill(art::kInk, 0.72f);
      c.Stroke(art::kSky, 0.7f, 0.8f);
    });
    Part(desc, "kClosedStrip" + n + "Clip", r.slot, {2, 3}, sx, sy, sw, sh, [](Canvas& c) {
      c.RoundRect(0, 0, c.Width() - c.Px(4), c.Height() - c.Px(4), (c.Height() - c.Px(4)) / 2);
      c.Fill(art::Darker(art::kSlate, 0.4f), 0.8f);
      c.DrawSign(Sign::Lock, 0, 0, c.Height() * 0.6f, art::Mix(art::kCream, art::kSlate, 0.5f));
    });

    // The spotlight and the empty pedestal's invitation: the up clip turns the light on, the down
    // clip off; the invitation shows while the light is off.
    const f32 lightTop = 0.62f * kToAsset, lightBottom = py;
    const f32 lw = 0.34f * kToAsset, lh = lightTop - lightBottom + 0.02f;
    const f32 ly = (lightTop + lightBottom) / 2;
    // The invitation's plus stands on the side away from the team mate's row.
    const f32 away = (i == 0 || i == 3) ? 1.0f : -1.0f;
    auto light = [=](f32 t) {
      return [=](Canvas& c) {
        const f32 h = c.Height(), w = c.Width();
        if (t <= 0) {
          // A pale outline of a figure standing on the pedestal, with a plus at its side.
          const f32 feet = -h / 2 + 0.012f, tall = kFigureH * kToAsset;
          const u32 ghost = art::Mix(art::kSlate, art::kSky, 0.3f);
          c.RoundRect(0, feet + tall * 0.33f, tall * 0.36f, tall * 0.56f, tall * 0.1f);
          c.Fill(ghost, 0.45f);
          c.Stroke(art::kInk, 1, 0.6f);
          c.Ellipse(0, feet + tall * 0.8f, tall * 0.4f, tall * 0.4f);
          c.Fill(ghost, 0.45f);
          c.Stroke(art::kInk, 1, 0.6f);
          const f32 bx = away * tall * 0.3f, by = feet + tall * 0.42f;
          c.Ellipse(bx, by, 0.032f, 0.032f);
          c.FillAndStroke(art::kAmber);
          c.DrawSign(Sign::Plus, bx, by, 0.018f, art::kInk);
          return;
        }
        c.Polygon({{-0.025f, h / 2}, {0.025f, h / 2}, {w / 2 - c.Px(2), -h / 2 + 0.012f},
                   {-w / 2 + c.Px(2), -h / 2 + 0.012f}});
        c.FillVertical(art::kCream, art::Lighter(art::kAmber, 0.5f), 0.05f + 0.17f * t);
        c.Ellipse(0, -h / 2 + 0.012f, w - c.Px(4), 0.03f);
        c.Fill(art::Lighter(art::kAmber, 0.6f), 0.35f * t);
      };
    };
    std::vector<ClipArt> on, off;
    for (u16 f = 0; f < kLightFrames; ++f) {
      on.push_back(light(f32(f) / f32(kLightFrames - 1)));
      off.push_back(light(1.0f - f32(f) / f32(kLightFrames - 1)));
    }
    for (auto [clip, frame, pictures] : {std::tuple{r.up, u16(0), &on}, std::tuple{r.down, u16(1), &off}}) {
      AnimClipSpec* c = Find(desc, clip);
      c->frames = kLightFrames;
      c->playing = c->loop = false;
      look::FramePictures(desc, clip, 0, 0, lw, lh, *pictures);
      ShowOn(desc, clip, r.slot, {frame}, px, ly);
      look::Raise(desc, clip);
    }
    // The lights are drawn before the pedestals so a figure's feet stand on the pedestal's top.
    look::Raise(desc, "kPedestal" + n + "Clip");
  }
}

// The lobby's foreground (MenuMultiplayerLobby_FG, scale 2, in front of the figures; its piece puts
// kMainClip on frame 1 when it loads). k4SelectClip's frame is the row the cursor is on: an amber
// ring round that row's pedestal and the pointing hand beside its figure, from the side away from
// its team mate.
void DescribeLobbyForeground(AnimAssetSpec* desc) {
  DrawnAt(desc, 2);
  desc->width = 1.78f, desc->height = 1.0f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  AnimClipSpec* select = Find(desc, "k4SelectClip");
  if (!main || !select) return;
  main->frames = 2;
  main->playing = main->loop = false;
  main->bare = true;
  select->frames = 4;
  select->playing = select->loop = false;
  select->bare = true;
  constexpr f32 kToAsset = 0.5f;
  for (u16 i = 0; i < 4; ++i) {
    const LiveLobbyMenuNode::RowPlace& place = LiveLobbyMenuNode::kRowPlaces[i];
    const f32 px = place.pieceX * kToAsset, py = place.pieceY * kToAsset;
    const std::string n = std::to_string(i);
    Part(desc, "kSelectRing" + n + "Clip", "k4SelectClip", {i}, px, py - 0.006f, 0.16f, 0.06f, [](Canvas& c) {
      c.Ellipse(0, 0, c.Width() - c.Px(10), c.Height() - c.Px(10));
      c.Stroke(art::kInk, 3.2f);
      c.Ellipse(0, 0, c.Width() - c.Px(10), c.Height() - c.Px(10));
      c.Stroke(art::kAmber, 2.0f);
    });
    // Rows 0 and 2 stand nearer the middle: the hand comes from the middle's side; rows 1 and 3
    // from the screen's edge.
    const f32 toward = (i == 0 || i == 3) ? 1.0f : -1.0f;  // +1: the hand is right of the figure
    Part(desc, "kSelectHand" + n + "Clip", "k4SelectClip", {i}, px + toward * 0.075f, py + 0.07f, 0.1f, 0.1f,
         [toward](Canvas& c) { c.PointingHand(-toward * 0.03f, 0, 0.05f, -toward, 0); });
  }
}

}  // namespace

void DescribeFrontEndAsset(const AssetRecordInfo& info, AnimAssetSpec* desc, const ArtTexts& texts) {
  const std::string name = info.name;
  if (name == "MenuConfirmPiece") DescribeConfirm(desc);
  else if (name == "MenuButtonsPiece") DescribeButtonBar(desc);
  else if (name == "SubTitleBoxPiece") DescribeSubtitleBox(desc);
  else if (name == "MenuErrorPiece") DescribeMessageBox(desc);
  else if (name == "MainMenuPiece") DescribeMainMenuBoard(desc);
  else if (name == "MainMenuFGPiece") DescribeMainMenuForeground(desc);
  else if (name == "WorkingTitlePiece") DescribeTitle(desc, texts);
  else if (name == "CurtainsPiece") DescribeCurtains(desc);
  else if (name == "MenuBlueprintPiece") DescribeBlueprint(desc, texts);
  else if (name == "MenuMultiplayerLobbyPiece") DescribeLobby(desc);
  else if (name == "MenuMultiplayerLobbyFGPiece") DescribeLobbyForeground(desc);
}

}  // namespace datagen
