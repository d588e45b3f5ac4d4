// The full-screen curtain and fade that covers every change of screen and level. Its state is the
// frame of the main clip, one of thirteen (curtains, jail gates, white and black fades, the black
// curtain and the secret); each close-type operation moves it to a covering state and Open to the
// matching uncovering one, rewinding the clips that animate the new state, which then run by
// themselves. The curtain and the scene-change whoosh play through the sound player the start-up
// names (the audio node).
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class CurtainsPiece : public BasePiece {
 public:
  static i32 kMainClip, kOpenAnimClip, kJailOpen1Clip, kCurtainFastOpenClip, kJailOpen2Clip, kOpenAnim2Clip,
      kWhiteFadeOutClip, kBlackFadeOutClip, kCloseAnimClip, kJailClose1Clip, kCurtainFastCloseClip, kJailClose2Clip,
      kCloseAnim2Clip, kWhiteFadeInClip, kBlackFadeInClip, kBlackCurtainClip, kSecretOffClip, kSecretOnClip;
  static const PieceClipSet kClipSet;

  // The states (frames of the main clip).
  enum State : u32 {
    kOpened = 0,
    kClosed = 1,
    kOpenedFast = 2,
    kClosedFast = 3,
    kOpened2 = 4,
    kClosed2 = 5,
    kWhite = 6,
    kOutOfWhite = 7,
    kBlack = 8,
    kOutOfBlack = 9,
    kBlackCurtain = 10,
    kSecretShown = 11,
    kSecretHidden = 12,
    kStateCount = 13,
  };
  // Sound ids: the curtain and gate, and the scene-change whoosh.
  static constexpr i32 kCurtainSound = 22;
  static constexpr i32 kWhooshSound = 23;

  // Binds the clips and starts open: state 0 with its opening clips at their last frames.
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The state; 0 without animation.
  u32 GetState() const;
  // Each does nothing when already in its target state (or without animation); otherwise plays
  // its sound, if any, enters the state and rewinds the state's clips.
  void Close();
  void CloseFast();
  void Close2();
  void FadeToWhite();
  void FadeToBlack();
  void ShowBlackCurtain();
  void ShowSecret();
  // From a covering state to its uncovering one (the black curtain opens the fast way); nothing in
  // an uncovering state.
  void Open();

  // In an uncovering state: whether its first clip is done; false otherwise and without animation.
  bool IsOpenDone() const;
  // In a covering state: whether its first clip is done (the black curtain at once); false in the
  // uncovering states and without animation.
  bool IsCloseDone() const;
  // True in the covering states; false otherwise and without animation.
  bool IsCovering() const;

  // Whether a state covers the screen (false for numbers outside the table).
  static bool StateCovers(u32 state);

  // Who plays the transitions' sounds. The default player is the one the start-up names (the audio
  // node's PlaySfxIfEnabled); until then, and for null, nothing plays and PlaySound answers -1.
  using SoundPlayer = i32 (*)(i32 soundId);
  static void SetDefaultSoundPlayer(SoundPlayer player);
  // Replaces the default player until called with null, which puts the default back. Tests listen here.
  static void SetSoundPlayer(SoundPlayer player);
  // Plays a sound through that same player (the curtain manager's own close sound goes this way).
  static i32 PlaySound(i32 soundId);

 private:
  void Enter(u32 state, i32 sound);
};
