// The sound set: every sound effect of the sound table as a plain xWMA file, and every music,
// ambience and narrator track as a protected one (enciphered with the key of its name), all under
// Sounds/. The files are synthesized from their names and encoded in parallel; each file's bytes
// depend only on its name, so the output is the same whatever the order.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <set>
#include <thread>

#include "Core/Platform/AudioWmaCodec.h"
#include "Core/ProtectedFile.h"
#include "Datagen.h"
#include "Nodes/AudioTables.h"
#include "SoundsSynth.h"

namespace {

enum class Kind { Effect, Music, Ambience, Narrator };

struct SoundJob {
  std::string name;
  Kind kind;
};

std::vector<SoundJob> CollectJobs(bool* ok) {
  std::vector<SoundJob> jobs;
  std::set<std::string> plain, protectedNames;
  const SoundTableRow* table = GetSoundTable();
  for (i32 id = 0; id < kSoundIdCount; ++id)
    for (u32 v = 0; v < table[id].variantCount; ++v)
      if (plain.insert(table[id].fileNames[v]).second) jobs.push_back({table[id].fileNames[v], Kind::Effect});
  for (i32 id = 0; id < kMusicIdCount; ++id)
    for (i32 variant = 0; variant < (id == kMusicEditor ? 2 : 1); ++variant) {
      std::string name = MusicTrackName(id, variant);
      if (protectedNames.insert(name).second) jobs.push_back({name, IsAmbienceTrack(id) ? Kind::Ambience : Kind::Music});
    }
  for (const std::string& name : datagen::NarratorLineNames())
    if (protectedNames.insert(name).second) jobs.push_back({name, Kind::Narrator});
  // A name is either a plain sound effect or a protected stream, never both.
  *ok = true;
  for (const std::string& name : protectedNames)
    if (plain.count(name)) {
      std::fprintf(stderr, "datagen: sound %s is both an effect and a protected track\n", name.c_str());
      *ok = false;
    }
  return jobs;
}

bool MakeSound(const datagen::Context& ctx, const SoundJob& job) {
  std::vector<i16> pcm;
  XwmaEncodeParams params;
  params.sampleRate = datagen::kSynthRate;
  switch (job.kind) {
    case Kind::Effect:
      pcm = datagen::SynthesizeEffect(job.name);
      break;
    case Kind::Narrator:
      pcm = datagen::SynthesizeNarratorLine(job.name);
      params.bitRate = 24000;
      break;
    case Kind::Music:
    case Kind::Ambience:
      pcm = datagen::SynthesizeMusic(job.name, job.kind == Kind::Ambience);
      params.channels = 2;
      params.bitRate = 64000;
      break;
  }
  std::vector<u8> file;
  if (!WriteXwmaFile(pcm.data(), u32(pcm.size() / params.channels), params, &file)) {
    std::fprintf(stderr, "datagen: could not encode sound %s\n", job.name.c_str());
    return false;
  }
  if (job.kind != Kind::Effect) {
    u8 key[kProtectedKeySize];
    BuildProtectedFileKey(job.name.c_str(), ProtectedSoundKeyStart(), key);
    file = WriteProtectedFile(file.data(), u32(file.size()), u32(file.size()), key);
  }
  return datagen::WriteFile(ctx.out / "Sounds" / (job.name + ".wma"), file.data(), file.size());
}

}  // namespace

DATAGEN_STEP(Sounds, 40) {
  bool ok = true;
  std::vector<SoundJob> jobs = CollectJobs(&ok);
  if (!ok) return false;
  std::error_code ec;
  std::filesystem::create_directories(ctx.out / "Sounds", ec);

  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  unsigned workers = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w)
    threads.emplace_back([&] {
      for (size_t i; (i = next++) < jobs.size() && !failed;)
        if (!MakeSound(ctx, jobs[i])) failed = true;
    });
  for (std::thread& t : threads) t.join();
  return !failed;
}
