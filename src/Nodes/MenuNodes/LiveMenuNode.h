// The online hub: "Quick Match", "Find Player Match" or "Host Player Match" on the blueprint board.
// A quick match goes to the player set-up (and from there to the lobby search); a player match, found
// or hosted, to the story and arena choice.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

struct GameSetup;
class MenuBlueprintPiece;
class MenuButtonsPiece;

class LiveMenuNode : public BaseMenuNode {
 public:
  enum State : u32 {
    kStateInterrupted = 0,  // a message overlay showed: back to the main menu once it is gone
    kStateChoosing = 1,
    kStateQuickMatch = 3,
    kStatePlayerMatch = 4,
    kStateGoingBack = 5,
  };
  enum Choice : i32 { kChoiceQuickMatch = 0, kChoiceFindMatch = 1, kChoiceHostMatch = 2 };
  static const FloatRect kChoiceAreas[3];

  // Takes ownership of the set-up record.
  LiveMenuNode(PlatformRenderer* renderContext, GameSetup* setup);
  ~LiveMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  GameSetup* GetSetup() const { return m_Setup; }

 private:
  void UpdateChoosing();
  // Back to the main menu (sound 3); the record is freed with this menu. The caller returns at once.
  void GoBack();
  // The next menu takes the record and this menu goes; the main menu follows when none was made.
  void HandOn(BaseMenuNode* next);

  GameSetup* m_Setup;
  MenuBlueprintPiece* m_Board = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  bool m_InputBound = false;
};
