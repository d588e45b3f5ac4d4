// The movie player's drawing over OpenGL: the shared programs made at run time, one movie's
// textures, the upload of a decoded picture and the draw into the back buffer. An opaque movie's
// picture is turned into R, G, B on the CPU as it is uploaded (once per picture, not once per pixel
// drawn) and drawn with one texel fetch and no blending; a movie with an alpha plane keeps its plane
// textures (one byte per texel: Y, Cr, Cb, A) and the YUV-to-RGB program. The draw saves and
// restores every OpenGL state it touches, so the renderer's own bookkeeping stays true.
#pragma once
#include "Core/Types.h"

struct MoviePlanes;
struct SwsContext;

struct VideoTextureSet {
  // OpenGL names, 0 for a plane the movie does not have; an opaque movie has its picture in
  // texture[0] as R, G, B, A (rgb) and no other.
  u32 texture[4] = {};
  u32 width[4] = {};
  u32 height[4] = {};
  u32 size[4] = {};     // width x height bytes
  u32 movieWidth = 0;
  u32 movieHeight = 0;
  bool rgb = false;
  SwsContext* convert = nullptr;  // the YUV to R, G, B conversion of an rgb set
  u32 convertFlags = 0;           // the movie flags it was made for
};

struct VideoTextures {
  // The shared programs, vertex array and vertex buffer; true when they exist (made now or before).
  // Needs the renderer's OpenGL context to be current.
  [[nodiscard]] static bool CreateShaders();
  static void FreeShaders();
  // Textures for a movie of this size: with an alpha plane, plane textures (Y and A at the movie's
  // size, Cr and Cb at half of it rounded up); without, one R, G, B texture at its size. False
  // (nothing left made) when one cannot be made.
  [[nodiscard]] static bool CreateTextures(VideoTextureSet* set, u32 width, u32 height, bool alpha);
  static void FreeTextures(VideoTextureSet* set);
  static bool HasTextures(const VideoTextureSet& set) { return set.texture[0] != 0; }
  // Copies the picture into the textures (the whole picture is new in every frame); flags as for
  // Draw (the conversion of an opaque movie's picture follows its range).
  static void Upload(VideoTextureSet* set, const MoviePlanes& planes, u32 flags);
  // Draws the movie with its top-left corner at back-buffer pixel (x, y), width x scaleX by height x
  // scaleY pixels. alpha scales the picture (and its coverage when premultiplied); flags bit 0x10
  // selects the full-range conversion.
  static void Draw(const VideoTextureSet& set, u32 width, u32 height, f32 x, f32 y, f32 scaleX, f32 scaleY, f32 alpha,
                   bool premultiplied, u32 flags);

  // Tests: makes the next CreateShaders fail as a program that does not compile would.
  static void SetShaderFailureForTests(bool fail);
};
