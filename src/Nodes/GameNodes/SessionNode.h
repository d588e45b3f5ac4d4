// The session as the game world sees it: who this machine is, whether it is the authority for the
// game and whether the game is networked. The local and the online session implement it.
#pragma once
#include "Core/Types.h"
#include "Nodes/ObjectNode.h"

class GameNode;
struct GameSetup;

class SessionNode : public ObjectNode {
 public:
  SessionNode() = default;
  ~SessionNode() override = default;

  int Update(f32 dt) override { return 0; }
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override { return 0; }

  // This machine's peer index: the low byte of the ids of the objects it makes.
  virtual u8 GetLocalPeerIndex() = 0;
  // This machine decides scores, results, level changes and the map's blocks.
  virtual bool IsHost() = 0;
  virtual bool IsOnline() = 0;

  // An online session winding down after its game; a local session never is.
  virtual bool IsEnding() { return false; }
  GameSetup* GetGameSetup() const { return m_GameSetup; }

  bool IsSessionOver() const { return m_SessionOver != 0; }
  void SetSessionOver(u8 over) { m_SessionOver = over; }

 protected:
  u8 m_SessionOver = 0;
  GameNode* m_GameNode = nullptr;
  GameSetup* m_GameSetup = nullptr;
};
