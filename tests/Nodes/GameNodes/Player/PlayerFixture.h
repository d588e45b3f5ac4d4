// What the player tests share: a session whose answers the test sets, a player whose inner fields
// the test reads and sets, other objects of any type with a box and a recorded event list, and a
// game node with a map built from the readable level text; the globals the players share (the quip
// state, the depth table, the asset factory) are the test's through its service scope. PuppetWorld
// also gives the players their generated puppet, whose clip frames some rules read.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/RecordingRenderDevice.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Player/PlayerPiece.h"
#include "ServiceScope.h"
#include "TestEnv.h"

namespace playertest {

class PlayerSession : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return m_Peer; }
  bool IsHost() override { return m_Host; }
  bool IsOnline() override { return m_Online; }
  i32 GetPlayerTeam(i32 peer, u32 localIndex) override { return localIndex < 20 ? m_Teams[localIndex] : -1; }
  bool IsPlayerGone(i32 peer, u32 localIndex) override { return m_Gone; }

  u8 m_Peer = 0;
  bool m_Host = true;
  bool m_Online = false;
  bool m_Gone = false;
  i32 m_Teams[20] = {};
};

// The player with its fields open to the test.
class TestPlayer : public LivePlayerNode {
 public:
  using LivePlayerNode::LivePlayerNode;
  using LivePlayerNode::ClipDone;
  using LivePlayerNode::ContactCeiling;
  using LivePlayerNode::ContactLeft;
  using LivePlayerNode::ContactRight;
  using LivePlayerNode::IsOnGround;
  using LivePlayerNode::IsWalkInput;
  using LivePlayerNode::m_AirTime;
  using LivePlayerNode::m_AirTimeBlock;
  using LivePlayerNode::m_CtrlFlags;
  using LivePlayerNode::m_CurX;
  using LivePlayerNode::m_CurY;
  using LivePlayerNode::m_DeathFlag;
  using LivePlayerNode::m_DeathSpin;
  using LivePlayerNode::m_DeathWork;
  using LivePlayerNode::m_HangCell;
  using LivePlayerNode::m_HangFlag;
  using LivePlayerNode::m_HangX;
  using LivePlayerNode::m_HeldSendDelay;
  using LivePlayerNode::m_IceWork;
  using LivePlayerNode::m_InteractPrompt;
  using LivePlayerNode::m_MapPrompt;
  using LivePlayerNode::m_ControllerType;
  using LivePlayerNode::m_ButtonPiece;
  using LivePlayerNode::m_LevelFlagsMsg;
  using LivePlayerNode::m_LoadoutMsg;
  using LivePlayerNode::m_LoadoutMsgPending;
  using LivePlayerNode::m_LoadoutMsgReceived;
  using LivePlayerNode::m_Msg9;
  using LivePlayerNode::m_Msg9Pending;
  using LivePlayerNode::m_ResendTimer;
  using LivePlayerNode::m_SoulsSendDelay;
  using LivePlayerNode::m_StatMsg;
  using LivePlayerNode::m_StatMsgPending;
  using LivePlayerNode::m_Step;
  using LivePlayerNode::m_StunFlag;
  using LivePlayerNode::m_WallWork;
  using LivePlayerNode::m_EventFlag;
  using LivePlayerNode::m_EventSendDelay;
  using LivePlayerNode::m_FlyWork;
  using LivePlayerNode::m_GoldMsg;
  using LivePlayerNode::m_GoldSendDelay;
  using LivePlayerNode::m_GrabFlags;
  using LivePlayerNode::m_HasOwnSoul;
  using LivePlayerNode::m_HeldMsg;
  using LivePlayerNode::m_HitTimer;
  using LivePlayerNode::m_JumpWork;
  using LivePlayerNode::m_KnockX;
  using LivePlayerNode::m_KnockY;
  using LivePlayerNode::m_LastLevelId;
  using LivePlayerNode::m_MoveWork;
  using LivePlayerNode::m_Msg4;
  using LivePlayerNode::m_NetPlayerRenderBuff;
  using LivePlayerNode::m_PendingStat;
  using LivePlayerNode::m_PadFlags;
  using LivePlayerNode::m_Puppet;
  using LivePlayerNode::m_PushFlag;
  using LivePlayerNode::m_RenderBuffHigh;
  using LivePlayerNode::m_RenderBuffLow;
  using LivePlayerNode::m_RenderBuffRead;
  using LivePlayerNode::m_RenderBuffWrite;
  using LivePlayerNode::m_ResultsMsg;
  using LivePlayerNode::m_SoulsMsg;
  using LivePlayerNode::m_SpawnTimer;
  using LivePlayerNode::m_StateMsg;
  using LivePlayerNode::m_StateMsgLastSeq;
  using LivePlayerNode::m_StateParam;
  using LivePlayerNode::m_StateTarget;
  using LivePlayerNode::m_StateWork;
  using LivePlayerNode::m_StunTimer;
  using LivePlayerNode::m_Teleport;
  using LivePlayerNode::m_Trail;
  using LivePlayerNode::m_VelX;
  using LivePlayerNode::m_VelY;
  using LivePlayerNode::m_WeaponFlags;
  using LivePlayerNode::m_WeaponTimer;

  void Place(f32 x, f32 y) {
    m_CurX = x;
    m_CurY = y;
  }
  void Face(bool right) {
    if (right)
      m_StateMsg.m_Look |= psm::kFacingRight;
    else
      m_StateMsg.m_Look &= u8(~psm::kFacingRight);
  }
  void SetGround(bool on) { m_PadFlags[3] = on ? 1 : 0; }
  void SetTeamBit(u32 team) { m_StateMsg.m_Kit = u8((m_StateMsg.m_Kit & ~psm::kTeam) | (team ? psm::kTeam : 0)); }
  void SetDownBit(bool down) { SetDown(down); }
  void SetHold(u32 kind) { SetHoldKind(kind); }
  void SetWeaponNibble(u32 weapon) { m_StateMsg.m_Kit = u8((m_StateMsg.m_Kit & 0x0F) | (weapon << 4)); }
  // Ready to be hit: in state 0, up, in play, with no timers.
  void MakeReady() {
    SetState(PS_IdleStand);
    SetDown(false);
    m_StateMsg.m_Life &= u8(~psm::kOutOfPlay);
    m_SpawnTimer = 0;
    m_KnockX = m_KnockY = 0;
    SetGround(true);
  }
  // A state forced without the exit and entry actions.
  void ForceState(u32 state) {
    m_State = state;
    m_StateMsg.m_State = u8(state);
  }
  u32 Frame() const { return ClipFrame(); }
  void SetFrame(u32 frame) {
    if (m_Puppet) m_Puppet->SetCurrentClipFrame(frame);
  }
};

// Another object of any type: a box in map units, a category, and the events it got.
class Thing : public GameObjNode {
 public:
  Thing(GameNode* game, u8 type, f32 x0, f32 x1, f32 y0, f32 y1, u32 category = 1)
      : m_Game(game), m_Type(type), m_Box{x0, x1, y0, y1}, m_Category(category) {
    m_Id = game->NewLocalObjectId();
    EXPECT_EQ(game->RegisterObject(this, 10, GameNode::kNoRenderPriority), 0u);
  }
  ~Thing() override {
    m_Game->UnregisterObject(this);
    m_Game->FreeNetSerial(u16(NetObjectSerial(m_Id)));
  }
  int Update(f32) override { return 0; }
  int Render(int, f32) override { return 0; }
  int OnEvent(int id, u64 param) override {
    m_Events.push_back(id);
    return m_Answer;
  }
  u8 GetType() override { return m_Type; }
  u32* GetNetId(u32* out) override {
    *out = m_Id;
    return out;
  }
  void ProcessMsg(const u8*, u32) override {}
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool) override {
    *x0 = m_Box[0], *x1 = m_Box[1], *y0 = m_Box[2], *y1 = m_Box[3];
    return m_Category;
  }
  u32 Count(int id) const {
    u32 n = 0;
    for (int e : m_Events) n += e == id;
    return n;
  }

  GameNode* m_Game;
  u8 m_Type;
  f32 m_Box[4];
  u32 m_Category;
  u32 m_Id = 0;
  int m_Answer = 0;
  std::vector<int> m_Events;
};

// The game node with the flags the tests set.
class TestGame : public GameNode {
 public:
  using GameNode::GameNode;
  void SetHubPlaylist(bool on) { m_GameFlags = on ? u8(m_GameFlags | kGameFlagHub) : u8(m_GameFlags & ~kGameFlagHub); }
  void SetSolo(bool on) {
    m_GameFlags = on ? u8(m_GameFlags | kGameFlagSoloCampaign) : u8(m_GameFlags & ~kGameFlagSoloCampaign);
  }
  void SetEntryStart(u8 index) { m_EntryStartIndex = index; }
};

class PlayerWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    // The players' shared quip state and depth table start empty and are put back afterwards.
    m_Services.Set(g_PlayerQuips, PlayerQuipState{});
    m_Services.Set(g_DepthBiasCount, 0u);
    m_Game = new TestGame(nullptr, &m_Session, &m_Setup);
    ASSERT_NE(m_Game, nullptr);
    m_Game->Random().Seed(7);
  }
  void TearDown() override {
    delete m_Game;
    m_Game = nullptr;
    m_Services.Restore();
  }

  // Builds the map from a level text (header lines, "grid", then the rows) with the level id.
  MapNode* Level(const std::string& text, i16 levelId = 2) {
    MapTextLevel level;
    std::string error;
    EXPECT_TRUE(CompileMapText(text, &level, &error)) << error;
    MapNode* map = new MapNode(m_Game->Context());
    m_Game->SetMap(map);
    EXPECT_EQ(map->SetMapData(level.m_MapData.data(), u32(level.m_MapData.size()), levelId, false, nullptr), 0u);
    return map;
  }
  // A closed room of width x height with a floor, walls and a start in the bottom left.
  MapNode* Room(u32 width, u32 height, const std::string& mode = "story") {
    std::string text = "mode " + mode + "\ngrid\n";
    for (u32 r = 0; r < height; ++r) {
      for (u32 c = 0; c < width; ++c) {
        const bool border = r == 0 || c == 0 || r == height - 1 || c == width - 1;
        text += border ? '#' : (r == height - 2 && c == 1 ? 'S' : '.');
      }
      text += '\n';
    }
    return Level(text);
  }
  TestPlayer* Player(u32 slot, u32 team = 0) {
    m_Setup.m_Players[slot].m_Present = 1;
    m_Session.m_Teams[slot] = i32(team);
    auto* player = new TestPlayer(m_Game->Context(), slot);
    EXPECT_TRUE(player->IsRegistered());
    return player;
  }

  ServiceScope m_Services;  // first: the heap slot is set before the rest
  ScopedTempHome m_Home;
  PlayerSession m_Session;
  GameSetup m_Setup;
  // Seeds the game's generator so that its next Rand() % modulo is the value.
  void SeedForNext(u32 value, u32 modulo) {
    for (u32 seed = 1;; ++seed) {
      m_Game->Random().Seed(seed);
      if (m_Game->Rand() % modulo == value) {
        m_Game->Random().Seed(seed);
        return;
      }
    }
  }

  TestGame* m_Game = nullptr;
};

// The players get the generated puppet (asset LittleGuyAnims) through a factory of the test's own,
// drawn by a renderer that records instead of drawing.
class PuppetWorld : public PlayerWorld {
 protected:
  void SetUp() override {
    m_Renderer = std::make_unique<PlatformRenderer>();
    ASSERT_EQ(m_Renderer->InitWithDevice(std::make_unique<RecordingRenderDevice>(), false), 0u);
    m_Factory = std::make_unique<AssetFactory>(m_Renderer.get(), true);
    m_Factory->Resume();
    m_Services.Set(g_AssetFactory, m_Factory.get());
    m_Template = new PlayerPiece();
    ASSERT_EQ(m_Template->Load(m_Renderer.get(), "LittleGuyAnims"), 0);
    m_Factory->StoreTemplate(kPuppetRecord, m_Template);
    PlayerWorld::SetUp();
  }
  void TearDown() override {
    PlayerWorld::TearDown();
    m_Factory->StoreTemplate(kPuppetRecord, nullptr);
    delete m_Template;
    m_Factory.reset();
    FlashObject::ReleaseSharedQuad();
    m_Renderer.reset();
  }

  static constexpr u32 kPuppetRecord = 3;
  std::unique_ptr<PlatformRenderer> m_Renderer;
  std::unique_ptr<AssetFactory> m_Factory;
  PlayerPiece* m_Template = nullptr;
};

}  // namespace playertest
