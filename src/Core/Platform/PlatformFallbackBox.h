// A plain X11 box with an OK button, drawn with the X server's "fixed" font (which every X server
// has): shown where SDL's own box cannot be, as on a server without the 12-point font SDL asks for.
#pragma once
#include <atomic>
#include <string>

enum class FallbackBoxEnd {
  Answered,  // the player pressed OK, Enter, Escape or Space, or closed the window
  Closed,    // closeSignalled became true while it was up
  Failed,    // it could not be shown; the reason is in *error
};

// Shows the box on the display DISPLAY names and waits for its answer, checking closeSignalled
// every few hundredths of a second. The text is broken into lines by '\n' only (the caller wraps
// it); characters outside Latin-1 are drawn as '?'.
FallbackBoxEnd ShowFallbackBox(const char* caption, const std::string& text, const std::atomic<bool>& closeSignalled,
                               std::string* error);

// Whether the X server DISPLAY names has a font of the pattern (false when it cannot be asked).
bool XServerHasFont(const char* pattern);
