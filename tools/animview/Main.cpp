// animview: shows one generated animation asset in a window, playing its clips as its settings text
// says. With --shot it draws a number of frames, writes the last one as a PNG and quits (this works
// without a display too, through SDL's offscreen driver).
//
//   animview [--shot FILE] [--frames N] [--mirror] [--scale S] [--clip NAME=FRAME ...] ASSET
//
// The data folder is CAPERWICK_DATA, else this build's GameData. Escape or closing the window quits.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Pieces/FlashObject.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: animview [--shot FILE] [--frames N] [--mirror] [--scale S] [--clip NAME=FRAME ...] ASSET\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string asset, shot;
  int frames = -1;
  bool mirror = false;
  float scale = 1;
  std::vector<std::pair<std::string, unsigned>> clipFrames;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--shot") {
      const char* v = next();
      if (!v) return Usage();
      shot = v;
    } else if (a == "--frames") {
      const char* v = next();
      if (!v) return Usage();
      frames = std::atoi(v);
    } else if (a == "--mirror") {
      mirror = true;
    } else if (a == "--scale") {
      const char* v = next();
      if (!v) return Usage();
      scale = float(std::atof(v));
    } else if (a == "--clip") {
      const char* v = next();
      const char* eq = v ? std::strchr(v, '=') : nullptr;
      if (!eq) return Usage();
      clipFrames.emplace_back(std::string(v, eq), unsigned(std::strtoul(eq + 1, nullptr, 10)));
    } else if (!a.empty() && a[0] != '-' && asset.empty()) {
      asset = a;
    } else {
      return Usage();
    }
  }
  if (asset.empty()) return Usage();
  if (!shot.empty() && frames < 0) frames = 30;
  if (!std::getenv("CAPERWICK_DATA")) setenv("CAPERWICK_DATA", CAPERWICK_BUILD_DATA, 1);

  SetThreadSlot(0, CurrentThreadId());
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "animview: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  std::string title = "animview: " + asset;
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (shot.empty() ? 0 : SDL_WINDOW_HIDDEN));
  PlatformRenderer* renderer = window ? new PlatformRenderer() : nullptr;
  bool ready = renderer && renderer->Init(window, false) == 0;
  // The frame's letterbox draws with its own program; load them all as the start-up does.
  for (u32 id : {5u, 7u, 1u, 2u, 3u, 4u}) ready = ready && renderer->LoadShader(id) == 0;
  if (!ready) {
    std::fprintf(stderr, "animview: no renderer (%s)\n", SDL_GetError());
    return 1;
  }
  MainRenderer = renderer;
  renderer->SetClearColor(40, 40, 40);

  int status = 0;
  {
    OpenTextFilePack();
    FlashObject anim(renderer, 5, 0);
    const bool loaded = anim.Load(asset.c_str());
    CloseTextFilePack();
    if (!loaded) {
      std::fprintf(stderr, "animview: cannot load AnimFiles/%s.baf\n", asset.c_str());
      status = 1;
    }
    for (const auto& [name, frame] : clipFrames) {
      const i32 id = anim.FindClip(name.c_str());
      if (id < 0) std::fprintf(stderr, "animview: %s has no clip %s\n", asset.c_str(), name.c_str());
      anim.SetClipPlaying(id, false, false);
      anim.SetClipFrame(id, frame);
    }

    Matrix world;
    world.SetScaling(scale, scale, 1);
    Uint64 last = SDL_GetPerformanceCounter();
    for (int frame = 0; loaded && (frames < 0 || frame < frames); ++frame) {
      SDL_Event e;
      bool quit = false;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) quit = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          renderer->Resize(e.window.data1, e.window.data2);
      }
      if (quit) break;
      // A shot steps a fixed 1/30 s per frame, so the same command gives the same picture.
      Uint64 now = SDL_GetPerformanceCounter();
      const float dt = shot.empty() ? float(now - last) / float(SDL_GetPerformanceFrequency()) : 1.0f / 30;
      last = now;
      anim.Advance(dt);
      if (!renderer->StartFrame()) {
        SDL_Delay(16);
        continue;
      }
      anim.Draw(world, *renderer->GetScreenMatrix(), mirror, 0, 0xFFFFFFFF, 1, 0, 1);
      const bool lastFrame = !shot.empty() && frame + 1 == frames;
      renderer->SetFrameCapture(lastFrame);
      renderer->EndFrame();
      if (lastFrame) {
        const Image* picture = renderer->GetCapturedFrame();
        if (!picture || !WritePng(shot, *picture)) {
          std::fprintf(stderr, "animview: cannot write %s\n", shot.c_str());
          status = 1;
        }
      }
      if (shot.empty()) SDL_Delay(10);
    }
  }
  FlashObject::ReleaseSharedQuad();
  MainRenderer = nullptr;
  delete renderer;
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
