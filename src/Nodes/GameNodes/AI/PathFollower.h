// The mix-in that lets a computer-driven character walk the block map like a player: it asks the
// map's searches for a path, steers its owner along it one frame at a time through the owner's press
// and jump callbacks, remembers cells where it got stuck so that later searches go round them, adds
// the cells moving hazards will cross to the next search, and rides side floaters. It never moves
// the body itself.
#pragma once
#include "Core/Types.h"
#include "Nodes/GameNodes/AI/PathHazards.h"
#include "Nodes/GameNodes/Map/MapNode.h"

class GameNode;
class GameObjNode;
class PlatformRenderer;
class SessionNode;
class GameCameraNode;

// The body state the owner hands the follower each frame.
struct PathMoverStatus {
  f32 x = 0;  // column with fraction
  f32 y = 0;  // row with fraction (the body's reference point)
  MapNode* map = nullptr;
  u32 stuckLimit = 0;  // frames on one target node before the path is dropped
  u8 wallLeft = 0;
  u8 wallRight = 0;
  u8 onGround = 0;
  u8 riding = 0;
  u8 mounted = 0;  // on a mount the row is read lower
};

// Steer bits of one frame.
enum PathSteer : u32 { kSteerJump = 1, kSteerDrop = 2, kSteerLeft = 4, kSteerRight = 8 };

// Floater sub-states.
enum PathFloaterState : u32 {
  kFloaterNone = 0,
  kFloaterApproach = 1,
  kFloaterBoard = 2,
  kFloaterRide = 3,
  kFloaterGetOff = 4,
};

class PathFollower {
 public:
  static constexpr u32 kMaxNodes = 256;
  static constexpr u32 kMaxAvoid = 50;
  // Requests counted before the avoid list ages.
  static constexpr u32 kAgeEveryRequests = 6;
  static constexpr u32 kMaxWallJumps = 5;
  static constexpr u32 kAvoidStuckMark = kPathMarkClosed;

  PathFollower();
  virtual ~PathFollower() = default;

  // The owner's side: steering, jumping, the end of a path and its world.
  virtual void RequestJump(i32 column, i32 row, u32 steer) = 0;
  virtual void PressLeft() = 0;
  virtual void PressRight() = 0;
  virtual void PressJump() = 0;
  virtual void HoldGrab(u32 direction) = 0;
  virtual void OnPathFinished() = 0;
  virtual MapNode* GetMap() = 0;
  virtual PlatformRenderer* GetRenderer() = 0;
  virtual SessionNode* GetSession() = 0;
  virtual GameCameraNode* GetView() = 0;
  virtual GameNode* GetGame() = 0;

  // Drops the path and its work values (the avoid list stays).
  void Reset();
  // From a start cell to a goal cell; the eleven mover words go to the map's search unchanged.
  void RequestPath(i32 startColumn, i32 startRow, u32 maxNodes, i32 goalColumn, i32 goalRow, u32 w0, u32 w1, u32 w2,
                   u32 w3, u32 w4, u32 w5, u32 w6, u32 w7, u32 w8, u32 w9, u32 w10);
  // The map's goal search from the start cell; its result flags go to m_SearchResult.
  void RequestSearch(i32 startColumn, i32 startRow, u32 maxNodes, u32 word1, u8 flag, u32 word2);
  // The map's directed search (direction 1 up, 2 down, 4 left, 8 right); true when a path was found.
  bool RequestPathTo(i32 startColumn, i32 startRow, u32 maxNodes, u32 direction, u32 goalKind, u32 w0, u32 w1, u32 w2,
                     u32 w3, u32 w4, u32 w5, u32 w6, u32 w7, u32 w8);
  // One frame of following; only while m_NodeCount is not 0.
  void FollowStep(const PathMoverStatus& status);
  // A cell where the mover got stuck, kept across searches.
  void AddAvoidCell(i32 column, i32 row, MapNode* map);
  // A cell for the next search only.
  void AddTempAvoidCell(i32 column, i32 row, u32 flags);

  // Open to the owners and the tests.
  PathNode m_Path[kMaxNodes];
  u32 m_NodeCount = 0;
  u32 m_CurNode = 0;
  u32 m_FramesOnNode = 0;
  u32 m_SearchResult = 0;
  u32 m_WallJumps = 0;
  u8 m_Airborne = 0;
  u32 m_FailedRequests = 0;
  u32 m_Steer = 0;
  PathAvoidCell m_Avoid[kMaxAvoid];
  u32 m_AvoidCount = 0;
  u32 m_AvoidTotal = 0;
  u32 m_RequestCount = 0;
  GameObjNode* m_Floater = nullptr;
  u32 m_FloaterId = 0xFFFFFFFFu;  // the ridden floater is found by its id each frame: it may be gone
  u32 m_FloaterState = kFloaterNone;

 protected:
  void AgeAvoidList();
  void CollectMovingHazards(i32 column, i32 row);
  static bool IsPassableLeft(MapNode* map, i32 column, i32 row);
  static bool IsPassableRight(MapNode* map, i32 column, i32 row);

 private:
  // Counting and ageing before a search that counts, and the hazards of the start's surroundings.
  void PrepareRequest(i32 column, i32 row, bool counts);
  // What every search does after it ran.
  void FinishRequest(bool found);
  void RideFloater(const PathMoverStatus& status);
  void FindNearestFloater(f32 x);
};
