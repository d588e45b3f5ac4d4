/*
 * Works out how long a session message must be, stamps that length on outgoing ones and checks
 * incoming ones before their fields are used. Both directions share one size calculation, driven
 * by the id and, for three ids, by a count or length inside the message. A received packet goes
 * through framing, then the limits of its length fields, then a table of fixed ranges chosen by
 * id, and last the rules that tie one field to another. The tables are constant and indexed by id,
 * so their order must follow the enum, and an id must be known to be below 16 before it is used as
 * an index.
 */
#include "Online/SessionMessages.h"

#include "Core/PacketReader.h"

namespace {
// The fixed sizes by id; 0 where a count or length field decides.
constexpr u32 kFixedSize[kSessionMessageCount] = {
    JoinRequestMsg::kSize, JoinRejectMsg::kSize, JoinApprovedMsg::kSize, JoinConfirmMsg::kSize, JoinConfirmMsg::kSize,
    PlayerInfoMsg::kSize,  DropPlayerMsg::kSize, EndSessionMsg::kSize,   StartGameMsg::kSize,   PingMsg::kSize,
    PingMsg::kSize,        0,                    FaceRequestMsg::kSize,  FaceChunkMsg::kSize,   0,
    0,
};

// A byte (or a u32 read as signed) that must lie in min..max.
struct Range {
  u32 offset;
  u8 width;  // 1 or 4
  i32 min;
  i32 max;
};
// The ranges every message of an id must keep, whatever its other fields say.
const Range kJoinRequestRanges[] = {{JoinRequestMsg::kLocalIndex, 1, 0, 3},
                                    {JoinRequestMsg::kKind, 1, 0, 2},
                                    {JoinRequestMsg::kTicketLength, 4, 0, i32(kMaxTicketBytes)}};
const Range kJoinRejectRanges[] = {{JoinRejectMsg::kLocalIndex, 1, 0, 3}, {JoinRejectMsg::kKind, 1, 0, 2}};
// kSecondPlayerIndex may be -1 here because a join without a second player is valid;
// CheckDependentFields demands a real index when kGuestKind is 1.
const Range kJoinApprovedRanges[] = {{JoinApprovedMsg::kMaxPlayers, 1, 1, 2},
                                     {JoinApprovedMsg::kGameType, 1, 0, 13},
                                     {JoinApprovedMsg::kGameStyle, 1, 0, 2},
                                     {JoinApprovedMsg::kPeerCount, 1, 0, i32(JoinApprovedMsg::kMaxPeers)},
                                     {JoinApprovedMsg::kColour0, 1, 0, 8},
                                     {JoinApprovedMsg::kColour1, 1, 0, 8},
                                     {JoinApprovedMsg::kLocalIndex, 1, 0, 3},
                                     {JoinApprovedMsg::kGuestKind, 1, 0, 2},
                                     {JoinApprovedMsg::kPlayerIndex, 4, 0, 3},
                                     {JoinApprovedMsg::kSecondPlayerIndex, 4, -1, 3},
                                     {JoinApprovedMsg::kTicketLength, 4, 0, i32(kMaxTicketBytes)}};
const Range kJoinConfirmRanges[] = {{JoinConfirmMsg::kPlayerIndex, 1, 0, 3}, {JoinConfirmMsg::kGuestType, 1, 0, 2}};
const Range kPlayerInfoRanges[] = {{PlayerInfoMsg::kPlayerIndex, 1, 0, 3}, {PlayerInfoMsg::kLocalIndex, 1, 0, 3}};
const Range kDropPlayerRanges[] = {{DropPlayerMsg::kPlayerIndex, 1, 0, 3}, {DropPlayerMsg::kLocalIndex, 1, 0, 3}};
const Range kStartGameRanges[] = {{StartGameMsg::kColour0, 1, 0, 8}, {StartGameMsg::kColour1, 1, 0, 8}};
const Range kFaceRequestRanges[] = {{FaceRequestMsg::kLocalIndex, 1, 0, 3}};
const Range kFaceChunkRanges[] = {{FaceChunkMsg::kLocalIndex, 1, 0, 3},
                                  {FaceChunkMsg::kChunk, 1, 0, i32(kFaceChunkCount) - 1}};

struct RangeList {
  const Range* ranges;
  u32 count;
};
// N is deduced from the array, so a range added to a list is counted without a second edit.
template <size_t N>
constexpr RangeList List(const Range (&r)[N]) {
  return {r, u32(N)};
}
// An entry with count 0 makes the range loop do nothing, so its null pointer is not read. Lobby
// buttons and game packets have such entries and are checked in CheckDependentFields instead.
const RangeList kRanges[kSessionMessageCount] = {
    List(kJoinRequestRanges), List(kJoinRejectRanges), List(kJoinApprovedRanges), List(kJoinConfirmRanges),
    List(kJoinConfirmRanges), List(kPlayerInfoRanges), List(kDropPlayerRanges),  {nullptr, 0},
    List(kStartGameRanges),   {nullptr, 0},            {nullptr, 0},             {nullptr, 0},
    List(kFaceRequestRanges), List(kFaceChunkRanges),  {nullptr, 0},             {nullptr, 0},
};

bool InRange(PacketReader& r, const Range& range) {
  // Single bytes widen unsigned, so 0xFF reads as 255 and not -1; a signed byte such as the join
  // request's colour needs its own check. Four-byte values are read signed, so a ticket length of
  // 0x80000000 turns negative and fails the minimum of 0.
  const i32 v = range.width == 1 ? i32(r.U8(range.offset)) : r.I32(range.offset);
  return r.Ok() && v >= range.min && v <= range.max;
}

// What the fixed ranges cannot say: fields whose range depends on another field.
bool CheckDependentFields(u8 id, PacketReader& r) {
  switch (id) {
    case kMsgJoinRequest: {
      const i32 colour = r.I8(JoinRequestMsg::kColour);
      if (colour < -1 || colour > 8) return false;
      if (r.U8(JoinRequestMsg::kKind) == 1) {
        const u8 second = r.U8(JoinRequestMsg::kSecondLocalIndex);
        // Two players joining from one machine need different local slots. For other kinds the
        // second index passes unchecked, so a handler must not index with it.
        return second <= 3 && second != r.U8(JoinRequestMsg::kLocalIndex);
      }
      return true;
    }
    case kMsgJoinApproved: {
      const u8 teams = r.U8(JoinApprovedMsg::kTeamsAndFlags);
      // Bits 0 and 1 hold the number of teams, bits 2 and 3 the team. 0x06 gives 2 teams and team
      // 1 and passes; 0x0A gives team 2 and is refused.
      const u32 numTeams = teams & 3u, team = (teams >> 2) & 3u;
      if (!IsValidNumTeams(numTeams) || team > 1) return false;
      if (r.U8(JoinApprovedMsg::kGuestKind) == 1) {
        const i32 second = r.I32(JoinApprovedMsg::kSecondPlayerIndex);
        return second >= 0 && second != r.I32(JoinApprovedMsg::kPlayerIndex) &&
               r.U8(JoinApprovedMsg::kSecondLocalIndex) <= 3;
      }
      return true;
    }
    case kMsgJoinConfirm:
    case kMsgJoinFail: {
      const u8 guest = r.U8(JoinConfirmMsg::kGuestIndex);
      // 0xFF stands beside the valid indexes 0 to 3, a gap that a single min and max cannot
      // express.
      return guest == 0xFF || guest <= 3;
    }
    case kMsgPlayerInfo: return ((r.U8(PlayerInfoMsg::kFlags) >> 4) & 3u) <= 1;
    case kMsgLobbyButtons: {
      const u8 flags = r.U8(LobbyButtonsMsg::kFlags);
      // Bit 0 tells the sender and the other seven bits count the records: flags 5 means a host
      // packet with 2 records.
      const u32 records = flags >> 1;
      // From the host the two colours, from a client two colour requests (0 none, 1 next, 2 previous).
      const u32 colourMax = (flags & 1) ? kWireColourCount - 1 : 2;
      if (r.U8(LobbyButtonsMsg::kColour0) > colourMax || r.U8(LobbyButtonsMsg::kColour1) > colourMax) return false;
      // CheckSessionMessage has already capped the count at 4 and matched the packet length to it,
      // so the loop stays inside the packet. With 2 records, the second starts at 8 + 14 = 22 and
      // ends with the packet at 36 bytes.
      for (u32 k = 0; k < records; ++k) {
        const u32 at = LobbyButtonsMsg::kRecords + k * LobbyButtonsMsg::kRecordBytes;
        if (r.U8(at + LobbyButtonsMsg::kRecordLocalIndex) > 3 || r.U8(at + LobbyButtonsMsg::kRecordTeam) > 1) return false;
      }
      return r.Ok();
    }
    case kMsgGamePacket:
      // The inflated size may equal the payload length but not be below it: a 100-byte payload may
      // announce 100 to 4096 bytes.
      return r.U16(GamePacketMsg::kUncompressed) >= r.U16(GamePacketMsg::kLength) &&
             r.U16(GamePacketMsg::kUncompressed) <= kMaxGameBatch;
    default: return true;
  }
}
}  // namespace

u32 SessionMessageSize(const u8* message, u32 available) {
  PacketReader r(message, available);
  const u8 id = r.U8(kMsgIdField);
  if (!r.Ok()) return 0;
  // The 1 covers the id byte alone. CheckSessionMessage refuses such ids before it asks for a
  // size.
  if (id >= kSessionMessageCount) return 1;
  if (kFixedSize[id]) return kFixedSize[id];
  u32 size = 0;
  switch (id) {
    case kMsgLobbyButtons: size = LobbyButtonsMsg::SizeFor(r.U8(LobbyButtonsMsg::kFlags) >> 1); break;
    case kMsgVoiceData: size = VoiceDataMsg::SizeFor(r.U16(VoiceDataMsg::kLength)); break;
    case kMsgGamePacket: size = GamePacketMsg::SizeFor(r.U16(GamePacketMsg::kLength)); break;
    default: break;
  }
  // The result follows whatever count or length the message claims, without a cap, so callers must
  // compare it with their buffer.
  return r.Ok() ? size : 0;
}

// Call this last: the id and any count or length field must already be in the buffer, because the
// size is derived from them. A ping has size 2, so 4 bytes are to be sent.
u32 FinishSessionMessage(u8* buffer, u32 capacity) {
  const u32 size = SessionMessageSize(buffer, capacity);
  // The added 2 is the size field itself, which the size leaves out. The largest game payload,
  // 1260 bytes, gives 1265 + 2 = 1267 and just fits the receive buffer.
  if (size == 0 || size + 2 > capacity || size + 2 > kSessionReceiveBuffer) return 0;
  PacketWriter w(buffer, capacity);
  w.U16(kMsgSizeField, u16(size));
  return size + 2;
}

MessageFault CheckSessionMessage(const u8* packet, u32 length) {
  PacketReader r(packet, length);
  if (length < kMsgHeaderBytes) return MessageFault::Short;
  const u8 id = r.U8(kMsgIdField);
  // This must come before the size check and the kRanges lookup, which has entries only for known
  // ids.
  if (id >= kSessionMessageCount) return MessageFault::UnknownId;
  const u32 size = SessionMessageSize(packet, length);
  // Size 0 means the packet ended before its own count or length field.
  if (size == 0 || size + 2 > length) return MessageFault::Short;
  if (size + 2 < length) return MessageFault::Long;
  // The expected size comes from the id and body, so the sender's size field is only compared, not
  // used to bound reads.
  if (r.U16(kMsgSizeField) != size) return MessageFault::SizeField;
  // The length fields' own limits.
  if (id == kMsgLobbyButtons && (r.U8(LobbyButtonsMsg::kFlags) >> 1) > kMaxLobbyRecords) return MessageFault::FieldRange;
  // Needed besides the length match: a voice message slightly over 1024 bytes would still fit the
  // receive buffer.
  if (id == kMsgVoiceData && r.U16(VoiceDataMsg::kLength) > kMaxVoiceBytes) return MessageFault::FieldRange;
  if (id == kMsgGamePacket && r.U16(GamePacketMsg::kLength) > kMaxGamePayload) return MessageFault::FieldRange;
  const RangeList& list = kRanges[id];
  for (u32 i = 0; i < list.count; ++i)
    if (!InRange(r, list.ranges[i])) return MessageFault::FieldRange;
  // The final Ok test catches failed reads in those cases that return without testing it
  // themselves.
  if (!CheckDependentFields(id, r) || !r.Ok()) return MessageFault::FieldRange;
  return MessageFault::None;
}

const char* MessageFaultName(MessageFault fault) {
  switch (fault) {
    case MessageFault::None: return "none";
    case MessageFault::Short: return "short";
    case MessageFault::Long: return "overlong";
    case MessageFault::SizeField: return "wrong size field";
    case MessageFault::UnknownId: return "unknown id";
    case MessageFault::FieldRange: return "field out of range";
  }
  // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
  // warn when a new fault has no name.
  return "?";
}
