/*
 * Adapts the calls a local game makes on its level editor, which it holds only as ObjectNode
 * pointers, to the concrete editor and pause menu nodes. The makers narrow the session with
 * dynamic_cast and return a new node. The other calls cast the node back and, when it is null or
 * of another kind, do nothing or answer false or -1. The one hook object keeps no state of its
 * own, and the game reaches it through g_GameEditor after InstallGameEditor has run.
 */
#include "Nodes/EditorNodes/EditorGameHooks.h"

#include "Nodes/EditorNodes/EditorNode.h"
#include "Nodes/EditorNodes/EditorPauseMenuNode.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"

namespace {

class EditorHooks final : public GameEditorHooks {
 public:
  ObjectNode* NewEditor(PlatformRenderer* renderer, SessionNode* session, GameNode* game, EditorCameraNode* camera,
                        MapNode* map, i32 owner) override {
    // A session of another kind reaches the editor as null, since the cast fails quietly.
    return new EditorNode(renderer, dynamic_cast<LocalSessionNode*>(session), game, camera, map, owner);
  }
  void ResetCursors(ObjectNode* editor) override {
    if (auto* node = dynamic_cast<EditorNode*>(editor)) node->ResetCursors();
  }
  void ResumeEditing(ObjectNode* editor) override {
    if (auto* node = dynamic_cast<EditorNode*>(editor)) node->ResumeEditing();
  }
  bool IsEditorPlayerSlot(ObjectNode* editor, u32 slot) override {
    auto* node = dynamic_cast<EditorNode*>(editor);
    return node && node->IsActive(slot);
  }
  ObjectNode* NewEditorPauseMenu(PlatformRenderer* renderer, SessionNode* session, GameNode* game, MapNode* map,
                                 PlatformContent* content, i32 selection, i32 owner) override {
    return new EditorPauseMenuNode(renderer, dynamic_cast<LocalSessionNode*>(session), game, map, content, selection,
                                   owner);
  }
  void ResetEditorPauseMenu(ObjectNode* menu) override {
    if (auto* pause = dynamic_cast<EditorPauseMenuNode*>(menu)) pause->Reset();
  }
  i32 GetEditorPauseMenuSelection(ObjectNode* menu) override {
    auto* pause = dynamic_cast<EditorPauseMenuNode*>(menu);
    return pause ? i32(pause->GetRememberedIndex()) : -1;
  }
};

EditorHooks g_EditorHooks;

}  // namespace

void InstallGameEditor() { g_GameEditor = &g_EditorHooks; }
