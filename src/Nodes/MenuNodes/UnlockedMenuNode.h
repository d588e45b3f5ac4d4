// The unlock popup: the global banner that tells the player a head has been unlocked as a gift. It
// slides in with two lines of text and a drawing of the new head, holds, and slides out, one queued
// notice at a time, in queue order. It takes no input, never blocks other menus, and waits while
// the platform overlay or the message overlay shows.
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class MenuUnlockPiece;
class PlayerPiece;
class TaskQueue;

class UnlockedMenuNode : public BaseMenuNode {
 public:
  enum State : u32 {
    kStateIdle = 0,
    kStateShowing = 1,
    kStatePaused = 2,
  };
  static constexpr u32 kQueueSize = 32;
  // The task type of a queued head-unlock notice: (head id, line 1, line 2).
  static constexpr u32 kNoticeHeadUnlock = 1;

  explicit UnlockedMenuNode(PlatformRenderer* renderContext);
  ~UnlockedMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  // The popup reads no input.
  void EnableInput() override {}
  void DisableInput() override {}

  // Queues a notice for a head of the special family. The lines are not copied: they must stay
  // valid until the notice has been shown (null lines are not drawn). A full queue drops it.
  void QueueNotice(u32 headId, const char16_t* line1, const char16_t* line2);

  // False when the notice queue could not be made (nothing can be queued then).
  bool HasQueue() const;
  const TaskQueue* GetQueue() const { return m_Queue; }
  MenuUnlockPiece* GetPiece() const { return m_Piece; }
  u32 GetKind() const { return m_Kind; }
  u32 GetHeadId() const { return m_HeadId; }
  const char16_t* GetLine1() const { return m_Line1; }
  const char16_t* GetLine2() const { return m_Line2; }

 private:
  MenuUnlockPiece* m_Piece = nullptr;
  TaskQueue* m_Queue = nullptr;
  u32 m_Kind = 0;
  u32 m_HeadId = 0;
  const char16_t* m_Line1 = nullptr;
  const char16_t* m_Line2 = nullptr;
};

// Made once by the start-up, right after the message overlay; never destroyed while the program
// runs.
extern UnlockedMenuNode* g_UnlockedMenuNode;
// The title screen's shared player piece that draws the new head; set by the title menu, null
// until then (the banner then shows without the head).
extern PlayerPiece* g_TitlePlayerPiece;

// One gift of the feature configuration: a head of the special family (-1 for none) and the two
// lines of its notice, each in a field of the given number of UTF-16 units inside the
// configuration, which lives for the whole run.
struct UnlockGift {
  i32 headId;
  const char16_t* line1;
  u32 line1Units;
  const char16_t* line2;
  u32 line2Units;
};
inline constexpr u32 kUnlockGiftCount = 3;

// For each gift in order whose head is 0 or more and newly unlocked by the profile, queues its
// notice; saves the profile once when anything was queued. Null gifts (no configuration yet) do
// nothing. A line without a terminator inside its field is not shown.
void PostPendingNotices(const UnlockGift* gifts, u32 count);
// The same for the three gift entries of a downloaded feature configuration (null: nothing).
struct FeatureConfig;
void PostPendingNotices(const FeatureConfig* config);

// The profile operations the gifts use; the program's profile is the save-data manager.
class GiftProfile {
 public:
  virtual ~GiftProfile() = default;
  // True when the head of the special family was not owned before and now is.
  virtual bool UnlockFeaturedHead(u32 headId) = 0;
  virtual void Save() = 0;
};
void PostPendingNotices(const UnlockGift* gifts, u32 count, GiftProfile& profile);

// Makes the message overlay and then the unlock popup, sets their globals and puts each into the
// update list at 12 and the render list at 6 (the overlay first, so it updates first). False when
// either could not be made.
[[nodiscard]] bool CreateOverlayMenus(PlatformRenderer* renderer);
