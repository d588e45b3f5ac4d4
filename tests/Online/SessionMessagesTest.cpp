// The session messages' sizes and the checks a received packet passes: every message of the right
// size passes; a short, an overlong or a mislabelled packet is refused, and so is one whose indexes,
// counts or lengths leave their ranges.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Core/PacketReader.h"
#include "Online/SessionMessages.h"

namespace {

// A message of the id with every field zero (a valid value for each) and its size field set.
std::vector<u8> Blank(u8 id, u32 size) {
  // The two length bytes at the front are not counted in the size, so the buffer is two longer: a
  // size of 667 makes a 669-byte packet.
  std::vector<u8> m(size + 2, 0);
  m[kMsgIdField] = id;
  // The size is stored low byte first: 667 is 0x29B, so byte 0 gets 0x9B and byte 1 gets 0x02.
  m[0] = u8(size);
  m[1] = u8(size >> 8);
  return m;
}

// The size is the one stored in the packet, without the two length bytes.
struct SizeCase {
  u8 id;
  u32 size;
};

// Builds one valid packet per id, then breaks it in three ways that must each give their own
// fault: last byte withheld, one byte added, stored size altered.
TEST(SessionMessages, EveryFixedSizeMessagePassesAndBreaksWhenCutOrLengthened) {
  const SizeCase cases[] = {
      {kMsgJoinRequest, 667}, {kMsgJoinReject, 4},  {kMsgJoinApproved, 828}, {kMsgJoinConfirm, 5},
      {kMsgJoinFail, 5},      {kMsgPlayerInfo, 80}, {kMsgDropPlayer, 13},    {kMsgEndSession, 5},
      {kMsgStartGame, 3},     {kMsgPing, 2},        {kMsgPingReply, 2},      {kMsgFaceRequest, 12},
      {kMsgFaceChunk, 1029},
  };
  for (const SizeCase& c : cases) {
    // The cast makes a failing trace print the id as a number instead of a character.
    SCOPED_TRACE(int(c.id));
    std::vector<u8> m = Blank(c.id, c.size);
    // The approval names a player and a team count; the confirmations' "no second player" is 0xFF.
    if (c.id == kMsgJoinApproved) {
      // An approval of zeros alone would not pass, since a team count of zero is refused.
      m[JoinApprovedMsg::kMaxPlayers] = 2;
      m[JoinApprovedMsg::kTeamsAndFlags] = 2;
      PacketWriter(m.data(), u32(m.size())).U32(JoinApprovedMsg::kSecondPlayerIndex, 0xFFFFFFFFu);
    }
    // The fail message is filled through the confirm message's offset, so both must keep the guest
    // index in the same place.
    if (c.id == kMsgJoinConfirm || c.id == kMsgJoinFail) m[JoinConfirmMsg::kGuestIndex] = 0xFF;
    EXPECT_EQ(SessionMessageSize(m.data(), u32(m.size())), c.size);
    EXPECT_EQ(CheckSessionMessage(m.data(), u32(m.size())), MessageFault::None);
    // The bytes are unchanged and only the reported length drops, so the fault has to come from
    // the length and not from the stored size, which is still right.
    EXPECT_EQ(CheckSessionMessage(m.data(), u32(m.size()) - 1), MessageFault::Short);
    std::vector<u8> longer = m;
    longer.push_back(0);
    EXPECT_EQ(CheckSessionMessage(longer.data(), u32(longer.size())), MessageFault::Long);
    std::vector<u8> wrong = m;
    // Flipping the lowest bit moves the stored size by one, 667 to 666 or 4 to 5, while the packet
    // length stays right. The expected size must therefore come from the id, not from this field.
    wrong[0] ^= 1;
    EXPECT_EQ(CheckSessionMessage(wrong.data(), u32(wrong.size())), MessageFault::SizeField);
  }
  // Framing alone, and an id past the last.
  const u8 tiny[2] = {0, 0};
  // Two bytes hold the length field but no id, so this has to be refused before an id is looked
  // up.
  EXPECT_EQ(CheckSessionMessage(tiny, 2), MessageFault::Short);
  // The stored size of 1 agrees with the three bytes, which leaves the id, 16, as the only thing
  // wrong.
  const u8 unknown[3] = {1, 0, 16};
  EXPECT_EQ(CheckSessionMessage(unknown, 3), MessageFault::UnknownId);
  EXPECT_EQ(SessionMessageSize(unknown, 3), 1u);
}

// Covers the sizes that depend on content: lobby state is 6 plus 14 per record (6 + 4 x 14 = 62),
// a game packet 5 plus its payload, and voice 11 plus its data.
TEST(SessionMessages, CountedMessagesTakeTheirSizeFromTheirCountOrLength) {
  // Lobby state: 4 records make size 62 and 64 bytes on the wire; none make 6 and 8.
  std::vector<u8> four = Blank(kMsgLobbyButtons, 62);
  // The record count sits above the lowest bit of the flags byte, so 4 records are written as 8.
  four[LobbyButtonsMsg::kFlags] = 4 << 1;
  EXPECT_EQ(SessionMessageSize(four.data(), u32(four.size())), 62u);
  EXPECT_EQ(four.size(), 64u);
  EXPECT_EQ(CheckSessionMessage(four.data(), u32(four.size())), MessageFault::None);
  std::vector<u8> none = Blank(kMsgLobbyButtons, 6);
  EXPECT_EQ(none.size(), 8u);
  EXPECT_EQ(CheckSessionMessage(none.data(), u32(none.size())), MessageFault::None);
  // A game packet with a 100-byte payload: 100 at both length fields, 107 bytes long.
  std::vector<u8> game = Blank(kMsgGamePacket, 105);
  PacketWriter w(game.data(), u32(game.size()));
  w.U16(GamePacketMsg::kLength, 100);
  // Equal lengths are the lowest allowed value here; an uncompressed length below the payload
  // length is refused in the range cases.
  w.U16(GamePacketMsg::kUncompressed, 100);
  EXPECT_EQ(game.size(), 107u);
  EXPECT_EQ(CheckSessionMessage(game.data(), u32(game.size())), MessageFault::None);
  std::vector<u8> voice = Blank(kMsgVoiceData, 11 + 40);
  PacketWriter(voice.data(), u32(voice.size())).U16(VoiceDataMsg::kLength, 40);
  EXPECT_EQ(CheckSessionMessage(voice.data(), u32(voice.size())), MessageFault::None);
  // A length that claims more than the packet holds.
  PacketWriter(voice.data(), u32(voice.size())).U16(VoiceDataMsg::kLength, 41);
  EXPECT_EQ(CheckSessionMessage(voice.data(), u32(voice.size())), MessageFault::Short);
}

// A packet that is valid until spoil changes it. The size must fit the spoiled count or length, or
// a size fault would hide the range fault.
struct RangeCase {
  const char* what;
  u8 id;
  u32 size;
  std::function<void(PacketWriter&)> spoil;
};

// Every case keeps its framing right so that FieldRange is the only correct answer. Five lobby
// records, for example, come with size 6 + 5 x 14 = 76, and 1,025 voice bytes with 11 + 1,025 =
// 1,036.
TEST(SessionMessages, IndexesCountsAndLengthsOutsideTheirRangesAreRefused) {
  const RangeCase cases[] = {
      {"join request: local index 4", kMsgJoinRequest, 667, [](PacketWriter& w) { w.U8(JoinRequestMsg::kLocalIndex, 4); }},
      {"join request: kind 3", kMsgJoinRequest, 667, [](PacketWriter& w) { w.U8(JoinRequestMsg::kKind, 3); }},
      {"join request: ticket of 513 bytes", kMsgJoinRequest, 667,
       [](PacketWriter& w) { w.U32(JoinRequestMsg::kTicketLength, 513); }},
      {"join request: colour 9", kMsgJoinRequest, 667, [](PacketWriter& w) { w.U8(JoinRequestMsg::kColour, 9); }},
      {"join request: second player on the first's slot", kMsgJoinRequest, 667,
       [](PacketWriter& w) { w.U8(JoinRequestMsg::kKind, 1); }},
      {"reject: local index 7", kMsgJoinReject, 4, [](PacketWriter& w) { w.U8(JoinRejectMsg::kLocalIndex, 7); }},
      {"approval: player index 4", kMsgJoinApproved, 828,
       [](PacketWriter& w) { w.U32(JoinApprovedMsg::kPlayerIndex, 4); }},
      {"approval: three players per team", kMsgJoinApproved, 828,
       [](PacketWriter& w) { w.U8(JoinApprovedMsg::kMaxPlayers, 3); }},
      {"approval: no team", kMsgJoinApproved, 828, [](PacketWriter& w) { w.U8(JoinApprovedMsg::kTeamsAndFlags, 0); }},
      {"approval: game type 14", kMsgJoinApproved, 828, [](PacketWriter& w) { w.U8(JoinApprovedMsg::kGameType, 14); }},
      {"approval: style 3", kMsgJoinApproved, 828, [](PacketWriter& w) { w.U8(JoinApprovedMsg::kGameStyle, 3); }},
      {"approval: three peers", kMsgJoinApproved, 828, [](PacketWriter& w) { w.U8(JoinApprovedMsg::kPeerCount, 3); }},
      {"approval: second player without an entry", kMsgJoinApproved, 828,
       [](PacketWriter& w) { w.U8(JoinApprovedMsg::kGuestKind, 1); }},
      {"confirm: player index 5", kMsgJoinConfirm, 5, [](PacketWriter& w) { w.U8(JoinConfirmMsg::kPlayerIndex, 5); }},
      {"confirm: guest index 4", kMsgJoinConfirm, 5, [](PacketWriter& w) { w.U8(JoinConfirmMsg::kGuestIndex, 4); }},
      {"player info: index 4", kMsgPlayerInfo, 80, [](PacketWriter& w) { w.U8(PlayerInfoMsg::kPlayerIndex, 4); }},
      {"player info: local index 200", kMsgPlayerInfo, 80,
       [](PacketWriter& w) { w.U8(PlayerInfoMsg::kLocalIndex, 200); }},
      {"drop: index 9", kMsgDropPlayer, 13, [](PacketWriter& w) { w.U8(DropPlayerMsg::kPlayerIndex, 9); }},
      {"start: colour 9", kMsgStartGame, 3, [](PacketWriter& w) { w.U8(StartGameMsg::kColour1, 9); }},
      {"face chunk: chunk 64", kMsgFaceChunk, 1029, [](PacketWriter& w) { w.U8(FaceChunkMsg::kChunk, 64); }},
      {"face request: local index 4", kMsgFaceRequest, 12,
       [](PacketWriter& w) { w.U8(FaceRequestMsg::kLocalIndex, 4); }},
      {"lobby state: record's team 2", kMsgLobbyButtons, 20,
       [](PacketWriter& w) {
         // One record makes the size 6 + 14 = 20; with a count of zero the packet would be too
         // long and its team byte would not be part of any record.
         w.U8(LobbyButtonsMsg::kFlags, 1 << 1);
         w.U8(LobbyButtonsMsg::kRecords + LobbyButtonsMsg::kRecordTeam, 2);
       }},
      {"lobby state: client's colour request 3", kMsgLobbyButtons, 6,
       [](PacketWriter& w) { w.U8(LobbyButtonsMsg::kColour0, 3); }},
      {"lobby state: five records", kMsgLobbyButtons, 76, [](PacketWriter& w) { w.U8(LobbyButtonsMsg::kFlags, 5 << 1); }},
      {"voice: 1,025 bytes", kMsgVoiceData, 1036, [](PacketWriter& w) { w.U16(VoiceDataMsg::kLength, 1025); }},
      {"game packet: payload over 1,260", kMsgGamePacket, 1266,
       [](PacketWriter& w) {
         // One past the limit, with size 5 + 1,261 = 1,266. Both fields get the same value so that
         // the payload limit is what fails, not the comparison between them.
         w.U16(GamePacketMsg::kLength, 1261);
         w.U16(GamePacketMsg::kUncompressed, 1261);
       }},
      {"game packet: inflates to less than it is", kMsgGamePacket, 15,
       [](PacketWriter& w) {
         w.U16(GamePacketMsg::kLength, 10);
         // One less than the 10-byte payload.
         w.U16(GamePacketMsg::kUncompressed, 9);
       }},
      {"game packet: inflates past 4,096", kMsgGamePacket, 15,
       [](PacketWriter& w) {
         w.U16(GamePacketMsg::kLength, 10);
         w.U16(GamePacketMsg::kUncompressed, 4097);
       }},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> m = Blank(c.id, c.size);
    PacketWriter w(m.data(), u32(m.size()));
    // Brings the approval to a valid state first, as in the size test, so that the case's own
    // change is the only fault.
    if (c.id == kMsgJoinApproved) {
      w.U8(JoinApprovedMsg::kMaxPlayers, 2);
      w.U8(JoinApprovedMsg::kTeamsAndFlags, 2);
      w.U32(JoinApprovedMsg::kSecondPlayerIndex, 0xFFFFFFFFu);
    }
    if (c.id == kMsgJoinConfirm) w.U8(JoinConfirmMsg::kGuestIndex, 0xFF);
    // Must run after the defaults above, because some cases overwrite them: "no team" puts 0 over
    // the team count of 2.
    c.spoil(w);
    EXPECT_EQ(CheckSessionMessage(m.data(), u32(m.size())), MessageFault::FieldRange);
  }
}

// The second argument is the buffer's capacity, not the message length. The result is the number
// of bytes to send including the two length bytes, or 0 when the message does not fit.
TEST(SessionMessages, FinishingAMessageStoresItsSizeAndRefusesOneThatDoesNotFit) {
  u8 m[kSessionReceiveBuffer] = {};
  m[kMsgIdField] = kMsgJoinRequest;
  EXPECT_EQ(FinishSessionMessage(m, sizeof m), 669u);
  // The stored size leaves out the two length bytes, hence 667 here against the 669 returned.
  EXPECT_EQ(PacketReader(m, sizeof m).U16(0), 667u);
  u8 small[100] = {};
  small[kMsgIdField] = kMsgJoinRequest;
  EXPECT_EQ(FinishSessionMessage(small, sizeof small), 0u);
}

TEST(SessionMessages, NamesAreAlwaysTerminatedWhenRead) {
  // A 66-byte name field with no NUL in it.
  std::vector<u8> field(kNameBytes, 'A');
  char16_t name[kNameUnits];
  PacketReader r(field.data(), u32(field.size()));
  ASSERT_TRUE(r.Utf16(0, kNameBytes, name, kNameUnits));
  // The source has an 'A' in this position too, so the terminator replaces the last unit instead
  // of following it.
  EXPECT_EQ(name[kNameUnits - 1], 0);
  // Two 'A' bytes of 0x41 make one 16-bit unit.
  EXPECT_EQ(name[0], char16_t(0x4141));
  // A field past the end of the packet gives an empty name and a failed reader.
  PacketReader shortReader(field.data(), 10);
  EXPECT_FALSE(shortReader.Utf16(0, kNameBytes, name, kNameUnits));
  // The buffer still held the text of the first read, so a zero here shows that the failed read
  // cleared it.
  EXPECT_EQ(name[0], 0);
  EXPECT_FALSE(shortReader.Ok());
}

}  // namespace
