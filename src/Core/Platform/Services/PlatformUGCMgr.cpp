#include "Core/Platform/Services/PlatformUGCMgr.h"

PlatformUGCMgr* g_PlatformUGCMgr = nullptr;

PlatformUGCMgr::PlatformUGCMgr() = default;
PlatformUGCMgr::~PlatformUGCMgr() = default;

// No query or transfer exists yet, so a step has nothing to do.
i32 PlatformUGCMgr::Update(f32) { return 0; }
