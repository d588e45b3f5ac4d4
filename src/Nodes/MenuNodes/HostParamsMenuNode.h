// The host's choice of lobby: "Public Lobby", "Friends Only Lobby" or "Private Lobby"
// (m_LobbyType 2, 1, 0), then the player set-up. A community playlist that was never uploaded can
// only be played in a private lobby: the menu says so and offers nothing else.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

struct GameSetup;
class MenuBlueprintPiece;
class MenuButtonsPiece;
class MenuErrorPiece;

class HostParamsMenuNode : public BaseMenuNode {
 public:
  enum State : u32 {
    kStateOpening = 0,
    kStateChoosing = 1,
    kStatePrivateOnly = 2,
    kStateGoingBack = 3,
    kStateAccepted = 4,
  };
  // Mouse areas of the lobby types, in the order they are tried: public, friends only, private.
  static const FloatRect kTypeAreas[3];

  // Takes ownership of the set-up record.
  HostParamsMenuNode(PlatformRenderer* renderContext, GameSetup* setup);
  ~HostParamsMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  GameSetup* GetSetup() const { return m_Setup; }
  // One step of the list as the keys move it: up from private to friends only to public and round,
  // down the other way.
  static u32 StepUp(u32 type) { return (type + 1) % 3; }
  static u32 StepDown(u32 type) { return (type + 2) % 3; }

 private:
  void UpdateChoosing();
  void Accept(bool withSound);
  void Back();
  // The next menu takes the record and this menu goes; the main menu follows when none was made.
  void HandOn(BaseMenuNode* next);

  GameSetup* m_Setup;
  MenuBlueprintPiece* m_Board = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuErrorPiece* m_ErrorPiece = nullptr;
  bool m_InputBound = false;
};
