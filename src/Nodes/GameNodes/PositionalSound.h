// Sounds placed in a level: a sound effect at a map cell plays, and keeps playing, at the volume it
// is heard with through a camera's view (full near the view's centre, silent well outside it).
#pragma once
#include "Core/Types.h"

class CameraNode;
class MapNode;

// 1 at the centre of the camera's view, falling off between 0.8 and 1.2 of the squared half diagonal.
f32 PositionalVolume(f32 x, f32 y, const CameraNode* view);
// Plays the sound at a map cell when it is loud enough there (above 0.05); -1 otherwise.
i32 PlayPositionalSfx(f32 column, f32 row, i32 soundId, CameraNode* view, MapNode* map, bool loop);
// Keeps a positional voice at the cell's volume, or stops it (and returns -1) once it is too faint.
i32 UpdatePositionalSfx(f32 column, f32 row, i32 voice, CameraNode* view, MapNode* map);
