// The built-in levels on the generated lobby, store and hub maps with their art: the lobby's doors by
// playlist length and kind of game, doors unlocking as level flags are set, where players come back
// in, the store's trading posts, gate, prize-wheel tasks and speech bubbles, and the hubs' door
// boards filled from the save data and from remote players.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "Nodes/GameNodes/LevelFixture.h"
#include "Online/SaveDataManager.h"
#include "Online/TaskQueue.h"
#include "Pieces/Backdrops/BackdropHubPieces.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/Backdrops/BackdropStorePiece.h"
#include "Pieces/FlashObject.h"

using namespace leveltest;

namespace {

constexpr u32 kLobbyWidth = 39;
constexpr u32 kStoryCells[15] = {671, 674, 677, 688, 691, 694, 382, 379, 376, 371, 371, 365, 362, 359, 0};
constexpr u32 kOtherCells[15] = {671, 674, 677, 688, 691, 694, 385, 382, 379, 373, 370, 367, 361, 358, 355};

class LobbyTest : public LevelArtTest {
 protected:
  void Lobby(u32 levels, bool story, i32 chapter = 0) {
    m_Setup.m_IsStory = story ? 1 : 0;
    MakeGame(levels ? MakePlaylist(levels) : nullptr);
    m_Map->LoadLobbyLevel(-3, chapter);
    ASSERT_TRUE(m_Map->IsLoaded());
    ASSERT_EQ(m_Map->GetWidth(), kLobbyWidth);
  }
  u8 At(u32 cell) const { return m_Map->GetBlock(i32(cell % kLobbyWidth), i32(cell / kLobbyWidth)); }
};

TEST_F(LobbyTest, StoryDoorsLockedUpToThePlaylistAndTheRestEmptied) {
  Lobby(9, true);
  EXPECT_EQ(m_Map->GetDoorCount(), 9u);
  for (u32 slot = 0; slot < 15; ++slot) EXPECT_EQ(At(kStoryCells[slot]), slot < 9 ? 110 : 0) << slot;
  const MapNode::DoorListRecord& list = m_Map->GetDoorList();
  EXPECT_EQ(list.m_Count, 9u);
  EXPECT_EQ(list.m_GameModes[4], kGameModeGold);
  EXPECT_EQ(std::u16string(list.m_Names[4]), u"Level 4");
  // The door keeps its level; without a renderer there is no picture of it.
  EXPECT_EQ(m_Map->GetDoorLevel(8)[kMapWidthByte], 6);
  EXPECT_FALSE(m_Map->IsDoorPictureReady(8));
  EXPECT_FALSE(m_Map->IsDoorPictureReady(9));

  // Ten levels reach the boss door, locked; the slot that shares its cell changes nothing.
  Lobby(11, true);
  EXPECT_EQ(At(kStoryCells[9]), 119);
  EXPECT_EQ(m_Map->GetDoorCount(), 11u);
  EXPECT_EQ(At(kStoryCells[11]), 0);
}

TEST_F(LobbyTest, OtherLobbiesTakeOnlyTheirClosedDoors) {
  Lobby(7, false, -1);
  EXPECT_EQ(m_Map->GetDoorCount(), 7u);
  for (u32 slot = 0; slot < 15; ++slot) EXPECT_EQ(At(kOtherCells[slot]), slot < 7 ? 108 : 0) << slot;
  Lobby(3, false, -1);
  EXPECT_EQ(m_Map->GetDoorCount(), 3u);
  EXPECT_EQ(At(kOtherCells[3]), 0);
  EXPECT_EQ(m_Map->GetDoorList().m_Count, 3u);
  // A chapter lobby outside story play: only the closed doors at the other lobbies' cells count
  // (the lower floor's six), and only those cells are emptied past the playlist.
  Lobby(4, false, 2);
  EXPECT_EQ(m_Map->GetDoorCount(), 4u);
  EXPECT_EQ(At(kOtherCells[3]), 108);
  EXPECT_EQ(At(kOtherCells[4]), 0);
  EXPECT_EQ(At(kOtherCells[7]), 0);   // 382, a story door the other table names too
  EXPECT_EQ(At(kStoryCells[8]), 108);  // 376: no slot of this table
  EXPECT_EQ(At(kStoryCells[9]), 117);
}

TEST_F(LobbyTest, NewlySetLevelFlagsUnlockFiftyFramesApart) {
  Lobby(6, true);
  m_Game->SetPresentationFlags(kPresentLobbyFromLevel);
  m_Game->SetLevelFlag(3);
  m_Game->SetLevelFlag(1);
  EXPECT_EQ(m_Map->GetDoorTaskCountdown(), 50u);
  Frames(49);
  EXPECT_EQ(At(kStoryCells[3]), 110);
  Frames(1);
  EXPECT_EQ(At(kStoryCells[3]), 108);
  EXPECT_EQ(At(kStoryCells[1]), 110);
  Frames(50);
  EXPECT_EQ(At(kStoryCells[1]), 108);
  // A flag already held, or set outside the return from a level, unlocks at once.
  m_Game->SetLevelFlag(3);
  m_Game->SetPresentationFlags(0);
  m_Game->SetLevelFlag(2);
  EXPECT_EQ(At(kStoryCells[2]), 108);
  EXPECT_EQ(m_Map->GetDoorTasks()->Tasks()[0].type, 0u);  // nothing waits to be shown
  // Level flag 0 is never announced.
  Lobby(6, true);
  m_Game->SetPresentationFlags(kPresentLobbyFromLevel);
  m_Game->SetLevelFlag(0);
  EXPECT_EQ(At(kStoryCells[0]), 108);

  // The boss door: a newly set flag 9 unlocks it after its delay.
  Lobby(12, true);
  m_Game->SetPresentationFlags(kPresentLobbyFromLevel);
  m_Game->SetLevelFlag(9);
  Frames(50);
  EXPECT_EQ(At(kStoryCells[9]), 117);
}

TEST_F(LobbyTest, DoorsNearAPointAndOpening) {
  Lobby(15, false, -1);
  const u32 cell = kOtherCells[4];  // column 28, row 17
  const f32 x = 28.5f, y = 17.5f;
  i32 door = -2;
  EXPECT_TRUE(m_Map->FindDoorNear(x, y, &door, true));
  EXPECT_EQ(door, 4);
  EXPECT_TRUE(m_Map->FindDoorNear(x + 1, y - 2, &door, false));  // one column left, two rows down
  EXPECT_EQ(door, 4);
  EXPECT_FALSE(m_Map->FindDoorNear(x, y + 1, &door, false));  // the door is a row above the point
  EXPECT_EQ(door, -1);
  EXPECT_FALSE(m_Map->FindDoorNear(-40, 3, &door, false));
  u32 index = 0;
  EXPECT_TRUE(m_Map->FindDoorIndex(cell, &index));
  EXPECT_EQ(index, 4u);
  m_Map->OpenDoor(4);
  EXPECT_EQ(At(cell), 109);
  m_Map->OpenDoor(15);
  m_Map->OpenDoor(-1);
  EXPECT_EQ(At(kOtherCells[14]), 108);
}

TEST_F(LobbyTest, APlayerInPlaceOpensTheDoorItStandsAt) {
  Lobby(15, false, -1);
  const u32 cell = kOtherCells[4];  // column 28, row 17
  LivePlayerNode* player = AddPlayer(0, 28.5f, 17.9f);
  // Feet above the lowest 0.06 of the cell: the press is used, nothing happens.
  EXPECT_TRUE(player->TryInteract());
  EXPECT_EQ(At(cell), 108);
  EXPECT_EQ(player->GetState(), u32(PS_IdleStand));
  player->SetPositionIfLocal(28.5f, 17.95f);
  EXPECT_TRUE(player->TryInteract());
  EXPECT_EQ(At(cell), 109);
  EXPECT_EQ(player->GetDoorCode(), 4);
  EXPECT_EQ(player->GetState(), u32(PS_SpinAway));
  // Away from every door and exit there is nothing to use.
  player->SetState(PS_IdleStand);
  player->SetPositionIfLocal(2.5f, 17.95f);
  EXPECT_FALSE(player->TryInteract());
}

TEST_F(LobbyTest, PlayersComeBackAtTheDoorTheyLeftBy) {
  m_Setup.m_IsStory = 0;
  MakeGame(MakePlaylist(8));
  const std::vector<u8> level = CompileLevel("mode gold", {"######", "#S..E#", "######"});
  ASSERT_EQ(m_Map->SetMapData(level.data(), u32(level.size()), 5, false, nullptr), 0u);
  m_Map->LoadLobbyLevel(-3, -1);
  f32 x = 0, y = 0;
  // Without the return from a level the lobby's own start is used, by the first door.
  EXPECT_TRUE(m_Map->PickStarts(&x, &y, -1, 0));
  EXPECT_EQ(x, 5.5f);
  m_Game->SetPresentationFlags(kPresentLobbyFromLevel);
  EXPECT_TRUE(m_Map->PickStarts(&x, &y, -1, 0));
  EXPECT_EQ(x, f32(kOtherCells[5] % kLobbyWidth) + 0.5f);
  EXPECT_FLOAT_EQ(y, f32(kOtherCells[5] / kLobbyWidth) + 0.95f);
  // From the store: at the store door, at the lower floor's far right.
  m_Map->LoadLobbyLevel(-4, 0);
  m_Map->LoadLobbyLevel(-3, -1);
  EXPECT_TRUE(m_Map->GetLobbyEntryPosition(&x, &y));
  EXPECT_EQ(x, 35.5f);
  EXPECT_FLOAT_EQ(y, 17.95f);
}

// ---- the store ----

TEST_F(LevelArtTest, StorePostsGateAndTheWheelTasks) {
  m_Setup.m_Players[0].m_Present = m_Setup.m_Players[1].m_Present = 1;
  MakeGame();
  AddPlayer(0, 3, 16);
  AddPlayer(1, 4, 16);
  m_Map->LoadLobbyLevel(-4, 0);
  ASSERT_TRUE(m_Map->IsLoaded());
  ASSERT_EQ(m_Map->GetTradingPostCount(), 2u);
  EXPECT_EQ(m_Map->FindTradingPostAt(30, 16), 0);
  EXPECT_EQ(m_Map->FindTradingPostAt(34, 16), 1);
  EXPECT_EQ(m_Map->FindTradingPostAt(33, 16), -1);
  EXPECT_EQ(m_Map->FindTradingPostAt(300, 16), -1);
  EXPECT_EQ(m_Map->GetBlock(20, 16), 115);  // two players: the gate to the posts is open
  ASSERT_NE(dynamic_cast<BackdropStorePiece*>(m_Map->GetBackdrop()), nullptr);

  // A wheel task turns the wheel once the wheel is still, then waits for it to come round before it
  // frees the prisoner.
  m_Map->QueueStoreTask(2, 7, 9);
  TaskQueue* queue = m_Map->GetStoreQueue(2);
  ASSERT_EQ(queue->Tasks()[0].type, 1u);
  for (u32 f = 0; f < 600 && queue->Tasks()[0].type == 1; ++f) Frames(1);
  ASSERT_EQ(queue->Tasks()[0].type, 2u);
  EXPECT_EQ(queue->Tasks()[0].params[0], 7u);
  EXPECT_EQ(queue->Tasks()[0].params[2], 9u);
  u32 frames = 0;
  while (queue->Tasks()[0].type == 2 && frames < 600) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(queue->Tasks()[0].type, 0u);
  EXPECT_GT(frames, 5u);
}

TEST_F(LevelArtTest, StoreSpeechBubbles) {
  MakeGame();
  LivePlayerNode* shopper = AddPlayer(0, 16.5f, 17.0f);
  m_Map->LoadLobbyLevel(-4, 0);
  Frames(1);
  EXPECT_EQ(m_Map->GetSpeechTimer(0), 1000u);
  Frames(30);
  EXPECT_EQ(m_Map->GetSpeechTimer(0), 970u);
  shopper->SetPositionIfLocal(8.5f, 6.0f);  // on the first pad, short of funds (no profile)
  Frames(1);
  EXPECT_EQ(m_Map->GetSpeechTimer(2), 1000u);
  // A player out of play starts no speech.
  shopper->SetPositionIfLocal(26.0f, 17.0f);
  shopper->SetOutOfPlay(true);
  Frames(1);
  EXPECT_EQ(m_Map->GetSpeechTimer(1), 0u);
  shopper->SetOutOfPlay(false);
  Frames(1);
  EXPECT_EQ(m_Map->GetSpeechTimer(1), 1000u);
  Frames(1000);
  EXPECT_EQ(m_Map->GetSpeechTimer(0), 0u);
}

// ---- the hubs ----

class HubTest : public LevelArtTest {
 protected:
  void BuildHub(const char* name, i16 levelId) {
    std::ifstream in(SourceDir() / "data" / "levels" / "Hub" / (std::string(name) + ".txt"));
    std::stringstream text;
    text << in.rdbuf();
    MapTextLevel level;
    std::string error;
    ASSERT_TRUE(CompileMapText(text.str(), &level, &error)) << error;
    m_Level = level.m_MapData;
    ASSERT_EQ(m_Map->SetMapData(m_Level.data(), u32(m_Level.size()), levelId, false, nullptr), 0u);
  }
  static u32 DoorFrame(BackdropPiece* backdrop, u32 chapter, u32 player, u32 slot) {
    const FlashObject* anim = backdrop->GetAnim();
    return anim->GetClipFrame(BackdropHub1Piece::kDoorClips[chapter][player][slot]);
  }
};

TEST_F(HubTest, LocalBoardsFromTheSaveData) {
  ScopedTempHome home;
  auto save = std::make_unique<SaveDataManager>();
  SaveDataRecord& record = save->GetRecordForTest();
  for (u32 slot = 0; slot < 15; ++slot) {
    record.progress[0][slot][0][0] = u8((slot % 8) << 5 | 1);  // solo
    record.progress[1][slot][0][0] = u8(((7 - slot % 8) << 5) | 1);
  }
  m_Setup.m_Players[0].m_Present = 1;
  MakeGame(new PlaylistRecord());
  ASSERT_EQ(m_Game->GetCampaignPlayerMode(), 1u);
  AddPlayer(0, 3, 10);
  BuildHub("FirstHub", 1);
  BackdropPiece* backdrop = m_Map->GetBackdrop();
  ASSERT_NE(dynamic_cast<BackdropHub1Piece*>(backdrop), nullptr);
  for (u32 slot = 0; slot < 14; ++slot) {
    EXPECT_EQ(DoorFrame(backdrop, 0, 0, slot), slot % 8) << slot;
    EXPECT_EQ(DoorFrame(backdrop, 1, 0, slot), 7 - slot % 8) << slot;
  }
  save.reset();
  g_SaveDataManager = nullptr;
}

TEST_F(HubTest, RemotePlayersBoardsRefreshEverySixtyFrames) {
  m_Session.m_Online = true;
  MakeGame(new PlaylistRecord());
  AddPlayer(0, 30, 13);
  m_Session.m_Peer = 1;  // a copy of the other machine's player
  LivePlayerNode* remote = AddPlayer(1, 32, 13);
  m_Session.m_Peer = 0;
  u64 results = 0;
  for (u32 slot = 0; slot < 15; ++slot) results |= u64((slot + 3) % 8) << (3 * slot);
  remote->SetChapterResults(0, results);
  BuildHub("FirstHub", 1);
  BackdropPiece* backdrop = m_Map->GetBackdrop();
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(DoorFrame(backdrop, 0, 1, 2), 0u);  // the local fill shows a remote player nothing
  Frames(60);
  EXPECT_EQ(DoorFrame(backdrop, 0, 1, 2), 0u);
  Frames(1);
  for (u32 slot = 0; slot < 14; ++slot) EXPECT_EQ(DoorFrame(backdrop, 0, 1, slot), (slot + 3) % 8) << slot;
  EXPECT_EQ(m_Map->GetHubBoardCountdown(), 60u);
}

TEST_F(HubTest, AHubWithoutStoredProgressIsTheLevelLoadError) {
  LogCapture log;
  m_Setup.m_HubIndex = 1;
  MakeGame(new PlaylistRecord());
  AddPlayer(0, 3, 10);
  BuildHub("SecondHub", 2);
  EXPECT_EQ(m_Game->GetLevelState(), 25u);
  EXPECT_TRUE(log.Contains("has no stored progress"));
}

}  // namespace
