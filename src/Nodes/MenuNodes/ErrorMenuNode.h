// The message overlay: the one global notice board over every screen (save-data errors with the
// reload or overwrite dialogue, a lost controller, item-server notices, and the answers of the
// invite and profile actions where no overlay page opens for them). While it shows anything, no
// other menu reads input or draws.
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class GameNode;

class ErrorMenuNode : public BaseMenuNode {
 public:
  // The save-error states (the base state field).
  enum SaveState : u32 {
    kStateNone = 0,
    kStateLevelLoadFailed = 1,        // "Error loading level data."
    kStateSaveFailed = 2,             // cancel or retry the save
    kStateLoadFailed = 3,             // the progress could not be read; leads to the dialogue
    kStateReloadQuestion = 4,         // reload? (no leads on)
    kStateWithoutSavingQuestion = 5,  // go on without saving, or overwrite?
    kStateSureQuestion = 6,           // sure to overwrite?
    kStateReallySure = 7,             // really sure? (yes overwrites)
  };

  explicit ErrorMenuNode(PlatformRenderer* renderContext);
  ~ErrorMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  static constexpr u32 kTextNoticeLength = 96;

  // True when a save state, a controller notice, an item-server notice or a text notice shows.
  bool IsActive() const {
    return m_State != 0 || m_ServiceNotice != 0 || m_ControllerNotice != 0 || m_TextNotice != 0;
  }

  void SetSaveError(u32 kind);
  void ShowLoadFailure();
  void ShowControllerLost(u32 player);
  void ShowServiceNotice(u32 reason);
  void ClearServiceNotice();
  // One or two lines of text in the message box (copied, cut to kTextNoticeLength - 1 characters;
  // null: no line), until any controller dismisses it. A notice already shown stays.
  void ShowTextNotice(const char16_t* line1, const char16_t* line2);
  void SetLocalGameNode(GameNode* game) { m_LocalGame = game; }
  void ClearLocalGameNode(GameNode* game) {
    if (m_LocalGame == game) m_LocalGame = nullptr;
  }
  void SetLiveGameNode(GameNode* game) { m_OnlineGame = game; }
  void ClearLiveGameNode(GameNode* game) {
    if (m_OnlineGame == game) m_OnlineGame = nullptr;
  }
  void Suppress() { m_Suppressed = 1; }
  void Unsuppress() { m_Suppressed = 0; }

  // What the notices show (tests and the callers' checks).
  bool IsControllerNoticeShown() const { return m_ControllerNotice != 0; }
  bool IsServiceNoticeShown() const { return m_ServiceNotice != 0; }
  bool IsTextNoticeShown() const { return m_TextNotice != 0; }
  // A line of the text notice (line 0 or 1); empty when there is none.
  const char16_t* GetTextNoticeLine(u32 line) const { return line < 2 ? m_TextLines[line] : u""; }
  u32 GetLostPlayer() const { return m_LostPlayer; }
  u32 GetServiceReason() const { return m_ServiceReason; }
  // The highlighted answer of a two-choice dialogue screen.
  u32 GetAnswer() const { return m_Answer; }
  bool IsSuppressed() const { return m_Suppressed != 0; }
  u32 GetEnableCount() const { return m_EnableCount; }
  u32 GetDisableCount() const { return m_DisableCount; }

 private:
  void DisableInputIfIdle();
  void OpenDialogue();
  void SetAnswer(u32 answer);
  void UpdateDialogue();

  GameNode* m_LocalGame = nullptr;
  GameNode* m_OnlineGame = nullptr;
  u8 m_Suppressed = 0;
  u8 m_ServiceNotice = 0;
  u8 m_ControllerNotice = 0;
  u8 m_TextNotice = 0;
  char16_t m_TextLines[2][kTextNoticeLength] = {};
  u32 m_ServiceReason = 0;
  u32 m_LostPlayer = 0;
  u32 m_Answer = 0;
  u32 m_EnableCount = 0;
  u32 m_DisableCount = 0;
};

// Made once by the start-up; never destroyed while the program runs.
extern ErrorMenuNode* g_ErrorMenuNode;

// The invite action: the platform's invite page where it has overlay pages; otherwise the message
// overlay shows the lobby's id in the command line that joins it (and the dashboard logs it).
void ShowInvite(u64 lobbyId);
// Another user's profile: the platform's profile page where it has overlay pages; otherwise the
// message overlay says that there is no profile page here.
void ShowUserProfile(u32 slot, u64 userId);
