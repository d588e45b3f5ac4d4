// The difficulty choice of a story: Regular or Insane (m_GameStyle 0 or 1). Leads to the player
// set-up, or for hosts to the host parameters and for community playlists to their browser.
#pragma once
#include "Nodes/MenuNodes/SetupChoiceMenuNode.h"

class DifficultyMenuNode : public SetupChoiceMenuNode {
 public:
  enum State : u32 { kStateOpening = 0, kStateChoosing = 1, kStateChosen = 2, kStateLeaving = 3 };
  enum Choice : i32 { kChoiceRegular = 0, kChoiceInsane = 1 };
  static const FloatRect kChoiceAreas[2];

  // Takes ownership of the set-up record; a versus style becomes Regular and every team is cleared.
  DifficultyMenuNode(PlatformRenderer* renderContext, GameSetup* setup);

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;

 private:
  void UpdateChoosing();
  void UpdateChosen();
  void SetStyle(u32 style);
  enum NextScreenId { kNextPlayerMenu, kNextHostParams, kNextUGCMenu };
  // The screen an accepted difficulty leads to.
  NextScreenId NextScreen() const;
  // Puts the board back in its opening pose after a refused hand-on.
  void Reopen();
  [[nodiscard]] bool OpenHostParamsMenu();
  [[nodiscard]] bool OpenPlayerMenu();
  [[nodiscard]] bool OpenUGCMenu();
};
