// A player at the keyboard for the tests of the whole program: each frame it reads the level's map
// and where the player is, plans a way with the map's own path search (the one the computer players
// follow) and answers the keys a person would hold for the next frame: left, right, jump, grab and
// interact, and the weapon at a missile coming at it. It never moves the player itself. In a story level it makes for the gem holders (and the
// loose gems on the way) and then the exit; in a boss hall it fights the boss; elsewhere it walks to
// a cell it is given.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "Core/Types.h"
#include "Nodes/GameNodes/AI/PathFollower.h"

class GameNode;
class LivePlayerNode;
class MapNode;

// The keys held during one frame.
struct PilotKeys {
  bool left = false, right = false, jump = false, grab = false, interact = false, weapon = false;
  bool operator==(const PilotKeys&) const = default;
};

class Autopilot : public PathFollower {
 public:
  // Frames without reaching a goal before it is given up (a loose gem) or planned afresh.
  static constexpr u32 kGoalPatience = 900;

  // Forgets every plan and every cell it learned to avoid: a new level or room.
  void Restart();
  // One frame of a story level: the nearest gem holder or loose gem still there, then an exit.
  PilotKeys PlayToExit(GameNode* game, LivePlayerNode* player);
  // One frame of the way to a cell (the player's body standing in it). *arrived is set once the
  // player stands there, when it lets go of the keys.
  PilotKeys WalkTo(GameNode* game, LivePlayerNode* player, i32 column, i32 row, bool* arrived);
  // One frame of a boss hall, whose only way on is the boss's defeat: it leads the boss into the
  // hall's fire. It stands right behind a laser's beam that shows (warming up or lit) from the boss,
  // which follows into the beam's column and is caught when it fires, or on a floor far from the
  // boss with the fire between; it runs when the boss comes near with nothing lit between, waits for
  // a lit beam ahead to go out before it passes under it, and jumps out of a corner the boss pins
  // it in.
  PilotKeys FightBoss(GameNode* game, LivePlayerNode* player);

  // What it is after, for the log ("holder 12,5", "exit 36,8").
  const std::string& Aim() const { return m_AimText; }
  u32 Plans() const { return m_Plans; }
  u32 GivenUp() const { return m_GivenUp; }

  // ---- the follower's callbacks ----
  void RequestJump(i32 column, i32 row, u32 steer) override;
  void PressLeft() override;
  void PressRight() override;
  void PressJump() override { m_Keys.jump = true; }
  void HoldGrab(u32) override { m_Keys.grab = true; }
  void OnPathFinished() override {}
  MapNode* GetMap() override { return m_Map; }
  PlatformRenderer* GetRenderer() override { return nullptr; }
  SessionNode* GetSession() override { return nullptr; }
  GameCameraNode* GetView() override { return nullptr; }
  GameNode* GetGame() override { return m_Game; }

 private:
  struct Goal {
    i32 column = -1, row = -1;
    bool operator==(const Goal&) const = default;
  };
  // Reads the player's body for this frame; false when there is nothing to steer.
  bool Observe(GameNode* game, LivePlayerNode* player);
  // Plans a way to the goal from where the player is; the path length, 0 when there is none.
  u32 Plan(Goal goal);
  // Follows the plan (made afresh when needed) and answers the frame's keys.
  PilotKeys Steer(Goal goal);
  void Jump();
  // A missile homing in from the front is shot down with the weapon.
  void ShootMissiles();
  // Standing beside (or under, or on) the pickup: the press that touches it.
  void Touch();
  bool IsAt(Goal goal) const;
  // A cell to stand in that one search reaches from here and from which another reaches the goal,
  // the nearest to the goal; false when there is none.
  bool SteppingStone(Goal goal, Goal* stone);
  // Marks the cells the hall's lasers and turrets fire through.
  void MapFire();
  // A floor to run to from the boss at (bx, by), out of the fire and with as much of it as may be
  // between the boss and it; false when none is reached.
  bool ChooseStation(f32 bx, f32 by, Goal* station);
  // A laser's beam shows on the line from the player to the boss at (bx, by).
  bool LitBeamBetween(f32 bx, f32 by) const;
  // The column ahead holds a laser's beam that zaps, at the body's height.
  bool BeamAhead(bool right) const;

  GameNode* m_Game = nullptr;
  MapNode* m_Map = nullptr;
  LivePlayerNode* m_Player = nullptr;
  f32 m_X = 0, m_Y = 0, m_VelX = 0, m_VelY = 0;
  f32 m_StallX = 0;  // where the body was when the walk last got on
  u32 m_AirTime = 0;
  bool m_OnGround = false, m_WallLeft = false, m_WallRight = false;

  PilotKeys m_Keys, m_Previous;
  u32 m_LeftLockOut = 0, m_RightLockOut = 0;
  Goal m_Goal;    // the cell walked to
  Goal m_Target;  // the pickup touched from there (none while making for an exit or a cell)
  u32 m_FramesOnGoal = 0, m_FramesFollowing = 0, m_FramesAirborne = 0, m_FramesStalled = 0;
  u32 m_WeaponCoolDown = 0, m_FramesPlanless = 0;
  u32 m_DismountFrames = 0;     // frames of the hop off a horse still to steer
  bool m_DismountLeft = false;  // the side it jumps off to
  bool m_Mounted = false;       // on a horse in the last frame
  std::set<std::pair<i32, i32>> m_Dropped;  // loose gems given up
  Goal m_Station;                // the floor run to from the boss
  std::vector<u8> m_Fire;        // per cell: 1 a laser's beam, 2 a turret's shots cross it
  const MapNode* m_FireMap = nullptr;
  std::string m_AimText;
  u32 m_Plans = 0, m_GivenUp = 0;
};
