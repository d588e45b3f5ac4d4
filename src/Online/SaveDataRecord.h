// The player's persistent profile: one packed, little-endian 1,656-byte record, stored enciphered
// in the save file. Offsets are part of the file format and are checked below.
#pragma once
#include <bit>
#include <cstddef>

#include "Core/Types.h"

inline constexpr u32 kSaveRecordVersion = 1;
inline constexpr u32 kSaveRecordSize = 1656;

// Apart from kWeaponTypes and kPlaylistBlock, these counts size arrays inside the record, so
// changing one moves every field behind its array. Raising kHeadMaskFamilies to 6, for instance,
// would push weaponMask from offset 64 to 72 and stop the build at its assertion.
inline constexpr u32 kHeadFamilies = 6;      // 0 sphere, 1 triangle, 2 block, 3 cylinder, 4 special, 5 user faces
inline constexpr u32 kHeadMaskFamilies = 5;  // families 0..4 have an unlock mask
inline constexpr u32 kWeaponTypes = 13;      // weapons 0..12
inline constexpr u32 kProgressBlocks = 9;    // chapters 0..7 and the user playlist block 8
inline constexpr u32 kProgressLevels = 15;   // levels 0..14 per block
inline constexpr u32 kProgressDifficulties = 2;
inline constexpr u32 kPlaylistBlock = 8;
inline constexpr u32 kTradePartnerSlots = 10;
inline constexpr u32 kBoardTotals = 24;
inline constexpr u32 kSavedKeySlots = 40;
inline constexpr u32 kStatCount = 107;

// Bits of SaveDataRecord::flags.
inline constexpr u8 kSaveFlagDirty = 1u << 0;
// Bits 1, 6 and 7 have no name here, so change single bits with masks rather than assigning the
// whole byte, which would clear them.
inline constexpr u8 kSaveFlagFaceOption = 1u << 2;
inline constexpr u8 kSaveFlagSubtitles = 1u << 3;
inline constexpr u8 kSaveFlagMarker = 1u << 4;
inline constexpr u8 kSaveFlagResetRequest = 1u << 5;

// Bits of one level result byte.
inline constexpr u8 kLevelUnlocked = 1u << 0;
// Three bits wide, bits 1 to 3. An unlocked level with all three set, the pickup taken and grade 4
// is stored as 1 + 14 + 16 + 128 = 159.
inline constexpr u8 kLevelGemsMask = 7u << 1;
inline constexpr u8 kLevelPickupTaken = 1u << 4;
// The grade fills the top three bits, so shifting the byte right by 5 yields it with no further
// mask: 159 >> 5 is 4, the top grade.
inline constexpr u8 kLevelGradeShift = 5;
inline constexpr u8 kTopGrade = 4;

static_assert(std::endian::native == std::endian::little, "the save record is stored in host order");

#pragma pack(push, 1)
// Each field already falls on its natural alignment, with reserved0 bringing the first u64 to
// offset 8. The packing therefore removes no padding today, but it keeps a later field from adding
// hidden bytes.
struct SaveDataRecord {
  u32 version;
  u32 reserved0;
  u64 lifetimeScore;
  u64 lifetimeGems;
  // Family 5 has no entry: headMask[5] would lie at offset 64, which is weaponMask. Compare a
  // family with kHeadMaskFamilies before indexing.
  u64 headMask[kHeadMaskFamilies];
  u64 weaponMask;
  u64 playlistSoloId;
  u64 playlistCoopId;
  u64 tradePartners[kTradePartnerSlots];
  // [block][level][difficulty][0 solo, 1 co-op]
  u8 progress[kProgressBlocks][kProgressLevels][kProgressDifficulties][2];
  u32 pendingGems;
  i32 pendingYarn;
  // From here to editorVisits run 16 single bytes, offsets 716 to 731, which leaves musicVolume on
  // a four-byte boundary at 732.
  u8 flags;
  u8 headFamily;
  u8 headIndex;
  u8 weapon1;
  u8 weapon2;
  i8 preferredTeamColor;
  u8 lookExtra;
  // Unlike headMask, this has an entry for each of the six families, user faces included.
  u8 familyHead[kHeadFamilies];
  u8 secondHeadFamily;
  u8 secondHeadIndex;
  u8 editorVisits;
  f32 musicVolume;
  f32 sfxVolume;
  f32 quipsVolume;
  u32 quipChance;
  u32 idleQuipChance;
  f32 chatVolume;
  u32 pushToTalk;
  u32 gemsHeld;
  u32 yarnHeld;
  u32 lookExtraMask;
  u16 storyFlags[4];  // solo normal, solo insane, co-op normal, co-op insane
  u32 boardTotals[kBoardTotals];
  u32 keys1[kSavedKeySlots];
  u32 keys2[kSavedKeySlots];
  u32 stats[kStatCount];
  // A new field can take its bytes from here if the array shrinks by the same amount, since the
  // total size and the earlier offsets then stay as they are.
  u8 reserved1[32];
};
#pragma pack(pop)

static_assert(sizeof(SaveDataRecord) == kSaveRecordSize);
static_assert(kSaveRecordSize % 8 == 0);
static_assert(offsetof(SaveDataRecord, lifetimeScore) == 8);
static_assert(offsetof(SaveDataRecord, lifetimeGems) == 16);
static_assert(offsetof(SaveDataRecord, headMask) == 24);
static_assert(offsetof(SaveDataRecord, weaponMask) == 64);
static_assert(offsetof(SaveDataRecord, playlistSoloId) == 72);
static_assert(offsetof(SaveDataRecord, playlistCoopId) == 80);
static_assert(offsetof(SaveDataRecord, tradePartners) == 88);
static_assert(offsetof(SaveDataRecord, progress) == 168);
// progress takes 9 * 15 * 2 * 2 = 540 bytes, and 168 + 540 = 708.
static_assert(offsetof(SaveDataRecord, pendingGems) == 708);
static_assert(offsetof(SaveDataRecord, pendingYarn) == 712);
static_assert(offsetof(SaveDataRecord, flags) == 716);
static_assert(offsetof(SaveDataRecord, headFamily) == 717);
static_assert(offsetof(SaveDataRecord, headIndex) == 718);
static_assert(offsetof(SaveDataRecord, weapon1) == 719);
static_assert(offsetof(SaveDataRecord, weapon2) == 720);
static_assert(offsetof(SaveDataRecord, preferredTeamColor) == 721);
static_assert(offsetof(SaveDataRecord, lookExtra) == 722);
static_assert(offsetof(SaveDataRecord, familyHead) == 723);
static_assert(offsetof(SaveDataRecord, secondHeadFamily) == 729);
static_assert(offsetof(SaveDataRecord, secondHeadIndex) == 730);
static_assert(offsetof(SaveDataRecord, editorVisits) == 731);
static_assert(offsetof(SaveDataRecord, musicVolume) == 732);
static_assert(offsetof(SaveDataRecord, sfxVolume) == 736);
static_assert(offsetof(SaveDataRecord, quipsVolume) == 740);
static_assert(offsetof(SaveDataRecord, quipChance) == 744);
static_assert(offsetof(SaveDataRecord, idleQuipChance) == 748);
static_assert(offsetof(SaveDataRecord, chatVolume) == 752);
static_assert(offsetof(SaveDataRecord, pushToTalk) == 756);
static_assert(offsetof(SaveDataRecord, gemsHeld) == 760);
static_assert(offsetof(SaveDataRecord, yarnHeld) == 764);
static_assert(offsetof(SaveDataRecord, lookExtraMask) == 768);
static_assert(offsetof(SaveDataRecord, storyFlags) == 772);
static_assert(offsetof(SaveDataRecord, boardTotals) == 780);
static_assert(offsetof(SaveDataRecord, keys1) == 876);
static_assert(offsetof(SaveDataRecord, keys2) == 1036);
static_assert(offsetof(SaveDataRecord, stats) == 1196);
// The 107 counters take 428 bytes from 1196, and the 32 reserved bytes then end the record at
// 1656.
static_assert(offsetof(SaveDataRecord, reserved1) == 1624);

// A guest player's look: 10 bytes.
struct GuestLookRecord {
  u8 headFamily;
  u8 headIndex;
  u8 weapon1;
  u8 weapon2;
  u8 familyHead[kHeadFamilies];
};
// The struct stands outside the packed region, but having only byte members it gets no padding: 4
// + 6 = 10.
static_assert(sizeof(GuestLookRecord) == 10);
