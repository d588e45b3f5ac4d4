#include "Nodes/GameNodes/GameObjNode.h"

u8 g_NetSendFrame = 0;

bool GameObjNode::ShouldSendUpdate(u32 interval) {
  bool send = false;
  if (g_NetSendFrame) {
    // The counters count calls while sends happen on every other frame, so the first tier is one
    // short of the interval; the later tiers are exact multiples.
    u32 threshold;
    if (m_FramesSinceChange < 10) threshold = interval - 1;
    else if (m_FramesSinceChange < 20) threshold = 2 * interval;
    else if (m_FramesSinceChange < 40) threshold = 4 * interval;
    else if (m_FramesSinceChange < 80) threshold = 8 * interval;
    else if (m_FramesSinceChange < 160) threshold = 16 * interval;
    else threshold = 32 * interval;
    send = m_FramesSinceSend >= threshold;
  }
  ++m_FramesSinceChange;
  if (send) m_FramesSinceSend = 0;
  else ++m_FramesSinceSend;
  return send;
}
