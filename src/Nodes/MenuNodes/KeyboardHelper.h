// The text-entry helper: a player types a short text (a name) or a long one (a description) into a
// caller's UTF-16 buffer, with a pad through an on-screen daisy wheel or with the computer keyboard
// (the window's character messages, so that every language's keyboard and input method types).
// Its owner starts it with Begin, calls its Update and Render and reads Update's answer: 2 while the
// player edits, 0 accepted, 3 cancelled. It is in neither frame list. While it edits it is the one
// active helper, g_KeyboardHelper, to which the window procedure passes characters and editing keys.
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class DaisyWheelPiece;

class KeyboardHelper : public BaseMenuNode {
 public:
  enum Result : i32 { kAccepted = 0, kEditing = 2, kCancelled = 3 };
  enum Mode : u32 { kSingleLine = 0, kSeveralLines = 1 };
  static constexpr u32 kLineRecords = 400;
  static constexpr u32 kShownLines = 12;
  static constexpr u32 kFirstChunk = 16;     // characters a line starts with before it is measured
  static constexpr u32 kMaxLineLength = 99;  // characters a line holds at most
  static constexpr f32 kLineWidth = 1.1f;    // at screen font 0, scale 1
  static constexpr u32 kStartDelay = 5;      // updates after Begin that take no pad input
  static constexpr f32 kFirstRepeat = 0.25f;
  static constexpr f32 kNextRepeat = 0.08f;

  struct LineRecord {
    u32 start = 0;
    u32 length = 0;
  };

  explicit KeyboardHelper(PlatformRenderer* renderContext);
  ~KeyboardHelper() override;
  KeyboardHelper(const KeyboardHelper&) = delete;
  KeyboardHelper& operator=(const KeyboardHelper&) = delete;

  // Edits the buffer in place (capacity units with the terminator; the text already there stays,
  // the cursor at its end) and makes this the active helper. extra is not used; title is drawn above
  // the text. Always 0.
  i32 Begin(i32 controller, u32 mode, char16_t* buffer, u32 capacity, const char16_t* extra, const char16_t* title);
  // 2 while editing, else the answer the entry ended with (2 before any entry).
  int Update(f32 dt) override;
  int Render(int pass, f32 depth) override;
  // Makes this the active helper; a pad gets the wheel's bindings (the keyboard types instead).
  void EnableInput() override;
  void DisableInput() override;

  // A typed character (a code point): any printable character is inserted at the cursor, one UTF-16
  // unit or, beyond the first plane, two; control characters, lone surrogate halves and
  // noncharacters are ignored.
  void OnChar(u32 code);
  // Backspace, Delete, the arrows, Page Up and Down; Enter accepts and Escape cancels while no petal
  // of the wheel is chosen.
  void OnKeyDown(u32 virtualKey);
  // At the cursor, while the buffer has room.
  void InsertChar(char16_t code);
  // The character before the cursor.
  void DeleteBack();

  bool IsActive() const;
  i32 GetResult() const { return m_Result; }
  u32 GetLength() const { return m_Length; }
  u32 GetCursor() const { return m_Cursor; }
  u32 GetCursorLine() const { return m_CursorLine; }
  u32 GetCursorColumn() const { return m_CursorColumn; }
  u32 GetLineCount() const { return m_LineCount; }
  const LineRecord& GetLine(u32 line) const { return m_Lines[line < kLineRecords ? line : 0]; }
  u32 GetFirstVisibleLine() const { return m_FirstVisibleLine; }
  u32 GetPetal() const { return m_Petal; }
  u32 GetCharacterSet() const { return m_CharacterSet; }
  // The character of a petal's button (0 X, 1 Y, 2 B, 3 A) in a set, 0 for none.
  static char16_t WheelCharacter(u32 set, u32 petal, u32 button);

 private:
  void Finish(i32 result);
  void InsertUnits(const char16_t* units, u32 count);
  u32 UnitsBefore(u32 index) const;
  void Layout();
  void PlaceCursor();
  void ScrollToCursor();
  bool MoveLeft();
  bool MoveRight();
  void MoveVertical(bool down);
  f32 MeasureUnits(u32 start, u32 count) const;
  bool ActionHeld(u32 action) const;
  bool ActionPressed(u32 action) const;
  bool IsPad() const;

  DaisyWheelPiece* m_Wheel = nullptr;
  u32 m_Petal = 0;
  i32 m_Controller = -1;
  const char16_t* m_Title = nullptr;
  char16_t* m_Buffer = nullptr;
  u32 m_Length = 0;
  u32 m_MaxLength = 0;
  u32 m_StartDelay = 0;
  u32 m_Mode = kSingleLine;
  i32 m_Result = kEditing;
  u32 m_CharacterSet = 0;
  u32 m_Cursor = 0;
  u32 m_CursorLine = 0;
  u32 m_CursorColumn = 0;
  f32 m_BlinkTimer = 0;
  f32 m_RepeatTimers[4] = {};
  LineRecord m_Lines[kLineRecords];
  u32 m_LineCount = 0;
  u32 m_FirstVisibleLine = 0;
  u8 m_PadBound = 0;
};

// The helper that is editing now, or null.
extern KeyboardHelper* g_KeyboardHelper;
