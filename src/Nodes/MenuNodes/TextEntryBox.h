// A plain text-entry box, the least form of the text-entry helper until the daisy wheel exists: it
// edits a UTF-16 buffer in place from the window's character and key messages (any character from
// U+0020 up, Backspace, Left and Right move the cursor), Enter accepts and Escape cancels; with a
// pad, accept (A or Start) takes the text as it stands and back (B) cancels. It is in neither frame
// list: its owner calls Update and Render and deletes it. While editing it is g_KeyboardHelper.
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/KeyboardHelper.h"

class PlatformRenderer;

class TextEntryBox : public KeyboardHelper {
 public:
  // Update's answers.
  enum : i32 { kAccepted = 0, kEditing = 2, kCancelled = 3 };

  explicit TextEntryBox(PlatformRenderer* renderContext);
  ~TextEntryBox() override;
  TextEntryBox(const TextEntryBox&) = delete;
  TextEntryBox& operator=(const TextEntryBox&) = delete;

  // Starts editing the buffer (capacity units with the terminator; the text already there stays,
  // the cursor at its end); always 0. The prompt is drawn above the text.
  i32 Begin(u32 controller, u32 mode, char16_t* buffer, u32 capacity, const char16_t* title, const char16_t* prompt);
  // kEditing while editing, then kAccepted or kCancelled (the last answer outside an edit).
  i32 Update(f32 dt);
  void Render(int pass, f32 depth);

  void OnChar(u32 character) override;
  void OnKeyDown(u32 virtualKey) override;

  u32 GetLength() const { return m_Length; }
  u32 GetCursor() const { return m_Cursor; }

 private:
  void Finish(i32 result);

  PlatformRenderer* m_RenderContext;
  char16_t* m_Buffer = nullptr;
  u32 m_Capacity = 0;
  u32 m_Length = 0;
  u32 m_Cursor = 0;
  u32 m_Controller = 0;
  const char16_t* m_Prompt = nullptr;
  i32 m_Result = kEditing;
  bool m_Editing = false;
  u32 m_InputDelay = 0;
};
