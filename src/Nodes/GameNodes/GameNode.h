// The running game as its level objects see it: the object update and render lists, the registry of
// networked objects by id, network serials, the game's own random numbers, object-against-object
// sweeps, emptying a level, and the factory that turns a level's spawner blocks into objects.
#pragma once
#include "Core/Random.h"
#include "Core/Types.h"
#include "Nodes/GameNodes/GameObjTypes.h"
#include "Nodes/GameNodes/NetRecords.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"

class GameObjNode;
class LivePlayerNode;
struct GameSetup;

class GameNode : public ObjectNode {
 public:
  static constexpr u32 kPlayerSlots = 20;
  // A render priority of 6 keeps an object out of the game node's render list: someone else draws it
  // or nothing does.
  static constexpr i32 kNoRenderPriority = 6;
  // The registry grows by this many pairs at a time and never shrinks while the level lives.
  static constexpr u32 kRegistryGrowth = 32;
  // Frames the game ignores input after an unpause that reset the input.
  static constexpr u32 kUnpauseInputCooldown = 10;

  GameNode(PlatformRenderer* renderer, SessionNode* session, GameSetup* setup);
  ~GameNode() override;

  // Steps every node of the object update list / draws every node of the object render list, in
  // ascending priority.
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override { return 0; }

  // The five pointers every object constructor takes; the game node itself is the last.
  ObjectContext Context();
  PlatformRenderer* GetRenderer() const { return m_Renderer; }
  SessionNode* GetSession() const { return m_Session; }
  GameSetup* GetSetup() const { return m_Setup; }
  MapNode* GetMap() const { return m_Map; }
  GameCameraNode* GetCameraView() const { return m_CameraView; }
  // The game node owns the map and the camera view and deletes them with itself.
  void SetMap(MapNode* map) { m_Map = map; }
  void SetCameraView(GameCameraNode* camera) { m_CameraView = camera; }
  // Offline there is only this machine, which decides everything.
  bool IsHost() const;

  // ---- lists and registry ----
  void AddNode(ObjectNode* node, i32 updatePriority, i32 renderPriority);
  void RemoveNode(ObjectNode* node);
  // 0 once the object is listed and registered under its id. 1 when the id is taken already, when
  // its serial is not one the allocator hands out (exhaustion gives 65535), or when the registry
  // cannot grow: the object is then neither listed nor registered.
  u32 RegisterObject(GameObjNode* object, i32 updatePriority, i32 renderPriority);
  // Removes the object's pair (only that object's: a refused object with the same id leaves the
  // registered one alone) and takes the object out of both lists.
  void UnregisterObject(GameObjNode* object);
  GameObjNode* FindObjectById(u32 id) const;
  bool IsObjectRegistered(GameObjNode* object) const;
  // From registry position *cursor, the next object whose type is typeFilter (kAnyObjectType matches
  // all): 0 with *out set and *cursor past it, or 4 at the end with *cursor at the count.
  u32 NextObject(u32* cursor, GameObjNode** out, i32 typeFilter) const;
  u32 RegisteredCount() const { return m_RegistryCount; }
  u32 RegistryCapacity() const { return m_RegistryCapacity; }
  PriorityList& ObjectUpdateList() { return m_UpdateObjects; }
  PriorityList& ObjectRenderList() { return m_RenderObjects; }

  // ---- network serials ----
  // A free serial 0..4095, handed out round-robin so a freed one is not reused at once; 65535 when
  // all are in use.
  u16 AllocNetSerial();
  // Serials of 4096 and above (65535 among them) are ignored.
  void FreeNetSerial(u16 serial);
  bool IsNetSerialInUse(u16 serial) const { return serial < kNetSerialCount && m_SerialInUse[serial] != 0; }
  u32 NetSerialCursor() const { return m_SerialCursor; }
  // A fresh serial with this machine's peer index. An exhausted allocator yields an id with serial
  // 65535, which RegisterObject refuses.
  u32 NewLocalObjectId();

  // ---- random numbers of the game ----
  MersenneTwister& Random() { return m_Random; }
  u32 Rand();
  u32 RandBool();
  // lo when lo equals hi, else lo + next mod (hi - lo + 1) computed unsigned: both ends included.
  i32 RandInt(i32 lo, i32 hi);
  f32 RandFloat01();
  f32 RandFloat(f32 lo, f32 hi);

  // ---- object queries ----
  // The mover spans [x0, x1] and its edge, at *y, is checked against the boxes of the registered
  // objects whose category shares a bit with mask; positive is a move towards larger map y. A
  // blocking object stops the edge at its face (kept on limit's side); coins and flying gems are
  // offered to a player instead of blocking. Returns the last blocker (null: *y untouched).
  GameObjNode* SweepObjectsVertical(f32 x0, f32 x1, f32 limit, f32* y, bool positive, GameObjNode* self, u32 mask);
  GameObjNode* SweepObjectsHorizontal(f32 y0, f32 y1, f32 limit, f32* x, bool positive, GameObjNode* self, u32 mask);
  bool IsCellFreeOfObjects(i32 column, i32 row, u32 mask);
  GameObjNode* FindNearestSawblade(f32 x, f32 y);

  // ---- emptying a level ----
  // Ends a level for good (the destructor runs it too): empties the player table, tells the object
  // update list that the level is cleared, then deletes every registered object but the map and the
  // game's own records, which the game node keeps (and deletes itself).
  void ClearLevelObjects();
  // Between levels: tells the object update list to delete itself, then deletes what is left but
  // the map, human players and, outside a story game, computer players.
  void DeleteLevelObjects();

  // ---- level-object factory ----
  // The object of a spawner block, made with the game's context at cell position (x, y): null for a
  // type no spawner makes, when memory is short, or when the object could not register.
  GameObjNode* SpawnLevelObject(u32 type, f32 x, f32 y, i32 variant);

  // ---- players ----
  LivePlayerNode* GetPlayerNode(u32 slot) const { return slot < kPlayerSlots ? m_Players[slot] : nullptr; }
  void SetPlayerNode(u32 slot, LivePlayerNode* player) {
    if (slot < kPlayerSlots) m_Players[slot] = player;
  }
  void ClearPlayerNode(u32 slot) { SetPlayerNode(slot, nullptr); }
  bool LocalPlayersCreated() const { return m_LocalPlayersCreated != 0; }
  void SetLocalPlayersCreated(bool created) { m_LocalPlayersCreated = created ? 1 : 0; }

  // ---- level clock and the level-flow operations the trigger scripts call ----
  // Seconds of the running level; negative before the level runs.
  f32 GetLevelClock() const { return m_LevelClock; }
  void SetLevelClock(f32 seconds) { m_LevelClock = seconds; }
  // Plays the narrator line named by the text up to its first white space (at most 199 characters),
  // at least a second after the last line.
  virtual void QueueSoundMsg(const char* name);
  // Plays the named clip on the level's foreground pieces (layer 0) or its backdrop (layer 1).
  virtual void QueueGameSignal(u8 layer, const char* name) {}
  // Raises the level's game signal (1 to 4).
  virtual void PlayCinematic(i32 id) {}
  // Has the map empty the four-connected region of like blocks at the cell.
  virtual void FloodClearAt(u32 column, u32 row) {}

  // ---- round start and kind of game ----
  // 2 while the game runs; other values while the countdown before a round shows.
  virtual i32 GetCountdown() const { return 2; }
  // True for a test game started from the level editor.
  virtual bool IsEditorTest() const { return false; }

  // ---- pausing ----
  // Stores the flag. With resetInput the input states are rolled, so nothing pressed before counts,
  // and unpausing starts a 10-frame wait before the game reads input again.
  void SetPaused(bool paused, bool resetInput);
  bool IsPaused() const { return m_Paused; }
  u32 GetInputCooldown() const { return m_InputCooldown; }

 private:
  struct RegistryPair {
    u32 id;
    GameObjNode* object;
  };

  // Position of the first pair with the id, or -1.
  i32 FindPairIndex(u32 id) const;
  i32 FindPairIndexOf(GameObjNode* object) const;
  void RemovePairAt(u32 index);
  bool GrowRegistry();
  void FreeRegistry();
  // Takes a registered object out of the registry and the lists, then deletes it: the next scan sees
  // the registry changed whatever its destructor does.
  void DeleteRegisteredAt(u32 index);
  void SendToUpdateList(int event);
  void DeleteListedNodes(PriorityList& list);
  template <bool Vertical>
  GameObjNode* SweepObjects(f32 a0, f32 a1, f32 limit, f32* pos, bool positive, GameObjNode* self, u32 mask);

  PlatformRenderer* m_Renderer = nullptr;
  SessionNode* m_Session = nullptr;
  MapNode* m_Map = nullptr;
  GameCameraNode* m_CameraView = nullptr;
  GameSetup* m_Setup = nullptr;

  PriorityList m_UpdateObjects;
  PriorityList m_RenderObjects;
  u32 m_RegistryCount = 0;
  RegistryPair* m_Registry = nullptr;
  u32 m_RegistryCapacity = 0;
  u32 m_LocalPlayersCreated = 0;

  LivePlayerNode* m_Players[kPlayerSlots] = {};
  u32 m_SerialCursor = 0;
  u16 m_SerialInUse[kNetSerialCount] = {};
  MersenneTwister m_Random;
  f32 m_LevelClock = 0;
  bool m_Paused = false;
  u32 m_InputCooldown = 0;
};
