// The gallery's pictures of the score screens filled for four players (and the story's and the
// arena's for one): a game node of four players
// (two a team where the sheet has teams) whose results are set by hand, the level or chapter score
// screen made for it and stepped frame by frame to the moment it shows them, drawn over the closed
// curtains into an offscreen target of the screen's size in the running program's language.
#pragma once
#include "Core/Types.h"

struct Image;

namespace gallery {

enum class ScoreSheet {
  kStory,      // a story level's sheet: the gems stamped, both bonuses, the grade's ribbon
  kStoryOne,   // the same of a player alone
  kArena,      // an arena level's sheet: both teams' scores, every card's gems, the best player
  kArenaOne,   // an arena level's sheet of a player alone
  kArenaWins,  // the match wins board that follows it
  kChallenge,  // a challenge run: the teams' and every player's times
  kTally,      // the match's closing tally on the stage, the stars and clouds dropped
};

// Draws the sheet with the running program's renderer, fonts and assets; false when the game, its
// level, the screen or the target cannot be made.
bool DrawScoreSheet(ScoreSheet sheet, Image* out);

}  // namespace gallery
