// What the four choice menus of the story and arena set-up share, all drawn on the shared blueprint
// board: the set-up record they hold, the board and prompt bar, input bound for one controller, the
// head of every update, handing on and going back.
#pragma once
#include "Core/Math.h"
#include "Core/StringIds.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

struct GameSetup;
class MenuBlueprintPiece;
class MenuButtonsPiece;

class SetupChoiceMenuNode : public BaseMenuNode {
 public:
  ~SetupChoiceMenuNode() override;

  // Binds the buttons and the directions for the menu's controller and sets the input delay;
  // DisableInput removes them. A second call of either without the other changes no binding, so the
  // bindings always pair whatever path leads out of the menu.
  void EnableInput() override;
  void DisableInput() override;

  GameSetup* GetSetup() const { return m_Setup; }
  i32 GetController() const { return m_Controller; }
  bool IsInputBound() const { return m_InputBound; }

 protected:
  // Joins the update list (16) and the render list (4) and takes the board and the prompt bar;
  // binds nothing yet (each menu binds at the end of its own constructor).
  SetupChoiceMenuNode(PlatformRenderer* renderContext, GameSetup* setup, i32 controller);

  // The menu that opened this one from inside a game, or null for a menu of the chain.
  virtual BaseMenuNode* ParentMenu() const { return nullptr; }

  // Steps 1 to 7 of the head of every update (lobby invitation, online owner, the board advanced,
  // overlays, input delay). False when the update stops there; after an invitation or an invalid
  // online owner the menu has been deleted, so the caller returns at once.
  bool RunUpdateHead(f32 dt);

  // Leaves the chain for the main menu: input removed, the main menu made, this menu deleted (its
  // destructor frees a set-up record it still holds). The caller returns at once.
  void ReturnToPrimaryMenu();
  // Ends this menu after `next` was made with the set-up record: the record is forgotten and the
  // menu deleted. When no next menu could be made the player is not left without one: the main
  // menu follows instead (and the record is freed). The caller returns at once.
  void FinishHandOn(BaseMenuNode* next);
  // A hand-on that was refused: sound 4 and the menu's input bound again.
  void RefuseHandOn();

  // The mouse over the fixed areas: the index of the choice hovered this frame (the mouse moved),
  // or -1; the index of the choice left-clicked this frame, or -1.
  static i32 HoveredChoice(const FloatRect* areas, i32 count);
  static i32 ClickedChoice(const FloatRect* areas, i32 count);
  // The mouse on a board of choices: hovering over a choice's area selects it; a click in one
  // selects and accepts it, else a click on the accept prompt accepts (kMouseAccept), else a click
  // on the back prompt goes back (kMouseBack, only when `backPrompt`). kMouseNone otherwise.
  enum MouseChoice { kMouseNone, kMouseAccept, kMouseBack };
  MouseChoice ReadMouseChoice(const FloatRect* areas, i32 count, bool backPrompt);

  // The board and the prompt bar with the two prompts (a negative id leaves a side empty); nothing
  // while the message overlay shows anything.
  void DrawBoardAndPrompts(bool prompts, i32 leftId, i32 rightId);
  // The word of a card whose page has no language clip for it (a row of the first string table),
  // written below the card's sign in the card's area, as the board writes the words of its other
  // cards. Drawn only while the page stands still (the board's sheets slide over it otherwise).
  void DrawCardLabel(const FloatRect& area, u32 textId);

  GameSetup* m_Setup;
  MenuBlueprintPiece* m_Board = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  i32 m_Controller;
  bool m_InputBound = false;
};
