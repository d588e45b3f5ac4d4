// The player piece's load and its face pictures: the textures of the user-face clip, which every
// puppet shares with the template that holds them.
//
// Ownership: the animation data of the template owns the images of its file and releases them with
// it. A face texture made by SetUserFace is owned by UserFaceTextures and is put in place of a file
// image only while it is shown; it is released only when no slot shows it, and before the template's
// data goes the file's own images are put back, so each side releases only what it made.
#include <memory>
#include <system_error>

#include "Core/Memory.h"
#include "Core/Paths.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Player/PlayerPiece.h"

PlatformTexture* PlayerPiece::DefaultFaceImages[PlayerPiece::kFaceSlots] = {};
PlatformTexture* PlayerPiece::UserFaceTextures[PlayerPiece::kFaceSlots] = {};
UserFaceImage* PlayerPiece::UserFacePixels[PlayerPiece::kFaceSlots] = {};

namespace {
constexpr u32 kFaceTrack = 0;

// The template whose animation shows the faces: the first to load (an override of the record loads
// later and shows the faces of its own file). Written by the loading thread, read after the asset
// has loaded, like the clip ids.
struct FaceHost {
  FlashObject* anim = nullptr;
  i32 clip = -1;  // its user-face clip (the class-wide id may name an override's clip)
  PlatformTexture* shown[PlayerPiece::kFaceSlots] = {};          // what each slot shows now
  PlatformRenderer* textureOwner[PlayerPiece::kFaceSlots] = {};  // who made UserFaceTextures[slot]
};
FaceHost g_FaceHost;
PlayerPiece::FacesOptionReader g_FacesOptionReader = nullptr;

bool IsShown(const PlatformTexture* texture) {
  if (!texture || !g_FaceHost.anim) return false;
  for (const PlatformTexture* shown : g_FaceHost.shown)
    if (shown == texture) return true;
  return false;
}

void ReleaseFaceTexture(u32 slot) {
  PlatformTexture* texture = PlayerPiece::UserFaceTextures[slot];
  PlatformRenderer* owner = g_FaceHost.textureOwner[slot];
  PlayerPiece::UserFaceTextures[slot] = nullptr;
  g_FaceHost.textureOwner[slot] = nullptr;
  if (texture && owner) owner->ReleaseTexture(texture);
}
}  // namespace

void PlayerPiece::SetRemoteFacesOptionReader(FacesOptionReader reader) { g_FacesOptionReader = reader; }

bool PlayerPiece::ReadRemoteFacesOption(u8* option) { return g_FacesOptionReader && g_FacesOptionReader(option); }

int PlayerPiece::Load(PlatformRenderer* owner, const char* fileName) {
  // Loading again into the template that shows the faces replaces its animation: take them out first.
  if (GetAnim() && GetAnim() == g_FaceHost.anim) LetGoOfFaces();
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  ReadFaceCounts(*anim);
  m_WingMode = 0;
  UpdateWings();
  anim->SetClipFrame(kWhirlyOnOffClip, 0);
  u8 option = 0;
  if (ReadRemoteFacesOption(&option)) m_FaceSetting = option;
  // An override of the record binds its own clips but leaves the faces where they are shown.
  if (g_FaceHost.anim) return 0;
  HoldFaces();
  LoadUserFaces(DataFolder() / "UserFaces");
  return 0;
}

PlayerPiece::~PlayerPiece() {
  if (GetAnim() && GetAnim() == g_FaceHost.anim) LetGoOfFaces();
}

void PlayerPiece::HoldFaces() {
  FlashObject* anim = GetAnim();
  g_FaceHost.anim = anim;
  g_FaceHost.clip = kUserFaceClip;
  for (u32 slot = 0; slot < kFaceSlots; ++slot) {
    DefaultFaceImages[slot] = anim->GetTrackImage(kUserFaceClip, kFaceTrack, slot);
    g_FaceHost.shown[slot] = DefaultFaceImages[slot];
  }
}

void PlayerPiece::LetGoOfFaces() {
  if (FlashObject* anim = g_FaceHost.anim) {
    for (u32 slot = 0; slot < kFaceSlots; ++slot)
      if (g_FaceHost.shown[slot] != DefaultFaceImages[slot])
        anim->SetTrackImage(g_FaceHost.clip, kFaceTrack, slot, DefaultFaceImages[slot]);
  }
  g_FaceHost.anim = nullptr;
  g_FaceHost.clip = -1;
  for (u32 slot = 0; slot < kFaceSlots; ++slot) {
    g_FaceHost.shown[slot] = nullptr;
    DefaultFaceImages[slot] = nullptr;
    ReleaseFaceTexture(slot);
  }
}

void PlayerPiece::ShowFace(u32 slot, PlatformTexture* texture) {
  FlashObject* anim = g_FaceHost.anim;
  if (!anim || !texture || slot >= kFaceSlots) return;
  anim->SetTrackImage(g_FaceHost.clip, kFaceTrack, slot, texture);
  // A frame without an image of its own takes nothing.
  if (anim->GetTrackImage(g_FaceHost.clip, kFaceTrack, slot) == texture) g_FaceHost.shown[slot] = texture;
}

PlatformTexture* PlayerPiece::GetShownFace(u32 slot) {
  if (!g_FaceHost.anim || slot >= kFaceSlots) return nullptr;
  return g_FaceHost.anim->GetTrackImage(g_FaceHost.clip, kFaceTrack, slot);
}

void PlayerPiece::SetUserFace(u32 slot, const u8* pixels) {
  if (slot >= kFaceSlots || !pixels || !m_Owner) return;
  u8* bgra = static_cast<u8*>(MemAlloc(UserFaceImage::kBytes));
  if (!bgra) return;
  for (u32 i = 0; i < UserFaceImage::kBytes; i += 4) {
    bgra[i + 0] = pixels[i + 2];
    bgra[i + 1] = pixels[i + 1];
    bgra[i + 2] = pixels[i + 0];
    bgra[i + 3] = pixels[i + 3];
  }
  PlatformTexture* texture = m_Owner->CreateTexture(UserFaceImage::kSide, UserFaceImage::kSide, bgra);
  MemFree(bgra);
  if (!texture) return;

  PlatformTexture* previous = UserFaceTextures[slot];
  PlatformRenderer* previousOwner = g_FaceHost.textureOwner[slot];
  UserFaceTextures[slot] = texture;
  g_FaceHost.textureOwner[slot] = m_Owner;
  if (slot < kRemoteFaceSlot || m_FaceSetting != 0)
    ShowFace(slot, texture);
  else if (previous && g_FaceHost.shown[slot] == previous)
    ShowFace(slot, DefaultFaceImages[slot]);  // remote faces are off: the slot goes back to the file's image
  if (previous && previousOwner && !IsShown(previous)) previousOwner->ReleaseTexture(previous);
}

void PlayerPiece::RefreshFaceTexture(u8 setting) {
  m_FaceSetting = setting;
  for (u32 slot = kRemoteFaceSlot; slot < kFaceSlots; ++slot) {
    if (setting != 0) {
      if (UserFaceTextures[slot]) ShowFace(slot, UserFaceTextures[slot]);
    } else if (DefaultFaceImages[slot]) {
      ShowFace(slot, DefaultFaceImages[slot]);
    }
  }
}

void PlayerPiece::LoadUserFaces(const std::filesystem::path& folder) {
  for (u32 i = 0; i < kFaceSlots; ++i) {
    delete UserFacePixels[i];
    UserFacePixels[i] = nullptr;
  }
  s_UserFaceCount = 0;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return;  // no folder: no user faces
  for (const auto& entry : entries) {
    std::error_code kindError;
    if (entry.is_directory(kindError) || !IsUserFaceFileName(entry.path())) continue;
    std::unique_ptr<UserFaceImage> picture(new (std::nothrow) UserFaceImage);
    if (!picture || !ReadUserFacePng(entry.path(), picture.get())) continue;
    SetUserFace(s_UserFaceCount, picture->pixels);
    UserFacePixels[s_UserFaceCount] = picture.release();
    if (++s_UserFaceCount == kFileFaceSlots) break;
  }
}

void PlayerPiece::ReleaseUserFaces() {
  FlashObject* host = g_FaceHost.anim;
  const i32 clip = g_FaceHost.clip;
  LetGoOfFaces();
  // The template stays loaded; it keeps showing its own images.
  if (host) {
    g_FaceHost.anim = host;
    g_FaceHost.clip = clip;
    for (u32 slot = 0; slot < kFaceSlots; ++slot) {
      DefaultFaceImages[slot] = host->GetTrackImage(clip, kFaceTrack, slot);
      g_FaceHost.shown[slot] = DefaultFaceImages[slot];
    }
  }
  for (u32 i = 0; i < kFaceSlots; ++i) {
    delete UserFacePixels[i];
    UserFacePixels[i] = nullptr;
  }
  s_UserFaceCount = 0;
}
