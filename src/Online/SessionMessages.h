// The sixteen session messages between the machines of an online session: their ids, sizes and the
// offset of every field, declared once here for the writers and the readers alike, and the check a
// received packet passes before any handler reads it (its size, its length fields, and the range of
// every index a handler uses to address a table).
//
// Framing: u16 size (the bytes after the size field), u8 id, then the body; fields little-endian and
// unaligned; names are 33 UTF-16 units in 66 bytes, NUL-terminated inside the field when shorter.
#pragma once
#include "Core/Types.h"

enum SessionMessageId : u8 {
  kMsgJoinRequest = 0,
  kMsgJoinReject = 1,
  kMsgJoinApproved = 2,
  kMsgJoinConfirm = 3,
  kMsgJoinFail = 4,
  kMsgPlayerInfo = 5,
  kMsgDropPlayer = 6,
  kMsgEndSession = 7,
  kMsgStartGame = 8,
  kMsgPing = 9,
  kMsgPingReply = 10,
  kMsgLobbyButtons = 11,
  kMsgFaceRequest = 12,
  kMsgFaceChunk = 13,
  kMsgVoiceData = 14,
  kMsgGamePacket = 15,
};
inline constexpr u32 kSessionMessageCount = 16;

// A receiver reads packets into this many bytes; no message is longer on the wire.
inline constexpr u32 kSessionReceiveBuffer = 1267;
inline constexpr u32 kMsgSizeField = 0;  // u16
inline constexpr u32 kMsgIdField = 2;    // u8
inline constexpr u32 kMsgHeaderBytes = 3;

inline constexpr u32 kNameBytes = 66;
inline constexpr u32 kNameUnits = 33;
inline constexpr u32 kPlaylistNameBytes = 32;
inline constexpr u32 kMaxTicketBytes = 512;
inline constexpr u32 kMaxVoiceBytes = 1024;
inline constexpr u32 kFaceChunkBytes = 1024;
inline constexpr u32 kFaceChunkCount = 64;
inline constexpr u32 kMaxLobbyRecords = 4;
inline constexpr u32 kSessionEntries = 4;   // player-info entries 0..3
inline constexpr u32 kLocalSlots = 4;       // local indexes 0..3
inline constexpr u32 kWireColourCount = 9;  // colour indexes 0..8
// The largest game-packet payload one packet carries, and the largest batch it may inflate to.
inline constexpr u32 kMaxGamePayload = kSessionReceiveBuffer - 7;
inline constexpr u32 kMaxGameBatch = 4096;

// Session settings a host announces: accepted players per team, teams, game types and styles.
inline bool IsValidMaxPlayers(u32 v) { return v >= 1 && v <= 2; }
inline bool IsValidNumTeams(u32 v) { return v >= 1 && v <= 2; }
inline bool IsValidGameType(u32 v) { return v <= 13; }
inline bool IsValidGameStyle(u32 v) { return v <= 2; }

namespace JoinRequestMsg {
inline constexpr u32 kSize = 667;
inline constexpr u32 kUserId = 3, kLocalIndex = 11, kHeadFamily = 12, kHeadIndex = 13, kColour = 14,
                     kSecondLocalIndex = 15, kSecondHeadFamily = 16, kSecondHeadIndex = 17, kKind = 18,
                     kAchievement = 19, kBlocksUgc = 20, kName = 21, kSecondName = 87, kTicketLength = 153,
                     kTicket = 157;
}  // namespace JoinRequestMsg

namespace JoinRejectMsg {
inline constexpr u32 kSize = 4;
inline constexpr u32 kReason = 3, kLocalIndex = 4, kKind = 5;
}  // namespace JoinRejectMsg

namespace JoinApprovedMsg {
inline constexpr u32 kSize = 828;
inline constexpr u32 kLobbyId = 3, kMaxPlayers = 11, kGameType = 12, kConsoleId = 13, kGameStyle = 14,
                     kHubIndex = 15, kPeerCount = 16, kTeamsAndFlags = 17, kColour0 = 18, kColour1 = 19,
                     kWorkshopId = 20, kAuthorUserId = 28, kPlaylistName = 36, kAuthorName = 68, kUserId = 134,
                     kLocalIndex = 142, kHeadFamily = 143, kHeadIndex = 144, kGuestKind = 145, kAchievement = 146,
                     kSecondLocalIndex = 147, kSecondHeadFamily = 148, kSecondHeadIndex = 149, kPlayerIndex = 150,
                     kSecondPlayerIndex = 154, kName = 158, kSecondName = 224, kHostUserId = 290, kPeers = 298,
                     kTicketLength = 314, kTicket = 318;
inline constexpr u32 kMaxPeers = 2;
}  // namespace JoinApprovedMsg

// JoinConfirm and JoinFail share the layout.
namespace JoinConfirmMsg {
inline constexpr u32 kSize = 5;
inline constexpr u32 kConsoleId = 3, kPlayerIndex = 4, kGuestType = 5, kGuestIndex = 6;
}  // namespace JoinConfirmMsg

namespace PlayerInfoMsg {
inline constexpr u32 kSize = 80;
inline constexpr u32 kUserId = 3, kPlayerIndex = 11, kConsoleId = 12, kLocalIndex = 13, kFlags = 14, kHead = 15,
                     kName = 16;
}  // namespace PlayerInfoMsg

namespace DropPlayerMsg {
inline constexpr u32 kSize = 13;
inline constexpr u32 kUserId = 3, kPlayerIndex = 11, kConsoleId = 12, kLocalIndex = 13, kReason = 14;
}  // namespace DropPlayerMsg

namespace EndSessionMsg {
inline constexpr u32 kSize = 5;
inline constexpr u32 kReason = 3;
}  // namespace EndSessionMsg

namespace StartGameMsg {
inline constexpr u32 kSize = 3;
inline constexpr u32 kColour0 = 3, kColour1 = 4;
}  // namespace StartGameMsg

// PingMessage and PingReplyMessage.
namespace PingMsg {
inline constexpr u32 kSize = 2;
inline constexpr u32 kConsoleId = 3;
}  // namespace PingMsg

namespace LobbyButtonsMsg {
inline constexpr u32 kFlags = 3, kCursor = 4, kState = 5, kColour0 = 6, kColour1 = 7, kRecords = 8;
inline constexpr u32 kRecordBytes = 14;
inline constexpr u32 kRecordUserId = 0, kRecordButtonState = 8, kRecordLocalIndex = 12, kRecordTeam = 13;
inline constexpr u32 SizeFor(u32 records) { return records * kRecordBytes + 6; }
}  // namespace LobbyButtonsMsg

namespace FaceRequestMsg {
inline constexpr u32 kSize = 12;
inline constexpr u32 kConsoleId = 3, kLocalIndex = 4, kTag = 5, kMaskLow = 6, kMaskHigh = 10;
}  // namespace FaceRequestMsg

namespace FaceChunkMsg {
inline constexpr u32 kSize = 1029;
inline constexpr u32 kConsoleId = 3, kLocalIndex = 4, kTag = 5, kChunk = 6, kData = 7;
}  // namespace FaceChunkMsg

namespace VoiceDataMsg {
inline constexpr u32 kListener = 3, kLength = 11, kData = 13;
inline constexpr u32 SizeFor(u32 length) { return length + 11; }
}  // namespace VoiceDataMsg

namespace GamePacketMsg {
inline constexpr u32 kLength = 3, kUncompressed = 5, kData = 7;
inline constexpr u32 SizeFor(u32 length) { return length + 5; }
}  // namespace GamePacketMsg

// The size field's value for the message in the buffer: fixed by its id, or for ids 11, 14 and 15
// from its count or length field (read only when `available` bytes hold it; else 0). An id above 15
// gives 1.
u32 SessionMessageSize(const u8* message, u32 available);
// Stores the size field of the message built in buffer (capacity bytes); the bytes to send, or 0
// when the message does not fit.
u32 FinishSessionMessage(u8* buffer, u32 capacity);

// Why a packet was refused.
enum class MessageFault {
  None,
  Short,        // fewer bytes than the framing or its id's size
  Long,         // more bytes than its id's size
  SizeField,    // the size field disagrees with the packet
  UnknownId,
  FieldRange,   // an index, count or length outside its range
};
// Checks a received packet against its id's layout. A packet that passes can be read at every offset
// its id declares, and its indexes address the tables they name.
MessageFault CheckSessionMessage(const u8* packet, u32 length);
const char* MessageFaultName(MessageFault fault);
