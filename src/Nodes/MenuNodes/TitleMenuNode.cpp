#include "Nodes/MenuNodes/TitleMenuNode.h"

#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"

TitleMenuNode::TitleMenuNode(PlatformRenderer* renderer) : m_Renderer(renderer) {
  if (g_AssetFactory) g_AssetFactory->RequestLoad();
  if (UpdateList) UpdateList->Insert(this, kUpdatePriority);
  if (RenderList) RenderList->Insert(this, kRenderPriority);
}

TitleMenuNode::~TitleMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
}
