// The game-side audio service: one global node (update priority 1) through which every other part of
// the game plays sound. It owns the engine (PlatformAudio) and speaks in game terms: sound effects by
// sound id with a random variant, one looping music or ambience track by music id, rate-limited
// narrator lines by name, applause, and the player's volume settings. Sounds placed in a level are
// in Nodes/GameNodes/PositionalSound.h, the saved settings' way in is ApplyAudioSettings
// (Online/SaveDataManager.h).
#pragma once
#include "Core/Random.h"
#include "Core/Types.h"
#include "Nodes/AudioTables.h"
#include "Nodes/ObjectNode.h"

class PlatformAudio;

class AudioNode : public ObjectNode {
 public:
  // Sets g_AudioNode and makes the engine (none when that allocation fails). Puts itself in no list.
  AudioNode();
  ~AudioNode() override;

  // Reaps finished voices and keeps the narrator's and the applause's timers. 1 without an engine.
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override { return 0; }

  // Sound effects.
  // A random variant of the sound id at the sfx volume times volume: the voice index, or -1.
  i32 PlaySfx(i32 soundId, f32 volume, bool loop = false, bool keep = false);
  // Sets the voice to the sfx volume times volume; returns the voice, -1 without an engine.
  i32 SetSfxVoiceVolume(i32 voice, f32 volume);
  void StopSfx(i32 voice);
  i32 PlayApplause();
  // Loads every variant of every row (start-up, once).
  void LoadSfx();

  // Music and ambience.
  void PlayMusic(i32 musicId);
  void StopMusic();
  // The track of the id (and sets the ambience flag for it); null with a log line for a bad id.
  const char* GetMusicName(i32 musicId);
  i32 GetMusicId() const { return m_MusicId; }

  // Narrator. Mode 0: remarks during play (6 s apart, a chance roll, never one of the last two
  // names); 1 and 2: at least 1 s after the last line; any other mode: no further test.
  i32 PlayNamedQuip(const char* name, i32 mode);
  // A random line of the narrator's own remarks, as a mode-0 line: nothing unless its gap and its
  // chance roll allow.
  i32 PlayRandomQuip();
  void StopQuip();
  i32 GetQuipCount() const { return m_QuipCount; }

  // Settings.
  f32 GetMusicVolume() const { return m_MusicVolume; }
  void SetMusicVolume(f32 volume);
  f32 GetSfxVolume() const { return m_SfxVolume; }
  void SetSfxVolume(f32 volume);
  f32 GetVoiceVolume() const { return m_VoiceVolume; }
  void SetVoiceVolume(f32 volume) { m_VoiceVolume = volume; }
  i32 GetQuipChance() const { return m_QuipChance; }
  void SetQuipChance(i32 percent) { m_QuipChance = percent; }
  i32 GetApplauseChance() const { return m_ApplauseChance; }
  void SetApplauseChance(i32 percent) { m_ApplauseChance = percent; }
  // The options menu's "Crowd" setting: the applause chance under the name the menu uses.
  i32 GetIdleQuipChance() const { return m_ApplauseChance; }
  void SetIdleQuipChance(i32 percent) { m_ApplauseChance = percent; }

  // The engine object exists (it may still have found no output).
  bool HasEngine() const { return m_Engine != nullptr; }
  // The engine the movie player sends its sound through; null without one.
  PlatformAudio* GetXAudio2() const;
  // False when the program runs without sound (no engine, or the engine could not start).
  bool IsSoundEnabled() const;
  // No effect; the menus and the game call it around movie playback.
  void PlatformHook() {}

  // For tests: the node's own generator, reseeded for a known sequence of variants and rolls.
  MersenneTwister& Random() { return m_Random; }

 private:
  PlatformAudio* m_Engine = nullptr;
  i32 m_MusicSlot = -1;
  f32 m_MusicVolume = 0.65f;
  f32 m_SfxVolume = 1.0f;
  f32 m_VoiceVolume = 1.0f;
  i32 m_QuipChance = 60;
  i32 m_ApplauseChance = 60;
  bool m_Ambience = false;
  i32 m_MusicId = -1;
  i32 m_QuipCount = 0;
  f32 m_ApplauseTimer = 0;
  f32 m_QuipTimer = 0;
  i32 m_QuipSlot = -1;
  char m_QuipName[200] = {};
  MersenneTwister m_Random;
};

extern AudioNode* g_AudioNode;
// The last two names played in mode 0 (never repeated).
extern char g_LastQuipName[200];
extern char g_PrevQuipName[200];
extern bool g_SubtitlesEnabled;
extern f32 g_ChatVolume;

// The global node's PlayMusic and PlayNamedQuip, as the rest of the game calls them; nothing (-1)
// without a node.
void PlayMusic(i32 musicId);
i32 PlayNamedQuip(const char* name, i32 mode);
// PlaySfx(id, 1.0) on the global node; -1 without one.
i32 PlaySfxIfEnabled(i32 soundId);
// A general predicate game objects use: the value is 0.
bool IsZero(const u32* value);
