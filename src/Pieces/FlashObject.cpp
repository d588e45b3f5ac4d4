/*
 * Loads compressed animations made of nested clips, then plays and draws them. Load inflates a
 * file, Parse checks its records and turns them into a FlashData, and ApplySettings gives the
 * named clips their starting play and loop flags. Copies share the FlashData, textures included,
 * but keep clip states of their own, so each copy plays at its own pace. Advance and Draw both
 * start at clip 0 and descend through the keys current in each clip. The quad, depth cursor,
 * attach matrix and text pack are globals shared by all objects.
 */
#include "Pieces/FlashObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Core/FlashFormat.h"
#include "Core/Log.h"
#include "Core/Platform/PlatformCompression.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Core/Platform/PlatformRenderer.h"

namespace F = FlashFormat;

// One quad serves the objects constructed with a vertex count of 0. They keep a plain pointer to
// it and do not own it.
PlatformVertexBuffer* SharedQuad = nullptr;
const Matrix MirrorMatrix(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
// Depth of the next image. Draw sets it and DepthStep anew, and DrawClip moves it on after each
// image, so between draws it holds the depth just past the last one.
f32 DepthCursor = 0;
f32 DepthStep = -20;
// Written by DrawClip on meeting a clip of the attach layer. A draw that meets none leaves the
// value of an earlier draw, perhaps another object's, so read it right after the draw it belongs
// to.
Matrix AttachMatrix;
TextFilePack* g_TextFilePack = nullptr;

namespace {

// The renderer SharedQuad was made with.
PlatformRenderer* g_SharedQuadOwner = nullptr;

// Deflate makes at most 1032 bytes of each compressed byte; with room for the stream's own header,
// no undamaged animation file says its data inflates to more.
constexpr u64 kMaxInflateRatio = 1032;
// With the ratio above, 100 compressed bytes may claim at most 100 x 1032 + 1024 = 104224 inflated
// bytes.
constexpr u64 kInflateSlack = 1024;

// Two triangles, each vertex being x, y, z, u, v. The corners lie at -1 and 1, so DrawClip scales
// by half an image's size; v is 1 at the bottom edge because texture rows run downward.
const f32 kQuad[6][5] = {
    {-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1},
};

// Adds the translation row only; the scale and rotation of m stay as they were.
void AddTranslation(Matrix& m, const Matrix& from) {
  m.m[3][0] += from.m[3][0];
  m.m[3][1] += from.m[3][1];
  m.m[3][2] += from.m[3][2];
}

// (key byte x inherited byte) >> 8 for each of the four bytes.
u32 ModulateColour(u32 key, u32 inherited) {
  // Dividing by 256 and not 255 makes full times full 254: (255 x 255) >> 8. Each further
  // modulating level can therefore darken a colour slightly.
  u32 out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= ((((key >> shift) & 255) * ((inherited >> shift) & 255)) >> 8) << shift;
  return out;
}

bool IsSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Tests a prefix, not a whole word, and fails when the text ends before the word does. "on" thus
// matches "once" as well.
bool StartsWith(const char* p, const char* end, const char* word) {
  for (; *word; ++word, ++p)
    if (p >= end || *p != *word) return false;
  return true;
}

}  // namespace

FlashData::~FlashData() {
  // Runs when the last object sharing the data goes. The renderer must still exist then, because
  // it releases the textures and the own buffer; the shared quad is left to ReleaseSharedQuad.
  if (!renderer) return;
  for (FlashImage& image : images)
    if (image.texture) renderer->ReleaseTexture(image.texture);
  if (ownBuffer) renderer->ReleaseVertexBuffer(ownBuffer);
}

// ---------------------------------------------------------------------------------------------
// Construction

FlashObject::FlashObject(PlatformRenderer* renderer, u32 shader, u32 vertexCount)
    : m_Renderer(renderer), m_Shader(shader), m_VertexCount(vertexCount) {
  // The data exists before anything is loaded so that it can own the vertex buffer made below;
  // Parse later hands that buffer on to the loaded data.
  m_Data = std::make_shared<FlashData>();
  m_Data->renderer = renderer;
  if (!renderer) return;
  if (vertexCount == 0) {
    // A quad can be used only with the renderer that made it. When creation fails the pointer
    // stays null and the next object constructed tries again.
    if (!SharedQuad || g_SharedQuadOwner != renderer) {
      SharedQuad = renderer->CreateVertexBuffer(6, kQuadStride);
      g_SharedQuadOwner = SharedQuad ? renderer : nullptr;
      void* data = nullptr;
      if (SharedQuad && renderer->LockVertexBuffer(SharedQuad, &data)) {
        std::memcpy(data, kQuad, sizeof kQuad);
        renderer->UnlockVertexBuffer(SharedQuad);
      }
    }
    m_VertexBuffer = SharedQuad;
  } else if (shader == kFlashSprite) {
    // Only space is made here; nothing in this constructor fills the buffer. Its owner is the data
    // and not the object, so copies can go on using it after the original is gone.
    m_Data->ownBuffer = renderer->CreateVertexBuffer(vertexCount, kQuadStride);
    m_VertexBuffer = m_Data->ownBuffer;
  }
}

// The copy starts with the source's present clip states, frames and flags included, and the two
// diverge from there. Sharing m_Data keeps an own vertex buffer alive for both, and m_Clone makes
// Parse refuse to load into the copy.
FlashObject::FlashObject(const FlashObject& copy)
    : m_VertexBuffer(copy.m_VertexBuffer),
      m_Clone(true),
      m_Renderer(copy.m_Renderer),
      m_Shader(copy.m_Shader),
      m_VertexCount(copy.m_VertexCount),
      m_Loaded(copy.m_Loaded),
      m_Data(copy.m_Data),
      m_Clips(copy.m_Clips),
      m_DrawAllTracks(copy.m_DrawAllTracks),
      m_IsolatedClip(copy.m_IsolatedClip),
      m_IsolatedTrack(copy.m_IsolatedTrack) {}

FlashObject::~FlashObject() = default;

// Objects made with the shared quad still hold its pointer afterwards, so call this only when none
// of them will draw again. The renderer that made the quad must still exist.
void FlashObject::ReleaseSharedQuad() {
  if (SharedQuad && g_SharedQuadOwner) g_SharedQuadOwner->ReleaseVertexBuffer(SharedQuad);
  SharedQuad = nullptr;
  g_SharedQuadOwner = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Loading

bool FlashObject::Load(const char* name) {
  char path[1000];
  // snprintf returns the length it wanted to write, so a result of at least the buffer size means
  // the path was cut; a cut path could name a different file.
  if (std::snprintf(path, sizeof path, "AnimFiles\\%s.baf", name) >= int(sizeof path)) return false;
  void* file = nullptr;
  u32 fileSize = 0;
  if (PlatformFileIO::ReadWholeFileA(path, &file, &fileSize, u32(MemTag::FlashObject)) != 0) {
    // A missing file is the caller's to tell (some animations are looked for without being needed);
    // one that is there but cannot be read (empty, a folder, not readable) is a damaged data set.
    if (!PlatformFileIO::LastReadWasNotFound())
      LogError("Animation file %s could not be read: %s\n", path, PlatformFileIO::LastReadFailure().c_str());
    return false;
  }
  const u8* bytes = static_cast<const u8*>(file);
  if (fileSize <= F::kFilePrefixSize) {
    LogError("Unsuccessful inflate of %s: the animation file %s is damaged (%u bytes, too short for its data)\n",
             name, path, fileSize);
    PlatformFileIO::FreeFileData(file);
    return false;
  }
  // The stored size of the inflated data is checked against what the compressed bytes can hold
  // before anything is allocated: a damaged size field must not ask for gigabytes.
  u32 inflatedSize = F::ReadU32(bytes);
  // Worked out in 64 bits, since the product passes 32 bits once the compressed data exceeds about
  // 4 MB.
  const u64 largestInflate = u64(fileSize - F::kFilePrefixSize) * kMaxInflateRatio + kInflateSlack;
  if (inflatedSize == 0 || inflatedSize > largestInflate) {
    LogError("Unsuccessful inflate of %s: the animation file %s is damaged (its data is said to inflate to %u bytes "
             "from %u)\n",
             name, path, inflatedSize, fileSize - F::kFilePrefixSize);
    PlatformFileIO::FreeFileData(file);
    return false;
  }
  u8* inflated = static_cast<u8*>(MemAlloc(inflatedSize));
  if (!inflated) {
    LogError("Could not allocate buffer for %s\n", name);
    PlatformFileIO::FreeFileData(file);
    return false;
  }
  // Goes in as the room available and comes back as the number of bytes produced, which may be
  // fewer than the file stated.
  u32 length = inflatedSize;
  u32 result = PlatformCompression::Uncompress(bytes + F::kFilePrefixSize, fileSize - F::kFilePrefixSize, inflated,
                                               &length);
  PlatformFileIO::FreeFileData(file);
  if (result != 0) {
    LogError("Unsuccessful inflate of %s\n", name);
    MemFree(inflated);
    return false;
  }

  // The settings text: from the pack while it is open, else the separate file.
  const char* text = nullptr;
  u32 textSize = 0;
  void* looseText = nullptr;
  // An open pack is the only source: a name it lacks is not looked for as a separate file, and the
  // clips keep their default states.
  if (g_TextFilePack) {
    char textName[1000];
    if (std::snprintf(textName, sizeof textName, "%s.txt", name) < int(sizeof textName))
      g_TextFilePack->Find(textName, &text, &textSize);
  } else {
    char textPath[1000];
    if (std::snprintf(textPath, sizeof textPath, "AnimFiles\\%s.txt", name) < int(sizeof textPath) &&
        PlatformFileIO::ReadWholeFileA(textPath, &looseText, &textSize, u32(MemTag::FlashObject)) == 0)
      text = static_cast<const char*>(looseText);
  }
  // An empty text counts as no text, so ApplySettings is not run on it.
  if (textSize == 0) text = nullptr;

  // Only the bytes the stream really produced are parsed.
  std::string settingsProblem;
  // Damaged settings do not fail the load. They are reported through settingsProblem, while parsed
  // speaks for the animation data alone.
  bool parsed = Parse(inflated, length, text, text ? textSize : 0, &settingsProblem);
  if (!parsed) LogError("Malformed animation file %s\n", name);
  if (parsed && !settingsProblem.empty())
    LogError("The clip settings %s%s.txt%s of %s are damaged: %s\n", g_TextFilePack ? "" : "AnimFiles\\", name,
             g_TextFilePack ? " in the text pack" : "", path, settingsProblem.c_str());
  if (parsed && g_TextFilePack && !text)
    LogDebug("The text pack holds no clip settings for %s; its clips start stopped\n", name);
  if (looseText) PlatformFileIO::FreeFileData(looseText);
  MemFree(inflated);
  return parsed;
}

// Works in two passes: the first checks each offset and count against size, the second builds a
// new FlashData beside the present one. The swap comes after the last check, so a false return
// leaves the object with the data and clip states it had.
bool FlashObject::Parse(const u8* data, u32 size, const char* text, u32 textSize, std::string* settingsProblem) {
  // A clone plays its template's data; only an object of its own loads.
  if (m_Clone || !data || size < F::kHeaderSize) return false;
  const u32 imageCount = F::ReadU16(data + F::kHeaderImageCount);
  const u32 clipCount = F::ReadU16(data + F::kHeaderClipCount);
  const u32 nameCount = F::ReadU16(data + F::kHeaderNameCount);
  const u32 imageOffset = F::ReadU32(data + F::kHeaderImageOffset);
  const u32 clipOffset = F::ReadU32(data + F::kHeaderClipOffset);
  const u32 nameOffset = F::ReadU32(data + F::kHeaderNameOffset);
  if (!F::InRange(size, imageOffset, imageCount, F::kImageSize) || !F::InRange(size, clipOffset, clipCount, F::kClipSize) ||
      !F::InRange(size, nameOffset, nameCount, F::kNameEntrySize))
    return false;

  auto d = std::make_shared<FlashData>();
  d->frameRect[0] = f32(F::ReadI32(data + F::kHeaderFrameXMin));
  d->frameRect[1] = f32(F::ReadI32(data + F::kHeaderFrameXMax));
  d->frameRect[2] = f32(F::ReadI32(data + F::kHeaderFrameYMin));
  d->frameRect[3] = f32(F::ReadI32(data + F::kHeaderFrameYMax));
  d->frameRate = F::ReadF32(data + F::kHeaderFrameRate);
  // Times and frames are derived through the rate; one that is not a positive number has no meaning.
  if (!(d->frameRate > 0) || !std::isfinite(d->frameRate)) return false;
  // Half the frame's width and height in file units, used to move the root clip's origin to the
  // centre. For a frame from 0 to 640, a root key at x 320 ends up at 0.
  const f32 hw = (d->frameRect[1] - d->frameRect[0]) / 2, hh = (d->frameRect[3] - d->frameRect[2]) / 2;

  // Check every record before anything is built, so a malformed file makes no textures at all.
  u64 keyTotal = 0, trackTotal = 0;
  // The clip table is indexed by id, so the highest id sets its size: ids 0 and 3 make four
  // entries. Without clips one entry is still made, because Advance and Draw use entry 0
  // unchecked.
  u32 highestId = 0;
  for (u32 c = 0; c < clipCount; ++c) {
    const u8* rec = data + clipOffset + c * F::kClipSize;
    const u32 trackCount = F::ReadU16(rec + F::kClipTrackCount), trackOffset = F::ReadU32(rec + F::kClipTrackOffset);
    if (!F::InRange(size, trackOffset, trackCount, F::kTrackSize)) return false;
    highestId = std::max<u32>(highestId, F::ReadU16(rec + F::kClipId));
    // Records may overlap, but never more of them than the data could hold side by side: that bounds
    // the work and the memory a small file can ask for.
    trackTotal += trackCount;
    if (trackTotal > size / F::kTrackSize) return false;
    for (u32 t = 0; t < trackCount; ++t) {
      const u8* tr = data + trackOffset + t * F::kTrackSize;
      const u32 keyCount = F::ReadU16(tr + F::kTrackKeyCount), keyOffset = F::ReadU32(tr + F::kTrackKeyOffset);
      if (!F::InRange(size, keyOffset, keyCount, F::kKeySize)) return false;
      keyTotal += keyCount;
      if (keyTotal > size / F::kKeySize) return false;
    }
  }
  for (u32 i = 0; i < imageCount; ++i) {
    const u8* rec = data + imageOffset + i * F::kImageSize;
    // A kind that is neither pixels nor file passes without a range check, as its data is never
    // read; the image simply gets no texture.
    const u32 kind = F::ReadU32(rec + F::kImageKind), offset = F::ReadU32(rec + F::kImageDataOffset);
    if (kind == F::kImageKindPixels) {
      // Two 32-bit sizes are multiplied in 64 bits so the product cannot wrap to a small number
      // that would pass. The comparison with size turns away huge counts before InRange scales
      // them by the pixel size.
      const u64 pixels = u64(F::ReadU32(rec + F::kImageWidth)) * F::ReadU32(rec + F::kImageHeight);
      if (pixels > size || !F::InRange(size, offset, pixels, F::kBytesPerPixel)) return false;
    } else if (kind == F::kImageKindFile) {
      if (!F::InRange(size, offset, F::ReadU32(rec + F::kImageFileSize), 1)) return false;
    }
  }

  // Clip table, tracks and keys. Key storage is reserved whole so the tracks' pointers stay put.
  d->clips.resize(clipCount ? highestId + 1 : 1);
  d->tracks.reserve(size_t(trackTotal));
  d->keys.reserve(size_t(keyTotal));
  for (u32 c = 0; c < clipCount; ++c) {
    const u8* rec = data + clipOffset + c * F::kClipSize;
    // If two records carry the same id the later one takes the entry; the tracks of the earlier
    // one stay stored but nothing refers to them.
    FlashClipInfo& clip = d->clips[F::ReadU16(rec + F::kClipId)];
    clip.id = F::ReadU16(rec + F::kClipId);
    clip.frameCount = F::ReadU16(rec + F::kClipFrameCount);
    clip.layer = F::ReadU16(rec + F::kClipLayer);
    clip.trackCount = F::ReadU16(rec + F::kClipTrackCount);
    clip.firstTrack = u32(d->tracks.size());
    const bool root = clip.id == 0;
    const u32 trackOffset = F::ReadU32(rec + F::kClipTrackOffset);
    for (u32 t = 0; t < clip.trackCount; ++t) {
      const u8* tr = data + trackOffset + t * F::kTrackSize;
      FlashTrack track;
      track.keyCount = F::ReadU16(tr + F::kTrackKeyCount);
      // The address the next push_back will fill. For a track without keys it is the start of the
      // following track's keys or the end of the storage, so keyCount must be tested before
      // reading.
      track.keys = d->keys.data() + d->keys.size();
      const u32 keyOffset = F::ReadU32(tr + F::kTrackKeyOffset);
      for (u32 k = 0; k < track.keyCount; ++k) {
        const u8* p = data + keyOffset + k * F::kKeySize;
        FlashKey key;
        key.startFrame = F::ReadU16(p + F::kKeyStartFrame);
        key.character = F::ReadU16(p + F::kKeyCharacter);
        key.placementKind = p[F::kKeyPlacement];
        key.colour = F::ReadU32(p + F::kKeyColour);
        const f32 tx = F::ReadF32(p + F::kKeyTx), ty = F::ReadF32(p + F::kKeyTy);
        // File y grows downward: y and the off-diagonal terms change sign.
        key.placement.m[0][0] = F::ReadF32(p + F::kKeyA);
        key.placement.m[0][1] = -F::ReadF32(p + F::kKeyB);
        key.placement.m[1][0] = -F::ReadF32(p + F::kKeyC);
        key.placement.m[1][1] = F::ReadF32(p + F::kKeyD);
        if (root) {
          // The root clip is centred on the frame rectangle and placed by translation only.
          key.placement.m[3][0] = (tx - hw) / F::kUnitsPerWorldUnit;
          key.placement.m[3][1] = -(ty - hh) / F::kUnitsPerWorldUnit;
          // DrawClip ignores the translation of a key that inherits its placement, so without this
          // change the centring just worked out would be lost for such root keys.
          if (key.placementKind == F::kPlaceInherit) key.placementKind = F::kPlaceTranslate;
        } else {
          key.placement.m[3][0] = tx / F::kUnitsPerWorldUnit;
          key.placement.m[3][1] = -ty / F::kUnitsPerWorldUnit;
        }
        d->keys.push_back(key);
      }
      d->tracks.push_back(track);
    }
  }

  d->names.resize(nameCount);
  for (u32 n = 0; n < nameCount; ++n) {
    const u8* rec = data + nameOffset + n * F::kNameEntrySize;
    const char* text8 = reinterpret_cast<const char*>(rec + F::kNameText);
    d->names[n].id = F::ReadI32(rec + F::kNameClipId);
    // A name that fills its field has no terminating zero, so the length is limited to the field.
    d->names[n].name.assign(text8, strnlen(text8, F::kNameLength));
  }

  // Images last: only a file that passed every check gets textures.
  d->renderer = m_Renderer;
  d->images.resize(imageCount);
  for (u32 i = 0; i < imageCount; ++i) {
    const u8* rec = data + imageOffset + i * F::kImageSize;
    FlashImage& image = d->images[i];
    image.id = F::ReadU16(rec + F::kImageId);
    image.xMin = F::ReadI32(rec + F::kImageXMin);
    image.xMax = F::ReadI32(rec + F::kImageXMax);
    image.yMin = F::ReadI32(rec + F::kImageYMin);
    image.yMax = F::ReadI32(rec + F::kImageYMax);
    const u32 kind = F::ReadU32(rec + F::kImageKind), offset = F::ReadU32(rec + F::kImageDataOffset);
    const u32 width = F::ReadU32(rec + F::kImageWidth), height = F::ReadU32(rec + F::kImageHeight);
    // Without a renderer the image keeps its id and rectangle but has no texture; clips still load
    // and advance.
    if (!m_Renderer) continue;
    // Sizes above 0xFFFF are refused because the texture stores them in 16 bits below.
    if (kind == F::kImageKindPixels && width && height && width <= 0xFFFF && height <= 0xFFFF)
      image.texture = m_Renderer->CreateTextureOnDemand(width, height, data + offset);
    else if (kind == F::kImageKindFile && F::ReadU32(rec + F::kImageFileSize))
      image.texture = m_Renderer->CreateTextureOnDemandFromMemory(data + offset, F::ReadU32(rec + F::kImageFileSize));
    if (image.texture) {
      image.texture->width = u16(width);
      image.texture->height = u16(height);
    }
  }

  // The own vertex buffer was made with the object; it moves to the new data.
  d->ownBuffer = m_Data ? m_Data->ownBuffer : nullptr;
  // The old data must let go of the buffer: its destructor would otherwise release the one
  // m_VertexBuffer still points to.
  if (m_Data) m_Data->ownBuffer = nullptr;
  m_Data = std::move(d);
  // Comes before the settings, which look names up in the new data and write into these states.
  m_Clips.assign(m_Data->clips.size(), FlashClipState{});
  m_Loaded = true;
  if (text && textSize) {
    std::string problem = ApplySettings(text, textSize);
    if (settingsProblem) *settingsProblem = std::move(problem);
  }
  return true;
}

// Reads records of three words separated by white space: clip name, on or off, loop or once. "Star
// on loop", for example, makes the clip Star play and repeat. Clips not named keep their state.
// The result is empty when all records read well, otherwise one line describing the problems.
std::string FlashObject::ApplySettings(const char* text, u32 size) {
  const char* p = text;
  const char* end = text + size;
  auto skipSpace = [&] {
    while (p < end && IsSpaceByte(*p)) ++p;
  };
  auto skipWord = [&] {
    while (p < end && !IsSpaceByte(*p)) ++p;
  };
  // What does not read as settings, for the loader's one line: bytes that are no text, records that
  // name no clip, and records whose words are none of on / off and loop / once.
  u32 records = 0, unknown = 0, badWords = 0;
  std::string firstUnknown, firstBadWords;
  bool binary = false;
  for (const char* c = text; c < end && !binary; ++c)
    binary = !IsSpaceByte(*c) && (static_cast<unsigned char>(*c) < 0x20 || static_cast<unsigned char>(*c) > 0x7E);
  // A word as the log shows it: at most 40 characters, those that are no text as '?'.
  auto word = [](const char* from, const char* to) {
    if (from == to) return std::string("(nothing)");
    std::string shown(from, size_t(std::min<ptrdiff_t>(to - from, 40)));
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    return shown;
  };
  skipSpace();
  while (p < end) {
    char name[F::kSettingsMaxName + 1];
    u32 length = 0;
    while (p < end && !IsSpaceByte(*p) && length < F::kSettingsMaxName) name[length++] = *p++;
    name[length] = 0;
    skipSpace();
    const char* playWord = p;
    // When the text ends early the missing words match nothing, so a last record holding only a
    // name leaves its clip stopped and not looping.
    const bool playing = StartsWith(p, end, "on");
    skipWord();
    const char* playEnd = p;
    skipSpace();
    const char* loopWord = p;
    const bool loop = StartsWith(p, end, "loop");
    skipWord();
    const char* loopEnd = p;
    ++records;
    const i32 id = FindClip(name);
    // The flags are set even when the words are not the expected ones; such a record is applied
    // and also counted below.
    if (IsValidClip(id)) {
      m_Clips[size_t(id)].playing = playing;
      m_Clips[size_t(id)].loop = loop;
    } else if (unknown++ == 0) {
      firstUnknown = word(name, name + length);
    }
    const std::string play = word(playWord, playEnd), repeat = word(loopWord, loopEnd);
    // Compares whole words, unlike the flags above: "online" starts the clip and is still reported
    // as a bad word.
    if ((play != "on" && play != "off") || (repeat != "loop" && repeat != "once")) {
      if (badWords++ == 0) firstBadWords = "\"" + play + " " + repeat + "\" after " + word(name, name + length);
    }
    skipSpace();
  }
  std::string problem;
  auto add = [&problem](const std::string& part) { problem += (problem.empty() ? "" : "; ") + part; };
  if (binary) add("it holds bytes that are no text");
  if (unknown)
    add(std::to_string(unknown) + " of its " + std::to_string(records) +
        " records name no clip of the animation (the first: " + firstUnknown + ")");
  if (badWords)
    add(std::to_string(badWords) + " records are not \"on\" or \"off\" then \"loop\" or \"once\" (the first: " +
        firstBadWords + ")");
  return problem;
}

// ---------------------------------------------------------------------------------------------
// Clip operations

bool FlashObject::IsValidClip(i32 id) const {
  // A table entry counts only if its stored id equals its index. This separates real clips from
  // the unused entries between ids, and lets DrawClip and AdvanceClip tell a nested clip from an
  // image.
  return id >= 0 && size_t(id) < m_Clips.size() && m_Data && size_t(id) < m_Data->clips.size() &&
         m_Data->clips[size_t(id)].id == id;
}

const FlashClipInfo* FlashObject::GetClipInfo(i32 id) const {
  return IsValidClip(id) ? &m_Data->clips[size_t(id)] : nullptr;
}

const FlashImage* FlashObject::GetImage(u32 index) const {
  return m_Data && index < m_Data->images.size() ? &m_Data->images[index] : nullptr;
}

i32 FlashObject::FindClip(const char* name) const {
  if (!m_Data || !name) return -1;
  // Reading one character past the longest stored name is enough: a longer name gets a length no
  // entry has, so it cannot match by its beginning.
  const size_t length = strnlen(name, F::kNameLength + 1);
  // The first entry with the name wins. Its id comes straight from the file and need not belong to
  // a clip, so callers check it with IsValidClip.
  for (const FlashClipName& entry : m_Data->names)
    if (entry.name.size() == length && std::memcmp(entry.name.data(), name, length) == 0) return entry.id;
  return -1;
}

void FlashObject::SetClipFrame(i32 id, u32 frame) {
  if (!IsValidClip(id)) return;
  const u32 count = m_Data->clips[size_t(id)].frameCount;
  FlashClipState& state = m_Clips[size_t(id)];
  if (count == 0) {
    state.currentFrame = 0;
    state.time = 0;
    return;
  }
  // With 10 frames, asking for frame 12 gives 2 in a looping clip and 9 in one that plays once.
  if (frame >= count) frame = state.loop ? frame % count : count - 1;
  state.currentFrame = u16(frame);
  // Time has to follow the frame, since the next Advance derives the frame from time: at 24 frames
  // a second frame 12 becomes 0.5 seconds.
  state.time = f32(frame) / m_Data->frameRate;
}

// An invalid id reads as frame 0, which a caller cannot tell from a clip standing at its start.
u32 FlashObject::GetClipFrame(i32 id) const { return IsValidClip(id) ? m_Clips[size_t(id)].currentFrame : 0; }

u32 FlashObject::GetClipFrameCount(i32 id) const { return IsValidClip(id) ? m_Data->clips[size_t(id)].frameCount : 0; }

bool FlashObject::IsClipAtLastFrame(i32 id) const {
  if (!IsValidClip(id)) return false;
  const u32 count = m_Data->clips[size_t(id)].frameCount;
  // Tells where the clip stands now, not whether it has ever finished: a looping clip answers true
  // only while on its last frame, and a clip of one frame does so from the start. Testing count
  // first keeps count - 1 from wrapping.
  return count > 0 && m_Clips[size_t(id)].currentFrame == count - 1;
}

void FlashObject::SetClipPlaying(i32 id, bool playing, bool loop) {
  if (!IsValidClip(id)) return;
  // Frame and time are left alone. A clip that ran to its end once therefore stays on its last
  // frame when set playing without loop, until it is rewound.
  m_Clips[size_t(id)].playing = playing;
  m_Clips[size_t(id)].loop = loop;
}

bool FlashObject::IsClipPlaying(i32 id) const { return IsValidClip(id) && m_Clips[size_t(id)].playing; }
bool FlashObject::IsClipLooping(i32 id) const { return IsValidClip(id) && m_Clips[size_t(id)].loop; }

void FlashObject::SetClipVisible(i32 id, bool visible) {
  // Hiding affects drawing only: DrawClip skips the clip and all it places, while AdvanceClip
  // keeps moving it.
  if (IsValidClip(id)) m_Clips[size_t(id)].visible = visible;
}

bool FlashObject::IsClipVisible(i32 id) const { return IsValidClip(id) && m_Clips[size_t(id)].visible; }

void FlashObject::ShowOnlyTrack(i32 id, i32 track) {
  // Nothing is checked here. DrawClip draws no images if the clip is not reached or has no such
  // track.
  m_DrawAllTracks = false;
  m_IsolatedClip = id;
  m_IsolatedTrack = track;
}

void FlashObject::ShowAllTracks() {
  m_DrawAllTracks = true;
  m_IsolatedClip = -1;
  m_IsolatedTrack = -1;
}

void FlashObject::ResetClips() {
  // Rewinds each clip but keeps its playing, loop and visible flags.
  for (FlashClipState& state : m_Clips) {
    state.currentFrame = 0;
    state.time = 0;
  }
}

// Gives the last key starting at or before frame, which relies on keys sorted by start frame. With
// starts 0, 5 and 9, frame 7 gives the key at 5. Before the first start the first key is returned,
// so null means only a track without keys.
const FlashKey* FlashObject::FindKeyframe(const FlashTrack* track, u32 frame) {
  if (!track || track->keyCount == 0 || !track->keys) return nullptr;
  const FlashKey* keys = track->keys;
  const u32 count = track->keyCount;
  if (count < 2) return keys;
  if (count < 16) {
    u32 i = 0;
    while (i + 1 < count && keys[i + 1].startFrame <= frame) ++i;
    return keys + i;
  }
  // Halving search for the last key starting at or before the frame (the first when none does).
  u32 low = 0, high = count;
  // Keys below low start at or before frame, keys from high on start after it. When they meet, low
  // is the number of keys already started, so the wanted key is one before it.
  while (low < high) {
    const u32 mid = low + (high - low) / 2;
    if (keys[mid].startFrame <= frame) low = mid + 1;
    else high = mid;
  }
  return keys + (low ? low - 1 : 0);
}

const FlashTrack* FlashObject::GetTrack(i32 id, i32 track) const {
  const FlashClipInfo* clip = GetClipInfo(id);
  if (!clip || track < 0 || u32(track) >= clip->trackCount) return nullptr;
  return &m_Data->tracks[clip->firstTrack + u32(track)];
}

const FlashKey* FlashObject::KeyAt(i32 id, i32 track, u32 frame) const { return FindKeyframe(GetTrack(id, track), frame); }

FlashImage* FlashObject::FindImage(u32 character) const {
  if (!m_Data) return nullptr;
  for (FlashImage& image : m_Data->images)
    if (image.id == character) return &image;
  return nullptr;
}

PlatformTexture* FlashObject::GetTrackImage(i32 id, i32 track, u32 frame) const {
  const FlashKey* key = KeyAt(id, track, frame);
  // Clips and images share one range of character numbers: 0 places nothing, and a number that
  // names a valid clip is taken as that clip even if an image has it too.
  if (!key || key->character == 0 || IsValidClip(key->character)) return nullptr;
  FlashImage* image = FindImage(key->character);
  return image ? image->texture : nullptr;
}

// The image sits in the shared data, so the new texture appears in all copies and under each key
// showing that character. The previous texture is handed to the caller and the data no longer
// releases it; the one put in is released with the data unless it is swapped out again. Null can
// mean that nothing was replaced or that the image had no texture.
PlatformTexture* FlashObject::SetTrackImage(i32 id, i32 track, u32 frame, PlatformTexture* texture) {
  const FlashKey* key = KeyAt(id, track, frame);
  if (!key || key->character == 0 || IsValidClip(key->character)) return nullptr;
  FlashImage* image = FindImage(key->character);
  if (!image) return nullptr;
  PlatformTexture* previous = image->texture;
  image->texture = texture;
  return previous;
}

// ---------------------------------------------------------------------------------------------
// Advancing

u32 FlashObject::Advance(f32 dt) {
  if (!m_Loaded) return 1;
  // The flags let a clip move once per call even when several tracks place it; otherwise a clip
  // placed twice would run at double speed.
  for (FlashClipState& state : m_Clips) state.advanced = false;
  AdvanceClip(0, dt, 0);
  return 0;
}

// Moves this clip first and then the clips its new frame places. A clip that no current key places
// is not reached and keeps its time, while a stopped clip still passes the step on to those inside
// it.
void FlashObject::AdvanceClip(u32 id, f32 dt, u32 nesting) {
  const FlashClipInfo& clip = m_Data->clips[id];
  FlashClipState& state = m_Clips[id];
  state.advanced = true;
  const f32 rate = m_Data->frameRate;
  if (clip.frameCount == 0) {
    state.currentFrame = 0;
    state.time = 0;
  } else if (state.playing) {
    const f32 count = f32(clip.frameCount);
    const f32 length = count / rate;
    f32 time = state.time + dt;
    // A step that makes the time negative or not a number restarts the clip at 0, so the
    // conversion to a frame below stays in range.
    if (!std::isfinite(time) || time < 0) time = 0;
    // Ten frames at 20 a second last 0.5 seconds. From 0.45 a step of 0.125 gives 0.575: a looping
    // clip goes on at 0.075, frame 1, and one that plays once stops at 0.5.
    if (time * rate >= count) {
      if (state.loop) {
        // One clip length back at a time, as long as that keeps its meaning in floating point;
        // a step far past the end is first brought near it.
        if (time > length * 64) time = std::fmod(time, length);
        while (time * rate >= count) time -= length;
        if (time < 0) time = 0;
      } else {
        time = length;
      }
    }
    u32 frame = u32(time * rate);
    // A clip stopped at its full length computes a frame equal to the count, one too many; this
    // holds it on the last frame.
    if (frame >= clip.frameCount) frame = clip.frameCount - 1u;
    state.currentFrame = u16(frame);
    state.time = time;
  }
  // The advanced flags already end a cycle of clips placing each other; this limit keeps a long
  // chain of different clips from using up the stack.
  if (nesting >= kMaxNesting) return;
  for (u32 t = 0; t < clip.trackCount; ++t) {
    const FlashKey* key = FindKeyframe(&m_Data->tracks[clip.firstTrack + t], state.currentFrame);
    if (key && key->character && IsValidClip(key->character) && !m_Clips[key->character].advanced)
      AdvanceClip(key->character, dt, nesting + 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Drawing

struct FlashObject::DrawPass {
  Matrix world;
  // How world is applied to an image: 1 multiplies by the whole matrix, 2 adds its translation,
  // any other value leaves it out.
  u32 placement;
  u32 colourMode;
  u32 layer;
  // Clips entered so far in the whole draw. The nesting limit alone does not bound the work: if
  // each clip places the next one twice, ten levels already mean 1024 visits.
  u32 visits;
};

u32 FlashObject::Draw(const Matrix& world, const Matrix& projection, bool mirror, f32 depth, u32 colour,
                      u32 colourMode, u32 layer, u32 placement) {
  if (!m_Loaded) return 1;
  // A loaded object without a renderer counts as drawn, so only missing data gives 1.
  if (!m_Renderer) return 0;
  m_Renderer->SetShader(m_Shader);
  m_Renderer->SetProjectionMatrix(&projection);
  DrawPass pass{world, placement, colourMode, layer, 0};
  // Three images at depth 100 lie at 100, 80 and 60, and mirrored at -100, -80 and -60. The mirror
  // matrix turns x and z round, so both start and step change sign. Placement is forced to 1
  // because adding only a translation would lose the flip.
  if (!mirror) {
    DepthCursor = depth;
    DepthStep = -20;
  } else {
    DepthCursor = -depth;
    DepthStep = 20;
    MirrorMatrix.Multiply(pass.world, world);
    pass.placement = 1;
  }
  DrawClip(pass, 0, Matrix(), 0, colour, m_DrawAllTracks, 0);
  return 0;
}

// Draws tracks in order, so later tracks get later depths. composition says what parent holds: 0
// no placement yet, 1 a full matrix, 2 a translation to be added. colour is what keys without one
// of their own inherit.
void FlashObject::DrawClip(DrawPass& pass, u32 id, const Matrix& parent, u32 composition, u32 colour,
                           bool drawImages, u32 nesting) {
  const FlashClipInfo& clip = m_Data->clips[id];
  const FlashClipState& state = m_Clips[id];
  // Done before the visibility test, so a hidden clip still gives its attach position. If several
  // such clips are met, the last one stays.
  if (clip.layer == F::kAttachLayer) parent.Multiply(AttachMatrix, pass.world);
  if (!state.visible) return;
  if (++pass.visits > kMaxClipVisits) return;

  u32 first = 0, last = clip.trackCount;
  // While a track is isolated, drawImages is false and clips are walked without drawing until the
  // chosen clip turns up. From there its one track is drawn, along with everything nested in it.
  if (!drawImages && i32(id) == m_IsolatedClip) {
    if (m_IsolatedTrack < 0 || u32(m_IsolatedTrack) >= clip.trackCount) return;
    first = u32(m_IsolatedTrack);
    last = first + 1;
    drawImages = true;
  }

  for (u32 t = first; t < last; ++t) {
    const FlashKey* key = FindKeyframe(&m_Data->tracks[clip.firstTrack + t], state.currentFrame);
    if (!key) continue;
    u32 c = colour;
    // A key's own colour replaces the inherited one, except in colour mode 1, where the two are
    // multiplied byte by byte.
    if (key->colour != F::kInheritColour) c = pass.colourMode == 1 ? ModulateColour(key->colour, colour) : key->colour;
    if (key->character == 0) continue;

    if (IsValidClip(key->character)) {
      if (nesting + 1 >= kMaxNesting) continue;
      Matrix m = parent;
      u32 comp = composition;
      // A key with a matrix makes the result a full matrix (1). A translating key keeps a
      // translation (2) unless the parent is already a full matrix. A key that inherits passes
      // parent and composition on unchanged.
      if (key->placementKind == F::kPlaceMatrix) {
        if (composition == 0) m = key->placement;
        else if (composition == 2) {
          m = key->placement;
          AddTranslation(m, parent);
        } else key->placement.Multiply(m, parent);
        comp = 1;
      } else if (key->placementKind == F::kPlaceTranslate) {
        if (composition == 0) m = key->placement, comp = 2;
        else if (composition == 2) AddTranslation(m, key->placement), comp = 2;
        else key->placement.Multiply(m, parent), comp = 1;
      }
      DrawClip(pass, key->character, m, comp, c, drawImages, nesting + 1);
      continue;
    }

    // Nested clips were handled above whatever their layer, so a draw for one layer still finds
    // its clips inside clips of other layers.
    if (!drawImages || clip.layer != pass.layer) continue;
    const FlashImage* image = FindImage(key->character);
    if (!image) continue;
    const f32 w = f32(image->xMax) - f32(image->xMin), h = f32(image->yMax) - f32(image->yMin);
    Matrix q;
    // Stretches the quad, which reaches from -1 to 1, over the image's rectangle and moves it to
    // the centre. For x from 0 to 64 the half width and the centre are both 32 file units; y
    // changes sign because the file counts downward.
    q.m[0][0] = w / (2 * F::kUnitsPerWorldUnit);
    q.m[1][1] = h / (2 * F::kUnitsPerWorldUnit);
    q.m[3][0] = (f32(image->xMin) + w / 2) / F::kUnitsPerWorldUnit;
    q.m[3][1] = -(f32(image->yMin) + h / 2) / F::kUnitsPerWorldUnit;
    // The order is image, key, parent, then world; swapping any two would turn or scale the image
    // about the wrong point.
    if (key->placementKind == F::kPlaceMatrix) {
      q.MultiplyInPlace(key->placement);
      q.MultiplyInPlace(parent);
    } else {
      if (key->placementKind == F::kPlaceTranslate) AddTranslation(q, key->placement);
      if (composition == 1) q.MultiplyInPlace(parent);
      else if (composition == 2) AddTranslation(q, parent);
    }
    if (pass.placement == 1) q.MultiplyInPlace(pass.world);
    else if (pass.placement == 2) AddTranslation(q, pass.world);
    // An image that cannot be drawn uses up no depth step.
    if (!image->texture || !m_VertexBuffer) continue;
    m_Renderer->SetTexture(image->texture);
    m_Renderer->SetDepth(DepthCursor);
    m_Renderer->SetColorMultiplier(c);
    m_Renderer->DrawTriangles(m_VertexBuffer, 2, &q);
    DepthCursor += DepthStep;
  }
}

// ---------------------------------------------------------------------------------------------
// The text pack

u32 TextFilePack::Open(const char* fileName) {
  // The present pack is closed first, so after a failed Open the object holds no pack at all.
  Close();
  void* data = nullptr;
  u32 size = 0;
  u32 result = PlatformFileIO::ReadWholeFileA(fileName, &data, &size, u32(MemTag::FlashObject));
  if (result != 0) {
    // Without the pack the clips' settings come from separate texts, which a data set may hold.
    if (PlatformFileIO::LastReadWasNotFound())
      LogDebug("Text pack %s not found\n", fileName ? fileName : "");
    else
      LogError("Text pack %s could not be read: %s\n", fileName ? fileName : "", PlatformFileIO::LastReadFailure().c_str());
    return result;
  }
  u8* bytes = static_cast<u8*>(data);
  bool ok = size >= F::kPackHeaderSize;
  const u32 count = ok ? F::ReadU32BE(bytes) : 0;
  // The count is trusted only after the whole entry table fits in the file, and the loop then
  // checks each entry's text range. Find relies on this and does no range checks.
  ok = ok && F::InRange(size, F::kPackHeaderSize, count, F::kPackEntrySize);
  for (u32 i = 0; ok && i < count; ++i) {
    u8* e = bytes + F::kPackHeaderSize + i * F::kPackEntrySize;
    ok = F::InRange(size, F::ReadU32BE(e + F::kPackEntryOffset), F::ReadU32BE(e + F::kPackEntrySizeField), 1);
  }
  if (!ok) {
    LogError("Malformed text pack %s\n", fileName);
    PlatformFileIO::FreeFileData(data);
    return 1;
  }
  // Names are stored upper case (a lookup upper-cases the name it asks for): an entry whose name is
  // not upper-case text is never found, which a damaged pack shows as settings that never apply.
  u32 badNames = 0, firstBadName = 0;
  for (u32 i = 0; i < count; ++i) {
    const u8* n = bytes + F::kPackHeaderSize + i * F::kPackEntrySize + F::kPackEntryName;
    bool good = n[0] != 0;
    for (u32 k = 0; good && k < F::kPackNameLength && n[k]; ++k)
      good = n[k] > 0x20 && n[k] < 0x7F && !(n[k] >= 'a' && n[k] <= 'z');
    if (!good && badNames++ == 0) firstBadName = i;
  }
  if (badNames)
    LogError("Text pack %s: %u of its %u entries have names that are not upper-case text and are never found (the "
             "first: entry %u)\n",
             fileName, badNames, count, firstBadName);
  // Into the machine's order in place, as lookups read them.
  F::WriteU32(bytes, count);
  // This changes the loaded bytes, so it must run once only and after the checks above, which read
  // the fields in their stored big-endian order.
  for (u32 i = 0; i < count; ++i) {
    u8* e = bytes + F::kPackHeaderSize + i * F::kPackEntrySize;
    F::WriteU32(e + F::kPackEntryOffset, F::ReadU32BE(e + F::kPackEntryOffset));
    F::WriteU32(e + F::kPackEntrySizeField, F::ReadU32BE(e + F::kPackEntrySizeField));
  }
  // From here the object owns the buffer and Close frees it.
  m_Data = bytes;
  m_Size = size;
  return 0;
}

void TextFilePack::Close() {
  // Texts returned by Find point into this buffer and must not be used after it is freed.
  if (m_Data) PlatformFileIO::FreeFileData(m_Data);
  m_Data = nullptr;
  m_Size = 0;
}

// Returns 0 with a pointer into the pack, which stays its owner; the text need not end in a zero,
// so use size. On a miss it returns 1 and leaves both outputs untouched, so callers set them
// beforehand.
u32 TextFilePack::Find(const char* name, const char** data, u32* size) const {
  if (!m_Data || !name) return 1;
  // Has no room for a terminating zero, which the bounded strncmp does not need. A longer name is
  // cut, so only its first kPackNameLength characters count; "star.txt" is looked up as
  // "STAR.TXT".
  char key[F::kPackNameLength];
  std::memset(key, 0, sizeof key);
  for (u32 i = 0; i < F::kPackNameLength && name[i]; ++i)
    key[i] = name[i] >= 'a' && name[i] <= 'z' ? char(name[i] - 'a' + 'A') : name[i];
  const u32 count = F::ReadU32(m_Data);
  for (u32 i = 0; i < count; ++i) {
    const u8* e = m_Data + F::kPackHeaderSize + i * F::kPackEntrySize;
    if (std::strncmp(key, reinterpret_cast<const char*>(e + F::kPackEntryName), F::kPackNameLength) != 0) continue;
    *data = reinterpret_cast<const char*>(m_Data + F::ReadU32(e + F::kPackEntryOffset));
    *size = F::ReadU32(e + F::kPackEntrySizeField);
    return 0;
  }
  return 1;
}

void OpenTextFilePack() {
  CloseTextFilePack();
  g_TextFilePack = new TextFilePack();
  // The pointer must not stay set to a pack that failed to open: FlashObject::Load takes null as
  // the sign to read separate settings files.
  if (g_TextFilePack && g_TextFilePack->Open(F::kPackFileName) != 0) {
    delete g_TextFilePack;
    g_TextFilePack = nullptr;
  }
}

void CloseTextFilePack() {
  delete g_TextFilePack;
  g_TextFilePack = nullptr;
}
