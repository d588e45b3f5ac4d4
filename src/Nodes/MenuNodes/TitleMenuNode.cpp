/*
 * Shows the start-up screens while the assets load, then waits for a press and opens the main
 * menu. The constructor asks the asset factory for its load pass, and Update moves through the
 * states by polling single asset records and the piece's animation. GoReady is the one way into
 * the waiting state and binds the buttons; Leave unbinds them, opens the main menu and deletes the
 * node. The destructor then makes the curtain node if there is none yet.
 */
#include "Nodes/MenuNodes/TitleMenuNode.h"

#include <new>

#include "Core/InputMgr.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformLogo.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/MenuDemoNode.h"
#include "Nodes/MenuNodes/UnlockedMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {
// The rating splash: drawn with half extents 2.0 by 1.0 view units, the whole 16:9 view.
constexpr const char16_t* kSplashPath = u"GameData\\BootUp\\ESRB_720p.tga";
constexpr u32 kTitleAssetRecord = 0;
constexpr u32 kLoadingAssetRecord = 1;
constexpr u32 kFrontEndLastRecord = 44;
constexpr i32 kStartupJingle = 0;
constexpr f32 kTitleDepth = -950000.0f;
constexpr f32 kLoadingDepth = -972000.0f;

// The buttons that leave the title, each bound to accept for every controller.
constexpr u32 kPressStartInputs[] = {kRawStart, kRawBack,         kRawA,           kRawB,
                                     kRawX,     kRawY,            kRawRightTrigger, kRawRightShoulder,
                                     kRawLeftTrigger, kRawLeftShoulder};

// False without an asset factory, so code that runs after a true answer may use g_AssetFactory
// without its own null test.
bool Loaded(u32 record) { return g_AssetFactory && g_AssetFactory->IsAssetLoaded(0, record); }
}  // namespace

TitleMenuNode::TitleMenuNode(PlatformRenderer* renderContext) : BaseMenuNode(renderContext) {
  PushMemTag(MemTag::PlatformLogo);
  // Memory from MemAlloc with placement new must be given back by an explicit destructor call and
  // MemFree; a plain delete would not match it. Both places that free the logo follow this.
  if (void* memory = MemAlloc(sizeof(PlatformLogo))) {
    m_Logo = new (memory) PlatformLogo();
    m_Logo->Load(renderContext, kSplashPath, 2.0f, 1.0f);
  }
  PopMemTag();
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  if (g_AssetFactory) g_AssetFactory->RequestLoad();
}

TitleMenuNode::~TitleMenuNode() {
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  delete m_Title;
  m_Title = nullptr;
  // Already null when the splash has ended in Update; this frees the logo if the node dies
  // earlier.
  if (m_Logo) {
    m_Logo->Release();
    m_Logo->~PlatformLogo();
    MemFree(m_Logo);
    m_Logo = nullptr;
  }
  // The curtain node that every later screen change goes through is born when the title dies.
  if (!g_CurtainMgrNode && !CreateCurtainMgrNode(m_RenderContext))
    LogError("The curtain manager could not be made; screens change without curtains\n");
}

// A failed binding is logged and the loop goes on, so the remaining buttons still work.
void TitleMenuNode::EnableInput() {
  if (!g_InputMgr) return;
  for (u32 raw : kPressStartInputs)
    if (g_InputMgr->AddManipulator(-1, raw, kMenuAccept, 1.0f) != 0)
      LogError("No memory to bind input %u to action %u\n", raw, u32(kMenuAccept));
}

void TitleMenuNode::DisableInput() {
  if (!g_InputMgr) return;
  // Uses the same controller, action and scale as EnableInput, so that these bindings are the ones
  // removed.
  for (u32 raw : kPressStartInputs) g_InputMgr->ClearManipulator(-1, raw, kMenuAccept, 1.0f);
}

int TitleMenuNode::Update(f32 dt) {
  NoOpUpdate();
  switch (m_TitleState) {
    case kTitleStart:
      // Started on the first Update and not in the constructor, so time spent before the first
      // frame does not shorten the splash.
      m_Clock.Start();
      m_TitleState = kTitleSplash;
      break;
    case kTitleSplash:
      // Both conditions must hold: an asset ready after 4 seconds still waits until 9, and one
      // ready after 12 moves on at 12.
      if (m_Clock.Elapsed() >= kSplashSeconds && Loaded(kTitleAssetRecord)) {
        m_Title = g_AssetFactory->CreateWorkingTitlePiece();
        if (g_AudioNode) g_AudioNode->PlaySfx(kStartupJingle, 1.0f);
        m_TitleState = kTitleAnimation;
        m_Clock.Restart();
        if (m_Logo) {
          m_Logo->Release();
          m_Logo->~PlatformLogo();
          MemFree(m_Logo);
          m_Logo = nullptr;
        }
      }
      break;
    case kTitleAnimation:
      if (m_Title) m_Title->Update(dt);
      if (!m_Title || m_Title->IsTitleDone()) {
        // The last front-end record stands for the whole front end. If it is ready the loading
        // screen is left out; if not even the loading animation is there, this state stays and
        // asks again next frame.
        if (Loaded(kFrontEndLastRecord)) {
          GoReady();
        } else if (Loaded(kLoadingAssetRecord)) {
          m_TitleState = kTitleLoading;
          m_Clock.Restart();
        }
      }
      break;
    case kTitleLoading:
      if (MenuSearchingPiece* loading = g_AssetFactory ? g_AssetFactory->GetMenuSearchingPiece() : nullptr)
        loading->Update(dt);
      if (Loaded(kFrontEndLastRecord)) GoReady();
      break;
    case kTitlePressStart: {
      // Asked before the overlay test, so a waiting lobby join leaves the title without a press
      // even while an overlay is open.
      if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(nullptr)) {
        Leave();
        return 0;
      }
      if (IsPlatformOverlayActive() || IsMessageOverlayActive()) return 0;
      if (m_Title) m_Title->Update(dt);
      bool pressed = WasLeftClicked();
      for (i32 pad = 0; pad < 4 && !pressed; ++pad) pressed = WasPressed(kMenuAccept, pad);
      // Leave deletes this node, so the method must return without reading a member again.
      if (pressed) Leave();
      return 0;
    }
    default: break;
  }
  return 0;
}

// Reached from the title animation or from the loading screen. The two global objects are made
// only if they do not exist, so a second visit to the title reuses them. Buttons are bound last,
// so pad presses made during loading have no binding here.
void TitleMenuNode::GoReady() {
  // The player piece the unlock popup and other screens draw heads with.
  if (!g_TitlePlayerPiece && g_AssetFactory) g_TitlePlayerPiece = g_AssetFactory->CreatePlayerPiece();
  if (m_Title) m_Title->SetMainFrameTo1();
  if (!g_MenuDemoNode) g_MenuDemoNode = new MenuDemoNode(m_RenderContext);
  m_TitleState = kTitlePressStart;
  m_Clock.Restart();
  EnableInput();
}

void TitleMenuNode::Leave() {
  DisableInput();
  OpenPrimaryMenu(m_RenderContext);
  // An insert of a node already in the list is refused, so this only puts it back when it left.
  if (g_MenuDemoNode && ::UpdateList) ::UpdateList->Insert(g_MenuDemoNode, MenuDemoNode::kUpdatePriority);
  delete this;
}

int TitleMenuNode::Render(int, f32) {
  switch (m_TitleState) {
    case kTitleSplash:
      if (m_Logo && Loaded(kTitleAssetRecord)) m_Logo->Draw();
      break;
    case kTitleAnimation:
    case kTitlePressStart:
      // The title makes room for a message overlay instead of being drawn with it.
      if (m_Title && !IsMessageOverlayActive())
        m_Title->DrawAt(0.0f, 0.0f, g_ScreenCamera, false, kTitleDepth, 0xFFFFFFFFu, 0, 0);
      break;
    case kTitleLoading:
      if (!IsMessageOverlayActive()) {
        if (MenuSearchingPiece* loading = g_AssetFactory ? g_AssetFactory->GetMenuSearchingPiece() : nullptr) {
          // The UGC menu gets its searching piece from the same factory call and sets frame 0, so
          // the frame wanted here is set before each draw.
          loading->SetMainFrame(1);
          loading->Draw(kLoadingDepth);
        }
      }
      break;
    default: break;
  }
  return 0;
}
