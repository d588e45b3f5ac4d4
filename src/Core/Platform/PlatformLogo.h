// One image shown across the view (the title screen's splash): loaded from a file, drawn as a quad
// scaled over the screen matrix with the NoPreDiffuseTexture program.
#pragma once
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Types.h"

class PlatformLogo {
 public:
  // Loads the image (path relative to the working directory, or "GameData\..." in the data folder).
  // The scales are the half width and half height of the drawn quad in view units. Returns this logo;
  // a failed load logs and leaves it not loaded, so Draw draws nothing.
  PlatformLogo* Load(PlatformRenderer* renderer, const char16_t* path, f32 scaleX, f32 scaleY);
  // 0 always; nothing unless loaded. Tint and depth are whatever the frame's previous draw left.
  u32 Draw();
  // Gives back the buffer and the texture.
  void Release();
  bool IsLoaded() const { return m_Loaded != 0; }

 private:
  PlatformTexture* m_Texture = nullptr;
  f32 m_Width = 0;
  f32 m_Height = 0;
  PlatformRenderer* m_Renderer = nullptr;
  PlatformVertexBuffer* m_Buffer = nullptr;
  u8 m_Loaded = 0;
  f32 m_ScaleX = 0;
  f32 m_ScaleY = 0;
};
