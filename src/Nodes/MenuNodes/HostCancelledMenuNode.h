// The notice shown when an online game ended for another reason than the end of play: the host left,
// the connection to the host or to the other players was lost, or a player may not use
// player-created content. Any button (or a click on "Continue") dismisses it, and the thank-you screen
// follows (which marks a Workshop playlist played, opens its page and leads on to the ending
// sequence or the main menu).
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class MenuButtonsPiece;
class MenuErrorPiece;
class PlatformContent;

class HostCancelledMenuNode : public BaseMenuNode {
 public:
  // Copies every value; the playlist store is taken over (and handed on to the screen after).
  HostCancelledMenuNode(PlatformRenderer* renderContext, i32 endReason, PlatformContent* playlist, u64 publishedFileId,
                        u64 authorUserId, const char16_t playlistName[16], const char16_t authorName[33],
                        i32 ownerController, i32 localTeam);
  ~HostCancelledMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  // The two lines (string table A) shown for an end reason and the team of the owner's player.
  static void LinesFor(i32 endReason, i32 localTeam, i32* line1, i32* line2);

  i32 GetEndReason() const { return m_EndReason; }

 private:
  // Hands the playlist store on to the thank-you screen and deletes itself.
  void Leave();

  i32 m_EndReason;
  PlatformContent* m_Playlist;
  u64 m_PublishedFileId;
  u64 m_AuthorUserId;
  char16_t m_PlaylistName[16] = {};
  char16_t m_AuthorName[33] = {};
  i32 m_Owner;
  i32 m_LocalTeam;
  bool m_InputBound = false;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuErrorPiece* m_ErrorPiece = nullptr;
};
