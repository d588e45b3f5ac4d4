// The primary player's audio settings as the save data holds them, read by ApplyAudioSettings at
// start-up. Until the save data exists these give what a fresh save record holds
// (SavedAudioSettingsDefaults.cpp); the save-data manager replaces that file with its getters.
#pragma once
#include "Core/Types.h"

f32 SavedMusicVolume();
f32 SavedSfxVolume();
f32 SavedVoiceVolume();
f32 SavedChatVolume();
i32 SavedQuipChance();
i32 SavedApplauseChance();
bool SavedSubtitlesOn();
