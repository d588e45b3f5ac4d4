/*
 * Builds, keeps and releases shared asset objects, one set of slots per numbered record. The
 * registry list is expanded twice here, first into typed load and access functions, then into
 * kRecordTable, which the loader thread walks. Requests reach that thread through
 * m_RequestSemaphore, and two flags decide whether it loads, unloads or ends. Load functions hand
 * their objects to StoreTemplate, GetTemplate picks override or default, and the accessors cast or
 * copy the result. Slot pointers are exchanged under m_Lock, while objects are released outside
 * it.
 */
#include "Pieces/AssetFactory.h"

#include <array>
#include <cstring>
#include <type_traits>

#include "Core/GameMain.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Pieces/AssetRegistry.h"
#include "Pieces/FlashObject.h"
#include "Pieces/RegistryPieces.h"

AssetFactory* g_AssetFactory = nullptr;

namespace {
constexpr u32 kLoaderThreadSlot = 1;
// Longer words are cut to 63 characters; the buffers in LoadOverrideText have one byte more for
// the terminator.
constexpr u32 kOverrideWordMax = 63;

// Rebinds a class's clip ids from a loaded template (after an override has replaced them).
using AssetRebindFn = void (*)(void* object);

// The constant row of a record. LoadPass copies name, load and release into the AssetRecord when
// it reaches the index; file and rebind are read from here.
struct RecordFns {
  const char* name;
  const char* file;
  AssetLoadFn load;
  AssetReleaseFn release;
  AssetRebindFn rebind;
};

// How each kind of record builds its object from its file.
template <typename T>
bool LoadObject(T& object, PlatformRenderer* renderer, const char* file) {
  // A GameDataFile is judged by whether it holds data afterwards; the other types report success
  // by returning 0.
  if constexpr (std::is_same_v<T, GameDataFile>) {
    object.Load(renderer, file);
    return object.Data() != nullptr;
  } else {
    return object.Load(renderer, file) == 0;
  }
}

// Every record's object lives in the allocating thread's heap (its class is a HeapObject), so
// new yields null when the heap is full and delete returns the block to that heap.
template <typename T>
void ReleaseObject(void* object) {
  delete static_cast<T*>(object);
}

template <typename T>
void RebindClasswide(void* object) {
  // Decided at compile time: a class's own Rebind wins over its kClipSet, and for a class with
  // neither the function does nothing.
  if constexpr (requires(const T& t) { T::Rebind(t); }) {
    T::Rebind(*static_cast<const T*>(object));
  } else if constexpr (requires { T::kClipSet; }) {
    RebindPieceClips(*static_cast<const T*>(object), T::kClipSet);
  }
}

template <typename T>
bool LoadRecord(AssetFactory* factory, u32 index, const char* file) {
  static_assert(std::is_base_of_v<HeapObject, T>, "record objects live in the thread heaps");
  T* object = new T();
  if (!object) return false;  // the slot stays empty and the record never reads as loaded
  bool loaded = LoadObject(*object, factory->GetRenderer(), file);
  // Stored even when the file failed, so the factory owns the object either way and can release it
  // later.
  factory->StoreTemplate(index, object);
  return loaded;
}

template <typename T>
T* CreateCopy(void* from) {
  return from ? new T(*static_cast<const T*>(from)) : nullptr;
}

bool IsWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The word menu_2 passes; menu.2, a/b and an empty word do not.
bool IsPlainWord(const char* word) {
  if (!word || !*word) return false;
  for (const char* p = word; *p; ++p)
    if (!IsWordByte(*p)) return false;
  return true;
}

bool IsOverrideSpace(u8 c) { return c == 9 || c == 10 || c == 13 || c == 32; }
}  // namespace

// ---- The record family, from the registry table ----

#define ASSET_ACCESS_None(index, Name, Type)
// The cast from void* has no check at run time. It holds because ASSET_RECORD below gives the same
// index and Type to LoadRecord.
#define ASSET_ACCESS_Get(index, Name, Type) \
  Type* AssetFactory::Get##Name() const { return static_cast<Type*>(GetTemplate(index)); }
#define ASSET_ACCESS_Create(index, Name, Type) \
  Type* AssetFactory::Create##Name() const { return CreateCopy<Type>(GetTemplate(index)); }
#define ASSET_ACCESS_GetCreate(index, Name, Type) \
  ASSET_ACCESS_Get(index, Name, Type) ASSET_ACCESS_Create(index, Name, Type)
#define ASSET_RECORD(index, Name, file, kind, Type, access)                    \
  bool AssetFactory::Load##Name(AssetFactory* factory, const char* fileName) { \
    return LoadRecord<Type>(factory, index, fileName);                         \
  }                                                                            \
  ASSET_ACCESS_##access(index, Name, Type)
#define ASSET_RESERVED(index)
#include "Pieces/AssetRegistry.inc"

namespace {
constexpr RecordFns kEmptyFns = {nullptr, nullptr, nullptr, nullptr, nullptr};

// Rows start empty and only ASSET_RECORD entries fill theirs, so a reserved index keeps a null
// load function, which LoadPass tests before touching the record.
constexpr auto MakeRecordFns() {
  std::array<RecordFns, AssetFactory::kRecordCount> fns{};
  for (auto& f : fns) f = kEmptyFns;
#define ASSET_RECORD(index, Name, file, kind, Type, access) \
  fns[index] = {#Name, file, &AssetFactory::Load##Name, &ReleaseObject<Type>, &RebindClasswide<Type>};
#define ASSET_RESERVED(index)
#include "Pieces/AssetRegistry.inc"
  return fns;
}
constexpr std::array<RecordFns, AssetFactory::kRecordCount> kRecordTable = MakeRecordFns();
}  // namespace

// ---- Construction, requests and shutdown ----

AssetFactory::AssetFactory(PlatformRenderer* renderer, bool startSuspended) : m_Renderer(renderer) {
  m_OwnClock.Start();
  m_Lock.Init();
  m_RequestSemaphore.Create(1);
  m_DoneSemaphore.Create(1);
  bool threadMade = m_Thread.Create(&AssetFactory::LoaderThread, this);
  m_Running = m_Lock.IsReady() && m_RequestSemaphore.IsCreated() && m_DoneSemaphore.IsCreated() && threadMade;
  if (!m_Running) {
    LogError("The asset loader could not be started\n");
    return;
  }
  // The thread does not run until Resume, so its priority is in place before it starts work.
  m_Thread.SetPriority(kThreadPriorityBelowNormal);
  if (!startSuspended) m_Thread.Resume();
}

AssetFactory::~AssetFactory() {
  // Overrides go first, while the default templates that UnloadOverrides rebinds from still exist;
  // Shutdown releases those.
  UnloadOverrides();
  if (!m_Running) return;
  if (!m_Unload) Shutdown();
  // Set before the semaphore is released, so the loader sees it on waking. LoaderThread tests
  // m_Quit ahead of m_Unload, which is still set from Shutdown; in the other order it would unload
  // again, go back to waiting, and Join would not return.
  m_Quit = true;
  m_RequestSemaphore.Release(1);
  m_Thread.Join();
  if (g_AssetFactory == this) g_AssetFactory = nullptr;
}

void AssetFactory::Resume() {
  if (m_Running) m_Thread.Resume();
}

bool AssetFactory::RequestLoad() {
  // Counted before the release because the loader may wake and finish the pass at once, and
  // IsLoading compares the two counters. A refused release takes the count back, since no pass
  // will answer it.
  ++m_LoadRequests;
  if (m_RequestSemaphore.Release(1)) return true;
  --m_LoadRequests;
  return false;
}

bool AssetFactory::IsAssetLoaded(u32 variant, u32 index) const {
  if (variant > kVariantOverride || index >= kRecordCount) return false;
  m_Lock.Enter();
  bool loaded = m_Records[index].slot[variant] != nullptr;
  m_Lock.Leave();
  return loaded;
}

void AssetFactory::Shutdown() {
  if (!m_Running) return;
  m_Lock.Enter();
  m_Unload = true;
  m_Lock.Leave();
  // If a load request is still pending this release is refused, but the pending count wakes the
  // loader just as well, and with m_Unload set it unloads instead of loading.
  m_RequestSemaphore.Release(1);
  m_DoneSemaphore.Wait(true, 0);
}

u32 AssetFactory::LoadPassCount() const { return m_LoadPasses; }

const char* AssetFactory::GetRecordName(u32 index) const { return index < kRecordCount ? m_Records[index].name : ""; }

void* AssetFactory::GetTemplate(u32 index) const {
  if (index >= kRecordCount) return nullptr;
  const AssetRecord& record = m_Records[index];
  // With m_Variant 1, slots {A, null} give A and slots {A, B} give B, so a record without an
  // override still yields its default.
  return record.slot[m_Variant] ? record.slot[m_Variant] : record.slot[kVariantDefault];
}

void AssetFactory::StoreTemplate(u32 index, void* object) {
  if (index >= kRecordCount) return;
  AssetRecord& record = m_Records[index];
  m_Lock.Enter();
  void* replaced = record.slot[m_Variant];
  record.slot[m_Variant] = object;
  m_Lock.Leave();
  // A record named twice in one override text: the second object replaces the first, which no
  // copy can use yet (overrides load before the game takes any piece).
  if (replaced && replaced != object && m_Variant == kVariantOverride && record.release) record.release(replaced);
}

// ---- The loader thread ----

u32 AssetFactory::LoaderThread(void* argument) {
  AssetFactory* factory = static_cast<AssetFactory*>(argument);
  SetThreadSlot(kLoaderThreadSlot, CurrentThreadId());
  for (;;) {
    factory->m_RequestSemaphore.Wait(true, 0);
    if (factory->m_Quit) return 0;
    if (factory->m_Unload) {
      factory->UnloadPass();
      factory->m_DoneSemaphore.Release(1);
      continue;
    }
    factory->LoadPass();
  }
}

void AssetFactory::LogPassTime(const char* format) const {
  f64 seconds = ProgramClock ? ProgramClock->Elapsed() : m_OwnClock.Elapsed();
  LogDebug(format, seconds);
}

void AssetFactory::LoadPass() {
  ++m_LoadPasses;
  LogDebug("Starting load of Asset in AssetFactory\n");
  PushMemTag(MemTag::FlashObject);
  OpenTextFilePack();
  for (u32 index = 0; index < kRecordCount; ++index) {
    const RecordFns& fns = kRecordTable[index];
    AssetRecord& record = m_Records[index];
    if (fns.load) {
      std::strncpy(record.name, fns.name, sizeof(record.name) - 1);
      record.name[sizeof(record.name) - 1] = 0;
      // LoadOverride passes over a record until this is set, so an override reaches only records
      // the loader has got to.
      record.load = fns.load;
      record.release = fns.release;
      // A record already built by an earlier pass keeps its template: the main thread may use it.
      if (!IsAssetLoaded(kVariantDefault, index)) {
        // A false result has two causes, told apart by the slot: filled means the object exists
        // but its file failed, empty means the object could not be allocated.
        if (record.load(this, fns.file))
          LogDebug("Asset %u %s loaded\n", index, record.name);
        else if (IsAssetLoaded(kVariantDefault, index))
          LogError("Asset %u %s: file %s could not be loaded\n", index, record.name, fns.file);
        else
          LogError("Asset %u %s: no memory for its object\n", index, record.name);
      }
    }
    // Logged once indices 0 to 43 have been processed, whether or not each of them loaded.
    if (index == kLastFrontEndRecord) LogPassTime("Menu Assets loaded at %f secs\n");
  }
  LogPassTime("All Assets loaded at %f secs\n");
  CloseTextFilePack();
  ++m_LoadPassesDone;
}

void AssetFactory::UnloadPass() {
  for (u32 index = 0; index < kRecordCount; ++index) {
    AssetRecord& record = m_Records[index];
    if (!record.slot[kVariantDefault]) continue;
    // The slot is emptied before the object is destroyed, so IsAssetLoaded stops reporting it
    // first. Override slots are left to UnloadOverrides.
    m_Lock.Enter();
    void* object = record.slot[kVariantDefault];
    record.slot[kVariantDefault] = nullptr;
    m_Lock.Leave();
    if (record.release) record.release(object);
  }
  // Releasing the static piece's template leaves its class's animations; they go last.
  SecretPathPiece::ReleaseClassAnimations();
}

// ---- Overrides ----

void AssetFactory::LoadOverrideText(const u8* bytes, u32 size) {
  // Going back to the default leaves override objects in their slots; GetTemplate merely stops
  // choosing them.
  if (!bytes || size == 0) {
    m_Variant = kVariantDefault;
    return;
  }
  m_Variant = kVariantOverride;
  char name[kOverrideWordMax + 1];
  char file[kOverrideWordMax + 1];
  u32 nameLength = 0, fileLength = 0;
  bool nameDone = false, fileDone = false;
  // For the bytes "A x B y" the first space closes name A, the second closes file x and loads that
  // pair, the third closes name B, and the text ends with y still open. Leading or repeated
  // whitespace changes nothing, because a word needs at least one character to be closed.
  for (u32 i = 0; i < size; ++i) {
    u8 c = bytes[i];
    if (!IsOverrideSpace(c)) {
      if (!nameDone) {
        if (nameLength < kOverrideWordMax) name[nameLength++] = char(c);
      } else if (!fileDone && fileLength < kOverrideWordMax) {
        file[fileLength++] = char(c);
      }
      continue;
    }
    if (!nameDone && nameLength > 0) {
      name[nameLength] = 0;
      nameDone = true;
    } else if (!fileDone && fileLength > 0) {
      file[fileLength] = 0;
      fileDone = true;
    }
    if (fileDone) {
      LoadOverride(name, file);
      nameLength = fileLength = 0;
      nameDone = fileDone = false;
    }
  }
  // Loads a last pair that no whitespace follows, such as B and y above; a name with no file word
  // after it is dropped.
  if (nameDone && fileLength > 0) {
    file[fileLength] = 0;
    LoadOverride(name, file);
  }
}

void AssetFactory::LoadOverride(const char* name, const char* file) {
  if (!IsPlainWord(name) || !IsPlainWord(file)) {
    LogError("Refused overide of %s from file %s\n", name ? name : "", file ? file : "");
    return;
  }
  // Overrides always go to the override slot; the defaults belong to the loader thread.
  m_Variant = kVariantOverride;
  // The scan does not stop at a match, so records sharing a name each get their own object from
  // the file.
  for (u32 index = 0; index < kRecordCount; ++index) {
    AssetRecord& record = m_Records[index];
    if (!record.load || std::strncmp(record.name, name, sizeof(record.name)) != 0) continue;
    bool loaded = record.load(this, file);
    if (loaded && record.slot[kVariantOverride])
      LogDebug("Successfully loaded overide of %s\n", name);
    else
      LogError("Failed to load overide of %s from file %s\n", name, file);
  }
}

void AssetFactory::UnloadOverrides() {
  for (u32 index = 0; index < kRecordCount; ++index) {
    AssetRecord& record = m_Records[index];
    if (!record.slot[kVariantOverride]) continue;
    m_Lock.Enter();
    void* object = record.slot[kVariantOverride];
    // m_Variant stays as it is; with this slot empty GetTemplate falls back to the default.
    record.slot[kVariantOverride] = nullptr;
    m_Lock.Leave();
    if (record.release) record.release(object);
    // The override's load bound the class-wide clip ids to its own animation; take them back
    // from the default template.
    if (record.slot[kVariantDefault] && kRecordTable[index].rebind)
      kRecordTable[index].rebind(record.slot[kVariantDefault]);
  }
}
