// The program's sound engine over OpenAL Soft. Sound effects are loaded once into records (decoded to
// PCM buffers) and played on 512 voice slots, each an OpenAL source of its own, from the main thread
// without a lock. Music, ambience and narrator lines are protected files played asynchronously: the
// caller queues a name in one of 16 slots and the audio worker thread reads, deciphers, verifies and
// streams it (queued buffers on one source), then releases everything once it ends or is stopped.
//
// There are no submix voices: the callers multiply their category volume into each voice's volume.
// With no sound card the engine runs on OpenAL's null output (ALSOFT_DRIVERS=null); tests choose the
// loopback output, which mixes only when asked and so shows exactly what was played.
#pragma once
#include <atomic>
#include <functional>
#include <vector>

#include "Core/Memory.h"
#include "Core/Platform/AudioWaveFile.h"
#include "Core/Platform/PlatformThreads.h"
#include "Core/Types.h"

class AsyncSoundStream;
class AudioStreamVoice;
struct PendingSound;

// One loaded xWMA file.
struct SoundRecord {
  WaveFile reader;
  std::vector<u8> sampleData;    // the 'data' chunk's bytes (system allocator); a sound effect's
                                 // go once it is decoded into its buffer
  bool loaded = false;
  u32 packetCount = 0;           // 'data' size / block alignment
  std::vector<u32> packetTable;  // 'dpds': cumulative decoded byte counts, one per packet
  u8 format[40] = {};            // the 'fmt ' chunk (WAVEFORMATEX and codec data), the rest zero
  u32 buffer = 0;                // sound effects: the decoded PCM as an OpenAL buffer (0 none)
  u32 bufferBytes = 0;           // that buffer's PCM bytes

  // Frees the buffers and marks the record free.
  void Release();
};

// Where the engine sends its sound. Applies to engines made after it is set.
struct AudioOutputOptions {
  bool loopback = false;    // mix only when RenderLoopback asks (tests): stereo float samples
  u32 sampleRate = 44100;   // the loopback output's rate
};
void SetAudioOutputOptions(const AudioOutputOptions& options);
// The decoded sound effects' buffers that exist now, and their PCM bytes (for memory reports).
struct SoundBufferMemory {
  u32 count = 0;
  u64 bytes = 0;
};
SoundBufferMemory LiveSoundBuffers();
AudioOutputOptions GetAudioOutputOptions();

// The longest sound name: "Sounds\" and the name must fit the slots' 200-character name.
inline constexpr u32 kMaxSoundNameLength = 192;
// True for a name of 1 to kMaxSoundNameLength letters, digits and underscores: what the sound files
// are called. Names reach file paths and come from outside (playlist scripts, other machines).
bool IsValidSoundName(const char* name);

class PlatformAudio : public HeapObject {
 public:
  static constexpr i32 kVoiceCount = 512;
  static constexpr i32 kAsyncSlotCount = 16;
  static constexpr i32 kRecordGrowth = 256;
  static constexpr i32 kMaxRecords = 65536;

  // Voice-slot states.
  static constexpr u32 kVoiceFree = 0;
  static constexpr u32 kVoicePlayingOnce = 1;  // reaped when its buffer has played
  static constexpr u32 kVoiceStopped = 2;      // reaped at the next upkeep
  static constexpr u32 kVoiceKept = 3;         // looping or kept: only StopVoice ends it

  // Asynchronous slot states.
  static constexpr u32 kAsyncFree = 0;
  static constexpr u32 kAsyncQueued = 1;
  static constexpr u32 kAsyncLoading = 2;
  static constexpr u32 kAsyncStopWhileLoading = 3;
  static constexpr u32 kAsyncPlaying = 4;
  static constexpr u32 kAsyncStopWhilePlaying = 5;
  static constexpr u32 kAsyncFinished = 6;

  // Opens the output and starts the worker; the object exists even when that failed, and every
  // operation then returns its failure value.
  PlatformAudio();
  // Stops the worker, releases every voice, buffer and record, and closes the output.
  ~PlatformAudio();
  PlatformAudio(const PlatformAudio&) = delete;
  PlatformAudio& operator=(const PlatformAudio&) = delete;

  bool IsInitialised() const { return m_Initialised; }

  // Sound effects (main thread).
  // Loads "Sounds\<name>.wma" into a free record; its index, or -1.
  [[nodiscard]] i32 LoadSound(const char* name);
  // Loads many, each as LoadSound would in turn (the same records, buffers and failures; indices[i]
  // the index of names[i], or -1); the decoding, most of the time, is shared among a few threads.
  void LoadSounds(const char* const* names, i32 count, i32* indices);
  // Replaces the record array by one of count records, the old ones at its start. False (and the
  // array unchanged) when count is out of range or the memory is not there.
  bool ReserveSounds(i32 count);
  i32 PlaySound(i32 record, f32 volume, bool loop, bool keep);
  void StopVoice(i32 voice);
  bool IsVoiceDone(i32 voice) const;
  void SetVoiceVolume(i32 voice, f32 volume);
  // Reaps the voices that have finished or were stopped; 0.
  i32 UpdateVoices(f32 dt);

  // Asynchronous sounds (main thread; each takes the slot lock).
  i32 PlayAsyncSFX(const char* name, f32 volume, bool loop);
  void StopAsyncSFX(i32 slot);
  // False while the slot is queued, loading or playing the request for this name.
  bool IsAsyncSFXDone(i32 slot, const char* name);
  void SetStreamVolume(i32 slot, f32 volume);

  // A voice its owner feeds with PCM as it decodes (movie sound); null without an engine.
  [[nodiscard]] AudioStreamVoice* CreateStreamVoice(u32 channels, u32 sampleRate);

  // Loopback output only: mixes `frames` stereo float frames into out. False on another output.
  bool RenderLoopback(f32* out, u32 frames);
  u32 OutputSampleRate() const { return m_OutputRate; }

  // Inspection for tests and tools.
  i32 GetRecordCount() const { return m_RecordCount; }
  const SoundRecord* GetRecord(i32 index) const;
  u32 GetVoiceState(i32 voice) const;
  u32 GetAsyncState(i32 slot);
  // Ends the worker thread (asynchronous sounds are then no longer served); at exit and destruction.
  void StopWorker();

  // Called on the worker as a slot's load begins (tests hold the worker there). Set before playing.
  void SetAsyncLoadHook(std::function<void(i32 slot)> hook) { m_LoadHook = std::move(hook); }

 private:
  // The first free record (the array grown when none is), or -1 (logged).
  i32 FreeRecordIndex(const char* name);
  // Puts a read and decoded sound into the record and makes its buffer; the index, or -1 (logged).
  i32 StoreSound(i32 index, PendingSound* pending);
  struct VoiceSlot {
    u32 source = 0;
    u32 state = kVoiceFree;
  };
  struct AsyncSoundSlot {
    u32 state = kAsyncFree;
    SoundRecord record;
    u32 voice = 0;                      // the playing source, 0 none
    AsyncSoundStream* stream = nullptr;  // its decoder and buffers (worker side)
    f32 volume = 0;
    bool loop = false;
    char name[200] = {};
  };

  static u32 AudioWorkerProc(void* argument);
  void WorkerScan();
  void AsyncLoadAndPlaySound(AsyncSoundSlot* copy, i32 slotIndex);
  void ReleaseAsyncSlot(AsyncSoundSlot* slot);
  [[nodiscard]] bool OpenOutput();

  void* m_Device = nullptr;   // the ALCdevice (kept opaque: its declaration differs between versions)
  void* m_Context = nullptr;  // the ALCcontext
  bool m_Loopback = false;
  u32 m_OutputRate = 0;
  bool m_Initialised = false;

  SoundRecord* m_Records = nullptr;
  i32 m_RecordCount = 0;
  VoiceSlot m_Voices[kVoiceCount];

  AsyncSoundSlot m_Slots[kAsyncSlotCount];
  PlatformCriticalSection m_SlotLock;
  PlatformSemaphore m_Requests;
  PlatformThread m_Worker;
  std::atomic<bool> m_Quit{false};
  std::function<void(i32)> m_LoadHook;
};

// A source fed with queued PCM buffers by its owner on one thread (the movie player's sound track).
class AudioStreamVoice {
 public:
  ~AudioStreamVoice();
  AudioStreamVoice(const AudioStreamVoice&) = delete;
  AudioStreamVoice& operator=(const AudioStreamVoice&) = delete;

  // Copies frames of interleaved PCM (the voice's channel count) into a new queued buffer and keeps
  // the voice playing. False when no buffer could be made. The queue holds at most kMaxQueuedSeconds
  // of sound not yet played: what comes beyond it (a decoder running ahead of the device, as under a
  // clock faster than real time, or a device that stalled) is dropped, not held.
  static constexpr u32 kMaxQueuedSeconds = 2;
  bool Queue(const i16* pcm, u32 frames);
  // Frames queued and not yet played, as of the last Queue.
  u32 QueuedFrames() const { return m_QueuedFrames; }
  // The voice's gain, 0 (silent) to 1 (as decoded).
  void SetVolume(f32 volume);

 private:
  friend class PlatformAudio;
  AudioStreamVoice(u32 source, u32 channels, u32 sampleRate);
  void Reclaim();

  u32 m_Source = 0;
  u32 m_Channels = 0;
  u32 m_SampleRate = 0;
  std::vector<u32> m_Free;    // played buffers to reuse
  std::vector<u32> m_Queued;  // in queue order
  std::vector<u32> m_QueuedSizes;  // their frames
  u32 m_QueuedFrames = 0;
};
