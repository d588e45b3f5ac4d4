// The online game's own records (object type 0): the game state, the level results, the
// trading-post slot table, the level information, and the one-off quip, level clip and game signal
// records; their byte layouts, the checked readers a receiver copies them through, the walk over
// the records of a received batch, and who may send which record.
#pragma once
#include <cstddef>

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
  kGameRecordKinds = 7,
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

// One player's line of the results record; the values are the low 16 bits of its counters.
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

// Game records (type 0) and map records (type 1) come only from the host. Any other object's
// records come from the machine that owns it (the peer in its id's low byte); the host may also send
// records about another machine's player (type 2), whose kinds the player sorts out itself.
bool IsRecordSenderAllowed(u8 type, u32 objectId, u8 senderPeer, bool fromHost);

// ---- writing (the host) ----

// Builds a quip (kind 4, 9 + m bytes) or level clip record (kind 5, 13 + m bytes, zero-filled after
// the name) into out, which has room for 16 + kMaxRecordName bytes; the name is cut at
// kMaxRecordName characters. Returns the record's length.
u32 WriteQuipRecord(const char* name, u8* out);
u32 WriteLevelClipRecord(u8 layer, const char* name, u8* out);
