// The title menu, created last by the start-up: asks the asset factory for its one load pass and
// sits in the lists (update 16, render 4). The screen itself (title, press-start) comes later.
#pragma once
#include "Core/Types.h"
#include "Nodes/ObjectNode.h"

class PlatformRenderer;

class TitleMenuNode : public ObjectNode {
 public:
  static constexpr i32 kUpdatePriority = 16;
  static constexpr i32 kRenderPriority = 4;

  explicit TitleMenuNode(PlatformRenderer* renderer);
  ~TitleMenuNode() override;
  int Update(f32 dt) override { return 0; }
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override { return 0; }

 private:
  PlatformRenderer* m_Renderer;
};
