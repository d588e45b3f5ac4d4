// Keyboard keys and mouse buttons as the game's virtual-key codes (the desktop's key numbering):
// saved key bindings and key names use these codes, so every key event is turned into one here.
#pragma once
#include "Core/Types.h"

// The codes the game names in its own code. Letters are their capital ASCII code ('A'..'Z'), digits
// their ASCII code ('0'..'9').
enum VirtualKey : u32 {
  kVkLeftButton = 0x01,
  kVkRightButton = 0x02,
  kVkMiddleButton = 0x04,
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkClear = 0x0C,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,  // Alt
  kVkPause = 0x13,
  kVkCapital = 0x14,
  kVkKana = 0x15,
  kVkJunja = 0x17,
  kVkFinal = 0x18,
  kVkKanji = 0x19,
  kVkEscape = 0x1B,
  kVkConvert = 0x1C,
  kVkNonConvert = 0x1D,
  kVkSpace = 0x20,
  kVkPrior = 0x21,  // Page Up
  kVkNext = 0x22,   // Page Down
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkSelect = 0x29,
  kVkPrint = 0x2A,
  kVkExecute = 0x2B,
  kVkSnapshot = 0x2C,
  kVkInsert = 0x2D,
  kVkDelete = 0x2E,
  kVkHelp = 0x2F,
  kVkLeftWin = 0x5B,
  kVkRightWin = 0x5C,
  kVkApps = 0x5D,
  kVkSleep = 0x5F,
  kVkNumpad0 = 0x60,  // 0x60..0x69: keypad digits
  kVkMultiply = 0x6A,
  kVkAdd = 0x6B,
  kVkSeparator = 0x6C,
  kVkSubtract = 0x6D,
  kVkDecimal = 0x6E,
  kVkDivide = 0x6F,
  kVkF1 = 0x70,  // 0x70..0x87: F1..F24
  kVkF10 = 0x79,
  kVkNumLock = 0x90,
  kVkScroll = 0x91,
  kVkOem1 = 0xBA,       // ;
  kVkOemPlus = 0xBB,    // =
  kVkOemComma = 0xBC,
  kVkOemMinus = 0xBD,
  kVkOemPeriod = 0xBE,
  kVkOem2 = 0xBF,       // /
  kVkOem3 = 0xC0,       // `
  kVkOem4 = 0xDB,       // [
  kVkOem5 = 0xDC,       // backslash
  kVkOem6 = 0xDD,       // ]
  kVkOem7 = 0xDE,       // '
  kVkOem102 = 0xE2,     // the extra key beside left Shift on European keyboards
};

// The virtual-key code of an SDL scancode, or 0 for a key the game has no code for. Letter keys follow
// the keyboard layout (the key that types 'z' gives 'Z'), as the desktop's codes do; every other key
// is taken by its position.
u32 ScancodeToVirtualKey(int scancode);
