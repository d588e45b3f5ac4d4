/*
 * Keeps one looping movie player behind m_Movie, which the constructor or OpenMovie creates,
 * Update steps and Render draws, until CloseMovie or the destructor frees it.
 */
#include "Nodes/MenuNodes/MenuDemoNode.h"

#include "Core/Platform/PlatformVideo.h"
#include "Nodes/AudioNode.h"
#include "Nodes/PriorityList.h"

MenuDemoNode* g_MenuDemoNode = nullptr;

MenuDemoNode::MenuDemoNode(PlatformRenderer* renderContext) : m_RenderContext(renderContext) {
  if (UpdateList) UpdateList->Insert(this, kUpdatePriority);
  if (RenderList) RenderList->Insert(this, kRenderPriority);
  g_MenuDemoNode = this;
  StartMovie();
}

MenuDemoNode::~MenuDemoNode() {
  if (m_Movie) {
    m_Movie->Close();
    delete m_Movie;
    m_Movie = nullptr;
  }
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // Cleared only while it still points here, so a node registered later keeps its place.
  if (g_MenuDemoNode == this) g_MenuDemoNode = nullptr;
}

// Overwrites m_Movie without freeing it, so no player may be left when this runs: the constructor
// starts from null, and OpenMovie gets here only after CloseMovie has freed the old one and
// cleared m_Open.
void MenuDemoNode::StartMovie() {
  // A movie that fails to open is reported by the player, which then simply plays nothing.
  m_Movie = new PlatformVideo();
  if (!m_Movie) return;
  m_Movie->SetVolume(MovieVolume());
  m_Movie->Open(m_RenderContext, g_AudioNode, kMovieName, true);
}

int MenuDemoNode::Update(f32 dt) {
  if (!m_Movie) return 0;
  m_Movie->SetVolume(MovieVolume());
  m_Movie->Update(dt);
  return 0;
}

f32 MenuDemoNode::MovieVolume() { return g_AudioNode ? g_AudioNode->GetMusicVolume() : 1.0f; }

int MenuDemoNode::Render(int pass, f32 value) {
  if (m_Movie) m_Movie->Render();
  return 0;
}

void MenuDemoNode::OpenMovie() {
  if (m_Open) return;
  StartMovie();
  m_Open = 1;
}

void MenuDemoNode::CloseMovie() {
  if (!m_Open) return;
  if (m_Movie) {
    m_Movie->Close();
    delete m_Movie;
    m_Movie = nullptr;
  }
  m_Open = 0;
}
