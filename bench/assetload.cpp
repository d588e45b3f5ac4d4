// The asset factory's load pass over the generated data set (all 276 records, warm file cache),
// next to the time it takes only to read and inflate the same files.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Core/FlashFormat.h"
#include "Core/Memory.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Core/Platform/PlatformCompression.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Core/Platform/PlatformHeap.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/AssetRegistry.h"

namespace {

void UseGeneratedData() {
  // The allocator set as the program sets it: its big blocks come from and go back to the system.
  static const bool configured = (ConfigureSystemAllocator(), true);
  (void)configured;
  SetThreadSlot(0, CurrentThreadId());
}

// The renderer the textures are made with, when the offscreen driver (or a display) is at hand.
PlatformRenderer* BenchRenderer() {
  static OffscreenRenderer* gl = [] {
    auto* r = new OffscreenRenderer();
    if (!r->Start(1280, 720)) {
      std::fprintf(stderr, "no renderer: %s\n", r->Error().c_str());
      delete r;
      return static_cast<OffscreenRenderer*>(nullptr);
    }
    return r;
  }();
  return gl ? gl->Renderer() : nullptr;
}

std::vector<std::string> RecordFiles() {
  std::vector<std::string> files;
  u32 count = 0;
  const AssetRecordInfo* records = GetAssetRecordInfos(&count);
  for (u32 i = 0; i < count; ++i) {
    if (records[i].kind == AssetKind::MapFile)
      files.push_back(records[i].file);
    else
      files.push_back(std::string("AnimFiles\\") + records[i].file + ".baf");
  }
  // The secret-path piece also loads the cube animation.
  files.push_back("AnimFiles\\Cube.baf");
  return files;
}

void LoadPass(benchmark::State& state, PlatformRenderer* renderer) {
  UseGeneratedData();
  for (auto _ : state) {
    AssetFactory factory(renderer);
    auto start = std::chrono::steady_clock::now();
    factory.RequestLoad();
    // The loader hands its texture work to the main thread, which runs it between frames.
    while (!factory.IsAssetLoaded(0, AssetFactory::kRecordCount - 1)) {
      if (renderer) renderer->FlushQueuedWork();
      std::this_thread::yield();
    }
    if (renderer) renderer->FlushQueuedWork();
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    factory.Shutdown();
    if (renderer) renderer->FlushQueuedWork();
  }
}

void BM_LoadAllRecords(benchmark::State& state) {
  UseGeneratedData();
  PlatformRenderer* renderer = BenchRenderer();
  state.SetLabel(renderer ? "textures made" : "no renderer could be made: no textures");
  LoadPass(state, renderer);
}

void BM_LoadAllRecordsNoRenderer(benchmark::State& state) { LoadPass(state, nullptr); }

void BM_ReadAndInflateSameFiles(benchmark::State& state) {
  UseGeneratedData();
  std::vector<std::string> files = RecordFiles();
  u64 bytes = 0;
  for (auto _ : state) {
    for (const std::string& name : files) {
      void* data = nullptr;
      u32 size = 0;
      if (PlatformFileIO::ReadWholeFileA(name.c_str(), &data, &size, u32(MemTag::Default)) != 0) continue;
      bytes += size;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".baf") == 0 && size > FlashFormat::kFilePrefixSize) {
        const u8* p = static_cast<const u8*>(data);
        u32 inflatedSize = u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
        void* inflated = MemAlloc(inflatedSize ? inflatedSize : 1);
        u32 length = inflatedSize;
        if (!inflated || PlatformCompression::Uncompress(p + FlashFormat::kFilePrefixSize,
                                                         size - FlashFormat::kFilePrefixSize, inflated, &length) != 0)
          state.SkipWithError("an animation file does not inflate");
        benchmark::DoNotOptimize(length);
        MemFree(inflated);
      }
      PlatformFileIO::FreeFileData(data);
    }
  }
  state.SetBytesProcessed(i64(bytes));
}

}  // namespace

BENCHMARK(BM_LoadAllRecords)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadAllRecordsNoRenderer)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadAndInflateSameFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);
