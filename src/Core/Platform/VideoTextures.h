// The movie player's drawing over OpenGL: the two shared YUV-to-RGB programs (opaque, and with an
// alpha plane) made at run time, one movie's plane textures (one byte per texel: Y, Cr, Cb, A), the
// upload of a decoded picture and the draw into the back buffer. The draw saves and restores every
// OpenGL state it touches, so the renderer's own bookkeeping stays true.
#pragma once
#include "Core/Types.h"

struct MoviePlanes;

struct VideoTextureSet {
  u32 texture[4] = {};  // OpenGL names, 0 for a plane the movie does not have
  u32 width[4] = {};
  u32 height[4] = {};
  u32 size[4] = {};     // width x height bytes
  u32 movieWidth = 0;
  u32 movieHeight = 0;
};

struct VideoTextures {
  // The shared programs, vertex array and vertex buffer; true when they exist (made now or before).
  // Needs the renderer's OpenGL context to be current.
  [[nodiscard]] static bool CreateShaders();
  static void FreeShaders();
  // Plane textures for a movie of this size: Y (and A) at the movie's size, Cr and Cb at half of it
  // rounded up. False (nothing left made) when one cannot be made.
  [[nodiscard]] static bool CreateTextures(VideoTextureSet* set, u32 width, u32 height, bool alpha);
  static void FreeTextures(VideoTextureSet* set);
  static bool HasTextures(const VideoTextureSet& set) { return set.texture[0] != 0; }
  // Copies the picture's planes into the textures (the whole picture is new in every frame).
  static void Upload(VideoTextureSet* set, const MoviePlanes& planes);
  // Draws the movie with its top-left corner at back-buffer pixel (x, y), width x scaleX by height x
  // scaleY pixels. alpha scales the picture (and its coverage when premultiplied); flags bit 0x10
  // selects the full-range conversion.
  static void Draw(const VideoTextureSet& set, u32 width, u32 height, f32 x, f32 y, f32 scaleX, f32 scaleY, f32 alpha,
                   bool premultiplied, u32 flags);

  // Tests: makes the next CreateShaders fail as a program that does not compile would.
  static void SetShaderFailureForTests(bool fail);
};
