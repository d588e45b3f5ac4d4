// The illustrated how-to-play pages: 34 page frames of one animated piece with their localized texts
// laid over them. Page 0 lists five topics, each a short chain of pages; page 8 lists the eight arena
// modes; pages 18..33 are the editor's ring of pages, which the triggers and the page arrows also
// turn. Opened by the help menu at page 0 or by the editor's pause menu at page 18; on closing it
// gives the input back to the menu that opened it.
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class MenuButtonsPiece;
class MenuHowToPlayPiece;
class SessionNode;

// A parent that the pages, when opened at the editor pages, return to its idle state with its input
// bound (in place of only giving its input back). The editor's pause menu is one.
class ResettableMenu {
 public:
  virtual void Reset() = 0;

 protected:
  ~ResettableMenu() = default;
};

class HowToPlayMenuNode : public BaseMenuNode {
 public:
  enum State : u32 {
    kStateIdle = 0,
    kStateTurningForward = 1,
    kStateTurningBack = 2,
  };
  static constexpr u32 kPageCount = 34;
  static constexpr u32 kTopicPage = 0;
  static constexpr u32 kArenaPage = 8;
  static constexpr u32 kFirstEditorPage = 18;
  static constexpr u32 kLastEditorPage = 33;
  static constexpr u32 kTopicCount = 5;
  static constexpr u32 kArenaModeCount = 8;
  // The trigger actions that turn the editor pages.
  static constexpr u32 kActionNextPage = 58;
  static constexpr u32 kActionPreviousPage = 59;

  // One text of a page: a row of string table A at (x, y), scaled by k times the language's text
  // scales and shrunk to the width; alignment as the screen font's (0 right, 1 left, 2 centred).
  struct PageText {
    u32 id;
    f32 x, y;
    f32 scale;
    f32 width;
    i32 alignment;
  };
  static constexpr u32 kMaxPageTexts = 16;

  // One key name drawn beside the texts while keyboard prompts show: a slot of a keyboard binding
  // set (0 menus, 1 gameplay, 2 editor).
  struct PageKey {
    u32 set, slot;
    f32 x, y;
    f32 scale;
  };
  static constexpr u32 kMaxPageKeys = 16;

  // startPage is 0 (from the help menu) or 18 (from the editor's pause menu); the session is the
  // running game's when opened from a pause menu, else null. The menu joins the lists and binds its
  // input for the controller.
  HowToPlayMenuNode(PlatformRenderer* renderContext, BaseMenuNode* parentMenu, SessionNode* session, i32 controller,
                    u32 startPage);
  ~HowToPlayMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  // Binds the menu buttons, the directions and the two triggers, and restarts at the start page.
  void EnableInput() override;
  void DisableInput() override;

  // The texts of a page in drawing order (the options page's line follows the options animation's
  // frame); returns how many were written (at most kMaxPageTexts), 0 for a page that is no page.
  static u32 GetPageTexts(u32 page, u32 optionsFrame, PageText* out);
  // The key names of a page, in drawing order; returns how many (at most kMaxPageKeys).
  static u32 GetPageKeys(u32 page, PageKey* out);
  // The option text of the editor's options page for a frame of the options animation, and whether
  // the extra line under the last option shows.
  static u32 OptionTextId(u32 optionsFrame, bool* extraLine);

  u32 GetPage() const { return m_Page; }
  u32 GetStartPage() const { return m_StartPage; }
  u32 GetArenaItem() const { return m_ArenaItem; }
  bool IsTabTurn() const { return m_TabTurn != 0; }
  i32 GetController() const { return m_Controller; }

 private:
  void UpdateIdle();
  void UpdateTopicList(bool* accept);
  void UpdateArenaList(bool* accept);
  // Applies the page-turn table for the finished swipe-out; false when the menu closed.
  bool TurnPage(bool forward);
  // Back from the editor pages by accept or back: to the topic list, or closing when opened there.
  bool LeaveEditorPages();
  // Gives the input back to the parent and deletes the menu.
  void Close();
  void DrawPageTexts();

  i32 m_Controller;
  u32 m_ArenaItem = 0;
  BaseMenuNode* m_ParentMenu;
  SessionNode* m_Session;
  u32 m_Page = 0;
  u32 m_StartPage;
  u8 m_TabTurn = 0;
  MenuHowToPlayPiece* m_Piece = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
};
