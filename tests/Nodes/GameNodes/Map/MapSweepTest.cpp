// The two sweeps on small levels: where the leading edge ends, whether the sweep reports contact,
// which events the body gets with which parameter, and what the blocks do to the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Nodes/GameNodes/MapFixture.h"
#include "Nodes/GameNodes/TriggerMgrNode.h"
#include "Online/PlaylistRecord.h"

using namespace maptest;

namespace {

// Shorthand for the stop bit, which the table rows and the tests below combine with other kSweep
// bits in the mask.
constexpr u32 kSolid = kSweepStopAtSolids;
// The sentinels start one below the largest u64 because the largest itself, u64(-1), is a real
// parameter: the goal touched at its rim reports it.
constexpr u64 kSpikeParam = ~u64(0) - 1;  // stands for "the spike object of the cell" in a table
// Accepts whatever parameter the body received with that event; the event's id and the number and
// order of events are still compared.
constexpr u64 kAnyParam = ~u64(0) - 2;

// A level object type that is no player, projectile or vehicle.
constexpr i32 kCreature = kAIFighterNodeType;
// Makes the table test pass a null mover. No body then records events, so such a row has to list
// none.
constexpr i32 kNoMover = -1;

// Each string is a row, from the top down, and each character a column. A block at (3, 3)
// therefore covers x 3 to 4 and y 3 to 4, with y growing downward.
const std::vector<std::string> kWall = {
    "########",  //
    "#......#",  //
    "#......#",  //
    "#..#...#",  // a block at (3, 3)
    "#......#",  //
    "########",
};
// The last row has open cells instead of ground, so a falling edge finds nothing to land on and
// only the clamp can hold it.
const std::vector<std::string> kOpenBottom = {
    "########",  //
    "#......#",  //
    "#......#",  //
    "#......#",  //
    "#......#",  //
    "#......#",
};
// Both platforms hang with free cells above and below them, which lets the same grid serve
// falling, rising and walking bodies.
const std::vector<std::string> kOneWay = {
    "########",  //
    "#......#",  //
    "#......#",  //
    "#.-_...#",  // cloud (2, 3), invisible platform (3, 3)
    "#......#",  //
    "########",
};
// The special blocks fill columns 2 to 6 side by side, so the across range of a falling case
// selects the block: 3.2 to 3.8 lies wholly over the ice.
const std::vector<std::string> kFloors = {
    "########",  //
    "#......#",  //
    "#......#",  //
    "#......#",  //
    "#.WI<>T#",  // water, ice, both conveyors, tar in row 4
    "########",
};
// Column 5 is left free so that a body can come at the sideways spikes from their pointed face,
// starting at x 5.1.
const std::vector<std::string> kHazards = {
    "########",  //
    "#......#",  //
    "#......#",  //
    "#......#",  //
    "#.^Lp.X#",  // spikes up (2, 4), lava, spikes pointing right (4, 4), exit 111 (6, 4)
    "########",
};
const std::vector<std::string> kTeleports = {
    "########",  //
    "#......#",  //
    "#......#",  //
    "#.....b#",  // teleporter open to the left (6, 3)
    "#.a.J.M#",  // teleporter open upward (2, 4), jet launcher (4, 4), crumbling block (6, 4)
    "########",
};
// The wings stand right behind the goal, so the sweep against its closed side starts inside their
// cell. That row's mask has no pickup bit, and its empty event list shows that they are left
// alone.
const std::vector<std::string> kPickups = {
    "########",  //
    "#......#",  //
    "#......#",  //
    "#.*.oU.#",  // gem (2, 3), goal open from smaller x (4, 3), wings (5, 3)
    "#..G...#",  // gem holder (3, 4)
    "########",
};
const std::vector<std::string> kBeams = {
    "########",  //
    "#......#",  //
    "#......#",  //
    "#.9.0..#",  // beams 209 (2, 3) and 210 (4, 3)
    "#......#",  //
    "########",
};
// One legend serves all the grids of the table; a grid need not use each character it names.
const char* kLegend =
    "legend p 49\nlegend a 63\nlegend b 67\nlegend o 190\nlegend 9 209\nlegend 0 210\n";

// One sweep with its expected outcome. The inputs come first, then the mover's reply, then the
// results. The cell fields at the end have defaults, so a row that leaves them out checks no cell.
struct SweepCase {
  const char* what;
  const std::vector<std::string>* rows;
  // Selects SweepVertical, where the across values are x and the edges are y. For a horizontal
  // sweep the two axes change places.
  bool vertical;
  // The across values bound the body on the axis it does not move along. The edges are the
  // positions of its leading side before and after the step.
  f32 across0, across1, oldEdge, newEdge;
  // True when the edge moves towards larger coordinates, that is right or down.
  bool positive;
  u32 mask;
  i32 mover;  // an object type, or kNoMover
  // What the mover replies to events. In the rows for gems, goals and beams 0 accepts the touch
  // and 1 refuses it; a refused gem stays in its cell.
  int answer;
  u8 contact;
  // Where the sweep has to leave the edge, which equals newEdge when nothing stops or clamps it.
  f32 edge;
  // The events in the order the mover receives them, each with its parameter.
  Events events;
  i32 cellColumn = -1, cellRow = -1;  // a cell to check afterwards
  u8 cellBlock = 0;
};

// A stopped edge rests 0.002 short of the face it met: falling onto row 5 ends at 4.998, and
// coming from the right at the block in column 3 ends at 4.002. The clamp is separate and needs no
// stop bit. It keeps an edge 0.01 inside the border cells, 1.01 to 6.99 across eight columns, and
// 0.05 above the bottom of the grid, 5.95 with six rows. So a body running into the right wall
// ends at 6.99 and not at 6.998.
const SweepCase kCases[] = {
    // Falling, walls, ceilings and corners.
    {"falls onto the ground", &kWall, true, 1.2f, 1.8f, 4.8f, 5.3f, true, kSolid, kNoMover, 0, 1, 4.998f, {}},
    {"ends short of the ground", &kWall, true, 1.2f, 1.8f, 4.0f, 4.5f, true, kSolid, kNoMover, 0, 0, 4.5f, {}},
    {"hits a wall from the left", &kWall, false, 3.1f, 3.9f, 2.9f, 3.2f, true, kSolid, kNoMover, 0, 1, 2.998f, {}},
    {"hits a wall from the right", &kWall, false, 3.1f, 3.9f, 4.1f, 3.8f, false, kSolid, kNoMover, 0, 1, 4.002f, {}},
    {"passes above the wall", &kWall, false, 2.1f, 2.99f, 2.9f, 3.2f, true, kSolid, kNoMover, 0, 0, 3.2f, {}},
    {"hits a ceiling", &kWall, true, 3.2f, 3.8f, 4.1f, 3.9f, false, kSolid, kNoMover, 0, 1, 4.002f, {}},
    {"lands on the wall's top", &kWall, true, 3.2f, 3.8f, 2.9f, 3.1f, true, kSolid, kNoMover, 0, 1, 2.998f, {}},
    {"lands with one corner over the wall", &kWall, true, 2.5f, 3.5f, 2.9f, 3.1f, true, kSolid, kNoMover, 0, 1, 2.998f, {}},
    {"the border corner clamps the edge", &kWall, false, 1.2f, 1.9f, 6.9f, 7.3f, true, kSolid, kNoMover, 0, 1, 6.99f, {}},
    {"an edge deep in the wall keeps its old place", &kWall, false, 3.1f, 3.9f, 3.3f, 3.5f, true, kSolid, kNoMover, 0, 1,
     3.3f, {}},
    {"an edge just inside goes back to the face", &kWall, false, 3.1f, 3.9f, 3.15f, 3.4f, true, kSolid, kNoMover, 0, 1,
     2.998f, {}},
    {"without stop bits only the clamp acts", &kWall, true, 2.2f, 2.8f, 0.6f, 0.5f, false, 0, kNoMover, 0, 0, 1.01f, {}},
    {"below an open bottom the clamp holds the body", &kOpenBottom, true, 2.2f, 2.8f, 5.5f, 7.0f, true, kSolid, kNoMover,
     0, 0, 5.95f, {}},
    // One-way platforms.
    {"lands on a cloud from above", &kOneWay, true, 2.2f, 2.8f, 2.95f, 3.2f, true, kSweepLandOnOneWay, kNoMover, 0, 1,
     2.998f, {}},
    {"falls through a cloud from 0.15 below its top", &kOneWay, true, 2.2f, 2.8f, 3.15f, 3.4f, true, kSweepLandOnOneWay,
     kNoMover, 0, 0, 3.4f, {}},
    {"rises through a cloud", &kOneWay, true, 2.2f, 2.8f, 4.1f, 3.7f, false, kSolid | kSweepLandOnOneWay, kNoMover, 0, 0,
     3.7f, {}},
    {"a cloud solid from every side stops a rising body", &kOneWay, true, 2.2f, 2.8f, 3.95f, 3.8f, false,
     kSweepOneWayAllSides, kNoMover, 0, 1, 4.002f, {}},
    {"walks through a cloud", &kOneWay, false, 3.1f, 3.9f, 1.9f, 2.2f, true, kSolid | kSweepLandOnOneWay, kNoMover, 0, 0,
     2.2f, {}},
    {"a cloud solid from every side stops a walker", &kOneWay, false, 3.1f, 3.9f, 1.9f, 2.2f, true,
     kSweepOneWayAllSides, kNoMover, 0, 1, 1.998f, {}},
    {"lands on an invisible platform", &kOneWay, true, 3.2f, 3.8f, 2.95f, 3.2f, true, kSweepLandOnOneWay, kNoMover, 0, 1,
     2.998f, {}},
    // Water, ice, conveyors, tar.
    {"sinks into water to its middle", &kFloors, true, 2.2f, 2.8f, 3.9f, 4.6f, true, kSolid, kCreature, 0, 1, 4.5f,
     {{EV_WATER, 2}}},
    {"water above its middle lets the body on", &kFloors, true, 2.2f, 2.8f, 3.9f, 4.3f, true, kSolid, kCreature, 0, 0,
     4.3f, {}},
    {"water stops a walker reaching into its lower half", &kFloors, false, 3.6f, 4.7f, 1.9f, 2.1f, true, kSolid, kNoMover,
     0, 1, 1.998f, {}},
    {"water lets a walker above its middle pass", &kFloors, false, 3.2f, 4.4f, 1.9f, 2.1f, true, kSolid, kNoMover, 0, 0,
     2.1f, {}},
    {"lands on ice", &kFloors, true, 3.2f, 3.8f, 3.9f, 4.1f, true, kSolid, kCreature, 0, 1, 3.998f, {{EV_TILE_21, 0}}},
    {"lands on a conveyor towards smaller x", &kFloors, true, 4.2f, 4.8f, 3.9f, 4.1f, true, kSolid, kCreature, 0, 1,
     3.998f, {{EV_CONVEYOR, 4}}},
    {"lands on a conveyor towards larger x", &kFloors, true, 5.2f, 5.8f, 3.9f, 4.1f, true, kSolid, kCreature, 0, 1,
     3.998f, {{EV_CONVEYOR, 8}}},
    {"lands on tar", &kFloors, true, 6.2f, 6.8f, 3.9f, 4.1f, true, kSolid, kCreature, 0, 1, 3.998f, {{EV_TILE_13_Y, 6}}},
    {"walks into tar", &kFloors, false, 4.1f, 4.9f, 5.9f, 6.1f, true, kSolid, kCreature, 0, 1, 5.998f,
     {{EV_TILE_13_X, 1}}},
    {"a null mover still stops on ice", &kFloors, true, 3.2f, 3.8f, 3.9f, 4.1f, true, kSolid, kNoMover, 0, 1, 3.998f, {}},
    // Spikes, lava, exits.
    {"lands on upward spikes", &kHazards, true, 2.2f, 2.8f, 3.9f, 4.1f, true, kSolid, kCreature, 0, 1, 3.998f,
     {{EV_SPIKE_TOUCH, kSpikeParam}}},
    {"touches the pointed face of sideways spikes", &kHazards, false, 4.1f, 4.9f, 5.1f, 4.9f, false, kSolid, kCreature, 0,
     1, 5.002f, {{EV_SPIKE_TOUCH, kSpikeParam}}},
    {"the blunt face of sideways spikes only stops", &kHazards, false, 4.1f, 4.9f, 3.9f, 4.1f, true, kSolid, kCreature, 0,
     1, 3.998f, {}},
    {"lands on lava", &kHazards, true, 3.2f, 3.8f, 3.9f, 4.1f, true, kSolid, kCreature, 0, 1, 3.998f,
     {{EV_LAVA_TILE, 1}}},
    {"walks into lava", &kHazards, false, 4.1f, 4.9f, 2.9f, 3.1f, true, kSolid, kCreature, 0, 1, 2.998f,
     {{EV_LAVA_TILE, 4}}},
    {"lands centred on an exit", &kHazards, true, 6.2f, 6.8f, 3.9f, 4.1f, true, kSolid, kCreature, 0, 1, 3.998f,
     {{EV_EXIT_TILE, 111}}},
    {"lands on the edge of an exit", &kHazards, true, 5.5f, 6.3f, 3.9f, 4.1f, true, kSolid, kCreature, 0, 1, 3.998f, {}},
    // Teleporters, launchers, crumbling blocks.
    {"falls into a teleporter open upward", &kTeleports, true, 2.2f, 2.8f, 3.9f, 4.1f, true, kSolid, kCreature, 0, 1,
     3.998f, {{EV_TELEPORT_DOWN, 34}}},
    {"walks into a teleporter open to the left", &kTeleports, false, 3.1f, 3.9f, 5.9f, 6.1f, true, kSolid, kCreature, 0,
     1, 5.998f, {{EV_TELEPORT_LEFT, 30}}},
    {"lands on a jet launcher 0.21 into it", &kTeleports, true, 4.2f, 4.8f, 3.9f, 4.3f, true, kSolid, kCreature, 0, 1,
     4.21f, {{EV_83, 0}}},
    {"the launcher's top 0.21 carries nothing", &kTeleports, true, 4.2f, 4.8f, 3.9f, 4.15f, true, kSolid, kCreature, 0, 0,
     4.15f, {}},
    {"landing starts a crumbling block", &kTeleports, true, 6.2f, 6.8f, 3.9f, 4.1f, true, kSolid | kSweepStartCrumbling,
     kNoMover, 0, 1, 3.998f, {}},
    // Pickups, goals, gem holders.
    {"a gem stays until the edge is 0.2 into it", &kPickups, false, 3.1f, 3.9f, 1.9f, 2.1f, true, kSweepCollectPickups,
     kCreature, 0, 0, 2.1f, {}, 2, 3, 129},
    {"a gem is taken past 0.2", &kPickups, false, 3.1f, 3.9f, 1.9f, 2.3f, true, kSweepCollectPickups, kCreature, 0, 0,
     2.3f, {{EV_PICKUP_GEM, 0}}, 2, 3, 0},
    {"a gem is taken within 0.2 of its right face", &kPickups, false, 3.1f, 3.9f, 3.1f, 2.9f, false,
     kSweepCollectPickups, kCreature, 0, 0, 2.9f, {{EV_PICKUP_GEM, 0}}, 2, 3, 0},
    {"a gem refused stays", &kPickups, false, 3.1f, 3.9f, 1.9f, 2.3f, true, kSweepCollectPickups, kCreature, 1, 0, 2.3f,
     {{EV_PICKUP_GEM, 0}}, 2, 3, 129},
    {"wings are taken and start their respawn", &kPickups, false, 3.1f, 3.9f, 4.9f, 5.1f, true, kSweepCollectPickups,
     kCreature, 0, 0, 5.1f, {{EV_WINGS_1, 5}}, 5, 3, 0},
    {"pickups need the pickup bit", &kPickups, false, 3.1f, 3.9f, 4.9f, 5.1f, true, kSolid, kCreature, 0, 0, 5.1f, {}, 5,
     3, 138},
    {"a goal entered through its open side", &kPickups, false, 3.1f, 3.9f, 3.9f, 4.3f, true, kSweepGoals, kCreature, 0,
     0, 4.3f, {{EV_GOAL, 0}}},
    {"a goal refused stops the body at its face", &kPickups, false, 3.1f, 3.9f, 3.9f, 4.3f, true, kSweepGoals, kCreature,
     1, 1, 3.998f, {{EV_GOAL, 0}}},
    {"a goal touched at its rim scores nothing", &kPickups, false, 3.1f, 3.9f, 3.9f, 4.05f, true, kSweepGoals, kCreature,
     0, 0, 4.05f, {{EV_GOAL, u64(-1)}}},
    {"a goal met from its closed side is solid", &kPickups, false, 3.1f, 3.9f, 5.1f, 4.9f, false, kSolid, kCreature, 0, 1,
     5.002f, {}},
    {"a projectile crossing into a gem holder stops", &kPickups, false, 4.1f, 4.9f, 2.7f, 3.1f, true, kSolid,
     kFrisbeeNodeType, 0, 1, 2.998f, {}},
    {"a projectile inside a gem holder's column passes", &kPickups, false, 4.1f, 4.9f, 3.05f, 3.3f, true, kSolid,
     kFrisbeeNodeType, 0, 0, 3.3f, {}},
    {"a rolling rock stops at a gem holder", &kPickups, false, 4.1f, 4.9f, 2.7f, 3.1f, true, kSolid,
     kRollingRockNodeType, 0, 1, 2.998f, {}},
    {"a boat passes a gem holder sideways", &kPickups, false, 4.1f, 4.9f, 2.7f, 3.1f, true, kSolid, kBoatNodeType, 0, 0,
     3.1f, {}},
    {"a boat without riders lands on a gem holder", &kPickups, true, 3.2f, 3.8f, 3.9f, 4.1f, true, kSolid, kBoatNodeType,
     0, 1, 3.998f, {}},
    // Beams.
    {"a beam across the row makes contact without moving the edge", &kBeams, false, 3.1f, 3.9f, 1.9f, 2.3f, true,
     kSolid | kSweepBeamReactions, kCreature, 0, 1, 2.3f, {{EV_TILE_50, kAnyParam}}},
    {"a beam whose touch is refused does nothing", &kBeams, false, 3.1f, 3.9f, 1.9f, 2.3f, true,
     kSolid | kSweepBeamReactions, kCreature, 1, 0, 2.3f, {{EV_TILE_50, kAnyParam}}},
    {"a beam passed above its middle does nothing", &kBeams, false, 2.1f, 3.15f, 1.9f, 2.3f, true,
     kSolid | kSweepBeamReactions, kCreature, 0, 0, 2.3f, {}},
    {"beam 210 never stops", &kBeams, false, 3.1f, 3.9f, 3.9f, 4.5f, true, kSolid | kSweepBeamReactions, kCreature, 0, 0,
     4.5f, {}},
    {"beam 210 never stops a falling body", &kBeams, true, 4.2f, 4.8f, 2.9f, 3.5f, true, kSolid | kSweepBeamReactions,
     kNoMover, 0, 0, 3.5f, {}},
};

}  // namespace

// Adds nothing to the fixture; the name groups these tests into a suite of their own.
class MapSweepTest : public MapFixture {};

// Plays each row in a game and level of its own, then compares contact, edge, events and, where
// asked, one cell. Sentinel parameters are replaced with real values just before the comparison,
// since a spike object exists only once the level is loaded.
TEST_F(MapSweepTest, SweepsTable) {
  for (const SweepCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // Sweeps change the level, for example by taking a gem, so without a new start one row's
    // result would leak into the next.
    NewGame();
    Load(*c.rows, kLegend);
    // The level's spike cells carry their spike objects; the one touched is where the edge went.
    std::vector<Mover*> spikes;
    // The bounds match the six rows and eight columns that the table's grids share. A larger grid
    // would need them raised, or its outer spikes would get no object.
    for (i32 r = 0; r < 6; ++r)
      for (i32 col = 0; col < 8; ++col)
        if (At(col, r) == 47 || At(col, r) == 49) spikes.push_back(AddMover(kSpikeNodeType, f32(col), f32(r)));
    // The middle of the body and its requested edge name the touched cell. For the sideways spikes
    // the edge 4.9 gives column 4 and the middle of 4.1 to 4.9 gives row 4.
    const f32 across = (c.across0 + c.across1) * 0.5f;
    const i32 touchedColumn = i32(std::floor(c.vertical ? across : c.newEdge));
    const i32 touchedRow = i32(std::floor(c.vertical ? c.newEdge : across));
    // Stays null when the touched cell holds no spikes, which is harmless as long as the row does
    // not use kSpikeParam.
    Mover* spike = nullptr;
    for (Mover* m : spikes)
      if (i32(m->X()) == touchedColumn && i32(m->Y()) == touchedRow) spike = m;
    Mover* mover = c.mover == kNoMover ? nullptr : AddMover(u8(c.mover), 0, 0);
    // Has to be set before the sweep, because the mover is asked while the sweep runs.
    if (mover) mover->m_Answer = c.answer;
    // The sweep reads the requested edge from this variable and writes the corrected one back, so
    // the const table row cannot be passed itself.
    f32 edge = c.newEdge;
    const u8 contact = c.vertical ? m_Map->SweepVertical(c.across0, c.across1, c.oldEdge, &edge, c.positive, mover,
                                                          c.mask, -1)
                                  : m_Map->SweepHorizontal(c.across0, c.across1, c.oldEdge, &edge, c.positive, mover,
                                                           c.mask, -1);
    EXPECT_EQ(contact, c.contact);
    EXPECT_NEAR(edge, c.edge, 1e-5f);
    // A copy, because the sentinels are overwritten below and the table is const.
    Events expected = c.events;
    for (Event& e : expected) {
      if (e.param == kSpikeParam) e.param = EventParam(spike);
      // Takes over the parameter of the recorded event with the same id. If no such event came,
      // the sentinel stays and the lists differ, so a missing event still fails the row.
      if (e.param == kAnyParam && mover) {
        for (const Event& got : mover->m_Events)
          if (got.id == e.id) e.param = got.param;
      }
    }
    // Without a mover the actual list counts as empty.
    EXPECT_EQ(mover ? mover->m_Events : Events{}, expected);
    if (c.cellColumn >= 0) {
      EXPECT_EQ(At(c.cellColumn, c.cellRow), c.cellBlock);
    }
  }
}

// Looks at the state a sweep leaves in the map and in the mover, beyond the edge and contact that
// the table covers: crumble timer, power-up counter and beam record.
TEST_F(MapSweepTest, ContactCellsAndCountersChangeAsTheBlocksSay) {
  // A crumbling block starts only with the crumble bit, and only once.
  Load(kTeleports, kLegend);
  const i32 crumble = Cell(6, 4);
  // A timer of 1 is the resting state of a crumbling block; 2 below means that it has started.
  EXPECT_EQ(m_Map->GetCrumbleTimer(u32(crumble)), 1u);
  f32 y = 4.1f;
  m_Map->SweepVertical(6.2f, 6.8f, 3.9f, &y, 1, nullptr, kSolid, -1);
  EXPECT_EQ(m_Map->GetCrumbleTimer(u32(crumble)), 1u);
  // The sweep before wrote its landing position into y. The requested edge has to be set again, or
  // the next sweep would start from about 3.998 and never reach the block.
  y = 4.1f;
  m_Map->SweepVertical(6.2f, 6.8f, 3.9f, &y, 1, nullptr, kSolid | kSweepStartCrumbling, -1);
  EXPECT_EQ(m_Map->GetCrumbleTimer(u32(crumble)), 2u);

  // Wings taken on the owner start the power-up's 240-frame respawn.
  Load(kPickups, kLegend);
  Mover* mover = AddMover(kAIFighterNodeType);
  f32 x = 5.1f;
  m_Map->SweepHorizontal(3.1f, 3.9f, 4.9f, &x, 1, mover, kSweepCollectPickups, -1);
  // An assertion that ends the test, because the next line reads the power-up at index 0.
  ASSERT_EQ(m_Map->GetPowerUpCount(), 1u);
  EXPECT_EQ(m_Map->GetPowerUp(0)->counter, MapNode::kPowerUpRespawnFrames);
  EXPECT_TRUE(m_Map->IsDirty());

  // A beam tells the body its direction, block and cell.
  Load(kBeams, kLegend);
  mover = AddMover(kAIFighterNodeType);
  // From 3.1 to 2.9 the edge enters the cell of beam 209 through its right side, which is reported
  // as direction 4.
  x = 2.9f;
  m_Map->SweepHorizontal(3.1f, 3.9f, 3.1f, &x, 0, mover, kSweepBeamReactions | kSolid, -1);
  EXPECT_EQ(mover->m_Beam.direction, 4);
  EXPECT_EQ(mover->m_Beam.block, 209);
  EXPECT_EQ(mover->m_Beam.column, 2);
  EXPECT_EQ(mover->m_Beam.row, 3);
}

// The range 3.2 to 4.8 covers rows 3 and 4, and the edge enters column 3 in both. The gem is
// judged by the requested edge, 3.5 and so 0.5 into its cell, although the wall sends the final
// edge back to 2.998, outside that cell.
TEST_F(MapSweepTest, TwoRowsInOneSweepBothReact) {
  // The edge meets a gem in row 3 and a wall in row 4: the gem is taken and the edge stops.
  Load({"########", "#......#", "#......#", "#..*...#", "#..#...#", "########"});
  Mover* mover = AddMover(kAIFighterNodeType);
  f32 x = 3.5f;
  EXPECT_EQ(m_Map->SweepHorizontal(3.2f, 4.8f, 2.9f, &x, 1, mover, kSolid | kSweepCollectPickups, -1), 1);
  EXPECT_NEAR(x, 2.998f, 1e-5f);
  EXPECT_EQ(mover->m_Events, (Events{{EV_PICKUP_GEM, 0}}));
  EXPECT_EQ(At(3, 3), 0);
}

// No level is loaded, so even the clamp must not act: 100 and -5 come back exactly, hence the
// comparison without tolerance.
TEST_F(MapSweepTest, NothingHappensWithoutALevel) {
  f32 x = 100.0f;
  EXPECT_EQ(m_Map->SweepHorizontal(1.0f, 2.0f, 0.0f, &x, 1, nullptr, 0xFF, -1), 0);
  EXPECT_EQ(x, 100.0f);
  f32 y = -5.0f;
  EXPECT_EQ(m_Map->SweepVertical(1.0f, 2.0f, 0.0f, &y, 0, nullptr, 0xFF, -1), 0);
  EXPECT_EQ(y, -5.0f);
}

// Extreme coordinates must neither read outside the grid nor survive as the new edge. All cases
// pass direction 1, even the one moving up, and the clamp still brings that edge to 1.01.
TEST_F(MapSweepTest, BoxesFarOutsideTheGridReadOnlyEmptyCells) {
  Load(kWall);
  struct Case {
    bool vertical;
    f32 a0, a1, old, edge;
    f32 clamped;
  };
  // The first case starts exactly on the face of the block at (3, 3) and is set back to 2.998. NaN
  // ends at the lower limit, 1.01. In the last case the rows 300 to 400 hold no blocks and 3.0 is
  // already within the limits, so the edge is kept.
  const Case cases[] = {
      {false, -1e9f, 1e9f, 3.0f, 3.5f, 2.998f},  // a box spanning every row and far beyond
      {false, 2.1f, 2.9f, 1e9f, 2e9f, 6.99f},   // an edge far to the right
      {true, 2.1f, 2.9f, -1e9f, -2e9f, 1.01f},  // far above
      {true, 2.1f, 2.9f, 2.0f, std::nanf(""), 1.01f},
      {false, 300.0f, 400.0f, 2.0f, 3.0f, 3.0f},  // rows below the grid
  };
  for (const Case& c : cases) {
    f32 v = c.edge;
    if (c.vertical) m_Map->SweepVertical(c.a0, c.a1, c.old, &v, 1, nullptr, 0xFF, -1);
    else m_Map->SweepHorizontal(c.a0, c.a1, c.old, &v, 1, nullptr, 0xFF, -1);
    // A NaN left in v would fail here too, since no comparison with NaN holds.
    EXPECT_NEAR(v, c.clamped, 1e-5f) << c.a0 << " " << c.edge;
  }
}

// Each case after the first changes one condition and must lose the exit by that alone. The block
// stops the body in all of them, so contact and edge are the same throughout.
TEST_F(MapSweepTest, SecretExitOnlyForHumansLandingCentredInAFullStory) {
  const std::vector<std::string> rows = {"########", "#......#", "#......#", "#......#", "#..Q...#", "########"};
  struct Case {
    const char* what;
    u32 slot;
    f32 x0, x1;
    i16 levelId;
    u8 levels;
    bool taken;
  };
  // Off centre means that the middle of the body lies over another cell: 2.6 to 3.3 has its middle
  // at 2.95, in column 2, while the exit is in column 3.
  const Case cases[] = {
      {"a human landing centred", 0, 3.2f, 3.8f, 2, 15, true},
      {"a computer player", 5, 3.2f, 3.8f, 2, 15, false},
      {"off centre", 0, 2.6f, 3.3f, 2, 15, false},
      {"on level 14", 0, 3.2f, 3.8f, 14, 15, false},
      {"in a playlist of 14 levels", 0, 3.2f, 3.8f, 2, 14, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The setup is filled in before NewGame, which starts the game from it; a new game per case
    // also keeps an exit taken earlier from counting again.
    m_Setup.m_IsStory = 1;
    auto* playlist = new PlaylistRecord;
    playlist->m_LevelCount = c.levels;
    NewGame(playlist);
    Load(rows, "", c.levelId);
    Player* player = AddPlayer(c.slot);
    f32 y = 4.1f;
    EXPECT_EQ(m_Map->SweepVertical(c.x0, c.x1, 3.9f, &y, 1, player, kSolid, -1), 1);
    EXPECT_NEAR(y, 3.998f, 1e-5f);
    EXPECT_EQ(m_Game->IsSecretExitTaken(), c.taken);
  }
}

// Follows one checkpoint from untouched to reached, with its effects on the clock, the team's time
// and both players, then shows that neither a second landing nor a creature sets anything off.
TEST_F(MapSweepTest, CheckpointReachedByAPlayer) {
  // Team 1 is chosen so that the stored time shows whose team counts: the sweep below is given 0
  // as its last argument, yet the time lands in teamTimes[1].
  m_Setup.m_Players[0].m_Team = 1;
  NewGame();
  Load({"########", "#......#", "#......#", "#......#", "#.C..C.#", "########"}, "mode challenge");
  Player* player = AddPlayer(0);
  Player* other = AddPlayer(1);
  m_Game->SetLevelClock(42.5f);
  m_Game->SetLevelEndTime(60.0f);
  f32 x = 0, y = 0;
  // With no checkpoint reached there is no position to give.
  EXPECT_FALSE(m_Map->GetCheckpointPosition(&x, &y));

  f32 edge = 4.1f;
  EXPECT_EQ(m_Map->SweepVertical(5.2f, 5.8f, 3.9f, &edge, 1, player, kSolid, 0), 1);
  // A reached checkpoint changes from block 106 to 107.
  EXPECT_EQ(At(5, 4), 107);
  // Counted from 1, while GetCheckpointRecord counts from 0; that is why the record read below is
  // number 1.
  EXPECT_EQ(m_Map->GetCheckpoint(), 2u);  // the second listed checkpoint
  ASSERT_TRUE(m_Map->GetCheckpointPosition(&x, &y));
  // The position is the corner of the cell, not its middle.
  EXPECT_EQ(x, 5.0f);
  EXPECT_EQ(y, 4.0f);
  // Outside the story the time is kept for the player's team; a challenge gains ten seconds.
  EXPECT_EQ(m_Map->GetCheckpointRecord(1)->teamTimes[1], 42u);
  EXPECT_EQ(m_Map->GetCheckpointRecord(1)->teamTimes[0], 0u);
  EXPECT_EQ(m_Game->GetLevelEndTime(), 70.0f);
  EXPECT_TRUE(m_Map->IsDirty());
  EXPECT_FALSE(m_Map->IsCheckpointTimePending());  // offline nothing is queued
  // Every player hears of it.
  EXPECT_EQ(player->m_Events, (Events{{EV_ALL_PLAYERS_7, 0}}));
  EXPECT_EQ(other->m_Events, (Events{{EV_ALL_PLAYERS_7, 0}}));

  // A reached checkpoint is an ordinary block; a creature changes nothing.
  player->m_Events.clear();
  edge = 4.1f;
  m_Map->SweepVertical(5.2f, 5.8f, 3.9f, &edge, 1, player, kSolid, 0);
  EXPECT_TRUE(player->m_Events.empty());
  Mover* creature = AddMover(kAIFighterNodeType);
  edge = 4.1f;
  m_Map->SweepVertical(2.2f, 2.8f, 3.9f, &edge, 1, creature, kSolid, 0);
  EXPECT_EQ(At(2, 4), 106);
}

// The same landing as offline, but the time must now wait in a record to be sent.
TEST_F(MapSweepTest, OnlineCheckpointTimesAreQueuedForTheOtherMachines) {
  m_Session.m_Online = true;
  NewGame();
  // Arena levels lose their checkpoints when loaded; a challenge level keeps them.
  Load({"########", "#......#", "#......#", "#......#", "#.C....#", "########"}, "mode challenge");
  Player* player = AddPlayer(0);
  m_Game->SetLevelClock(7.9f);
  f32 edge = 4.1f;
  m_Map->SweepVertical(2.2f, 2.8f, 3.9f, &edge, 1, player, kSolid, 0);
  ASSERT_TRUE(m_Map->IsCheckpointTimePending());
  // The fraction is dropped, 7.9 giving 7, and the checkpoint below is an index from 0.
  EXPECT_EQ(m_Map->GetCheckpointTimeRecord().m_Seconds, 7u);
  EXPECT_EQ(m_Map->GetCheckpointTimeRecord().m_Checkpoint, 0u);
  EXPECT_EQ(m_Map->GetCheckpointTimeRecord().m_Team, 0u);
}

// The last argument of a sweep is the team that paints. A first touch paints the cell, the same
// team's next touch changes nothing, and the other team's touch in the same frame takes the paint
// off.
TEST_F(MapSweepTest, ColourPlayPaintsPlainBlocksForTheTeam) {
  Load({"########", "#......#", "#......#", "#......#", "#..%...#", "########"}, "mode colour");
  Player* player = AddPlayer(0);
  const i32 cell = Cell(3, 4);
  f32 y = 4.1f;
  EXPECT_EQ(m_Map->SweepVertical(3.2f, 3.8f, 3.9f, &y, 1, player, kSolid, 1), 1);
  EXPECT_EQ(At(3, 4), 224);
  const MapNode::ColourCell* paint = m_Map->GetColourCell(u32(cell));
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->timer, 1);
  EXPECT_EQ(paint->byPlayer, 1);             // touched from above
  // The low hex digit is the team and the high one stands for the block underneath. After team 0's
  // touch below the value is 0x10, with only the low digit changed.
  EXPECT_EQ(paint->teamAndPrevious, 0x11);   // team 1 over plain block 8
  EXPECT_EQ(paint->show, 1);
  EXPECT_EQ(m_Map->GetColourOwner(u32(cell)), player->NetId());

  // The team's own paint is left alone; painted this very frame by the other team, a cell goes back
  // to its plain block.
  y = 4.1f;
  m_Map->SweepVertical(3.2f, 3.8f, 3.9f, &y, 1, player, kSolid, 1);
  EXPECT_EQ(At(3, 4), 224);
  f32 x = 3.1f;
  // No Update has run since the cell was painted, so this touch by team 0 falls in the same frame.
  m_Map->SweepHorizontal(4.1f, 4.9f, 2.9f, &x, 1, player, kSolid, 0);
  EXPECT_EQ(At(3, 4), 8);
  EXPECT_EQ(m_Map->GetColourCell(u32(cell))->byPlayer, 4);  // touched from the left
  EXPECT_EQ(m_Map->GetColourCell(u32(cell))->teamAndPrevious, 0x10);

  // No team, or a team past the two, paints nothing.
  m_Map->SweepHorizontal(4.1f, 4.9f, 2.9f, &x, 1, player, kSolid, -1);
  m_Map->SweepHorizontal(4.1f, 4.9f, 2.9f, &x, 1, player, kSolid, 5);
  EXPECT_EQ(At(3, 4), 8);
}

// The edge ends 0.1 into the holder's cell and the gem is handed over already, while a loose gem
// needs more than 0.2. The same step stops a projectile or a rolling rock at 2.998 in the table.
TEST_F(MapSweepTest, GemHoldersLetWinglessPlayersThroughAndHandThemTheGem) {
  Load(kPickups, kLegend);
  Player* player = AddPlayer(0);
  f32 x = 3.1f;
  EXPECT_EQ(m_Map->SweepHorizontal(4.1f, 4.9f, 2.7f, &x, 1, player, kSolid | kSweepCollectPickups, -1), 0);
  EXPECT_NEAR(x, 3.1f, 1e-6f);
  EXPECT_EQ(player->m_Events, (Events{{EV_PICKUP_GEM, 0}}));
  EXPECT_EQ(At(3, 4), 27);  // the holder is empty now
}

// The wall is two blocks high, but the body spans only row 3. Both cells being empty at the end
// shows that the trigger clears the connected group and not just the touched block.
TEST_F(MapSweepTest, TriggerWallsStopPlayersUntilTheirTriggerFires) {
  const std::vector<std::string> rows = {"########", "#......#", "#..t...#", "#..t...#", "#......#", "########"};
  Load(rows, "legend t 25");
  Player* player = AddPlayer(0);
  Mover* creature = AddMover(kAIFighterNodeType);
  // Another body passes; a player is stopped while no trigger fires.
  f32 x = 3.2f;
  EXPECT_EQ(m_Map->SweepHorizontal(3.1f, 3.9f, 2.9f, &x, 1, creature, kSolid, -1), 0);
  x = 3.2f;
  EXPECT_EQ(m_Map->SweepHorizontal(3.1f, 3.9f, 2.9f, &x, 1, player, kSolid, -1), 1);
  EXPECT_NEAR(x, 2.998f, 1e-5f);

  TriggerMgrNode triggers;
  // The manager gets its game, script and section before it is published through the global
  // pointer, because the sweep looks for triggers there.
  triggers.SetGameNode(m_Game);
  triggers.LoadScript("Level1 TriggeredSFX 0 touched");
  triggers.SetSection(0);
  g_TriggerMgrNode = &triggers;
  x = 3.2f;
  EXPECT_EQ(m_Map->SweepHorizontal(3.1f, 3.9f, 2.9f, &x, 1, player, kSolid, -1), 0);
  // The manager is a local object, so the global must be cleared before the test ends, or it would
  // point to a destroyed one.
  g_TriggerMgrNode = nullptr;
  EXPECT_NEAR(x, 3.2f, 1e-6f);
  EXPECT_EQ(At(3, 2), 0);  // the whole wall group is gone
  EXPECT_EQ(At(3, 3), 0);
  triggers.LoadScript(nullptr);
}

// The dart and the rock land on the same plate with the same sweep, so the different result comes
// from the type of body.
TEST_F(MapSweepTest, PressurePlatesAndButtonsTakeHeavyBodiesOnTheOwner) {
  Load({"########", "#......#", "#......#", "#......#", "#.=.b..#", "########"}, "legend b 196");
  ASSERT_EQ(m_Map->GetPlateCount(), 1u);
  Mover* dart = AddMover(kDartNodeType);
  f32 y = 4.1f;
  m_Map->SweepVertical(2.2f, 2.8f, 3.9f, &y, 1, dart, kSolid, -1);
  EXPECT_EQ(m_Map->GetPlate(0)->pressed, 0);
  Mover* rock = AddMover(kRollingRockNodeType);
  y = 4.1f;
  EXPECT_EQ(m_Map->SweepVertical(2.2f, 2.8f, 3.9f, &y, 1, rock, kSolid, -1), 1);
  EXPECT_EQ(m_Map->GetPlate(0)->pressed, 1);
  y = 4.1f;
  m_Map->SweepVertical(4.2f, 4.8f, 3.9f, &y, 1, rock, kSolid, -1);
  EXPECT_EQ(At(4, 4), 226);  // team 0's button shows pressed
}

// Runs several machines in one level, in turn, with a single player. The mask with the switch bit
// is used for the fan and the riddle block; the button reacts to a plain landing.
TEST_F(MapSweepTest, TouchesDriveTheBlockMachines) {
  // A running fan (2, 4), a riddle block (5, 3), a team-0 button (4, 4) and one of
  // the team's appearing blocks (6, 2).
  Load({"########", "#......#", "#.....v#", "#....r.#", "#.f.u..#", "########"},
       "legend f 40\nlegend r 76\nlegend u 196\nlegend v 198");
  ASSERT_EQ(At(2, 4), 40);
  Player* player = AddPlayer(0);
  constexpr u32 kSwitches = kSolid | kSweepTouchSwitches;

  // Landing on the fan's switch strip turns it off once; the guard keeps the next touches from
  // turning it back until four frames have passed.
  f32 y = 4.1f;
  // The body spans only x 2.25 to 2.45, a narrow part of the fan's cell, to meet the switch strip.
  EXPECT_EQ(m_Map->SweepVertical(2.25f, 2.45f, 3.9f, &y, 1, player, kSwitches, -1), 1);
  EXPECT_EQ(At(2, 4), 39);
  y = 4.1f;
  m_Map->SweepVertical(2.25f, 2.45f, 3.9f, &y, 1, player, kSwitches, -1);
  EXPECT_EQ(At(2, 4), 39);
  // Four updates let the guard run out, so the next landing can turn the fan on again.
  for (int frame = 0; frame < 4; ++frame) m_Map->Update(1.0f / 60);
  y = 4.1f;
  m_Map->SweepVertical(2.25f, 2.45f, 3.9f, &y, 1, player, kSwitches, -1);
  EXPECT_EQ(At(2, 4), 40);

  // A riddle block touched from the side turns to its next face and stops the body; alone it is a
  // whole group, so the turn solves it, and a solved block turns no more.
  const u8 before = At(5, 3);
  ASSERT_TRUE(before >= 76 && before <= 79);
  f32 x = 5.1f;
  EXPECT_EQ(m_Map->SweepHorizontal(3.2f, 3.8f, 4.9f, &x, 1, player, kSwitches, -1), 1);
  EXPECT_FLOAT_EQ(x, 4.998f);
  // Solved faces lie at 84 to 87 in the same order, and the turn wraps around: 76 becomes 85, and
  // 79 becomes 84.
  const u8 solved = u8(84 + (before - 76 + 1) % 4);
  EXPECT_EQ(At(5, 3), solved);
  // The second touch comes in a later frame than the first, and the solved face still has to stay.
  for (int frame = 0; frame < 6; ++frame) m_Map->Update(1.0f / 60);
  x = 5.1f;
  m_Map->SweepHorizontal(3.2f, 3.8f, 4.9f, &x, 1, player, kSwitches, -1);
  EXPECT_EQ(At(5, 3), solved);

  // Landing on the button presses it and the team's appearing blocks vanish.
  y = 4.1f;
  m_Map->SweepVertical(4.2f, 4.8f, 3.9f, &y, 1, player, kSolid, -1);
  EXPECT_EQ(At(4, 4), 226);
  // The hidden form of the appearing block 198 is 228.
  EXPECT_EQ(At(6, 2), 228);
  EXPECT_TRUE(m_Map->GetTriggerTeam(0).timer != 0);
}
