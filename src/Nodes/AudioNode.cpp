/*
 * Decides what may sound, and how loudly, before handing it to the one PlatformAudio engine the
 * node owns. LoadSfx must run before effects can be heard, because it writes the record numbers
 * that PlaySfx and PlayApplause look up in the shared sound table. Music and narrator lines are
 * played by name and hold one slot each, with -1 meaning none. Update has to be called regularly:
 * it frees the narrator's slot when a line ends and advances the timers that the gaps are tested
 * against.
 */
#include "Nodes/AudioNode.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Core/GameMain.h"
#include "Core/Log.h"
#include "Core/Platform/PlatformAudio.h"

AudioNode* g_AudioNode = nullptr;
char g_LastQuipName[200] = {};
char g_PrevQuipName[200] = {};
bool g_SubtitlesEnabled = false;
f32 g_ChatVolume = 1.0f;

namespace {
// The narrator's gaps: a remark during play waits 6 s after the last line ended, a menu or score
// line 1 s; applause waits 6 s after the last applause.
constexpr f32 kRemarkGap = 6.0f;
constexpr f32 kMenuLineGap = 1.0f;
constexpr f32 kApplauseGap = 6.0f;

// Cuts a longer name to 199 characters plus the terminating null, so out must have room for 200
// bytes.
void CopyName(char* out, const char* name) { std::snprintf(out, 200, "%s", name); }
// Compares no more characters than CopyName keeps, so a name that was cut still matches its full
// form.
bool SameName(const char* a, const char* b) { return std::strncmp(a, b, 199) == 0; }
}  // namespace

AudioNode::AudioNode() {
  g_AudioNode = this;
  m_Engine = new PlatformAudio();
}

AudioNode::~AudioNode() {
  delete m_Engine;
  m_Engine = nullptr;
  if (g_AudioNode == this) g_AudioNode = nullptr;
}

int AudioNode::Update(f32 dt) {
  if (!m_Engine) return 1;
  int result = m_Engine->UpdateVoices(dt);
  if (m_QuipSlot >= 0) {
    if (m_Engine->IsAsyncSFXDone(m_QuipSlot, m_QuipName)) {
      --m_QuipCount;
      m_QuipSlot = -1;
    }
    m_QuipTimer = 0;  // the gap counts from the end of the line
  } else {
    m_QuipTimer += dt;
  }
  m_ApplauseTimer += dt;
  return result;
}

i32 AudioNode::PlaySfx(i32 soundId, f32 volume, bool loop, bool keep) {
  if (!m_Engine || soundId < 0 || soundId >= kSoundIdCount) return -1;
  const SoundTableRow& row = GetSoundTable()[soundId];
  if (row.variantCount == 0) return -1;
  // The modulo can't divide by zero, as empty rows have already returned. A row with a single
  // variant takes no number from the generator.
  u32 variant = row.variantCount == 1 ? 0 : m_Random.NextU32() % row.variantCount;
  i32 record = row.recordIndex[variant];
  if (record < 0) return -1;
  return m_Engine->PlaySound(record, m_SfxVolume * volume, loop, keep);
}

i32 AudioNode::SetSfxVoiceVolume(i32 voice, f32 volume) {
  if (!m_Engine) return -1;
  m_Engine->SetVoiceVolume(voice, m_SfxVolume * volume);
  return voice;
}

void AudioNode::StopSfx(i32 voice) {
  if (m_Engine) m_Engine->StopVoice(voice);
}

i32 AudioNode::PlayApplause() {
  if (!m_Engine) {
    LogError("PlayApplause no PlatformAudio\n");
    return -1;
  }
  // The timer starts at 0 and is advanced only by Update, so applause is also refused during the
  // first 6 s of updates.
  if (m_ApplauseTimer < kApplauseGap) return -1;
  // A failed roll leaves the timer alone, so the next call may roll again at once.
  if (m_Random.RandomInt(0, 100) > m_ApplauseChance) return -1;
  const SoundTableRow& row = GetSoundTable()[kApplauseSoundId];
  i32 record = row.recordIndex[m_Random.NextU32() % row.variantCount];
  if (record < 0) return -1;
  m_ApplauseTimer = 0;
  return m_Engine->PlaySound(record, m_SfxVolume, false, false);
}

void AudioNode::LoadSfx() {
  SoundTableRow* table = GetSoundTable();
  // Every variant of every sound in the table's order, loaded together: the engine decodes them side
  // by side and gives each the record loading it alone would.
  std::vector<const char*> names;
  for (i32 id = 0; id < kSoundIdCount; ++id)
    for (u32 v = 0; v < table[id].variantCount; ++v) names.push_back(table[id].fileNames[v]);
  std::vector<i32> indices(names.size(), -1);
  if (m_Engine) m_Engine->LoadSounds(names.data(), i32(names.size()), indices.data());
  size_t next = 0;
  // Must visit rows and variants in the same order as the gathering loop above, since results are
  // matched by position alone. Rows 0 to 8 have one name each, so the six variants of row 9 take
  // results 9 to 14. Without an engine every record becomes -1.
  for (i32 id = 0; id < kSoundIdCount; ++id)
    for (u32 v = 0; v < table[id].variantCount; ++v) table[id].recordIndex[v] = indices[next++];
  LogDebug("SFX Loading completed: %f seconds\n", ProgramClock ? ProgramClock->Elapsed() : 0.0);
}

const char* AudioNode::GetMusicName(i32 musicId) {
  if (musicId < 0 || musicId >= kMusicIdCount) {
    LogError("Invalid music id %d passed to PlayMusic\n", musicId);
    return nullptr;
  }
  m_Ambience = IsAmbienceTrack(musicId);
  return MusicTrackName(musicId, musicId == kMusicEditor ? SharedRandom.RandomInt(0, 1) : 0);
}

void AudioNode::PlayMusic(i32 musicId) {
  if (!m_Engine || musicId == m_MusicId) return;
  if (m_MusicSlot >= 0) m_Engine->StopAsyncSFX(m_MusicSlot);
  m_MusicSlot = -1;
  // Stored before the track is known to have started, so asking for the same id again does nothing
  // until another id or StopMusic replaces it.
  m_MusicId = musicId;
  // Has to precede the PlayAsyncSFX call, because it sets m_Ambience, which selects the volume
  // there.
  const char* name = GetMusicName(musicId);
  if (!name) return;
  m_MusicSlot = m_Engine->PlayAsyncSFX(name, m_Ambience ? m_SfxVolume : m_MusicVolume, true);
}

void AudioNode::StopMusic() {
  if (!m_Engine) return;
  m_Engine->StopAsyncSFX(m_MusicSlot);
  // The slot is forgotten too: once freed it may serve another sound, which a later PlayMusic
  // must not stop.
  m_MusicSlot = -1;
  m_MusicId = -1;
}

i32 AudioNode::PlayNamedQuip(const char* name, i32 mode) {
  if (!m_Engine) {
    LogError("PlayNamedQuip no PlatformAudio\n");
    return -1;
  }
  // Written as !(x > 0), the volume test refuses NaN as well as zero and negative values. A line
  // in progress is never cut off by a new one, whatever the mode.
  if (!name || !(m_VoiceVolume > 0) || m_QuipSlot >= 0 || m_MusicId == kMusicSecretSong) return -1;
  if (mode == 0) {
    if (m_QuipTimer < kRemarkGap) return -1;
    if (m_Random.RandomInt(0, 100) > m_QuipChance) return -1;
    if (SameName(name, g_LastQuipName) || SameName(name, g_PrevQuipName)) return -1;
    // The older name is replaced first; in the other order both buffers would end up holding the
    // new name.
    CopyName(g_PrevQuipName, g_LastQuipName);
    CopyName(g_LastQuipName, name);
  } else if (mode == 1 || mode == 2) {
    if (m_QuipTimer < kMenuLineGap) return -1;
  }
  i32 slot = m_Engine->PlayAsyncSFX(name, m_VoiceVolume, false);
  m_QuipSlot = slot;
  if (slot < 0) {
    LogError("Quip didn't play because it didn't get a ID\n");
    return slot;
  }
  CopyName(m_QuipName, name);
  m_QuipTimer = 0;
  ++m_QuipCount;
  return slot;
}

i32 AudioNode::PlayRandomQuip() {
  if (!m_Engine) return -1;
  return PlayNamedQuip(NarratorRemark(i32(m_Random.NextU32() % kNarratorRemarkCount)), 0);
}

void AudioNode::StopQuip() {
  if (!m_Engine || m_QuipSlot < 0) return;
  m_Engine->StopAsyncSFX(m_QuipSlot);
  --m_QuipCount;
  m_QuipSlot = -1;
}

// Reaches the playing track only if it is music. Ambience follows the effects volume, so
// SetSfxVolume handles that case.
void AudioNode::SetMusicVolume(f32 volume) {
  m_MusicVolume = volume;
  if (m_Engine && m_MusicSlot >= 0 && !m_Ambience) m_Engine->SetStreamVolume(m_MusicSlot, volume);
}

// Effects already playing are not adjusted here; the new value counts from the next PlaySfx,
// PlayApplause or SetSfxVoiceVolume.
void AudioNode::SetSfxVolume(f32 volume) {
  m_SfxVolume = volume;
  if (m_Engine && m_MusicSlot >= 0 && m_Ambience) m_Engine->SetStreamVolume(m_MusicSlot, volume);
}

PlatformAudio* AudioNode::GetXAudio2() const { return IsSoundEnabled() ? m_Engine : nullptr; }

bool AudioNode::IsSoundEnabled() const { return m_Engine && m_Engine->IsInitialised(); }

i32 PlaySfxIfEnabled(i32 soundId) { return g_AudioNode ? g_AudioNode->PlaySfx(soundId, 1.0f, false, false) : -1; }

void PlayMusic(i32 musicId) {
  if (g_AudioNode) g_AudioNode->PlayMusic(musicId);
}

i32 PlayNamedQuip(const char* name, i32 mode) { return g_AudioNode ? g_AudioNode->PlayNamedQuip(name, mode) : -1; }

bool IsZero(const u32* value) { return value && *value == 0; }
