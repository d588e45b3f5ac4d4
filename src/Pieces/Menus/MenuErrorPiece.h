// The message box of notices and errors: one to three centred lines from string table A, all shrunk by the one factor
// that makes the widest fit, drawn with screen font 0 through the screen camera. The class binds "kMainClip" when its
// template loads (Load: 0, or 1 when the animation could not be loaded).
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

// The message box's lines as it draws them: a form of one to three lines centred on the box, each
// at the height of its place in the form (null: no line there), 1.35 line heights apart.
struct MessageLayout {
  u32 form;
  const char16_t* lines[3];
  f32 lineY[3];
  f32 sx;  // the shared x scale that fits the widest line
  f32 sy;
  f32 lineHeight;  // one line's height at sy
};

class MenuErrorPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The widest a line of the box may be.
  static constexpr f32 kMaxLineWidth = 1.65f;
  // The room the lines have inside the box drawn at height y: from y - kRoomBelow to y + kRoomAbove.
  static constexpr f32 kRoomBelow = 0.12f, kRoomAbove = 0.33f;

  // Each id is looked up in string table A (a negative id gives no line); then the text form.
  void DrawMessage(u32 look, i32 id, f32 y);
  void DrawMessage2(u32 look, i32 id1, i32 id2, f32 y);
  void DrawMessage3(u32 look, i32 id1, i32 id2, i32 id3, f32 y);
  // The box in look (its frame) at height y with its lines centred on it (null: no line). The
  // lines are drawn also without an animation; only the box is then missing.
  void DrawOneLine(u32 look, const char16_t* text, f32 y);
  void DrawTwoLines(u32 look, const char16_t* text1, const char16_t* text2, f32 y);
  void DrawThreeLines(u32 look, const char16_t* text1, const char16_t* text2, const char16_t* text3, f32 y);

  // How a form of one to three lines lays out at y, with the fonts of the current language.
  static MessageLayout LayoutMessage(u32 form, const char16_t* const lines[3], f32 y);

 private:
  void DrawLines(u32 look, u32 form, const char16_t* const lines[3], f32 y);
};
