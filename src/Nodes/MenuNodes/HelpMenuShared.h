// Small helpers the help menu's source files share: texts, the language's text scales, held
// actions, the menu font and the profile calls of the options pages.
#pragma once
#include "Core/InputMgr.h"
#include "Core/Language.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Core/Types.h"

namespace helpmenu {

inline constexpr u32 kWhite = 0xFFFFFFFFu;
inline constexpr i32 kAlignEnd = 0;
inline constexpr i32 kAlignStart = 1;
inline constexpr i32 kAlignCentre = 2;
inline constexpr i32 kMenuFont = 0;

inline const char16_t* TextA(i32 id) {
  const char16_t* text = g_StringTableA ? g_StringTableA->GetString(u32(id)) : nullptr;
  return text ? text : u"";
}
inline f32 Lx() { return LanguageWidthScale[LanguageIndex]; }
inline f32 Ly() { return LanguageHeightScale[LanguageIndex]; }

// The action is held on the controller this frame.
inline bool IsHeld(u32 action, i32 controller) {
  bool down = false;
  return g_InputMgr && g_InputMgr->IsActionDown(action, controller, &down) == kQueryAnswered && down;
}

inline void DrawText(f32 x, f32 y, f32 sx, f32 sy, u32 colour, const char16_t* text, i32 alignment, f32 depth) {
  if (g_ScreenFontMgr) g_ScreenFontMgr->DrawFontText(x, y, sx, sy, kMenuFont, colour, text, alignment, depth);
}
inline void DrawTextFit(f32 x, f32 y, f32 sx, f32 sy, u32 colour, const char16_t* text, i32 alignment, f32 depth,
                        f32 maximumWidth) {
  if (g_ScreenFontMgr)
    g_ScreenFontMgr->DrawFontTextFit(x, y, sx, sy, kMenuFont, colour, text, alignment, depth, maximumWidth);
}
inline f32 FitScale(const char16_t* text, f32 sx, f32 maximumWidth) {
  return g_ScreenFontMgr ? g_ScreenFontMgr->GetFitScale(kMenuFont, text, sx, maximumWidth, true) : sx;
}

// The profile as the options pages read and store it (the owner controller is the player).
bool ProfileFacesOn();
void ProfileSetFaces(bool on);
void ProfileSetMusicVolume(u32 owner, f32 value);
void ProfileSetSfxVolume(u32 owner, f32 value);
void ProfileSetQuipsVolume(u32 owner, f32 value);
void ProfileSetQuipChance(u32 owner, i32 value);
void ProfileSetIdleQuipChance(u32 owner, i32 value);
i32 ProfilePreferredColor(u32 owner);
void ProfileSetPreferredColor(u32 owner, i32 value);
void ProfileSetSubtitles(u32 owner, bool on);
u32 ProfilePushToTalk();
void ProfileSetPushToTalk(u32 value);
void ProfileSetChatVolume(u32 owner, f32 value);
void ProfileSaveIfDirty(u32 owner);
void ProfileStoreKeyBindings(u32 owner, bool editor);
// The union of the owner's four story-flag words (solo and co-op, normal and insane).
u32 ProfileStoryFlags(u32 owner);

}  // namespace helpmenu
