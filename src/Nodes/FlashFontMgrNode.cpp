/*
 * Owns one FlashFontMgr, publishes it as g_FlashFontMgr, forwards the frame calls to it, and on
 * destruction clears the global only if still its own.
 */
#include "Nodes/FlashFontMgrNode.h"

#include "Core/FlashFontMgr.h"

FlashFontMgrNode::FlashFontMgrNode(PlatformRenderer* renderer) {
  m_Mgr = new FlashFontMgr(renderer);
  g_FlashFontMgr = m_Mgr;
}

FlashFontMgrNode::~FlashFontMgrNode() {
  if (g_FlashFontMgr == m_Mgr) g_FlashFontMgr = nullptr;
  delete m_Mgr;
  m_Mgr = nullptr;
}

int FlashFontMgrNode::Update(f32 dt) { return m_Mgr ? int(m_Mgr->Update(dt)) : 0; }

int FlashFontMgrNode::Render(int pass, f32 value) { return m_Mgr ? int(m_Mgr->Render()) : 0; }
