/*
 * Sends the news request from the update loop and creates the node with the feature server,
 * setting the node's global only when both exist.
 */
#include "Nodes/NewsServerNode.h"

#include <new>

#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformFeatureServer.h"

NewsServerNode* g_NewsServerNode = nullptr;

NewsServerNode::~NewsServerNode() {
  // The test keeps a node deleted on the failure path below from clearing another node's pointer.
  if (g_NewsServerNode == this) g_NewsServerNode = nullptr;
}

int NewsServerNode::Update(f32 dt) {
  if (m_NewsServer.GetState() == PlatformNewsServer::kStateNotAsked) m_NewsServer.Request();
  return 0;
}

bool CreateWebServices(NewsServerNode** newsNode) {
  if (!newsNode) return false;
  *newsNode = nullptr;
  NewsServerNode* node = new NewsServerNode();
  if (!node) return false;
  if (!g_PlatformFeatureServer) {
    void* memory = MemAlloc(sizeof(PlatformFeatureServer));
    if (!memory) {
      delete node;
      return false;
    }
    g_PlatformFeatureServer = new (memory) PlatformFeatureServer();
  }
  g_NewsServerNode = node;
  *newsNode = node;
  return true;
}
