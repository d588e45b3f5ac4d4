// The cubes of the level: the coloured cube, the king cube with its sparkle, and the moveable cube drawn for a held
// block (MoveCubePiece, which loads with BasePiece::Load and binds no clips of its own). Each class binds its asset's
// named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1
// when the animation could not be loaded. Without a loaded animation every operation changes nothing and queries give
// the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class CubePiece : public BasePiece {
 public:
  static i32 kCubeTypeClip;
  // Frame count of the cube-type clip, read at load; 0 until then.
  static u32 CubeTypeCount;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetCubeTypeFrame(u32 frame);
  // The number of cube types; needs no piece (0 before the asset has loaded).
  static u32 GetCubeTypeCount() { return CubeTypeCount; }
  // Binds the ids and the count again from a loaded template.
  static void Rebind(const CubePiece& from);
};

class KingCubePiece : public BasePiece {
 public:
  static i32 kMainClip, kSparkleClip;
  // Frame count of the sparkle clip, read at load; 0 until then.
  static u32 SparkleCount;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Only once the sparkle's length is known (SparkleCount above 0): the crown's sparkle on or off
  // and the sparkle at n, wrapped to its length.
  void ShowSparkle(u8 on, u32 n);
  // Binds the ids and the count again from a loaded template.
  static void Rebind(const KingCubePiece& from);
};

class MoveCubePiece : public BasePiece {};
