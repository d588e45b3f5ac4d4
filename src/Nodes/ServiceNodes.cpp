/*
 * Ties the lifetime of three global services to their nodes: constructing a node makes the
 * service, and destroying it tears the service down. The nodes keep no pointer of their own, so
 * update, check and destruction all go through the global. A failed allocation leaves that global
 * null, which Update turns into 0 and HasService reports.
 */
#include "Nodes/ServiceNodes.h"

#include <new>

#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformLeaderboard.h"
#include "Core/Platform/Services/PlatformUGCMgr.h"

namespace {
// Makes a service in the calling thread's heap; null when there is no memory.
template <typename T>
T* MakeService() {
  void* memory = MemAlloc(sizeof(T));
  return memory ? new (memory) T() : nullptr;
}

template <typename T>
void DestroyService(T* service) {
  if (!service) return;
  // Placement new built the object in MemAlloc memory, so its destructor is called by hand before
  // MemFree.
  service->~T();
  MemFree(service);
}
}  // namespace

DashboardNode::DashboardNode() {
  // Push and pop must stay paired around the creation, or later allocations would run under this
  // tag.
  PushMemTag(MemTag::PlatformDashboard);
  g_PlatformDashboard = MakeService<PlatformDashboard>();
  PopMemTag();
}

DashboardNode::~DashboardNode() {
  DestroyService(g_PlatformDashboard);
  g_PlatformDashboard = nullptr;
}

int DashboardNode::Update(f32 dt) { return g_PlatformDashboard ? g_PlatformDashboard->Update(dt) : 0; }
bool DashboardNode::HasService() const { return g_PlatformDashboard != nullptr; }

LeaderboardNode::LeaderboardNode() {
  PushMemTag(MemTag::PlatformLeaderboard);
  g_PlatformLeaderboard = MakeService<PlatformLeaderboard>();
  PopMemTag();
}

LeaderboardNode::~LeaderboardNode() {
  DestroyService(g_PlatformLeaderboard);
  g_PlatformLeaderboard = nullptr;
}

int LeaderboardNode::Update(f32 dt) { return g_PlatformLeaderboard ? g_PlatformLeaderboard->Update(dt) : 0; }
bool LeaderboardNode::HasService() const { return g_PlatformLeaderboard != nullptr; }

UGCMgrNode::UGCMgrNode() { g_PlatformUGCMgr = MakeService<PlatformUGCMgr>(); }

UGCMgrNode::~UGCMgrNode() {
  DestroyService(g_PlatformUGCMgr);
  g_PlatformUGCMgr = nullptr;
}

i32 UGCMgrNode::Update(f32 dt) { return g_PlatformUGCMgr ? g_PlatformUGCMgr->Update(dt) : 0; }
bool UGCMgrNode::HasService() const { return g_PlatformUGCMgr != nullptr; }
