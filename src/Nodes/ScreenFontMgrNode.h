// The screen-font service node: makes the ScreenFontMgr for the renderer (global g_ScreenFontMgr),
// swaps its fonts' buffers from the update list and draws the frame's batched text from the render
// list; deleting the node destroys the manager and clears the global.
#pragma once
#include "Nodes/ObjectNode.h"

class PlatformRenderer;
class ScreenFontMgr;

class ScreenFontMgrNode : public ObjectNode {
 public:
  explicit ScreenFontMgrNode(PlatformRenderer* renderer);
  ~ScreenFontMgrNode() override;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override { return 0; }

  // False when the manager could not be made (the start-up then fails).
  bool HasService() const { return m_Mgr != nullptr; }
  ScreenFontMgr* Manager() const { return m_Mgr; }

 private:
  ScreenFontMgr* m_Mgr = nullptr;
};
