/*
 * Edits a caller's UTF-16 buffer in place and reports how the entry ended. Begin takes the buffer
 * and registers the box as g_KeyboardHelper, after which characters and keys arrive through OnChar
 * and OnKeyDown while Update polls the pad. Both paths end in Finish, which stores the answer that
 * Update returns from then on. Between calls m_Cursor <= m_Length < m_Capacity holds during an
 * edit, and the buffer stays terminated.
 */
#include "Nodes/MenuNodes/TextEntryBox.h"

#include "Core/Language.h"
#include "Core/Platform/VirtualKeys.h"
#include "Core/ScreenFontMgr.h"
#include "Pieces/KeyPrompts.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

namespace {
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kStartDelay = 12;  // frames before the pad's buttons count, so the press that opened the box does not close it
}  // namespace

TextEntryBox::TextEntryBox(PlatformRenderer* renderContext) : m_RenderContext(renderContext) {}

TextEntryBox::~TextEntryBox() {
  // Another helper may have registered since, and its pointer must stay.
  if (g_KeyboardHelper == this) g_KeyboardHelper = nullptr;
}

i32 TextEntryBox::Begin(u32 controller, u32, char16_t* buffer, u32 capacity, const char16_t*, const char16_t* prompt) {
  m_Buffer = buffer;
  m_Capacity = buffer ? capacity : 0;
  m_Length = 0;
  if (m_Capacity > 0) {
    while (m_Length + 1 < m_Capacity && m_Buffer[m_Length]) ++m_Length;
    // The scan stops at capacity - 1, so a text without a terminator is cut to fit instead of
    // being read past its end.
    m_Buffer[m_Length] = 0;
  }
  m_Cursor = m_Length;
  m_Controller = controller;
  m_Prompt = prompt;
  m_Result = kEditing;
  m_Editing = m_Capacity > 0;
  m_InputDelay = kStartDelay;
  // A null buffer or zero capacity never starts an edit: Update then answers kCancelled at once.
  if (m_Editing) g_KeyboardHelper = this;
  else m_Result = kCancelled;
  return 0;
}

void TextEntryBox::Finish(i32 result) {
  m_Result = result;
  m_Editing = false;
  if (g_KeyboardHelper == this) g_KeyboardHelper = nullptr;
}

i32 TextEntryBox::Update(f32) {
  if (!m_Editing) return m_Result;
  if (m_InputDelay > 0) {
    --m_InputDelay;
    return m_Result;
  }
  // With keyboard prompts the typed keys may be bound to menu actions: only Enter and Escape end the entry.
  if (!g_KeyboardPrompts) {
    if (BaseMenuNode::WasPressed(kMenuAccept, i32(m_Controller))) Finish(kAccepted);
    else if (BaseMenuNode::WasPressed(kMenuBack, i32(m_Controller))) Finish(kCancelled);
  }
  return m_Result;
}

void TextEntryBox::OnChar(u32 character) {
  // Backspace, Enter and Escape also arrive as characters below 0x20 and are handled by OnKeyDown
  // instead. Lone surrogate halves are refused, because pairs are built below.
  if (!m_Editing || character < 0x20 || character == 0x7F || (character >= 0xD800 && character <= 0xDFFF) ||
      character > 0x10FFFF)
    return;
  const u32 units = character >= 0x10000 ? 2 : 1;
  // Room for the terminator is counted too. With capacity 8 and length 6 one unit fits (6 + 1 + 1
  // = 8), but a pair (9) is refused whole.
  if (m_Length + units + 1 > m_Capacity) return;
  // Runs from the terminator down to the cursor, so no unit is overwritten before it has been
  // moved.
  for (u32 i = m_Length + 1; i-- > m_Cursor;) m_Buffer[i + units] = m_Buffer[i];
  if (units == 2) {
    // U+1F600 gives v = 0xF600, which is stored as 0xD83D and 0xDE00.
    const u32 v = character - 0x10000;
    m_Buffer[m_Cursor] = char16_t(0xD800 + (v >> 10));
    m_Buffer[m_Cursor + 1] = char16_t(0xDC00 + (v & 0x3FF));
  } else {
    m_Buffer[m_Cursor] = char16_t(character);
  }
  m_Length += units;
  m_Cursor += units;
}

void TextEntryBox::OnKeyDown(u32 virtualKey) {
  if (!m_Editing) return;
  auto isLow = [this](u32 i) { return m_Buffer[i] >= 0xDC00 && m_Buffer[i] <= 0xDFFF; };
  switch (virtualKey) {
    case kVkReturn: Finish(kAccepted); break;
    case kVkEscape: Finish(kCancelled); break;
    case kVkBack: {
      if (m_Cursor == 0) break;
      // A low half before the cursor means a pair, which is removed whole so that no half stays
      // behind.
      const u32 units = (m_Cursor >= 2 && isLow(m_Cursor - 1)) ? 2 : 1;
      // The range includes m_Length, so the terminator moves along with the text.
      for (u32 i = m_Cursor; i <= m_Length; ++i) m_Buffer[i - units] = m_Buffer[i];
      m_Cursor -= units;
      m_Length -= units;
      break;
    }
    case kVkLeft:
      if (m_Cursor > 0) m_Cursor -= (m_Cursor >= 2 && isLow(m_Cursor - 1)) ? 2 : 1;
      break;
    case kVkRight:
      if (m_Cursor < m_Length) m_Cursor += (m_Cursor + 1 < m_Length && isLow(m_Cursor + 1)) ? 2 : 1;
      break;
    default: break;
  }
}

void TextEntryBox::Render(int, f32 depth) {
  // The buffer pointer is kept after Finish, so the text is still drawn then; the owner must keep
  // the buffer alive as long as it calls Render.
  if (!g_ScreenFontMgr || !m_Buffer) return;
  const f32 sx = LanguageWidthScale[LanguageIndex], sy = LanguageHeightScale[LanguageIndex];
  if (m_Prompt) g_ScreenFontMgr->DrawFontTextFit(0.0f, 0.3f, 1.5f * sx, 2.0f * sy, 0, kWhite, m_Prompt, 2, depth, 1.8f);
  g_ScreenFontMgr->DrawFontTextFit(0.0f, 0.0f, 1.2f * sx, 1.6f * sy, 0, kWhite, m_Buffer, 2, depth, 1.8f);
}
