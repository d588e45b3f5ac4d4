// One animation instance: the loaded data of an animation asset (images with their textures, the
// clip table, tracks, keyframes and clip names), shared between a template and its clones, and each
// clip's own playback state (frame, time, playing, loop, visible). Reads "AnimFiles\<name>.baf" and
// its clip-settings text, advances clips by time and draws them through the renderer.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Core/Math.h"
#include "Core/Memory.h"
#include "Core/Platform/ShaderIds.h"
#include "Core/Types.h"

class PlatformRenderer;
class PlatformVertexBuffer;
struct PlatformTexture;

// A keyframe: from its start frame until the next key's, the track shows `character` placed by
// `placement` (world units, y up; already converted from the file).
struct FlashKey {
  u16 startFrame = 0;
  u16 character = 0;   // 0 nothing, a valid clip id a nested clip, otherwise an image id
  u8 placementKind = 0;  // 0 inherit the parent's placement, 1 full matrix, 2 translation only
  u32 colour = 0xFFFFFFFF;  // renderer colour layout; 0xFFFFFFFF inherits the parent's colour
  Matrix placement;
};

struct FlashTrack {
  u16 keyCount = 0;
  const FlashKey* keys = nullptr;  // owned by the loaded data, shared by every instance
};

struct FlashImage {
  PlatformTexture* texture = nullptr;  // null when none could be made
  u32 id = 0;
  i32 xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // file units
};

struct FlashClipName {
  i32 id = 0;
  std::string name;  // at most 64 characters
};

// The clip table entry: what the file says of the clip (shared) and its playback state (per instance).
struct FlashClipInfo {
  u16 id = 0;  // equals the entry's index for a valid clip; entries without a record keep 0
  u16 frameCount = 0;
  u16 trackCount = 0;
  u32 layer = 0;  // 4 marks an attachment clip
  u32 firstTrack = 0;  // index into the shared track array
};

struct FlashClipState {
  u16 currentFrame = 0;
  bool playing = false;
  bool loop = false;
  bool advanced = false;  // advanced in the current tick
  bool visible = true;
  f32 time = 0;  // seconds into the clip
};

// The part of a loaded animation that a template shares with its clones. The last instance to let
// go of it releases the textures and an own vertex buffer through the renderer.
struct FlashData {
  PlatformRenderer* renderer = nullptr;
  PlatformVertexBuffer* ownBuffer = nullptr;
  std::vector<FlashImage> images;
  std::vector<FlashClipInfo> clips;
  std::vector<FlashTrack> tracks;
  std::vector<FlashKey> keys;
  std::vector<FlashClipName> names;
  f32 frameRect[4] = {0, 0, 0, 0};  // x min, x max, y min, y max (file units)
  f32 frameRate = 0;

  FlashData() = default;
  FlashData(const FlashData&) = delete;
  FlashData& operator=(const FlashData&) = delete;
  ~FlashData();
};

class FlashObject : public HeapObject {
 public:
  static constexpr u32 kFlashSprite = kShaderFlashSprite;  // the shader pieces draw with
  static constexpr u32 kQuadStride = 20;     // x, y, z, u, v
  static constexpr u32 kMaxNesting = 64;     // deeper nesting (or a clip that shows itself) is cut off
  static constexpr u32 kMaxClipVisits = 65536;  // clips one Draw walks at most

  // Empty and unloaded. vertexCount 0 draws with SharedQuad (made on first use); above 0 with the
  // FlashSprite shader the object gets an own buffer of that many vertices for its owner to fill.
  FlashObject(PlatformRenderer* renderer, u32 shader, u32 vertexCount);
  // A clone: shares the template's loaded data and copies its clip states.
  FlashObject(const FlashObject& copy);
  FlashObject& operator=(const FlashObject&) = delete;
  ~FlashObject();

  // Reads "AnimFiles\<name>.baf" and its settings text. True when the file was read, inflated and
  // well formed; false otherwise (nothing logged for a missing file; a line naming the file for any
  // other failure). A settings text that does not read as settings logs a line naming it.
  [[nodiscard]] bool Load(const char* name);
  // Builds the tables from inflated data and applies the settings text (text may be null). False,
  // with the object left as it was, when a count, offset or size does not fit the data. What of the
  // text does not read as settings (records naming no clip, unknown words, bytes that are no text)
  // goes to settingsProblem when given, empty when all of it reads.
  [[nodiscard]] bool Parse(const u8* data, u32 size, const char* text, u32 textSize,
                           std::string* settingsProblem = nullptr);

  // Clip operations; every one ignores an invalid id (an unbound -1 included).
  i32 FindClip(const char* name) const;
  void SetClipFrame(i32 id, u32 frame);
  u32 GetClipFrame(i32 id) const;
  u32 GetClipFrameCount(i32 id) const;
  bool IsClipAtLastFrame(i32 id) const;
  void SetClipPlaying(i32 id, bool playing, bool loop);
  bool IsClipPlaying(i32 id) const;
  bool IsClipLooping(i32 id) const;
  void SetClipVisible(i32 id, bool visible);
  bool IsClipVisible(i32 id) const;
  void ShowOnlyTrack(i32 id, i32 track);
  void ShowAllTracks();
  void ResetClips();
  // The key in effect at the frame: the last whose start frame is at or below it, else the first;
  // null for a track without keys.
  static const FlashKey* FindKeyframe(const FlashTrack* track, u32 frame);
  PlatformTexture* GetTrackImage(i32 id, i32 track, u32 frame) const;
  // Puts `texture` in place of the image the key shows (for every instance of the template) and
  // returns the previous one; null and no change when the key shows no image.
  PlatformTexture* SetTrackImage(i32 id, i32 track, u32 frame, PlatformTexture* texture);

  // 1 when not loaded, else 0 after advancing the root clip and the clips it shows.
  u32 Advance(f32 dt);
  // 1 when not loaded (nothing drawn), else 0. placement 1 applies the whole world matrix, 2 only its
  // translation, 0 none; mirroring forces 1.
  u32 Draw(const Matrix& world, const Matrix& projection, bool mirror, f32 depth, u32 colour, u32 colourMode,
           u32 layer, u32 placement);

  bool IsLoaded() const { return m_Loaded; }
  bool IsClone() const { return m_Clone; }
  bool IsValidClip(i32 id) const;
  f32 GetFrameRate() const { return m_Data ? m_Data->frameRate : 0; }
  u32 GetClipCount() const { return u32(m_Clips.size()); }
  u32 GetImageCount() const { return m_Data ? u32(m_Data->images.size()) : 0; }
  const FlashImage* GetImage(u32 index) const;
  const FlashClipInfo* GetClipInfo(i32 id) const;
  const FlashTrack* GetTrack(i32 id, i32 track) const;
  const std::vector<FlashClipName>* GetNames() const { return m_Data ? &m_Data->names : nullptr; }
  const f32* GetFrameRect() const { return m_Data ? m_Data->frameRect : nullptr; }
  PlatformVertexBuffer* GetVertexBuffer() const { return m_VertexBuffer; }

  // SharedQuad is made once per renderer; a test that ends its renderer releases it first so the
  // next renderer gets its own.
  static void ReleaseSharedQuad();

 private:
  struct DrawPass;
  void AdvanceClip(u32 id, f32 dt, u32 nesting);
  void DrawClip(DrawPass& pass, u32 id, const Matrix& parent, u32 composition, u32 colour, bool drawImages,
                u32 nesting);
  // Applies the records it can; returns what did not read (empty when all of it did).
  std::string ApplySettings(const char* text, u32 size);
  const FlashKey* KeyAt(i32 id, i32 track, u32 frame) const;
  FlashImage* FindImage(u32 character) const;

  PlatformVertexBuffer* m_VertexBuffer = nullptr;
  bool m_Clone = false;
  PlatformRenderer* m_Renderer = nullptr;
  u32 m_Shader = 0;
  u32 m_VertexCount = 0;
  bool m_Loaded = false;
  std::shared_ptr<FlashData> m_Data;
  std::vector<FlashClipState> m_Clips;
  bool m_DrawAllTracks = true;
  i32 m_IsolatedClip = -1;
  i32 m_IsolatedTrack = -1;
};

// The 6-vertex unit quad every image is drawn with: (-1..1) square, v growing downward.
extern PlatformVertexBuffer* SharedQuad;
extern const Matrix MirrorMatrix;  // diag(-1, 1, -1, 1)
// Depth of the next image quad and its change per quad (-20, or +20 when mirrored).
extern f32 DepthCursor;
extern f32 DepthStep;
// The placement of the last attachment clip (layer 4) met while drawing, for its owner to place riders.
extern Matrix AttachMatrix;

// The clip-settings texts gathered in one file, "txtfiles.pak" (big-endian).
class TextFilePack : public HeapObject {
 public:
  TextFilePack() = default;
  ~TextFilePack() { Close(); }
  TextFilePack(const TextFilePack&) = delete;
  TextFilePack& operator=(const TextFilePack&) = delete;

  // 0 on success; non-zero when the file cannot be read or its entries do not fit it.
  [[nodiscard]] u32 Open(const char* fileName);
  void Close();
  // 0 found (data points into the pack), 1 not found. The name is upper-cased (first 64 characters)
  // and compared with each entry's name, at most 64 bytes.
  u32 Find(const char* name, const char** data, u32* size) const;
  bool IsOpen() const { return m_Data != nullptr; }

 private:
  u8* m_Data = nullptr;
  u32 m_Size = 0;
};

// The loader thread's pack for one loading run: null when closed or when the file could not be read.
extern TextFilePack* g_TextFilePack;
void OpenTextFilePack();
void CloseTextFilePack();
