// The materials of the ground a level's blocks are made of (see data/assets/README.md): each one a
// body that tiles (copies side by side and one above another join without a seam, so a wall of
// blocks reads as one mass), a top that stands on the block's upper edge (grass, snow, a coping,
// a rail...) and a right face. The blocks' art stands the top above the cell and the right face
// beside it, where the next block of the wall covers them: only an open side shows them.
//
// Every drawing is about a cell of w x h centred on the canvas's origin (y up), in the canvas's
// units; the colours are the material's own, light enough for the level's block colour to shade.
#pragma once
#include "ArtKit.h"

namespace art {

enum class Ground : u32 {
  Meadow,    // earth with pebbles under grass
  Stone,     // courses of cut grey stone under a coping
  Wood,      // planks with grain and nails under a lighter top board
  Snow,      // packed ice under a cap of snow
  Volcanic,  // dark basalt with glowing veins under a charred crust
  Metal,     // riveted steel plates under a hazard-striped rail
  Sand,      // banded sandstone under loose sand
  Castle,    // bricks of a keep under a pale coping
  Candy,     // sponge with sprinkles under frosting
  Crystal,   // violet rock set with crystals under crystal points
  Tech,      // a circuit panel under a glowing strip
  Jungle,    // mossy cobbles under leaves
  Count
};

// The body filling the cell and `bleed` beyond each of its edges (the bleed is the neighbours' own
// texture, so a block overlaps the next one without a seam).
void GroundBody(Canvas& c, Ground g, f32 w, f32 h, f32 bleed);
// The top along the cell's upper edge (y = h/2), from `bleed` left of the cell to its right edge, at
// most `rise` above the edge; its right end is outlined inside the cell, in line with the right face.
// It is thinnest at the cell's edges, where the top of the block beside it joins on.
void GroundTop(Canvas& c, Ground g, f32 w, f32 h, f32 bleed, f32 rise);
// The outline of the right face, inside the cell along its right edge (within the bleed of the
// next block, which covers it), from `bleed` below the cell up to its upper edge.
void GroundRightFace(Canvas& c, Ground g, f32 w, f32 h, f32 bleed);
// The colour most of the body shows (tests look for it).
u32 GroundBodyColour(Ground g);

}  // namespace art
