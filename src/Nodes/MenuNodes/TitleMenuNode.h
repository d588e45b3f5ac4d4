// The title menu, created last by the start-up: asks the asset factory for its one load pass, sits
// in the lists (update 16, render 4) and shows the rating splash. The title animation and the
// press-start wait that follow the splash come with the menus.
#pragma once
#include "Core/Clock.h"
#include "Core/Types.h"
#include "Nodes/ObjectNode.h"

class PlatformLogo;
class PlatformRenderer;

class TitleMenuNode : public ObjectNode {
 public:
  static constexpr i32 kUpdatePriority = 16;
  static constexpr i32 kRenderPriority = 4;

  explicit TitleMenuNode(PlatformRenderer* renderer);
  ~TitleMenuNode() override;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override { return 0; }

 private:
  PlatformRenderer* m_Renderer;
  Stopwatch m_Clock;
  u32 m_TitleState = 0;  // 0 start, 1 splash
  PlatformLogo* m_Logo = nullptr;
};
