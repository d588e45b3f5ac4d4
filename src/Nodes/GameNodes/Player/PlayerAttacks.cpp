// A player's attacks on other objects: the shove, the karate punch and the uppercut, the swing of
// the held weapon, the fire a burning player passes on with every blow, and the search for a victim
// ahead of the slide and flying-smash attacks. The state updates call them at their clip frames.
#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"

namespace {

// Sizes the target array in ApplyPunch and is the limit passed to FindStrikeTargets, so one blow
// reaches four targets at most.
constexpr u32 kMaxPunchTargets = 4;
// Loaded into m_FlyWork once a shove is accepted; ApplyShove gives no further credit while that
// value is above zero.
constexpr f32 kShoveCooldown = 20;

// The range test relies on the node type values from kAIFighterNodeType to kAISandwichNodeType
// staying contiguous.
bool IsShovable(u32 type) {
  return type == kLivePlayerNodeType || (type >= kAIFighterNodeType && type <= kAISandwichNodeType) ||
         type == kMissileRobotNodeType || type == kAIDucklingNodeType;
}

}  // namespace

void LivePlayerNode::ShowKillScore(u32 points) {
  if (!IsKillScoringMode() || !m_Context.game) return;
  m_Context.game->AddTeamScore(Id(), points);
  SpawnEffect(Effect::PlusOne, m_CurX, m_CurY - 0.8f, 0, 0, points);
}

// Passes fire on. Direction is 8 for right and 4 for left. Players take a hit credited to this
// player, the AI range gets an event, and other types are ignored.
void LivePlayerNode::HitOther(GameObjNode* object) {
  if (!object) return;
  const u32 direction = IsFacingRight() ? 8 : 4;
  const u32 type = object->GetType();
  if (LivePlayerNode* player = AsPlayer(object))
    player->TakeHit(Id(), GetTeam(), direction);
  else if (type >= kAIFighterNodeType && type <= kAISandwichNodeType)
    object->OnEvent(EV_HIT_FIRE, direction);
}

void LivePlayerNode::ApplyShove() {
  GameNode* game = m_Context.game;
  const u32 frame = ClipFrame();
  // The shove can connect on clip frames 7 to 11 inclusive, so several calls may find the same
  // target.
  if (!game || frame < 7 || frame > 11) return;
  const bool right = IsFacingRight();
  const f32 start = right ? m_CurX + 0.4f : m_CurX - 0.4f;
  // The sweep covers a thin strip just ahead: facing right at x 10 it runs from 10.4 to 10.452.
  f32 edge = right ? m_CurX + 0.452f : m_CurX - 0.452f;
  GameObjNode* target = game->SweepObjectsHorizontal(m_CurY - 0.85f, m_CurY - 0.4f, start, &edge, right, this, 1);
  if (!target) return;
  const int event = right ? EV_43 : EV_44;
  // Other objects still feel the push, but their answer is ignored and they start no cooldown.
  if (!IsShovable(target->GetType())) {
    target->OnEvent(event, EventParam(this));
    return;
  }
  // Zero means the target accepted the shove. The event goes out before the cooldown test, so a
  // repeat within the window still reaches the target but earns nothing.
  if (target->OnEvent(event, EventParam(this)) != 0) return;
  if (m_FlyWork > 0) return;
  if (IsBurning()) HitOther(target);
  m_FlyWork = kShoveCooldown;
  LivePlayerNode* victim = AsPlayer(target);
  if (!victim) {
    game->AddPlayerPoints3(Id());
    if (m_IsLocal) Stat(kStatShoveGiven);
    return;
  }
  // Points need an opposing team, while the shove statistics below do not.
  if (victim->GetTeam() != GetTeam()) {
    game->AddPlayerPoints3(Id());
    ShowKillScore(2);
  }
  // Shoves between teammates count as well.
  if (victim->m_IsLocal) StatFor(kStatShoveTaken, victim->ControllerSlot());
  if (m_IsLocal) Stat(kStatShoveGiven);
}

// Sound and hit are gated separately. m_WeaponFlags[1] is armed before the sound frame and spent
// at it, so the sound plays once even if the clip skips that exact frame. A nonzero m_WeaponTimer
// allows one hit attempt.
void LivePlayerNode::ApplyPunch() {
  GameNode* game = m_Context.game;
  const bool karate = m_State == PS_Karate;
  if (!karate && m_State != PS_UpperCut) return;
  const u32 hitFrame = karate ? 3 : 8, soundFrame = karate ? 5 : 10;
  const int event = karate ? EV_MELEE_1 : EV_MELEE_2;
  const u32 killScore = karate ? 2 : 3, stat = karate ? kStatEnemyPunched : kStatEnemyUppercut;
  const u32 frame = ClipFrame();
  if (frame < soundFrame) {
    m_WeaponFlags[1] = 1;
  } else if (m_WeaponFlags[1]) {
    m_WeaponFlags[1] = 0;
    Sound(kSfxPunch);
  }
  if (frame < hitFrame || m_WeaponTimer == 0) return;
  GameObjNode* targets[kMaxPunchTargets] = {};
  const u32 count = FindStrikeTargets(targets, kMaxPunchTargets);
  for (u32 i = 0; i < count; ++i) {
    GameObjNode* target = targets[i];
    // A nonzero answer refuses the blow, and that target gets no fire, points or effect.
    if (target->OnEvent(event, EventParam(this)) != 0) continue;
    if (IsBurning()) HitOther(target);
    auto points = [&] {
      if (!game) return;
      if (karate)
        game->AddPlayerPoints3(Id());
      else
        game->AddPlayerPoints4(Id());
    };
    const u32 type = target->GetType();
    // A teammate can be struck and shows the smack effect, but brings no points or statistic.
    if (LivePlayerNode* victim = AsPlayer(target)) {
      if (victim->GetTeam() != GetTeam()) {
        points();
        ShowKillScore(killScore);
        if (m_IsLocal) Stat(stat);
      }
    } else if (IsShovable(type)) {
      points();
      if (m_IsLocal) Stat(stat);
    }
    SpawnEffect(Effect::Smack, IsFacingRight() ? m_CurX + 0.6f : m_CurX - 0.6f, m_CurY - 0.2f);
  }
  // Cleared even when nobody was found, so later frames of the same blow cannot strike again.
  m_WeaponTimer = 0;
}

// Returns true when the swing meets nothing, false when a closed cell or an object stops it. An
// object stops the swing even if it takes no damage.
bool LivePlayerNode::SwingHeldWeapon() {
  const u32 weapon = GetWeapon();
  if (weapon == 4 || weapon == 5 || weapon == 8 || weapon == 9) return true;
  const MapNode* map = m_Context.map;
  GameNode* game = m_Context.game;
  if (map) {
    const i32 c = i32(std::floor(m_CurX)) + (IsFacingRight() ? 1 : -1);
    const i32 r = i32(std::floor(m_CurY - 0.22f));
    // Water counts as open while the player is on a boat.
    auto closed = [&](i32 row) { return !map->IsOpenForObject(c, row) && !(IsOnBoat() && map->IsWater(c, row)); };
    if (closed(r)) return false;
    // Near the top of row r the swing also needs the row before it. At y 5.3, r is 5 and the
    // remainder 0.3, so row 4 is tested too; at y 5.6 only row 5 is.
    if (m_CurY - f32(r) < 0.4f && closed(r - 1)) return false;
  }
  if (!game) return true;
  const f32 x0 = IsFacingRight() ? m_CurX : m_CurX - 0.9f, x1 = IsFacingRight() ? m_CurX + 0.9f : m_CurX;
  const f32 y0 = m_CurY - 1.0f, y1 = m_CurY - 0.5f;
  GameObjNode* struck = nullptr;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  // Takes the first overlapping object in iteration order, not the nearest. The player and its
  // boat are skipped because they could overlap the swing box themselves.
  while (!struck && game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    if (object == this || object == m_Boat) continue;
    f32 bx0, bx1, by0, by1;
    if (!(object->GetBounds(&bx0, &bx1, &by0, &by1, true) & 1)) continue;
    if (bx0 < x1 && x0 < bx1 && by0 < y1 && y0 < by1) struck = object;
  }
  if (!struck) return true;
  const f32 px = m_CurX, py = m_CurY - 0.75f;
  const u8 fromRight = IsFacingRight() ? 0 : 1;
  const u32 type = struck->GetType();
  if (LivePlayerNode* victim = AsPlayer(struck)) {
    // Only a result of 1 counts as a hit. Teammates then count in the statistics but give no
    // points.
    if (victim->HitByFrisbeeOrDart(px, py, fromRight) == 1) {
      if (victim->GetTeam() != GetTeam()) {
        game->AddPlayerPoints1(Id());
        ShowKillScore(2);
      }
      if (m_IsLocal) Stat(kStatSwingHit);
      if (victim->m_IsLocal) StatFor(kStatSwingTaken, victim->ControllerSlot());
    }
  } else if (type == kAIFighterNodeType || type == kPDAGuyNodeType || type == kGemCatNodeType) {
    if (CharacterClunkHit(struck, px, py, fromRight, Id())) {
      game->AddPlayerPoints1(Id());
      if (m_IsLocal) Stat(kStatSwingHit);
    }
  }
  return false;
}

// Picks the first opponent that fits, not the closest, and stores its id in m_StateTarget, which
// stays unchanged on failure.
bool LivePlayerNode::FindTargetAhead() {
  GameNode* game = m_Context.game;
  if (!game) return false;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* other = AsPlayer(object);
    if (!other || other == this || other->GetTeam() == GetTeam()) continue;
    const u32 s = other->m_State;
    if (s != PS_Walk && s != PS_DblJump && s != PS_Jump && s != PS_Jump2 && s != PS_FlyingSmash) continue;
    // Both must face the same way, so the victim has its back to the attacker.
    if (other->IsFacingRight() != IsFacingRight()) continue;
    const f32 ahead = IsFacingRight() ? other->m_CurX - m_CurX : m_CurX - other->m_CurX;
    // Distance is signed by facing: facing left at x 10, a victim at x 4 is 6 ahead and fits,
    // while one at x 12 gives -2 and is rejected.
    if (ahead < 0 || ahead > 8.0f || std::fabs(other->m_CurY - m_CurY) > 2.5f || !other->CanBeHit()) continue;
    m_StateTarget = other->Id();
    return true;
  }
  return false;
}
