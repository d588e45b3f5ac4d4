// The gold floater: a floating creature that prepares, spits gold twice and recovers. The class binds its asset's
// named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1
// when the animation could not be loaded. Without a loaded animation every operation changes nothing and queries give
// the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class GoldFloaterPiece : public BasePiece {
 public:
  static i32 kGoldPrepareClip, kGoldActions, kGoldSpitClip, kGoldPrepare2Clip, kGoldFloatClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  enum State : u32 { kFloating = 0, kPreparing = 1, kSpitting = 2, kRecovering = 3 };
  // The two moments of a spit, when the spit clip reaches these frames.
  static constexpr u32 kFirstSpitFrame = 18;
  static constexpr u32 kSecondSpitFrame = 44;

  // The prepare-spit-recover step, then the clips advance: 0, or 1 without animation.
  int Update(f32 dt);
  // Floating, recovering, or spitting with both events taken. Reads only the fields.
  bool IsIdle() const;
  // Asks for a spit; with onlyWhenIdle set only while IsIdle holds.
  void RequestSpit(u8 onlyWhenIdle);
  // 1 or 2, each once per spit once reached; 0 when none is waiting.
  u32 TakeSpitEvent();

  State GetState() const { return State(m_State); }

 private:
  // 0 floating, 1 preparing, 2 spitting, 3 recovering.
  u32 m_State = 0;
  // The two moments of a spit (1 and 2 once reached) and whether each was taken.
  u32 m_FirstSpitEvent = 0;
  u32 m_SecondSpitEvent = 0;
  u8 m_FirstEventTaken = 0;
  u8 m_SecondEventTaken = 0;
  u8 m_SpitRequested = 0;
};
