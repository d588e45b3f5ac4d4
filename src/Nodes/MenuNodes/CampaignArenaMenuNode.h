// The first of the story and arena choice menus: main story, arena or other stories, drawn on the
// shared blueprint board (SetupChoiceMenuNode).
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/SetupChoiceMenuNode.h"

struct GameSetup;

class CampaignArenaMenuNode : public SetupChoiceMenuNode {
 public:
  enum State : u32 { kStateCurtain = 0, kStateChoosing = 1, kStateChosen = 2, kStateLeaving = 3 };
  enum Choice : i32 { kChoiceMainStory = 0, kChoiceArena = 1, kChoiceOtherStories = 2 };
  // Mouse areas of the three choices.
  static const FloatRect kChoiceAreas[3];

  // Takes ownership of the set-up record.
  CampaignArenaMenuNode(PlatformRenderer* renderContext, GameSetup* setup);

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;

 private:
  void UpdateChoosing();
  void UpdateChosen();
  void Highlight(i32 choice);
  // The online hand-ons: each answers whether the next menu took the set-up record (this menu is
  // then deleted).
  [[nodiscard]] bool OpenLiveMenu();
  [[nodiscard]] bool OpenModeMenu();
};
