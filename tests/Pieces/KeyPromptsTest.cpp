// Key names of the virtual-key codes, key prompts drawn as text or as the arrow icon, and the prompt
// style of the shared prompt templates.
#include <algorithm>
#include <memory>
#include <string>

#include "AssetsTestSupport.h"
#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformScreenFont.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "GeneratedPieceTestSupport.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/World/EditorPieces.h"
#include "Core/Platform/VirtualKeys.h"

namespace {

std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out += char(*text);
  return out;
}

TEST(KeyNames, TableOfCodes) {
  const struct {
    u32 code;
    const char* name;
  } cases[] = {
      {65, "A"},       {90, "Z"},      {48, "0"},     {57, "9"},     {96, "0"},        {97, "1"},    {105, "9"},
      {186, ";"},      {187, "+"},     {188, ","},    {189, "-"},    {190, "."},       {191, "/"},   {192, "~"},
      {219, "["},      {220, "\\"},    {221, "]"},    {222, "'"},    {1, "M1"},        {2, "M2"},    {8, "BACK"},
      {9, "TAB"},      {12, "CLEAR"},  {13, "ENTER"}, {16, "SHIFT"}, {17, "CTL"},      {18, "ALT"},  {19, "PAUSE"},
      {20, "CAPS"},    {21, "KANA"},   {23, "JUNJA"}, {24, "FINAL"}, {25, "KANJI"},    {27, "ESC"},  {28, "CVT"},
      {29, "NCVT"},    {30, "ACCEPT"}, {31, "MODE"},  {32, "SPACE"}, {33, "PGUP"},     {34, "PGDN"}, {35, "END"},
      {36, "HOME"},    {41, "SEL"},    {42, "PRINT"}, {43, "EXE"},   {44, "SNAPSHOT"}, {45, "INS"},  {46, "DEL"},
      {47, "HELP"},    {91, "LWIN"},   {92, "RWIN"},  {93, "MENU"},  {106, "MULT"},    {107, "ADD"}, {108, "SEP"},
      {109, "SUB"},    {110, "DEC"},   {111, "DIV"},  {112, "F1"},   {121, "F10"},     {135, "F24"}, {144, "NUMLOCK"},
      {145, "SCROLL"},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(GetKeyName(c.code)), c.name) << c.code;
  // The arrows and every unnamed code, 0 and everything above 222 among them.
  for (u32 code : {0u,  3u,  4u,   10u,  22u,  26u,  37u,  38u,  39u,  40u,  58u,      64u,
                   94u, 95u, 136u, 146u, 185u, 193u, 218u, 223u, 255u, 256u, 0x10041u, 0xFFFFFFFFu})
    EXPECT_EQ(GetKeyName(code), nullptr) << code;

  // A single-character name keeps its text when another one is asked for.
  const char16_t* a = GetKeyName('A');
  GetKeyName('B');
  EXPECT_EQ(Narrow(a), "A");
}

TEST(KeyNames, SameInEveryLanguageWithTheTablesMade) {
  ASSERT_EQ(CreateStringTables(kLanguageJapanese), 0u);
  EXPECT_EQ(Narrow(GetKeyName(27)), "ESC");
  EXPECT_EQ(Narrow(GetKeyName(135)), "F24");
  g_StringTableA->SetLanguage(0);
}

// Key prompts drawn with the generated interface font into its batch.
class KeyPromptTest : public GeneratedPieceTest {
 protected:
  void SetUp() override {
    GeneratedPieceTest::SetUp();
    for (u32 id : {1u, 3u, 4u}) ASSERT_EQ(m_Renderer->LoadShader(id), 0u);
    m_Fonts = std::make_unique<ScreenFontMgr>(m_Renderer.get());
    const ScreenFontChoice font = ScreenFontForLanguage(0, 0);
    ASSERT_EQ(m_Fonts->CreateFont(0, font.name, font.vertexCapacity, font.immediateCapacity, font.pixelSize), 0u);
    m_Services.Set(g_ScreenFontMgr, m_Fonts.get());
    m_Services.Keep(LanguageIndex);
  }
  void TearDown() override {
    m_Services.Restore();
    m_Fonts.reset();
    GeneratedPieceTest::TearDown();
  }

  struct Box {
    f32 left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f, depth = 0;
    u32 vertices = 0;
  };
  // The extent of what the batch holds since the last call.
  Box Batched() {
    PlatformScreenFont* font = m_Fonts->GetFont(0);
    const PlatformVertexBuffer* buffer = font->GetVertexBuffer(font->GetCurrentBuffer());
    Box box;
    struct V {
      f32 x, y, z, u, v;
      u32 colour;
    };
    const V* v = reinterpret_cast<const V*>(buffer->data.data());
    for (u32 i = m_Seen; i < font->GetVertexCount(); ++i) {
      box.left = std::min(box.left, v[i].x);
      box.right = std::max(box.right, v[i].x);
      box.bottom = std::min(box.bottom, v[i].y);
      box.top = std::max(box.top, v[i].y);
      box.depth = v[i].z;
    }
    box.vertices = font->GetVertexCount() - m_Seen;
    m_Seen = font->GetVertexCount();
    return box;
  }

  PlatformInputMgr m_Input;
  std::unique_ptr<ScreenFontMgr> m_Fonts;
  u32 m_Seen = 0;
};

TEST_F(KeyPromptTest, UnboundSlotsAndUnnamedKeys) {
  LogCapture log;
  m_Input.SetKeyBinding(1, 30, 0);
  DrawKeyPrompt(1, 30, 0, 0, 0, false, nullptr, 1);
  DrawKeyPrompt(7, 0, 0, 0, 0, false, nullptr, 1);  // no such set: unbound
  EXPECT_EQ(Batched().vertices, 0u);
  EXPECT_TRUE(log.Lines().empty());

  m_Input.SetKeyBinding(1, 30, 223);
  DrawKeyPrompt(1, 30, 0, 0, 0, false, nullptr, 1);
  EXPECT_EQ(Batched().vertices, 0u);
  EXPECT_TRUE(log.Contains("Didn't handle key 0xdf\n"));
  EXPECT_TRUE(m_Device->draws.empty());
}

TEST_F(KeyPromptTest, NamesAreCentredInFrontAndScaledByTheLanguage) {
  m_Input.SetKeyBinding(1, 5, 'A');
  LanguageIndex = 0;
  DrawKeyPrompt(1, 5, 0.25f, -0.5f, -960000, false, nullptr, 1);
  const Box english = Batched();
  ASSERT_EQ(english.vertices, 6u);
  EXPECT_FLOAT_EQ(english.depth, -962000);
  EXPECT_NEAR((english.left + english.right) / 2, 0.25f, 0.01f);  // centred on x

  LanguageIndex = kLanguageJapanese;
  DrawKeyPrompt(1, 5, 0.25f, -0.5f, -960000, false, nullptr, 1);
  const Box japanese = Batched();
  ASSERT_EQ(japanese.vertices, 6u);
  EXPECT_NEAR(japanese.right - japanese.left, 0.9f * (english.right - english.left), 1e-4f);
  EXPECT_NEAR(japanese.top - japanese.bottom, 0.6f * (english.top - english.bottom), 1e-4f);

  LanguageIndex = 0;
  DrawKeyPrompt(1, 5, 0.25f, -0.5f, -960000, false, nullptr, 0.5f);
  const Box half = Batched();
  EXPECT_NEAR(half.right - half.left, 0.5f * (english.right - english.left), 1e-4f);
}

TEST_F(KeyPromptTest, LongNamesFitTheirWidth) {
  m_Input.SetKeyBinding(0, 11, 44);  // "SNAPSHOT", far wider than the prompt at any of these scales
  for (f32 scale : {1.0f, 0.4f}) {
    DrawKeyPrompt(0, 11, 0, 0, 0, false, nullptr, scale);
    const Box batched = Batched();
    ASSERT_EQ(batched.vertices, 8u * 6);
    EXPECT_LE(batched.right - batched.left, 0.1f * scale * 1.001f) << scale;
    EXPECT_GT(batched.right - batched.left, 0.1f * scale * 0.8f) << scale;

    // At once through a projection: half that width, nothing batched.
    Matrix projection;
    DrawKeyPrompt(0, 11, 0, 0, 0, true, &projection, scale);
    EXPECT_EQ(Batched().vertices, 0u);
    PlatformScreenFont* font = m_Fonts->GetFont(0);
    struct V {
      f32 x, y, z, u, v;
    };
    const V* v = reinterpret_cast<const V*>(font->GetImmediateBuffer()->data.data());
    f32 left = 1e9f, right = -1e9f;
    for (u32 i = 0; i < 8 * 6; ++i) {
      left = std::min(left, v[i].x);
      right = std::max(right, v[i].x);
    }
    EXPECT_LE(right - left, 0.05f * scale * 1.001f) << scale;
    EXPECT_GT(right - left, 0.05f * scale * 0.8f) << scale;
  }
}

// The shared templates of a factory that has loaded the prompt records.
class PromptStyleTest : public KeyPromptTest {
 protected:
  void SetUp() override {
    KeyPromptTest::SetUp();
    m_Factory = std::make_unique<AssetFactory>(nullptr);
    ASSERT_TRUE(m_Factory->IsRunning());
    m_Services.Set(g_AssetFactory, m_Factory.get());
    ASSERT_TRUE(m_Factory->RequestLoad());
    ASSERT_TRUE(assettest::WaitForRecord(*m_Factory, 118));
  }
  void TearDown() override {
    m_Factory->Shutdown();
    m_Services.Restore();
    m_Factory.reset();
    KeyPromptTest::TearDown();
  }
  std::unique_ptr<AssetFactory> m_Factory;
};

TEST_F(PromptStyleTest, ArrowKeysShowTheirButtonIcon) {
  ButtonPiece* button = m_Factory->GetButtonPiece();
  ASSERT_NE(button, nullptr);
  const struct { u32 key, type; } arrows[] = {{37, 5}, {39, 6}, {38, 7}, {40, 8}};
  LogCapture log;
  for (const auto& a : arrows) {
    m_Input.SetKeyBinding(1, 2, a.key);
    DrawKeyPrompt(1, 2, 0, 0, 0, false, nullptr, 1);
    EXPECT_EQ(Frame(*button, "kButtonTypeClip"), a.type) << a.key;
    EXPECT_EQ(Batched().vertices, 0u);
  }
  EXPECT_FALSE(log.Contains("Didn't handle key"));
  EXPECT_EQ(ArrowKeyButtonType('A'), 0u);
}

TEST_F(PromptStyleTest, StyleSetsTheKeyboardFlagAndThePadIcons) {
  EditorPromptPiece* prompt = m_Factory->GetEditorPromptPiece();
  ASSERT_NE(prompt, nullptr);
  const struct {
    u32 style;
    bool keyboard;
    u32 frame;
  } cases[] = {{4, true, 3}, {1, false, 0}, {3, false, 1}, {2, false, 0}, {4, true, 3}, {7, false, 0}};
  for (const auto& c : cases) {
    SetPromptStyle(c.style);
    EXPECT_EQ(g_KeyboardPrompts, c.keyboard) << c.style;
    EXPECT_EQ(Frame(*prompt, "kAButtonShowClip"), c.frame) << c.style;
    EXPECT_EQ(Frame(*prompt, "kRSLeftRightDirClip"), c.frame) << c.style;
  }
  ServiceScope noFactory;
  noFactory.Set(g_AssetFactory, nullptr);  // no factory yet: only the flag
  SetPromptStyle(4);
  EXPECT_TRUE(g_KeyboardPrompts);
  SetPromptStyle(0);
  EXPECT_FALSE(g_KeyboardPrompts);
}

// A pad in the hand of the player beside the keyboard: Steam controller 0, whose buttons the test
// holds (bit 4 is Y, bit 0 the right trigger), in the first slot; the keyboard takes the next one.
class PadBesideKeys : public PlatformInputMgr {
 public:
  u64 buttons = 0;

 protected:
  bool QuerySteamController(u32 index, SteamControllerState* state) override {
    if (index != 0) return false;
    *state = {};
    state->buttons = buttons;
    return true;
  }
};

// The prompts follow the device pressed last, in every language: the keyboard's key names, or the
// glyph of the pad button the same control stands for.
class PromptDeviceTest : public PromptStyleTest {
 protected:
  void SetUp() override {
    PromptStyleTest::SetUp();
    m_Pad = std::make_unique<PadBesideKeys>();  // the input manager the prompts read from now on
    SetDefaultKeyBindings(kKeyBindingsMenus);
    SetDefaultKeyBindings(kKeyBindingsPlay);
    m_Pad->SetInputMode(kInputModePlay);
    m_Services.Keep(g_KeyboardPrompts);
    SetPromptStyle(0);
  }
  void TearDown() override {
    m_Pad.reset();
    PromptStyleTest::TearDown();
  }
  // One frame of input: what the test pressed is read, then the prompts follow.
  void Step() {
    m_Pad->Update(1.0f / 60, nullptr);
    FollowPromptDevice();
    m_Pad->EndFrame();
  }
  void PressKey(u32 key) {
    m_Pad->KeyDown(key);
    Step();
    m_Pad->KeyUp(key);
    Step();
  }
  void PressPad(u64 bits) {
    m_Pad->buttons = bits;
    Step();
    m_Pad->buttons = 0;
    Step();
  }
  std::unique_ptr<PadBesideKeys> m_Pad;
};

TEST_F(PromptDeviceTest, PromptsNameTheControlOfTheDevicePressedLast) {
  ButtonPiece* button = m_Factory->GetButtonPiece();
  ASSERT_NE(button, nullptr);
  // The door's control (slot 23 of the play keys: CTL, standing for Y) and the interaction's (slot
  // 13: W, standing for the right trigger).
  ASSERT_EQ(PadInputOfKeySlot(23), u32(kRawY));
  ASSERT_EQ(PadInputOfKeySlot(13), u32(kRawRightTrigger));
  const struct {
    u32 slot, sign;
    const char* key;
    u32 padType;  // the glyph sign of the pad: the offer's signs from 12, the interaction's from 24
  } controls[] = {{23, 0, "CTL", 12 + 3}, {13, 1, "W", 24 + 7}};

  for (u32 language = 0; language < kLanguageCount; ++language) {
    LanguageIndex = language;
    if (g_StringTableA) g_StringTableA->SetLanguage(language);
    for (bool keyboard : {true, false, true}) {
      SCOPED_TRACE(std::string(keyboard ? "keyboard" : "pad") + " in language " + std::to_string(language));
      if (keyboard) PressKey(kVkReturn);
      else PressPad(1u << 7);  // A: any button of the pad
      EXPECT_EQ(g_KeyboardPrompts, keyboard);
      EXPECT_EQ(GetPromptStyle(), keyboard ? u32(kControllerKeyboard) : u32(kControllerSteam0));
      for (const auto& c : controls) {
        button->SetButtonType(PromptSignType(c.sign, g_KeyboardPrompts, PadInputOfKeySlot(c.slot)));
        // The keyboard's plain sign takes the key's name; the pad's sign holds the button's glyph.
        EXPECT_EQ(Frame(*button, "kButtonTypeClip"), keyboard ? c.sign : c.padType) << c.key;
        if (g_KeyboardPrompts) DrawKeyPrompt(kKeyBindingsPlay, c.slot, 0, 0, 0, false, nullptr, 1);
        // The key's name is the same in every language; the pad's prompt writes no key at all.
        EXPECT_EQ(Batched().vertices, keyboard ? 6u * std::string(c.key).size() : 0u) << c.key;
        if (keyboard) EXPECT_EQ(Narrow(GetKeyName(m_Pad->GetKeyBinding(kKeyBindingsPlay, c.slot))), c.key);
      }
    }
  }
  if (g_StringTableA) g_StringTableA->SetLanguage(0);
}

TEST_F(PromptDeviceTest, OnlyANewPressSwitchesTheDevice) {
  PressPad(1u << 4);
  EXPECT_FALSE(g_KeyboardPrompts);
  const u32 changes = m_Pad->GetLastPressedChanges();
  // A button held down, a stick at rest and a key let go are no new press of the other device.
  m_Pad->buttons = 1u << 4;
  for (u32 i = 0; i < 5; ++i) Step();
  PressKey(kVkReturn);
  EXPECT_TRUE(g_KeyboardPrompts);
  for (u32 i = 0; i < 5; ++i) Step();  // Y still held: the keyboard stays
  EXPECT_TRUE(g_KeyboardPrompts);
  m_Pad->buttons = 0;
  Step();
  EXPECT_TRUE(g_KeyboardPrompts);  // letting go is no press
  PressPad(1u << 0);               // the right trigger pulled
  EXPECT_FALSE(g_KeyboardPrompts);
  EXPECT_EQ(m_Pad->GetLastPressedChanges(), changes + 2);

  // A game that starts sets the style of its owner; the next press of the other device wins.
  SetPromptStyle(kControllerKeyboard);
  Step();
  EXPECT_FALSE(g_KeyboardPrompts);  // the pad pressed last
  // A slot without a pad input and a pad input without a glyph give the plain sign.
  EXPECT_EQ(PadInputOfKeySlot(0), 0u);
  EXPECT_EQ(PadInputOfKeySlot(40), 0u);
  EXPECT_EQ(PromptSignType(0, false, PadInputOfKeySlot(1)), 0u);  // the d-pad
  EXPECT_EQ(PromptSignType(1, false, kRawLeftStickUp), 1u);
}

}  // namespace
