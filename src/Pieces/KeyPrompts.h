// On-screen prompts for the controls: with a pad they are icons inside the animation assets, whose
// frames follow the pad family; with the keyboard they are the name of the key bound to the control
// (or, for the arrow keys, an arrow icon of the shared button piece).
#pragma once
#include "Core/Types.h"

struct Matrix;

// True while the prompt style is the keyboard (controller type 4): menus, the editor and the map
// then draw key prompts in place of pad icons.
extern bool g_KeyboardPrompts;

// Chooses the prompt style of a controller type: sets g_KeyboardPrompts and the pad-icon frames of
// the shared prompt templates that have loaded (the trading-post TV, the tutorial sign, the editor
// prompt, the edit box, and the breezeway and first hub backdrops).
void SetPromptStyle(u32 controllerType);

// The display text of a virtual-key code: letters and digits themselves, the keypad digits and the
// punctuation keys one character, the other named keys their text from the first string table;
// null for a key without a name (the arrow keys among them, and every code above 222). The text
// stays valid for the life of the program.
const char16_t* GetKeyName(u32 virtualKey);

// Draws the key bound to a slot of a keyboard binding set at (x, y), 2000 in front of depth: its name
// in white, centred, scaled by scale and the language's text scales; or an arrow icon for the arrow
// keys. Nothing for an unbound slot; a key without a name or icon is logged. immediate false puts
// the text into the screen font's batch (screen units, fitted to 0.1 x scale); immediate true draws
// it at once through projection (fitted to 0.05 x scale). The arrow icon ignores scale and always
// draws through the screen camera.
void DrawKeyPrompt(u32 set, u32 slot, f32 x, f32 y, f32 depth, bool immediate, const Matrix* projection, f32 scale);

// Follows the device of the latest press (PlatformInputMgr::GetLastPressedType): when it is not the
// current prompt style, sets that device's style (SetPromptStyle) and the pad icons of the menus'
// button bar and how-to-play pages. Run once a frame after the input step, so that every prompt names
// the control of the device the player pressed last.
void FollowPromptDevice();
// The controller type of the current prompt style (the last given to SetPromptStyle).
u32 GetPromptStyle();

// The button type (frame of the shared button piece's type clip) of a prompt sign over a player:
// sign 0 the map's offer, 1 the interaction. For the keyboard (or a pad input without a glyph) the
// plain sign whose face takes the key's name; for a pad the sign with the glyph of the pad's raw
// input (RawInputId) in its face.
u32 PromptSignType(u32 sign, bool keyboard, u32 padInput);
// The glyph (0..11: A, B, X, Y, LB, RB, LT, RT, left stick, right stick, start, back) of a pad's raw
// input, or -1 for one without a glyph (the d-pad and the stick directions).
i32 PadGlyphOfInput(u32 padInput);

// The button type the arrow-key icon shows for a code (5 left, 6 right, 7 up, 8 down); 0 for any
// other code.
u32 ArrowKeyButtonType(u32 virtualKey);
