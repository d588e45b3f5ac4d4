// The choice of co-operative or versus rules for a local arena game (m_GameStyle 0 or 2). In the
// chain it leads to the mode menu; opened from a pause menu during a game (with a parent) it
// divides the players into teams and leads to the player set-up, and going back returns control
// to the parent, which keeps the set-up record.
#pragma once
#include "Nodes/MenuNodes/SetupChoiceMenuNode.h"

class GameNode;

class CoopVersusMenuNode : public SetupChoiceMenuNode {
 public:
  enum State : u32 { kStateOpening = 0, kStateChoosing = 1, kStateChosen = 2, kStateLeaving = 3 };
  enum Choice : i32 { kChoiceCoop = 0, kChoiceVersus = 1 };
  static const FloatRect kChoiceAreas[2];

  // Without a parent it takes ownership of the set-up record; with one it only uses it. `extra` is
  // the mask of player slots handed on to the player set-up.
  CoopVersusMenuNode(PlatformRenderer* renderContext, GameSetup* setup, BaseMenuNode* parent, GameNode* game,
                     i32 controller, u32 extra);

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;

  // Over slots 0..3: co-op puts every joined player in team 0; versus deals two or more joined
  // players who all share one team out to teams 0, 1, 0, 1 in slot order, and leaves players who
  // already use both teams as they are.
  static void DividePlayers(GameSetup* setup);

  BaseMenuNode* GetParent() const { return m_Parent; }
  GameNode* GetGame() const { return m_Game; }
  u32 GetExtra() const { return m_Extra; }

 protected:
  BaseMenuNode* ParentMenu() const override { return m_Parent; }

 private:
  void UpdateChoosing();
  void UpdateChosen();
  void UpdateLeaving();
  void Highlight();
  [[nodiscard]] bool OpenModeMenu();
  [[nodiscard]] bool OpenPlayerMenu();

  GameNode* m_Game;
  BaseMenuNode* m_Parent;
  u32 m_Extra;
};
