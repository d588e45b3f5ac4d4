// What the creature tests share on top of the projectile tests' machines: the creature cues
// (sounds and effects), stepping a creature, the owner's next record, and level texts.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Nodes/GameNodes/AI/CreatureCommon.h"
#include "Nodes/GameNodes/Objects/ProjectileFixture.h"

namespace creaturetest {

using projtest::Machine;
using projtest::TestPlayer;

struct SeenCue {
  creature::Cue cue;
  f32 x, y;
  i32 value;
};
inline std::vector<SeenCue>* g_Seen = nullptr;
inline void Watch(creature::Cue cue, f32 x, f32 y, i32 value) {
  if (g_Seen) g_Seen->push_back({cue, x, y, value});
}

class CreatureTest : public projtest::ProjectileTest {
 protected:
  void SetUp() override {
    ProjectileTest::SetUp();
    m_Services.Set(creature::g_CueWatcher, &Watch);
    m_Services.Set(g_Seen, &m_Seen);
  }

  u32 Count(creature::Cue cue, i32 value = -1) const {
    u32 n = 0;
    for (const SeenCue& c : m_Seen) n += c.cue == cue && (value < 0 || c.value == value);
    return n;
  }
  u32 SoundCount(i32 id) const { return Count(creature::Cue::Sound, id); }
  // The sounds heard so far, in order.
  std::vector<i32> SoundList() const {
    std::vector<i32> out;
    for (const SeenCue& c : m_Seen)
      if (c.cue == creature::Cue::Sound) out.push_back(c.value);
    return out;
  }

  // Steps the owner until its next record goes out; that record.
  std::vector<u8> NextRecord(Machine& m, GameObjNode* object, u32 maxFrames = 80) {
    const u32 id = object->NetId();
    const size_t before = m.session.SentBy(id).size();
    m_Services.Set(g_NetSendFrame, u8(1));
    for (u32 frame = 0; frame < maxFrames && m.session.SentBy(id).size() == before; ++frame)
      object->Update(1.0f / 60);
    m_Services.Set(g_NetSendFrame, u8(0));
    const auto sent = m.session.SentBy(id);
    EXPECT_GT(sent.size(), before);
    return sent.empty() ? std::vector<u8>() : sent.back();
  }

  std::vector<SeenCue> m_Seen;
};

// A level text from rows of the grid, with extra legend lines.
inline std::string Level(const std::vector<std::string>& rows, const std::string& legend = "") {
  std::string text = "mode story\n" + legend + "grid\n";
  for (const std::string& r : rows) text += r + "\n";
  return text;
}

template <class R>
R As(const std::vector<u8>& bytes) {
  R r{};
  std::memcpy(static_cast<void*>(&r), bytes.data(), std::min(bytes.size(), sizeof r));
  return r;
}
template <class R>
std::vector<u8> Bytes(const R& r) {
  std::vector<u8> out(sizeof r);
  std::memcpy(out.data(), &r, sizeof r);
  return out;
}

}  // namespace creaturetest
