#include "Nodes/InputMgrNode.h"

#include <new>

#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Pieces/KeyPrompts.h"

InputMgrNode::InputMgrNode() {
  PushMemTag(MemTag::PlatformInputMgr);
  void* block = MemAlloc(sizeof(PlatformInputMgr));
  // The manager publishes itself through g_InputMgr; a failed allocation leaves it null.
  if (block) m_Mgr = new (block) PlatformInputMgr();
  PopMemTag();
}

InputMgrNode::~InputMgrNode() {
  if (m_Mgr) {
    m_Mgr->~PlatformInputMgr();
    MemFree(m_Mgr);
  }
  // The manager's destructor set g_InputMgr back to null.
  m_Mgr = nullptr;
}

int InputMgrNode::Update(f32 dt) {
  if (!m_Mgr) return 0;
  const int result = m_Mgr->Update(dt, nullptr);
  // The prompts name the controls of the device pressed last.
  FollowPromptDevice();
  return result;
}
