// The player drawn through the OpenGL renderer on the generated puppet and read back: its state's
// action clip, the head of its family, the wings of the power-up, the weapon it holds, the mirror
// when it faces left, a held block, and nothing at all while it is out of play. Each check compares
// the pixels where the puppet's parts sit with another picture or the black background. In the ball
// game a player of the team whose pass is under way shows the free ball's pass marker.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "Core/InputMgr.h"
#include "Core/Memory.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Objects/Modes/GameBallNode.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/Hud/IndicatorPieces.h"
#include "Pieces/Player/PlayerPiece.h"
#include "Pieces/World/CubePieces.h"
#include "PlayerFixture.h"

namespace {
using namespace playertest;

constexpr u32 kWidth = 640, kHeight = 360;
constexpr f32 kViewWidth = 1.0f, kViewHeight = kViewWidth * 9 / 16;
// Points of the generated puppet are world units about its drawing point, y up (the data
// generator's layout: the head's centre 0.067 above the point, the wings behind at the left, the
// held item at the right, the legs below).

class PlayerFramebuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Gl.Start(kWidth, kHeight)) << m_Gl.Error();
    PlatformRenderer* r = m_Gl.Renderer();
    m_Factory = std::make_unique<AssetFactory>(r, true);
    m_Factory->Resume();
    m_Services.Set(g_AssetFactory, m_Factory.get());
    Store<PlayerPiece>(3, "LittleGuyAnims");
    Store<PlayerIndicatorPiece>(34, "PlayerIndicator");
    Store<ButtonPiece>(42, "buttons");
    Store<MoveCubePiece>(210, "MoveableCube");

    m_Services.Set(g_PlayerQuips, PlayerQuipState{});
    m_Services.Set(g_DepthBiasCount, 0u);
    m_Setup.m_TeamColour[0] = 8;  // white: the puppet is drawn in its own colours
    m_Game = new TestGame(r, &m_Session, &m_Setup);
    m_Camera = new GameCameraNode(r, &m_Session, m_Game);
    m_Game->SetCameraView(m_Camera);
    MapTextLevel level;
    std::string error;
    std::string text = MapHeader() + "grid\n";
    for (u32 row = 0; row < 10; ++row)
      text += (row == 0 || row == 9) ? "####################\n" : "#..................#\n";
    ASSERT_TRUE(CompileMapText(text, &level, &error)) << error;
    m_Map = new MapNode(m_Game->Context());
    m_Game->SetMap(m_Map);
    ASSERT_EQ(m_Map->SetMapData(level.m_MapData.data(), u32(level.m_MapData.size()), 2, false, nullptr), 0u);
    m_Player = new TestPlayer(m_Game->Context(), 0);
    m_Player->MakeReady();
    m_Player->Place(10, 8.998f);
    m_Player->Face(true);
    m_Map->MapToWorld(10, 8.998f, &m_X, &m_Y);
    m_Camera->SetViewRect(m_X - kViewWidth / 2, m_X + kViewWidth / 2, m_Y + kViewHeight / 2, m_Y - kViewHeight / 2);
  }
  void TearDown() override {
    delete m_Game;
    for (u32 i = 0; i < m_StoredCount; ++i) {
      m_Factory->StoreTemplate(m_Stored[i].index, nullptr);
      m_Stored[i].release();
    }
    m_Services.Restore();
    m_Factory.reset();
    PlayerPiece::ReleaseUserFaces();
    FlashObject::ReleaseSharedQuad();
    m_Gl.Stop();
  }

  // What the test level's text says before its grid (the ball game's fixture names its mode).
  virtual std::string MapHeader() const { return ""; }

  template <class Piece>
  void Store(u32 index, const char* file) {
    auto* piece = new Piece();
    ASSERT_EQ(piece->Load(m_Gl.Renderer(), file), 0) << file;
    m_Factory->StoreTemplate(index, piece);
    m_Stored[m_StoredCount++] = {index, [piece] { delete piece; }};
  }

  // How many pixels of the whole picture differ between two pictures.
  static u32 DifferingAnywhere(const Image& a, const Image& b) {
    u32 n = 0;
    for (u32 y = 0; y < kHeight; ++y)
      for (u32 x = 0; x < kWidth; ++x) {
        const u8* p = a.At(x, y);
        const u8* q = b.At(x, y);
        n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12;
      }
    return n;
  }

  Image Draw() {
    LivePlayerNode::TickQuipCooldown();  // a new frame: the depth table starts empty
    EXPECT_TRUE(m_Gl.Renderer()->StartFrame());
    m_Player->Render(2, 0);
    return m_Gl.EndFrameAndRead();
  }
  // The pixel of a point of the puppet.
  void PixelOf(f32 u, f32 v, i32* px, i32* py) const {
    const f32 x = m_X + u, y = m_Y + v;
    *px = i32((x - (m_X - kViewWidth / 2)) / kViewWidth * kWidth);
    *py = i32((m_Y + kViewHeight / 2 - y) / kViewHeight * kHeight);
  }
  // How many pixels of a 7 x 7 square around the point differ between two pictures.
  static u32 Differing(const Image& a, const Image& b, i32 px, i32 py) {
    u32 n = 0;
    for (i32 dy = -3; dy <= 3; ++dy)
      for (i32 dx = -3; dx <= 3; ++dx) {
        const u8* p = a.At(u32(px + dx), u32(py + dy));
        const u8* q = b.At(u32(px + dx), u32(py + dy));
        n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12;
      }
    return n;
  }
  // How many pixels of that square are not the black background.
  static u32 Painted(const Image& a, i32 px, i32 py) {
    u32 n = 0;
    for (i32 dy = -3; dy <= 3; ++dy)
      for (i32 dx = -3; dx <= 3; ++dx) {
        const u8* p = a.At(u32(px + dx), u32(py + dy));
        n += p[0] + p[1] + p[2] > 24;
      }
    return n;
  }
  u32 DifferingAt(const Image& a, const Image& b, f32 u, f32 v) const {
    i32 px, py;
    PixelOf(u, v, &px, &py);
    return Differing(a, b, px, py);
  }
  // How many pixels of the puppet's rectangle u0..u1 x v0..v1 differ between two pictures.
  u32 DifferingIn(const Image& a, const Image& b, f32 u0, f32 u1, f32 v0, f32 v1) const {
    i32 x0, y0, x1, y1;
    PixelOf(u0, v1, &x0, &y0);
    PixelOf(u1, v0, &x1, &y1);
    u32 n = 0;
    for (i32 y = y0; y <= y1; ++y)
      for (i32 x = x0; x <= x1; ++x) {
        const u8* p = a.At(u32(x), u32(y));
        const u8* q = b.At(u32(x), u32(y));
        n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12;
      }
    return n;
  }
  u32 PaintedAt(const Image& a, f32 u, f32 v) const {
    i32 px, py;
    PixelOf(u, v, &px, &py);
    return Painted(a, px, py);
  }
  void Keep(const Image& image, const std::string& name) {
    if (!HasFailure() && !std::getenv("CAPERWICK_KEEP_PICTURES")) return;
    const std::string path = ::testing::TempDir() + "caperwick-player-" + name + ".png";
    EXPECT_TRUE(WritePng(path, image));
    std::printf("picture kept in %s\n", path.c_str());
  }

  struct Stored {
    u32 index;
    std::function<void()> release;
  };
  ServiceScope m_Services;  // first: the heap slot is set before the rest
  ScopedTempHome m_Home;
  OffscreenRenderer m_Gl;
  std::unique_ptr<AssetFactory> m_Factory;
  Stored m_Stored[4];
  u32 m_StoredCount = 0;
  PlayerSession m_Session;
  GameSetup m_Setup;
  TestGame* m_Game = nullptr;
  GameCameraNode* m_Camera = nullptr;
  MapNode* m_Map = nullptr;
  TestPlayer* m_Player = nullptr;
  f32 m_X = 0, m_Y = 0;
};

// A level of the ball game, and a ball whose flags the test sets.
class PlayerPassMarker : public PlayerFramebuffer {
 protected:
  std::string MapHeader() const override { return "mode ball\n"; }
};

class FlaggedBall : public GameBallNode {
 public:
  using GameBallNode::GameBallNode;
  void SetFlags(u8 flags) { m_Net.Rec().m_Flags = flags; }
};

}  // namespace

TEST_F(PlayerFramebuffer, TheStatesClipTheHeadTheWingsAndTheWeapon) {
  ASSERT_NE(m_Player->m_Puppet, nullptr);
  // Points of the body (clear of the head and the back items), the legs, the head, a wing and the
  // held item; the head's box. The figure stands on the player's position (its feet).
  const f32 bodyU = 0.0f, bodyV = 0.045f;
  const f32 legsU0 = -0.05f, legsU1 = 0.05f, legsV0 = 0.0f, legsV1 = 0.025f;
  const f32 faceU = 0, faceV = 0.09f;
  const f32 headU0 = -0.035f, headU1 = 0.035f, headV0 = 0.065f, headV1 = 0.125f;
  const f32 wingU = -0.036f, wingV = 0.068f;
  const f32 weaponU = 0.034f, weaponV = 0.04f;

  const Image idle = Draw();
  Keep(idle, "idle");
  EXPECT_GT(PaintedAt(idle, bodyU, bodyV), 40u) << "the idle clip";
  EXPECT_GT(PaintedAt(idle, faceU, faceV), 40u) << "the head";

  // The walk clip a quarter into its cycle: the legs apart.
  m_Player->SetState(PS_Walk);
  m_Player->SetFrame(4);
  const Image walk = Draw();
  Keep(walk, "walk");
  EXPECT_GT(DifferingIn(idle, walk, legsU0, legsU1, legsV0, legsV1), 30u) << "the walk clip shows its own pose";

  // Another head family shows another head and face.
  m_Player->SetState(PS_IdleStand);
  m_Player->SetHead(2, 0);
  const Image block = Draw();
  Keep(block, "block-head");
  EXPECT_GT(DifferingIn(idle, block, headU0, headU1, headV0, headV1), 40u) << "the head of family 2";

  // Wings: hidden until the power-up block gives them.
  EXPECT_LT(PaintedAt(idle, wingU, wingV), 5u);
  ASSERT_EQ(m_Player->OnEvent(EV_WINGS_1, 10), 0);
  const Image winged = Draw();
  Keep(winged, "winged");
  EXPECT_GT(PaintedAt(winged, wingU, wingV), 40u) << "the wings";

  // The held item sits in front; another weapon shows another frame of it.
  m_Player->m_Puppet->SetWeaponChoice(1);
  const Image grenade = Draw();
  Keep(grenade, "weapon-1");
  m_Player->m_Puppet->SetWeaponChoice(5);
  const Image fifth = Draw();
  Keep(fifth, "weapon-5");
  // (The empty hand holds nothing: no fan tool either, which is in the hand only while it blows.)
  EXPECT_GT(PaintedAt(grenade, weaponU, weaponV), PaintedAt(idle, weaponU, weaponV) + 15) << "the held item";
  EXPECT_GT(DifferingIn(grenade, fifth, 0.0f, 0.07f, 0.015f, 0.065f), 10u) << "weapon 1 and weapon 5 look alike";

  // Facing left the picture is mirrored: the held item goes to the other side.
  m_Player->Face(false);
  const Image left = Draw();
  Keep(left, "facing-left");
  EXPECT_GT(PaintedAt(left, -weaponU, weaponV), 40u) << "the mirrored item";
  EXPECT_GT(DifferingAt(left, fifth, weaponU, weaponV), 10u) << "the item has left its side";
}

TEST_F(PlayerFramebuffer, AHeldBlockBesideThePlayerAndNothingOutOfPlay) {
  const Image plain = Draw();
  m_Player->SetHold(2);
  const Image holding = Draw();
  Keep(holding, "holding");
  // The block's cell starts at (x + 0.2, y - 1.0) in cells: beside the player, level with its chest.
  // Its middle is half a cell further on.
  f32 bx, by;
  m_Map->MapToWorld(10.2f + 0.5f, 8.998f - 1.0f + 0.5f, &bx, &by);
  const i32 px = i32((bx - (m_X - kViewWidth / 2)) / kViewWidth * kWidth);
  const i32 py = i32((m_Y + kViewHeight / 2 - by) / kViewHeight * kHeight);
  EXPECT_GT(Differing(plain, holding, px, py), 10u);
  m_Player->SetHold(0);

  m_Player->m_StateMsg.m_Life |= psm::kOutOfPlay;
  EXPECT_EQ(m_Player->Render(2, 0), 0);
  const Image gone = Draw();
  EXPECT_LT(PaintedAt(gone, 0.0f, -0.02f), 1u);
  EXPECT_LT(PaintedAt(gone, 0.0f, 0.067f), 1u);
}

// The sign over a player at a door (the map's offer) or at something to use names the player's
// device: on the keyboard the plain sign whose face takes the key's name, on a pad the sign with the
// glyph of the button bound to the action (Y for a door, the right trigger for the interaction).
TEST_F(PlayerFramebuffer, ThePromptSignShowsThePadsButtonOrRoomForTheKey) {
  ASSERT_NE(m_Player->m_ButtonPiece, nullptr);
  const FlashObject* anim = m_Player->m_ButtonPiece->GetAnim();
  ASSERT_NE(anim, nullptr);
  auto shown = [&] { return anim->GetClipFrame(anim->FindClip("kButtonTypeClip")); };
  const struct {
    bool door;
    u32 device, frame;
  } cases[] = {{true, kControllerKeyboard, 0},  {true, kControllerXInput, 12 + 3},
               {false, kControllerKeyboard, 1}, {false, kControllerXInput, 24 + 7}};
  Image keyboardSign[2];
  for (const auto& c : cases) {
    m_Player->m_MapPrompt = c.door ? 1 : 0;
    m_Player->m_InteractPrompt = c.door ? 0 : 1;
    m_Player->m_ControllerType = c.device;
    const Image picture = Draw();
    EXPECT_EQ(shown(), c.frame) << c.door << " " << c.device;
    // The sign's face stands 1.5 (door) or 1.65 rows over the feet: the pad's glyph fills it.
    const f32 face = c.door ? 0.156f : 0.171f;
    if (c.device == kControllerKeyboard) {
      keyboardSign[c.door] = picture;
      EXPECT_GT(PaintedAt(picture, 0, face), 40u) << "the sign's face";
    } else {
      EXPECT_GT(DifferingAt(keyboardSign[c.door], picture, 0, face), 10u) << "the glyph in the face";
    }
  }
}

// The pass marker of a free ball shows over the players of the passing team only: not over the
// other team's, and not while the ball is carried or gone.
TEST_F(PlayerPassMarker, TheFreeBallsPassMarkerShowsOverThePassingTeam) {
  ASSERT_EQ(m_Map->GetGameMode(), kGameModeBall);
  const Image plain = Draw();
  auto* ball = new FlaggedBall(m_Game->Context(), 3.0f, 3.0f);  // far from the view
  ASSERT_TRUE(ball->IsRegistered());
  const u8 ownTeam = u8((m_Player->GetTeam() + 1) << 6), otherTeam = u8((2 - m_Player->GetTeam()) << 6);
  struct Case {
    const char* name;
    u8 flags;
    bool shown;
  };
  const Case cases[] = {
      {"no pass", 0, false},
      {"the player's team passed", ownTeam, true},
      {"the other team passed", otherTeam, false},
      {"carried", u8(ownTeam | GameBallNode::kCarried), false},
      {"gone", u8(ownTeam | GameBallNode::kGone), false},
  };
  for (const Case& c : cases) {
    ball->SetFlags(c.flags);
    if (ButtonPiece* marker = ball->GetPassIndicator(m_Player->GetTeam())) marker->SetButtonType(4);
    const Image image = Draw();
    Keep(image, std::string("pass-") + c.name);
    if (c.shown)
      EXPECT_GT(DifferingAnywhere(plain, image), 40u) << c.name;
    else
      EXPECT_EQ(DifferingAnywhere(plain, image), 0u) << c.name;
  }
}
