// The message overlay: the one global notice board over every screen (save-data errors with the
// reload or overwrite dialogue, a lost controller, item-server notices). While it shows anything,
// no other menu reads input or draws.
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class GameNode;

class ErrorMenuNode : public BaseMenuNode {
 public:
  explicit ErrorMenuNode(PlatformRenderer* renderContext);
  ~ErrorMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  // True when a save state, a controller notice or an item-server notice shows.
  bool IsActive() const { return m_State != 0 || m_ServiceNotice != 0 || m_ControllerNotice != 0; }

  void SetSaveError(u32 kind);
  void ShowLoadFailure();
  void ShowControllerLost(u32 player);
  void ShowServiceNotice(u32 reason);
  void ClearServiceNotice();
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

 private:
  GameNode* m_LocalGame = nullptr;
  GameNode* m_OnlineGame = nullptr;
  u8 m_Suppressed = 0;
  u8 m_ServiceNotice = 0;
  u8 m_ControllerNotice = 0;
  u32 m_ServiceReason = 0;
  u32 m_LostPlayer = 0;
  u32 m_Answer = 0;
  u32 m_EnableCount = 0;
  u32 m_DisableCount = 0;
};

// Made once by the start-up; never destroyed while the program runs.
extern ErrorMenuNode* g_ErrorMenuNode;
