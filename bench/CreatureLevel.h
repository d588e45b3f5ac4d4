// The busiest creature level, shared by the creature and the game benchmarks: saw blades on floor
// and ceiling tracks, ducklings, monsters, cat bombers, AI fighters, toasters, PDA guys, gem cats and
// the blob boss, with four starts.
#pragma once

namespace {

// f fighter (145), m monster (146), c cat bomber (147), s floor saw (149), h hanging saw (150),
// d and e ducklings (153, 154), t toaster (148), p and q PDA guys with a frisbee and with none (157,
// 170), g gem cat (134), b the blob boss (204).
const char* const kCreatureLevel =
    "mode story\n"
    "legend f 145\n"
    "legend m 146\n"
    "legend c 147\n"
    "legend s 149\n"
    "legend h 150\n"
    "legend d 153\n"
    "legend e 154\n"
    "legend t 148\n"
    "legend p 157\n"
    "legend q 170\n"
    "legend g 134\n"
    "legend b 204\n"
    "grid\n"
    "########################################\n"
    "#..h.......h..........h.........h......#\n"
    "#.....c.......b.....c.........c........#\n"
    "#......................................#\n"
    "#...f....d.....m......f....e......m....#\n"
    "#######..######....######......#######.#\n"
    "#.....t.....p.......q......g.......t...#\n"
    "#..s.......f.........s.......f.....s...#\n"
    "#####...#######....#######....#######..#\n"
    "#......................................#\n"
    "#..m....d.....f.......e.....m....f.....#\n"
    "#######....######....######......#######\n"
    "#...q.......t.........p.........g......#\n"
    "#.S.....s.........S.......s........S...#\n"
    "########################################\n";

}  // namespace
