// The choice of other stories: the featured story playlists (game type 1, offered only once the
// feature configuration has arrived) or the community story playlists (game type 10).
#pragma once
#include "Core/StringIds.h"
#include "Nodes/MenuNodes/SetupChoiceMenuNode.h"

class MenuErrorPiece;

class StoryMenuNode : public SetupChoiceMenuNode {
 public:
  enum State : u32 { kStateOpening = 0, kStateChoosing = 1, kStateChosen = 2, kStateLeaving = 3, kStateNotice = 10 };
  enum Choice : i32 { kChoiceFeatured = 0, kChoiceCommunity = 1 };
  static const FloatRect kChoiceAreas[2];
  // The notice shown when the featured playlists are not known yet.
  static constexpr i32 kNoticeLine1 = kTextServiceUnavailable1;
  static constexpr i32 kNoticeLine2 = kTextServiceUnavailable2;
  static constexpr u32 kNoticeInputDelay = 10;

  // Takes ownership of the set-up record.
  StoryMenuNode(PlatformRenderer* renderContext, GameSetup* setup);

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;

 private:
  void UpdateChoosing();
  void UpdateNotice();
  void ShowPage(i32 choice);
  void Accept();
  void Back();
  static bool AreFeaturedPlaylistsKnown();

  MenuErrorPiece* m_ErrorPiece = nullptr;
};
