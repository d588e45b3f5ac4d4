/*
 * Chooses how control prompts look and draws the prompt for a bound key. FollowPromptDevice
 * watches the last pressed device and, when its type changes, passes the new type to
 * SetPromptStyle, which stores it and hands it to the loaded templates that show pad icons.
 * DrawKeyPrompt is a separate path: it looks up the key bound to an action and draws its name as
 * text, or an icon for an arrow key. Names come from a table of single characters or from the
 * string table.
 */
#include "Pieces/KeyPrompts.h"

#include <array>

#include "Core/CameraView.h"
#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/VirtualKeys.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/BackdropHubPieces.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuHowToPlayPiece.h"
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/TradingPostPieces.h"
#include "Pieces/World/TutorialPieces.h"

// Set by SetPromptStyle together with s_PromptStyle: true exactly while the style is the
// keyboard's. The starting values, false and 0, agree with each other.
bool g_KeyboardPrompts = false;

namespace {
u32 s_PromptStyle = 0;  // the controller type of the current prompt style
}  // namespace

namespace {

// Records of the asset registry that the prompt style and the arrow icon use.
constexpr u32 kButtonRecord = 42;
constexpr u32 kBreezewayBackdropRecord = 67;
constexpr u32 kHub1BackdropRecord = 69;
constexpr u32 kTutorialSignRecord = 95;
constexpr u32 kTradingPostTVRecord = 96;
constexpr u32 kEditorPromptRecord = 97;
constexpr u32 kEditBoxRecord = 118;

constexpr u32 kKeyboardControllerType = 4;
constexpr u32 kKeyTextFont = 0;
constexpr u32 kWhite = 0xFFFFFFFF;
constexpr i32 kCentred = 2;
// Subtracted from the caller's depth for both the key text and the arrow icon.
constexpr f32 kPromptDepthStep = 2000;

// One-character names, one buffer per character, so a name never changes under its user.
constexpr std::array<std::array<char16_t, 2>, 128> kSingleCharacters = [] {
  std::array<std::array<char16_t, 2>, 128> table{};
  // Each entry is its character followed by a terminating zero. The table is built at compile
  // time, so the pointers handed out stay valid for the whole run.
  for (u32 c = 0; c < table.size(); ++c) table[c] = {char16_t(c), 0};
  return table;
}();

// The character must be below 128, the size of the table; GetKeyName passes only ASCII characters.
const char16_t* SingleCharacter(char c) { return kSingleCharacters[u8(c)].data(); }

// The string id of a named key of the first string table; 0 for a code without one.
u32 KeyStringId(u32 k) {
  // The ids do not follow the order of the key codes (12 gives 1186 but 13 gives 1181), so these
  // keys are listed one by one. The arrow keys, codes 37 to 40, are left out on purpose of the
  // lookup: their 0 is what sends DrawKeyPrompt on to its icon.
  switch (k) {
    case 1:
      return 1176;
    case 2:
      return 1177;
    case 8:
      return 1178;
    case 9:
      return 1180;
    case 12:
      return 1186;
    case 13:
      return 1181;
    case 16:
      return 1183;
    case 17:
      return 1184;
    case 18:
      return 1185;
    case 19:
      return 1187;
    case 20:
      return 1188;
    case 21:
      return 1189;
    case 23:
      return 1190;
    case 24:
      return 1191;
    case 25:
      return 1192;
    case 27:
      return 1179;
    case 28:
      return 1193;
    case 29:
      return 1194;
    case 30:
      return 1195;
    case 31:
      return 1196;
    case 32:
      return 1182;
    case 33:
      return 1197;
    case 34:
      return 1198;
    case 35:
      return 1199;
    case 36:
      return 1200;
    case 41:
      return 1201;
    case 42:
      return 1202;
    case 43:
      return 1203;
    case 44:
      return 1204;
    case 45:
      return 1205;
    case 46:
      return 1206;
    case 47:
      return 1207;
    case 91:
      return 1208;
    case 92:
      return 1209;
    case 93:
      return 1210;
    case 144:
      return 1241;
    case 145:
      return 1242;
    default:
      break;
  }
  // In these two runs the ids do follow the codes: 107 gives 1212, and F5, code 116, gives 1221.
  if (k >= 106 && k <= 111) return 1211 + (k - 106);  // keypad operators
  if (k >= 112 && k <= 135) return 1217 + (k - 112);  // F1 .. F24
  return 0;
}

// The key names are the same in every language, so before the tables exist the compiled-in row
// gives the same text.
const char16_t* KeyString(u32 id) {
  if (g_StringTableA) return g_StringTableA->GetString(id);
  // The compiled-in table has no lookup of its own, so the row is checked here, and a language
  // index out of range falls back to language 0 below.
  if (id >= kStringTableARowCount) return nullptr;
  return kStringTableA[id].text[LanguageIndex < kLanguageCount ? LanguageIndex : 0];
}

// The shared template of a record once it has loaded, else null.
template <typename Piece>
Piece* LoadedTemplate(u32 record, Piece* (AssetFactory::*get)() const) {
  // The getter is called only after the registry reports the record as loaded, so asking for a
  // template here never goes through the getter of an unloaded one. Callers must handle null.
  if (!g_AssetFactory || !g_AssetFactory->IsAssetLoaded(AssetFactory::kVariantDefault, record)) return nullptr;
  return (g_AssetFactory->*get)();
}

}  // namespace

// Stores the style first, then passes it to each listed template that is loaded at this moment.
// Templates not yet loaded are skipped, so a piece that loads later has to take the style from
// GetPromptStyle or from another call.
void SetPromptStyle(u32 controllerType) {
  s_PromptStyle = controllerType;
  g_KeyboardPrompts = controllerType == kKeyboardControllerType;
  if (auto* tv = LoadedTemplate(kTradingPostTVRecord, &AssetFactory::GetTradingPostTVPiece))
    tv->SetPadIcons(controllerType);
  if (auto* sign = LoadedTemplate(kTutorialSignRecord, &AssetFactory::GetTutorialSignPiece))
    sign->SetPadIcons(controllerType);
  if (auto* prompt = LoadedTemplate(kEditorPromptRecord, &AssetFactory::GetEditorPromptPiece))
    prompt->SetPadIcons(controllerType);
  // The edit box's own SetPadIcons sets its option clips.
  if (auto* box = LoadedTemplate(kEditBoxRecord, &AssetFactory::GetEditBoxPiece)) box->SetPadIcons(controllerType);
  // The cast makes the call look SetPadIcons up in BasePiece instead of in the backdrop's own
  // class; the hub backdrop below is handled the same way.
  if (auto* breezeway = LoadedTemplate(kBreezewayBackdropRecord, &AssetFactory::GetBackdropBreezewayPiece))
    static_cast<BasePiece*>(breezeway)->SetPadIcons(controllerType);
  if (auto* hub = LoadedTemplate(kHub1BackdropRecord, &AssetFactory::GetBackdropHub1Piece))
    static_cast<BasePiece*>(hub)->SetPadIcons(controllerType);
}

u32 GetPromptStyle() { return s_PromptStyle; }

void FollowPromptDevice() {
  if (!g_InputMgr) return;
  const u32 type = g_InputMgr->GetLastPressedType();
  // No device, or the device already in use, changes nothing, so this can be called repeatedly and
  // the pieces are updated only on a real change.
  if (type == kControllerNone || type == s_PromptStyle) return;
  SetPromptStyle(type);
  if (!g_AssetFactory) return;
  // The menu button bar and the how-to-play pages are updated here and not in SetPromptStyle, so a
  // direct call to SetPromptStyle does not reach them.
  if (MenuButtonsPiece* bar = g_AssetFactory->GetMenuButtonsPiece()) bar->SetPadIcons(type);
  if (MenuHowToPlayPiece* pages = g_AssetFactory->GetMenuHowToPlayPiece()) pages->SetPadIcons(type);
}

// Gives each pad input its position, 0 to 11, within a group of glyph signs; -1 means the input
// has no glyph. PromptSignType adds this number to a frame, so the order and the count of twelve
// must match its kGlyphs.
i32 PadGlyphOfInput(u32 padInput) {
  switch (padInput) {
    case kRawA: return 0;
    case kRawB: return 1;
    case kRawX: return 2;
    case kRawY: return 3;
    case kRawLeftShoulder: return 4;
    case kRawRightShoulder: return 5;
    case kRawLeftTrigger: return 6;
    case kRawRightTrigger: return 7;
    case kRawLeftStickClick: return 8;
    case kRawRightStickClick: return 9;
    case kRawStart: return 10;
    case kRawBack: return 11;
    default: return -1;
  }
}

// Picks the type clip's frame for a sign. The keyboard, or an input without a glyph, gets the
// plain sign, 0 or 1. Otherwise the glyph signs of sign 0 take frames 12 to 23 and those of any
// other sign 24 to 35: sign 1 with kRawX, glyph 2, gives 12 + 12 + 2 = 26.
u32 PromptSignType(u32 sign, bool keyboard, u32 padInput) {
  // The type clip's frames: 0 and 1 the plain signs, then twelve glyph signs of each.
  constexpr u32 kFirstGlyphSign = 12, kGlyphs = 12;
  const u32 plain = sign ? 1 : 0;
  const i32 glyph = PadGlyphOfInput(padInput);
  if (keyboard || glyph < 0) return plain;
  return kFirstGlyphSign + plain * kGlyphs + u32(glyph);
}

// Turns a virtual key code into displayable text, or null when there is none. Single characters
// are tried first and the string table last.
const char16_t* GetKeyName(u32 k) {
  // The codes of letters and digits equal their ASCII characters, so the code itself is the name.
  if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) return SingleCharacter(char(k));
  if (k == 0 || k > 222) return nullptr;
  // Code 101, for example, gives '5', the same name as the digit key on the main keyboard.
  if (k >= 96 && k <= 105) return SingleCharacter(char('0' + (k - 96)));  // keypad digits
  // Punctuation keys have one fixed character each, whatever the keyboard layout in use.
  switch (k) {
    case 186:
      return SingleCharacter(';');
    case 187:
      return SingleCharacter('+');
    case 188:
      return SingleCharacter(',');
    case 189:
      return SingleCharacter('-');
    case 190:
      return SingleCharacter('.');
    case 191:
      return SingleCharacter('/');
    case 192:
      return SingleCharacter('~');
    case 219:
      return SingleCharacter('[');
    case 220:
      return SingleCharacter('\\');
    case 221:
      return SingleCharacter(']');
    case 222:
      return SingleCharacter('\'');
    default:
      break;
  }
  const u32 id = KeyStringId(k);
  return id ? KeyString(id) : nullptr;
}

// Returns the button type that shows an arrow key; 0 means the key is not an arrow, which
// DrawKeyPrompt uses as its test.
u32 ArrowKeyButtonType(u32 virtualKey) {
  switch (virtualKey) {
    case kVkLeft:
      return 5;
    case kVkRight:
      return 6;
    case kVkUp:
      return 7;
    case kVkDown:
      return 8;
    default:
      return 0;
  }
}

// Draws the prompt at (x, y) for the key bound to this set and slot, and nothing when the slot is
// unbound. A key with a name is drawn as text; an arrow key, which has none, is drawn as an icon.
// The scale, immediate and projection arguments affect only the text.
void DrawKeyPrompt(u32 set, u32 slot, f32 x, f32 y, f32 depth, bool immediate, const Matrix* projection, f32 scale) {
  if (!g_InputMgr) return;
  const u32 key = g_InputMgr->GetKeyBinding(set, slot);
  if (key == 0) return;
  const f32 drawDepth = depth - kPromptDepthStep;

  if (const char16_t* name = GetKeyName(key)) {
    if (!g_ScreenFontMgr) return;
    // The index is checked before it is used on the two scale tables; an unknown language uses the
    // scales of language 0.
    const u32 language = LanguageIndex < kLanguageCount ? LanguageIndex : 0;
    const f32 sx = scale * LanguageWidthScale[language];
    const f32 sy = scale * LanguageHeightScale[language];
    // Immediate text is drawn with the caller's projection and half the fit value of the other
    // call, 0.05 against 0.1 times the scale. Without immediate, projection is not used.
    if (immediate)
      g_ScreenFontMgr->DrawFontTextFit(x, y, sx, sy, kKeyTextFont, kWhite, name, kCentred, drawDepth, 0.05f * scale,
                                       projection);
    else
      g_ScreenFontMgr->DrawFontTextFit(x, y, sx, sy, kKeyTextFont, kWhite, name, kCentred, drawDepth, 0.1f * scale);
    return;
  }

  if (const u32 type = ArrowKeyButtonType(key)) {
    ButtonPiece* button = LoadedTemplate(kButtonRecord, &AssetFactory::GetButtonPiece);
    if (!button) return;
    // The button is the shared template, so its type is set just before each draw; another prompt
    // may have left a different one.
    button->SetButtonType(type);
    button->DrawAt(x, y, g_ScreenCamera, false, drawDepth, kWhite, 0, 0);
    return;
  }

  // Reached by a key with neither a name nor an arrow icon. Codes 1 and 2 are not logged.
  if (key > 2) LogDebug("Didn't handle key 0x%x\n", key);
}
