// The nodes that give the per-frame services their step: each creates its service in its
// constructor, publishes it through the service's global, forwards Update to it and destroys it
// in its destructor. RichPresenceNode holds the player's presence state instead of a service; the
// save data's node, SaveGameNode, is in Online/SaveDataManager.h.
#pragma once
#include "Core/Types.h"
#include "Nodes/ObjectNode.h"

// Owns the PlatformDashboard (g_PlatformDashboard).
class DashboardNode : public ObjectNode {
 public:
  DashboardNode();
  ~DashboardNode() override;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override { return 0; }
  // False when the service could not be made (the start-up then fails).
  bool HasService() const;
};

// Owns the PlatformLeaderboard (g_PlatformLeaderboard).
class LeaderboardNode : public ObjectNode {
 public:
  LeaderboardNode();
  ~LeaderboardNode() override;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override { return 0; }
  bool HasService() const;
};

// Owns the Workshop manager PlatformUGCMgr (g_PlatformUGCMgr).
class UGCMgrNode : public ObjectNode {
 public:
  UGCMgrNode();
  ~UGCMgrNode() override;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override { return 0; }
  bool HasService() const;
};
