// The remains of a shot fighter as the player sees them: drawn with the generated art on an
// offscreen renderer, the burst shows near where the fighter stood, in the light blue of creature
// remains (not tinted in the unconverted red-first order, which would read orange).
#include "Nodes/GameNodes/AI/AIFighterNode.h"
#include "Nodes/GameNodes/MapDrawFixture.h"

namespace {
using namespace mapdraw;

class CreatureEffectsFrame : public MapDrawTest {};

TEST_F(CreatureEffectsFrame, AShotFightersRemainsShowLightBlueWhereItStood) {
  std::vector<std::string> rows(16, "#" + std::string(38, '.') + "#");
  rows.front() = rows.back() = std::string(40, '#');
  ASSERT_EQ(Build("mode story\ncolours 1 2 3 4\npattern 22\nbackdrop 0\nforeground 44\n", rows), 0u);
  const Image bare = Frame("bare");

  auto* f = dynamic_cast<AIFighterNode*>(m_Game->SpawnLevelObject(kAIFighterNodeType, 10, 14, -1));
  ASSERT_NE(f, nullptr);
  f->Place(10.5f, 15.0f);
  f->SetVelocity(0, 0.05f);
  f->Update(1.0f / 60);
  f->OnEvent(EV_BULLET_HIT, 0);
  // Only the remains are left to draw.
  f->OnEvent(EV_DELETE, 0);
  Image burst;
  for (int i = 0; i < 6; ++i) burst = Frame("remains-" + std::to_string(i));

  u32 changed = 0, blue = 0, orange = 0;
  for (f32 row = 11; row < 15; row += 0.1f)
    for (f32 column = 7; column < 14; column += 0.1f) {
      const Rgb was = At(bare, column, row), now = At(burst, column, row);
      if (Distance(was, now) < 40) continue;
      ++changed;
      // The pieces' own dark pixels, not their edges blended with the yellow backdrop.
      if (now.r + now.g + now.b > 240) continue;
      blue += now.b > now.r + 10;
      orange += now.r > now.b + 10;
    }
  EXPECT_GE(changed, 20u) << "the remains are drawn near the fighter";
  EXPECT_GT(blue, 3 * orange + 5) << blue << " blue, " << orange << " orange of " << changed;
}

}  // namespace
