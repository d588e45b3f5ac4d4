// The help menu's reads and writes of the profile, over the save-data manager. Without a manager
// (tools, early start-up) reads give the record's defaults and writes do nothing.
#include "Nodes/MenuNodes/HelpMenuShared.h"
#include "Online/SaveDataManager.h"

namespace helpmenu {
namespace {
SaveDataManager* Profile() { return g_SaveDataManager; }
}  // namespace

// The faces option and the chat mode live in the primary player's record (player 0).
bool ProfileFacesOn() { return Profile() && Profile()->GetFlagBit2(0); }
void ProfileSetFaces(bool on) {
  if (Profile()) Profile()->SetFaceOption(0, on);
}
void ProfileSetMusicVolume(u32 owner, f32 value) {
  if (Profile()) Profile()->SetMusicVolume(owner, value);
}
void ProfileSetSfxVolume(u32 owner, f32 value) {
  if (Profile()) Profile()->SetSfxVolume(owner, value);
}
void ProfileSetQuipsVolume(u32 owner, f32 value) {
  if (Profile()) Profile()->SetQuipsVolume(owner, value);
}
void ProfileSetQuipChance(u32 owner, i32 value) {
  if (Profile()) Profile()->SetQuipChance(owner, u32(value));
}
void ProfileSetIdleQuipChance(u32 owner, i32 value) {
  if (Profile()) Profile()->SetIdleQuipChance(owner, u32(value));
}
i32 ProfilePreferredColor(u32 owner) { return Profile() ? Profile()->GetPreferredTeamColor(owner) : -1; }
void ProfileSetPreferredColor(u32 owner, i32 value) {
  if (Profile()) Profile()->SetPreferredTeamColor(owner, i8(value));
}
void ProfileSetSubtitles(u32 owner, bool on) {
  if (Profile()) Profile()->SetSubtitles(owner, on);
}
u32 ProfilePushToTalk() { return Profile() ? Profile()->GetPushToTalk(0) : 0; }
void ProfileSetPushToTalk(u32 value) {
  if (Profile()) Profile()->SetPushToTalk(0, value);
}
void ProfileSetChatVolume(u32 owner, f32 value) {
  if (Profile()) Profile()->SetChatVolume(owner, value);
}
void ProfileSaveIfDirty(u32 owner) {
  // The save file store reports a failed write itself (its status and the save notice).
  if (Profile()) (void)Profile()->SaveIfDirty(owner);
}
void ProfileStoreKeyBindings(u32 owner, bool editor) {
  if (!Profile()) return;
  if (editor) Profile()->StoreEditorKeyBindings(owner);
  else Profile()->StoreKeyBindings(owner);
}
u32 ProfileStoryFlags(u32 owner) {
  if (!Profile()) return 0;
  u32 flags = 0;
  for (u32 kind = 1; kind <= 2; ++kind)
    for (u32 difficulty = 0; difficulty <= 1; ++difficulty) flags |= Profile()->GetLevelFlags(owner, kind, difficulty, 0);
  return flags;
}

}  // namespace helpmenu
