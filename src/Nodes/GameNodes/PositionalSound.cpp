/*
 * Compares a cell's squared distance from the view centre with the squared half diagonal, then
 * starts, adjusts or stops a voice at the resulting volume.
 */
#include "Nodes/GameNodes/PositionalSound.h"

#include "Nodes/AudioNode.h"
#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"

f32 PositionalVolume(f32 x, f32 y, const CameraNode* view) {
  if (!view) return 0;
  const f32* rect = view->GetViewRect();
  f32 l = rect[0], r = rect[1], t = rect[2], b = rect[3];
  f32 cx = (l + r) * 0.5f, cy = (t + b) * 0.5f;
  f32 hw = (r - l) * 0.5f, hh = (t - b) * 0.5f;
  f32 distance = (cx - x) * (cx - x) + (cy - y) * (cy - y);
  f32 reach = hw * hw + hh * hh;
  // No square roots are taken, so d is a ratio of squares: a view corner gives d = 1 and volume
  // (1.2 - 1) / 0.4 = 0.5.
  f32 d = distance / reach;
  if (!(d == d)) return 0;  // a view of no size: nothing is heard through it
  if (d > 1.2f) return 0;
  if (d < 0.8f) return 1;
  return (1.2f - d) / 0.4f;
}
i32 PlayPositionalSfx(f32 column, f32 row, i32 soundId, CameraNode* view, MapNode* map, bool loop) {
  if (!view || !map || !g_AudioNode) return -1;
  f32 v = PositionalVolume(map->MapToWorldX(column), map->MapToWorldY(row), view);
  if (v > 0.05f) return g_AudioNode->PlaySfx(soundId, v, loop, false);
  return -1;
}
i32 UpdatePositionalSfx(f32 column, f32 row, i32 voice, CameraNode* view, MapNode* map) {
  if (!view || !map || voice < 0 || !g_AudioNode) return -1;
  f32 v = PositionalVolume(map->MapToWorldX(column), map->MapToWorldY(row), view);
  // Stops at 0.01, below the 0.05 needed to start, so a voice near the threshold does not flicker.
  if (v > 0.01f) return g_AudioNode->SetSfxVoiceVolume(voice, v);
  g_AudioNode->StopSfx(voice);
  return -1;
}
