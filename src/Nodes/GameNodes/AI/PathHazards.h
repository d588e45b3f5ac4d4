// What the path follower and the computer players read of objects whose classes live elsewhere: the
// cells a bullet, missile, saw blade or side floater will cross, where a side floater is and which
// way it travels, and a saw blade's flag byte. The game's bullets, missiles and side floaters answer
// through their own classes; any other object through the interface it implements; one that
// implements none adds no cells, is never ridden and has no flags.
#pragma once
#include "Core/Types.h"
#include "Nodes/GameNodes/Map/MapNode.h"

class GameObjNode;

// The cells a moving hazard or a side floater will cross: at most max records written, the count
// answered.
class PathHazardSource {
 public:
  virtual ~PathHazardSource() = default;
  virtual u32 CellsOnPath(PathAvoidCell* out, u32 max) = 0;
};

// What a rider asks of a side floater.
class SideFloaterQuery {
 public:
  virtual ~SideFloaterQuery() = default;
  virtual bool IsAtRow(i32 row) = 0;
  // x minus the floater's x.
  virtual f32 GetOffsetX(f32 x) = 0;
  // y minus the floater's top.
  virtual f32 GetTopOffset(f32 y) = 0;
  // The way it travels: 4 towards smaller x, 8 towards larger x, 0 not at all.
  virtual u32 GetPushDirection() = 0;
};

// A saw blade's flag byte: 1 moving towards larger x, 2 running, 4 on the floor (else hanging).
class SawBladeQuery {
 public:
  virtual ~SawBladeQuery() = default;
  virtual u32 GetSawFlags() = 0;
};

u32 HazardCellsOnPath(GameObjNode* object, PathAvoidCell* out, u32 max);
// A side floater the follower can ride, and what it tells a rider (see SideFloaterQuery); an object
// that is none is never at a row, at offset 0 and still.
bool IsRideableFloater(GameObjNode* object);
bool FloaterIsAtRow(GameObjNode* floater, i32 row);
f32 FloaterOffsetX(GameObjNode* floater, f32 x);
f32 FloaterTopOffset(GameObjNode* floater, f32 y);
u32 FloaterPushDirection(GameObjNode* floater);
u32 SawBladeFlags(GameObjNode* saw);
