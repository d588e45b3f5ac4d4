// Par times of story levels: the frames a good player needs to walk a level's route (from the start
// over every gem holder to the open exit) on its grid, and the level time byte that turns them into
// the level's par. The data generator runs every story level it writes through SetParTime.
#pragma once
#include <vector>

#include "Core/Types.h"

namespace datagen {

// Frames of the quickest route the grid allows a player on foot: walking, falling, jumping (a
// second jump included) and swimming, from the start that is farthest from its goal, touching every
// gem holder in whichever order is quickest, to stand on an exit. 0 when the bytes are not a whole
// version-0 level, or it has no start, holder or exit, or the grid offers no such route.
u32 RouteFrames(const u8* data, u32 size);

// The par in seconds for a route of `frames`: the route with a margin for the creatures, timed
// mechanisms and the odd stumble a good player meets, rounded up to a whole second.
u32 ParSeconds(u32 frames);

// Gives a story level (game mode 0) whose level time byte is 0 the level time its route earns:
// par seconds - 15, 0 to 255. A level of any other mode, one with a level time of its own, or one
// whose route is not found is left as it is. True when the byte was written.
bool SetParTime(std::vector<u8>* mapData);

}  // namespace datagen
