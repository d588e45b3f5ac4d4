// The renderer's shader ids: what LoadShader and SetShader take, and what a piece's animation draws
// with. Kept apart from PlatformRenderer.h so that code which only names a shader needs no renderer.
#pragma once
#include "Core/Types.h"

// 0 is none; 6 has no program.
enum ShaderId : u32 {
  kShaderNone = 0,
  kShaderPreMultDiffuseTextured = 1,  // 24-byte vertices x, y, z, u, v, colour; c0..c3 = whole transform
  kShaderNoPreDiffuseTexture = 2,     // as 1, blended with SRC_ALPHA (the logo)
  kShaderScreenFont = 3,              // as 1; glyph textures with straight alpha
  kShaderScreenFontImmed = 4,         // 20-byte vertices x, y, z, u, v; projection + world; lit variants
  kShaderFlashSprite = 5,             // 20-byte vertices x, y, z, u, v; projection + world; lit variants
  kShaderColoredVertex = 7,           // 16-byte vertices x, y, z, colour; projection + world; lit variants
};
