#include "Nodes/MenuNodes/TitleMenuNode.h"

#include <new>

#include "Core/Memory.h"
#include "Core/Platform/PlatformLogo.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"

namespace {
// The rating splash: drawn with half extents 2.0 by 1.0 view units, the whole 16:9 view.
constexpr const char16_t* kSplashPath = u"GameData\\BootUp\\ESRB_720p.tga";
constexpr u32 kTitleAssetRecord = 0;
}  // namespace

TitleMenuNode::TitleMenuNode(PlatformRenderer* renderer) : m_Renderer(renderer) {
  if (void* memory = MemAlloc(sizeof(PlatformLogo))) {
    m_Logo = new (memory) PlatformLogo();
    m_Logo->Load(renderer, kSplashPath, 2.0f, 1.0f);
  }
  if (g_AssetFactory) g_AssetFactory->RequestLoad();
  if (UpdateList) UpdateList->Insert(this, kUpdatePriority);
  if (RenderList) RenderList->Insert(this, kRenderPriority);
}

TitleMenuNode::~TitleMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  if (m_Logo) {
    m_Logo->Release();
    m_Logo->~PlatformLogo();
    MemFree(m_Logo);
  }
}

int TitleMenuNode::Update(f32) {
  if (m_TitleState == 0) {
    m_Clock.Start();
    m_TitleState = 1;
  }
  return 0;
}

int TitleMenuNode::Render(int, f32) {
  if (m_TitleState == 1 && m_Logo && g_AssetFactory && g_AssetFactory->IsAssetLoaded(0, kTitleAssetRecord))
    m_Logo->Draw();
  return 0;
}
