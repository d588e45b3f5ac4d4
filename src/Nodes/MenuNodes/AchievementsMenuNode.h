// The achievements page: the profile's 30 achievements, each with its medal, its name, what earns it
// and whether the profile holds it (as the platform's statistics store has it), in the player's
// language. The main menu's and the pause menus' Achievements entries open it where the platform
// has no overlay page of its own; it lies over the menu that opened it and hands control back to
// it when closed.
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class ScorecardPiece;
class SessionNode;

class AchievementsMenuNode : public BaseMenuNode {
 public:
  static constexpr u32 kAchievements = 30;
  static constexpr u32 kShownRows = 6;
  // The first row the list can start at.
  static constexpr u32 kLastFirstRow = kAchievements - kShownRows;
  // Table A: each achievement's name, then each one's description, by index.
  static constexpr i32 kFirstNameText = 1275;
  static constexpr i32 kFirstDescriptionText = 1305;
  // The medal clip's frames: 0 none, 1 + i achievement i held, 1 + 30 + i not held yet.
  static constexpr u32 kMedalFrames = 1 + 2 * kAchievements;

  // Joins the lists over the parent (which has disabled its input), driven by the controller; the
  // session, when given, closes the page when it ends.
  AchievementsMenuNode(PlatformRenderer* renderContext, BaseMenuNode* parent, SessionNode* session, i32 controller);
  ~AchievementsMenuNode() override;
  AchievementsMenuNode(const AchievementsMenuNode&) = delete;
  AchievementsMenuNode& operator=(const AchievementsMenuNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  // What a pause menu's Achievements entry does once its player is signed in: the select sound,
  // then the platform's overlay page when it has one (Overlay), else this page over `menu`, whose
  // input is disabled while it lies there (Page), or, when the page could not be made, nothing more
  // (Failed: the menu's input is still disabled and the menu answers the failure).
  enum class Shown { Overlay, Page, Failed };
  static Shown ShowFromMenu(BaseMenuNode* menu, SessionNode* session, i32 controller);

  // Whether the profile holds achievement i (false for an index past the table).
  static bool IsHeld(u32 index);
  static u32 CountHeld();
  // The medal frame of achievement i as it stands.
  static u32 MedalFrame(u32 index);

  u32 GetFirstRow() const { return m_FirstRow; }

 private:
  void Close();
  void DrawRow(u32 row, u32 index) const;

  BaseMenuNode* m_Parent;
  SessionNode* m_Session;
  i32 m_Controller;
  u32 m_FirstRow = 0;
  ScorecardPiece* m_Card = nullptr;   // the scroll bar
  ScorecardPiece* m_Medal = nullptr;  // one medal at a time, drawn at each row
  i32 m_MedalClip = -1;
};
