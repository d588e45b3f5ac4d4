// The online game's own records (object type 0): the game state, the level results, the
// trading-post slot table, the level information, the one-off quip, level clip and game signal
// records, and the trade records that carry the item services' trade halves to the host and its
// decisions back; their byte layouts, the checked readers a receiver copies them through, the walk
// over the records of a received batch, and who may send which record.
#pragma once
#include <cstddef>
#include <vector>

#include "Core/Platform/Services/PlatformItemServer.h"
#include "Core/Types.h"
#include "Nodes/GameNodes/NetRecords.h"

enum GameRecordKind : u32 {
  kGameStateRecord = 0,
  kResultsRecord = 1,
  kTradeSlotRecord = 2,
  kLevelInfoRecord = 3,
  kQuipRecord = 4,
  kLevelClipRecord = 5,
  kGameSignalRecord = 6,
  kTradeHalfRecord = 7,
  kTradeDecisionRecord = 8,
  kGameRecordKinds = 9,
};

// Every record of a batch is at least its head and its object id.
inline constexpr u32 kMinRecordLength = sizeof(NetObjectRecord);
// Quip and clip names are cut to this many characters.
inline constexpr u32 kMaxRecordName = 199;

// Kind 0, 28 bytes.
struct GameStateRecord {
  NetObjectRecord m_Head;
  f32 m_LevelClock = 0;
  f32 m_LevelEndTime = 0;
  u8 m_LevelState = 0;
  u8 m_CurtainState = 0;
  u8 m_HubIndex = 0;
  i8 m_LevelIndex = 0;
  u8 m_StoryBonus = 0;
  u8 m_GameFlags = 0;
  u16 m_TeamScores[2] = {};
  u8 m_Zero[2] = {};
};
static_assert(sizeof(GameStateRecord) == 28);

// One player's line of the results record; its counters, held at 65,535 when they are larger.
struct ResultsEntry {
  u32 m_PlayerId = 0xFFFFFFFFu;
  u16 m_TeamPoints = 0;
  u16 m_MvpPoints = 0;
  u16 m_RoundScore = 0;
  u16 m_Zero = 0;
};
static_assert(sizeof(ResultsEntry) == 12);

// Kind 1, 20 + 12 n bytes with n (0..4) in the high four bits of the story result byte.
struct ResultsRecord {
  static constexpr u32 kMaxEntries = 4;
  static constexpr u32 kHeadSize = 20;
  NetObjectRecord m_Head;
  u32 m_BestPlayerId = 0xFFFFFFFFu;
  u16 m_TeamWins[2] = {};
  i8 m_Chapter = 0;
  i8 m_Level = -1;
  u8 m_ResultByte = 0xC0;
  u8 m_StoryResult = 0;
  ResultsEntry m_Entries[kMaxEntries];

  u32 Count() const { return m_StoryResult >> 4; }
  static constexpr u32 LengthFor(u32 count) { return kHeadSize + 12 * count; }
};
static_assert(offsetof(ResultsRecord, m_Entries) == ResultsRecord::kHeadSize && sizeof(ResultsRecord) == 68);

// Kind 2, 24 bytes: the owner ids of the four trading-post slots, -1 free.
struct TradeSlotRecord {
  NetObjectRecord m_Head;
  u32 m_Owners[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};
static_assert(sizeof(TradeSlotRecord) == 24);

// Kind 3, 68 bytes.
struct LevelInfoRecord {
  NetObjectRecord m_Head;
  char16_t m_Name[16] = {};
  f32 m_StartClock = 0;
  f32 m_FixedView[3] = {};
  f32 m_CameraLift = 0;
  u8 m_ActNumber = 0;
  u8 m_RulesKind = 0;
  u8 m_EntryStartIndex = 255;
  u8 m_RulesCue = 255;
  u8 m_MusicId = 0;
  u8 m_PresentationFlags = 0;
  u8 m_Zero[2] = {};
};
static_assert(sizeof(LevelInfoRecord) == 68);

// Kind 6, 12 bytes.
struct GameSignalRecord {
  NetObjectRecord m_Head;
  u32 m_Signal = 0;
};
static_assert(sizeof(GameSignalRecord) == 12);

// Kind 7, sent by any machine to the host: one user's half of a trade (ItemTradeHalf), little-endian:
//   0 head, 4 u32 the id of the machine's player at the trading post, 8 u64 user, 16 u64 other user,
//   24 u32 half id, 28 u32 wait in ms, 32 u8 n entries given, 33 u8 m entries got, 34 u16 0,
//   36 u32 gems, 40 u32 yarn, 44 6 x u64 heads and weapons owned,
//   92 n + m entries of 12 bytes: u64 item id, u16 count, u16 definition - 50000 (0 for those got).
// Its length is 92 + 12 (n + m), with n and m 1 to 32.
inline constexpr u32 kTradeHalfHeadSize = 92;
inline constexpr u32 kTradeHalfEntrySize = 12;
// Kind 8, sent by the host: its decision about a half (ItemTradeDecision):
//   0 head, 4 u32 the host game's id, 8 u64 user, 16 u32 half id, 20 u8 done (0 or 1), 21 u8 reason,
//   22 u8 n entries received, 23 u8 0, 24 n entries of 8 bytes: u16 definition - 50000, u16 0,
//   u32 count.
// Its length is 24 + 8 n, with n at most 32 (0 when refused).
inline constexpr u32 kTradeDecisionHeadSize = 24;
inline constexpr u32 kTradeDecisionEntrySize = 8;

// The records' bytes; empty when the half or decision has more entries, items or definitions than
// the layout holds.
std::vector<u8> WriteTradeHalfRecord(const ItemTradeHalf& half, u32 traderId);
std::vector<u8> WriteTradeDecisionRecord(const ItemTradeDecision& decision, u32 gameId);
// Checked readers: false (outputs untouched) unless the record is of its kind, its length is the one
// its entry counts give and the bytes there cover it, each count is within the layout's limits and
// each definition is an item's.
bool ReadTradeHalfRecord(const u8* record, u32 length, ItemTradeHalf* out, u32* traderId);
bool ReadTradeDecisionRecord(const u8* record, u32 length, ItemTradeDecision* out);

// ---- reading a received batch ----

// The next record of a batch at *offset: true with *record and *length set and *offset moved past
// it (its length rounded up to 4). False, ending the walk, when fewer than 8 bytes are left, or the
// record's length is below 8 or runs past the end of the batch.
bool NextGameRecord(const u8* batch, u32 size, u32* offset, const u8** record, u32* length);

// Checked copies of a received record: false (out untouched) when the record is shorter than its
// kind's fixed size. Only the fixed size is copied, whatever length the record claims.
bool ReadGameState(const u8* record, u32 length, GameStateRecord* out);
bool ReadTradeSlots(const u8* record, u32 length, TradeSlotRecord* out);
bool ReadLevelInfo(const u8* record, u32 length, LevelInfoRecord* out);
bool ReadGameSignal(const u8* record, u32 length, GameSignalRecord* out);
// A results record: its count n at most 4 and 20 + 12 n bytes present; entries past n are cleared.
bool ReadResults(const u8* record, u32 length, ResultsRecord* out);
// The name of a quip (kind 4, at offset 8) or a level clip (kind 5, layer at 8, name at 9): copied
// into out (room for kMaxRecordName + 1), cut at the record's end and at kMaxRecordName characters,
// always terminated. False for a record too short to hold any name.
bool ReadQuipName(const u8* record, u32 length, char* out);
bool ReadLevelClip(const u8* record, u32 length, u8* layer, char* out);

// ---- who may send a record ----

// Game records (type 0) and map records (type 1) come only from the host, except a trade half (game
// record kind 7), which comes from the machine whose player it names (the peer in that id's low
// byte). Any other object's records come from the machine that owns it; the host may also send
// records about another machine's player (type 2), whose kinds the player sorts out itself.
bool IsRecordSenderAllowed(u8 type, u32 kind, u32 objectId, u8 senderPeer, bool fromHost);

// ---- writing (the host) ----

// Builds a quip (kind 4, 9 + m bytes) or level clip record (kind 5, 13 + m bytes, zero-filled after
// the name) into out, which has room for 16 + kMaxRecordName bytes; the name is cut at
// kMaxRecordName characters. Returns the record's length.
u32 WriteQuipRecord(const char* name, u8* out);
u32 WriteLevelClipRecord(u8 layer, const char* name, u8* out);
