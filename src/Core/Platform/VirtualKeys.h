// Keyboard keys as the game's virtual-key codes: saved bindings and key names use these codes.
#pragma once
#include "Core/Types.h"

// The virtual-key code of an SDL scancode, or 0 for a key the game has no code for.
u32 ScancodeToVirtualKey(int scancode);
