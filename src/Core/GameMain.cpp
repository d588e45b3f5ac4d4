#include "Core/GameMain.h"

#include <chrono>
#include <new>
#include <string>
#include <thread>

#include "Core/Clock.h"
#include "Core/FlashFontMgr.h"
#include "Core/FrameTick.h"
#include "Core/Language.h"
#include "Core/LaunchConfig.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Paths.h"
#include "Core/Platform/PlatformHeap.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Random.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/PlatformWindow.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformHttp.h"
#include "Core/Platform/Services/PlatformPeerNet.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Core/WindowProc.h"
#include "Nodes/AudioNode.h"
#include "Nodes/CameraNode.h"
#include "Nodes/FlashFontMgrNode.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/GameNodes/TriggerMgrNode.h"
#include "Nodes/InputMgrNode.h"
#include "Nodes/MenuNodes/GameMenusTable.h"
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
#include "Pieces/Effects/CurtainsPiece.h"
#include "Pieces/Player/PlayerPiece.h"

Stopwatch* ProgramClock = nullptr;

namespace {
constexpr const char* kWindowTitle = "Caperwick";
// The exit code of a start that failed (after its message); a normal end returns the quit code.
constexpr int kExitStartFailed = 1;
// Set when InitGame's failure already showed its own box, so the general one does not follow it.
bool g_StartFailureShown = false;

struct ShaderRow {
  u32 id;
  const char* failure;
};
// The start's stages in the log, each with the program clock's seconds since the start began.
void LogStartStage(const char* stage) {
  LogDebug("Start: %s ready at %.3f s\n", stage, ProgramClock ? ProgramClock->Elapsed() : 0.0);
}

// Loaded in this order; each failure has its own box before the general one.
constexpr ShaderRow kStartupShaders[] = {
    {kShaderFlashSprite, "Failed to load FlashSprite shader\n"},
    {kShaderColoredVertex, "Failed to load ColoredVertex shader\n"},
    {kShaderPreMultDiffuseTextured, "Failed to load PreMultDiffuseTextured shader\n"},
    {kShaderNoPreDiffuseTexture, "Failed to load NoPreDiffuseTexture shader\n"},
    {kShaderScreenFont, "Failed to load ScreenFont shader\n"},
    {kShaderScreenFontImmed, "Failed to load ScreenFontImmed shader\n"},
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

// Stores the launch configuration. A write that fails is logged by Save and only means that the next
// start reads the configuration stored before, so nothing else is done about it.
void StoreLaunchConfig() { (void)LaunchConfig::Save(); }

bool ServicesStartup(PlatformServices::StartupFailure* failure) {
  std::string folder, cause;
  if (!PlatformServices::Startup(&folder, failure, &cause)) {
    std::string text = *failure == PlatformServices::StartupFailure::FolderInUse
                           ? "Caperwick is already running with the player's folder " + folder + ".\n"
                           : "Caperwick could not use the player's folder " + folder + ": " + cause + ".\n";
    ShowMessageBox(text.c_str(), "Fatal Error");
    return false;
  }
  LogDebug("Services checks done\n");
  return true;
}
}  // namespace

u32 InitGame() {
  PushMemTag(MemTag::PlatformRenderer);
  BuildDateString();
  LogDebug("%s\n", BuildDate);
  LogDebug("InitGame started\n");

  ProgramClock = new Stopwatch();
  ProgramClock->Start();

  PushMemTag(MemTag::PlatformRenderer);
  MainRenderer = new PlatformRenderer();
  PopMemTag();
  if (!MainRenderer) return 1;
  if (MainRenderer->Init(MainWindow, LaunchConfig::fullscreen != 0) != 0) return 1;
  MainRenderer->SetClearColor(0, 0, 0);
  for (const ShaderRow& row : kStartupShaders) {
    if (MainRenderer->LoadShader(row.id) != 0) {
      ShowMessageBox(row.failure, "Fatal Error");
      g_StartFailureShown = true;
      return 1;
    }
  }

  PushMemTag(MemTag::CameraNode);
  ScreenCameraNode* screenCamera = new ScreenCameraNode(MainRenderer);
  PopMemTag();
  if (!screenCamera) return 1;
  g_ScreenCamera = screenCamera;

  LogStartStage("renderer and shaders");

  // One empty frame, so the window shows black at once. EndFrame follows whatever StartFrame answered:
  // on a device that is lost it does nothing.
  (void)MainRenderer->StartFrame();
  MainRenderer->EndFrame();

  LanguageIndex = LanguageFromName(GetGameLanguageName().c_str());
  if (CreateStringTables(LanguageIndex) != 0) return 1;

  UpdateList = new NodeList();
  RenderList = new NodeList();
  UpdateList->Insert(screenCamera, kScreenCameraUpdatePriority);

  InputMgrNode* inputNode = new InputMgrNode();
  if (!inputNode || !g_InputMgr) return 1;
  UpdateList->Insert(inputNode, kInputUpdatePriority);
  SetDefaultKeyBindings(kKeyBindingsMenus);
  SetDefaultKeyBindings(kKeyBindingsPlay);
  SetDefaultKeyBindings(kKeyBindingsEditor);

  // The message overlay and the unlock popup, before the save-data manager so that errors raised
  // while loading find the overlay.
  if (!CreateOverlayMenus(MainRenderer)) return 1;

  // The dashboard and rich presence, the save data, leaderboards and the Workshop manager; a node
  // counts only with its service.
  DashboardNode* dashboard = new DashboardNode();
  if (!dashboard || !dashboard->HasService()) return 1;
  g_RichPresence = new RichPresenceNode();
  if (!g_RichPresence) return 1;
  // The network endpoint of the lobbies and sessions; without a free port online play is off, and
  // the game goes on.
  if (!g_PlatformPeerNet)
    g_PlatformPeerNet = new PlatformPeerNet(PlatformServices::GetUserId(), PeerNetConfig::FromSettings());
  g_PlatformDashboard->SetPendingLobby(LaunchConfig::lobbyId);
  UpdateList->Insert(dashboard, kDashboardUpdatePriority);
  UpdateList->Insert(g_RichPresence, kRichPresenceUpdatePriority);
  void* saveData = MemAlloc(sizeof(SaveDataManager));
  if (!saveData) return 1;
  new (saveData) SaveDataManager();
  SaveGameNode* saveNode = new SaveGameNode();
  if (!saveNode) return 1;
  UpdateList->Insert(saveNode, kSaveDataUpdatePriority);
  // The trigger manager.
  if (!CreateTriggerMgrNode()) return 1;
  LeaderboardNode* leaderboards = new LeaderboardNode();
  if (!leaderboards || !leaderboards->HasService()) return 1;
  UpdateList->Insert(leaderboards, kLeaderboardUpdatePriority);
  UGCMgrNode* workshop = new UGCMgrNode();
  if (!workshop || !workshop->HasService()) return 1;
  UpdateList->Insert(workshop, kWorkshopUpdatePriority);

  LogStartStage("services, save data and menus' overlays");

  // The screen fonts (interface and subtitles) and the vector font of the language.
  ScreenFontMgrNode* screenFonts = new ScreenFontMgrNode(MainRenderer);
  if (!screenFonts || !screenFonts->HasService()) return 1;
  UpdateList->Insert(screenFonts, kFontUpdatePriority);
  RenderList->Insert(screenFonts, kFontRenderPriority);
  for (i32 id = 0; id < 2; ++id) {
    const ScreenFontChoice font = ScreenFontForLanguage(LanguageIndex, id);
    // A font that does not load is not fatal: its slot draws nothing and the start goes on.
    if (g_ScreenFontMgr->CreateFont(id, font.name, font.vertexCapacity, font.immediateCapacity, font.pixelSize) != 0)
      LogError("Screen font %d (%s) did not load; its texts are not drawn\n", int(id), font.name);
  }
  FlashFontMgrNode* titleFonts = new FlashFontMgrNode(MainRenderer);
  if (!titleFonts || !titleFonts->HasService()) return 1;
  UpdateList->Insert(titleFonts, kFontUpdatePriority);
  RenderList->Insert(titleFonts, kFontRenderPriority);
  const FlashFontChoice title = FlashFontForLanguage(LanguageIndex);
  if (g_FlashFontMgr->CreateFont(0, title.name, title.vertexCapacity, title.immediateCapacity) != 0)
    LogError("Vector font %s did not load; the titles are not drawn\n", title.name);

  LogStartStage("fonts");

  // The news node (its one request goes out on its first update) and the feature server.
  NewsServerNode* news = nullptr;
  if (!CreateWebServices(&news)) return 1;
  UpdateList->Insert(news, kNewsUpdatePriority);

  // Audio: the node and its engine (with the audio worker), the saved volumes, every sound effect
  // and the menu music. An engine that finds no output leaves the game silent, not failed.
  AudioNode* audio = new AudioNode();
  if (!audio || !audio->HasEngine()) return 1;
  LogStartStage("audio engine");
  UpdateList->Insert(audio, kAudioUpdatePriority);
  ApplyAudioSettings();
  audio->LoadSfx();
  audio->PlayMusic(kMusicMainMenu);

  LogStartStage("sound effects and menu music");

  // The level background's two gradient quads, made before the loader thread exists.
  CreateBackgroundBuffers(MainRenderer);

  // What the pieces reach above them through: the curtains' sounds go to the audio node, and the
  // player pieces follow the save data's "Remote User Faces" option (read from the loader thread
  // too, so named before it starts).
  CurtainsPiece::SetDefaultSoundPlayer(&PlaySfxIfEnabled);
  PlayerPiece::SetRemoteFacesOptionReader(&ReadSavedFacesOption);

  // The asset factory and its loader thread; the title menu asks it for the load pass.
  void* factory = MemAlloc(sizeof(AssetFactory));
  if (!factory) return 1;
  g_AssetFactory = new (factory) AssetFactory(MainRenderer);
  if (!g_AssetFactory->IsRunning()) return 1;
  // The menus a game makes (pause menu, score screens, title card) are reached through this table.
  InstallGameMenus();
  // The title menu lists itself. Without it the start still succeeds, but nothing would show: say so.
  PushMemTag(MemTag::TitleMenuNode);
  if (!new TitleMenuNode(MainRenderer)) LogError("No memory for the title menu\n");
  PopMemTag();

  LogStartStage("loader and title");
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
  delete g_PlatformPeerNet;
  PlatformHttp::Shutdown();
  PlatformServices::Shutdown();
  ShutdownPlatformWindowing();
}

int GameMain(int argc, char** argv) { return GameMain(argc, argv, nullptr, nullptr); }

int GameMain(int argc, char** argv, FrameObserver observer, void* context) {
  // First of all, so that a close signalled while the program starts takes the normal way out.
  InstallCloseSignalHandlers();
  ConfigureSystemAllocator();
  SetThreadSlot(0, CurrentThreadId());
  const std::u16string commandLine = JoinCommandLine(argc, argv);
  // The tests' stepped-frame mode, asked for by "-testframes SEED" on the real command line (never
  // from the stored configuration): frames run back to back on a clock that moves one frame period a
  // frame, and the time the game seeds its random numbers from counts from SEED on that clock.
  if (u32 seed = 0; LaunchConfig::TestFramesSeed(commandLine.c_str(), &seed)) {
    StepFrames();
    PinSystemTime(seed);
    SharedRandom.Seed(seed);
    LogDebug("Stepping frames for tests, seed %u\n", seed);
  }

  if (!InitPlatformWindowing()) return kExitStartFailed;
  if (const std::string problem = DataFolderProblem(); !problem.empty()) {
    ShowMessageBox(("Caperwick's data set is missing: " + problem + ".\n").c_str(), "Fatal Error");
    return kExitStartFailed;
  }
  PlatformServices::StartupFailure servicesFailure = PlatformServices::StartupFailure::None;
  if (!ServicesStartup(&servicesFailure)) return kExitStartFailed;

  // Without a stored configuration (or one that does not read, which is logged) the defaults stand.
  (void)LaunchConfig::Load();
  if (LaunchConfig::ParseCommandLine(commandLine.c_str())) StoreLaunchConfig();

  u32 width = 0, height = 0;
  if (!CreateMainWindow(kWindowTitle, LaunchConfig::width, LaunchConfig::height, &width, &height))
    return kExitStartFailed;
  if (width != LaunchConfig::width || height != LaunchConfig::height) {
    // The stored size was refused and the window took the desktop's: that size is kept, so the next
    // start does not fail the same way.
    LaunchConfig::width = width;
    LaunchConfig::height = height;
    StoreLaunchConfig();
  }

  if (InitGame() != 0) {
    if (!g_StartFailureShown)
      ShowMessageBox("Caperwick failed to initialize. (Probably ran out of memory).\n", "Fatal Error");
    return kExitStartFailed;
  }

  ShowMainWindow();
  GameRunning = 1;

  WindowMessage message;
  while (message.type != WindowMessageType::Quit) {
    if (g_PlatformDashboard && g_PlatformDashboard->IsQuitRequested()) break;
    if (IsSteppingFrames()) {
      // Every tick is a frame here, so what arrived since the last one is all taken now, as the
      // turns between two frames take it in real time; and a frame waits for an asset pass it asked
      // for, so that the frame an asset first shows in is the same on every run.
      while (message.type != WindowMessageType::Quit && PeekWindowMessage(&message)) MainWndProc(message);
      while (g_AssetFactory && g_AssetFactory->IsLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else if (PeekWindowMessage(&message)) {
      MainWndProc(message);
    }
    FrameTick();
    if (observer && !observer(context)) break;
  }

  StoreLaunchConfig();
  LogDebug("Shutting down\n");
  Shutdown();
  return message.type == WindowMessageType::Quit ? message.exitCode : 0;
}
