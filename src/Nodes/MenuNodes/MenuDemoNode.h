// The attract movie: "menudemo.bk2" playing in an endless loop behind the front-end menus. One node
// exists for the whole run (the title screen makes it); it is drawn first of all, so every menu draws
// over the movie, and takes no input. Screens that leave the menus, or play movies of their own,
// close its movie and open it again later, which starts it from its first frame.
#pragma once
#include "Core/Types.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/ObjectNode.h"

class PlatformRenderer;
class PlatformVideo;

class MenuDemoNode : public ObjectNode {
 public:
  static constexpr i32 kUpdatePriority = kAttractMovieUpdatePriority;
  static constexpr i32 kRenderPriority = kAttractMovieRenderPriority;
  static constexpr const char* kMovieName = "menudemo.bk2";

  // Puts itself in the update list (15) and the render list (0), becomes g_MenuDemoNode and opens
  // the movie, looping. Open even when the movie player could not be allocated: then nothing plays
  // until the movie is closed and opened again.
  explicit MenuDemoNode(PlatformRenderer* renderContext);
  // Closes the movie and leaves both lists.
  ~MenuDemoNode() override;
  MenuDemoNode(const MenuDemoNode&) = delete;
  MenuDemoNode& operator=(const MenuDemoNode&) = delete;

  // The movie's step and drawing; nothing while closed. 0. The movie plays behind the menus' music
  // and under it: its sound follows the music volume (MovieVolume) from frame to frame.
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override { return 0; }

  // Opens a fresh movie player on the movie (from its start); nothing while open.
  void OpenMovie();
  // Closes and frees the movie player; nothing while closed. The node stays in both lists.
  void CloseMovie();

  bool IsMovieOpen() const { return m_Open != 0; }
  // The gain of the movie's sound: the music volume of the audio node (1 without one).
  static f32 MovieVolume();
  // The open movie player; null while closed or when it could not be allocated.
  PlatformVideo* GetMovie() const { return m_Movie; }

 private:
  void StartMovie();

  PlatformVideo* m_Movie = nullptr;  // owned
  PlatformRenderer* m_RenderContext;
  u8 m_Open = 1;
};

// The one attract-movie node, from the title screen on.
extern MenuDemoNode* g_MenuDemoNode;
