// What the mechanism tests share beside the projectile machines: the small effects the mechanisms
// show, a post (a registered object of any type with a fixed box, collision class and answer to
// every event) and the records an object sent, as bytes to hand another machine.
#pragma once
#include <cstring>
#include <vector>

#include "Nodes/GameNodes/Objects/Mechanisms/MechanismCommon.h"
#include "ProjectileFixture.h"

namespace mechtest {
using namespace projtest;

struct SeenEffect {
  mechanism::Effect effect;
  f32 x, y;
};
inline std::vector<SeenEffect>* g_SeenEffects = nullptr;
inline void WatchEffect(mechanism::Effect effect, f32 x, f32 y) {
  if (g_SeenEffects) g_SeenEffects->push_back({effect, x, y});
}

// A registered object of any type: a box, a collision class, one answer to every event, and a count
// of the events it got.
class Post : public GameObjNode {
 public:
  Post(GameNode* game, u8 type, f32 x0, f32 x1, f32 y0, f32 y1, u32 kind = 1, int answer = 0)
      : m_Game(game), m_Type(type), m_X0(x0), m_X1(x1), m_Y0(y0), m_Y1(y1), m_Class(kind), m_Answer(answer) {
    m_Id = MakeNetObjectId(game->AllocNetSerial(), 0xEE);  // a peer of its own: no id of the test's machines
    m_Registered = game->RegisterObject(this, 5, 5) == 0;
  }
  ~Post() override {
    if (m_Registered) m_Game->UnregisterObject(this);
  }
  int Update(f32) override { return 0; }
  int Render(int, f32) override { return 0; }
  int OnEvent(int id, u64 param) override {
    m_Events.push_back({id, param});
    return m_Answer;
  }
  u8 GetType() override { return m_Type; }
  u32* GetNetId(u32* out) override {
    *out = m_Id;
    return out;
  }
  void ProcessMsg(const u8*, u32) override {}
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool) override {
    *x0 = m_X0, *x1 = m_X1, *y0 = m_Y0, *y1 = m_Y1;
    return m_Class;
  }
  u32 Count(int id) const {
    u32 n = 0;
    for (const auto& e : m_Events) n += e.first == id;
    return n;
  }

  GameNode* m_Game;
  u8 m_Type;
  f32 m_X0, m_X1, m_Y0, m_Y1;
  u32 m_Class;
  int m_Answer;
  u32 m_Id = 0;
  bool m_Registered = false;
  std::vector<std::pair<int, u64>> m_Events;
};

class MechanismTest : public ProjectileTest {
 protected:
  void SetUp() override {
    ProjectileTest::SetUp();
    m_Services.Set(mechanism::g_EffectWatcher, &WatchEffect);
    m_Services.Set(g_SeenEffects, &m_Effects);
  }
  u32 Effects(mechanism::Effect effect) const {
    u32 n = 0;
    for (const SeenEffect& e : m_Effects) n += e.effect == effect;
    return n;
  }
  // Every object of a type the game holds.
  static std::vector<GameObjNode*> All(GameNode* game, u8 type) {
    std::vector<GameObjNode*> out;
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, type) == 0) out.push_back(object);
    return out;
  }
  template <class T>
  static T* Only(GameNode* game, u8 type) {
    const auto all = All(game, type);
    return all.size() == 1 ? dynamic_cast<T*>(all[0]) : nullptr;
  }
  // Takes every serial the game has left, so the next object finds none.
  static void UseUpSerials(GameNode* game) {
    while (game->AllocNetSerial() < kNetSerialCount) {
    }
  }
  template <class R>
  static std::vector<u8> Bytes(const R& record) {
    std::vector<u8> b(sizeof record);
    std::memcpy(b.data(), &record, sizeof record);
    return b;
  }
  template <class R>
  static R As(const std::vector<u8>& bytes) {
    R r;
    std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
    return r;
  }

  std::vector<SeenEffect> m_Effects;
};

}  // namespace mechtest
