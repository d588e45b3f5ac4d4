// What the computer-player tests share: a level stepped by its game node with the real input manager
// (the bots feed their pads to it), bots made the way the game makes them, and arena levels of each
// game mode written in the level text.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nodes/GameNodes/AI/BadGuyNode.h"
#include "Nodes/GameNodes/Player/PlayerDriveFixture.h"

namespace bottest {

// The bot with its protected body fields open to the tests.
class OpenBot : public BadGuyNode {
 public:
  using BadGuyNode::BadGuyNode;
  using LivePlayerNode::m_AirTime;
  using LivePlayerNode::m_CurX;
  using LivePlayerNode::m_CurY;
  using LivePlayerNode::m_PadFlags;
  using LivePlayerNode::m_StateMsg;
  using LivePlayerNode::m_VelX;
  using LivePlayerNode::m_VelY;
  using LivePlayerNode::m_GoldMsg;
  using LivePlayerNode::m_SpawnTimer;
  using LivePlayerNode::m_KnockX;
  using LivePlayerNode::m_KnockY;
  using LivePlayerNode::m_HorseId;
  void Place(f32 x, f32 y) {
    m_CurX = x;
    m_CurY = y;
  }
  void Face(bool right) { SetFacingRight(right); }
  void SetGround(bool on) { m_PadFlags[3] = on ? 1 : 0; }
  void ForceState(u32 state) {
    m_State = state;
    m_StateMsg.m_State = u8(state);
  }
  // In play, on its feet, hittable.
  void MakeReady() {
    SetState(PS_IdleStand);
    SetDown(false);
    m_StateMsg.m_Life &= u8(~psm::kOutOfPlay);
    m_SpawnTimer = 0;
    m_KnockX = m_KnockY = 0;
    SetGround(true);
  }
};

class BotWorld : public playertest::DriveWorld {
 protected:
  // A new game node with a set-up whose slots are all free (the old game and its objects go).
  void MakeGameFresh() {
    delete m_Game;
    for (GameSetupPlayer& p : m_Setup.m_Players) p.m_Present = 0;
    m_Game = new playertest::TestGame(nullptr, &m_Session, &m_Setup);
    m_Game->Random().Seed(7);
  }
  // A bot in the next free computer slot on the team, standing on the floor of a cell.
  OpenBot* Bot(u32 team, f32 x, i32 floorRow) {
    const i32 slot = m_Game->AllocBotSlot();
    EXPECT_GE(slot, 0);
    m_Session.m_Teams[slot] = i32(team);
    PushMemTag(MemTag::BadGuyNode);
    auto* bot = new OpenBot(m_Game->Context(), u32(slot));
    PopMemTag();
    EXPECT_TRUE(bot->IsRegistered());
    bot->MakeReady();
    bot->Place(x, f32(floorRow) - 0.002f);
    return bot;
  }
};

// An arena level of a game mode, 30 x 12, with starts for both teams, two platforms, two ledges and
// the mode's own blocks in the floor: crown blocks in the middle (king), the two stables (horse).
inline std::string ArenaLevel(const std::string& mode) {
  std::vector<std::string> rows = {
      "##############################",
      "#............................#",
      "#............................#",
      "#.....----..........----.....#",
      "#............................#",
      "#..1......%%%%%%%%%%......2..#",
      "#............................#",
      "#............................#",
      "#...####..............####...#",
      "#............................#",
      "#.1........................2.#",
      "##############################",
  };
  std::string text = "mode " + mode + "\n";
  if (mode == "king") rows[11] = "#############KKKK#############";
  if (mode == "horse") {
    text += "legend h 194\nlegend H 195\n";
    rows[11] = "##h########################H##";
  }
  text += "grid\n";
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

}  // namespace bottest
