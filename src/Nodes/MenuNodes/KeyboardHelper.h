// The text-entry box: at most one is open, named by g_KeyboardHelper from its opening to its closing.
#pragma once
#include "Core/Types.h"

class KeyboardHelper {
 public:
  virtual ~KeyboardHelper() = default;
  // Inserts a printable character (32 to 126) at the cursor; other characters are ignored.
  virtual void OnChar(u32 character) = 0;
  // The editing keys: backspace, Enter accepts, Escape cancels, arrows and page keys move the cursor.
  virtual void OnKeyDown(u32 virtualKey) = 0;
};

extern KeyboardHelper* g_KeyboardHelper;
