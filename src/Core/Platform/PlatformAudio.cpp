/*
 * Plays game sounds through OpenAL in two ways. Sound effects are read, decoded whole into a
 * buffer by LoadSound or LoadSounds, and played by PlaySound in voice slots that UpdateVoices
 * collects. Longer sounds go through PlayAsyncSFX, which queues a slot for the worker thread; the
 * worker loads and deciphers the file and keeps the source fed from an AsyncSoundStream. The
 * callers and the worker share the asynchronous slots under m_SlotLock, and a slot's state says
 * whose turn it is. AudioStreamVoice is a third path, for PCM pushed in by a caller.
 */
#include "Core/Platform/PlatformAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "Core/Log.h"
#include "Core/Platform/AudioWmaCodec.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Core/ProtectedFile.h"

namespace {
ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

// Guards g_Output. An engine copies the options once, in OpenOutput, so they have to be set before
// it is constructed to have an effect.
std::mutex g_OutputLock;
AudioOutputOptions g_Output;

// A sound file that is not there is "not found"; one that is there but cannot be read says why.
void LogSoundReadFailure(const char* path) {
  if (PlatformFileIO::LastReadWasNotFound())
    LogError("Failed to find sound file %s\n", path);
  else
    LogError("Sound file %s could not be read: %s\n", path, PlatformFileIO::LastReadFailure().c_str());
}

// A stream keeps this much sound queued ahead of the listener: four buffers of a quarter second,
// far more than the worker's scan period of at most 100 ms.
constexpr u32 kStreamBufferCount = 4;
constexpr u32 kStreamBuffersPerSecond = 4;
// A sound effect decodes whole into memory; anything longer than this is not a sound effect.
constexpr u64 kMaxSoundEffectPcmBytes = u64(64) << 20;
// Sources: every voice slot, every asynchronous slot and a few movie streams.
constexpr int kSourceCount = PlatformAudio::kVoiceCount + PlatformAudio::kAsyncSlotCount + 16;

// The step at which reading a sound failed. The parser logs nothing itself; its two callers turn
// the step into messages of their own.
enum class ParseStep { Ok, Open, Format, TableSize, TableMemory, Table, SampleMemory, SampleData };
struct ParseResult {
  ParseStep step = ParseStep::Ok;
  HResult hr = kResultOk;
  u64 bytes = 0;  // bytes needed, for the memory messages
};

// Finds the chunks of an xWMA file and copies its format, packet table and sample data into the record.
ParseResult ParseSoundFile(const u8* file, u64 size, SoundRecord* record) {
  ParseResult r;
  WaveFile& reader = record->reader;
  reader = WaveFile();
  // The comma form stores the failed step in r and then returns r, with hr already set by the
  // condition.
  if ((r.hr = reader.Open(file, size)) != kResultOk) return r.step = ParseStep::Open, r;
  // Only the WMA version 2 format tag is accepted, since that is what the decoder behind both
  // playing paths is given.
  if ((r.hr = reader.GetFormat(record->format, nullptr, file, size)) != kResultOk ||
      ReadWaveFormat(record->format).formatTag != kWaveFormatWmaudio2)
    return r.step = ParseStep::Format, r;
  u32 tableBytes = 0;
  if ((r.hr = reader.GetPacketTableSize(&record->packetCount, &tableBytes, file, size)) != kResultOk)
    return r.step = ParseStep::TableSize, r;
  // The table holds at least one count per packet (GetPacketTableSize); the packets' counts are kept.
  try {
    std::vector<u8> raw(tableBytes);
    if ((r.hr = reader.GetPacketTable(raw.data(), file, size)) != kResultOk) return r.step = ParseStep::Table, r;
    record->packetTable.resize(record->packetCount);
    if (record->packetCount) std::memcpy(record->packetTable.data(), raw.data(), size_t(record->packetCount) * 4);
  } catch (const std::bad_alloc&) {
    r.bytes = tableBytes;
    return r.step = ParseStep::TableMemory, r;
  }
  u32 dataSize = reader.GetSampleDataSize();
  try {
    record->sampleData.assign(dataSize, 0);
  } catch (const std::bad_alloc&) {
    // A failure from here on also drops the table filled above, so a refused record does not keep
    // half of its data.
    record->packetTable.clear();
    r.bytes = dataSize;
    return r.step = ParseStep::SampleMemory, r;
  }
  u64 read = 0;
  if ((r.hr = reader.ReadSampleData(0, record->sampleData.data(), dataSize, &read, file, size)) != kResultOk) {
    record->packetTable.clear();
    record->sampleData.clear();
    return r.step = ParseStep::SampleData, r;
  }
  return r;
}

// Mono becomes two equal channels, so that every voice plays straight to the left and right outputs
// at its own volume (direct channels: no panning law in between).
void ToStereo(std::vector<i16>* pcm, u32 channels) {
  if (channels != 1) return;
  size_t n = pcm->size();
  pcm->resize(n * 2);
  // Runs from the last sample down so that none is overwritten before it is read: for a, b the b
  // goes to places 2 and 3 first, then a to 0 and 1. Going upwards would replace b with a at once.
  for (size_t i = n; i-- > 0;) {
    (*pcm)[2 * i] = (*pcm)[i];
    (*pcm)[2 * i + 1] = (*pcm)[i];
  }
}

void SetupSource(ALuint source) {
  // The source sits at the listener with no rolloff, so distance and position do not alter the
  // volume set by AL_GAIN.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0);
  alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
}

ALuint NewSource() {
  // OpenAL keeps an error until it is read. Clearing an old one first makes the check below speak
  // of alGenSources alone.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  SetupSource(source);
  return source;
}

// Stops a source, drops its queue and deletes it.
void DeleteSource(ALuint source) {
  if (!source) return;
  alSourceStop(source);
  // Detaching the buffers matters to the callers, because OpenAL refuses to delete a buffer that a
  // source still holds.
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
}

ALint SourceState(ALuint source) {
  // Starts as stopped, so a source whose state cannot be read counts as not playing.
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

// The target must hold 200 characters. AsyncLoadAndPlaySound relies on the 7-character prefix
// written here to get back to the bare name.
void FormatSlotName(char* out, const char* name) { std::snprintf(out, 200, "Sounds\\%s", name ? name : ""); }

// The engines whose worker runs. The program never destroys its engine, so at exit the workers are
// stopped before static objects (the log among them) go away under them.
struct LiveEngines {
  std::mutex lock;
  std::vector<PlatformAudio*> engines;
};
LiveEngines& Live() {
  static LiveEngines live;
  return live;
}
void StopWorkersAtExit() {
  // The lock is held while the workers are joined, which keeps an engine from leaving the list and
  // being destroyed in the meantime. A worker must therefore not take this lock.
  std::lock_guard<std::mutex> guard(Live().lock);
  for (PlatformAudio* engine : Live().engines) engine->StopWorker();
}
void RegisterLiveEngine(PlatformAudio* engine) {
  LiveEngines& live = Live();  // made before the exit handler is registered, so it outlives it
  static std::once_flag once;
  std::call_once(once, [] { std::atexit(StopWorkersAtExit); });
  std::lock_guard<std::mutex> guard(live.lock);
  live.engines.push_back(engine);
}
void UnregisterLiveEngine(PlatformAudio* engine) {
  std::lock_guard<std::mutex> guard(Live().lock);
  auto& list = Live().engines;
  list.erase(std::remove(list.begin(), list.end(), engine), list.end());
}
}  // namespace

// The worker's decoder of one asynchronous sound: decodes the record's packets a buffer at a time
// and keeps the source's queue filled, starting a new pass at the first packet when it loops. The
// record is handed in at each call, since it moves from the loader's copy into its slot.
class AsyncSoundStream {
 public:
  bool Open(const SoundRecord& record) {
    if (!NewPass(record)) return false;
    m_Channels = m_Decoder->Channels();
    m_Rate = m_Decoder->SampleRate();
    // The packet table counts decoded bytes cumulatively, so its last entry is the length of the
    // sound. 176,400 bytes are 88,200 samples of 16 bits over all channels. Without packets the
    // limit is 0 and the sound ends at once.
    m_PassLimit = record.packetCount ? u64(record.packetTable[record.packetCount - 1]) / 2 : 0;
    // Cuts the limit to whole frames, so that a pass cannot end between the left and right sample
    // and swap the channels of the next one.
    m_PassLimit -= m_PassLimit % m_Channels;
    alGetError();
    m_Buffers.resize(kStreamBufferCount);
    alGenBuffers(ALsizei(kStreamBufferCount), m_Buffers.data());
    if (alGetError() != AL_NO_ERROR) {
      // The failed call made no buffers, so the list is emptied to keep the destructor from
      // deleting names that do not exist.
      m_Buffers.clear();
      return false;
    }
    m_Free = m_Buffers;
    return true;
  }

  ~AsyncSoundStream() {
    // The source has to let go of these buffers first, which is why DeleteSource comes before the
    // stream's deletion.
    if (!m_Buffers.empty()) alDeleteBuffers(ALsizei(m_Buffers.size()), m_Buffers.data());
  }

  // Takes back the buffers the source has played and fills them again. Restarts the source when it
  // ran dry before the sound's end. False when a buffer could not be filled.
  bool TopUp(ALuint source, const SoundRecord& record, bool loop) {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    // Only buffers already played can be unqueued, and a buffer must be off the queue before new
    // data is put into it.
    while (processed-- > 0) {
      ALuint b = 0;
      alSourceUnqueueBuffers(source, 1, &b);
      if (b) m_Free.push_back(b);
    }
    bool queued = false;
    std::vector<i16> chunk;
    while (!m_Free.empty() && !m_Ended) {
      Fill(record, loop, &chunk);
      if (chunk.empty()) break;
      ToStereo(&chunk, m_Channels);
      ALuint b = m_Free.back();
      alGetError();
      alBufferData(b, AL_FORMAT_STEREO16, chunk.data(), ALsizei(chunk.size() * 2), ALsizei(m_Rate));
      alSourceQueueBuffers(source, 1, &b);
      m_Free.pop_back();
      queued = true;
    }
    // Queuing does not start a source by itself. This covers the first start as well as one that
    // ran dry and stopped while the worker was busy elsewhere.
    if (queued && SourceState(source) != AL_PLAYING) alSourcePlay(source);
    return true;
  }

  // Every sample has been queued and the source has played it.
  bool Finished(ALuint source) const { return m_Ended && SourceState(source) != AL_PLAYING; }

 private:
  bool NewPass(const SoundRecord& record) {
    // Each pass gets a fresh decoder so that no state from the end of the sound leaks into its
    // beginning. m_Pending is kept on purpose: the tail of one pass and the head of the next share
    // a buffer, and the loop has no gap.
    m_Decoder = std::make_unique<WmaDecoder>();
    m_NextPacket = 0;
    m_PassBytes = 0;
    m_PassHadSound = false;
    return m_Decoder->Open(record.format);
  }

  // Up to one buffer of PCM (the file's channels) into out; empty at the end.
  void Fill(const SoundRecord& r, bool loop, std::vector<i16>* out) {
    // A quarter second in samples: at 44,100 Hz in stereo that is 11,025 x 2 = 22,050.
    const size_t want = size_t(m_Rate / kStreamBuffersPerSecond) * m_Channels;
    std::vector<i16> pcm;
    while (m_Pending.size() < want && !m_Ended) {
      if (m_PassBytes >= m_PassLimit || m_NextPacket >= r.packetCount) {
        // A looping sound starts over; one that yielded nothing in a whole pass ends instead.
        if (!loop || !m_PassHadSound || !NewPass(r)) {
          m_Ended = true;
          break;
        }
        continue;
      }
      pcm.clear();
      if (!m_Decoder->DecodePacket(r.sampleData.data() + u64(m_NextPacket) * m_Decoder->BlockAlign(), &pcm)) {
        LogError("AsyncLoadAndPlaySound: decoding stopped at packet %u\n", m_NextPacket);
        m_Ended = true;
        break;
      }
      ++m_NextPacket;
      // The last packet may decode to more than the sound's stated length. With a limit of 1000
      // samples and 900 already delivered, a packet of 300 is cut to 100, which keeps padding out
      // of a loop.
      u64 room = m_PassLimit - m_PassBytes;
      if (pcm.size() > room) pcm.resize(size_t(room));
      m_PassBytes += pcm.size();
      if (!pcm.empty()) m_PassHadSound = true;
      m_Pending.insert(m_Pending.end(), pcm.begin(), pcm.end());
    }
    // A packet rarely matches the buffer size, so what is decoded beyond it waits in m_Pending for
    // the next call.
    size_t take = m_Pending.size() < want ? m_Pending.size() : want;
    out->assign(m_Pending.begin(), m_Pending.begin() + take);
    m_Pending.erase(m_Pending.begin(), m_Pending.begin() + take);
  }

  std::unique_ptr<WmaDecoder> m_Decoder;
  u32 m_Channels = 1;
  u32 m_Rate = 22050;
  u32 m_NextPacket = 0;
  u64 m_PassBytes = 0;  // in samples (all channels), as m_PassLimit
  u64 m_PassLimit = 0;
  bool m_PassHadSound = false;
  bool m_Ended = false;
  std::vector<i16> m_Pending;
  // m_Buffers holds the names of the stream's buffers for deletion; m_Free lists those of them
  // that are not queued on the source at the moment.
  std::vector<ALuint> m_Buffers;
  std::vector<ALuint> m_Free;
};

void SetAudioOutputOptions(const AudioOutputOptions& options) {
  std::lock_guard<std::mutex> lock(g_OutputLock);
  g_Output = options;
}

AudioOutputOptions GetAudioOutputOptions() {
  std::lock_guard<std::mutex> lock(g_OutputLock);
  return g_Output;
}

bool IsValidSoundName(const char* name) {
  // Letters, digits and underscores leave no room for dots or separators, so a path built from the
  // name stays within the Sounds folder. A name of exactly kMaxSoundNameLength characters still
  // passes, and an empty or null one does not.
  if (!name || !*name) return false;
  u32 length = 0;
  for (const char* p = name; *p; ++p, ++length) {
    char c = *p;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok || length >= kMaxSoundNameLength) return false;
  }
  return true;
}

namespace {
// Running totals for reporting. They order no other data, so relaxed access is enough, and a
// reader may see the count and the bytes a moment apart.
std::atomic<u32> g_SoundBufferCount{0};
std::atomic<u64> g_SoundBufferBytes{0};
}  // namespace

SoundBufferMemory LiveSoundBuffers() {
  return {g_SoundBufferCount.load(std::memory_order_relaxed), g_SoundBufferBytes.load(std::memory_order_relaxed)};
}

void SoundRecord::Release() {
  // The buffer must not be attached to a source any more, or OpenAL refuses the deletion. Zeroing
  // the handle makes a second call harmless to the totals.
  if (buffer) {
    ALuint b = buffer;
    alDeleteBuffers(1, &b);
    buffer = 0;
    g_SoundBufferCount.fetch_sub(1, std::memory_order_relaxed);
    g_SoundBufferBytes.fetch_sub(bufferBytes, std::memory_order_relaxed);
    bufferBytes = 0;
  }
  sampleData.clear();
  sampleData.shrink_to_fit();
  packetTable.clear();
  packetTable.shrink_to_fit();
  packetCount = 0;
  loaded = false;
}

PlatformAudio::PlatformAudio() {
  ReserveSounds(kRecordGrowth);
  m_SlotLock.Init();
  // If the output or the worker cannot be started, m_Initialised is left unset, and loading and
  // playing then return -1 instead of reaching OpenAL.
  if (!OpenOutput()) return;

  // The semaphore must exist before the worker, which waits on it first thing.
  m_Requests.Create(kAsyncSlotCount);
  if (!m_Worker.Create(&PlatformAudio::AudioWorkerProc, this)) {
    LogError("Failed to start the audio worker\n");
    return;
  }
  m_Worker.SetPriority(kThreadPriorityBelowNormal);
  m_Worker.Resume();
  m_Initialised = true;
  RegisterLiveEngine(this);
}

void PlatformAudio::StopWorker() {
  if (!m_Worker.IsCreated()) return;
  // The flag is set before the semaphore is released, so the woken worker sees it. Without the
  // release it would notice only when its wait of up to 100 ms ends. The join also waits for a
  // load in progress.
  m_Quit = true;
  m_Requests.Release(1);
  m_Worker.Join();
}

bool PlatformAudio::OpenOutput() {
  AudioOutputOptions options = GetAudioOutputOptions();
  // The loopback case uses 13 entries: six for the render format, six for the settings common to
  // both cases, and the closing zero. More pairs need the array checked.
  ALCint attributes[16];
  int n = 0;
  if (options.loopback) {
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (openLoopback) m_Device = openLoopback(nullptr);
    m_Loopback = m_Device != nullptr;
    m_OutputRate = options.sampleRate;
    attributes[n++] = ALC_FORMAT_CHANNELS_SOFT;
    attributes[n++] = ALC_STEREO_SOFT;
    attributes[n++] = ALC_FORMAT_TYPE_SOFT;
    attributes[n++] = ALC_FLOAT_SOFT;
    attributes[n++] = ALC_FREQUENCY;
    attributes[n++] = ALCint(options.sampleRate);
  } else {
    m_Device = alcOpenDevice(nullptr);
  }
  if (!m_Device) {
    LogError("FAILED TO CREATE XAUDIO2!!!!! error %#x\n", unsigned(alcGetError(nullptr)));
    return false;
  }
  attributes[n++] = ALC_MONO_SOURCES;
  attributes[n++] = kSourceCount;
  attributes[n++] = ALC_STEREO_SOURCES;
  attributes[n++] = 0;
  // No voice is sent to an effect slot: the library's voices keep no per-send filters and gains.
  attributes[n++] = ALC_MAX_AUXILIARY_SENDS;
  attributes[n++] = 0;
  attributes[n++] = 0;
  m_Context = alcCreateContext(Dev(m_Device), attributes);
  if (!m_Context || !alcMakeContextCurrent(Ctx(m_Context))) {
    LogError("XAudio2->CreateMasteringVoice failed! Error %#x\n", unsigned(alcGetError(Dev(m_Device))));
    if (m_Context) alcDestroyContext(Ctx(m_Context));
    // Both handles are cleared after a failure so that the destructor does not destroy or close
    // them again.
    m_Context = nullptr;
    alcCloseDevice(Dev(m_Device));
    m_Device = nullptr;
    return false;
  }
  // A real device runs at a rate of its own choosing, so it is asked for. A loopback device keeps
  // the rate requested in the options.
  if (!m_Loopback) {
    ALCint rate = 0;
    alcGetIntegerv(Dev(m_Device), ALC_FREQUENCY, 1, &rate);
    m_OutputRate = u32(rate);
  }
  alDistanceModel(AL_NONE);
  return true;
}

PlatformAudio::~PlatformAudio() {
  // The order matters. Leaving the list first keeps the exit handler away from this engine, and
  // stopping the worker lets the slots be released without the lock. Sources go before the
  // records' buffers, which they hold, and the context goes before its device.
  UnregisterLiveEngine(this);
  StopWorker();
  for (AsyncSoundSlot& slot : m_Slots) ReleaseAsyncSlot(&slot);
  for (VoiceSlot& v : m_Voices) {
    DeleteSource(v.source);
    v = VoiceSlot();
  }
  for (i32 i = 0; i < m_RecordCount; ++i) m_Records[i].Release();
  delete[] m_Records;
  m_Records = nullptr;
  m_RecordCount = 0;
  if (m_Context) {
    // A context must not be current when it is destroyed.
    if (alcGetCurrentContext() == Ctx(m_Context)) alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(m_Context));
  }
  if (m_Device) alcCloseDevice(Dev(m_Device));
}

bool PlatformAudio::ReserveSounds(i32 count) {
  // The table only grows. Indices stay valid when it does, but a pointer obtained from GetRecord
  // does not, as the records move to a new array.
  if (count < m_RecordCount || count > kMaxRecords) return false;
  SoundRecord* records = new (std::nothrow) SoundRecord[size_t(count)];
  if (!records) return false;
  for (i32 i = 0; i < m_RecordCount; ++i) records[i] = std::move(m_Records[i]);
  delete[] m_Records;
  m_Records = records;
  m_RecordCount = count;
  return true;
}

const SoundRecord* PlatformAudio::GetRecord(i32 index) const {
  return index >= 0 && index < m_RecordCount ? &m_Records[index] : nullptr;
}

// A sound effect on its way in: its file read and checked into a record of its own, then its PCM.
struct PendingSound {
  char path[512] = {};
  // Set once the file has passed its checks, and LoadSounds decodes only sounds that have it.
  // decoded is the same mark for the next stage, read by StoreSound.
  bool parsed = false;
  SoundRecord record;
  std::vector<i16> pcm;
  u32 rate = 0;
  bool decoded = false;
};

namespace {

// Reads and checks the file of the name into pending.record; false (logged) when it is not a sound.
bool ReadSoundFile(const char* name, PendingSound* pending) {
  std::snprintf(pending->path, sizeof(pending->path), "Sounds\\%s.wma", name);
  const char* path = pending->path;
  void* fileData = nullptr;
  u32 fileSize = 0;
  if (PlatformFileIO::ReadWholeFileA(path, &fileData, &fileSize, static_cast<u32>(MemTag::AudioBuffer)) != 0) {
    LogSoundReadFailure(path);
    return false;
  }
  SoundRecord& record = pending->record;
  ParseResult r = ParseSoundFile(static_cast<const u8*>(fileData), fileSize, &record);
  // The file can go right away, since the record has its own copies of the format, table and
  // samples.
  PlatformFileIO::FreeFileData(fileData);
  switch (r.step) {
    case ParseStep::Ok:
      break;
    case ParseStep::Open:
      LogError("Failed to open sound file %s,  Open returned %#X\n", path, r.hr);
      break;
    case ParseStep::Format:
      LogError("Audio File %s was NOT WMAUDIO2 compatible\n", path);
      break;
    case ParseStep::TableSize:
    case ParseStep::Table:
      LogError("Failed to get WMABuffer for %s.\n", path);
      break;
    case ParseStep::TableMemory:
      LogError("Out of memory for wmaBuffer. file %s.  %d bytes needed\n", path, int(r.bytes));
      break;
    case ParseStep::SampleMemory:
      LogError("Out of memory for audio file %s.  %d bytes needed\n", path, int(r.bytes));
      break;
    case ParseStep::SampleData:
      LogError("Failed reading sample data from %s. hresult = %#X\n", path, r.hr);
      break;
  }
  if (r.step != ParseStep::Ok) {
    record.Release();
    return false;
  }
  pending->parsed = true;
  return true;
}

// Decodes a read sound effect into stereo PCM. Touches nothing but the pending sound: the decoding
// of many may run on threads side by side.
void DecodeSoundEffect(PendingSound* pending) {
  const SoundRecord& record = pending->record;
  // The last table entry gives the decoded size before any decoding is done. Ten seconds of 44,100
  // Hz stereo make 1,764,000 bytes, well under the limit, and a file that claims more than 64 MiB
  // is refused here.
  const u64 pcmBytes = record.packetCount ? record.packetTable[record.packetCount - 1] : 0;
  pending->decoded = pcmBytes <= kMaxSoundEffectPcmBytes &&
                     DecodeWmaSound(record.format, record.sampleData.data(), record.packetCount,
                                    record.packetTable.data(), &pending->pcm) &&
                     !pending->pcm.empty();
  if (!pending->decoded) return;
  const WaveFormatView format = ReadWaveFormat(record.format);
  ToStereo(&pending->pcm, format.channels);
  pending->rate = format.samplesPerSec;
}

}  // namespace

i32 PlatformAudio::FreeRecordIndex(const char* name) {
  // Finds the first record not in use, growing the table when there is none. It does not reserve
  // the record: StoreSound marks it loaded, so a second search before that returns the same index.
  i32 index = 0;
  while (index < m_RecordCount && m_Records[index].loaded) ++index;
  // Growing fails cleanly: the new record must exist before anything is written to it.
  if (index == m_RecordCount && !ReserveSounds(m_RecordCount + kRecordGrowth)) {
    LogError("Out of sound records for %s\n", name);
    return -1;
  }
  return index;
}

i32 PlatformAudio::StoreSound(i32 index, PendingSound* pending) {
  const char* path = pending->path;
  SoundRecord& record = m_Records[index];
  // Takes over the parsed data first, so that the failure paths below can drop it with a single
  // Release and leave the record free for the next sound.
  record = std::move(pending->record);
  // Sound effects are short: decoded once and kept as a buffer every voice can play.
  if (!pending->decoded) {
    LogError("Failed to decode sound file %s\n", path);
    record.Release();
    return -1;
  }
  std::vector<i16>& pcm = pending->pcm;
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() == AL_NO_ERROR)
    alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(), ALsizei(pcm.size() * 2), ALsizei(pending->rate));
  // Catches both failures: no buffer was made, or the samples could not be stored in it.
  if (!buffer || alGetError() != AL_NO_ERROR) {
    if (buffer) alDeleteBuffers(1, &buffer);
    LogError("Out of memory for audio file %s.  %d bytes needed\n", path, int(pcm.size() * 2));
    record.Release();
    return -1;
  }
  record.buffer = buffer;
  record.bufferBytes = u32(pcm.size() * 2);
  g_SoundBufferCount.fetch_add(1, std::memory_order_relaxed);
  g_SoundBufferBytes.fetch_add(record.bufferBytes, std::memory_order_relaxed);
  record.loaded = true;
  // Every voice plays the buffer: the file's packets are not read again.
  std::vector<u8>().swap(record.sampleData);
  std::vector<u32>().swap(record.packetTable);
  std::vector<i16>().swap(pcm);
  return index;
}

i32 PlatformAudio::LoadSound(const char* name) {
  if (!m_Initialised) return -1;
  if (!IsValidSoundName(name)) {
    LogError("Refused a sound name that is not letters, digits and underscores\n");
    return -1;
  }
  // The record is found before the file is read, so a full table costs no file access.
  const i32 index = FreeRecordIndex(name);
  if (index < 0) return -1;
  PendingSound pending;
  if (!ReadSoundFile(name, &pending)) return -1;
  DecodeSoundEffect(&pending);
  return StoreSound(index, &pending);
}

void PlatformAudio::LoadSounds(const char* const* names, i32 count, i32* indices) {
  // Results are preset to -1, so that a sound dropped at any later stage needs no further
  // handling.
  for (i32 i = 0; i < count; ++i) indices[i] = -1;
  if (!m_Initialised || count <= 0) return;
  // The files are read and checked here, in order (the file reader's buffers belong to this thread).
  std::vector<PendingSound> pending(static_cast<size_t>(count));
  for (i32 i = 0; i < count; ++i) {
    if (!IsValidSoundName(names[i])) {
      LogError("Refused a sound name that is not letters, digits and underscores\n");
      continue;
    }
    (void)ReadSoundFile(names[i], &pending[size_t(i)]);
  }
  // The decoding, the slow part, on a few threads that take the sounds one after another.
  std::atomic<i32> next{0};
  const auto decode = [&] {
    for (i32 i = next++; i < count; i = next++)
      if (pending[size_t(i)].parsed) DecodeSoundEffect(&pending[size_t(i)]);
  };
  const u32 cores = std::max(1u, std::thread::hardware_concurrency());
  // At most seven helpers besides the calling thread, and one for each eight sounds: 40 sounds on
  // 16 cores give min(7, 5) = 5. Fewer than eight sounds are decoded without any extra thread.
  const u32 helpers = std::min<u32>(std::min<u32>(cores, 8) - 1, u32(count) / 8);
  std::vector<std::thread> threads;
  for (u32 t = 0; t < helpers; ++t) threads.emplace_back(decode);
  decode();
  // The results may be read only after the join, which also makes the helpers' writes visible
  // here.
  for (std::thread& thread : threads) thread.join();
  // The records and buffers in order, as loading them one by one makes them.
  for (i32 i = 0; i < count; ++i) {
    if (!pending[size_t(i)].parsed) continue;
    // Asked for anew each time, because StoreSound has just filled the previous record. A sound
    // that failed to read or decode leaves no gap in the numbering.
    const i32 index = FreeRecordIndex(names[i]);
    if (index < 0) {
      pending[size_t(i)].record.Release();
      continue;
    }
    indices[i] = StoreSound(index, &pending[size_t(i)]);
  }
}

i32 PlatformAudio::PlaySound(i32 record, f32 volume, bool loop, bool keep) {
  // Returns the voice slot, or -1. Slots become free in UpdateVoices alone, so without regular
  // calls to it the voices run out even though their sounds have ended.
  if (!m_Initialised || record < 0 || record >= m_RecordCount || !m_Records[record].loaded) return -1;
  i32 slot = 0;
  while (slot < kVoiceCount && m_Voices[slot].state != kVoiceFree) ++slot;
  if (slot == kVoiceCount) {
    LogError("PlaySoundInternal: Out of available voices.\n");
    return -1;
  }
  ALuint source = NewSource();
  if (!source) {
    LogError("PlaySoundInternal: Unable to create source voice Error %#X calling XAudioCreateSourceVoice\n",
             unsigned(alGetError()));
    return -1;
  }
  alGetError();
  alSourcei(source, AL_BUFFER, ALint(m_Records[record].buffer));
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  // An error here or at the start is logged and the voice still takes its slot. UpdateVoices then
  // finds a play-once source not playing and clears it away.
  if (ALenum e = alGetError(); e != AL_NO_ERROR) LogError("PlaySoundInternal: Error %#X calling SubmitSourceBuffer\n", unsigned(e));
  alSourcef(source, AL_GAIN, volume);
  alSourcePlay(source);
  if (ALenum e = alGetError(); e != AL_NO_ERROR) LogError("PlaySoundInternal: Error %#X calling Start\n", unsigned(e));
  m_Voices[slot].source = source;
  // A looping or kept voice is not collected when its sound ends. It holds the slot until
  // StopVoice is called for it.
  m_Voices[slot].state = (loop || keep) ? kVoiceKept : kVoicePlayingOnce;
  return slot;
}

void PlatformAudio::StopVoice(i32 voice) {
  if (voice >= 0 && voice < kVoiceCount && m_Voices[voice].source &&
      (m_Voices[voice].state == kVoicePlayingOnce || m_Voices[voice].state == kVoiceKept)) {
    // Only silences the source. The slot keeps it until the next UpdateVoices, so the voice number
    // is not reused in between, and stopping it a second time is logged as a failure.
    alSourceStop(m_Voices[voice].source);
    m_Voices[voice].state = kVoiceStopped;
    return;
  }
  LogError("Tried to stop voice %d but failed\n", voice);
}

bool PlatformAudio::IsVoiceDone(i32 voice) const {
  if (voice < 0 || voice >= kVoiceCount) return true;
  // Just a play-once voice counts as busy, and it does so until UpdateVoices has collected it. A
  // looping or kept voice reports done even while it sounds.
  return !(m_Voices[voice].source && m_Voices[voice].state == kVoicePlayingOnce);
}

void PlatformAudio::SetVoiceVolume(i32 voice, f32 volume) {
  if (voice < 0 || voice >= kVoiceCount || !m_Voices[voice].source) return;
  if (m_Voices[voice].state == kVoicePlayingOnce || m_Voices[voice].state == kVoiceKept)
    alSourcef(m_Voices[voice].source, AL_GAIN, volume);
}

u32 PlatformAudio::GetVoiceState(i32 voice) const {
  return voice >= 0 && voice < kVoiceCount ? m_Voices[voice].state : kVoiceFree;
}

i32 PlatformAudio::UpdateVoices(f32) {
  for (VoiceSlot& v : m_Voices) {
    // Deletes sources that ended by themselves or were stopped. Kept voices are passed over,
    // whatever their source is doing.
    if ((v.state == kVoicePlayingOnce || v.state == kVoiceStopped) && v.source && SourceState(v.source) != AL_PLAYING) {
      DeleteSource(v.source);
      v = VoiceSlot();
    }
  }
  return 0;
}

i32 PlatformAudio::PlayAsyncSFX(const char* name, f32 volume, bool loop) {
  if (!m_Initialised) return -1;
  if (!IsValidSoundName(name)) {
    LogError("Refused a sound name that is not letters, digits and underscores\n");
    return -1;
  }
  i32 found = -1;
  // The slot is filled in completely under the lock, so the worker cannot see it queued with an
  // old name or volume. The call returns before the file is opened, and a failed load shows only
  // as the slot becoming free again.
  m_SlotLock.Enter();
  for (i32 i = 0; i < kAsyncSlotCount; ++i) {
    if (m_Slots[i].state == kAsyncFree) {
      AsyncSoundSlot& slot = m_Slots[i];
      slot.state = kAsyncQueued;
      FormatSlotName(slot.name, name);
      slot.loop = loop;
      slot.volume = volume;
      found = i;
      break;
    }
  }
  m_SlotLock.Leave();
  if (found < 0) {
    LogError("PlayAsyncSFX failed to find an available asyncInfo\n");
    return -1;
  }
  m_Requests.Release(1);  // past the maximum this fails, and the worker's next scan serves it
  return found;
}

void PlatformAudio::StopAsyncSFX(i32 slot) {
  if (slot < 0 || slot >= kAsyncSlotCount) return;
  m_SlotLock.Enter();
  // A queued sound has not been touched by the worker and is freed at once. For one that is
  // loading or playing just the wish is recorded, because the worker holds its source and stream
  // and does the releasing.
  u32& state = m_Slots[slot].state;
  if (state == kAsyncQueued) state = kAsyncFree;
  else if (state == kAsyncLoading) state = kAsyncStopWhileLoading;
  else if (state == kAsyncPlaying) state = kAsyncStopWhilePlaying;
  m_SlotLock.Leave();
}

bool PlatformAudio::IsAsyncSFXDone(i32 slot, const char* name) {
  if (slot < 0 || slot >= kAsyncSlotCount) return true;
  char wanted[200];
  FormatSlotName(wanted, name);
  m_SlotLock.Enter();
  u32 state = m_Slots[slot].state;
  // The name is compared because the slot may have passed to another sound since the caller got
  // its number. The range test depends on the numeric order of the states, so new ones must be
  // placed with care.
  bool busy = state >= kAsyncQueued && state <= kAsyncPlaying && std::strcmp(m_Slots[slot].name, wanted) == 0;
  m_SlotLock.Leave();
  return !busy;
}

void PlatformAudio::SetStreamVolume(i32 slot, f32 volume) {
  if (slot < 0 || slot >= kAsyncSlotCount) return;
  m_SlotLock.Enter();
  AsyncSoundSlot& s = m_Slots[slot];
  // While the file loads there is no source in the slot yet, so the volume is stored and applied
  // when AsyncLoadAndPlaySound hands the sound over.
  if (s.state == kAsyncLoading) s.volume = volume;
  else if (s.state == kAsyncPlaying && s.voice) alSourcef(s.voice, AL_GAIN, volume);
  m_SlotLock.Leave();
}

u32 PlatformAudio::GetAsyncState(i32 slot) {
  if (slot < 0 || slot >= kAsyncSlotCount) return kAsyncFree;
  m_SlotLock.Enter();
  u32 state = m_Slots[slot].state;
  m_SlotLock.Leave();
  return state;
}

u32 PlatformAudio::AudioWorkerProc(void* argument) {
  auto* audio = static_cast<PlatformAudio*>(argument);
  SetThreadSlot(2, CurrentThreadId());
  PushMemTag(MemTag::AudioMgr);
  while (!audio->m_Quit) {
    // Wakes for a new request or after 100 ms. The timeout is what keeps playing streams supplied,
    // and it must stay well below the second of sound that four buffers hold.
    audio->m_Requests.Wait(false, 100);
    if (audio->m_Quit) break;
    audio->WorkerScan();
  }
  PopMemTag();
  return 0;
}

void PlatformAudio::WorkerScan() {
  m_SlotLock.Enter();
  for (i32 i = 0; i < kAsyncSlotCount; ++i) {
    AsyncSoundSlot& slot = m_Slots[i];
    // Each scan moves a slot by one state. A sound that ends is marked finished in one scan and
    // released in a later one, so its slot is busy a little longer than its sound.
    switch (slot.state) {
      case kAsyncQueued: {
        // The loading state keeps the slot taken while the lock is released, and a stop or volume
        // change can still be recorded in it. Loading works on a copy, so callers are not held up
        // by file access and decoding.
        slot.state = kAsyncLoading;
        AsyncSoundSlot copy;
        std::memcpy(copy.name, slot.name, sizeof(copy.name));
        copy.volume = slot.volume;
        copy.loop = slot.loop;
        m_SlotLock.Leave();
        AsyncLoadAndPlaySound(&copy, i);
        m_SlotLock.Enter();
        break;
      }
      case kAsyncPlaying:
        if (!slot.voice || !slot.stream) {
          LogError("     Voice %d playing but no srcVoice!\n", i);
          break;
        }
        if (!slot.stream->TopUp(slot.voice, slot.record, slot.loop) || slot.stream->Finished(slot.voice)) {
          slot.state = kAsyncFinished;
          alSourceStop(slot.voice);
        }
        break;
      case kAsyncStopWhilePlaying:
        if (slot.voice) alSourceStop(slot.voice);
        slot.state = kAsyncFinished;
        break;
      // Sources, streams and records of playing slots are released here on the worker, so no other
      // thread pulls them away during a top-up.
      case kAsyncFinished:
        ReleaseAsyncSlot(&slot);
        slot.state = kAsyncFree;
        break;
      default:
        break;
    }
  }
  m_SlotLock.Leave();
}

void PlatformAudio::ReleaseAsyncSlot(AsyncSoundSlot* slot) {
  DeleteSource(slot->voice);  // first, so its queue no longer holds the stream's buffers
  slot->voice = 0;
  delete slot->stream;
  slot->stream = nullptr;
  slot->record.Release();
}

void PlatformAudio::AsyncLoadAndPlaySound(AsyncSoundSlot* copy, i32 slotIndex) {
  // From here to the hand-over at the end the slot lock is not held, so this part works on copy
  // and leaves the shared slot alone.
  if (m_LoadHook) m_LoadHook(slotIndex);
  char path[512];
  std::snprintf(path, sizeof(path), "%s.wma", copy->name);
  const char* baseName = copy->name + 7;  // after "Sounds\"
  bool ok = false;

  void* fileData = nullptr;
  u32 fileSize = 0;
  ProtectedFileData plain;
  if (PlatformFileIO::ReadWholeFileA(path, &fileData, &fileSize, static_cast<u32>(MemTag::AudioBuffer)) != 0) {
    LogSoundReadFailure(path);
  } else {
    u8 key[kProtectedKeySize];
    BuildProtectedFileKey(baseName, ProtectedSoundKeyStart(), key);
    // A file too short to decipher (or no memory for it) leaves plain empty, which the parse below
    // refuses with its own log line.
    (void)DecipherProtectedFile(static_cast<const u8*>(fileData), fileSize, key, nullptr, &plain);
    PlatformFileIO::FreeFileData(fileData);

    // A file that fails its digest, or claims a body longer than it holds, is damaged or not ours:
    // it is not played.
    ParseResult r;
    // The checks go from outer to inner: the digest first, then the claimed length against what is
    // there, and the sound's own structure last. The parser is thus given no more than the bytes
    // present.
    if (plain.buffer && !plain.digestMatches) {
      LogError("Encrypted Audio file fails checksum!\n");
    } else if (plain.buffer && plain.declaredLength > plain.BodyAvailable()) {
      LogError("AsyncLoadAndPlaySound: %s claims %u body bytes and holds %u\n", path, plain.declaredLength,
               plain.BodyAvailable());
    } else if ((r = ParseSoundFile(plain.Body(), plain.buffer ? plain.declaredLength : 0, &copy->record)).step !=
               ParseStep::Ok) {
      switch (r.step) {
        case ParseStep::Open:
          LogError("AsyncLoadAndPlaySound: Failed to open sound file %s,  Open returned %#X\n", path, r.hr);
          break;
        case ParseStep::Format:
          LogError("AsyncLoadAndPlaySound: Audio File was NOT WMAUDIO2 compatible\n");
          break;
        case ParseStep::TableSize:
          LogError("AsyncLoadAndPlaySound: Failed to get WMABuffer size for %s.\n", path);
          break;
        case ParseStep::TableMemory:
          LogError("AsyncLoadAndPlaySound: Out of memory for WMABuffer %s.  %d bytes needed\n", path, int(r.bytes));
          break;
        case ParseStep::Table:
          LogError("AsyncLoadAndPlaySound: Failed to get WMABuffer for %s.\n", path);
          break;
        case ParseStep::SampleMemory:
          LogError("AsyncLoadAndPlaySound: Out of memory for audio file %s.  %d bytes needed\n", path, int(r.bytes));
          break;
        case ParseStep::SampleData:
          LogError("AsyncLoadAndPlaySound: Failed reading sample data from %s. hresult = %#X\n", path, r.hr);
          break;
        case ParseStep::Ok:
          break;
      }
    } else {
      copy->record.loaded = true;
      copy->stream = new (std::nothrow) AsyncSoundStream();
      ALuint source = 0;
      // The test stops at the first part that fails, so no source is created for a stream that did
      // not open.
      if (!copy->stream || !copy->stream->Open(copy->record)) {
        LogError("AsyncLoadAndPlaySound: Failed to open sound file %s,  Open returned %#X\n", path, kResultInvalidData);
      } else if (!(source = NewSource())) {
        LogError("AsyncLoadAndPlaySound: Unable to create source voice Error %#X calling XAudioCreateSourceVoice\n",
                 unsigned(alGetError()));
      } else {
        alSourcef(source, AL_GAIN, copy->volume);
        // Queues the first buffers and starts the source before the slot is updated, so the sound
        // begins without waiting for another scan.
        if (!copy->stream->TopUp(source, copy->record, copy->loop)) {
          LogError("AsyncLoadAndPlaySound: Error %#X calling SubmitSourceBuffer\n", unsigned(alGetError()));
          DeleteSource(source);
        } else {
          copy->voice = source;
          ok = true;
        }
      }
    }
  }
  // Reached on every path, and the plain bytes are no longer needed by then, because the record
  // copied what it keeps.
  ReleaseProtectedFile(&plain);

  m_SlotLock.Enter();
  AsyncSoundSlot& slot = m_Slots[slotIndex];
  if (!ok) {
    // Releases whatever had been built, and the slot goes straight to free. A stop requested
    // meanwhile needs no further step.
    ReleaseAsyncSlot(copy);
    slot.state = kAsyncFree;
  } else {
    // A volume set while loading holds; a stop asked for while loading ends the sound now.
    u32 present = slot.state;
    slot.record = std::move(copy->record);
    slot.stream = copy->stream;
    slot.voice = copy->voice;
    // The slot owns the stream and the source from here on, so the copy gives up its pointers to
    // them.
    copy->stream = nullptr;
    copy->voice = 0;
    // The source was started with the volume copied before the load, and this brings it up to the
    // latest one.
    alSourcef(slot.voice, AL_GAIN, slot.volume);
    if (present == kAsyncStopWhileLoading) {
      // Marked finished instead of playing, so the next scan releases what was loaded.
      slot.state = kAsyncFinished;
      alSourceStop(slot.voice);
    } else {
      slot.state = kAsyncPlaying;
    }
  }
  m_SlotLock.Leave();
}

bool PlatformAudio::RenderLoopback(f32* out, u32 frames) {
  // Works only for an engine opened with the loopback option. The format set in OpenOutput is
  // stereo float, so out must hold two values a frame: 1024 for 512 frames.
  if (!m_Loopback || !m_Device) return false;
  static auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!render) return false;
  render(Dev(m_Device), out, ALCsizei(frames));
  return true;
}

AudioStreamVoice* PlatformAudio::CreateStreamVoice(u32 channels, u32 sampleRate) {
  if (!m_Initialised || channels < 1 || channels > 2 || sampleRate == 0) return nullptr;
  ALuint source = NewSource();
  if (!source) return nullptr;
  // The caller owns the voice and must delete it while the engine still exists, because its
  // destructor makes OpenAL calls that need the engine's context.
  return new (std::nothrow) AudioStreamVoice(source, channels, sampleRate);
}

AudioStreamVoice::AudioStreamVoice(u32 source, u32 channels, u32 sampleRate)
    : m_Source(source), m_Channels(channels), m_SampleRate(sampleRate) {}

AudioStreamVoice::~AudioStreamVoice() {
  // Deleting the source first detaches the buffers, so that those still queued can be deleted too.
  DeleteSource(m_Source);
  if (!m_Free.empty()) alDeleteBuffers(ALsizei(m_Free.size()), m_Free.data());
  if (!m_Queued.empty()) alDeleteBuffers(ALsizei(m_Queued.size()), m_Queued.data());
}

void AudioStreamVoice::Reclaim() {
  ALint processed = 0;
  alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
  // OpenAL gives buffers back in the order they were queued, so the oldest entry is the one
  // removed. m_Queued and m_QueuedSizes run in step, and the front size belongs to the buffer just
  // returned.
  while (processed-- > 0 && !m_Queued.empty()) {
    ALuint b = 0;
    alSourceUnqueueBuffers(m_Source, 1, &b);
    m_Free.push_back(b);
    m_Queued.erase(m_Queued.begin());
    m_QueuedFrames -= m_QueuedSizes.front();
    m_QueuedSizes.erase(m_QueuedSizes.begin());
  }
}

void AudioStreamVoice::SetVolume(f32 volume) {
  alSourcef(m_Source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

bool AudioStreamVoice::Queue(const i16* pcm, u32 frames) {
  // Nothing to play counts as success. False is kept for OpenAL failures.
  if (!pcm || frames == 0) return true;
  Reclaim();
  // A chunk that would take the queue past its limit is dropped whole and still reported as true,
  // so a caller that runs ahead loses sound instead of piling up memory. The 64-bit sums cannot
  // wrap.
  if (u64(m_QueuedFrames) + frames > u64(m_SampleRate) * kMaxQueuedSeconds) return true;
  ALuint b = 0;
  alGetError();
  if (!m_Free.empty()) {
    b = m_Free.back();
    m_Free.pop_back();
  } else {
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return false;
  }
  // A copy is needed because mono is widened in place and the caller's samples are const.
  std::vector<i16> data(pcm, pcm + size_t(frames) * m_Channels);
  ToStereo(&data, m_Channels);
  alBufferData(b, AL_FORMAT_STEREO16, data.data(), ALsizei(data.size() * 2), ALsizei(m_SampleRate));
  alSourceQueueBuffers(m_Source, 1, &b);
  if (alGetError() != AL_NO_ERROR) {
    // The buffer is in neither list at this point, so it has to be deleted here or nothing would
    // delete it later.
    alDeleteBuffers(1, &b);
    return false;
  }
  m_Queued.push_back(b);
  m_QueuedSizes.push_back(frames);
  m_QueuedFrames += frames;
  // Started at the first buffer, and again should the decoder have fallen behind the sound.
  if (SourceState(m_Source) != AL_PLAYING) alSourcePlay(m_Source);
  return true;
}
