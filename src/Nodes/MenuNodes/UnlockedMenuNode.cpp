/*
 * Shows a banner when a gift head is unlocked, and turns lists of gifts into such banners.
 * PostPendingNotices unlocks the heads in the profile and queues a notice for those the profile
 * accepts; the node's Update then takes one notice at a time off its task queue and runs the
 * banner piece, and Render draws the banner, its text and the head. The two halves meet through
 * g_UnlockedMenuNode, which CreateOverlayMenus sets: a gift posted before that is unlocked and
 * saved, but gets no banner.
 */
#include "Nodes/MenuNodes/UnlockedMenuNode.h"

#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Platform/Services/FeatureConfig.h"
#include "Core/ScreenFontMgr.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Online/SaveDataManager.h"
#include "Online/TaskQueue.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Player/PlayerPiece.h"

UnlockedMenuNode* g_UnlockedMenuNode = nullptr;
PlayerPiece* g_TitlePlayerPiece = nullptr;

namespace {

constexpr u32 kBannerAssetRecord = 13;
constexpr u32 kUnlockMessage = 0;
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr f32 kBannerDepth = -980000.0f;
constexpr f32 kTextDepth = -983000.0f;
constexpr f32 kHeadDepth = -985000.0f;
constexpr f32 kTextX = 0.03f;
constexpr f32 kLine1Y = -0.38f;
constexpr f32 kLine2Y = -0.49f;
constexpr f32 kTextScale = 1.2f;
constexpr f32 kTextMaxWidth = 0.85f;
constexpr u32 kSpecialHeadFamily = 4;
constexpr f32 kHeadScale = 2.2f;
constexpr f32 kHeadX = -0.51f;
constexpr f32 kHeadY = -0.53f;

void DrawNoticeLine(const char16_t* line, f32 y) {
  if (!line || !g_ScreenFontMgr) return;
  // An index outside the language tables falls back to entry 0, which keeps both lookups in
  // bounds.
  const u32 language = LanguageIndex < kLanguageCount ? LanguageIndex : 0;
  // Only the width goes through the fit, so a line too long for kTextMaxWidth is narrowed while
  // its height stays the same.
  const f32 sx = g_ScreenFontMgr->GetFitScale(0, line, LanguageWidthScale[language] * kTextScale, kTextMaxWidth, false);
  const f32 sy = LanguageHeightScale[language] * kTextScale;
  g_ScreenFontMgr->DrawFontText(kTextX, y, sx, sy, 0, kWhite, line, 2, kTextDepth);
}

// The line when it ends inside its field, else null.
const char16_t* TerminatedLine(const char16_t* line, u32 units) {
  if (!line) return nullptr;
  // The scan stops at the field's size. With 4 units, "abc" and its zero pass, but "abcd" gives
  // null, and DrawNoticeLine then skips the line.
  for (u32 i = 0; i < units; ++i)
    if (line[i] == 0) return line;
  return nullptr;
}

// The save-data manager as the gifts' profile.
class SaveDataProfile : public GiftProfile {
 public:
  // Both methods use the manager unchecked; the PostPendingNotices overload that creates this
  // profile has already returned if it is null.
  bool UnlockFeaturedHead(u32 headId) override { return g_SaveDataManager->UnlockFeaturedHead(headId); }
  // The save file store reports a failed write itself (its status and the save notice).
  void Save() override { (void)g_SaveDataManager->Save(); }
};

}  // namespace

UnlockedMenuNode::UnlockedMenuNode(PlatformRenderer* renderContext) : BaseMenuNode(renderContext) {
  m_Selection = 0;
  m_State = kStateIdle;
  m_Queue = new TaskQueue(kQueueSize);
}

UnlockedMenuNode::~UnlockedMenuNode() {
  // The node leaves both lists before it is freed, or they would keep a dangling pointer.
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  delete m_Queue;
  if (g_UnlockedMenuNode == this) g_UnlockedMenuNode = nullptr;
}

bool UnlockedMenuNode::HasQueue() const { return m_Queue && m_Queue->Capacity() == kQueueSize; }

void UnlockedMenuNode::QueueNotice(u32 headId, const char16_t* line1, const char16_t* line2) {
  if (!m_Queue) {
    LogError("UnlockedMenuNode: no queue for the notice of head %u\n", headId);
    return;
  }
  // The text is not copied: the pointers travel as 32-bit halves, so 0x00007FF612345678 goes in as
  // 0x12345678 and 0x00007FF6. Each pair of arguments forms one entry of params, which is why
  // Update finds the head in params[0] and the lines in params[1] and params[2].
  const u64 a = reinterpret_cast<uintptr_t>(line1);
  const u64 b = reinterpret_cast<uintptr_t>(line2);
  m_Queue->AddTask(kNoticeHeadUnlock, headId, 0, TaskQueue::Low(a), TaskQueue::High(a), TaskQueue::Low(b),
                   TaskQueue::High(b), 0, 0, 0);
}

int UnlockedMenuNode::Update(f32 dt) {
  NoOpUpdate();
  if (!m_Piece) {
    // Notices queued before the banner has loaded wait in the queue.
    if (g_AssetFactory && g_AssetFactory->IsAssetLoaded(AssetFactory::kVariantDefault, kBannerAssetRecord))
      m_Piece = g_AssetFactory->GetMenuUnlockPiece();
    return 0;
  }
  switch (m_State) {
    case kStateIdle: {
      if (!HasQueue() || m_Queue->Tasks()[0].type != kNoticeHeadUnlock) break;
      const Task& front = m_Queue->Tasks()[0];
      m_HeadId = static_cast<u32>(front.params[0]);
      m_Line1 = reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(front.params[1]));
      m_Line2 = reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(front.params[2]));
      m_Kind = kNoticeHeadUnlock;
      m_Piece->ShowMessage(kUnlockMessage);
      m_State = kStateShowing;
      // Popped last, because front refers to the queue's own slot and must be read out first.
      m_Queue->PopFront();
      break;
    }
    case kStateShowing:
      // The end of the notice is tested before the overlays, so a banner that finishes just as an
      // overlay opens goes idle instead of pausing.
      m_Piece->Update(dt);
      if (m_Piece->IsNoticeDone())
        m_State = kStateIdle;  // the next notice starts on a later update
      else if (IsPlatformOverlayActive() || IsMessageOverlayActive())
        m_State = kStatePaused;
      break;
    case kStatePaused:
      // The banner does not advance while paused.
      if (!IsPlatformOverlayActive() && !IsMessageOverlayActive()) m_State = kStateShowing;
      break;
    default:
      break;
  }
  return 0;
}

int UnlockedMenuNode::Render(int, f32) {
  // A paused banner is not drawn at all; it reappears at the point where it stopped.
  if (m_State != kStateShowing || !m_Piece) return 0;
  m_Piece->DrawAt(0.0f, 0.0f, g_ScreenCamera, false, kBannerDepth, kWhite, 0, 0);
  // The texts only while the banner holds still, not while it slides in or out.
  if (m_Piece->IsNoticeWaiting()) {
    DrawNoticeLine(m_Line1, kLine1Y);
    DrawNoticeLine(m_Line2, kLine2Y);
  }
  if (g_TitlePlayerPiece) {
    // Set again on each draw, so the result does not depend on the head the shared piece held
    // before.
    g_TitlePlayerPiece->SetHead(kSpecialHeadFamily, m_HeadId);
    g_TitlePlayerPiece->DrawHead(g_ScreenCamera, kHeadScale, kHeadX, kHeadY, 0, kHeadDepth, kWhite);
  }
  return 0;
}

void PostPendingNotices(const UnlockGift* gifts, u32 count, GiftProfile& profile) {
  if (!gifts) return;
  bool queued = false;
  for (u32 i = 0; i < count; ++i) {
    const UnlockGift& gift = gifts[i];
    // The sign is tested before the cast, since -1 would otherwise become head 4294967295.
    if (gift.headId < 0 || !profile.UnlockFeaturedHead(static_cast<u32>(gift.headId))) continue;
    LogDebug("Gift head %d unlocked\n", gift.headId);
    if (g_UnlockedMenuNode)
      g_UnlockedMenuNode->QueueNotice(static_cast<u32>(gift.headId), TerminatedLine(gift.line1, gift.line1Units),
                                      TerminatedLine(gift.line2, gift.line2Units));
    // Set even if no notice could be queued, because it decides the save and not the display.
    queued = true;
  }
  // Unlocking changed the profile: store it once for all the gifts.
  if (queued) profile.Save();
}

void PostPendingNotices(const UnlockGift* gifts, u32 count) {
  if (!gifts || !g_SaveDataManager) return;
  SaveDataProfile profile;
  PostPendingNotices(gifts, count, profile);
}

void PostPendingNotices(const FeatureConfig* config) {
  if (!config) return;
  UnlockGift gifts[kFeatureEntryCount];
  for (u32 i = 0; i < kFeatureEntryCount; ++i) {
    const FeatureConfigEntry& e = config->entries[i];
    // The array is gone after the call, but the line pointers lead into config, which must stay
    // alive and unchanged until its notices have been shown.
    gifts[i] = {e.rewardHead, e.unlockLine1, u32(std::size(e.unlockLine1)), e.unlockLine2, u32(std::size(e.unlockLine2))};
  }
  PostPendingNotices(gifts, kFeatureEntryCount);
}

bool CreateOverlayMenus(PlatformRenderer* renderer) {
  ErrorMenuNode* overlay = new ErrorMenuNode(renderer);
  if (!overlay) {
    LogError("The message overlay could not be made\n");
    return false;
  }
  g_ErrorMenuNode = overlay;
  if (UpdateList) UpdateList->Insert(overlay, kOverlayUpdatePriority);
  if (RenderList) RenderList->Insert(overlay, kOverlayRenderPriority);

  UnlockedMenuNode* popup = new UnlockedMenuNode(renderer);
  if (popup && !popup->HasQueue()) {
    delete popup;
    popup = nullptr;
  }
  if (!popup) {
    LogError("The unlock popup could not be made\n");
    return false;
  }
  // Published only once the queue is known to exist, as QueueNotice drops notices without one. If
  // the popup fails, the message overlay made above stays installed although the result is false.
  g_UnlockedMenuNode = popup;
  if (UpdateList) UpdateList->Insert(popup, kOverlayUpdatePriority);
  if (RenderList) RenderList->Insert(popup, kOverlayRenderPriority);
  return true;
}
