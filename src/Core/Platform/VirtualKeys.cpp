/*
 * Turns an SDL scancode into the game's key code in two stages. At compile time the letter, digit
 * and function-key ranges and the rows of kKeyTable are spread over kTable, one byte per scancode,
 * with 0 left where a key has no code. At run time ScancodeToVirtualKey asks SDL what the layout
 * puts on the key, takes a Latin letter from that answer, then a punctuation mark on a letter
 * position, and otherwise reads kTable.
 */
#include "Core/Platform/VirtualKeys.h"

#include <SDL.h>

#include <array>

namespace {
// vk is cut to a byte when it goes into the table, so a code must not exceed 0xFF; the highest one
// here is 0xF8.
struct KeyRow {
  SDL_Scancode scancode;
  u32 vk;
};

// Every key by its position (a US keyboard's names). Letters and digits are filled in below.
constexpr KeyRow kKeyTable[] = {
    {SDL_SCANCODE_RETURN, kVkReturn},
    {SDL_SCANCODE_ESCAPE, kVkEscape},
    {SDL_SCANCODE_BACKSPACE, kVkBack},
    {SDL_SCANCODE_TAB, kVkTab},
    {SDL_SCANCODE_SPACE, kVkSpace},
    {SDL_SCANCODE_MINUS, kVkOemMinus},
    {SDL_SCANCODE_EQUALS, kVkOemPlus},
    {SDL_SCANCODE_LEFTBRACKET, kVkOem4},
    {SDL_SCANCODE_RIGHTBRACKET, kVkOem6},
    {SDL_SCANCODE_BACKSLASH, kVkOem5},
    {SDL_SCANCODE_NONUSHASH, kVkOem5},
    {SDL_SCANCODE_SEMICOLON, kVkOem1},
    {SDL_SCANCODE_APOSTROPHE, kVkOem7},
    {SDL_SCANCODE_GRAVE, kVkOem3},
    {SDL_SCANCODE_COMMA, kVkOemComma},
    {SDL_SCANCODE_PERIOD, kVkOemPeriod},
    {SDL_SCANCODE_SLASH, kVkOem2},
    {SDL_SCANCODE_CAPSLOCK, kVkCapital},
    {SDL_SCANCODE_PRINTSCREEN, kVkSnapshot},
    {SDL_SCANCODE_SCROLLLOCK, kVkScroll},
    {SDL_SCANCODE_PAUSE, kVkPause},
    {SDL_SCANCODE_INSERT, kVkInsert},
    {SDL_SCANCODE_HOME, kVkHome},
    {SDL_SCANCODE_PAGEUP, kVkPrior},
    {SDL_SCANCODE_DELETE, kVkDelete},
    {SDL_SCANCODE_END, kVkEnd},
    {SDL_SCANCODE_PAGEDOWN, kVkNext},
    {SDL_SCANCODE_RIGHT, kVkRight},
    {SDL_SCANCODE_LEFT, kVkLeft},
    {SDL_SCANCODE_DOWN, kVkDown},
    {SDL_SCANCODE_UP, kVkUp},
    {SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock},
    {SDL_SCANCODE_KP_DIVIDE, kVkDivide},
    {SDL_SCANCODE_KP_MULTIPLY, kVkMultiply},
    {SDL_SCANCODE_KP_MINUS, kVkSubtract},
    {SDL_SCANCODE_KP_PLUS, kVkAdd},
    {SDL_SCANCODE_KP_ENTER, kVkReturn},
    {SDL_SCANCODE_KP_0, kVkNumpad0},
    {SDL_SCANCODE_KP_1, kVkNumpad0 + 1},
    {SDL_SCANCODE_KP_2, kVkNumpad0 + 2},
    {SDL_SCANCODE_KP_3, kVkNumpad0 + 3},
    {SDL_SCANCODE_KP_4, kVkNumpad0 + 4},
    {SDL_SCANCODE_KP_5, kVkNumpad0 + 5},
    {SDL_SCANCODE_KP_6, kVkNumpad0 + 6},
    {SDL_SCANCODE_KP_7, kVkNumpad0 + 7},
    {SDL_SCANCODE_KP_8, kVkNumpad0 + 8},
    {SDL_SCANCODE_KP_9, kVkNumpad0 + 9},
    {SDL_SCANCODE_KP_PERIOD, kVkDecimal},
    {SDL_SCANCODE_KP_COMMA, kVkSeparator},
    {SDL_SCANCODE_SEPARATOR, kVkSeparator},
    {SDL_SCANCODE_NONUSBACKSLASH, kVkOem102},
    {SDL_SCANCODE_APPLICATION, kVkApps},
    {SDL_SCANCODE_MENU, kVkApps},
    {SDL_SCANCODE_EXECUTE, kVkExecute},
    {SDL_SCANCODE_HELP, kVkHelp},
    {SDL_SCANCODE_SELECT, kVkSelect},
    {SDL_SCANCODE_CLEAR, kVkClear},
    {SDL_SCANCODE_KP_CLEAR, kVkClear},
    {SDL_SCANCODE_SLEEP, kVkSleep},
    {SDL_SCANCODE_LCTRL, kVkControl},
    {SDL_SCANCODE_RCTRL, kVkControl},
    {SDL_SCANCODE_LSHIFT, kVkShift},
    {SDL_SCANCODE_RSHIFT, kVkShift},
    {SDL_SCANCODE_LALT, kVkMenu},
    {SDL_SCANCODE_RALT, kVkMenu},
    {SDL_SCANCODE_LGUI, kVkLeftWin},
    {SDL_SCANCODE_RGUI, kVkRightWin},
    {SDL_SCANCODE_LANG1, kVkKana},  // Hangul / English
    {SDL_SCANCODE_LANG2, kVkKanji},  // Hanja
    {SDL_SCANCODE_INTERNATIONAL4, kVkConvert},
    {SDL_SCANCODE_INTERNATIONAL5, kVkNonConvert},
    // Media and browser keys.
    {SDL_SCANCODE_AC_BACK, 0xA6},
    {SDL_SCANCODE_AC_FORWARD, 0xA7},
    {SDL_SCANCODE_AC_REFRESH, 0xA8},
    {SDL_SCANCODE_AC_STOP, 0xA9},
    {SDL_SCANCODE_AC_SEARCH, 0xAA},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xAB},
    {SDL_SCANCODE_AC_HOME, 0xAC},
    {SDL_SCANCODE_MUTE, 0xAD},
    {SDL_SCANCODE_AUDIOMUTE, 0xAD},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xAF},
    {SDL_SCANCODE_AUDIONEXT, 0xB0},
    {SDL_SCANCODE_AUDIOPREV, 0xB1},
    {SDL_SCANCODE_AUDIOSTOP, 0xB2},
    {SDL_SCANCODE_AUDIOPLAY, 0xB3},
    {SDL_SCANCODE_MAIL, 0xB4},
    {SDL_SCANCODE_MEDIASELECT, 0xB5},
    {SDL_SCANCODE_APP1, 0xB6},
    {SDL_SCANCODE_APP2, 0xB7},
    {SDL_SCANCODE_CRSEL, 0xF7},
    {SDL_SCANCODE_EXSEL, 0xF8},
};

using Table = std::array<u8, SDL_NUM_SCANCODES>;

constexpr Table BuildTable() {
  Table t{};
  for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = u8('A' + i);
  // SDL numbers the digit keys 1 to 9 and then 0, whereas ASCII puts '0' first, so 0 needs its own
  // line.
  for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_1 + i] = u8('1' + i);
  t[SDL_SCANCODE_0] = '0';
  for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F1 + i] = u8(kVkF1 + i);
  // F13 to F24 sit apart from F1 to F12 in SDL's numbering but follow on in the key codes: F13
  // becomes 0x70 + 12 = 0x7C.
  for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F13 + i] = u8(kVkF1 + 12 + i);
  // Several scancodes may share a code, as both Ctrl keys do, and the side is then lost. Of two
  // rows with the same scancode the later would win.
  for (const KeyRow& row : kKeyTable) t[row.scancode] = u8(row.vk);
  return t;
}
constexpr Table kTable = BuildTable();

// The code of a punctuation character some layouts put on a letter key (',' under the US 'M').
u32 PunctuationKey(SDL_Keycode key) {
  // 0 means no match and sends the caller back to the key's position.
  switch (key) {
    case ';': return kVkOem1;
    case '=': return kVkOemPlus;
    case ',': return kVkOemComma;
    case '-': return kVkOemMinus;
    case '.': return kVkOemPeriod;
    case '/': return kVkOem2;
    case '`': return kVkOem3;
    case '[': return kVkOem4;
    case '\\': return kVkOem5;
    case ']': return kVkOem6;
    case '\'': return kVkOem7;
    default: return 0;
  }
}
}  // namespace

u32 ScancodeToVirtualKey(int scancode) {
  // Also keeps the index into kTable within bounds.
  if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return 0;
  // The layout decides which letter a key is; without a keyboard layout the position decides.
  SDL_Keycode key = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
  // SDL gives letter keys as lower-case ASCII. On a French AZERTY layout the key at the US Q
  // position gives 'a', so the result is 'A'.
  if (key >= 'a' && key <= 'z') return 'A' + u32(key - 'a');
  // Only letter positions are looked up by character. On AZERTY the US M position gives ',' and
  // becomes kVkOemComma instead of 'M', while a digit or punctuation position that types no Latin
  // letter keeps its table code.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    if (u32 punctuation = PunctuationKey(key)) return punctuation;
  }
  // A letter position whose character is neither a Latin letter nor listed punctuation, as on a
  // Cyrillic layout, gets its US letter here.
  return kTable[scancode];
}
