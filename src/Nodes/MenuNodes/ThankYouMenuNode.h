// The short step through which a finished game returns to the menus: it opens the played Workshop
// playlist's page and marks it played, waits while the curtain opens and the overlays are closed,
// then hands over to the mode menu (another arena mode with the same players), the ending movie
// (the story's closing cinematic was reached) or the main menu. It draws nothing itself.
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class CampaignMenuPiece;
class PlatformContent;
class PlatformVideo;
class SubTitlesNode;
struct GameSetup;

class ThankYouMenuNode : public BaseMenuNode {
 public:
  enum State : u32 { kStateWaiting = 0, kStateOpened = 1, kStateLeaving = 2 };
  static constexpr u32 kStatPlayedWorkshop = 104;
  static constexpr u32 kWaitFrames = 30;

  // Takes the playlist store (may be null) and the next set-up (may be null). The author id and the
  // two names are accepted and not used.
  ThankYouMenuNode(PlatformRenderer* renderContext, bool statisticFlag, PlatformContent* content, bool online,
                   u64 publishedFileId, u64 authorId, const char16_t* playlistName, const char16_t* authorName,
                   i32 controller, GameSetup* nextSetup);
  ~ThankYouMenuNode() override;
  ThankYouMenuNode(const ThankYouMenuNode&) = delete;
  ThankYouMenuNode& operator=(const ThankYouMenuNode&) = delete;

  int Update(f32 dt) override;
  int Render(int, f32) override { return 0; }
  void EnableInput() override;
  void DisableInput() override;

  u32 GetFrameCounter() const { return m_FrameCounter; }
  // The address the item's page was opened at ("" when none was).
  const char* GetItemPage() const { return m_ItemPage; }

 private:
  void Leave();

  PlatformContent* m_Content;
  u8 m_InputEnabled = 0;
  i32 m_Controller;
  u32 m_FrameCounter = 0;
  u64 m_PublishedFileId;
  u8 m_StatisticFlag;
  GameSetup* m_NextSetup;
  char m_ItemPage[200] = {};
};

// The ending movie of the story with its subtitles; then the main menu.
class BeatCampaignMenuNode : public BaseMenuNode {
 public:
  // Frames from the start during which accept or back does not skip the movie.
  static constexpr u32 kSkipDelay = 300;

  explicit BeatCampaignMenuNode(PlatformRenderer* renderContext);
  ~BeatCampaignMenuNode() override;
  BeatCampaignMenuNode(const BeatCampaignMenuNode&) = delete;
  BeatCampaignMenuNode& operator=(const BeatCampaignMenuNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

 private:
  void Finish();

  PlatformVideo* m_Video = nullptr;
  SubTitlesNode* m_Subtitles = nullptr;
};

// The chapter title card: slides in with the chapter's title while the game loads the chapter's
// first level behind it; accept on the given controller hurries it to its last 40 frames.
class CampaignMenuNode : public BaseMenuNode {
 public:
  static constexpr u32 kStartFramesLeft = 40;
  static constexpr f32 kDepth = -990000.0f;

  // controller -1: nobody can hurry the card.
  CampaignMenuNode(PlatformRenderer* renderContext, u32 chapter, i32 controller);
  ~CampaignMenuNode() override;
  CampaignMenuNode(const CampaignMenuNode&) = delete;
  CampaignMenuNode& operator=(const CampaignMenuNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;
  bool IsFinished() override;
  // True once the level may start behind the card (40 frames or fewer left, or hurried to that).
  bool PollTitleCard();
  bool IsSkipRequested() const { return m_SkipRequested != 0; }

 private:
  i32 m_Controller;
  u32 m_Chapter;
  u8 m_SkipRequested = 0;
  CampaignMenuPiece* m_Card = nullptr;
};
