// The registry of the program's assets: 276 numbered records (AssetRegistry.inc), each holding a
// shared template built from one file by a loader thread of its own, in index order, once the title
// menu asks for them. Screens ask whether a record has loaded, then use the shared template (Get...)
// or take an own copy of it (Create...). For the length of one game, named records can be given
// other templates loaded from other files (overrides). At shutdown the loader thread releases every
// default template.
#pragma once
#include <atomic>

#include "Core/Platform/PlatformThreads.h"
#include "Core/Clock.h"
#include "Core/Types.h"

class PlatformRenderer;
class PlatformContent;
class AssetFactory;
#define ASSET_RECORD(index, Name, file, kind, Type, access) class Type;
#define ASSET_RESERVED(index)
#include "Pieces/AssetRegistry.inc"

// The load function of a record: builds the object from the file into slot[variant]; false when
// no object was allocated or its file did not load.
using AssetLoadFn = bool (*)(AssetFactory* factory, const char* file);
// Destroys a record's object and frees its memory.
using AssetReleaseFn = void (*)(void* object);

struct AssetRecord {
  void* slot[2] = {nullptr, nullptr};  // 0 the default template, 1 the override template
  AssetLoadFn load = nullptr;
  AssetReleaseFn release = nullptr;
  char name[32] = {};
};

class AssetFactory {
 public:
  static constexpr u32 kRecordCount = 276;
  static constexpr u32 kLastFrontEndRecord = 43;
  static constexpr u32 kVariantDefault = 0;
  static constexpr u32 kVariantOverride = 1;

  // Creates the lock, the two semaphores and the loader thread (one step below normal priority).
  // With startSuspended the thread waits for Resume (tests use it to order requests exactly).
  explicit AssetFactory(PlatformRenderer* renderer, bool startSuspended = false);
  // Not used by the program, which keeps its factory to the end: ends the loader thread after a
  // Shutdown (or releases what it loaded) so that a test can make another factory.
  ~AssetFactory();
  AssetFactory(const AssetFactory&) = delete;
  AssetFactory& operator=(const AssetFactory&) = delete;

  // False when the lock, a semaphore or the thread could not be made: nothing would ever load and
  // Shutdown would wait for ever, so the start-up fails instead.
  bool IsRunning() const { return m_Running; }
  void Resume();

  // Asks for the load pass. The request semaphore holds at most one count: a request made while
  // another is still pending is lost (false).
  bool RequestLoad();
  // True when slot[variant] of the record is filled. Records load in index order, so a loaded
  // record also tells that every lower index has been processed. False for a number outside the
  // table, a reserved number or a variant other than 0 and 1.
  bool IsAssetLoaded(u32 variant, u32 index) const;
  // Hands the release of every default template to the loader thread and waits until it is done
  // (also for the rest of a load pass that is still running). Returns at once without a thread.
  void Shutdown();

  // Applies the override text of a playlist store: pairs of words (record name, file name); null
  // goes back to the default variant. Defined beside the store (Online/AssetOverrides.cpp), which
  // the factory does not see.
  void LoadOverrides(const PlatformContent* content);
  // The same for the bytes of an override text (null or empty: back to the default variant).
  void LoadOverrideText(const u8* bytes, u32 size);
  // Loads the file into the override slot of every record with that name. Names and files of
  // anything but letters, digits and underscores are refused, so no text can name another path.
  void LoadOverride(const char* name, const char* file);
  // Releases every override template and rebinds the class-wide clip ids from the defaults.
  void UnloadOverrides();

  // The loader thread's body.
  static u32 LoaderThread(void* factory);

  PlatformRenderer* GetRenderer() const { return m_Renderer; }
  u32 GetVariant() const { return m_Variant; }
  // How many load passes have started (tests).
  u32 LoadPassCount() const;
  // True from a load request until the pass it asked for has ended.
  bool IsLoading() const { return m_LoadPassesDone < m_LoadRequests; }
  // The record's name once the loader has reached it ("" before, and for a bad index).
  const char* GetRecordName(u32 index) const;
  // The template Get would return for the record, whatever its accessors (null before it loads).
  void* GetTemplate(u32 index) const;

  // Stores a finished object in slot[variant] of the record (the load functions call it).
  void StoreTemplate(u32 index, void* object);

  // The record family: LoadX builds record X, GetX returns its shared template (the override when
  // one is set), CreateX an own copy made from that template (null when it has not loaded or there
  // is no memory); the caller deletes a copy before the template goes.
#define ASSET_ACCESS_None(Name, Type)
#define ASSET_ACCESS_Get(Name, Type) Type* Get##Name() const;
#define ASSET_ACCESS_Create(Name, Type) [[nodiscard]] Type* Create##Name() const;
#define ASSET_ACCESS_GetCreate(Name, Type) ASSET_ACCESS_Get(Name, Type) ASSET_ACCESS_Create(Name, Type)
#define ASSET_RECORD(index, Name, file, kind, Type, access)            \
  static bool Load##Name(AssetFactory* factory, const char* fileName); \
  ASSET_ACCESS_##access(Name, Type)
#define ASSET_RESERVED(index)
#include "Pieces/AssetRegistry.inc"
#undef ASSET_ACCESS_None
#undef ASSET_ACCESS_Get
#undef ASSET_ACCESS_Create
#undef ASSET_ACCESS_GetCreate

 private:
  void LoadPass();
  void UnloadPass();
  void LogPassTime(const char* format) const;

  PlatformRenderer* m_Renderer = nullptr;
  u32 m_Variant = kVariantDefault;

  AssetRecord m_Records[kRecordCount];
  std::atomic<bool> m_Unload{false};
  std::atomic<bool> m_Quit{false};  // only the destructor sets it
  bool m_Running = false;
  std::atomic<u32> m_LoadPasses{0};
  std::atomic<u32> m_LoadRequests{0};
  std::atomic<u32> m_LoadPassesDone{0};
  Stopwatch m_OwnClock;  // times the passes when the program's clock does not exist (tests)
  PlatformSemaphore m_RequestSemaphore;
  PlatformSemaphore m_DoneSemaphore;
  PlatformThread m_Thread;
  mutable PlatformCriticalSection m_Lock;
};

extern AssetFactory* g_AssetFactory;
