/*
 * Creates a ScreenFontMgr, publishes it globally and forwards both frame steps to it.
 */
#include "Nodes/ScreenFontMgrNode.h"

#include "Core/ScreenFontMgr.h"

ScreenFontMgrNode::ScreenFontMgrNode(PlatformRenderer* renderer) {
  m_Mgr = new ScreenFontMgr(renderer);
  g_ScreenFontMgr = m_Mgr;
}

ScreenFontMgrNode::~ScreenFontMgrNode() {
  // A global that now points to another manager is left alone.
  if (g_ScreenFontMgr == m_Mgr) g_ScreenFontMgr = nullptr;
  delete m_Mgr;
  m_Mgr = nullptr;
}

int ScreenFontMgrNode::Update(f32 dt) { return m_Mgr ? int(m_Mgr->Update(dt)) : 0; }

int ScreenFontMgrNode::Render(int pass, f32 value) { return m_Mgr ? int(m_Mgr->Render()) : 0; }
