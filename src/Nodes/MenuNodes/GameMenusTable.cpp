/*
 * Lets a running game create and steer its menus through the GameMenus interface, without knowing
 * their classes. The New methods return the menus as plain ObjectNode pointers, and the other
 * methods take such a pointer back and find the real class with dynamic_cast. The table has no
 * state of its own and remembers none of the menus it makes, so the caller must pass the right one
 * each time.
 */
#include "Nodes/MenuNodes/GameMenusTable.h"

#include "Nodes/GameNodes/Game/GameMenus.h"
#include "Nodes/MenuNodes/LevelScoreMenuNode.h"
#include "Nodes/MenuNodes/LivePauseMenuNode.h"
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/SequenceScoreMenuNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"

namespace {

class FrontEndGameMenus final : public GameMenus {
 public:
  ObjectNode* NewLevelScore(PlatformRenderer* renderer, GameNode* game, i32 levelId) override {
    return new LevelScoreMenuNode(renderer, game, levelId);
  }
  ObjectNode* NewSequenceScore(PlatformRenderer* renderer, GameNode* game, i32 levelIndex) override {
    return new SequenceScoreMenuNode(renderer, game, levelIndex);
  }
  ObjectNode* NewTitleCard(PlatformRenderer* renderer, u32 chapter, i32 controller) override {
    return new CampaignMenuNode(renderer, chapter, controller);
  }
  // Passes the running game along, where the difficulty menu passes null in that place because no
  // game exists yet.
  ObjectNode* NewPlayerMenu(PlatformRenderer* renderer, GameSetup* setup, GameNode* game, u32 owner) override {
    return new PlayerMenuNode(renderer, setup, nullptr, game, 0, 0, owner, 1);
  }
  ObjectNode* NewLocalPauseMenu(PlatformRenderer* renderer, SessionNode* session, GameNode* game, i32 owner,
                                bool wasEditing) override {
    return new LocalPauseMenuNode(renderer, session, game, owner, wasEditing ? 1 : 0);
  }
  ObjectNode* NewLivePauseMenu(PlatformRenderer* renderer, SessionNode* session, GameNode* game,
                               PlatformContent* playlist, i32 owner) override {
    return new LivePauseMenuNode(renderer, session, game, playlist, owner);
  }
  // A null pointer or a node that is not a BaseMenuNode counts as finished, so a caller that waits
  // for the end is not held up by it.
  bool IsFinished(ObjectNode* menu) override {
    auto* base = dynamic_cast<BaseMenuNode*>(menu);
    return !base || base->IsFinished();
  }
  bool PollTitleCard(ObjectNode* card) override {
    auto* title = dynamic_cast<CampaignMenuNode*>(card);
    return !title || title->PollTitleCard();
  }
  // Only a SequenceScoreMenuNode can answer no; for a level score screen, for example, the cast
  // gives null and the result is true.
  bool IsTallyDone(ObjectNode* screen) override {
    auto* score = dynamic_cast<SequenceScoreMenuNode*>(screen);
    return !score || score->IsTallyDone();
  }
  // Local and live pause menus share no pause interface here, so each class is tried in turn. Null
  // or another kind of node matches neither and nothing happens. A new kind of pause menu needs a
  // branch in this method and in the four below.
  void OpenPauseMenu(ObjectNode* menu, u32 controller) override {
    if (auto* pause = dynamic_cast<LocalPauseMenuNode*>(menu)) pause->Open(controller);
    else if (auto* live = dynamic_cast<LivePauseMenuNode*>(menu)) live->Open(controller);
  }
  void ClosePauseMenu(ObjectNode* menu) override {
    if (auto* pause = dynamic_cast<LocalPauseMenuNode*>(menu)) pause->Close();
    else if (auto* live = dynamic_cast<LivePauseMenuNode*>(menu)) live->Close();
  }
  void HidePauseMenu(ObjectNode* menu) override {
    if (auto* pause = dynamic_cast<LocalPauseMenuNode*>(menu)) pause->Hide();
    else if (auto* live = dynamic_cast<LivePauseMenuNode*>(menu)) live->Hide();
  }
  void AskExitDoor(ObjectNode* menu, i32 controller) override {
    if (auto* pause = dynamic_cast<LocalPauseMenuNode*>(menu)) pause->AskExitDoor(controller);
    else if (auto* live = dynamic_cast<LivePauseMenuNode*>(menu)) live->AskExitDoor(controller);
  }
  void ShowPrisonerNotice(ObjectNode* menu) override {
    if (auto* pause = dynamic_cast<LocalPauseMenuNode*>(menu)) pause->ShowPrisonerNotice();
    else if (auto* live = dynamic_cast<LivePauseMenuNode*>(menu)) live->ShowPrisonerNotice();
  }
  // The leading :: picks the free function; without it the name would find this method again and
  // recurse without end.
  void OpenPrimaryMenu(PlatformRenderer* renderer) override { ::OpenPrimaryMenu(renderer); }
};

// Has static storage, so the pointer kept in g_GameMenus stays valid after InstallGameMenus
// returns.
FrontEndGameMenus g_FrontEndGameMenus;

}  // namespace

void InstallGameMenus() { g_GameMenus = &g_FrontEndGameMenus; }
