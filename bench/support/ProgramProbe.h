// What the whole-program benchmarks read of the running program from inside it: the nodes on its
// frame lists, the local game, and the process's own CPU time and resident memory.
#pragma once
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "Core/Types.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"

namespace probe {

// The first node of type T on the render or update list, or null.
template <class T>
T* Find() {
  for (NodeList* list : {RenderList, UpdateList}) {
    if (!list) continue;
    for (ObjectNode* item : *list)
      if (auto* node = dynamic_cast<T*>(item)) return node;
  }
  return nullptr;
}

// The menu of type T once it takes input: the curtain open and its input delay over.
template <class T>
T* Ready() {
  T* menu = Find<T>();
  return menu && CurtainMgrNode::IsOpen() && menu->GetInputDelay() == 0 ? menu : nullptr;
}

// The local session's game, or null.
inline LocalGameNode* Game() {
  auto* session = Find<LocalSessionNode>();
  return session ? dynamic_cast<LocalGameNode*>(session->GetGameNode()) : nullptr;
}

inline double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

inline double ResidentMB() {
  std::ifstream in("/proc/self/statm");
  u64 size = 0, resident = 0;
  in >> size >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace probe
