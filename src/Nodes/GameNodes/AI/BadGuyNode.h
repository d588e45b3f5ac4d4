// The computer player of local arena games: a complete player body in a controller slot of 4..15,
// steered only through a virtual pad whose buttons its goal machine sets each frame and feeds to the
// input manager like a real pad; paths come from its path follower. BadGuyNode.cpp holds the body
// side (frame, pad, jumps, path callbacks and requests), BadGuyGoals.cpp the goal machine,
// BadGuyFights.cpp the fights and BadGuyModes.cpp the ball, crown and horse goals. Its
// work values are open, like the follower's, to the game's bot code and the tests.
#pragma once
#include "Core/InputMgr.h"
#include "Core/Types.h"
#include "Nodes/GameNodes/AI/PathFollower.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"

// Goals of the goal machine.
enum BadGuyGoal : u32 {
  kGoalChoose = 0,
  kGoalHoldGround = 1,
  kGoalGold = 2,
  kGoalSafe = 3,
  kGoalChase = 4,
  kGoalApproach = 5,
  kGoalEnemySoul = 6,
  kGoalOwnSoul = 7,
  kGoalWander = 8,
  kGoalClassBlock = 9,
  kGoalBall = 10,
  kGoalHorse = 11,
  kGoalDeliverHorse = 12,
  kGoalStable = 13,
  kGoalCarryAway = 14,
  kGoalExit = 15,
  kGoalThrow = 16,
  kGoalAttack = 17,
  kGoalThrowLeft = 18,
  kGoalThrowRight = 19,
  kGoalFight = 20,
  kGoalSoulChase = 21,
  kGoalKarate = 22,
  kGoalSlide = 23,
  kGoalUppercut = 24,
  kGoalTripKick = 25,
  kGoalFlyingSmash = 26,
  kGoalShove = 27,
  kGoalUpAttack = 28,
  kGoalMoveApproach = 29,
  kGoalCounterSmash = 30,
  kGoalIntercept = 31,
  kGoalShoot = 32,
  kGoalBallLaunch = 33,
  kGoalBallShot = 34,
  kGoalMount = 35,
  kGoalOwnHorse = 36,
  kGoalRideAbout = 37,
  kGoalGuard = 38,
  kGoalFollow = 39,
  kGoalEscape = 40,
  kGoalBallChase = 41,
  kGoalHorseApproach = 42,
  kGoalDeliver = 43,
  kGoalGiveUp = 44,
  kGoalRaw29 = 45,
  kGoalRaw29Left = 46,
  kGoalRaw29Right = 47,
  kGoalCount = 48,
};

// Threat kinds of the threat check.
enum BadGuyThreat : u32 {
  kThreatNone = 0,
  kThreatProjectile = 1,
  kThreatFloorSawLeft = 2,
  kThreatFloorSawRight = 3,
  kThreatHangingSawLeft = 4,
  kThreatHangingSawRight = 5,
  kThreatBeamCell = 6,
  kThreatBeamCellHigh = 7,
  kThreatBeamBelow = 8,
};

// Set by a bot that shoots the ball; the ball clears it.
extern u8 g_BallShotFlag;

// King roles.
enum BadGuyRole : u32 { kRoleHunt = 7, kRoleHold = 8 };

class BadGuyNode : public LivePlayerNode, public PathFollower {
 public:
  static constexpr u32 kLatches = 10;
  enum Latch : u32 { kLeft, kRight, kA, kB, kY, kX, kDown, kTrigger, kUp, kRaw29 };
  static constexpr u32 kRawInput29 = 29;
  static constexpr u32 kLockOutFrames = 5;
  static constexpr u32 kThreatCheckFrames = 20;
  // Failed stable paths a mounted bot retries before it chooses another goal.
  static constexpr u32 kStableRetries = 51;
  static constexpr u32 kRoleEntries = 10;

  BadGuyNode(const ObjectContext& context, u32 controllerSlot);
  ~BadGuyNode() override;

  int Update(f32 dt) override;
  bool AllowTeleport(u32 column, u32 row, int event) override;

  void ResetAI();
  // Back into play by game mode (the game moves bots between levels with it).
  void Respawn();

  // ---- the path follower's callbacks ----
  void RequestJump(i32 column, i32 row, u32 steer) override;
  void PressLeft() override;
  void PressRight() override;
  void PressJump() override { m_Latch[kA] = 1; }
  void HoldGrab(u32 direction) override { m_Latch[kTrigger] = 1; }
  void OnPathFinished() override;
  MapNode* GetMap() override { return Context().map; }
  PlatformRenderer* GetRenderer() override { return Context().renderer; }
  SessionNode* GetSession() override { return Context().session; }
  GameCameraNode* GetView() override { return Context().camera; }
  GameNode* GetGame() override { return Context().game; }

  // ---- the goal machine (BadGuyGoals.cpp) ----
  void RunGoal();
  void ChooseGoal();
  bool CheckIncomingProjectiles();
  bool EscapeThreat();
  bool PickAttackTarget();
  void FightTarget();
  u32 GetKingRole();
  // Empties the shared King role table (every level build).
  static void ResetRoleTable();
  static u32 RoleOf(u32 playerId);

  // ---- what the body tells the bot ----
  f32 X() const { return m_CurX; }
  f32 Y() const { return m_CurY; }
  bool OnGround() const { return IsOnGround(); }
  bool IsMounted() const { return (m_StateMsg.m_Finish & psm::kOnHorse) != 0; }
  bool IsRiding() const { return (m_StateMsg.m_Slot & psm::kOnLauncher) != 0; }
  bool IsOnBoatBit() const { return (m_StateMsg.m_Door & psm::kOnBoat) != 0; }
  bool FacingRight() const { return IsFacingRight(); }
  u32 JumpPhase() const { return m_AirTime; }
  u32 TeamBit() const { return GetTeam(); }
  void SetMountedBit(bool on) { SetByteBits(&m_StateMsg.m_Finish, psm::kOnHorse, on); }

  // ---- the pad and its latches ----
  u8 m_Latch[kLatches] = {};
  u8 m_PrevA = 0;
  PadState m_Pad = {};
  u32 m_RightLockOut = 0;
  u32 m_LeftLockOut = 0;
  u8 m_WasActive = 0;
  u32 m_Goal = kGoalChoose;
  u32 m_PrevGoal = kGoalChoose;
  u32 m_NodesLeft = 0;
  u32 m_ThreatCountdown = 0;
  u32 m_Threat = kThreatNone;
  f32 m_ThreatX = 0, m_ThreatY = 0;
  u32 m_ThreatDirection = 0;
  u32 m_Failures = 0;
  u32 m_TargetPlayer = kNoId;
  u32 m_TargetCoin = kNoId;
  u32 m_TargetHorse = kNoId;
  u8 m_HorseWait = 0;
  u32 m_HorseCounter = 0;
  u8 m_OnClassBlock = 0;
  u32 m_Raw29CoolDown = 0;
  u32 m_BCoolDown = 0;
  u32 m_PadReplay = 0;
  f32 m_StartX = 0, m_StartY = 0;
  f32 m_AimX = 0, m_AimY = 0;
  i32 m_MoveTimer = 0;
  // Frames the counter smash has waited to begin in the air, and how long it may wait.
  u32 m_CounterSmashWait = 0;
  static constexpr u32 kCounterSmashWaitLimit = 120;
  u32 m_AfterPathSteps = 0;
  u8 m_Deliver = 0;
  u32 m_PathGoal = kGoalChoose;
  u32 m_FollowFrames = 0;
  // The level id the bot last ran in (its section check).
  i32 m_SeenLevel = -1000;
  // Failed stable paths since the stable goal began: the follower's own failure count is aged away
  // above 4, so the mounted retry counts here.
  u32 m_StableFailures = 0;
  // Requests the bot made (statistics for the benchmark and the tests).
  u32 m_PathRequests = 0;
  // The ball's last position, for its speed.
  f32 m_BallLastX = 0, m_BallLastY = 0;
  u32 m_BallLastId = kNoId;

  // ---- body side (BadGuyNode.cpp) ----
  void ClearPadLatches();
  void FeedVirtualPad();
  void Jump();
  bool PathToPoint(f32 x, f32 y, u32 maxNodes, u32 flag);
  bool SearchGoalNear();
  bool PathAway(u32 direction, u32 goalKind, u32 maxNodes);
  u32 SearchResultStep();
  void FollowPath();
  void FollowPathToGoal();
  void GoToGoal();
  bool RepeatRequest();
  u32 PlayerInTheWay(u32 direction);
  bool BlockAboveForJump() const;
  // The mover words of the requests.
  void MoverWords(u32* jumpKind, u32* jumpStage, u32* climbSide) const;
  u32 AbilityBits() const;
  u32 SpecialWord() const { return (m_StateMsg.m_Air & psm::kWhirlyMask) ? 1u : 0u; }
  u32 FlungBit() const { return (m_StateMsg.m_Air & psm::kFlung) ? 1u : 0u; }
  u32 HoverCounter() const { return u8(m_JumpWork.wingsTimer); }
  bool IsClassCell(i32 column, i32 row) const;
  bool StandsOnClassBlock() const;

  // ---- goal helpers (BadGuyGoals.cpp) ----
  bool RunGoalRequest(u32 goal);
  LivePlayerNode* FindNearestEnemy();
  bool ApproachEnemy();
  bool GoldGoal();
  bool SafeGoal();
  bool ChaseGoal();
  bool EnemySoulGoal();
  bool OwnSoulGoal();
  bool WanderGoal();
  bool ClassBlockGoal();
  bool ExitGoal();
  bool CarryAwayGoal();
  bool BallAimGoal();
  void ThrowGoal();
  void FaceAndPress(bool left, u32 latch, u32* coolDown);
  void Raw29Goal();
  void RunMove();
  void SoulChase();
  void CounterSmash();
  void Intercept();
  bool BallIsFree(GameObjNode** ball);
  void BallSpeed(GameObjNode* ball, f32* vx, f32* vy);
  void ChooseBallGoal();
  void ChooseClassGoal();
  void ChooseHorseGoal();
  bool SeekHorse(bool ownTeam);
  bool MountHorseGoal();
  void MountedHorseGoal();
  void RideAbout();
  bool PathToTeamStable();
  bool GuardStable();
  void AtStable();
  void StableGoal();
  bool FindStable(u32 team, i32* column, i32* row) const;
  bool IsNearHorse(GameObjNode* horse) const;
  bool HorseNearStable(GameObjNode* horse, u32 team, f32 range) const;
  static bool HorseAtItsStable(GameObjNode* horse);
  void StepTowardPlayer();
  void StepTowardCoin();
  bool BallShotTest();
  bool CanSlide(bool facingRight) const;
  bool IsBadFloor() const;
  LivePlayerNode* Target() const;
  void PressToward(f32 dx, f32 deadZone);
  u32 TableGoal(const u8* table, u32 count, u32 modulo);
};
