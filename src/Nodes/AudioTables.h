// The audio node's tables: the 186 sound ids with their variant files, the 31 music ids with their
// tracks, and the narrator's own remarks. Sound files are "Sounds\<name>.wma".
#pragma once
#include <string>
#include <vector>

#include "Core/Types.h"

inline constexpr i32 kSoundIdCount = 186;
inline constexpr u32 kMaxSoundVariants = 12;
inline constexpr i32 kMusicIdCount = 31;
inline constexpr i32 kMusicMainMenu = 1;
inline constexpr i32 kMusicEditor = 3;  // one of two tracks, chosen at each play
inline constexpr i32 kMusicSecretSong = 19;  // no narrator line plays while it is current
inline constexpr i32 kApplauseSoundId = 184;
inline constexpr i32 kNarratorRemarkCount = 34;

struct SoundTableRow {
  u32 variantCount;
  i32 recordIndex[kMaxSoundVariants];  // the engine's record of each variant; -1 when not loaded
  const char* fileNames[kMaxSoundVariants];
};

// The table, indexed by sound id (kSoundIdCount rows), built on first use; LoadSfx fills the records.
SoundTableRow* GetSoundTable();

// The track of a music id, null outside 0..30. Id 3 has two tracks: variant 0 or 1.
const char* MusicTrackName(i32 musicId, i32 variant = 0);
// Ids 12 to 16 are ambience, played at the sound-effect volume; the others are music.
bool IsAmbienceTrack(i32 musicId);

// The narrator's own remarks, which it draws from when asked for a random line; null outside
// 0..kNarratorRemarkCount-1.
const char* NarratorRemark(i32 index);

// Appends the names a list stands for: names separated by spaces, "a..b" standing for every name
// numbered consecutively from a to b with a's digit count ("x_01..x_12").
void ExpandSoundNames(const char* text, std::vector<std::string>* names);
