#include "Core/Platform/PlatformVideo.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "Core/Log.h"
#include "Core/Platform/GLRenderDevice.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/VideoDecoder.h"
#include "Nodes/AudioNode.h"

PlatformVideo* PlatformVideo::Current = nullptr;

namespace {
// The movie formats that can be played here, tried in this order under the movie's base name.
const char* const kPlayableEndings[] = {".webm", ".ogv"};

bool EndsWith(const std::string& s, const char* ending) {
  size_t n = std::strlen(ending);
  return s.size() >= n && s.compare(s.size() - n, n, ending) == 0;
}

std::optional<std::filesystem::path> VideoPath(const std::string& name) {
  std::u16string wide = u"Video\\";
  for (char c : name) wide += char16_t(static_cast<unsigned char>(c));
  return PlatformFileIO::DataPath(wide.c_str());
}

// The game's name of a data folder's movie file, as its log lines show it.
std::string GameVideoPath(const std::string& name) { return "GameData\\Video\\" + name; }

// The file that stands for the movie: the name itself when it has a playable ending, else the first
// playable file under its base name. When there is none, *failure says which file failed and why
// (or that no file stands for the movie).
MovieDecoder* OpenMovieFile(const std::string& name, PlatformAudio* engine, std::string* failure) {
  auto tryFile = [&](const std::string& file, std::string* why) -> MovieDecoder* {
    std::optional<std::filesystem::path> path = VideoPath(file);
    if (!path) {
      *why = "not a name of the data folder";
      return nullptr;
    }
    return MovieDecoder::Open(*path, engine, why);
  };
  for (const char* ending : kPlayableEndings)
    if (EndsWith(name, ending)) {
      std::string why;
      if (MovieDecoder* movie = tryFile(name, &why)) return movie;
      *failure = GameVideoPath(name) + " (" + why + ")";
      return nullptr;
    }
  std::string base = name;
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && base.find_first_of("\\/", dot) == std::string::npos) base.resize(dot);
  std::string tried, unplayable;
  for (const char* ending : kPlayableEndings) {
    std::string why;
    if (MovieDecoder* movie = tryFile(base + ending, &why)) return movie;
    // The first file that is there but cannot be played is the one to name.
    if (why != PlatformFileIO::kReadNotFound && unplayable.empty()) unplayable = GameVideoPath(base + ending) + " (" + why + ")";
    tried += tried.empty() ? "" : " nor ";
    tried += GameVideoPath(base + ending);
  }
  *failure = !unplayable.empty() ? unplayable : GameVideoPath(name) + " (neither " + tried + " is there)";
  return nullptr;
}

// OpenGL objects can be made and freed only while the renderer's context is current.
bool HasGLContext(PlatformRenderer* renderer) {
  return renderer && dynamic_cast<GLRenderDevice*>(renderer->Device()) != nullptr && SDL_GL_GetCurrentContext() != nullptr;
}
}  // namespace

PlatformVideo::~PlatformVideo() { Close(); }

PlatformVideo* PlatformVideo::Open(PlatformRenderer* renderer, AudioNode* audio, const char* name, bool loop) {
  if (m_Movie || m_ShadersMade || m_TexturesMade) Close();
  m_Renderer = renderer;
  m_Loop = loop ? 1 : 0;
  m_Movie = nullptr;
  m_ShadersMade = m_TexturesMade = m_HasFrame = 0;
  m_UploadedSerial = 0;
  m_Textures = VideoTextureSet();

  PlatformAudio* engine = audio ? audio->GetXAudio2() : nullptr;
  std::string failure = GameVideoPath(name ? name : "") + " (no name)";
  if (name && *name) m_Movie = OpenMovieFile(name, engine, &failure);
  if (m_Movie) m_Movie->SetVolume(m_Volume);
  if (!m_Movie) {
    LogError("Failed to load video %s\n", failure.c_str());
  } else if (!HasGLContext(renderer) || !VideoTextures::CreateShaders()) {
    // Without its programs the movie cannot be drawn: it ends at once, like a missing file.
    LogError("Failed to Create Bink shaders\n");
    delete m_Movie;
    m_Movie = nullptr;
  } else {
    m_ShadersMade = 1;
    if (!VideoTextures::CreateTextures(&m_Textures, m_Movie->Width(), m_Movie->Height(), m_Movie->HasAlpha())) {
      LogError("Failed to Create Bink textures\n");
      delete m_Movie;
      m_Movie = nullptr;
    } else {
      m_TexturesMade = 1;
    }
  }
  Current = this;
  return this;
}

void PlatformVideo::Close() {
  if (Current == this) Current = nullptr;
  bool gl = HasGLContext(m_Renderer);
  if (m_TexturesMade) {
    if (gl) VideoTextures::FreeTextures(&m_Textures);
    m_TexturesMade = 0;
  }
  if (m_ShadersMade) {
    if (gl) VideoTextures::FreeShaders();
    m_ShadersMade = 0;
  }
  if (m_Movie) {
    delete m_Movie;
    m_Movie = nullptr;
  }
  m_HasFrame = 0;
}

u32 PlatformVideo::Update(f32) {
  if (!m_Movie || !m_Renderer || m_Renderer->IsDeviceLost()) return 0;
  if (m_Movie->Wait()) return 0;
  RenderDevice* device = m_Renderer->Device();
  if (!device || device->TestCooperativeLevel() != DeviceStatus::Ok) return 0;

  auto mayAdvance = [this] { return m_Movie->CurrentFrame() < m_Movie->FrameCount() || m_Loop; };
  m_Movie->DoFrame();
  // Late frames are decoded and passed over until the one that is due (at most one movie's length).
  for (u32 skipped = 0; mayAdvance() && m_Movie->ShouldSkip() && skipped < m_Movie->FrameCount(); ++skipped) {
    m_Movie->NextFrame();
    m_Movie->DoFrame();
  }
  if (m_TexturesMade && m_Movie->HasPicture() && m_Movie->PictureSerial() != m_UploadedSerial) {
    VideoTextures::Upload(&m_Textures, m_Movie->Planes(), m_Movie->Flags());
    m_UploadedSerial = m_Movie->PictureSerial();
  }
  if (mayAdvance()) m_Movie->NextFrame();
  if (m_Movie->HasPicture()) m_HasFrame = 1;
  return 0;
}

u32 PlatformVideo::Render() {
  if (!m_Movie || !m_HasFrame || !m_TexturesMade || !m_Renderer || m_Renderer->IsDeviceLost()) return 0;
  RenderDevice* device = m_Renderer->Device();
  if (!device || device->TestCooperativeLevel() != DeviceStatus::Ok) return 0;
  // The movie's draw changes programs behind the renderer's back: its next SetShader binds again.
  m_Renderer->SetShader(0);
  f32 x = 0, y = 0, widthFraction = 1, heightFraction = 1;
  m_Renderer->GetViewRectangle(&x, &y, &widthFraction, &heightFraction);
  const f32 scaleX = m_Renderer->GetHorizontalScale(), scaleY = m_Renderer->GetVerticalScale();
  const u32 width = m_Movie->Width(), height = m_Movie->Height(), flags = m_Movie->Flags();
  // The picture is the one uploaded last; the device draws it in its place among the frame's drawing.
  const f32 rect[4] = {x, y, f32(width) * scaleX, f32(height) * scaleY};
  u64 hash = 0;
  for (const f32 v : {x, y, scaleX, scaleY}) {
    u32 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    hash = hash * 0x100000001B3ull ^ bits;
  }
  hash = hash * 0x100000001B3ull ^ (u64(width) << 40 | u64(height) << 20 | flags);
  hash = hash * 0x100000001B3ull ^ reinterpret_cast<uintptr_t>(this);
  const VideoTextureSet* textures = &m_Textures;
  // The picture's serial is left out of the hash: each part's own hash tells whether it changed.
  m_Renderer->DrawExternal(
      hash, rect,
      [textures, width, height, x, y, scaleX, scaleY, flags] {
        VideoTextures::Draw(*textures, width, height, x, y, scaleX, scaleY, 1.0f, false, flags);
      },
      [this, x, y, scaleX, scaleY](const f32 part[4]) { return PartHash(part, x, y, scaleX, scaleY); });
  return 0;
}

// The bytes of the planes the part of the window shows (with two texels about it for the filtering
// that reads neighbours), as the textures hold them: the decoder's planes are the uploaded picture's.
u64 PlatformVideo::PartHash(const f32 part[4], f32 x, f32 y, f32 scaleX, f32 scaleY) {
  if (m_PartHashSerial != m_UploadedSerial) {
    m_PartHashes.clear();
    m_PartHashSerial = m_UploadedSerial;
  }
  const u64 key = (u64(u32(part[0])) << 48) ^ (u64(u32(part[1])) << 32) ^ (u64(u32(part[2])) << 16) ^ u64(u32(part[3]));
  auto found = m_PartHashes.find(key);
  if (found != m_PartHashes.end()) return found->second;
  u64 h = 0xCBF29CE484222325ull;
  const MoviePlanes& planes = m_Movie ? m_Movie->Planes() : MoviePlanes{};
  if (scaleX > 0 && scaleY > 0) {
    const f64 mx0 = (part[0] - x) / scaleX, mx1 = (part[0] + part[2] - x) / scaleX;
    const f64 my0 = (part[1] - y) / scaleY, my1 = (part[1] + part[3] - y) / scaleY;
    for (int p = 0; p < 4; ++p) {
      if (!planes.data[p] || !planes.width[p] || !planes.height[p] || !m_Movie->Width() || !m_Movie->Height()) continue;
      // The plane's texels per movie pixel (chroma planes are half the size).
      const f64 kx = f64(planes.width[p]) / m_Movie->Width(), ky = f64(planes.height[p]) / m_Movie->Height();
      const i64 x0 = std::max<i64>(0, i64(std::floor(mx0 * kx)) - 2);
      const i64 x1 = std::min<i64>(planes.width[p], i64(std::ceil(mx1 * kx)) + 2);
      const i64 y0 = std::max<i64>(0, i64(std::floor(my0 * ky)) - 2);
      const i64 y1 = std::min<i64>(planes.height[p], i64(std::ceil(my1 * ky)) + 2);
      // Eight bytes at a time (the last word of a row padded with zeros), then the row's length.
      for (i64 row = y0; row < y1; ++row) {
        const u8* line = planes.data[p] + size_t(row) * planes.pitch[p];
        for (i64 col = x0; col < x1; col += 8) {
          u64 word = 0;
          std::memcpy(&word, line + col, size_t(std::min<i64>(8, x1 - col)));
          h = (h ^ word) * 0x100000001B3ull;
          h ^= h >> 29;
        }
        h = (h ^ u64(x1 - x0)) * 0x100000001B3ull;
      }
      h = (h ^ u64(p)) * 0x100000001B3ull;
    }
  }
  m_PartHashes.emplace(key, h);
  return h;
}

bool PlatformVideo::IsPlaying() const {
  return m_Movie && (m_Movie->CurrentFrame() < m_Movie->FrameCount() || m_Loop);
}

u32 PlatformVideo::GetFrame() const { return m_Movie ? m_Movie->CurrentFrame() : 0; }

f32 PlatformVideo::GetFrameRate() const { return m_Movie ? f32(m_Movie->FrameRate()) : 30.0f; }

void PlatformVideo::SetVolume(f32 volume) {
  m_Volume = std::clamp(volume, 0.0f, 1.0f);
  if (m_Movie) m_Movie->SetVolume(m_Volume);
}

void PlatformVideo::ReleaseTextures() {
  if (!m_Movie || !m_TexturesMade) return;
  if (HasGLContext(m_Renderer)) VideoTextures::FreeTextures(&m_Textures);
  m_TexturesMade = 0;
}

void PlatformVideo::RestoreTextures() {
  if (!m_Movie || m_TexturesMade || !HasGLContext(m_Renderer)) return;
  if (!VideoTextures::CreateTextures(&m_Textures, m_Movie->Width(), m_Movie->Height(), m_Movie->HasAlpha())) {
    // The movie runs on without a picture; the next restore tries again.
    LogError("Failed to restore the movie's textures\n");
    return;
  }
  m_TexturesMade = 1;
  // The picture last decoded is shown again until the next one comes.
  if (m_Movie->HasPicture()) {
    VideoTextures::Upload(&m_Textures, m_Movie->Planes(), m_Movie->Flags());
    m_UploadedSerial = m_Movie->PictureSerial();
  }
}
