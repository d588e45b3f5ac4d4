/*
 * Picks and draws the subtitle line that belongs to the current moment of a movie. Update takes
 * the time from the movie, or adds up dt without one, and moves the cue index forward; Render
 * turns that index into a table line, measures its text and draws box, shadow and text. The cue
 * index only ever grows, so a movie that jumps back does not bring earlier lines back.
 */
#include "Nodes/SubTitlesNode.h"

#include "Core/Language.h"
#include "Core/Math.h"
#include "Core/Platform/PlatformVideo.h"
#include "Core/ScreenFontMgr.h"
#include "Nodes/AudioNode.h"
#include "Nodes/CameraNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuCinemaPieces.h"

namespace {
constexpr f32 kLineY = 0.75f;
constexpr f32 kShadowOffsetX = 0.0075f;
constexpr f32 kShadowOffsetY = -0.001f;
constexpr f32 kBoxDepth = -967000;
constexpr f32 kShadowDepth = -970000;
constexpr f32 kTextDepth = -972000;
constexpr u32 kWhite = 0xFFFFFFFF;
constexpr u32 kShadow = 0x000000FF;  // opaque black
constexpr f32 kSubtitleScale = 1.5f;

// The box sits at the line's height; each draw sets its x scale to the line's width.
Matrix BoxMatrix() {
  Matrix m;
  m.SetTranslation(0, kLineY, 0);
  return m;
}
// Shared by all nodes, so Render must set the x scale before each draw.
Matrix g_BoxMatrix = BoxMatrix();

const SubtitleMovie* MovieOf(u32 subtitleId) {
  return subtitleId < kSubtitleMovieCount ? &kSubtitleMovies[subtitleId] : nullptr;
}
}  // namespace

SubTitlesNode::SubTitlesNode(u32 subtitleId) : m_SubtitleId(subtitleId) {
  if (UpdateList) UpdateList->Insert(this, kUpdatePriority);
  if (RenderList) RenderList->Insert(this, kRenderPriority);
  m_Lines.Init(kLanguageCount, kSubtitleTable, kSubtitleTableRowCount);
  m_Lines.SetLanguage(LanguageIndex);
  // The box stays the factory's: the destructor does not delete it.
  if (g_AssetFactory) m_Box = g_AssetFactory->GetSubTitleBoxPiece();
}

SubTitlesNode::~SubTitlesNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
}

bool SubTitlesNode::ReadMovieTime(f64* seconds) const {
  const PlatformVideo* video = PlatformVideo::Current;
  if (!video) return false;
  // A frame rate of 0 gives time 0 instead of a division by zero.
  const f64 rate = f64(video->GetFrameRate());
  *seconds = rate > 0 ? f64(video->GetFrame()) / rate : 0;
  return true;
}

int SubTitlesNode::Update(f32 dt) {
  f64 seconds = 0;
  if (ReadMovieTime(&seconds))
    m_MovieTime = f32(seconds);
  else
    m_MovieTime += dt;  // no movie: the time since the lines started
  const SubtitleMovie* movie = MovieOf(m_SubtitleId);
  // There are lineCount + 1 cues, so index lineCount is still valid to read; one more means the
  // last line has gone.
  if (!movie || m_CueIndex > movie->lineCount) return 0;
  if (movie->cues[m_CueIndex] < m_MovieTime) ++m_CueIndex;
  return 0;
}

i32 SubTitlesNode::GetCurrentLine() const {
  const SubtitleMovie* movie = MovieOf(m_SubtitleId);
  if (!movie || m_CueIndex == 0 || m_CueIndex > movie->lineCount) return -1;
  return i32(movie->firstLine + m_CueIndex - 1);
}

const char16_t* SubTitlesNode::GetCurrentText() const {
  const i32 line = GetCurrentLine();
  return line < 0 ? nullptr : m_Lines.GetString(u32(line));
}

SubTitlesNode::LineLayout SubTitlesNode::LayoutLine(f32 width, f32 sx) {
  LineLayout layout;
  // Width 2.5 at sx 1.5 gives text scale 2.0 / 2.5 * 1.5 = 1.2 and the full box, 2.4. Width 1.0
  // keeps the text at 1.5 and halves the box to 1.2.
  if (width > kMaxLineWidth) {
    layout.textScaleX = kMaxLineWidth / width * sx;
    layout.boxScaleX = kFullBoxScale;
  } else {
    layout.textScaleX = sx;
    layout.boxScaleX = width / kMaxLineWidth * kFullBoxScale;
    if (layout.boxScaleX < kMinBoxScale) layout.boxScaleX = kMinBoxScale;
  }
  return layout;
}

int SubTitlesNode::Render(int, f32) {
  if (!g_SubtitlesEnabled) return 0;
  const char16_t* text = GetCurrentText();
  if (!text) return 0;
  const f32 sx = kSubtitleScale * LanguageWidthScale[LanguageIndex];
  const f32 sy = kSubtitleScale * LanguageHeightScale[LanguageIndex];
  // Without a font manager the width stays 0, and the box gets its minimum scale.
  f32 width = 0, height = 0;
  if (g_ScreenFontMgr) g_ScreenFontMgr->GetTextExtent(kSubtitleFont, text, &width, &height, sx, sy, true);
  const LineLayout layout = LayoutLine(width, sx);
  if (m_Box) {
    g_BoxMatrix.m[0][0] = layout.boxScaleX;
    m_Box->Draw(g_BoxMatrix, g_ScreenCamera, false, kBoxDepth, kWhite, 0, 0);
  }
  if (g_ScreenFontMgr) {
    g_ScreenFontMgr->DrawFontText(kShadowOffsetX, kLineY + kShadowOffsetY, layout.textScaleX, sy, kSubtitleFont,
                                  kShadow, text, 2, kShadowDepth);
    g_ScreenFontMgr->DrawFontText(0, kLineY, layout.textScaleX, sy, kSubtitleFont, kWhite, text, 2, kTextDepth);
  }
  return 0;
}
