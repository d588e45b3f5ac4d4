// gallery: starts the program without a display on the generated data, walks it through every
// front-end screen with scripted keys on a stepped clock, and writes one PNG per screen.
//
//   gallery [--language NAME] [--out FOLDER] [--only NAME,NAME...] [--until NAME] [--levels [TEXT...]] [--list]
//           [--trace]
//
// NAME of --language is a value of the `language` setting (english, german, japanese, ...) or a
// language code (en, de, fr, es, it, pt, pt_BR, ja, ko, zh_TW, zh_CN, ...); any other word is
// refused with a message. The pictures go to FOLDER (default gallery-<language name>), named
// after the screens (--list prints them in order), numbered in walking order (01-splash.png, ...).
// --only writes just the named screens (the walk still passes the others). --until ends the walk
// after that screen's picture (a shorter run); --levels takes only the level pictures, without the
// walk through the front end, or with readable level texts (files ending in .txt) the pictures of
// those levels. --trace prints the menus in the render list whenever they change. The player's folder is a fresh temporary folder, removed afterwards; the data folder
// is CAPERWICK_DATA, else this build's GameData. Exit code 0 when every picture asked for was
// written.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "Core/Clock.h"
#include "Core/FrameTick.h"
#include "Core/GameMain.h"
#include "Core/Language.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Random.h"
#include "Core/WindowProc.h"
#include "GalleryRoute.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"

namespace fs = std::filesystem;

namespace gallery {

std::function<void()> g_EachFrame;

std::string NodeName(const void* item) {
  const auto* node = static_cast<const ObjectNode*>(item);
  int status = 0;
  const char* mangled = typeid(*node).name();
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  return name;
}

bool HasNode(const char* name) {
  if (!RenderList) return false;
  for (void* item = RenderList->Begin(nullptr); item; item = RenderList->Next())
    if (NodeName(item) == name) return true;
  return false;
}

void* FindNode(const char* name) {
  if (!RenderList) return nullptr;
  for (void* item = RenderList->Begin(nullptr); item; item = RenderList->Next())
    if (NodeName(item) == name) return item;
  return nullptr;
}

}  // namespace gallery

namespace {

using gallery::Action;

// A wait of the walk gives up after this many times its frames; the whole walk after kMostFrames.
constexpr u32 kWaitPatience = 20;
constexpr u32 kMostFrames = 2000000;

struct Walk {
  SteppedClock* clock = nullptr;
  std::vector<Action> route;
  size_t next = 0;
  u32 frames = 0;
  u32 lastFrames = 0;
  u32 waited = 0;
  u32 heldKey = 0;
  bool capturing = false;
  bool trace = false;
  bool failed = false;
  std::string lastNodes;
  fs::path out;
  std::set<std::string> only;
  std::string until;
  std::vector<std::string> written;
  u32 shots = 0;  // pictures taken so far, numbering the files in walking order
};

std::string RenderListNames() {
  std::string names;
  if (!RenderList) return names;
  for (void* item = RenderList->Begin(nullptr); item; item = RenderList->Next()) {
    std::string n = gallery::NodeName(item);
    if (n.find("MenuNode") == std::string::npos && n.find("Title") == std::string::npos) continue;
    names += (names.empty() ? "" : " ") + n;
  }
  return names;
}

// A key of the walk pressed or let go as the window delivers it.
void PressWindowKey(u32 key, bool down) {
  WindowMessage message;
  message.type = down ? WindowMessageType::KeyDown : WindowMessageType::KeyUp;
  message.key = key;
  MainWndProc(message);
}

// Runs the route's actions due in this frame; false when the walk is over.
bool RunActions(Walk& w) {
  while (w.next < w.route.size()) {
    Action& a = w.route[w.next];
    switch (a.kind) {
      case Action::kWait:
        if (w.waited < a.frames) {
          ++w.waited;
          return true;
        }
        break;
      case Action::kWaitFor:
        if (!a.until()) {
          // What is awaited may hang on work of the program's other threads (the asset loader, the
          // playlist store, the network), which a busy machine slows down while the stepped clock
          // does not: each waiting frame lends those threads a moment, and the walk gives up only
          // after many times the frames the wait is given, however long that takes in real time.
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          if (++w.waited > a.frames * kWaitPatience) {
            std::fprintf(stderr, "gallery: gave up waiting for %s (at %s)\n", a.name.c_str(), RenderListNames().c_str());
            w.failed = true;
            return false;
          }
          return true;
        }
        break;
      case Action::kKey:
        if (w.heldKey) return true;  // released first, in the frame before
        // Through the window procedure, as the window's own key presses go (the text entry hears
        // them there too).
        PressWindowKey(a.key, true);
        w.heldKey = a.key;
        w.waited = 0;
        ++w.next;
        return true;  // one key per frame
      case Action::kClick:
        g_InputMgr->MouseMove(a.x, a.y);
        g_InputMgr->LeftButtonDown(a.x, a.y);
        g_InputMgr->LeftButtonUp();
        w.waited = 0;
        ++w.next;
        return true;
      case Action::kMove:
        g_InputMgr->MouseMove(a.x, a.y);
        break;
      case Action::kCall:
        a.call();
        break;
      case Action::kShot:
        if (a.picture) {
          ++w.shots;
          if (w.only.empty() || w.only.count(a.name)) {
            Image picture;
            char number[8];
            std::snprintf(number, sizeof number, "%02u-", w.shots);
            const fs::path file = w.out / (number + a.name + ".png");
            if (!a.picture(&picture) || !WritePng(file, picture)) {
              std::fprintf(stderr, "gallery: %s could not be written\n", file.c_str());
              w.failed = true;
            } else {
              w.written.push_back(a.name);
              std::printf("%s\n", file.c_str());
              std::fflush(stdout);
            }
          }
          if (a.name == w.until) {
            w.next = w.route.size();
            return false;
          }
          break;
        }
        if (!w.capturing) {
          // The picture of the next frame is kept.
          MainRenderer->SetFrameCapture(true);
          w.capturing = true;
          return true;
        }
        ++w.shots;
        if (w.only.empty() || w.only.count(a.name)) {
          const Image* frame = MainRenderer->GetCapturedFrame();
          char number[8];
          std::snprintf(number, sizeof number, "%02u-", w.shots);
          const fs::path file = w.out / (number + a.name + ".png");
          if (!frame || !WritePng(file, *frame)) {
            std::fprintf(stderr, "gallery: %s could not be written\n", file.c_str());
            w.failed = true;
          } else {
            w.written.push_back(a.name);
            std::printf("%s\n", file.c_str());
            std::fflush(stdout);
          }
        }
        MainRenderer->SetFrameCapture(false);
        w.capturing = false;
        if (a.name == w.until) {
          w.next = w.route.size();
          return false;
        }
        break;
    }
    w.waited = 0;
    ++w.next;
  }
  return false;
}

bool Observe(void* context) {
  Walk& w = *static_cast<Walk*>(context);
  // The walk's length is counted in frames, never in real time: a busy machine makes it slower,
  // not shorter. The limit only ends a walk that has lost its way.
  if (w.frames > kMostFrames) {
    std::fprintf(stderr, "gallery: out of frames at step %zu\n", w.next);
    w.failed = true;
    return false;
  }
  // The frame tick sleeps while a frame is far from due and spins when it is close; on the stepped
  // clock the spinning is a small step of time.
  if (FramesRun() == w.lastFrames) {
    w.clock->Advance(0.001);
    return true;
  }
  w.lastFrames = u32(FramesRun());
  ++w.frames;
  if (!g_InputMgr || !MainRenderer) return true;
  if (w.frames == 1) g_InputMgr->Activate();
  if (w.heldKey) {
    PressWindowKey(w.heldKey, false);
    w.heldKey = 0;
  }
  if (gallery::g_EachFrame) gallery::g_EachFrame();
  if (w.trace) {
    const std::string names = RenderListNames();
    if (names != w.lastNodes) {
      std::fprintf(stderr, "gallery: frame %u step %zu: %s\n", w.frames, w.next, names.c_str());
      w.lastNodes = names;
    }
  }
  if (RunActions(w)) return true;
  gallery::EndRoute();  // while the program still runs
  return false;
}

// The `language` setting's value of a language name or code, or empty when the word names no
// language of the game.
std::string LanguageSetting(const std::string& given) {
  std::string word;
  for (char c : given) word.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
  static const char* const kNames[] = {"english",   "german",   "french",   "spanish",  "italian", "portuguese",
                                       "brazilian", "japanese", "korean",   "tchinese", "schinese"};
  for (const char* name : kNames)
    if (word == name) return name;
  if (word == "en" || word.rfind("en_", 0) == 0 || word.rfind("en-", 0) == 0) return "english";
  const std::string fromCode = LanguageNameFromLocale(word);
  return fromCode == "english" ? std::string() : fromCode;
}

int Usage() {
  std::fprintf(stderr,
               "usage: gallery [--language NAME] [--out FOLDER] [--only NAME,NAME...] [--until NAME] [--levels [TEXT...]] "
               "[--list] [--trace]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string language = "english", out, only, until;
  bool list = false, trace = false, levels = false;
  std::vector<std::string> texts;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--language" && (v = value())) language = v;
    else if (a == "--out" && (v = value())) out = v;
    else if (a == "--only" && (v = value())) only = v;
    else if (a == "--until" && (v = value())) until = v;
    else if (a == "--list") list = true;
    else if (a == "--levels") levels = true;
    else if (levels && a.size() > 4 && a.compare(a.size() - 4, 4, ".txt") == 0) texts.push_back(a);
    else if (a == "--trace") trace = true;
    else return Usage();
  }
  const std::string setting = LanguageSetting(language);
  if (setting.empty()) {
    std::fprintf(stderr,
                 "gallery: no language \"%s\": give a name (english, german, french, spanish, italian, "
                 "portuguese, brazilian, japanese, korean, tchinese, schinese) or a code (en, de, ja, ...)\n",
                 language.c_str());
    return 2;
  }
  language = setting;
  Walk w;
  w.route = levels ? gallery::BuildLevelRoute(texts) : gallery::BuildRoute();
  w.until = until;
  if (list) {
    for (const Action& a : w.route)
      if (a.kind == Action::kShot) std::printf("%s\n", a.name.c_str());
    return 0;
  }
  for (size_t from = 0; !only.empty() && from <= only.size();) {
    size_t comma = only.find(',', from);
    if (comma == std::string::npos) comma = only.size();
    if (comma > from) w.only.insert(only.substr(from, comma - from));
    from = comma + 1;
  }
  w.out = out.empty() ? fs::path("gallery-" + language) : fs::path(out);
  std::error_code ec;
  fs::create_directories(w.out, ec);

  // A fresh player's folder with the language setting; the program without display or sound.
  char pattern[] = "/tmp/caperwick-gallery-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::fprintf(stderr, "gallery: no temporary folder\n");
    return 1;
  }
  const fs::path home = pattern;
  fs::create_directories(home / "config");
  // Online play on ports of the walk's own, away from other programs of the machine (the lobby's
  // second player takes the next one).
  const unsigned port = 40000 + unsigned(getpid() % 3000) * 8;
  std::ofstream(home / "config" / "settings.conf") << "language = " << language << "\npersona_name = Robin\n"
                                                    << "net_port = " << port << "\nnet_port_count = 8\n"
                                                    // The walk's frames run faster than the clock they
                                                    // step: the search waits long enough for answers.
                                                    << "net_search_time_ms = 4000\n";
  // A damaged item store: the item service cannot answer, so Local Game asks the item-server
  // question the gallery shows.
  std::ofstream(home / "items.json") << "not a store";
  setenv("CAPERWICK_HOME", home.c_str(), 1);
  if (!std::getenv("CAPERWICK_DATA")) setenv("CAPERWICK_DATA", CAPERWICK_BUILD_DATA, 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);

  static SteppedClock clock;
  SetClock(&clock);
  w.clock = &clock;
  // The random numbers the game seeds from the system time (a player's head, a menu's pick) come
  // out the same in every walk, as in the tests' stepped-frame mode.
  constexpr u32 kGallerySeed = 20261228;
  PinSystemTime(kGallerySeed);
  SharedRandom.Seed(kGallerySeed);
  w.trace = trace;
  char name[] = "caperwick";
  char* args[] = {name, nullptr};
  GameMain(1, args, Observe, &w);
  fs::remove_all(home, ec);

  bool complete = !w.failed;
  for (const Action& a : w.route) {
    if (a.kind == Action::kShot && (w.only.empty() || w.only.count(a.name)) &&
        std::find(w.written.begin(), w.written.end(), a.name) == w.written.end()) {
      std::fprintf(stderr, "gallery: %s was not reached\n", a.name.c_str());
      complete = false;
    }
    if (a.kind == Action::kShot && a.name == until) break;
  }
  return complete ? 0 : 1;
}
