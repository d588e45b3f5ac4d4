// The first menu, created last by the start-up: asks the asset factory for its one load pass, shows
// the age-rating splash for at least 9 seconds, plays the start-up jingle with the title animation,
// shows the loading animation while the front-end assets are not ready, then waits for any player
// to press a button or click. It then opens the main menu with the attract movie behind it; its
// destructor creates the curtain node that later screens use.
#pragma once
#include "Core/Clock.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class PlatformLogo;
class WorkingTitlePiece;

class TitleMenuNode : public BaseMenuNode {
 public:
  enum TitleState : u32 {
    kTitleStart = 0,
    kTitleSplash = 1,
    kTitleAnimation = 2,
    kTitleLoading = 3,
    kTitlePressStart = 4,
  };
  // The splash shows at least this long.
  static constexpr f64 kSplashSeconds = 9.0;

  explicit TitleMenuNode(PlatformRenderer* renderContext);
  ~TitleMenuNode() override;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  // Every controller's start, back, A, B, X, Y, triggers and shoulders accept.
  void EnableInput() override;
  void DisableInput() override;

  u32 GetTitleState() const { return m_TitleState; }

 private:
  void GoReady();
  void Leave();

  Stopwatch m_Clock;
  u32 m_TitleState = kTitleStart;
  PlatformLogo* m_Logo = nullptr;
  WorkingTitlePiece* m_Title = nullptr;
};
