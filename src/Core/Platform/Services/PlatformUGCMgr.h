// The Workshop manager: publishing, queries and downloads of player content; stepped by UGCMgrNode.
#pragma once
#include "Core/Types.h"

class PlatformUGCMgr {
 public:
  PlatformUGCMgr();
  ~PlatformUGCMgr();
  // One step of the manager's pending work; 0 when nothing failed.
  i32 Update(f32 dt);
};

// Set by UGCMgrNode for the life of the node.
extern PlatformUGCMgr* g_PlatformUGCMgr;
