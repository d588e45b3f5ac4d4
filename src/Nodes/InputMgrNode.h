// The input service node: owns the one platform input manager (global g_InputMgr) and runs its live
// input step every frame from the update list, after which the prompt style follows the device
// pressed last.
#pragma once
#include "Nodes/ObjectNode.h"

class PlatformInputMgr;

class InputMgrNode : public ObjectNode {
 public:
  InputMgrNode();
  ~InputMgrNode() override;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override { return 0; }

  PlatformInputMgr* Manager() const { return m_Mgr; }

 private:
  PlatformInputMgr* m_Mgr = nullptr;
};
