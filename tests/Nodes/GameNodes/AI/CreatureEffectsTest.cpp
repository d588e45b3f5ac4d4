// What the creatures leave on screen: each way of killing or hurting one makes its effect node in the
// game's lists (debris of the right form and colour, saw debris, splash, zap, ice, a lava drip), a
// copy makes the debris its owner's record announces, and every effect ends by itself.
#include <functional>

#include "CreatureFixture.h"
#include "Nodes/GameNodes/AI/AIFighterNode.h"
#include "Nodes/GameNodes/AI/AIMonsterNode.h"
#include "Nodes/GameNodes/AI/AISandwichNode.h"
#include "Nodes/GameNodes/AI/AISawbladeNode.h"
#include "Nodes/GameNodes/AI/PDAGuyNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Effects/DebrisBursts.h"
#include "Nodes/GameNodes/Objects/Effects/TrailEffects.h"
#include "Nodes/PriorityList.h"

namespace {
using namespace creaturetest;
using F = AIFighterNode;

// The light blue of creature remains, in the renderer's colour word (blue in the top byte).
constexpr u32 kLightBlue = 0xF5A569FFu;

std::vector<std::string> Floor() {
  std::vector<std::string> rows(8, "#" + std::string(22, '.') + "#");
  rows.front() = rows.back() = std::string(24, '#');
  return rows;
}

// Every node of a class in the game's object update list.
template <class T>
std::vector<T*> EffectsOf(Machine& m) {
  std::vector<T*> out;
  PriorityList::Walk walk(m.game->ObjectUpdateList());
  for (void* node = walk.Begin(); node; node = walk.Next())
    if (auto* t = dynamic_cast<T*>(static_cast<ObjectNode*>(node))) out.push_back(t);
  return out;
}

class CreatureEffects : public CreatureTest {
 public:  // the cases' lambdas make their creatures with these
  template <class T>
  T* Spawn(Machine& m, u8 type, i32 column, i32 row, i32 param = -1) {
    auto* t = dynamic_cast<T*>(m.game->SpawnLevelObject(type, f32(column), f32(row), param));
    EXPECT_NE(t, nullptr);
    return t;
  }
  F* StandingFighter(Machine& m) {
    F* f = Spawn<F>(m, kAIFighterNodeType, 5, 6);
    if (!f) return nullptr;
    f->Place(5.5f, 7.0f);
    f->SetVelocity(0, 0.05f);
    f->Update(1.0f / 60);
    return f;
  }
  PDAGuyNode* Guy(Machine& m) {
    PDAGuyNode* g = Spawn<PDAGuyNode>(m, kPDAGuyNodeType, 11, 6);
    if (g) g->Place(11.5f, 7.0f);
    return g;
  }
  // Steps every object node of the game (effects and creatures) for a number of frames.
  static void StepAll(Machine& m, u32 frames) {
    for (u32 i = 0; i < frames; ++i) {
      std::vector<ObjectNode*> nodes;
      PriorityList::Walk walk(m.game->ObjectUpdateList());
      for (void* node = walk.Begin(); node; node = walk.Next()) nodes.push_back(static_cast<ObjectNode*>(node));
      // An effect ending deletes itself only; the others are stepped from the copy of the list.
      for (ObjectNode* n : nodes)
        if (m.game->ObjectUpdateList().Contains(n)) n->Update(1.0f / 60);
    }
  }
};

// What a case expects to find after its cause: how many particles (0 for clip effects) and, for
// debris, the colour.
enum class Kind { Debris, AcidDebris, SawDebris, Splash, Zap, IceBreak, LavaDrip };

u32 Found(Machine& m, Kind kind, u32* colour, u32* count) {
  *colour = 0, *count = 0;
  auto debris = [&](auto list, u32 wanted) {
    u32 n = 0;
    for (auto* d : list)
      if (wanted == 0 || d->GetCount() == wanted) {
        *colour = d->GetColour();
        *count = d->GetCount();
        ++n;
      }
    return n;
  };
  switch (kind) {
    case Kind::Debris: return debris(EffectsOf<ShrapnelFXNode>(m), ShrapnelFXNode::kBurstCount);
    case Kind::AcidDebris: return debris(EffectsOf<ShrapnelFXNode>(m), ShrapnelFXNode::kAcidCount);
    case Kind::SawDebris: return debris(EffectsOf<SawShrapnelFXNode>(m), 0);
    case Kind::Splash: return u32(EffectsOf<WaterSplashNode>(m).size());
    case Kind::Zap: return u32(EffectsOf<ZapFXNode>(m).size());
    case Kind::IceBreak: return u32(EffectsOf<IceBreakNode>(m).size());
    case Kind::LavaDrip: return u32(EffectsOf<LavaTrailNode>(m).size());
  }
  return 0;
}

TEST_F(CreatureEffects, EachCauseMakesItsEffectNodeAndEveryEffectEnds) {
  struct Case {
    const char* name;
    std::function<void(CreatureEffects*, Machine&)> cause;
    Kind kind;
    u32 colour;  // debris only
  };
  const Case cases[] = {
      {"fighter shot", [](CreatureEffects* t, Machine& m) { t->StandingFighter(m)->OnEvent(EV_BULLET_HIT, 0); },
       Kind::Debris, kLightBlue},
      {"fighter blasted",
       [](CreatureEffects* t, Machine& m) { t->StandingFighter(m)->ApplyBlast(5.5f, 6.5f, creature::kNoId, -1, 1); },
       Kind::Debris, kLightBlue},
      {"fighter sawn",
       [](CreatureEffects* t, Machine& m) {
         F* f = t->StandingFighter(m);
         auto* saw = new AISawbladeNode(m.game->Context(), 6, 6, 1);
         f->OnEvent(EV_SAW, EventParam(saw));
       },
       Kind::SawDebris, kLightBlue},
      {"fighter dissolved",
       [](CreatureEffects* t, Machine& m) { t->StandingFighter(m)->OnAcidBubbleTouch(5.5f, 6.5f, creature::kNoId); },
       Kind::AcidDebris, kLightBlue},
      {"fighter in water", [](CreatureEffects* t, Machine& m) { t->StandingFighter(m)->OnEvent(EV_WATER, 5); },
       Kind::Splash, 0},
      {"fighter zapped", [](CreatureEffects* t, Machine& m) { t->StandingFighter(m)->OnEvent(EV_TILE_50, 0); },
       Kind::Zap, 0},
      {"fighter thawed",
       [](CreatureEffects* t, Machine& m) {
         F* f = t->StandingFighter(m);
         f->SetState(fighter::kIceBlock);
         f->SetState(fighter::kIdle);
       },
       Kind::IceBreak, 0},
      {"guy shot", [](CreatureEffects* t, Machine& m) { t->Guy(m)->OnEvent(EV_BULLET_HIT, 0); }, Kind::Debris,
       kLightBlue},
      {"guy sawn",
       [](CreatureEffects* t, Machine& m) {
         PDAGuyNode* g = t->Guy(m);
         auto* saw = new AISawbladeNode(m.game->Context(), 12, 6, 1);
         g->OnEvent(EV_SAW, EventParam(saw));
       },
       Kind::SawDebris, kLightBlue},
      {"guy dissolved", [](CreatureEffects* t, Machine& m) { t->Guy(m)->OnAcidBubbleTouch(4, 11.5f, 6.5f, creature::kNoId); },
       Kind::AcidDebris, kLightBlue},
      {"guy in water", [](CreatureEffects* t, Machine& m) { t->Guy(m)->OnEvent(EV_WATER, 11); }, Kind::Splash, 0},
      {"toast blasted",
       [](CreatureEffects* t, Machine& m) {
         auto* s = t->Spawn<AISandwichNode>(m, kAISandwichNodeType, 4, 5);
         s->SetState(AISandwichNode::kWait);
         s->Place(8.5f, 7.0f);
         s->ApplyBlast(8.5f, 7.0f);
       },
       Kind::Debris, 0xFFFFFFFFu},
      {"monster sawn",
       [](CreatureEffects* t, Machine& m) {
         auto* monster = t->Spawn<AIMonsterNode>(m, kAIMonsterNodeType, 4, 6);
         auto* saw = new AISawbladeNode(m.game->Context(), 6, 6, 1);
         monster->OnEvent(EV_SAW, EventParam(saw));
       },
       Kind::SawDebris, 0xFFFFFFFFu},
      {"guy on lava",
       [](CreatureEffects* t, Machine& m) {
         PDAGuyNode* g = t->Guy(m);
         g->OnEvent(EV_LAVA_TILE, 1);
         g->Update(1.0f / 60);
       },
       Kind::LavaDrip, 0},
  };
  for (const Case& c : cases) {
    Machine m;
    m.Make(0, true, false, Level(Floor()));
    c.cause(this, m);
    u32 colour = 0, count = 0;
    EXPECT_EQ(Found(m, c.kind, &colour, &count), 1u) << c.name;
    if (c.colour != 0) { EXPECT_EQ(colour, c.colour) << c.name; }
    // Two seconds later every effect has ended by itself.
    StepAll(m, 120);
    for (Kind k : {Kind::Debris, Kind::AcidDebris, Kind::SawDebris, Kind::Splash, Kind::Zap, Kind::IceBreak, Kind::LavaDrip})
      EXPECT_EQ(Found(m, k, &colour, &count), 0u) << c.name << " kind " << int(k);
  }
}

TEST_F(CreatureEffects, ACopyMakesTheDebrisItsOwnersRecordAnnounces) {
  struct Case {
    const char* name;
    std::function<void(F*)> death;
    Kind kind;
  };
  const Case cases[] = {
      {"shot", [](F* f) { f->OnEvent(EV_BULLET_HIT, 0); }, Kind::Debris},
      {"dissolved", [](F* f) { f->OnAcidBubbleTouch(5.5f, 6.5f, creature::kNoId); }, Kind::AcidDebris},
  };
  for (const Case& c : cases) {
    Machine a, b;
    a.Make(0, true, true, Level(Floor()));
    b.Make(1, false, true, Level(Floor()));
    b.game->SetRecordSender(0, true);
    F* f = StandingFighter(a);
    auto* copy = dynamic_cast<F*>(b.Deliver(NextRecord(a, f)));
    ASSERT_NE(copy, nullptr) << c.name;
    c.death(f);
    // The copy lags one record; the state change comes with the next.
    copy->ProcessMsg(NextRecord(a, f).data(), 16);
    u32 colour = 0, count = 0;
    EXPECT_EQ(Found(b, c.kind, &colour, &count), 1u) << c.name;
    EXPECT_EQ(colour, kLightBlue) << c.name;
  }
}

}  // namespace
