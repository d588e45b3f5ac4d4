// Shared by the menu piece tests: pieces loaded from the generated data set through a renderer over
// a recording device (each draw's world matrix and depth kept), the screen camera, clip look-ups by
// name, and the string tables and screen fonts of a language.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "Core/Language.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/PlatformScreenFont.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Pieces/BasePiece.h"
#include "Pieces/FlashObject.h"
#include "ServiceScope.h"
#include "TestEnv.h"

namespace menustest {

inline u32 Frame(const BasePiece& piece, const char* clip) {
  const FlashObject* anim = piece.GetAnim();
  return anim->GetClipFrame(anim->FindClip(clip));
}
inline u32 Count(const BasePiece& piece, const char* clip) {
  const FlashObject* anim = piece.GetAnim();
  return anim->GetClipFrameCount(anim->FindClip(clip));
}
inline bool Playing(const BasePiece& piece, const char* clip) {
  const FlashObject* anim = piece.GetAnim();
  return anim->IsClipPlaying(anim->FindClip(clip));
}
inline void SetFrame(BasePiece& piece, const char* clip, u32 frame) {
  FlashObject* anim = piece.GetAnim();
  anim->SetClipFrame(anim->FindClip(clip), frame);
}
inline void SetPlaying(BasePiece& piece, const char* clip, bool playing, bool loop = false) {
  FlashObject* anim = piece.GetAnim();
  anim->SetClipPlaying(anim->FindClip(clip), playing, loop);
}

// Sets LanguageIndex (and string table A's language) for its lifetime.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(u32 language) : m_Previous(LanguageIndex) { Set(language); }
  ~ScopedLanguage() { Set(m_Previous); }
  static void Set(u32 language) {
    LanguageIndex = language;
    if (g_StringTableA) g_StringTableA->SetLanguage(language);
  }

 private:
  u32 m_Previous;
};

}  // namespace menustest

// The generated data set, the services' scope (the main thread's heap), a renderer over the draw
// recorder with its sprite program, a frame begun and the screen camera.
class MenuPieceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* prev = std::getenv("CAPERWICK_DATA")) {
      m_PrevData = prev;
      m_HadPrev = true;
    }
    setenv("CAPERWICK_DATA", DataDir().c_str(), 1);
    auto device = std::make_unique<DrawRecorder>();
    m_Device = device.get();
    m_Renderer = std::make_unique<PlatformRenderer>();
    ASSERT_EQ(m_Renderer->InitWithDevice(std::move(device), false), 0u);
    for (u32 program : {3u, 4u, 5u}) ASSERT_EQ(m_Renderer->LoadShader(program), 0u);
    ASSERT_TRUE(m_Renderer->StartFrame());
    m_Camera = std::make_unique<ScreenCameraNode>(m_Renderer.get());
    m_Services.Set(g_ScreenCamera, m_Camera.get());
    ASSERT_EQ(CreateStringTables(LanguageIndex), 0u);
  }
  void TearDown() override {
    m_Services.Restore();
    m_Fonts.reset();
    m_Camera.reset();
    CloseTextFilePack();
    FlashObject::ReleaseSharedQuad();
    m_Renderer.reset();
    if (m_HadPrev)
      setenv("CAPERWICK_DATA", m_PrevData.c_str(), 1);
    else
      unsetenv("CAPERWICK_DATA");
  }

  // One vertex of a screen font's batched text.
  struct TextVertex {
    f32 x, y, z, u, v;
    u32 colour;
  };
  // The batched text of a screen font (0 the interface, 1 the subtitles) this frame.
  std::vector<TextVertex> BatchedText(i32 fontId) const {
    PlatformScreenFont* font = m_Fonts->GetFont(fontId);
    const PlatformVertexBuffer* buffer = font->GetVertexBuffer(font->GetCurrentBuffer());
    std::vector<TextVertex> out(font->GetVertexCount());
    if (!out.empty()) std::memcpy(out.data(), buffer->data.data(), out.size() * sizeof(TextVertex));
    return out;
  }
  // A new frame for the fonts, with the recorded draws forgotten.
  void NewFrame() {
    m_Fonts->Update(0);
    m_Device->Forget();
  }

  // A piece of the class loaded from the generated animation file (the test fails when it cannot).
  template <typename Piece>
  std::unique_ptr<Piece> Load(const char* file) {
    auto piece = std::make_unique<Piece>();
    EXPECT_EQ(piece->Load(m_Renderer.get(), file), 0) << file;
    return piece;
  }

  // The start-up's two screen fonts of a language, as the global manager.
  void MakeFonts(u32 language) {
    m_Services.Set(g_ScreenFontMgr, nullptr);
    m_Fonts.reset();
    m_Fonts = std::make_unique<ScreenFontMgr>(m_Renderer.get());
    for (i32 id = 0; id < 2; ++id) {
      const ScreenFontChoice c = ScreenFontForLanguage(language, id);
      ASSERT_EQ(m_Fonts->CreateFont(id, c.name, c.vertexCapacity, c.immediateCapacity, c.pixelSize), 0u) << c.name;
    }
    m_Services.Set(g_ScreenFontMgr, m_Fonts.get());
  }

  ServiceScope m_Services;
  DrawRecorder* m_Device = nullptr;
  std::unique_ptr<PlatformRenderer> m_Renderer;
  std::unique_ptr<ScreenCameraNode> m_Camera;
  std::unique_ptr<ScreenFontMgr> m_Fonts;
  std::string m_PrevData;
  bool m_HadPrev = false;
  ScopedTempHome m_Home;
};
