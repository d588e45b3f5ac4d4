#include "Core/GameMain.h"

#include <new>
#include <string>

#include "Core/FlashFontMgr.h"
#include "Core/FrameTick.h"
#include "Core/Language.h"
#include "Core/LaunchConfig.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/PlatformWindow.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformHttp.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Core/WindowProc.h"
#include "Nodes/AudioNode.h"
#include "Nodes/FlashFontMgrNode.h"
#include "Nodes/GameNodes/CameraNode.h"
#include "Nodes/GameNodes/TriggerMgrNode.h"
#include "Nodes/InputMgrNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"
#include "Nodes/MenuNodes/UnlockedMenuNode.h"
#include "Nodes/NewsServerNode.h"
#include "Nodes/PriorityList.h"
#include "Nodes/RichPresenceNode.h"
#include "Nodes/ScreenFontMgrNode.h"
#include "Nodes/ServiceNodes.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/BackgroundPieces.h"

Stopwatch* ProgramClock = nullptr;

namespace {
constexpr const char* kWindowTitle = "Caperwick";

struct ShaderRow {
  u32 id;
  const char* failure;
};
// Loaded in this order; each failure has its own box before the general one.
constexpr ShaderRow kStartupShaders[] = {
    {5, "Failed to load FlashSprite shader\n"},         {7, "Failed to load ColoredVertex shader\n"},
    {1, "Failed to load PreMultDiffuseTextured shader\n"}, {2, "Failed to load NoPreDiffuseTexture shader\n"},
    {3, "Failed to load ScreenFont shader\n"},          {4, "Failed to load ScreenFontImmed shader\n"},
};

// The command line as one text, the way the configuration's parser reads it.
std::u16string JoinCommandLine(int argc, char** argv) {
  std::u16string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += u' ';
    for (const char* p = argv[i]; *p; ++p) text += char16_t(static_cast<unsigned char>(*p));
  }
  return text;
}

bool ServicesStartup() {
  std::string folder;
  if (!PlatformServices::Startup(&folder)) {
    std::string text = "Caperwick could not use the player's folder " + folder + " (service start-up failed).\n";
    ShowMessageBox(text.c_str(), "Fatal Error");
    return false;
  }
  LogDebug("Services checks done\n");
  return true;
}
}  // namespace

u32 InitGame() {
  PushMemTag(16);
  BuildDateString();
  LogDebug("%s\n", BuildDate);
  LogDebug("InitGame started\n");

  ProgramClock = new Stopwatch();
  if (!ProgramClock) return 1;
  ProgramClock->Start();

  PushMemTag(16);
  MainRenderer = new PlatformRenderer();
  PopMemTag();
  if (!MainRenderer) return 1;
  if (MainRenderer->Init(MainWindow, LaunchConfig::fullscreen != 0) != 0) return 1;
  MainRenderer->SetClearColor(0, 0, 0);
  for (const ShaderRow& row : kStartupShaders) {
    if (MainRenderer->LoadShader(row.id) != 0) {
      ShowMessageBox(row.failure, "Fatal Error");
      return 1;
    }
  }

  PushMemTag(50);
  g_ScreenCamera = new ScreenCameraNode(MainRenderer);
  PopMemTag();
  if (!g_ScreenCamera) return 1;

  // One empty frame, so the window shows black at once.
  MainRenderer->StartFrame();
  MainRenderer->EndFrame();

  LanguageIndex = LanguageFromName(GetGameLanguageName().c_str());
  if (CreateStringTables(LanguageIndex) != 0) return 1;

  UpdateList = new PriorityList();
  RenderList = new PriorityList();
  if (!UpdateList || !RenderList) return 1;
  UpdateList->Insert(g_ScreenCamera, 2);

  InputMgrNode* inputNode = new InputMgrNode();
  if (!inputNode || !g_InputMgr) return 1;
  UpdateList->Insert(inputNode, 2);
  SetDefaultKeyBindings(kKeyBindingsMenus);
  SetDefaultKeyBindings(kKeyBindingsPlay);
  SetDefaultKeyBindings(kKeyBindingsEditor);

  // The message overlay and the unlock popup, before the save-data manager so that errors raised
  // while loading find the overlay.
  if (!CreateOverlayMenus(MainRenderer)) return 1;

  // The dashboard and rich presence (update 4), the save data (update 4), leaderboards (update 6)
  // and the Workshop manager (update 7); a node counts only with its service.
  DashboardNode* dashboard = new DashboardNode();
  if (!dashboard || !dashboard->HasService()) return 1;
  g_RichPresence = new RichPresenceNode();
  if (!g_RichPresence) return 1;
  g_PlatformDashboard->SetPendingLobby(LaunchConfig::lobbyId);
  UpdateList->Insert(dashboard, 4);
  UpdateList->Insert(g_RichPresence, 4);
  void* saveData = MemAlloc(sizeof(SaveDataManager));
  if (!saveData) return 1;
  new (saveData) SaveDataManager();
  SaveGameNode* saveNode = new SaveGameNode();
  if (!saveNode) return 1;
  UpdateList->Insert(saveNode, 4);
  // The trigger manager (update 14, render 9).
  if (!CreateTriggerMgrNode()) return 1;
  LeaderboardNode* leaderboards = new LeaderboardNode();
  if (!leaderboards || !leaderboards->HasService()) return 1;
  UpdateList->Insert(leaderboards, 6);
  UGCMgrNode* workshop = new UGCMgrNode();
  if (!workshop) return 1;
  UpdateList->Insert(workshop, 7);

  // The screen fonts (interface and subtitles) and the vector font of the language.
  ScreenFontMgrNode* screenFonts = new ScreenFontMgrNode(MainRenderer);
  if (!screenFonts || !screenFonts->HasService()) return 1;
  UpdateList->Insert(screenFonts, 0);
  RenderList->Insert(screenFonts, 7);
  for (i32 id = 0; id < 2; ++id) {
    const ScreenFontChoice font = ScreenFontForLanguage(LanguageIndex, id);
    g_ScreenFontMgr->CreateFont(id, font.name, font.vertexCapacity, font.immediateCapacity, font.pixelSize);
  }
  FlashFontMgrNode* titleFonts = new FlashFontMgrNode(MainRenderer);
  if (!titleFonts || !titleFonts->HasService()) return 1;
  UpdateList->Insert(titleFonts, 0);
  RenderList->Insert(titleFonts, 7);
  const FlashFontChoice title = FlashFontForLanguage(LanguageIndex);
  g_FlashFontMgr->CreateFont(0, title.name, title.vertexCapacity, title.immediateCapacity);

  // The news node (its one request goes out on its first update) and the feature server.
  NewsServerNode* news = nullptr;
  if (!CreateWebServices(&news)) return 1;
  UpdateList->Insert(news, 5);

  // Audio: the node and its engine (with the audio worker), the saved volumes, every sound effect
  // and the menu music. An engine that finds no output leaves the game silent, not failed.
  AudioNode* audio = new AudioNode();
  if (!audio || !audio->HasEngine()) return 1;
  UpdateList->Insert(audio, 1);
  ApplyAudioSettings();
  audio->LoadSfx();
  audio->PlayMusic(kMusicMainMenu);

  // The level background's two gradient quads, made before the loader thread exists.
  CreateBackgroundBuffers(MainRenderer);

  // The asset factory and its loader thread; the title menu asks it for the load pass.
  void* factory = MemAlloc(sizeof(AssetFactory));
  if (!factory) return 1;
  g_AssetFactory = new (factory) AssetFactory(MainRenderer);
  if (!g_AssetFactory->IsRunning()) return 1;
  PushMemTag(44);
  new TitleMenuNode(MainRenderer);
  PopMemTag();

  PopMemTag();
  return 0;
}

void Shutdown() {
  // The loader thread releases the templates it made (only it may free them) before the renderer goes.
  if (g_AssetFactory) g_AssetFactory->Shutdown();
  // The audio engine stops its worker and closes its output; nothing plays after the main loop.
  if (g_AudioNode) {
    if (UpdateList) UpdateList->Remove(g_AudioNode);
    delete g_AudioNode;
  }
  if (MainRenderer) MainRenderer->Shutdown();
  PlatformHttp::Shutdown();
  PlatformServices::Shutdown();
  ShutdownPlatformWindowing();
}

int GameMain(int argc, char** argv) { return GameMain(argc, argv, nullptr, nullptr); }

int GameMain(int argc, char** argv, FrameObserver observer, void* context) {
  SetThreadSlot(0, CurrentThreadId());

  if (!InitPlatformWindowing()) return 0;
  if (!ServicesStartup()) return 0;

  LaunchConfig::Load();
  std::u16string commandLine = JoinCommandLine(argc, argv);
  if (LaunchConfig::ParseCommandLine(commandLine.c_str())) LaunchConfig::Save();

  if (!CreateMainWindow(kWindowTitle, LaunchConfig::width, LaunchConfig::height)) return 0;

  if (InitGame() != 0) {
    ShowMessageBox("Caperwick failed to initialize. (Probably ran out of memory).\n", "Fatal Error");
    return 0;
  }

  ShowMainWindow();
  GameRunning = 1;

  WindowMessage message;
  while (message.type != WindowMessageType::Quit) {
    if (g_PlatformDashboard && g_PlatformDashboard->IsQuitRequested()) break;
    if (PeekWindowMessage(&message)) MainWndProc(message);
    FrameTick();
    if (observer && !observer(context)) break;
  }

  LaunchConfig::Save();
  LogDebug("Shutting down\n");
  Shutdown();
  return message.type == WindowMessageType::Quit ? message.exitCode : 0;
}
