// The list-less menu between the player set-up and the game for Workshop playlists (featured and
// community): it has the Workshop manager fetch the item, copies the downloaded record into a new
// PlatformContent store and starts the session with it; on failure it shows the service notice,
// which leads back to the player set-up.
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class PlatformContent;
class MenuButtonsPiece;
class MenuErrorPiece;
class MenuSearchingPiece;
struct GameSetup;

class LoadUGCMenuNode : public BaseMenuNode {
 public:
  enum : u32 {
    kLoading = 0,
    kFetching = 1,
    kNoticeService = 2,
    kNoticeServiceFailed = 5,
    kStarting = 6,
    kLeaving = 7,
  };
  static constexpr u32 kLastAssetRecord = 275;
  static constexpr f32 kSearchingDelay = 1.0f;  // seconds before the waiting animation shows

  // Takes ownership of setup.
  LoadUGCMenuNode(PlatformRenderer* renderContext, GameSetup* setup);
  ~LoadUGCMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  PlatformContent* GetContent() const { return m_Content; }
  GameSetup* GetSetup() const { return m_Setup; }
  f32 GetElapsed() const { return m_Elapsed; }
  // True when the waiting animation is drawn in the current state.
  bool IsSearchingShown() const;

 private:
  void ChooseFeaturedEntry();
  void UpdateLoadingState();
  void UpdateFetchingState(f32 dt);
  void UpdateNotice();
  void UpdateStartingState();

  // The Workshop manager's side, each in one place: the details request of an item (false when it
  // could not be asked), its state (0 idle, 1 failed, 2 busy), its entries and their records.
  [[nodiscard]] bool RequestWorkshopDetails(u64 publishedId);
  u32 WorkshopState() const;
  u32 WorkshopEntryCount() const;
  i32 FindWorkshopEntry(u64 publishedId) const;
  // Copies entry i's published id, author id, title and author name into the set-up.
  void CopyWorkshopEntry(u32 index);
  const u8* WorkshopEntryRecord(u32 index) const;

  bool ReturnToPlayerMenu();
  [[nodiscard]] bool StartLocalSession();
  [[nodiscard]] bool StartLiveSession();
  void OnStartFailed();

  GameSetup* m_Setup = nullptr;
  PlatformContent* m_Content = nullptr;
  f32 m_Elapsed = 0.0f;
  u32 m_NoticeState = kNoticeServiceFailed;  // the notice that state 7 came from
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuErrorPiece* m_ErrorPiece = nullptr;
  MenuSearchingPiece* m_SearchingPiece = nullptr;
};
