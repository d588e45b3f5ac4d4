// The editor camera: its rectangle fitted to the screen, the pads' zoom bindings while active, and
// zooming in and out within its bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Core/Log.h"
#include "Core/Platform/PlatformInputMgr.h"

namespace {
using namespace cameratest;

constexpr f32 kFrame = 1.0f / 60;

// The input manager with pads of the types the test sets; it is g_InputMgr while it lives.
class PadsByHand : public PlatformInputMgr {
 public:
  ControllerType GetControllerType(u32 slot) override { return slot < 4 ? m_Types[slot] : kControllerNone; }
  ControllerType m_Types[4] = {kControllerXInput, kControllerNone, kControllerNone, kControllerNone};
};

class EditorCamera : public GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    m_Input = std::make_unique<PadsByHand>();
    ASSERT_EQ(g_InputMgr, m_Input.get());
    SetLogSink([this](const std::string& line) { m_Log.push_back(line); });
    m_Camera = new EditorCameraNode(nullptr, nullptr, m_Game);
    ASSERT_NE(m_Camera, nullptr);
  }
  void TearDown() override {
    delete m_Camera;
    SetLogSink(nullptr);
    GameWorld::TearDown();
    m_Input.reset();
  }
  // One frame of input in which the pad of the slot holds the raw inputs, then a camera update.
  void Frame(u32 slot, std::initializer_list<u32> held) {
    m_Input->BeginFrame();
    for (u32 s = 0; s < 4; ++s) {
      m_Input->FeedRawInput(s, kRawX, 0);
      m_Input->FeedRawInput(s, kRawY, 0);
    }
    for (u32 raw : held) m_Input->FeedRawInput(slot, raw, 1);
    m_Camera->Update(kFrame);
  }
  bool LoggedMissingManipulator() const {
    for (const std::string& line : m_Log)
      if (line.find("Attempted to clear a manipulator") != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<PadsByHand> m_Input;
  EditorCameraNode* m_Camera = nullptr;
  std::vector<std::string> m_Log;
};

TEST_F(EditorCamera, StartsOnItsRectangleAndFitsNewOnesToTheScreen) {
  FloatRect view = ViewOf(*m_Camera);
  EXPECT_FLOAT_EQ(view.left, -1.28f);
  EXPECT_FLOAT_EQ(view.right, 1.28f);
  EXPECT_FLOAT_EQ(view.top, 0.8f);
  EXPECT_FLOAT_EQ(view.bottom, -0.8f);
  EXPECT_TRUE(IsListed(m_Game->ObjectUpdateList(), m_Camera));
  EXPECT_FALSE(IsListed(m_Game->ObjectRenderList(), m_Camera));

  m_Camera->SetViewRect(0, 4, 1, 0);  // too flat: grows to 2.25 high about its centre
  view = ViewOf(*m_Camera);
  EXPECT_FLOAT_EQ(view.left, 0);
  EXPECT_FLOAT_EQ(view.right, 4);
  EXPECT_FLOAT_EQ(view.top, 1.625f);
  EXPECT_FLOAT_EQ(view.bottom, -0.625f);
  m_Camera->SetViewRect(0, 1, 2, 0);  // too tall: grows wider
  view = ViewOf(*m_Camera);
  EXPECT_NEAR(view.Width(), 2 / 0.5625f, 1e-5);
  EXPECT_NEAR((view.left + view.right) / 2, 0.5f, 1e-5);
}

TEST_F(EditorCamera, ActivationBindsTheZoomOfEachPadOnceAndDeactivationReleasesIt) {
  const u32 before = m_Input->ManipulatorCount();
  m_Camera->Activate();
  EXPECT_TRUE(m_Camera->IsActive());
  EXPECT_EQ(m_Input->ManipulatorCount(), before + 8);  // X and Y of pads 0..3
  m_Camera->Activate();                                // once until deactivated
  m_Camera->Deactivate();
  EXPECT_FALSE(m_Camera->IsActive());
  EXPECT_EQ(m_Input->ManipulatorCount(), before);
  m_Camera->Deactivate();  // nothing to release
  EXPECT_FALSE(LoggedMissingManipulator());

  // Deleting an active camera releases its bindings and leaves the game's list.
  m_Camera->Activate();
  delete m_Camera;
  EXPECT_EQ(m_Input->ManipulatorCount(), before);
  EXPECT_FALSE(IsListed(m_Game->ObjectUpdateList(), m_Camera));
  m_Camera = new EditorCameraNode(nullptr, nullptr, m_Game);
  EXPECT_FALSE(LoggedMissingManipulator());
}

TEST_F(EditorCamera, HoldingXZoomsInAndYZoomsOutWithinBounds) {
  m_Camera->Activate();
  struct Case {
    const char* what;
    f32 width, height;  // the view before the frame (centred on 0)
    u32 raw;            // held on pad 0
    f32 dw, dh;         // change of width and height
  };
  const Case cases[] = {
      {"zoom in", 2.56f, 1.6f, kRawX, -0.016f, -0.01f},
      {"zoom out", 2.56f, 1.6f, kRawY, 0.016f, 0.01f},
      {"in: not taller than 0.8", 2.0f, 0.8f, kRawX, 0, 0},
      {"in: not wider than 0.8", 0.8f, 2.0f, kRawX, 0, 0},
      {"out: as wide as 6.0", 6.0f, 3.375f, kRawY, 0, 0},
      {"out: just under 6.0", 5.99f, 3.37f, kRawY, 0.016f, 0.01f},
      {"nothing held", 2.56f, 1.6f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_Camera->CameraNode::SetViewRect(-c.width / 2, c.width / 2, c.height / 2, -c.height / 2);
    if (c.raw)
      Frame(0, {c.raw});
    else
      Frame(0, {});
    const FloatRect view = ViewOf(*m_Camera);
    EXPECT_NEAR(view.Width(), c.width + c.dw, 1e-5);
    EXPECT_NEAR(view.Height(), c.height + c.dh, 1e-5);
    EXPECT_NEAR(view.left + view.right, 0, 1e-5);  // about the centre
  }
}

TEST_F(EditorCamera, ZoomNeedsAnActiveCameraAPadAndAGameThatRuns) {
  const FloatRect start = ViewOf(*m_Camera);
  auto unchanged = [&] { return ViewOf(*m_Camera).left == start.left && ViewOf(*m_Camera).top == start.top; };

  // Not active: X is not even bound.
  Frame(0, {kRawX});
  EXPECT_TRUE(unchanged());

  m_Camera->Activate();
  // A slot without a pad.
  Frame(1, {kRawX});
  EXPECT_TRUE(unchanged());

  // The game paused.
  m_Game->SetPaused(true, false);
  Frame(0, {kRawX});
  EXPECT_TRUE(unchanged());
  m_Game->SetPaused(false, false);
  Frame(0, {kRawX});
  EXPECT_FALSE(unchanged());
}

TEST_F(EditorCamera, APadPluggedIntoASlotIsBoundAfreshBeforeItZooms) {
  m_Camera->Activate();
  const u32 bound = m_Input->ManipulatorCount();
  m_Input->m_Types[2] = kControllerKeyboard;
  const f32 width = ViewOf(*m_Camera).Width();
  Frame(2, {kRawX});  // the change of type is seen: rebound, no zoom in this frame
  EXPECT_FLOAT_EQ(ViewOf(*m_Camera).Width(), width);
  EXPECT_EQ(m_Input->ManipulatorCount(), bound);
  Frame(2, {kRawX});
  EXPECT_NEAR(ViewOf(*m_Camera).Width(), width - 0.016f, 1e-5);

  // Pulled out again: rebound once more, and nothing of it zooms.
  m_Input->m_Types[2] = kControllerNone;
  Frame(2, {kRawX});
  Frame(2, {kRawX});
  EXPECT_NEAR(ViewOf(*m_Camera).Width(), width - 0.016f, 1e-5);
  m_Camera->Deactivate();
  EXPECT_FALSE(LoggedMissingManipulator());
}

}  // namespace
