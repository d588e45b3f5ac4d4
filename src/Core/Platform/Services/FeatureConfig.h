// The feature configuration of the web service: the three featured playlists (solo story, co-op
// story, arena) with their texts and the reward head of the story ones, and the reader of the
// enciphered answer that carries it.
//
// The answer is exactly 2,403 bytes: 3 bytes that are dropped, then 2,400 bytes enciphered with
// Blowfish in ECB mode (game byte order, see Blowfish.h) under a 28-byte key. Deciphered:
//   bytes 0..3     unused
//   bytes 4..23    SHA-1 of bytes 24..2,399
//   bytes 24..2,399 the FeatureConfig record, little-endian
#pragma once
#include <cstddef>

#include "Core/Types.h"

// One featured playlist. Texts are UTF-16; the reader makes each one end within its field.
struct FeatureConfigEntry {
  u8 unused[8];
  u64 publishedFileId;       // the playlist's Workshop item
  i32 rewardHead;            // head index of family 4 given for completing a featured story; -1 for none
  char16_t title[64];        // the playlist title
  char16_t text[64];         // second text; its first 16 characters name the playlist in the game set-up
  char16_t unlockLine1[64];  // first line of the reward's unlock notice
  char16_t unlockLine2[62];  // second line, to the end of the entry
};
static_assert(offsetof(FeatureConfigEntry, publishedFileId) == 8);
static_assert(offsetof(FeatureConfigEntry, rewardHead) == 16);
static_assert(offsetof(FeatureConfigEntry, title) == 20);
static_assert(offsetof(FeatureConfigEntry, text) == 148);
static_assert(offsetof(FeatureConfigEntry, unlockLine1) == 276);
static_assert(offsetof(FeatureConfigEntry, unlockLine2) == 404);
static_assert(sizeof(FeatureConfigEntry) == 528);

constexpr u32 kFeatureEntrySolo = 0;
constexpr u32 kFeatureEntryCoop = 1;
constexpr u32 kFeatureEntryArena = 2;
constexpr u32 kFeatureEntryCount = 3;

struct FeatureConfig {
  FeatureConfigEntry entries[kFeatureEntryCount];
  u8 unread[792];
};
static_assert(offsetof(FeatureConfig, entries[1]) == 528);
static_assert(offsetof(FeatureConfig, entries[2]) == 1056);
static_assert(offsetof(FeatureConfig, unread) == 1584);
static_assert(sizeof(FeatureConfig) == 2376);

constexpr u32 kFeatureAnswerSize = 2403;
constexpr u32 kFeatureAnswerDropped = 3;
constexpr u32 kFeatureCipherSize = kFeatureAnswerSize - kFeatureAnswerDropped;  // 2,400
constexpr u32 kFeatureDigestOffset = 4;
constexpr u32 kFeatureRecordOffset = 24;
constexpr u32 kFeatureRecordSize = kFeatureCipherSize - kFeatureRecordOffset;  // 2,376
constexpr u32 kFeatureKeySize = 28;
static_assert(kFeatureRecordSize == sizeof(FeatureConfig));
static_assert(kFeatureCipherSize % 8 == 0);

// The key from the feature_config_key setting (56 hex digits). A value that is not 56 hex digits
// is logged and the built-in key is used.
void GetFeatureConfigKey(u8* key);

enum class FeatureAnswerResult : u32 {
  Ok = 0,
  WrongSize,       // not exactly 2,403 bytes
  ChecksumFailed,  // the digest does not match the deciphered record
};

// Deciphers and checks an answer; on Ok fills *out (every text ended within its field). On any
// other result *out is unchanged.
[[nodiscard]] FeatureAnswerResult DecodeFeatureAnswer(const u8* body, u32 size, const u8* key, FeatureConfig* out);
// Reads a deciphered record of kFeatureRecordSize bytes field by field; false when size differs.
[[nodiscard]] bool ReadFeatureConfigRecord(const u8* data, u32 size, FeatureConfig* out);
