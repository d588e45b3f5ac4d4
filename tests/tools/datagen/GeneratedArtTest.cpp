// The generated art as the screens show it, drawn by OpenGL from the generated data and read back:
// a question's dialog draws nothing outside its box (no clip of another dialog), a hidden clip draws
// nothing, the player set-up's overlay shows its layout's booths and each panel's state, the
// curtain's covering frames cover the whole view and its open ones nothing; the pause pages ring
// the highlighted entry on its mouse area; the chapter tally's stage fills the view, its figure
// stands on the stage and grows taller frame by frame, and its star comes down over the tallest
// figure; the chapter-complete cinematic fills the view, shows the beaten boss, drops its ribbon
// and words it in the player's language; the cat's saucer shows how battered it is and the cat's
// dizzy face, opens a hatch and drops a bomb through it and shuts it again, and its explosion ends
// in nothing; and the registry's descriptions hold no labelled placeholder (every picture is drawn
// art, every other clip bare). The message box's and the prompt bar's lines never overlap, in
// every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AssetsAnimations.h"
#include "Core/Language.h"
#include "Core/Memory.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/FontFormat.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Core/Platform/PlatformScreenFont.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Nodes/CameraNode.h"
#include "Nodes/MenuNodes/HelpMenuNode.h"
#include "Nodes/MenuNodes/LivePauseMenuNode.h"
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Pieces/Creatures/CreaturePieces.h"
#include "Pieces/Effects/ConfettiPieces.h"
#include "Pieces/Effects/CinematicsPiece.h"
#include "Pieces/Effects/CurtainsPiece.h"
#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MainMenuPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "Pieces/Player/PlayerPiece.h"
#include "ServiceScope.h"
#include "TestEnv.h"

namespace {

constexpr u32 kWidth = 640, kHeight = 360;

// View coordinates (x -16/9..16/9, y -1..1) of a pixel's centre.
f32 ViewX(u32 px) { return (f32(px) + 0.5f - f32(kWidth) / 2) / (f32(kHeight) / 2); }
f32 ViewY(u32 py) { return (f32(kHeight) / 2 - f32(py) - 0.5f) / (f32(kHeight) / 2); }

struct Rect {
  f32 left, right, bottom, top;
  bool Holds(f32 x, f32 y) const { return x >= left && x <= right && y >= bottom && y <= top; }
};

// Pixels that are not the black clear colour, outside (or inside) the rectangle.
u32 InkOutside(const Image& frame, const Rect& r) {
  u32 n = 0;
  for (u32 y = 0; y < kHeight; ++y)
    for (u32 x = 0; x < kWidth; ++x) {
      const u8* p = frame.At(x, y);
      if (!r.Holds(ViewX(x), ViewY(y)) && p[0] + p[1] + p[2] > 12) ++n;
    }
  return n;
}
u32 InkInside(const Image& frame, const Rect& r) {
  u32 n = 0;
  for (u32 y = 0; y < kHeight; ++y)
    for (u32 x = 0; x < kWidth; ++x) {
      const u8* p = frame.At(x, y);
      if (r.Holds(ViewX(x), ViewY(y)) && p[0] + p[1] + p[2] > 12) ++n;
    }
  return n;
}

class GeneratedArt : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    ASSERT_TRUE(m_Gl.Start(kWidth, kHeight)) << m_Gl.Error();
    m_Renderer = m_Gl.Renderer();
    m_Camera = std::make_unique<ScreenCameraNode>(m_Renderer);
    m_Camera->Update(0);
    m_Services.Set(g_ScreenCamera, m_Camera.get());
  }
  void TearDown() override {
    m_Services.Restore();
    m_Camera.reset();
    CloseTextFilePack();
    FlashObject::ReleaseSharedQuad();
    m_Gl.Stop();
  }
  Image Frame(const std::function<void()>& draw) {
    EXPECT_TRUE(m_Renderer->StartFrame());
    draw();
    return m_Gl.EndFrameAndRead();
  }
  void Keep(const Image& frame, const std::string& name) {
    if (HasFailure() || std::getenv("CAPERWICK_KEEP_FRAMES")) {
      EXPECT_TRUE(WritePng(std::filesystem::path(::testing::TempDir()) / ("art-" + name + ".png"), frame));
    }
  }

  ScopedTempHome m_Home;
  OffscreenRenderer m_Gl;
  PlatformRenderer* m_Renderer = nullptr;
  std::unique_ptr<ScreenCameraNode> m_Camera;
  ServiceScope m_Services;
};

TEST_F(GeneratedArt, EachQuestionDrawsItsOwnDialogAndNothingAroundIt) {
  MenuConfirmPiece confirm;
  ASSERT_EQ(confirm.Load(m_Renderer, "MenuConfirm"), 0);
  // The item server's question (main frame 6) and the exit question (main frame 2), each with
  // either answer highlighted: ink only inside the box around the question's lines and buttons.
  struct Case {
    u32 frame;
    bool yesNo;
    Rect box;  // view units, with the shadow's few pixels
  } cases[] = {
      {6, true, {-1.07f, 1.09f, -0.34f, 0.87f}},
      {2, false, {-1.07f, 1.09f, -0.33f, 0.81f}},
  };
  for (const Case& c : cases)
    for (u32 answer : {0u, 1u}) {
      confirm.SetMainFrame(c.frame);
      if (c.yesNo)
        confirm.ShowYesNo(answer);
      else
        confirm.ShowExitGameConfirm(answer);
      const Image frame = Frame([&] { confirm.Draw(-946000); });
      EXPECT_EQ(InkOutside(frame, c.box), 0u) << "dialog " << c.frame << " answer " << answer;
      EXPECT_GT(InkInside(frame, c.box), kWidth * kHeight / 10) << "dialog " << c.frame;
      Keep(frame, "dialog-" + std::to_string(c.frame) + "-" + std::to_string(answer));
    }
  // Each button lies on the hit area the menus give its answer: inside the area is the button's
  // cream, the gap between the two areas is not.
  auto pixelAt = [&](const Image& frame, f32 cursorX, f32 y) {
    const f32 viewX = cursorX * 16.0f / 9.0f;
    return frame.At(u32((viewX * f32(kHeight) / 2) + f32(kWidth) / 2), u32(f32(kHeight) / 2 - y * f32(kHeight) / 2));
  };
  auto isCream = [](const u8* p) { return p[0] > 200 && p[1] > 190 && p[2] > 160; };
  struct Buttons {
    u32 frame;
    ConfirmButtonArea left, right;
  } layouts[] = {{6, MenuConfirmPiece::kYesNoLeft, MenuConfirmPiece::kYesNoRight},
                 {2, MenuConfirmPiece::kLeft, MenuConfirmPiece::kRight}};
  for (const Buttons& b : layouts) {
    confirm.SetMainFrame(b.frame);
    const Image frame = Frame([&] { confirm.Draw(-946000); });
    for (const ConfirmButtonArea& a : {b.left, b.right})  // beside the button's sign
      EXPECT_TRUE(isCream(pixelAt(frame, a.left + 0.15f * (a.right - a.left), (a.top + a.bottom) / 2)))
          << "dialog " << b.frame << " button at x " << a.left;
    EXPECT_FALSE(isCream(pixelAt(frame, (b.left.right + b.right.left) / 2, (b.left.top + b.left.bottom) / 2)))
        << "dialog " << b.frame;
  }

  // The answers' rings differ: the highlight moves with the answer.
  confirm.SetMainFrame(6);
  confirm.ShowYesNo(0);
  const Image no = Frame([&] { confirm.Draw(-946000); });
  confirm.ShowYesNo(1);
  const Image yes = Frame([&] { confirm.Draw(-946000); });
  EXPECT_NE(no.pixels, yes.pixels);

  // A hidden clip draws nothing, its nested clips included.
  FlashObject* anim = confirm.GetAnim();
  anim->SetClipVisible(anim->FindClip("kMainClip"), false);
  EXPECT_EQ(InkOutside(Frame([&] { confirm.Draw(-946000); }), {0, 0, 0, 0}), 0u);
  anim->SetClipVisible(anim->FindClip("kMainClip"), true);
  anim->SetClipVisible(anim->FindClip("kYesNoClip"), false);
  const Image boxOnly = Frame([&] { confirm.Draw(-946000); });
  EXPECT_GT(InkInside(boxOnly, cases[0].box), 0u);
  EXPECT_NE(boxOnly.pixels, yes.pixels) << "the hidden answers still drew";
}

// The player set-up's overlay: the booths a layout cannot use are closed by a curtain, an empty
// booth invites to join, a ready one is framed, the countdown lays a band across; a hidden panel's
// clip draws nothing in its booth.
TEST_F(GeneratedArt, ThePausePagesRingTheHighlightedEntryOnItsMouseArea) {
  MainMenuPiece menu;
  ASSERT_EQ(menu.Load(m_Renderer, "MenuMain"), 0);
  // A mouse area (x -1..1 across the view) in view units, grown by a margin.
  auto inView = [](const FloatRect& a, f32 margin) {
    return Rect{a.left * 16.0f / 9.0f - margin, a.right * 16.0f / 9.0f + margin, a.bottom - margin, a.top + margin};
  };
  struct Entry {
    u32 index;  // the page clip's frame that highlights it
    FloatRect area;
  };
  struct Page {
    std::string name;
    u32 main;
    std::vector<Entry> entries;
  };
  std::vector<Page> pages = {{"test-play", 1, {}}, {"local", 2, {}}, {"online-eight", 3, {}}, {"online-ten", 4, {}}};
  for (u32 i = 0; i < 5; ++i) pages[0].entries.push_back({i, LocalPauseMenuNode::kTestEntryAreas[i]});
  for (u32 i = 0; i < 9; ++i) pages[1].entries.push_back({i, LocalPauseMenuNode::kEntryAreas[i]});
  for (u32 i = 0; i < 10; ++i) {
    pages[3].entries.push_back({i, LivePauseMenuNode::kEntryAreas[i]});
    if (i == LivePauseMenuNode::kResetLevel || i == LivePauseMenuNode::kExitLevel) continue;
    pages[2].entries.push_back(
        {i, i == LivePauseMenuNode::kExitGame ? LivePauseMenuNode::kEightEntryExitArea : LivePauseMenuNode::kEntryAreas[i]});
  }
  for (const Page& page : pages) {
    menu.ShowMain(page.main);
    std::vector<Image> frames;
    for (const Entry& e : page.entries) {
      if (page.main == 1)
        menu.ShowPauseMenu1(e.index);
      else if (page.main == 2)
        menu.ShowPauseMenu2(e.index);
      else
        menu.ShowOnlineMenu(e.index);
      frames.push_back(Frame([&] { menu.Draw(); }));
      Keep(frames.back(), "pause-" + page.name + "-" + std::to_string(e.index));
    }
    // Moving the highlight from one entry to the next changes the picture only about those two
    // entries (the ring round each, the hand at its corner), and round the first a good deal.
    const u32 n = u32(page.entries.size());
    for (u32 i = 0; i < n; ++i) {
      const u32 j = (i + 1) % n;
      const Rect at = inView(page.entries[i].area, 0.12f), next = inView(page.entries[j].area, 0.12f);
      u32 near = 0, elsewhere = 0;
      for (u32 y = 0; y < kHeight; ++y)
        for (u32 x = 0; x < kWidth; ++x) {
          if (std::memcmp(frames[i].At(x, y), frames[j].At(x, y), 3) == 0) continue;
          const f32 vx = ViewX(x), vy = ViewY(y);
          if (at.Holds(vx, vy)) ++near;
          else if (!next.Holds(vx, vy)) ++elsewhere;
        }
      EXPECT_GT(near, 150u) << page.name << " entry " << page.entries[i].index;
      EXPECT_EQ(elsewhere, 0u) << page.name << " entry " << page.entries[i].index;
    }
  }
}

TEST_F(GeneratedArt, PlayerSetUpOverlayShowsTheLayoutsBoothsAndEachPanelsState) {
  PlayerMenuPiece overlay;
  ASSERT_EQ(overlay.Load(m_Renderer, "playerselect"), 0);
  const Matrix screen = menuclip::Scaling(2, 2);
  auto booth = [](u32 i, f32 inset) {
    const f32 x = -0.874f + 0.589f * f32(i);
    return Rect{x - 0.27f + inset, x + 0.27f - inset, -0.88f + inset, 0.64f - inset};
  };
  auto share = [&](const Image& frame, const Rect& r) {
    u32 all = 0;
    for (u32 y = 0; y < kHeight; ++y)
      for (u32 x = 0; x < kWidth; ++x) all += r.Holds(ViewX(x), ViewY(y)) ? 1 : 0;
    return f32(InkInside(frame, r)) / f32(all);
  };
  auto draw = [&] { return Frame([&] { overlay.Draw(screen, g_ScreenCamera, false, -946000, 0xFFFFFFFF, 0, 0); }); };
  overlay.SetPromptType(2, 0);  // two panels: the middle booths
  for (i32 p = 0; p < 4; ++p) overlay.SetReady(p, 2);
  const Image empty = draw();
  Keep(empty, "players-two-empty");
  for (u32 i : {0u, 3u}) EXPECT_GT(share(empty, booth(i, 0.03f)), 0.95f) << "booth " << i << " is closed";
  for (u32 i : {1u, 2u}) {
    const f32 ink = share(empty, booth(i, 0.03f));
    EXPECT_GT(ink, 0.02f) << "booth " << i << " invites to join";
    EXPECT_LT(ink, 0.3f) << "booth " << i << " stays open";
  }
  overlay.SetReady(1, 1);
  const Image ready = draw();
  EXPECT_GT(share(ready, booth(1, -0.02f)), share(empty, booth(1, -0.02f))) << "the ready booth is framed";
  overlay.SetReady(1, 0);
  const Image choosing = draw();
  EXPECT_LT(share(choosing, booth(1, 0.03f)), share(empty, booth(1, 0.03f))) << "a choosing panel shows no invitation";
  // The one-player layout closes every booth but the second.
  overlay.SetPromptType(1, 0);
  const Image one = draw();
  for (u32 i : {0u, 2u, 3u}) EXPECT_GT(share(one, booth(i, 0.03f)), 0.95f) << "booth " << i;
  EXPECT_LT(share(one, booth(1, 0.03f)), 0.3f);
  // The countdown: a band across the middle of the open booths.
  overlay.SetPromptType(2, 0);
  overlay.ShowCountdown(1);
  const Image counting = draw();
  Keep(counting, "players-countdown");
  const Rect middle{-0.5f, 0.5f, -0.03f, 0.03f};
  EXPECT_GT(share(counting, middle), 0.9f);
  EXPECT_LT(share(choosing, middle), 0.5f);
  overlay.ShowCountdown(0);
  // A hidden panel's clip draws nothing in its booth.
  overlay.SetReady(1, 2);
  FlashObject* anim = overlay.GetAnim();
  anim->SetClipVisible(anim->FindClip("kReady2Clip"), false);
  EXPECT_EQ(InkInside(draw(), booth(1, 0.03f)), 0u);
  anim->SetClipVisible(anim->FindClip("kReady2Clip"), true);
}

TEST_F(GeneratedArt, CurtainsCoverTheWholeViewWhenClosedAndNothingWhenOpen) {
  CurtainsPiece curtains;
  ASSERT_EQ(curtains.Load(m_Renderer, "curtains"), 0);
  auto settle = [&] {
    for (int i = 0; i < 90; ++i) curtains.Update(1.0f / 30);
  };
  auto draw = [&] { return Frame([&] { curtains.DrawAt(0, 0, g_ScreenCamera, false, -965000, 0xFFFFFFFF, 0, 0); }); };
  const Rect nothing{0, 0, 0, 0};
  struct Step {
    const char* name;
    std::function<void()> go;
    bool covers;
  } steps[] = {
      {"fade to black", [&] { curtains.FadeToBlack(); }, true}, {"out of black", [&] { curtains.Open(); }, false},
      {"curtain closed", [&] { curtains.Close(); }, true},      {"curtain open", [&] { curtains.Open(); }, false},
      {"fade to white", [&] { curtains.FadeToWhite(); }, true}, {"out of white", [&] { curtains.Open(); }, false},
  };
  for (const Step& step : steps) {
    step.go();
    settle();
    const Image frame = draw();
    const u32 ink = InkOutside(frame, nothing);
    if (step.covers) {
      EXPECT_TRUE(curtains.IsCloseDone()) << step.name;
      // Every pixel is the cover: the black one a near black over the whole view, the others not
      // the clear colour anywhere.
      if (std::string(step.name) == "fade to black") {
        EXPECT_EQ(ink, kWidth * kHeight) << step.name;
        for (u32 y = 0; y < kHeight; y += 7)
          for (u32 x = 0; x < kWidth; x += 7) EXPECT_LT(frame.At(x, y)[0] + frame.At(x, y)[1], 20) << step.name;
      } else {
        EXPECT_EQ(ink, kWidth * kHeight) << step.name;
      }
    } else {
      EXPECT_TRUE(curtains.IsOpenDone()) << step.name;
      EXPECT_EQ(ink, 0u) << step.name;
    }
    Keep(frame, std::string("curtain-") + step.name);
  }
}

// The chapter tally draws its pieces at scale 2 through the screen camera: the stage at the view's
// centre, each figure with its feet at y -0.35, the star over it (here a match's row without
// jitter, at y 0).
TEST_F(GeneratedArt, TheTallyStageFillsTheViewItsFigureGrowsAndTheStarHangsOverIt) {
  auto at = [](f32 x, f32 y) {
    Matrix m;
    m.SetScaling(2.0f, 2.0f, 1.0f);
    m.m[3][0] = x, m.m[3][1] = y;
    return m;
  };
  ConfettiPiece stage;
  ASSERT_EQ(stage.Load(m_Renderer, "Confetti"), 0);
  const Image stageFrame = Frame([&] { stage.Draw(at(0, 0), g_ScreenCamera, false, -910000, 0xFFFFFFFF, 0, 0); });
  EXPECT_EQ(InkOutside(stageFrame, Rect{0, 0, 0, 0}), kWidth * kHeight);
  Keep(stageFrame, "tally-stage");

  PlayerPiece figure;
  ASSERT_EQ(figure.Load(m_Renderer, "LittleGuyAnims"), 0);
  figure.SetWingMode1(false);
  figure.SetHead(0, 0);
  // The highest and lowest inked rows of the figure, in view units.
  auto extent = [&](u32 height, f32* top, f32* bottom) {
    figure.SetPlayerState(PS_GrowingLegs);
    figure.SetCurrentClipFrame(height);
    figure.Update(1.0f / 30);  // a stopped clip: the height stays where the tally set it
    EXPECT_EQ(figure.GetCurrentClipFrame(), height);
    const Image frame = Frame([&] { figure.Draw(at(0, -0.35f), g_ScreenCamera, false, -920000, 0xFFFFFFFF, 0, 0); });
    Keep(frame, "tally-figure-" + std::to_string(height));
    *top = -2, *bottom = 2;
    for (u32 y = 0; y < kHeight; ++y)
      for (u32 x = 0; x < kWidth; ++x) {
        const u8* p = frame.At(x, y);
        if (p[0] + p[1] + p[2] <= 12) continue;
        *top = std::max(*top, ViewY(y)), *bottom = std::min(*bottom, ViewY(y));
      }
  };
  f32 top[3], bottom[3];
  const u32 heights[3] = {0, 20, 40};
  for (u32 i = 0; i < 3; ++i) extent(heights[i], &top[i], &bottom[i]);
  for (u32 i = 0; i < 3; ++i) {
    // The feet stay on the stage; the head rides up with the legs, 0.007 of the view a step.
    EXPECT_NEAR(bottom[i], -0.36f, 0.03f) << heights[i];
    EXPECT_NEAR(top[i] - top[0], 0.007f * f32(heights[i]), 0.03f) << heights[i];
  }

  ConfettiStarPiece star;
  ASSERT_EQ(star.Load(m_Renderer, "confetti_stars"), 0);
  auto drawStar = [&] { return Frame([&] { star.Draw(at(0, 0), g_ScreenCamera, false, -930000, 0xFFFFFFFF, 0, 0); }); };
  EXPECT_EQ(InkOutside(drawStar(), Rect{0, 0, 0, 0}), 0u) << "before it drops";
  star.PlayStarDown();
  for (int i = 0; i < 60; ++i) star.Update(1.0f / 30);
  const Image hanging = drawStar();
  Keep(hanging, "tally-star");
  // At rest the star hangs clear over the tallest figure's head, on its string to the top.
  const Rect overHead{-0.15f, 0.15f, top[2] + 0.01f, 1.0f};
  EXPECT_GT(InkInside(hanging, overHead), 1000u);
  EXPECT_EQ(InkOutside(hanging, overHead), 0u);
}

TEST_F(GeneratedArt, TheChapterCompleteCinematicFillsTheViewAndDropsItsRibbonWithTheLanguagesWord) {
  m_Services.Keep(LanguageIndex);
  LanguageIndex = kLanguageEnglish;
  CinematicBoss1Piece cinematic;
  ASSERT_EQ(cinematic.Load(m_Renderer, "Cinematic_Boss1"), 0);
  cinematic.Restart();
  auto draw = [&] { return Frame([&] { cinematic.Draw(g_ScreenCamera, -975000.0f); }); };
  // The ribbon's place at the top of the view, and how much of it is gold.
  const Rect ribbon{-0.9f, 0.9f, 0.5f, 0.82f};
  auto gold = [&](const Image& frame) {
    u32 n = 0;
    for (u32 y = 0; y < kHeight; ++y)
      for (u32 x = 0; x < kWidth; ++x) {
        const u8* p = frame.At(x, y);
        if (ribbon.Holds(ViewX(x), ViewY(y)) && p[0] > 180 && p[1] > 140 && p[2] < 120) ++n;
      }
    return n;
  };
  const Image first = draw();
  Keep(first, "chapter-complete-0");
  EXPECT_EQ(InkOutside(first, Rect{0, 0, 0, 0}), kWidth * kHeight) << "the hall covers the whole view";
  EXPECT_LT(gold(first), 200u) << "the ribbon is still above the view";

  for (int i = 0; i < 30; ++i) cinematic.Update(1.0f / 30);
  const Image landed = draw();
  Keep(landed, "chapter-complete-30");
  EXPECT_EQ(InkOutside(landed, Rect{0, 0, 0, 0}), kWidth * kHeight);
  EXPECT_GT(gold(landed), 5000u) << "the ribbon has come down";
  // The beaten blob boss lies green on the floor at the left, under the player cheering on it.
  u32 goo = 0;
  const Rect boss{-1.25f, -0.5f, -0.55f, -0.1f};
  for (u32 y = 0; y < kHeight; ++y)
    for (u32 x = 0; x < kWidth; ++x) {
      const u8* p = landed.At(x, y);
      if (boss.Holds(ViewX(x), ViewY(y)) && p[1] > p[0] + 40 && p[1] > p[2] + 40) ++goo;
    }
  EXPECT_GT(goo, 4000u);
  EXPECT_FALSE(cinematic.IsFinished());

  // The word is the language's own: the ribbon reads otherwise in Japanese.
  LanguageIndex = kLanguageJapanese;
  cinematic.Restart();
  for (int i = 0; i < 30; ++i) cinematic.Update(1.0f / 30);
  const Image japanese = draw();
  Keep(japanese, "chapter-complete-30-japanese");
  u32 differ = 0;
  for (u32 y = 0; y < kHeight; ++y)
    for (u32 x = 0; x < kWidth; ++x)
      if (ribbon.Holds(ViewX(x), ViewY(y)) && std::memcmp(landed.At(x, y), japanese.At(x, y), 3) != 0) ++differ;
  EXPECT_GT(differ, 1500u);

  // Three seconds in all, then the chapter's movie follows.
  for (int i = 0; i < 70; ++i) cinematic.Update(1.0f / 30);
  Keep(draw(), "chapter-complete-end");
  EXPECT_TRUE(cinematic.IsFinished());
}

TEST_F(GeneratedArt, TheCatsSaucerShowsItsDamageAndItsDizzyCatDropsABombThroughAHatchAndExplodesToNothing) {
  CatUFOPiece saucer;
  ASSERT_EQ(saucer.Load(m_Renderer, "catUFO"), 0);
  Matrix at;
  at.SetScaling(6.0f, 6.0f, 1.0f);
  auto draw = [&] { return Frame([&] { saucer.Draw(at, g_ScreenCamera, false, -900000, 0xFFFFFFFF, 0, 0); }); };
  auto differ = [](const Image& a, const Image& b) {
    u32 n = 0;
    for (u32 y = 0; y < kHeight; ++y)
      for (u32 x = 0; x < kWidth; ++x)
        if (std::memcmp(a.At(x, y), b.At(x, y), 3) != 0) ++n;
    return n;
  };
  const Image whole = draw();
  Keep(whole, "saucer");
  EXPECT_GT(InkInside(whole, Rect{-1, 1, -0.4f, 0.7f}), 8000u) << "a saucer the size of the view's middle";
  // Each damage state draws more on it than the one before.
  Image last = whole;
  for (u32 look = 1; look <= 3; ++look) {
    saucer.SetDamageStatesFrame(look);
    const Image battered = draw();
    Keep(battered, "saucer-damage-" + std::to_string(look));
    EXPECT_GT(differ(battered, last), 150u) << look;
    last = battered;
  }
  saucer.SetDamageStatesFrame(0);
  saucer.ShowCatFaceAt1();
  const Image dizzy = draw();
  Keep(dizzy, "saucer-dizzy");
  EXPECT_GT(differ(dizzy, whole), 300u);
  saucer.ShowCatFaceAt0();

  // Nothing hangs under the hatches at rest; a bomb falls out of the left one in the first half of
  // its drop, then the hatch shuts again.
  const Rect under{-1.8f, 1.8f, -1.0f, -0.33f};
  EXPECT_EQ(InkInside(whole, under), 0u);
  saucer.ShowLeftStates();
  for (int i = 0; i < 5; ++i) saucer.Update(1.0f / 30);
  EXPECT_FALSE(saucer.IsLeftPastHalf());
  const Image dropping = draw();
  Keep(dropping, "saucer-drop");
  EXPECT_GT(InkInside(dropping, Rect{-1.8f, 0, -1.0f, -0.33f}), 200u) << "the bomb under the left hatch";
  EXPECT_EQ(InkInside(dropping, Rect{0, 1.8f, -1.0f, -0.33f}), 0u);
  for (int i = 0; i < 20; ++i) saucer.Update(1.0f / 30);
  EXPECT_TRUE(saucer.IsLeftPastHalf());
  const Image shut = draw();
  EXPECT_EQ(InkInside(shut, under), 0u);
  EXPECT_LT(differ(shut, whole), 100u) << "the hatch is shut as before";

  saucer.SetMainFrameTo2();
  saucer.Update(1.0f / 30);
  const Image boom = draw();
  Keep(boom, "saucer-explosion");
  EXPECT_GT(differ(boom, whole), 10000u);
  for (int i = 0; i < 40 && !saucer.IsUFOExplosionDone(); ++i) saucer.Update(1.0f / 30);
  EXPECT_TRUE(saucer.IsUFOExplosionDone());
  EXPECT_EQ(InkOutside(draw(), Rect{0, 0, 0, 0}), 0u) << "the explosion ends in nothing";
}

TEST(GeneratedArtData, NoClipOfTheRegistryShowsAPlaceholderLabelOrAFrameMarker) {
  std::ifstream in(SourceDir() / "data" / "assets" / "animations.txt");
  std::ostringstream text;
  text << in.rdbuf();
  datagen::ArtTexts texts;
  std::string error;
  ASSERT_TRUE(datagen::LoadArtTexts(SourceDir(), &texts, &error)) << error;
  std::vector<datagen::AnimAssetSpec> descs;
  ASSERT_TRUE(datagen::BuildRegistryAnimationSpecs(text.str(), &descs, &error, &texts)) << error;
  u32 pictures = 0;
  for (const auto& desc : descs)
    for (const auto& clip : desc.clips) {
      EXPECT_FALSE(clip.marker) << desc.name << " " << clip.name;
      if (clip.bare) continue;
      // A clip with a picture of its own draws it with the art kit, never the labelled shape.
      EXPECT_TRUE(clip.art || !clip.frameArt.empty()) << desc.name << " " << clip.name;
      ++pictures;
    }
  EXPECT_GT(pictures, 500u);
  // The language clips of the blueprint carry the words of every language.
  for (const auto& desc : descs) {
    if (desc.name != "Menu_BluePrint") continue;
    for (const auto& clip : desc.clips)
      if (clip.name == "kLangStoryClip") {
        ASSERT_EQ(clip.frameLabels.size(), 10u);
        EXPECT_EQ(clip.frameLabels[0], "Story");
        EXPECT_EQ(clip.frameLabels[2], "Histoire");
        EXPECT_FALSE(clip.bare);
        EXPECT_EQ(clip.frameArt.size(), 10u);
      }
  }
}

// The text with the generated fonts of each language: the message box's lines (every line's box,
// its height the font's line height at its scale, clear of the next and inside the box), the
// prompt bar's labels, boxes and keys (clear of each other and inside the screen), the main menu's
// questions and the credits' lines.
TEST(GeneratedFontLayout, MessageLinesAndPromptsNeverOverlapInAnyLanguage) {
  SetThreadSlot(0, CurrentThreadId());
  ScopedTempHome home;
  OffscreenRenderer gl;
  ASSERT_TRUE(gl.Start(64, 36)) << gl.Error();
  const u32 previous = LanguageIndex;
  for (u32 language = 0; language < kLanguageCount; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    LanguageIndex = language;
    ASSERT_EQ(CreateStringTables(language), 0u);
    ScreenFontMgr fonts(gl.Renderer());
    const ScreenFontChoice c = ScreenFontForLanguage(language, 0);
    ASSERT_EQ(fonts.CreateFont(0, c.name, c.vertexCapacity, c.immediateCapacity, c.pixelSize), 0u);
    ScreenFontMgr* previousFonts = g_ScreenFontMgr;
    g_ScreenFontMgr = &fonts;
    // Every font has the missing-glyph mark; the European languages' font writes names in the
    // Latin, Greek and Cyrillic letters as they are.
    const PlatformScreenFont* font = fonts.GetFont(0);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->FindGlyph(FontFormat::kScreenMissingGlyph), nullptr);
    if (language <= 5) {
      for (const char16_t* p = u"Zo\u00EB \u0141ukasz \u0218tefan \u0395\u03BB\u03AD\u03BD\u03B7 \u0418\u0432\u0430\u043D"; *p; ++p)
        EXPECT_NE(font->FindGlyph(*p), nullptr) << std::hex << u32(*p);
    }
    // The longest lines of the notices the menus show in boxes (the item server's, a lost
    // controller's, the ranked match's).
    const i32 notices[][3] = {{1249, 1250, 1251}, {1252, 1253, 1254}, {1037, 1038, 1039}, {1244, 1245, -1}};
    for (const auto& ids : notices) {
      const char16_t* lines[3] = {};
      u32 form = 0;
      for (i32 id : ids)
        if (id >= 0) lines[form++] = g_StringTableA->GetString(u32(id));
      const MessageLayout layout = MenuErrorPiece::LayoutMessage(form, lines, 0.0f);
      f32 w = 0, lineHeight = 0;
      ASSERT_EQ(fonts.GetTextExtent(0, u"Ag", &w, &lineHeight, layout.sx, layout.sy, true), 0u);
      for (u32 i = 0; i < layout.form; ++i) {
        f32 width = 0, h = 0;
        fonts.GetTextExtent(0, layout.lines[i], &width, &h, layout.sx, layout.sy, false);
        EXPECT_LE(width, MenuErrorPiece::kMaxLineWidth + 0.01f) << "line " << i;
        if (i + 1 < layout.form) {
          EXPECT_LE(layout.lineY[i + 1] + lineHeight, layout.lineY[i] + 0.001f) << "lines " << i << " and " << i + 1;
        }
      }
      EXPECT_LE(layout.lineY[0] + lineHeight, MenuErrorPiece::kRoomAbove + 0.001f);
      EXPECT_GE(layout.lineY[layout.form - 1], -MenuErrorPiece::kRoomBelow - 0.001f);
    }
    // The prompt bar: every label's box, and every key's name (fitted into kKeyWidth) beside it,
    // clear of each other and inside the screen, for the widest pairs ("Back" / "Continue" and
    // friends) and every form of the player set-up's row.
    struct Span {
      f32 left, right;
      std::string what;
    };
    auto check = [](const std::vector<Span>& spans) {
      for (size_t i = 0; i < spans.size(); ++i) {
        EXPECT_GE(spans[i].left, -16.0f / 9.0f) << spans[i].what;
        EXPECT_LE(spans[i].right, 16.0f / 9.0f) << spans[i].what;
        for (size_t j = i + 1; j < spans.size(); ++j)
          EXPECT_TRUE(spans[i].right <= spans[j].left || spans[j].right <= spans[i].left)
              << spans[i].what << " overlaps " << spans[j].what;
      }
    };
    auto spans = [](const PromptDraw* d, u32 n) {
      std::vector<Span> out;
      for (u32 i = 0; i < n; ++i) {
        const std::string id = std::to_string(d[i].stringId);
        out.push_back({d[i].fit.boxX - d[i].fit.boxScaleX / 2, d[i].fit.boxX + d[i].fit.boxScaleX / 2, "box " + id});
        const f32 textRight = d[i].slot->textX + d[i].width * (d[i].fit.textScaleX / MenuButtonsPiece::LabelScaleX());
        EXPECT_LE(textRight, d[i].fit.boxX + d[i].fit.boxScaleX / 2 + 1e-4f) << "label " << id << " leaves its box";
        for (u32 k = 0; k < d[i].slot->keyCount; ++k) {
          const f32 x = d[i].slot->keys[k].x + d[i].keyShift;
          out.push_back({x - MenuButtonsPiece::kKeyWidth / 2, x + MenuButtonsPiece::kKeyWidth / 2,
                         "key " + std::to_string(k) + " of " + id});
        }
      }
      return out;
    };
    const i32 pairs[][2] = {{244, 240}, {244, 242}, {39, 240}, {244, 243}};
    for (const auto& pair : pairs) {
      PromptDraw d[2];
      ASSERT_EQ(MenuButtonsPiece::LayoutPrompts(pair[0], pair[1], -960000, nullptr, d), 2u);
      check(spans(d, 2));
    }
    for (u8 trophy : {0, 1})
      for (u8 hideTeam : {0, 1}) {
        PromptDraw d[3];
        const u32 n = MenuButtonsPiece::LayoutPromptRow(trophy, hideTeam, 1, -960000, nullptr, d);
        check(spans(d, n));
      }

    // The main menu's questions: lines one below the other, the answer's label under the last.
    for (const auto& [top, count] : {std::pair{PrimaryMenuNode::kItemQuestionTop, 3u}, std::pair{PrimaryMenuNode::kExitQuestionTop, 2u}}) {
      const f32 h = fonts.GetLineHeight(0, PrimaryMenuNode::kQuestionScaleY * LanguageHeightScale[language]);
      for (u32 i = 0; i + 1 < count; ++i)
        EXPECT_LE(PrimaryMenuNode::QuestionLineY(top, i + 1) + h, PrimaryMenuNode::QuestionLineY(top, i));
      EXPECT_LE(PrimaryMenuNode::kAnswerY + h, PrimaryMenuNode::QuestionLineY(top, count - 1)) << "the answer under question " << top;
    }
    // The credits: each line's box clear of the next one's.
    for (u32 i = 0; i + 1 < HelpMenuNode::kCreditsLines; ++i) {
      const f32 below = fonts.GetLineHeight(0, HelpMenuNode::CreditsLineScale(i + 1) * LanguageHeightScale[language]);
      EXPECT_LE(HelpMenuNode::CreditsLineY(30, i + 1) + below, HelpMenuNode::CreditsLineY(30, i)) << "credits " << i;
    }
    g_ScreenFontMgr = previousFonts;
  }
  LanguageIndex = previous;
  ASSERT_EQ(CreateStringTables(previous), 0u);
  gl.Stop();
}

}  // namespace
