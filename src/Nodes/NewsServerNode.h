// The node that gives the news download its step: it owns the PlatformNewsServer, asks for the
// news on its first update and hands the text to the main menu's ticker. It draws nothing.
#pragma once
#include "Core/Platform/Services/PlatformNewsServer.h"
#include "Core/Types.h"
#include "Nodes/ObjectNode.h"

class NewsServerNode : public ObjectNode {
 public:
  NewsServerNode() = default;
  ~NewsServerNode() override;
  // Asks for the news while it has not been asked (once per run, also when sending failed).
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override { return 0; }

  // The news once it has arrived, else null.
  const char16_t* GetNewsText() const { return m_NewsServer.GetNewsText(); }
  // No news is coming this run (see PlatformNewsServer::IsUnavailable).
  bool IsNewsUnavailable() const { return m_NewsServer.IsUnavailable(); }
  const PlatformNewsServer& GetNewsServer() const { return m_NewsServer; }

 private:
  PlatformNewsServer m_NewsServer;
};

// The program's news node while it exists (set by CreateWebServices, cleared by its destructor).
extern NewsServerNode* g_NewsServerNode;

// Makes the news node (returned in *newsNode, for the update list at priority 5; it is in no list
// yet) and the global feature server g_PlatformFeatureServer (in no list). False when memory runs
// out; nothing is made then.
[[nodiscard]] bool CreateWebServices(NewsServerNode** newsNode);
