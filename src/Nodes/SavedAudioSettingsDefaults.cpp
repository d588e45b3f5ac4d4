// A fresh save record's audio settings, standing in for the save data until it exists.
#include "Nodes/SavedAudioSettings.h"

f32 SavedMusicVolume() { return 0.65f; }
f32 SavedSfxVolume() { return 1.0f; }
f32 SavedVoiceVolume() { return 1.0f; }
f32 SavedChatVolume() { return 1.0f; }
i32 SavedQuipChance() { return 60; }
i32 SavedApplauseChance() { return 60; }
bool SavedSubtitlesOn() { return false; }
