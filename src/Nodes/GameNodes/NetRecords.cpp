/*
 * Checks the head of a received record and tells whether its sequence number is newer than the
 * last one taken.
 */
#include "Nodes/GameNodes/NetRecords.h"

#include <cstring>

#include "Core/Platform/Services/PlatformPeerNetLog.h"

bool ReadNetMsgHeader(const u8* data, u32 size, NetMsgHeader* out) {
  if (!data || size < sizeof(NetMsgHeader)) return false;
  NetMsgHeader head;
  std::memcpy(&head, data, sizeof head);
  if (head.Length() < sizeof(NetMsgHeader) || head.Length() > size) return false;
  *out = head;
  return true;
}

bool AcceptSequence(u32* last, u8 cur, NetLogLimiter& log) {
  // With last 250, a 3 is taken as wrapped; with last 200 it is refused.
  if (!IsNewerSequence(*last, cur)) {
    log.Debug("Out of order network message!  last = %d cur = %d\n", int(*last), int(cur));
    return false;
  }
  *last = cur;
  return true;
}
