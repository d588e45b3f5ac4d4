// Plays one movie at a time: opens it with its sound routed into the audio engine, decodes frame by
// frame into plane textures, keeps to the movie's clock by waiting and skipping, and draws the
// newest frame into the letterboxed view through a YUV-to-RGB program.
//
// The movies are named as the game knows them ("menudemo.bk2"); that format cannot be decoded here,
// so each is found as an open format under the same base name in the data folder's Video folder
// ("menudemo.webm", else "menudemo.ogv"), and a name with such an ending is taken as it is.
//
// An owner allocates one, calls Open, then each frame Update and Render, polls IsPlaying, and at the
// end Close and frees it. Main thread only.
#pragma once
#include <unordered_map>
#include "Core/Memory.h"
#include "Core/Platform/VideoTextures.h"
#include "Core/Types.h"

class AudioNode;
class MovieDecoder;
class PlatformRenderer;

class PlatformVideo : public HeapObject {
 public:
  PlatformVideo() = default;
  ~PlatformVideo();
  PlatformVideo(const PlatformVideo&) = delete;
  PlatformVideo& operator=(const PlatformVideo&) = delete;

  // Opens "GameData\Video\<name>". Returns this object, also when nothing could be opened: then
  // IsPlaying is false and the owner ends the movie at once. The movie opened last is Current.
  PlatformVideo* Open(PlatformRenderer* renderer, AudioNode* audio, const char* name, bool loop);
  // Ends playback and frees every movie resource.
  void Close();
  // Waits for the movie's clock, decodes (skipping late frames) and advances; 0.
  u32 Update(f32 dt);
  // Draws the newest decoded frame; nothing before the first; 0.
  u32 Render();
  // A movie is open and (its current frame is below its last, or it loops).
  bool IsPlaying() const;
  // The current frame number (from 1), 0 without a movie.
  u32 GetFrame() const;
  // Whole frames per second, 30 without a movie.
  f32 GetFrameRate() const;
  // The gain of the movie's sound, 0 to 1; it lasts for the movies this player opens later. 1 until
  // set.
  void SetVolume(f32 volume);
  f32 GetVolume() const { return m_Volume; }
  // Around a reset of the device: the drawing textures are released and made again (the next decoded
  // frame fills them).
  void ReleaseTextures();
  void RestoreTextures();

  static PlatformVideo* Current;

 private:
  PlatformRenderer* m_Renderer = nullptr;
  u8 m_Loop = 0;
  MovieDecoder* m_Movie = nullptr;
  VideoTextureSet m_Textures;
  u8 m_ShadersMade = 0;
  u8 m_TexturesMade = 0;
  u8 m_HasFrame = 0;
  u32 m_UploadedSerial = 0;  // the decoder's picture the textures hold
  f32 m_Volume = 1.0f;
  // Hashes of parts of the picture the textures hold (for a retained frame), by the part's window
  // rectangle, worked out once per picture.
  u64 PartHash(const f32 part[4], f32 x, f32 y, f32 scaleX, f32 scaleY);
  std::unordered_map<u64, u64> m_PartHashes;
  u32 m_PartHashSerial = 0;
};
