#include "Nodes/MenuNodes/ErrorMenuNode.h"

#include <cstdio>
#include <iterator>

#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/PriorityList.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuErrorPiece.h"

namespace {

// Frames the overlay ignores input after it binds its presets: long enough that the press which
// caused a notice does not close it.
constexpr u32 kOverlayInputDelay = 45;
// The front-end assets (the boxes, the prompt bar and the question board) have all loaded once
// this record has.
constexpr u32 kFrontEndAssetsRecord = 44;
// The question board's frame that shows the two-answer save dialogue.
constexpr u32 kSaveDialogueFrame = 6;
constexpr f32 kDialogueTextDepth = -960000.0f;
constexpr f32 kTextScale = 2.0f;
constexpr u32 kWhite = 0xFFFFFFFFu;

// String-table ids.
constexpr i32 kNoPrompt = -1;
constexpr i32 kRetrySave = 602;
constexpr i32 kControllerLostFirst = 306;  // 306..309: controller 1..4 disconnected
constexpr i32 kReconnect = 310;
constexpr i32 kInviteCommandIntro = 1362;  // "Others join this lobby by starting the game with:"
constexpr i32 kNoProfilePage = 1363;       // "This player's profile cannot be shown here."

// The answers of the dialogue's two-choice screens, where the yes/no dialog draws its buttons.
const FloatRect kRightAnswerArea = MenuConfirmPiece::kYesNoRight.Rect();
const FloatRect kLeftAnswerArea = MenuConfirmPiece::kYesNoLeft.Rect();

// A dialogue screen (states 4 to 7): its question of one or two lines, and the text of each answer
// (index = answer) of one or two lines; -1 is no line.
struct DialogueScreen {
  i32 question[2];
  i32 answers[2][2];
};
const DialogueScreen kDialogues[4] = {
    // 4: reload?
    {{566, -1}, {{568, -1}, {567, -1}}},
    // 5: continue without saving, or overwrite?
    {{569, 570}, {{571, -1}, {572, 573}}},
    // 6: sure?
    {{574, 575}, {{577, -1}, {576, -1}}},
    // 7: really sure?
    {{578, 579}, {{580, -1}, {581, 582}}},
};
// The middle heights of the question's lines and of the answer's (above its buttons); the lines
// of each are spaced by the font's line height.
constexpr f32 kQuestionMiddle = 0.63f, kAnswerMiddle = 0.35f;
constexpr f32 kLinePitch = 1.3f;

bool IsDialogueState(u32 state) {
  return state >= ErrorMenuNode::kStateReloadQuestion && state <= ErrorMenuNode::kStateReallySure;
}

// Which answer sits on the right-hand side of a dialogue screen.
u32 RightHandAnswer(u32 state) { return state == ErrorMenuNode::kStateWithoutSavingQuestion ? 0 : 1; }

// Back or accept on the controller (-1 any), a right click, or a left click on the accept prompt.
bool WasDismissed(i32 controller) {
  return BaseMenuNode::WasPressed(kMenuBack, controller) || BaseMenuNode::WasPressed(kMenuAccept, controller) ||
         BaseMenuNode::WasRightClicked() || BaseMenuNode::WasClickedIn(kAcceptPromptArea);
}

// The one or two lines of ids centred on the height `middle`.
void DrawLines(const i32 ids[2], f32 middle) {
  if (!g_ScreenFontMgr || !g_StringTableA) return;
  const u32 language = LanguageIndex < kLanguageCount ? LanguageIndex : 0;
  const f32 sx = LanguageWidthScale[language] * kTextScale;
  const f32 sy = LanguageHeightScale[language] * kTextScale;
  const u32 count = ids[1] >= 0 ? 2 : (ids[0] >= 0 ? 1 : 0);
  if (count == 0) return;
  const f32 height = g_ScreenFontMgr->GetLineHeight(0, sy);
  const f32 pitch = kLinePitch * height;
  const f32 first = middle + pitch * f32(count - 1) / 2 - height / 2;
  for (u32 i = 0; i < count; ++i)
    g_ScreenFontMgr->DrawFontText(0.0f, first - pitch * f32(i), sx, sy, 0, kWhite,
                                  g_StringTableA->GetString(u32(ids[i])), 2, kDialogueTextDepth);
}

}  // namespace

ErrorMenuNode::ErrorMenuNode(PlatformRenderer* renderContext) : BaseMenuNode(renderContext) {
  m_Selection = 0;
  m_State = kStateNone;
}

ErrorMenuNode::~ErrorMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // Bindings still held go with the overlay.
  while (m_DisableCount < m_EnableCount) DisableInput();
  if (g_ErrorMenuNode == this) g_ErrorMenuNode = nullptr;
}

void ErrorMenuNode::EnableInput() {
  BindButtons(kAnyController);
  BindDirections(kAnyController);
  ++m_EnableCount;
  m_InputDelay = kOverlayInputDelay;
}

void ErrorMenuNode::DisableInput() {
  // Never remove more bindings than were added: other nodes may hold the same ones.
  if (m_DisableCount >= m_EnableCount) return;
  UnbindButtons(kAnyController);
  UnbindDirections(kAnyController);
  ++m_DisableCount;
}

void ErrorMenuNode::DisableInputIfIdle() {
  if (!IsActive()) DisableInput();
}

void ErrorMenuNode::SetSaveError(u32 kind) {
  if (m_State != kStateNone) return;
  if (kind == 0) {
    m_State = kStateSaveFailed;
  } else if (kind == 1) {
    m_State = kStateLevelLoadFailed;
  } else {
    LogError("ErrorMenuNode: unknown save error kind %u\n", kind);
    return;
  }
  if (!m_ServiceNotice && !m_ControllerNotice && !m_TextNotice) EnableInput();
}

void ErrorMenuNode::ShowLoadFailure() {
  if (m_State != kStateNone) return;
  m_State = kStateLoadFailed;
  if (!m_ServiceNotice && !m_ControllerNotice && !m_TextNotice) EnableInput();
}

void ErrorMenuNode::ShowControllerLost(u32 player) {
  if (m_ControllerNotice) return;
  if (player >= kPhysicalControllers) {
    LogError("ErrorMenuNode: no controller %u to report lost\n", player);
    return;
  }
  if (!IsActive()) EnableInput();
  m_LostPlayer = player;
  m_ControllerNotice = 1;
}

void ErrorMenuNode::ShowServiceNotice(u32 reason) {
  if (m_ServiceNotice) return;
  if (!IsActive()) EnableInput();
  if (m_OnlineGame) m_OnlineGame->SetPaused(true, true);
  m_ServiceReason = reason;
  m_ServiceNotice = 1;
}

void ErrorMenuNode::ClearServiceNotice() {
  if (!m_ServiceNotice) return;
  m_ServiceNotice = 0;
  DisableInputIfIdle();
}

void ErrorMenuNode::ShowTextNotice(const char16_t* line1, const char16_t* line2) {
  if (m_TextNotice) return;
  const char16_t* lines[2] = {line1, line2};
  for (u32 i = 0; i < 2; ++i) {
    u32 n = 0;
    for (const char16_t* p = lines[i]; p && *p && n + 1 < kTextNoticeLength; ++p) m_TextLines[i][n++] = *p;
    // Never half a surrogate pair at the cut.
    if (n > 0 && lines[i][n] != 0 && m_TextLines[i][n - 1] >= 0xD800 && m_TextLines[i][n - 1] <= 0xDBFF) --n;
    m_TextLines[i][n] = 0;
  }
  if (!IsActive()) EnableInput();
  m_TextNotice = 1;
}

void ShowInvite(u64 lobbyId) {
  if (g_PlatformDashboard) g_PlatformDashboard->ShowInviteOverlay(lobbyId);
  if ((g_PlatformDashboard && g_PlatformDashboard->HasOverlayPages()) || !g_ErrorMenuNode) return;
  char command[48];
  std::snprintf(command, sizeof command, "+connect_lobby %llu", static_cast<unsigned long long>(lobbyId));
  char16_t wide[48];
  u32 n = 0;
  for (; command[n] && n + 1 < std::size(wide); ++n) wide[n] = char16_t(command[n]);
  wide[n] = 0;
  g_ErrorMenuNode->ShowTextNotice(g_StringTableA ? g_StringTableA->GetString(kInviteCommandIntro) : nullptr, wide);
}

void ShowUserProfile(u32 slot, u64 userId) {
  if (g_PlatformDashboard) g_PlatformDashboard->ShowUserProfileOverlay(slot, userId);
  if ((g_PlatformDashboard && g_PlatformDashboard->HasOverlayPages()) || !g_ErrorMenuNode) return;
  g_ErrorMenuNode->ShowTextNotice(g_StringTableA ? g_StringTableA->GetString(kNoProfilePage) : nullptr, nullptr);
}

int ErrorMenuNode::Update(f32 dt) {
  if (!IsActive()) return 0;
  NoOpUpdate();
  if (m_InputDelay > 0) --m_InputDelay;
  const bool waiting = IsPlatformOverlayActive() || m_InputDelay != 0;

  if (m_ControllerNotice) {
    if (waiting) return 0;
    const u32 lost = m_LostPlayer;
    const bool keyboardPadBack =
        g_InputMgr && g_InputMgr->GetKeyboardSlot() == lost && g_InputMgr->IsControllerConnected(lost);
    if (WasDismissed(i32(lost)) || keyboardPadBack) {
      m_ControllerNotice = 0;
      DisableInputIfIdle();
      PlayUiSound(kUiSoundSelect);
    }
    return 0;
  }

  if (m_ServiceNotice) {
    if (waiting) return 0;
    // The game paused for the notice stays paused: its own node decides when to go on.
    if (WasDismissed(kAnyController)) {
      m_ServiceNotice = 0;
      DisableInputIfIdle();
      PlayUiSound(kUiSoundSelect);
    }
    return 0;
  }

  if (m_TextNotice) {
    if (waiting) return 0;
    if (WasDismissed(kAnyController)) {
      m_TextNotice = 0;
      DisableInputIfIdle();
      PlayUiSound(kUiSoundSelect);
    }
    return 0;
  }

  if (IsDialogueState(m_State)) {
    if (MenuConfirmPiece* board = g_AssetFactory ? g_AssetFactory->GetMenuConfirmPiece() : nullptr) board->Update(dt);
  }
  if (waiting) return 0;

  switch (m_State) {
    case kStateLevelLoadFailed:
      if (WasDismissed(kAnyController)) {
        m_State = kStateNone;
        DisableInputIfIdle();
        PlayUiSound(kUiSoundSelect);
      }
      break;
    case kStateSaveFailed:
      if (WasPressed(kMenuBack, kAnyController) || WasRightClicked()) {
        m_State = kStateNone;
        DisableInputIfIdle();
        PlayUiSound(kUiSoundSelect);
      } else if (WasPressed(kMenuAccept, kAnyController) || WasClickedIn(kAcceptPromptArea)) {
        // The notice is closed before the retry, so a save that fails again at once raises it
        // anew (with its own binding of the input) instead of being lost under the old one.
        m_State = kStateNone;
        DisableInputIfIdle();
        PlayUiSound(kUiSoundSelect);
        LogDebug("Retrying the save at the player's request\n");
        // A retry that fails again is reported anew by the store (its status and the save notice).
        if (g_SaveDataManager) (void)g_SaveDataManager->Save();
      }
      break;
    case kStateLoadFailed:
      if (WasDismissed(kAnyController)) OpenDialogue();
      break;
    case kStateReloadQuestion:
    case kStateWithoutSavingQuestion:
    case kStateSureQuestion:
    case kStateReallySure:
      UpdateDialogue();
      break;
    default:
      break;
  }
  return 0;
}

void ErrorMenuNode::OpenDialogue() {
  m_State = kStateReloadQuestion;
  m_Answer = 1;
  if (MenuConfirmPiece* board = g_AssetFactory ? g_AssetFactory->GetMenuConfirmPiece() : nullptr) {
    board->SetMainFrame(kSaveDialogueFrame);
    board->ShowYesNo(1);
  }
}

void ErrorMenuNode::SetAnswer(u32 answer) {
  m_Answer = answer;
  if (MenuConfirmPiece* board = g_AssetFactory ? g_AssetFactory->GetMenuConfirmPiece() : nullptr)
    board->ShowYesNo(answer == RightHandAnswer(m_State) ? 1 : 0);
}

void ErrorMenuNode::UpdateDialogue() {
  if (WasPressed(kMenuBack, kAnyController) || WasRightClicked()) {
    m_State = kStateLoadFailed;
    PlayUiSound(kUiSoundBack);
    return;
  }
  const u32 right = RightHandAnswer(m_State);
  const u32 left = 1 - right;
  const u32 before = m_Answer;
  u32 answer = m_Answer;
  bool confirmed = false;
  if (WasPressed(kMenuAccept, kAnyController) || WasClickedIn(kAcceptPromptArea)) {
    confirmed = true;
  } else if (WasClickedIn(kRightAnswerArea)) {
    answer = right;
    confirmed = true;
  } else if (WasClickedIn(kLeftAnswerArea)) {
    answer = left;
    confirmed = true;
  } else if (WasPressed(kMenuRight, kAnyController) || IsMouseOver(kRightAnswerArea)) {
    answer = right;
  } else if (WasPressed(kMenuLeft, kAnyController) || IsMouseOver(kLeftAnswerArea)) {
    answer = left;
  }
  if (answer != before) {
    SetAnswer(answer);
    if (!confirmed) PlayUiSound(kUiSoundMove);
  }
  if (!confirmed) return;

  switch (m_State) {
    case kStateReloadQuestion:
      if (answer == 1) {
        m_State = kStateNone;
        LogDebug("Reloading the game progress at the player's request\n");
        if (g_SaveDataManager) g_SaveDataManager->Reload();
        DisableInputIfIdle();
        PlayUiSound(kUiSoundSelect);
      } else {
        m_State = kStateWithoutSavingQuestion;
        SetAnswer(0);
      }
      break;
    case kStateWithoutSavingQuestion:
      if (answer == 0) {
        m_State = kStateNone;
        LogDebug("Going on without saving the game progress\n");
        DisableInputIfIdle();
        PlayUiSound(kUiSoundSelect);
      } else {
        m_State = kStateSureQuestion;
        SetAnswer(0);
      }
      break;
    case kStateSureQuestion:
      if (answer == 1) {
        m_State = kStateReallySure;
        SetAnswer(0);
      } else {
        m_State = kStateLoadFailed;
      }
      break;
    case kStateReallySure:
      if (answer == 1) {
        LogDebug("Overwriting the game progress at the player's request\n");
        if (g_SaveDataManager) g_SaveDataManager->Overwrite();
        m_State = kStateNone;
        DisableInputIfIdle();
        PlayUiSound(kUiSoundSelect);
      } else {
        m_State = kStateLoadFailed;
      }
      break;
    default:
      break;
  }
}

int ErrorMenuNode::Render(int, f32) {
  if (!IsActive()) return 0;
  if (!g_AssetFactory || !g_AssetFactory->IsAssetLoaded(AssetFactory::kVariantDefault, kFrontEndAssetsRecord)) return 1;
  MenuErrorPiece* box = g_AssetFactory->GetMenuErrorPiece();
  MenuButtonsPiece* bar = g_AssetFactory->GetMenuButtonsPiece();
  auto prompts = [bar](i32 left, i32 right) {
    if (bar) bar->DrawPrompts(left, right, kMenuPopupDepth);
  };

  if (m_ControllerNotice) {
    if (box) box->DrawMessage2(0, kControllerLostFirst + i32(m_LostPlayer), kReconnect, 0.0f);
    prompts(kNoPrompt, kTextContinue);
    return 0;
  }

  if (m_ServiceNotice) {
    if (box) {
      switch (m_ServiceReason) {
        case 0:
          box->DrawMessage2(0, 1244, 1245, 0.0f);
          break;
        case 1:
          box->DrawMessage3(0, 1252, 1253, 1254, 0.0f);
          break;
        case 2:
          box->DrawMessage2(0, 1255, 1256, 0.0f);
          break;
        case 3:
          box->DrawMessage2(0, 1249, 1250, 0.0f);
          break;
        default:
          break;
      }
    }
    prompts(kNoPrompt, kTextContinue);
    return 0;
  }

  if (m_TextNotice) {
    if (box) {
      if (m_TextLines[1][0]) box->DrawTwoLines(0, m_TextLines[0], m_TextLines[1], 0.0f);
      else box->DrawOneLine(0, m_TextLines[0], 0.0f);
    }
    prompts(kNoPrompt, kTextContinue);
    return 0;
  }

  switch (m_State) {
    case kStateLevelLoadFailed:
      if (box) box->DrawMessage2(0, 76, 77, 0.0f);
      prompts(kNoPrompt, kTextContinue);
      break;
    case kStateSaveFailed:
      if (box) box->DrawMessage2(0, 72, 73, 0.0f);
      prompts(kTextCancel, kRetrySave);
      break;
    case kStateLoadFailed:
      if (box) box->DrawMessage3(0, 563, 564, 565, 0.0f);
      prompts(kNoPrompt, kTextContinue);
      break;
    case kStateReloadQuestion:
    case kStateWithoutSavingQuestion:
    case kStateSureQuestion:
    case kStateReallySure: {
      if (MenuConfirmPiece* board = g_AssetFactory->GetMenuConfirmPiece()) board->Draw(kMenuQuestionDepth);
      const DialogueScreen& screen = kDialogues[m_State - kStateReloadQuestion];
      DrawLines(screen.question, kQuestionMiddle);
      DrawLines(screen.answers[m_Answer & 1], kAnswerMiddle);
      prompts(kNoPrompt, kTextContinue);
      break;
    }
    default:
      break;
  }
  return 0;
}
