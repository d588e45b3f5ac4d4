/*
 * Turns claimed spike traps into points for holder and team, and plays a random announcer line on
 * a score.
 */
#include "Nodes/GameNodes/Objects/Modes/ModeScoring.h"

#include <cstdio>

#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Modes/SpikeNode.h"

namespace modescore {

void ScoreSpikeCaptures(GameNode* game) {
  if (!game) return;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kSpikeNodeType) == 0) {
    auto* spike = dynamic_cast<SpikeNode*>(object);
    u32 team = 0, holder = 0;
    // The take comes before the host test, so it runs on every machine, while points are added on
    // the host alone.
    if (!spike || !spike->TakeScoreHolder(&team, &holder) || !game->IsHost()) continue;
    // A trap claimed by nobody known (no holder id) turns neutral and scores for no one.
    if (holder == SpikeNode::kNoHolder) continue;
    // A holder without a player record gains nothing, yet the team still scores.
    if (LevelPlayerRecord* record = game->FindPlayerRecord(holder)) ++record->m_TeamPoints;
    game->AddToTeamScore(team, 1);
  }
}

void PlayArenaScoreQuip(GameNode* game) {
  const i32 n = game ? game->RandInt(1, 22) : 1;
  char name[32];
  std::snprintf(name, sizeof name, "quipARENA_SCORE_%02d", int(n));
  PlayNamedQuip(name, 2);
}

}  // namespace modescore
