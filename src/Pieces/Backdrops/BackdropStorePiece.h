// The store's backdrop: the two hands that bring the weapons, the wheel and the speakers' bubbles.
#pragma once
#include "Core/Types.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

// The store: the shopkeeper's two hands, the weapon wheels, the speech bubbles and five loops.
class BackdropStorePiece : public BackdropPiece {
 public:
  static i32 kCatLoopClip, kBulbLoop, kSneakyLoop1Clip, kSneakyLoop2Clip, kReadLoopClip, kHandRetract1Clip,
      kHandRetract2Clip, kHandExtend1Clip, kHandExtend2Clip, kYarnReceive1Clip, kYarnReceive2Clip, kHandActions1Clip,
      kHandActions2Clip, kWeaponChoiceClip, kWeaponChoice2Clip, kRumble1Clip, kRumble2Clip, kRumble3Clip, kRumble4Clip,
      kWheelTurnSphereClip, kWheelTurnTriClip, kWheelTurnSquareClip, kWheelTurnCylinderClip, kTalkStatesClip,
      kTalkStates2Clip, kTalkStates3Clip, kSpeechAppearClip, kSpeechAppear2Clip, kSpeechAppear3Clip,
      kSpeechDisappearClip, kSpeechDisappear2Clip, kSpeechDisappear3Clip;
  static const PieceClipSet kClipSet;

  // Clears the hand requests, then the shared load, the bindings and the starting frames (hands in,
  // wheels, rumbles, talk states and retracts at their ends, the weapon-tools label in the language).
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName) override;
  // Runs both hands' state machines on this frame's requests, clears the requests, then advances
  // the animation.
  int Update(f32 dt) override;

  // Hand 0 asks for hand 1, any other hand for hand 2, for the next update only (also without an
  // animation). A hand comes out only while it is asked for every frame.
  void RequestHand(u32 hand);
  // The hand takes the yarn and shows the weapon (state 1 from any state).
  void ShowWeaponChoice(u32 hand, u32 weapon);
  // Shapes 0 sphere, 1 tri, 2 square, 3 cylinder: starts that wheel and its rumble when the wheel
  // stands still (its clip at its last frame); false while it turns, for other shapes and without
  // an animation.
  bool TurnWheel(u32 shape);
  // The wheel's turning frame (0 for other shapes and without an animation).
  u32 GetWheelTurnFrame(u32 shape) const;
  // Speakers 0 to 2: the bubble appears (talk state 0) or goes (talk state 1); others nothing.
  void ShowSpeech(u32 speaker);
  void HideSpeech(u32 speaker);

  // Frames of the hand-actions clips.
  enum HandState : u32 { kHandOut = 0, kHandReceiving = 1, kHandIn = 2, kHandExtending = 3 };

  // Requests for hand 1 and hand 2; each lasts for the next update only.
  u8 m_HandRequest[2] = {0, 0};

 private:
  void StepHand(u32 hand);
};
