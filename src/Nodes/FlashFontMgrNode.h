// The vector-font service node: makes the FlashFontMgr for the renderer (global g_FlashFontMgr),
// swaps its font's buffers from the update list and draws the frame's title text from the render
// list; deleting the node destroys the manager and clears the global.
#pragma once
#include "Nodes/ObjectNode.h"

class PlatformRenderer;
class FlashFontMgr;

class FlashFontMgrNode : public ObjectNode {
 public:
  explicit FlashFontMgrNode(PlatformRenderer* renderer);
  ~FlashFontMgrNode() override;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override { return 0; }

  // False when the manager could not be made (the start-up then fails).
  bool HasService() const { return m_Mgr != nullptr; }
  FlashFontMgr* Manager() const { return m_Mgr; }

 private:
  FlashFontMgr* m_Mgr = nullptr;
};
