// The ball of the ball game (type 24) and the level block that supplies it (type 37). Players pick
// the ball up, carry, pass, shoot, smash and kick it; a team scores when the free ball enters one of
// its goal blocks. The machine that made the ball simulates it, decides pick-ups, throws and goals
// and sends its record; copies follow the records. The spawner makes a new ball whenever none exists.
#pragma once
#include "Nodes/GameNodes/Objects/ObjectLink.h"

class GameBallPiece;
class PlayerIndicatorPiece;
class ButtonPiece;
class LivePlayerNode;
class MapNode;

// Set by the computer players when they give up reaching the ball; cleared whenever its course
// changes.
extern u8 g_BallUnreachable;

// The ball's state record, 20 bytes little-endian; bytes 17 to 19 travel along unread.
struct GameBallStateMsg {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  i16 m_X = 0;  // x * 256, truncated toward zero
  i16 m_Y = 0;
  u32 m_Carrier = 0xFFFFFFFFu;
  u8 m_Flags = 0;
  u8 m_Unused[3] = {};
};
static_assert(sizeof(GameBallStateMsg) == 20);

class GameBallNode : public GameObjNode {
 public:
  static constexpr u8 kGone = 0x01;
  static constexpr u8 kSplashed = 0x02;
  static constexpr u8 kTeleported = 0x04;  // since the last send
  static constexpr u8 kCarried = 0x08;
  static constexpr u8 kScoringMask = 0x30;  // scoring team + 1, bits 4-5
  static constexpr u8 kPassingMask = 0xC0;  // passing team + 1, bits 6-7
  static constexpr u32 kNoCarrier = 0xFFFFFFFFu;
  static constexpr f32 kLife = 150;        // frames: after creation and after every record
  static constexpr f32 kCatchDelay = 0.4f;  // seconds after a throw
  static constexpr f32 kPassTime = 150;    // frames a pass counts for a goal
  static constexpr f32 kRestLimit = 30;    // frames at rest before the ball shrinks away

  GameBallNode(const ObjectContext& context, f32 x, f32 y);
  GameBallNode(const ObjectContext& context, const u8* record, u32 size);
  ~GameBallNode() override;
  GameBallNode(const GameBallNode&) = delete;
  GameBallNode& operator=(const GameBallNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kGameBallNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.2, y - 0.6 .. y (y the bottom); class 1 while neither carried nor gone.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  void GetVelocity(f32* vx, f32* vy) const {
    *vx = m_VX;
    *vy = m_VY;
  }
  // The pass marker while a pass of that team is under way, else null.
  ButtonPiece* GetPassIndicator(u32 team) const;
  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const GameBallStateMsg& Record() const { return m_Net.Rec(); }
  u8 Flags() const { return m_Net.Rec().m_Flags; }
  bool Has(u8 bits) const { return (m_Net.Rec().m_Flags & bits) != 0; }
  u32 Carrier() const { return m_Net.Rec().m_Carrier; }
  f32 CatchDelay() const { return m_CatchDelay; }
  f32 PassTime() const { return m_PassTime; }
  f32 Life() const { return m_Life; }

  // Releases the ball from the player who carries it; nothing for anyone else.
  void Throw(LivePlayerNode* player, f32 offsetX, f32 offsetY, f32 vx, f32 vy);
  // The free ball's movement (owner).
  void Physics(f32 dt);
  void TakeTeleport();
  bool ForcePush(f32 cx, f32 cy);
  // The struck-object types get EV_HIT_BALL with the side flags; true for a player.
  bool AnswerMover(GameObjNode* mover, u32 sideFlags);
  void PushLeft();
  void PushRight();
  void KnockLeft();
  void KnockRight();

  // The launch at angle theta that reaches dx forward and dy up (positive upward) under the ball's
  // gravity; false unless the speed lies strictly within 0.04 .. 0.4.
  static bool SolveLaunch(f32 theta, f32 dx, f32 dy, f32* vx, f32* vy);
  // The shot from a ball at (x, y) into the goal block at (gc, gr); false for a block that is no goal.
  static bool ComputeShotVelocity(u8 goalBlock, bool facingRight, i32 gc, i32 gr, f32 x, f32 y, f32* vx, f32* vy);
  // Flies that shot through the map a frame at a time: true when it reaches the goal.
  static bool SimulateShot(u8 goalBlock, bool facingRight, i32 gc, i32 gr, f32 x, f32 y, f32 vx, f32 vy,
                           const MapNode* map);
  // The same two checks in the form the map's search for a shooting spot asks them: a throw from
  // (x, y) towards `side` (+1 to the right, -1 to the left) can be aimed at the goal (flags bit 0:
  // thrown facing right; speed: the launch's), and its flight reaches the goal through open cells.
  static bool ComputeGoalThrow(u8 goalBlock, i32 side, i32 gc, i32 gr, f32 x, f32 y, u32* flags, f32* speed);
  static bool IsGoalThrowClear(u8 goalBlock, i32 side, i32 gc, i32 gr, f32 x, f32 y, f32 speed, u32 flags,
                               const MapNode* map);

 protected:
  void Set(u8 bits) { m_Net.Rec().m_Flags = u8(m_Net.Rec().m_Flags | bits); }
  void Clear(u8 bits) { m_Net.Rec().m_Flags = u8(m_Net.Rec().m_Flags & ~bits); }
  bool FreeToCatch() const { return m_CatchDelay <= 0; }
  // Clears the unreachable flag when the catch delay is over.
  void CourseChanged() {
    if (FreeToCatch()) g_BallUnreachable = 0;
  }
  bool PassRule(LivePlayerNode* passer, f32* vx, f32* vy);
  bool ShotRule(LivePlayerNode* shooter, f32* vx, f32* vy);
  void Strike(GameObjNode* attacker, f32 a, f32 b, f32 v, f32 w);

  ObjectLink<GameBallStateMsg> m_Net;
  GameBallPiece* m_Piece = nullptr;
  PlayerIndicatorPiece* m_Arrow = nullptr;
  ButtonPiece* m_PassPiece = nullptr;
  u32 m_OffscreenAlpha = 0;
  f32 m_Life = kLife;
  f32 m_CatchDelay = 0;
  f32 m_X = 0, m_Y = 0;
  f32 m_VX = 0, m_VY = 0;
  f32 m_Spin = 0;
  f32 m_NoClipTime = 0;
  f32 m_RestTime = 0;
  u8 m_LavaBounce = 0;
  i32 m_TeleportCell = -1;
  f32 m_PassTime = 0;
};

// The block that supplies the ball: whenever no ball exists, it makes one at its own position. Level
// objects exist on the machine that spawned the level only, so the ball is that machine's.
class BallSpawnerNode : public GameObjNode {
 public:
  // At a cell: x the column, y the row; the spawner stands at the bottom centre of the cell.
  BallSpawnerNode(const ObjectContext& context, f32 column, f32 row);
  ~BallSpawnerNode() override;
  BallSpawnerNode(const BallSpawnerNode&) = delete;
  BallSpawnerNode& operator=(const BallSpawnerNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kBallSpawnerNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;
  bool IsRegistered() const { return m_Registered != 0; }

 private:
  ObjectContext m_Context;
  u32 m_NetId = 0;
  u16 m_Serial = kNoNetSerial;
  u8 m_Registered = 0;
  f32 m_X = 0, m_Y = 0;
};
