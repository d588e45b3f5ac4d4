// The menu and score-screen pieces drawn from the generated data by OpenGL into a frame and read
// back, and a generated movie played with its subtitles over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Core/Clock.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Core/Platform/PlatformVideo.h"
#include "Core/StringIds.h"
#include "MenusTestSupport.h"
#include "Nodes/AudioNode.h"
#include "Nodes/SubTitlesNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Hud/ActNameSignPiece.h"
#include "Pieces/Hud/GemCounterPiece.h"
#include "Pieces/Menus/MainMenuPiece.h"
#include "Pieces/Menus/MenuBlueprintPiece.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuHelpOptionsPiece.h"
#include "Pieces/Menus/MenuUGCPiece.h"
#include "Pieces/Score/ScoreArenaPieces.h"
#include "Pieces/Score/ScoreClipboardPiece.h"
#include "Pieces/Score/ScoreMeterPieces.h"
#include "Pieces/Score/ScorecardPiece.h"

using namespace menustest;

namespace {

constexpr u32 kWidth = 1280, kHeight = 720;

// View coordinates (x -16/9..16/9, y -1..1) to a pixel of the frame.
u32 Px(f32 x) { return u32(f32(kWidth) / 2 + x * f32(kHeight) / 2); }
u32 Py(f32 y) { return u32(f32(kHeight) / 2 - y * f32(kHeight) / 2); }

// Pixels inside a view rectangle that are not the black clear colour.
u32 Inked(const Image& frame, f32 x0, f32 y0, f32 x1, f32 y1) {
  u32 n = 0;
  for (u32 y = Py(y1); y < Py(y0); ++y)
    for (u32 x = Px(x0); x < Px(x1); ++x) {
      const u8* p = frame.At(x, y);
      n += p[0] + p[1] + p[2] > 30;
    }
  return n;
}

// Pixels inside a view rectangle that are near white (text).
u32 White(const Image& frame, f32 x0, f32 y0, f32 x1, f32 y1) {
  u32 n = 0;
  for (u32 y = Py(y1); y < Py(y0); ++y)
    for (u32 x = Px(x0); x < Px(x1); ++x) {
      const u8* p = frame.At(x, y);
      n += p[0] > 230 && p[1] > 230 && p[2] > 230;
    }
  return n;
}

// The view rectangle that holds every pixel that is not the black clear colour.
struct Extent {
  f32 x0 = 10, y0 = 10, x1 = -10, y1 = -10;
  bool Meets(const Extent& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
Extent InkExtent(const Image& frame) {
  Extent e;
  for (u32 y = 0; y < kHeight; ++y)
    for (u32 x = 0; x < kWidth; ++x) {
      const u8* p = frame.At(x, y);
      if (p[0] + p[1] + p[2] <= 30) continue;
      const f32 vx = (f32(x) - f32(kWidth) / 2) / (f32(kHeight) / 2), vy = (f32(kHeight) / 2 - f32(y)) / (f32(kHeight) / 2);
      e.x0 = std::min(e.x0, vx), e.x1 = std::max(e.x1, vx), e.y0 = std::min(e.y0, vy), e.y1 = std::max(e.y1, vy);
    }
  return e;
}

}  // namespace

class MenuFramebufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Gl.Start(kWidth, kHeight)) << m_Gl.Error();
    m_Renderer = m_Gl.Renderer();
    m_Camera = std::make_unique<ScreenCameraNode>(m_Renderer);
    m_Camera->Update(0);
    m_Services.Set(g_ScreenCamera, m_Camera.get());
    ASSERT_EQ(CreateStringTables(LanguageIndex), 0u);
    m_Fonts = std::make_unique<ScreenFontMgr>(m_Renderer);
    for (i32 id = 0; id < 2; ++id) {
      const ScreenFontChoice c = ScreenFontForLanguage(LanguageIndex, id);
      ASSERT_EQ(m_Fonts->CreateFont(id, c.name, c.vertexCapacity, c.immediateCapacity, c.pixelSize), 0u);
    }
    m_Services.Set(g_ScreenFontMgr, m_Fonts.get());
    m_Factory = std::make_unique<AssetFactory>(m_Renderer, true);
    m_Factory->Resume();
    m_Services.Set(g_AssetFactory, m_Factory.get());
    m_Box = new SubTitleBoxPiece();
    ASSERT_EQ(m_Box->Load(m_Renderer, "subtitle_box"), 0);
    m_Factory->StoreTemplate(39, m_Box);
  }
  void TearDown() override {
    m_Factory->StoreTemplate(39, nullptr);
    delete m_Box;
    m_Services.Restore();
    m_Factory.reset();
    m_Fonts.reset();
    m_Camera.reset();
    CloseTextFilePack();
    FlashObject::ReleaseSharedQuad();
    m_Gl.Stop();
  }

  // One frame of whatever draw does, the batched text drawn last as the font node does.
  Image Frame(const std::function<void()>& draw) {
    m_Fonts->Update(0);
    EXPECT_TRUE(m_Renderer->StartFrame());
    draw();
    m_Fonts->Render();
    return m_Gl.EndFrameAndRead();
  }
  void Keep(const Image& frame, const std::string& name) {
    if (::testing::Test::HasFailure() || std::getenv("CAPERWICK_KEEP_FRAMES")) {
      EXPECT_TRUE(WritePng(std::filesystem::path(::testing::TempDir()) / (name + ".png"), frame));
    }
  }
  template <typename Piece>
  std::unique_ptr<Piece> Load(const char* file) {
    auto piece = std::make_unique<Piece>();
    EXPECT_EQ(piece->Load(m_Renderer, file), 0) << file;
    return piece;
  }

  ServiceScope m_Services;
  OffscreenRenderer m_Gl;
  PlatformRenderer* m_Renderer = nullptr;
  std::unique_ptr<ScreenCameraNode> m_Camera;
  std::unique_ptr<ScreenFontMgr> m_Fonts;
  std::unique_ptr<AssetFactory> m_Factory;
  SubTitleBoxPiece* m_Box = nullptr;
};

TEST_F(MenuFramebufferTest, MenuPiecesDrawOnTheGeneratedData) {
  auto main = Load<MainMenuPiece>("MenuMain");
  auto blueprint = Load<MenuBlueprintPiece>("Menu_BluePrint");
  auto help = Load<MenuHelpOptionsPiece>("MenuHelpandOptions");
  auto confirm = Load<MenuConfirmPiece>("MenuConfirm");
  auto ugc = Load<MenuUGCPiece>("MenuUGC");
  auto buttons = Load<MenuButtonsPiece>("MenuButtons");
  auto error = Load<MenuErrorPiece>("MenuError");

  const Image empty = Frame([] {});
  EXPECT_EQ(Inked(empty, -1.7f, -0.95f, 1.7f, 0.95f), 0u);
  struct Page {
    const char* name;
    std::function<void()> draw;
  };
  const Page pages[] = {
      {"MainMenu", [&] { main->Draw(); }},    {"Blueprint", [&] { blueprint->Draw(); }},
      {"HelpOptions", [&] { help->Draw(); }}, {"Confirm", [&] { confirm->Draw(-946000); }},
      {"UserContent", [&] { ugc->Draw(); }},
  };
  for (const Page& p : pages) {
    const Image frame = Frame(p.draw);
    EXPECT_GT(Inked(frame, -1.7f, -0.95f, 1.7f, 0.95f), kWidth * kHeight / 50) << p.name;
    Keep(frame, p.name);
  }

  // The prompt bar along the bottom with its two labels in white.
  const Image bar = Frame([&] { buttons->DrawPrompts(kTextBack, kTextReady, -900000); });
  EXPECT_GT(Inked(bar, -1.7f, -1.0f, 1.7f, -0.7f), 0u);
  EXPECT_GT(White(bar, -0.97f, -0.9f, -0.75f, -0.8f), 20u);  // "Back"
  EXPECT_GT(White(bar, 0.78f, -0.9f, 1.1f, -0.8f), 20u);     // "Ready"
  Keep(bar, "PromptBar");

  // The message box and its line.
  const Image message = Frame([&] { error->DrawMessage(0, kTextBack, 0); });
  EXPECT_GT(Inked(message, -0.5f, -0.3f, 0.5f, 0.3f), 1000u);
  EXPECT_GT(White(message, -0.3f, 0.05f, 0.4f, 0.25f), 50u);
  Keep(message, "MessageBox");
}

// The cinema page's header is written across the board's top (its letters between y 0.69 and 0.9):
// no poster reaches into that band, whatever poster is chosen, so each row of it shows only the
// board.
TEST_F(MenuFramebufferTest, TheCinemaPostersLeaveTheHeaderItsBand) {
  auto cinema = Load<MenuCinemaPiece>("Menu_Cinema");
  for (u32 chosen : {0u, 1u, 5u}) {
    SetFrame(*cinema, "kMainClip", chosen);
    const Image page = Frame([&] { cinema->Draw(-945000); });
    EXPECT_GT(Inked(page, -0.6f, 0.27f, 0.6f, 0.6f), 10000u) << "the two posters under the header";
    u32 off = 0;
    for (u32 y = Py(0.9f); y < Py(0.69f); ++y) {
      const u8* left = page.At(Px(-0.7f), y);
      for (u32 x = Px(-0.7f); x < Px(0.7f); ++x) {
        const u8* p = page.At(x, y);
        off += std::abs(p[0] - left[0]) + std::abs(p[1] - left[1]) + std::abs(p[2] - left[2]) > 12;
      }
    }
    EXPECT_EQ(off, 0u) << "poster " << chosen << " chosen";
    Keep(page, "Cinema");
  }
}

// What a story level shows at the top of the screen stands apart: the gem counter with its exit
// sign out and the act sign at rest in the top band, over the lobby doors' previews (whose tops
// come up to y 0.76); under them the subtitles' box at its widest and the pause menu's level name.
TEST_F(MenuFramebufferTest, TheHudsPiecesAtTheTopOfTheScreenKeepApart) {
  auto gems = Load<GemCounterPiece>("GemCounter");
  auto sign = Load<ActNameSignPiece>("ActNameSigns");
  gems->SetGemCount(3);
  gems->ShowExit(1);
  for (int i = 0; i < 90; ++i) gems->Update(1.0f / 30);
  const Extent counter = InkExtent(Frame([&] { gems->DrawAt(0, 0.7f, g_ScreenCamera, false, -935000, 0xFFFFFFFF, 0, 0); }));
  std::vector<std::pair<const char*, Extent>> signs;
  for (u32 act : {0u, 9u, 11u}) {  // an act, the finale and the encore
    sign->SetAct(act);
    sign->StartIn();
    for (int i = 0; i < 200 && !sign->IsInDone(); ++i) sign->Update(1.0f / 30);
    EXPECT_TRUE(sign->IsInDone());
    signs.emplace_back("the act sign", InkExtent(Frame([&] { sign->DrawAt(0, 0, g_ScreenCamera, false, -935000, 0xFFFFFFFF, 0, 0); })));
  }
  Matrix box;
  box.SetTranslation(0, 0.75f, 0);
  box.m[0][0] = 1.7f;
  const Extent subtitles = InkExtent(Frame([&] { m_Box->Draw(box, g_ScreenCamera, false, -967000, 0xFFFFFFFF, 0, 0); }));
  const Extent name = InkExtent(Frame([&] {
    m_Fonts->DrawFontText(0, 0.7f, 1.5f, 1.5f, 0, 0xFFFFFFFFu, u"Wiederholungstaeter", 2, -960000);
  }));
  EXPECT_GT(counter.y0, 0.78f) << "the gem counter over the previews";
  EXPECT_FALSE(counter.Meets(subtitles));
  EXPECT_FALSE(counter.Meets(name));
  for (const auto& [what, extent] : signs) {
    EXPECT_GT(extent.y0, 0.78f) << what << " over the previews";
    EXPECT_FALSE(extent.Meets(counter)) << what;
    EXPECT_FALSE(extent.Meets(subtitles)) << what;
    EXPECT_FALSE(extent.Meets(name)) << what;
  }
}

TEST_F(MenuFramebufferTest, ScoreScreenPiecesDrawOnTheGeneratedData) {
  auto card = Load<ScorecardPiece>("Scorecards");
  auto cardBackground = Load<ScorecardBGPiece>("Scorecards_BG");
  auto board = Load<ScoreClipboardPiece>("score_clipboard");
  auto meter = Load<ScoreMeterPiece>("score_meter");
  auto info = Load<ScorePlayerInfoPiece>("score_playerinfo");
  auto numbers = Load<ScoreArenaNumbersPiece>("score_arenanumbers");
  auto stamp = Load<ScoreCatStampPiece>("CatStamp");

  const Image cardFrame = Frame([&] {
    ScorecardPiece::DrawCardBackground(cardBackground.get());
    card->DrawCard();
  });
  EXPECT_GT(Inked(cardFrame, -1.7f, -0.95f, 1.7f, 0.95f), kWidth * kHeight / 50);
  Keep(cardFrame, "Scorecard");

  // The end-of-level pieces are drawn where the score screen places them.
  board->SetGemCount(3);
  board->StampDoors(2, 0b11);
  info->SetGems(1, 1, 2, false);
  numbers->SetNumber(42);
  stamp->Stamp(1);
  const Image end = Frame([&] {
    board->DrawAt(-0.9f, 0.1f, g_ScreenCamera, false, -950000, 0xFFFFFFFF, 0, 0);
    meter->DrawAt(0.3f, 0.2f, g_ScreenCamera, false, -950000, 0xFFFFFFFF, 0, 0);
    info->DrawAt(0.9f, 0.2f, g_ScreenCamera, false, -950000, 0xFFFFFFFF, 0, 0);
    numbers->DrawAt(1.4f, -0.6f, g_ScreenCamera, false, -950000, 0xFFFFFFFF, 0, 0);
    stamp->DrawAt(-0.3f, -0.6f, g_ScreenCamera, false, -950000, 0xFFFFFFFF, 0, 0);
  });
  EXPECT_GT(Inked(end, -1.3f, -0.3f, -0.5f, 0.5f), 1000u);  // the clipboard
  EXPECT_GT(Inked(end, 0.1f, 0.0f, 0.5f, 0.45f), 500u);     // the meter, its score tag on top
  EXPECT_GT(Inked(end, 1.2f, -0.8f, 1.6f, -0.4f), 200u);    // the counter
  Keep(end, "ScoreScreen");
}

// The clipboard's doors page: a done door looks crossed out, the story sheet's gem stamps stay off
// the page, and the cat's pen is on the page while it crosses a door out and gone once it is done.
TEST_F(MenuFramebufferTest, TheClipboardsDoorsPageCrossesOutTheDoorsDone) {
  auto board = Load<ScoreClipboardPiece>("score_clipboard");
  auto crossout = Load<ScoreDoorCrossoutPiece>("cat_doorcrossout");
  auto draw = [&](BasePiece& piece) {
    return Frame([&] { piece.DrawAt(0, 0, g_ScreenCamera, false, -950000, 0xFFFFFFFF, 0, 0); });
  };
  auto differing = [](const Image& a, const Image& b) {
    u32 n = 0;
    for (u32 y = 0; y < kHeight; ++y)
      for (u32 x = 0; x < kWidth; ++x) n += std::memcmp(a.At(x, y), b.At(x, y), 3) != 0;
    return n;
  };
  board->StampDoors(14, 0);
  const Image open = draw(*board);
  board->StampDoors(14, 1u << 3);
  const Image done = draw(*board);
  EXPECT_GT(differing(open, done), 50u) << "door 3 crossed out";
  board->SetGemCount(3);
  for (int i = 0; i < 30; ++i) board->Update(1.0f / 30);
  board->StampDoors(14, 1u << 3);
  EXPECT_EQ(differing(done, draw(*board)), 0u) << "a gem stamp on the doors page";

  crossout->ShowHandStamp(3);
  for (int i = 0; i < 6; ++i) crossout->Update(1.0f / 30);
  EXPECT_GT(Inked(draw(*crossout), -1.7f, -0.95f, 1.7f, 0.95f), 200u) << "the pen while it crosses out";
  for (int i = 0; i < 30; ++i) crossout->Update(1.0f / 30);
  EXPECT_EQ(Inked(draw(*crossout), -1.7f, -0.95f, 1.7f, 0.95f), 0u) << "the pen once it is done";
  crossout->ShowHandStamp(14);  // the door without a stamp
  EXPECT_EQ(Inked(draw(*crossout), -1.7f, -0.95f, 1.7f, 0.95f), 0u);
  Keep(done, "ClipboardDoors");
}

TEST_F(MenuFramebufferTest, SubtitlesShowUnderAGeneratedMovie) {
  SteppedClock clock;
  ServiceScope services;
  services.UseClock(&clock);
  services.Set(g_SubtitlesEnabled, true);
  auto* video = new PlatformVideo();
  ASSERT_EQ(video->Open(m_Renderer, nullptr, "intro_0A.bk2", false), video);
  ASSERT_TRUE(video->IsPlaying());
  auto* subtitles = new SubTitlesNode(0);
  const f32 rate = video->GetFrameRate();

  // Frame by frame: the movie's own time decides the line (the first comes after 0.1 s). The node
  // updates before the menu that plays the movie (update priority 10 before 16), as in the game.
  u32 withLine = 0, withoutLine = 0;
  for (u32 frame = 0; frame < 12 && video->IsPlaying(); ++frame) {
    const f32 movieTime = f32(video->GetFrame()) / rate;
    subtitles->Update(1 / 60.f);
    video->Update(1 / 60.f);
    const Image shot = Frame([&] {
      video->Render();
      subtitles->Render(0, 0);
    });
    const bool lineShown = subtitles->GetCurrentLine() == 0;
    EXPECT_EQ(lineShown, movieTime > 0.1f) << "movie time " << movieTime;
    // The line: white text on its box near the top; the movie's own picture has no white up there.
    const u32 white = White(shot, -0.9f, 0.7f, 0.9f, 0.85f);
    if (lineShown) {
      EXPECT_GT(white, 200u) << "frame " << frame;
      ++withLine;
      if (withLine == 1) Keep(shot, "Subtitles");
    } else {
      EXPECT_EQ(white, 0u) << "frame " << frame;
      ++withoutLine;
    }
    clock.Advance(1.0 / rate);
  }
  EXPECT_GT(withLine, 0u);
  EXPECT_GT(withoutLine, 0u);

  delete subtitles;
  video->Close();
  delete video;
}
