// The program's one window over SDL2: creation, the event queue translated into window messages,
// message boxes and the About box.
#pragma once
#include <functional>
#include <string>

#include "Core/Types.h"
#include "Core/WindowProc.h"

struct SDL_Window;
extern SDL_Window* MainWindow;

// The handlers that turn SIGINT and SIGTERM into a close (the first message the window gives), with
// both signals unblocked; installed first thing at start, so that an early one ends the program the
// normal way, and again by InitPlatformWindowing.
void InstallCloseSignalHandlers();
// Starts SDL's video and event subsystems, and the handlers that turn SIGINT and SIGTERM into a close.
[[nodiscard]] bool InitPlatformWindowing();
void ShutdownPlatformWindowing();
// In the sanitizer build, keeps the GL driver's libraries loaded until the process ends, so that what
// they keep at exit is reported (and suppressed) under their names; elsewhere it does nothing.
void KeepGraphicsLibrariesLoaded();
// Creates and shows the window at the given outer size, ready for an OpenGL 3.3 core context. When
// the window system refuses that size, the window is made at the desktop's size instead; the size
// made goes to madeWidth and madeHeight when given.
[[nodiscard]] bool CreateMainWindow(const char* title, u32 width, u32 height, u32* madeWidth = nullptr,
                                    u32* madeHeight = nullptr);
// Takes at most one message: posted messages first, then one translated event. False when none waits.
bool PeekWindowMessage(WindowMessage* message);
void PostWindowMessage(const WindowMessage& message);
// A modal box with an OK button. SDL draws it in a process of its own, which ends with the program
// (also when the program is killed) and on SIGINT or SIGTERM; a close signalled to the program
// while the box is up ends the box. On an X server without the font SDL's box needs, a plain box
// of the program's own is shown in its place. Where none can be shown (no display, or SDL refuses),
// or a signal ended it, the reason is logged and the caption and text go to standard error.
void ShowMessageBox(const char* text, const char* caption);
// The About box (Ctrl+F1), shown the same way.
void ShowAboutBox();
// Tests replace the box with their own function (an empty function restores the real one).
void SetMessageBoxHook(std::function<void(const std::string& text, const std::string& caption)> hook);
// Shows the window with its default state once start-up has succeeded.
void ShowMainWindow();
// Text input (characters, with the desktop's input methods) on while a text entry edits, off
// otherwise, so that an input method's window opens only while there is text to type.
void SetTextInputActive(bool active);
