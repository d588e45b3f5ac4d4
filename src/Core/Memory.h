// The program's allocator: one fixed-size heap per registered thread slot, served without locks,
// with memory tags under which each heap counts its live blocks and bytes.
//
// What comes from here: the objects of the game's own classes (nodes, pieces, loaded file buffers:
// classes with operator new/delete over MemAlloc/MemFree, see HeapObject) and the buffers the game
// asks for with MemAlloc. What does not: the standard library's containers and strings and every
// third-party library (SDL, OpenGL, OpenAL, FFmpeg, zlib, ...) keep the system allocator, because
// they allocate and free on whatever thread they like and must not be refused for lack of a slot.
//
// Registering a thread: a thread calls SetThreadSlot(slot, CurrentThreadId()) itself, before its
// first allocation. Slot 0 is the main thread, 1 the asset loader, 2 the audio worker. A test that
// makes game objects calls SetThreadSlot(0, CurrentThreadId()) from its SetUp (gtest runs the tests
// on the main thread); a worker thread that a test starts registers its own slot first thing. One
// live thread per slot: two threads sharing a slot would share a heap that has no lock.
// An unregistered thread gets null from MemAlloc (and so from `new` of those classes).
#pragma once
#include <cstddef>

#include "Core/Types.h"

// The allocation tags, ids 0 to 106. Tag 1 (Default) is the one every block is counted under.
enum class MemTag : u32 {
  Null = 0, Default, GameInit, AllocatorMemory, AudioMgr, AudioBuffer, LocalSessionNode, LiveSessionNode,
  PlatformContent, PlatformDashboard, PlatformFileIO, PlatformInputMgr, PlatformLeaderboard,
  PlatformLiveSession, PlatformLocalSession, PlatformLogo, PlatformRenderer, PlatformScreenFont,
  PlatformFlashFont, PlatformSearch,
  CampaignArenaMenuNode = 21, CoopVersusMenuNode, DifficultyMenuNode, EditorLoadMenuNode,
  EditorParamMenuNode, EditorPauseMenuNode, FeaturesMenuNode, GameSaveMenuNode, HelpMenuNode,
  HomeButtonMenuNode, HostParamsMenuNode, LeaderboardMenuNode, LevelOrderMenuNode, LiveLobbyMenuNode,
  LiveMenuNode, LivePauseMenuNode, LocalPauseMenuNode, LocalMenuNode, ModeMenuNode, PlayerMenuNode,
  PrimaryMenuNode, ScoreboardMenuNode, SearchMenuNode, TitleMenuNode, UserLevelsMenuNode, UGCMenuNode,
  PlaylistMenuNode, HowToPlayMenuNode, DemoGameNode, CameraNode, LevelEditorNode, MainGameNode, MapNode,
  FlashObject, CurtainMgrNode, PerformanceMgrNode, MapPieces, AcidBubbleNode, AIDucklingNode,
  AIFighterNode, AIMonsterNode, AISandwichNode, AISawbladeNode, AuraNode, BadGuyNode, BallSpawnerNode,
  BlobBossNode, BoatNode, BoomerangNode, BulletNode, CatUFONode, ColorpuffFXNode, DartNode,
  DodgeballNode, FeatherNode, FireballNode, FireTrailNode, FlyingGemNode, ForceballNode, FrisbeeNode,
  GameBallNode, GemCatNode, GemNode, GoldCoinNode, GoldFloaterNode, GoldSafeNode, GoldTrailNode,
  GrenadeNode, HorseNode, IceballNode, JetLaunchNode, LaserNode, LaserHitNode, LivePlayerNode,
  PaperAirplaneNode, PDAGuyNode, RollingRockNode, SideFloaterNode, SmackFXNode, SoulNode,
  SoulSparkleNode, SpikeNode, StoreDoorGuardNode, TurretNode, WallHuggerNode, WonderWozzleNode,
  Max  // 107
};
static_assert(static_cast<u32>(MemTag::WonderWozzleNode) == 106 && static_cast<u32>(MemTag::Max) == 107);

constexpr u32 kMemTagCount = 107;
constexpr u32 kThreadSlotCount = 8;
constexpr u64 kNoThread = ~u64(0);  // an empty entry of the thread-slot table

// One heap: a single block of memory whose blocks tile it without gaps. Every block is a 32-byte
// header followed by its payload; payloads are 32-byte aligned. A block freed merges at once with a
// free neighbour, so no two free blocks lie side by side. A request takes the lowest-addressed free
// block that holds it (first fit, as a walk of the free blocks in address order would), and what is
// left of that block past the request stays free after it. The free blocks are found through an
// index beside the arena (about 2% of its size, from the system, touched only where blocks are):
// for every 128 bytes of address space the size in 32-byte units of the free block that starts
// there (there is one at most), and per 64 of those, up to one root, the largest; a search goes
// down from the lowest addresses to the first entry that holds the request, a few cache lines in
// all. Entries stop at 255 units, so requests of more than 254 units go through a second index of
// the free blocks of 255 units or more, with bounds on their sizes per 2 KB and per 16 of those.
class HeapArena {
 public:
  static constexpr u32 kHeaderSize = 32;
  static constexpr u32 kAlignment = 32;  // the only alignment the arenas use

  struct TagStats {
    u32 count = 0;  // live blocks
    u32 bytes = 0;  // their payload sizes
  };

  // An empty arena that gets its memory later through Init.
  constexpr HeapArena() {}
  // Size 0 and no buffer make an empty arena; otherwise as Init.
  HeapArena(u32 size, void* buffer, u32 alignment);
  ~HeapArena();
  HeapArena(const HeapArena&) = delete;
  HeapArena& operator=(const HeapArena&) = delete;

  // Releases an earlier system block, lays the arena in `buffer` (which must hold size + 31 bytes,
  // since the start is rounded up to the alignment) or in a new system block, and resets it.
  // False when the system has no memory or the alignment is not 32.
  [[nodiscard]] bool Init(u32 size, void* buffer, u32 alignment);
  // The whole arena becomes one free block; the statistics are cleared; the current tag is Default.
  void Reset();
  // A 32-byte aligned block of at least `size` bytes (at least 1), or null when none is large enough.
  [[nodiscard]] void* Alloc(u32 size);
  // Returns a block. Ignored unless the pointer is the payload of a block of this arena in use.
  void Free(void* pointer);

  bool IsReady() const { return m_Ready != 0; }
  u32 Size() const { return m_Size; }
  const u8* Base() const { return m_Base; }
  bool Contains(const void* pointer) const;
  u32 CurrentTag() const { return m_CurrentTag; }
  // The live blocks and their payload bytes under a tag (all of them are under the current tag),
  // counted from the index when asked: a walk of the index, not for every frame.
  TagStats Stats(u32 tag) const;

  // Inspection for tests and reports: the free blocks in address order (payload sizes), and a walk
  // that checks every rule of the heap (tiling, links, no two free neighbours, the index's bits and
  // sizes). These walk the whole arena; they are not for the frame loop.
  u32 FreeBlockCount() const;
  u32 LargestFreeBlock() const;
  // The payload size of the block whose payload is `pointer` (in use or not), 0 when none.
  u32 BlockSize(const void* pointer) const;
  bool CheckHeap() const;

 private:
  struct Block;
  static const Block kInUse;
  static constexpr u32 kMaxLevels = 10;
  void InsertFree(Block* b);
  // Takes a free block found for `need` bytes: splits it when the rest makes a block, counts it.
  void* Take(Block* b, u32 unit, u32 need);
  void* AllocSlow(u32 size);
  // With whether each neighbour is free (a missing one is not).
  void FreeMerge(Block* b, u32 size, bool beforeFree, bool afterFree);
  // Alloc and Free as MemAlloc and MemFree run them: the common case inline, the rest out of line.
  void* AllocInline(u32 size);
  void FreeInline(void* pointer);
  friend void* MemAlloc(u32 size);
  friend void MemFree(void* pointer);
  u32 UnitOf(const Block* b) const;
  Block* BlockAt(u32 unit) const;
  [[nodiscard]] bool MakeIndex();
  void ReleaseMemory();
  void FitRaise(u32 cell, u32 value);
  u32 FitFind(u32 units);
  u32 FreeUnitInCell(u32 cell) const;
  void Raise(u32 chunk, u32 size);
  Block* FindFirstFitLarge(u32 need);
  Block* FindLargeIn(u32 level, u32 index, u32 need);

  u8 m_Ready = 0;
  void* m_SystemBlock = nullptr;
  u8* m_Base = nullptr;
  u8* m_End = nullptr;
  u32 m_Size = 0;
  u32 m_CurrentTag = 1;
  u32 m_Alignment = kAlignment;
  // The index: one bit per 32-byte unit where a block in use starts (only such a pointer is freed)
  // and one where a free block starts.
  u64* m_UsedBits = nullptr;
  u64* m_FreeBits = nullptr;
  // The fit index: one byte per 4 units (a cell), the units of the free block starting in it (255
  // for 255 or more, 0 for none), then per 64 entries of the level below (one cache line) at least
  // their largest, up to one root.
  u8* m_Fit = nullptr;
  void* m_FitMemory = nullptr;  // what m_Fit was allocated as (m_Fit is its first cache line)
  u32 m_FitEntries = 0;
  u32 m_FitLevels = 0;
  u32 m_FitStart[kMaxLevels] = {};
  u8* m_FitLevel[kMaxLevels] = {};  // where each level starts
  // The large index: at least the largest free payload of 255 units or more per 64 units (a chunk,
  // level 0) and per 16 nodes of the level below (one cache line), up to one root. Raised when a
  // block grows or appears, set right by a search that finds less than an entry promised.
  u32* m_Max = nullptr;
  u32 m_Chunks = 0;
  u32 m_MaxEntries = 0;
  u32 m_Levels = 0;
  u32 m_LevelStart[kMaxLevels] = {};
  u32 m_LevelCount[kMaxLevels] = {};
  bool m_IndexClear = false;  // the index was just made, all zeros
};

// The calling thread's id as the slot table stores it (never kNoThread).
u64 CurrentThreadId();
// Records the thread in the slot (0..7). Called once by the thread itself before it allocates.
void SetThreadSlot(u32 slot, u64 threadId);
// The calling thread's slot, or -1 when it has none.
i32 CurrentThreadSlot();
// The arena of a slot (for statistics and tests); null for a slot number out of range.
HeapArena* ThreadArena(u32 slot);
// The fixed arena size of a slot: 32 MB, 96 MB, 6 MB, 4 KB, 4 KB, 0, 0, 0.
u32 ThreadArenaSize(u32 slot);

// A block from the calling thread's arena (made on first use), or null when the thread has no slot
// or its arena has no free block large enough. The memory is not cleared.
[[nodiscard]] void* MemAlloc(u32 size);
// Returns a block to the calling thread's arena; ignored for a thread without a slot, for null and
// for a pointer outside that thread's arena (a block of another thread stays in use).
void MemFree(void* pointer);
// With flag 0 makes sure the calling thread's arena has its memory. The tag itself is not recorded:
// every block is counted under Default.
void PushMemTag(u32 tag, u32 flag = 0);
inline void PushMemTag(MemTag tag, u32 flag = 0) { PushMemTag(static_cast<u32>(tag), flag); }
// With flag 0 logs an error for a thread without a slot; nothing else.
void PopMemTag(u32 flag = 0);

// Base of the game's own classes whose objects live in the allocating thread's arena. The
// allocation functions are noexcept, so `new` yields null (and runs no constructor) when the
// arena refuses; callers test the result.
struct HeapObject {
  static void* operator new(std::size_t size) noexcept;
  static void* operator new[](std::size_t size) noexcept;
  static void operator delete(void* pointer) noexcept;
  static void operator delete[](void* pointer) noexcept;
};
