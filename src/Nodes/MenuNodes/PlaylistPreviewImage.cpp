// The playlist manager's preview picture: every level as a small picture in a four-column grid
// over the preview background, the playlist's and the author's names, read back and kept as the
// playlist's JPEG preview in cloud storage.
#include <cstring>
#include <string>
#include <vector>

#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/JpegEncoder.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/ShaderIds.h"
#include "Core/ScreenFontMgr.h"
#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/MenuNodes/PlaylistMenuNode.h"
#include "Online/PlatformContent.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuPanelPieces.h"

namespace {
constexpr u32 kLevelPictureSide = 256;
constexpr u32 kCanvasWidth = 1280;
constexpr u32 kCanvasHeight = 720;
constexpr f32 kCellScale = 0.19f;
constexpr f32 kReferenceAspect = 4.0f / 3.0f;
constexpr f32 kColumnX[4] = {-0.75f, -0.25f, 0.25f, 0.75f};
constexpr f32 kRowY[4] = {0.45f, 0.05f, -0.35f, -0.75f};
constexpr int kJpegQuality = 85;
constexpr u32 kWhite = 0xFFFFFFFFu;

struct QuadVertex {
  f32 x, y, z, u, v;
};
// Two triangles over -1..1 with v running downwards.
constexpr QuadVertex kQuad[6] = {{-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0},
                                 {1, 1, 0, 1, 0},   {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1}};
}  // namespace

void PlaylistMenuNode::CapturePreviewImage() {
  m_PreviewLayout = PreviewLayout();
  PlatformRenderer* renderer = m_RenderContext;
  PlatformTexture* levels[15] = {};
  int sizes[15][2] = {};
  const u32 count = m_Content->GetLevelCount();
  auto releaseLevels = [&] {
    for (PlatformTexture*& texture : levels) {
      if (texture && renderer) renderer->ReleaseTexture(texture);
      texture = nullptr;
    }
  };

  // 1. A picture of each level; a level without cells (a damaged one) keeps its cell empty.
  for (u32 i = 0; i < count && i < 15; ++i) {
    const u8* data = m_Content->GetLevelData(i);
    const u32 size = m_Content->GetLevelDataSize(i);
    MapNode::GetMapDataDimensions(data, size, &sizes[i][0], &sizes[i][1]);
    if (sizes[i][0] <= 0 || sizes[i][1] <= 0) continue;
    if (!MapNode::RenderPreview(data, size, renderer, &levels[i], kLevelPictureSide, kLevelPictureSide)) {
      releaseLevels();
      LogError("Failed to create Preview Image for UGC Upload!\n");
      StartShare();
      m_State = kUploading;
      m_Selection = 0;
      return;
    }
  }

  // 2. The quad.
  PlatformVertexBuffer* quad = renderer ? renderer->CreateVertexBuffer(6, sizeof(QuadVertex)) : nullptr;
  void* vertices = nullptr;
  if (quad && renderer->LockVertexBuffer(quad, &vertices)) {
    std::memcpy(vertices, kQuad, sizeof kQuad);
    renderer->UnlockVertexBuffer(quad);
  } else if (quad) {
    renderer->ReleaseVertexBuffer(quad);
    quad = nullptr;
  }

  if (quad) {
    // 3. The canvas: 1280 x 720, or the display's size where that is smaller.
    u32 width = kCanvasWidth, height = kCanvasHeight, modeWidth = 0, modeHeight = 0;
    if (renderer->GetDisplayMode(renderer->GetDisplayModeIndex(), &modeWidth, &modeHeight)) {
      if (modeWidth > 0 && modeWidth < width) width = modeWidth;
      if (modeHeight > 0 && modeHeight < height) height = modeHeight;
    }
    m_PreviewLayout.width = width;
    m_PreviewLayout.height = height;
    // 4, 5. Drawing goes into the canvas, cleared to opaque black.
    PlatformTexture* canvas = renderer->BeginRenderToTexture(width, height);
    if (canvas) {
      // 6. The sprite program over the canvas's -1..1 span.
      renderer->SetShader(kShaderFlashSprite);
      renderer->SetColorMultiplier(kWhite);
      Matrix projection;
      projection.SetOrthoOffCenter(1.0f, -1.0f, -1.0f, 1.0f, -1000000.0f, 1000000.0f);
      renderer->SetProjectionMatrix(&projection);
      // 7, 8. The background, its frame chosen by the level count.
      TextureCameraNode camera(renderer);
      if (PreviewImageBkgrdPiece* background = g_AssetFactory ? g_AssetFactory->GetPreviewImageBkgrdPiece() : nullptr) {
        background->SetMainFrame(count);
        Matrix world;
        world.SetScaling(0.81f, 1.45f, 1.0f);
        background->Draw(world, &camera, false, 100000.0f, kWhite, 0, 0);
        renderer->SetShader(kShaderFlashSprite);
        renderer->SetProjectionMatrix(&projection);
      }
      // 9. The levels, later ones nearer.
      f32 depth = 90000.0f;
      for (u32 i = 0; i < 15; ++i) {
        if (!levels[i]) continue;
        renderer->SetDepth(depth);
        renderer->SetTexture(levels[i]);
        const f32 aspect = f32(sizes[i][0]) / f32(sizes[i][1]);
        f32 sx = kCellScale, sy = kCellScale;
        if (aspect <= kReferenceAspect) sx = kCellScale * aspect / kReferenceAspect;
        else sy = kCellScale * kReferenceAspect / aspect;
        Matrix world;
        world.SetIdentity();
        world.m[0][0] = sx;
        world.m[1][1] = sy;
        world.m[3][0] = kColumnX[i % 4];
        world.m[3][1] = kRowY[i / 4];
        renderer->DrawTriangles(quad, 2, &world);
        m_PreviewLayout.scaleX[i] = sx;
        m_PreviewLayout.scaleY[i] = sy;
        ++m_PreviewLayout.levels;
        depth -= 10000.0f;
      }
      // 10. The playlist's name on the left, the author's on the right.
      if (g_ScreenFontMgr) {
        const std::u16string author = SlotDisplayName(m_Controller);
        char16_t name[kPlaylistNameText] = {};
        const PlaylistRecord& record = m_Content->GetRecord();
        for (u32 i = 0; i < kPlaylistNameLength && record.m_Name[i]; ++i) name[i] = record.m_Name[i];
        g_ScreenFontMgr->DrawFontTextFit(0.5f, 0.75f, 1.5f, 2.5f, 0, kWhite, author.c_str(), 2, depth, 0.8f,
                                         &projection);
        g_ScreenFontMgr->DrawFontTextFit(-0.5f, 0.75f, 1.5f, 2.5f, 0, kWhite, name, 2, depth, 0.8f, &projection);
      }
      // 11. Read back, RGB, JPEG, stored.
      renderer->EndRenderToTexture();
      Image rgba;
      if (renderer->ReadTexture(canvas, &rgba) && rgba.width == width && rgba.height == height) {
        std::vector<u8> rgb(size_t(width) * height * 3);
        for (size_t p = 0; p < size_t(width) * height; ++p) {
          rgb[p * 3] = rgba.pixels[p * 4];
          rgb[p * 3 + 1] = rgba.pixels[p * 4 + 1];
          rgb[p * 3 + 2] = rgba.pixels[p * 4 + 2];
        }
        std::vector<u8> jpeg;
        if (EncodeJpeg(rgb.data(), width, height, kJpegQuality, &jpeg)) {
          m_PreviewLayout.jpegSize = u32(jpeg.size());
          if (m_Content->WritePreviewImage(jpeg.data(), u32(jpeg.size())) != 0) LogError("Failed to write the preview image\n");
        } else {
          LogError("Failed to compress preview image to jpeg\n");
        }
      } else {
        LogError("Failed to read back the preview image\n");
      }
      // 12. The canvas goes.
      renderer->ReleaseTexture(canvas);
    }
  }
  // 13. Everything else made here goes; the share follows.
  if (quad) renderer->ReleaseVertexBuffer(quad);
  releaseLevels();
  m_State = kPreviewStored;
  m_Selection = 0;
}
