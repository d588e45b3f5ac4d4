/*
 * Runs on-screen text entry over a UTF-16 buffer that the caller supplies and that is edited in
 * place. Text comes in through OnChar and OnKeyDown, or from a pad through Update, where the stick
 * picks a petal of a character wheel and the face buttons pick a character on it. Begin must come
 * first: it stores the buffer, takes the input and sets the starting state. An insertion or
 * deletion that changes the text runs Layout again, which rebuilds the line records and derives
 * the cursor's line and column from its index in the buffer. Update reports kEditing until Finish
 * releases the input and stores the result; Render draws from the same records.
 */
#include "Nodes/MenuNodes/KeyboardHelper.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Core/InputActions.h"
#include "Core/InputMgr.h"
#include "Core/Log.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformWindow.h"
#include "Core/Platform/VirtualKeys.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Core/CameraView.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuPanelPieces.h"

// The entry that holds the input, or null when there is none. EnableInput sets it and DisableInput
// clears it; it does not own the object.
KeyboardHelper* g_KeyboardHelper = nullptr;

namespace {

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kBlack = 0x000000FFu;
constexpr u32 kCursorBlue = 0xFF0000FFu;  // blue in the renderer's colour word (0xBBGGRRAA)
// The texts use this fixed depth, while the wheel is drawn at the depth passed to Render.
constexpr f32 kTextDepth = -960000.0f;
constexpr i32 kAlignRight = 0;
constexpr i32 kAlignLeft = 1;
constexpr i32 kAlignCentre = 2;
constexpr u32 kPageLines = 10;
// The furthest first line at which a full window still lies inside the records; ScrollToCursor
// clamps to it.
constexpr u32 kLastFirstLine = KeyboardHelper::kLineRecords - KeyboardHelper::kShownLines;  // 388

// The wheel's characters: per set, per petal (1 up .. 8 up-left), the X, Y, B and A buttons.
constexpr char16_t kWheel[3][8][4] = {
    {{'a', 'b', 'c', 'd'}, {'e', 'f', 'g', 'h'}, {'i', 'j', 'k', 'l'}, {'m', 'n', 'o', 'p'},
     {'q', 'r', 's', 't'}, {'u', 'v', 'w', 'x'}, {'y', 'z', ',', '.'}, {':', '/', '@', '-'}},
    {{'A', 'B', 'C', 'D'}, {'E', 'F', 'G', 'H'}, {'I', 'J', 'K', 'L'}, {'M', 'N', 'O', 'P'},
     {'Q', 'R', 'S', 'T'}, {'U', 'V', 'W', 'X'}, {'Y', 'Z', '?', '!'}, {';', '\\', '&', '_'}},
    {{'1', '2', '3', '4'}, {'5', '6', '7', '8'}, {'9', '0', '*', '+'}, {0, 0, '$', '`'},
     {'\'', '"', '~', '|'}, {'=', '#', '%', '^'}, {'<', '>', '[', ']'}, {'{', '}', '(', ')'}},
};
// Where each button's label stands from the wheel's centre (petal 8's B and A move in sets 1 and 2).
struct LabelOffset {
  f32 dx, dy;
};
constexpr LabelOffset kLabels[8][4] = {
    {{-0.1f, 0.33f}, {-0.015f, 0.41f}, {0.07f, 0.33f}, {-0.015f, 0.245f}},
    {{0.165f, 0.225f}, {0.26f, 0.3f}, {0.34f, 0.225f}, {0.26f, 0.14f}},
    {{0.29f, -0.05f}, {0.37f, 0.04f}, {0.457f, -0.04f}, {0.377f, -0.123f}},
    {{0.147f, -0.3f}, {0.24f, -0.22f}, {0.325f, -0.3f}, {0.24f, -0.38f}},
    {{-0.105f, -0.41f}, {-0.01f, -0.33f}, {0.08f, -0.41f}, {-0.01f, -0.5f}},
    {{-0.375f, -0.31f}, {-0.29f, -0.23f}, {-0.208f, -0.31f}, {-0.287f, -0.39f}},
    {{-0.49f, -0.03f}, {-0.405f, 0.045f}, {-0.31f, -0.03f}, {-0.39f, -0.11f}},
    {{-0.37f, 0.24f}, {-0.28f, 0.32f}, {-0.21f, 0.24f}, {-0.28f, 0.155f}},
};
// Takes the petal counted from 0, unlike WheelCharacter, which takes 1 to 8, so petal 7 here is
// petal 8 there. In set 1, for example, its B label moves from -0.21 to -0.2.
LabelOffset LabelAt(u32 set, u32 petal, u32 button) {
  LabelOffset o = kLabels[petal][button];
  if (petal == 7 && button == 2 && set >= 1) o.dx = -0.2f;
  if (petal == 7 && button == 3 && set == 1) o.dx = -0.285f;
  return o;
}

// The pad bindings of the wheel.
struct WheelBinding {
  u32 raw;
  u32 action;
};
// EnableInput and DisableInput both walk this table, so a binding added here is also cleared when
// the entry ends.
constexpr WheelBinding kWheelBindings[] = {
    {kRawLeftStickUp, ACT_KB_UP},     {kRawLeftStickRight, ACT_KB_RIGHT}, {kRawLeftStickDown, ACT_KB_DOWN},
    {kRawLeftStickLeft, ACT_KB_LEFT}, {kRawX, ACT_KB_X},                  {kRawY, ACT_KB_Y},
    {kRawB, ACT_KB_B},                {kRawA, ACT_KB_A},                  {kRawStart, ACT_ACCEPT},
    {kRawBack, ACT_BACK},             {kRawRightTrigger, ACT_KB_RT},      {kRawLeftTrigger, ACT_KB_LT},
    {kRawLeftShoulder, ACT_KB_LB},    {kRawRightShoulder, ACT_KB_RB},     {kRawDpadLeft, ACT_KB_DPAD_LEFT},
    {kRawDpadRight, ACT_KB_DPAD_RIGHT}, {kRawDpadUp, ACT_KB_DPAD_UP},     {kRawDpadDown, ACT_KB_DPAD_DOWN},
};
// Update tells the moves apart by index (0 left, 1 right, 2 up, 3 down), so the order must stay.
// When several are held, the lowest index wins.
constexpr u32 kCursorActions[4] = {ACT_KB_DPAD_LEFT, ACT_KB_DPAD_RIGHT, ACT_KB_DPAD_UP, ACT_KB_DPAD_DOWN};
// In the order of the last index of kWheel and kLabels; Update passes the position in this array
// straight to WheelCharacter.
constexpr u32 kButtonActions[4] = {ACT_KB_X, ACT_KB_Y, ACT_KB_B, ACT_KB_A};

// Printable characters: no control characters (C0, DEL, C1), no lone surrogate halves, no
// noncharacters, nothing past the last plane.
bool IsTypeable(u32 code) {
  if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) return false;
  if (code >= 0xD800 && code <= 0xDFFF) return false;
  if (code >= 0xFDD0 && code <= 0xFDEF) return false;
  // The mask catches the last two codes of a plane, such as 0xFFFE and 0x1FFFF.
  return (code & 0xFFFE) != 0xFFFE && code <= 0x10FFFF;
}
bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

const char16_t* TextA(u32 id) { return g_StringTableA ? g_StringTableA->GetString(id) : u""; }

}  // namespace

// Returns 0 for arguments out of range and for the two empty places of set 2, petal 4; callers
// take 0 as no character. Set 1, petal 2, button 3 gives 'H'.
char16_t KeyboardHelper::WheelCharacter(u32 set, u32 petal, u32 button) {
  if (set > 2 || petal < 1 || petal > 8 || button > 3) return 0;
  return kWheel[set][petal - 1][button];
}

KeyboardHelper::KeyboardHelper(PlatformRenderer* renderContext) : BaseMenuNode(renderContext) {
  if (g_AssetFactory) m_Wheel = g_AssetFactory->GetDaisyWheelPiece();
  if (m_Wheel) m_Wheel->SetSelection(0);
}

// Takes this object out of g_KeyboardHelper if it is the active one, so the global does not
// outlive it.
KeyboardHelper::~KeyboardHelper() { DisableInput(); }

bool KeyboardHelper::IsActive() const { return g_KeyboardHelper == this; }

// Counts as a pad unless the controller is known to be a keyboard, so a missing input manager or a
// negative controller gives true. For a keyboard, the wheel is not bound and Update ignores
// ACT_ACCEPT and ACT_BACK; Enter and Escape end the entry through OnKeyDown instead.
bool KeyboardHelper::IsPad() const {
  return !g_InputMgr || m_Controller < 0 || g_InputMgr->GetControllerType(u32(m_Controller)) != kControllerKeyboard;
}

// Keeps the pointers to the buffer and the title without copying either, so both must live as long
// as the entry is updated and drawn. Text already in the buffer stays and the cursor starts after
// it. With a null buffer the length stays 0 and the edits do nothing.
i32 KeyboardHelper::Begin(i32 controller, u32 mode, char16_t* buffer, u32 capacity, const char16_t*,
                          const char16_t* title) {
  m_Controller = controller;
  m_Buffer = buffer;
  m_Title = title;
  // One unit is kept for the terminator: a capacity of 16 leaves 15 units of text. Text that fills
  // the buffer without a terminator loses its last unit, so four units holding "abcd" become
  // "abc".
  m_MaxLength = buffer && capacity > 0 ? capacity - 1 : 0;
  m_Length = 0;
  if (m_Buffer) {
    while (m_Length < m_MaxLength && m_Buffer[m_Length]) ++m_Length;
    m_Buffer[m_Length] = 0;
  }
  m_Cursor = m_Length;
  // Needs m_Controller set above, because the bindings are made for that controller.
  EnableInput();
  m_Petal = 0;
  m_CharacterSet = 0;
  m_BlinkTimer = 0;
  std::fill(std::begin(m_RepeatTimers), std::end(m_RepeatTimers), 0.0f);
  m_StartDelay = kStartDelay;
  // Must be reset before Layout, which scrolls on from this value to bring the cursor into view.
  m_FirstVisibleLine = 0;
  m_Mode = mode == kSeveralLines ? kSeveralLines : kSingleLine;
  Layout();
  m_Result = kEditing;
  return 0;
}

void KeyboardHelper::EnableInput() {
  g_KeyboardHelper = this;
  SetTextInputActive(true);
  // m_PadBound keeps a second call from adding the bindings twice. A binding that fails is logged
  // and the remaining ones are still tried.
  if (m_PadBound || !IsPad() || !g_InputMgr) return;
  for (const WheelBinding& b : kWheelBindings)
    if (g_InputMgr->AddManipulator(m_Controller, b.raw, b.action, 1.0f) != 0)
      LogError("No memory to bind the text entry's input %u\n", b.raw);
  m_PadBound = 1;
}

void KeyboardHelper::DisableInput() {
  // An entry that another has replaced as the active one must not switch off the text input of its
  // successor.
  if (g_KeyboardHelper == this) {
    g_KeyboardHelper = nullptr;
    SetTextInputActive(false);
  }
  if (!m_PadBound || !g_InputMgr) return;
  for (const WheelBinding& b : kWheelBindings) g_InputMgr->ClearManipulator(m_Controller, b.raw, b.action, 1.0f);
  m_PadBound = 0;
}

// Leaves the buffer as edited, for kCancelled too; nothing here puts the earlier text back.
// Afterwards IsActive is false, so characters and keys are ignored and Update returns the stored
// result.
void KeyboardHelper::Finish(i32 result) {
  DisableInput();
  m_Result = result;
}

// An unanswered query counts as not held.
bool KeyboardHelper::ActionHeld(u32 action) const {
  bool held = false;
  return g_InputMgr && g_InputMgr->IsActionDown(action, m_Controller, &held) == kQueryAnswered && held;
}

bool KeyboardHelper::ActionPressed(u32 action) const { return WasPressed(action, m_Controller); }

// ---- editing ----

void KeyboardHelper::InsertUnits(const char16_t* units, u32 count) {
  // An insertion that does not fit is dropped whole, so a two-unit character is not stored by
  // half.
  if (!m_Buffer || m_Length + count > m_MaxLength) return;
  // The + 1 carries the terminator along. Inserting one unit into "abcd" at cursor 2 moves three
  // units, "cd" and the zero.
  std::memmove(m_Buffer + m_Cursor + count, m_Buffer + m_Cursor, (m_Length - m_Cursor + 1) * sizeof(char16_t));
  for (u32 i = 0; i < count; ++i) m_Buffer[m_Cursor + i] = units[i];
  m_Length += count;
  m_Cursor += count;
  Layout();
}

void KeyboardHelper::InsertChar(char16_t code) { InsertUnits(&code, 1); }

// Needs an index of at least 1, which both callers ensure by returning early when the cursor is at
// 0.
u32 KeyboardHelper::UnitsBefore(u32 index) const {
  // A character beyond the first plane is two units; the cursor never stands between them.
  return (index >= 2 && IsLow(m_Buffer[index - 1]) && IsHigh(m_Buffer[index - 2])) ? 2 : 1;
}

void KeyboardHelper::DeleteBack() {
  if (!m_Buffer || m_Cursor == 0 || m_Length == 0) return;
  const u32 units = UnitsBefore(m_Cursor);
  // Moves the tail without its terminator, which is written anew below. Deleting before cursor 2
  // in "abcd" moves "cd" to index 1, leaves a length of 3 and puts the zero at index 3.
  std::memmove(m_Buffer + m_Cursor - units, m_Buffer + m_Cursor, (m_Length - m_Cursor) * sizeof(char16_t));
  m_Cursor -= units;
  m_Length -= units;
  m_Buffer[m_Length] = 0;
  Layout();
}

void KeyboardHelper::OnChar(u32 code) {
  if (!IsActive() || !IsTypeable(code)) return;
  if (code < 0x10000) {
    InsertChar(char16_t(code));
    return;
  }
  // Splits the code into a UTF-16 pair. For 0x1F600, v is 0xF600; its upper bits 0x3D give 0xD83D
  // and its lower ten bits 0x200 give 0xDE00.
  const u32 v = code - 0x10000;
  const char16_t pair[2] = {char16_t(0xD800 + (v >> 10)), char16_t(0xDC00 + (v & 0x3FF))};
  InsertUnits(pair, 2);
}

void KeyboardHelper::OnKeyDown(u32 virtualKey) {
  if (!IsActive()) return;
  switch (virtualKey) {
    case kVkBack: DeleteBack(); break;
    case kVkReturn:
      // Enter and Escape are ignored while a petal is held, just as Update takes accept and cancel
      // from the pad only with the stick centred.
      if (m_Petal == 0) Finish(kAccepted);
      break;
    case kVkEscape:
      if (m_Petal == 0) Finish(kCancelled);
      break;
    case kVkPrior:
      // Ten single steps; those past the first or last line change nothing.
      for (u32 i = 0; i < kPageLines; ++i) MoveVertical(false);
      break;
    case kVkNext:
      for (u32 i = 0; i < kPageLines; ++i) MoveVertical(true);
      break;
    case kVkLeft: MoveLeft(); break;
    case kVkRight: MoveRight(); break;
    case kVkUp: MoveVertical(false); break;
    case kVkDown: MoveVertical(true); break;
    case kVkDelete:
      if (MoveRight()) DeleteBack();
      break;
    default: break;
  }
}

// ---- layout ----

f32 KeyboardHelper::MeasureUnits(u32 start, u32 count) const {
  if (!m_Buffer || count == 0 || !g_ScreenFontMgr) return 0.0f;
  // Room for a line of kMaxLineLength, the one extra unit Layout may add to keep a pair together,
  // and the terminator, which comes from the zero fill.
  char16_t chunk[kMaxLineLength + 2] = {};
  count = std::min(count, kMaxLineLength + 1);
  std::memcpy(chunk, m_Buffer + start, count * sizeof(char16_t));
  f32 width = 0, height = 0;
  g_ScreenFontMgr->GetTextExtent(0, chunk, &width, &height, 1.0f, 1.0f, true);
  return width;
}

// Wraps the text into start and length records without changing the buffer. Empty text gives no
// records, and text beyond the last record gets none. Must run after a change to the text, since
// the cursor moves and Render rely on the records.
void KeyboardHelper::Layout() {
  for (LineRecord& line : m_Lines) line = LineRecord{};
  m_LineCount = 0;
  u32 at = 0;
  while (m_Buffer && at < m_Length && m_LineCount < kLineRecords) {
    // A wrapped line does not show the blanks it starts with.
    while (at < m_Length && m_Buffer[at] == u' ') ++at;
    const u32 remaining = m_Length - at;
    if (remaining == 0) {
      // When just blanks remain, an empty record at the end of the text still gives the cursor a
      // line. Text of three blanks gives the record {3, 0}.
      m_Lines[m_LineCount++] = LineRecord{at, 0};
      break;
    }
    // The first chunk is taken whatever its width; then the line grows by one unit at a time until
    // its width reaches kLineWidth, the text ends or kMaxLineLength is reached.
    u32 length = std::min(kFirstChunk, remaining);
    while (MeasureUnits(at, length) < kLineWidth && length < remaining && length < kMaxLineLength) ++length;
    // Both units of a character beyond the first plane stay on one line.
    if (length < remaining && IsLow(m_Buffer[at + length]) && IsHigh(m_Buffer[at + length - 1])) ++length;
    // If the next unit is a blank, the word ends exactly here and the line can stay as it is.
    if (length < remaining && m_Buffer[at + length] != u' ') {
      // Back to the line's last blank, but a line keeps at least its first chunk whole.
      u32 blank = length;
      while (blank > 0 && m_Buffer[at + blank - 1] != u' ') --blank;
      // blank counts the units up to and including the blank, so the line ends just before it. A
      // blank at offset 50 gives blank = 51 and, past the first chunk, a length of 50; the next
      // pass skips the blank itself.
      if (blank > kFirstChunk) length = blank - 1;
    }
    m_Lines[m_LineCount++] = LineRecord{at, length};
    at += length;
  }
  PlaceCursor();
}

void KeyboardHelper::PlaceCursor() {
  m_CursorLine = 0;
  m_CursorColumn = m_Cursor;
  for (u32 i = 0; i < m_LineCount; ++i) {
    if (m_Lines[i].start + m_Lines[i].length >= m_Cursor) {
      m_CursorLine = i;
      m_CursorColumn = m_Cursor >= m_Lines[i].start ? m_Cursor - m_Lines[i].start : 0;
      break;
    }
  }
  ScrollToCursor();
}

// Scrolls just far enough to bring the cursor's line to the top or the bottom of the window, and
// not at all when it is already inside.
void KeyboardHelper::ScrollToCursor() {
  if (m_LineCount < kShownLines) {
    m_FirstVisibleLine = 0;
    return;
  }
  if (m_CursorLine < m_FirstVisibleLine) m_FirstVisibleLine = m_CursorLine;
  if (m_CursorLine >= m_FirstVisibleLine + kShownLines) m_FirstVisibleLine = m_CursorLine - kShownLines + 1;
  m_FirstVisibleLine = std::min(m_FirstVisibleLine, kLastFirstLine);
}

// ---- cursor moves ----

bool KeyboardHelper::MoveLeft() {
  if (m_Cursor == 0) return false;
  const u32 units = UnitsBefore(m_Cursor);
  if (m_CursorColumn >= units) {
    m_CursorColumn -= units;
    m_Cursor -= units;
  } else if (m_CursorLine > 0) {
    // Onto the previous line, after its last character or the blank dropped at the wrap.
    m_Cursor -= units;
    --m_CursorLine;
    const LineRecord& line = m_Lines[m_CursorLine];
    m_CursorColumn = std::min(m_Cursor - std::min(m_Cursor, line.start), line.length + 1);
  } else {
    return false;
  }
  if (m_CursorLine < m_FirstVisibleLine) m_FirstVisibleLine = m_CursorLine;
  return true;
}

bool KeyboardHelper::MoveRight() {
  if (m_Cursor >= m_Length) return false;
  const LineRecord& line = m_Lines[m_CursorLine < kLineRecords ? m_CursorLine : 0];
  // A column may stand one past the line's last character, on the blank the wrap dropped.
  const bool onDroppedBlank = m_CursorColumn == line.length && m_Buffer[m_Cursor] == u' ';
  if (m_CursorColumn < line.length || onDroppedBlank) {
    const u32 units = m_Cursor + 1 < m_Length && IsHigh(m_Buffer[m_Cursor]) && IsLow(m_Buffer[m_Cursor + 1]) ? 2 : 1;
    m_CursorColumn += units;
    m_Cursor += units;
  } else if (m_CursorLine + 1 < kLineRecords && m_CursorLine + 1 < m_LineCount &&
             m_Lines[m_CursorLine + 1].length > 0) {
    // The cursor jumps to the record's start, past further blanks that the wrap skipped: with
    // records {0, 50} and {53, 20} it goes from 51 to 53.
    ++m_CursorLine;
    m_CursorColumn = 0;
    m_Cursor = m_Lines[m_CursorLine].start;
  } else {
    return false;
  }
  ScrollToCursor();
  return true;
}

// Works from the current column at each step and remembers no earlier one, so after passing
// through a short line the cursor stays near that line's width.
void KeyboardHelper::MoveVertical(bool down) {
  // The line stepped to must be one of the records: the last record has no next line.
  if (down && (m_CursorLine + 1 >= kLineRecords || m_CursorLine + 1 >= m_LineCount ||
               m_Lines[m_CursorLine + 1].length == 0))
    return;
  if (!down && m_CursorLine == 0) return;
  const LineRecord& from = m_Lines[m_CursorLine];
  const u32 target = down ? m_CursorLine + 1 : m_CursorLine - 1;
  const LineRecord& to = m_Lines[target];
  u32 column = 0;
  // From the line's start the cursor goes to the other line's start; from an empty line nowhere.
  if (m_CursorColumn > 0 && from.length == 0) return;
  if (m_CursorColumn > 0) {
    // The same distance from the left edge, to the nearer character boundary (ties to the narrower).
    const f32 w = MeasureUnits(from.start, std::min(m_CursorColumn, from.length));
    // Widens the target line's beginning unit by unit until it reaches w. With w = 0.50, narrow =
    // 0.46 and wide = 0.52 the wider boundary is nearer and column is taken; a line that ends
    // before w gives its full length.
    u32 taken = 0;
    f32 narrow = 0, wide = 0;
    while (taken < to.length) {
      ++taken;
      wide = MeasureUnits(to.start, taken);
      if (wide >= w) break;
      narrow = wide;
    }
    const bool inside = wide >= w;
    column = taken;
    if (inside && (w - narrow) <= (wide - w)) column = taken - 1;
  }
  if (down && to.start + column > m_Length) column = m_Length - to.start;
  m_CursorLine = target;
  m_CursorColumn = column;
  m_Cursor = to.start + column;
  if (down) ScrollToCursor();
  else if (m_CursorLine < m_FirstVisibleLine) m_FirstVisibleLine = m_CursorLine;
}

// ---- the frame ----

int KeyboardHelper::Update(f32 dt) {
  // Subtracting a whole 10 leaves the fraction unchanged, and Render blinks by the fraction, so
  // the wrap causes no jump.
  m_BlinkTimer += dt;
  if (m_BlinkTimer > 10.0f) m_BlinkTimer -= 10.0f;
  // Counts calls, not seconds. The pad is not read until it runs out, so a button pressed on the
  // way in does not type or accept at once.
  if (m_StartDelay > 0) {
    --m_StartDelay;
    return m_Result;
  }
  if (!IsActive()) return m_Result;

  // The left trigger wins when both are held. The set is chosen anew in each frame that gets here,
  // so releasing the trigger returns to the small letters.
  m_CharacterSet = ActionHeld(ACT_KB_LT) ? 1 : ActionHeld(ACT_KB_RT) ? 2 : 0;
  const bool up = ActionHeld(ACT_KB_UP), down = ActionHeld(ACT_KB_DOWN);
  const bool left = ActionHeld(ACT_KB_LEFT), right = ActionHeld(ACT_KB_RIGHT);
  // Petals run clockwise from 1 at the top: up with right is 2, right alone 3, down 5, up with
  // left 8. Up wins over down.
  if (up) m_Petal = left ? 8 : right ? 2 : 1;
  else if (down) m_Petal = left ? 6 : right ? 4 : 5;
  else m_Petal = right ? 3 : left ? 7 : 0;
  if (m_Wheel) m_Wheel->SetSelection(m_Petal);

  // The d-pad moves the cursor, repeating while held: once at once, after 0.25 s, then every 0.08 s.
  for (u32 i = 0; i < 4; ++i) {
    if (!ActionHeld(kCursorActions[i])) continue;
    for (u32 j = 0; j < 4; ++j)
      if (j != i) m_RepeatTimers[j] = 0;
    // An unheld direction's timer is 0, so a new press falls to zero or below at once and moves in
    // the same frame. While a direction is held, both returns below keep the wheel's buttons and
    // accept or cancel from being read.
    m_RepeatTimers[i] -= dt;
    if (m_RepeatTimers[i] > 0) return kEditing;
    if (i == 0) MoveLeft();
    else if (i == 1) MoveRight();
    else MoveVertical(i == 3);
    m_RepeatTimers[i] = ActionPressed(kCursorActions[i]) ? kFirstRepeat : kNextRepeat;
    return kEditing;
  }
  // Without this, a direction pressed again soon after its release would still wait out the old
  // delay.
  std::fill(std::begin(m_RepeatTimers), std::end(m_RepeatTimers), 0.0f);

  // While a petal is held, A and B type characters, so this branch must return before they are
  // read as accept and cancel.
  if (m_Petal != 0) {
    for (u32 b = 0; b < 4; ++b) {
      if (!ActionPressed(kButtonActions[b])) continue;
      if (const char16_t c = WheelCharacter(m_CharacterSet, m_Petal, b)) InsertChar(c);
      return kEditing;
    }
    if (ActionPressed(ACT_KB_RB)) InsertChar(u' ');
    else if (ActionPressed(ACT_KB_LB)) DeleteBack();
    return kEditing;
  }
  if (m_Wheel) m_Wheel->SetSelection(0);
  const bool pad = IsPad();
  if (ActionPressed(ACT_KB_A) || (pad && ActionPressed(ACT_ACCEPT))) {
    Finish(kAccepted);
    return kAccepted;
  }
  if (ActionPressed(ACT_KB_B) || (pad && ActionPressed(ACT_BACK))) {
    Finish(kCancelled);
    return kCancelled;
  }
  if (ActionPressed(ACT_KB_RB)) InsertChar(u' ');
  else if (ActionPressed(ACT_KB_LB)) DeleteBack();
  return kEditing;
}

// With several lines the wheel moves to the left to leave room for the text, which starts at -0.2.
// The buffer is read directly, so it must still be valid.
int KeyboardHelper::Render(int, f32 depth) {
  const f32 wx = m_Mode == kSeveralLines ? -0.855f : 0.0f;
  const f32 wy = m_Mode == kSeveralLines ? 0.14f : 0.0f;
  if (m_Wheel) m_Wheel->DrawAt(wx, wy, g_ScreenCamera, false, depth, kWhite, 0, 0);
  if (!g_ScreenFontMgr || !m_Buffer) return 0;
  ScreenFontMgr& fonts = *g_ScreenFontMgr;
  if (m_Title) fonts.DrawFontText(0.0f, 0.83f, 2.0f, 2.0f, 0, kWhite, m_Title, kAlignCentre, kTextDepth);

  // Copies the range into a string of its own size, unlike MeasureUnits, because a single-line
  // text can be longer than kMaxLineLength.
  const auto widthOf = [&](u32 start, u32 count, f32 scale) {
    if (count == 0) return 0.0f;
    std::u16string part(m_Buffer + start, m_Buffer + start + count);
    f32 w = 0, h = 0;
    fonts.GetTextExtent(0, part.c_str(), &w, &h, scale, scale, true);
    return w;
  };
  f32 cursorX = 0, cursorY = 0, cursorScale = 1.0f;
  const LineRecord& cursorLine = m_Lines[m_CursorLine < kLineRecords ? m_CursorLine : 0];
  // A column standing on the far side of a dropped blank is drawn at the line's end, since the
  // blank is not part of the record.
  const u32 beforeCursor = std::min(m_CursorColumn, cursorLine.length);
  if (m_Mode == kSingleLine) {
    // Centres the text by starting half its width left of the middle: a width of 0.8 starts at
    // -0.4.
    const f32 startX = -widthOf(0, m_Length, 1.8f) / 2;
    fonts.DrawFontText(startX, 0.65f, 1.8f, 1.8f, 0, kWhite, m_Buffer, kAlignLeft, kTextDepth);
    cursorScale = 1.8f;
    cursorX = startX - 0.014f + widthOf(cursorLine.start, beforeCursor, 1.8f);
    cursorY = 0.65f;
  } else {
    for (u32 k = 0; k < kShownLines && m_FirstVisibleLine + k < m_LineCount; ++k) {
      const LineRecord& line = m_Lines[m_FirstVisibleLine + k];
      const std::u16string text(m_Buffer + line.start, m_Buffer + line.start + line.length);
      fonts.DrawFontText(-0.2f, 0.58f - 0.09f * f32(k), 1.0f, 1.0f, 0, kBlack, text.c_str(), kAlignLeft, kTextDepth);
    }
    // Uses the same row formula as the text above, so row 2 stands at 0.58 - 0.18 = 0.40.
    const i32 row = i32(m_CursorLine) - i32(m_FirstVisibleLine);
    // The bar stands 0.014 left of the character's edge, here -0.2 - 0.014, as in the single-line
    // case.
    cursorX = -0.214f + widthOf(cursorLine.start, beforeCursor, 1.0f);
    cursorY = 0.58f - 0.09f * f32(row);
  }
  // Shown for the first 0.6 of each second: a timer of 3.2 shows the bar and 3.7 hides it.
  if (m_BlinkTimer - f32(i32(m_BlinkTimer)) < 0.6f)
    fonts.DrawFontText(cursorX, cursorY, cursorScale, cursorScale, 0, kCursorBlue, u"|", kAlignLeft, kTextDepth);

  // The labels follow the set chosen by the triggers, through the same lookup that Update types
  // from, so a label matches what its button enters.
  for (u32 petal = 1; petal <= 8; ++petal) {
    for (u32 b = 0; b < 4; ++b) {
      const char16_t c = WheelCharacter(m_CharacterSet, petal, b);
      if (!c) continue;
      const char16_t label[2] = {c, 0};
      const LabelOffset o = LabelAt(m_CharacterSet, petal - 1, b);
      fonts.DrawFontText(wx + o.dx, wy + o.dy, 1.0f, 1.0f, 0, kWhite, label, kAlignLeft, kTextDepth);
    }
  }
  // These two texts show with the stick centred, the state in which Update takes accept and
  // cancel.
  if (m_Petal == 0) {
    fonts.DrawFontText(wx + 0.56f, wy - 0.61f, 1.0f, 1.0f, 0, kWhite, TextA(240), kAlignRight, kTextDepth);
    fonts.DrawFontText(wx - 0.57f, wy - 0.61f, 1.0f, 1.0f, 0, kWhite, TextA(39), kAlignLeft, kTextDepth);
  }
  fonts.DrawFontText(wx - 0.57f, wy - 0.86f, 1.0f, 1.0f, 0, kWhite, TextA(1115), kAlignLeft, kTextDepth);
  fonts.DrawFontText(wx + 0.56f, wy - 0.86f, 1.0f, 1.0f, 0, kWhite, TextA(1116), kAlignRight, kTextDepth);
  fonts.DrawFontText(wx - 0.57f, wy - 0.74f, 1.0f, 1.0f, 0, kWhite, TextA(1117), kAlignLeft, kTextDepth);
  fonts.DrawFontText(wx + 0.56f, wy - 0.74f, 1.0f, 1.0f, 0, kWhite, TextA(1118), kAlignRight, kTextDepth);
  fonts.DrawFontText(wx - 0.06f, wy - 0.74f, 1.0f, 1.0f, 0, kWhite, TextA(1119), kAlignLeft, kTextDepth);
  return 0;
}
