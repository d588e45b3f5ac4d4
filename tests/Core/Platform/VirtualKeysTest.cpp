// SDL keys become the desktop's virtual-key codes that saved bindings and key names use.
#include <SDL.h>
#include <gtest/gtest.h>

#include "Core/Platform/VirtualKeys.h"

namespace {
struct Row {
  SDL_Scancode scancode;
  u32 vk;
};
const Row kRows[] = {
    {SDL_SCANCODE_A, 'A'},          {SDL_SCANCODE_W, 'W'},          {SDL_SCANCODE_Z, 'Z'},
    {SDL_SCANCODE_0, '0'},          {SDL_SCANCODE_1, '1'},          {SDL_SCANCODE_9, '9'},
    {SDL_SCANCODE_F1, 0x70},        {SDL_SCANCODE_F5, 0x74},        {SDL_SCANCODE_F10, 0x79},
    {SDL_SCANCODE_F12, 0x7B},       {SDL_SCANCODE_F13, 0x7C},       {SDL_SCANCODE_F24, 0x87},
    {SDL_SCANCODE_BACKSPACE, 8},    {SDL_SCANCODE_TAB, 9},          {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},    {SDL_SCANCODE_LSHIFT, 16},      {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, 17},       {SDL_SCANCODE_RCTRL, 17},       {SDL_SCANCODE_LALT, 18},
    {SDL_SCANCODE_RALT, 18},        {SDL_SCANCODE_PAUSE, 19},       {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27},      {SDL_SCANCODE_SPACE, 32},       {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, 34},    {SDL_SCANCODE_END, 35},         {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},        {SDL_SCANCODE_UP, 38},          {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},        {SDL_SCANCODE_PRINTSCREEN, 44}, {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},      {SDL_SCANCODE_KP_0, 96},        {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_PLUS, 107},   {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PERIOD, 110},  {SDL_SCANCODE_KP_DIVIDE, 111},  {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_SCROLLLOCK, 145}, {SDL_SCANCODE_SEMICOLON, 186},  {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},      {SDL_SCANCODE_MINUS, 189},      {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},      {SDL_SCANCODE_GRAVE, 192},      {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220},  {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_APOSTROPHE, 222},
    {SDL_SCANCODE_NONUSBACKSLASH, 226}, {SDL_SCANCODE_LGUI, 0x5B},  {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_UNKNOWN, 0},      {SDL_SCANCODE_POWER, 0},        {SDL_SCANCODE_KP_EQUALS, 0},
};

void ExpectTable() {
  for (const Row& r : kRows)
    EXPECT_EQ(ScancodeToVirtualKey(r.scancode), r.vk) << SDL_GetScancodeName(r.scancode) << " (" << r.scancode << ")";
  EXPECT_EQ(ScancodeToVirtualKey(-1), 0u);
  EXPECT_EQ(ScancodeToVirtualKey(SDL_NUM_SCANCODES), 0u);
  EXPECT_EQ(ScancodeToVirtualKey(1 << 20), 0u);
}
}  // namespace

TEST(VirtualKeys, ScancodesToCodes) {
  // Before the keyboard layout is known the key's position decides; with SDL's video running the
  // layout decides the letters, and the default layout gives the same codes.
  ExpectTable();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ExpectTable();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(VirtualKeys, EveryCodeFitsTheKeyTable) {
  // The input manager keeps one flag per code 0..255; mouse buttons are 1 and 2, and no key uses them.
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    u32 vk = ScancodeToVirtualKey(sc);
    EXPECT_LT(vk, 256u) << sc;
    EXPECT_TRUE(vk == 0 || vk > kVkRightButton) << sc;
  }
}
