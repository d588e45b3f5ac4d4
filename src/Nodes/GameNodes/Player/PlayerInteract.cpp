// The interact action: the player uses what stands where it stands, a door or an exit, a door of
// the lobby, a trading post, or a spot of the store where things are bought. The answer tells the
// local control whether the press was used.
#include <cmath>

#include "Core/Platform/Services/PlatformDashboard.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/SaveDataManager.h"

namespace {

// Finds what the player stands at and starts the matching action. The level decides which things
// are looked for, in a fixed order where the first match ends the search: the lobby and the store
// have their own branches, and other levels know only the store exit and the exit door. Doors put
// a code in the state message and change the player's state, while purchases are saved first and
// then shown on the map and, online, placed in m_Msg9. True means the press was used, even if
// nothing followed from it.
constexpr i32 kDoorStore = 28;
constexpr i32 kDoorExit = 30;
constexpr i32 kDoorBlock117 = 9;
constexpr u8 kSteelDoor = 120;

}  // namespace

bool LivePlayerNode::TryInteract() {
  if (IsBurning()) return false;
  MapNode* map = m_Context.map;
  GameNode* game = m_Context.game;
  if (!map || !game) return false;
  // The fraction of y must be near the bottom of a cell: 7.95 qualifies, 7.5 does not.
  const bool inPlace = m_CurY - std::floor(m_CurY) > 0.94f;
  const f32 x = m_CurX, y = m_CurY;
  const i32 c = i32(x), r = i32(y);
  const i32 level = MapLevelId();
  const GameSetup* setup = game->GetSetup();
  auto doorCode = [this](i32 code) {
    // Only the door bits change; the others in the byte are kept.
    m_StateMsg.m_Door = u8((m_StateMsg.m_Door & ~psm::kDoorMask) | psm::Pack5(code));
  };
  auto walkIn = [this] {
    // The lift also ends inPlace: 7.95 becomes 7.75, so another press at that height starts no
    // second walk.
    m_CurY -= 0.2f;
    SetState(PS_DoorWalk);
    Sound(kSfxDoor);
  };
  u8 block = 0;

  if (level == GameNode::kLobbyLevel) {
    i32 door = -1;
    if (map->FindDoorNear(x, y, &door, false)) {
      // At a door but not in place, the press is used up without effect.
      if (!inPlace) return true;
      doorCode(door);
      map->OpenDoor(door);
      SetState(PS_SpinAway);
      Sound(kSfxDoor);
      return true;
    }
    if (map->IsAtStoreExit(x, y)) {
      if (!inPlace) return true;
      doorCode(kDoorStore);
      walkIn();
      return true;
    }
    if (map->GetExitDoorBlock(c, r, &block)) {
      if (!inPlace) return true;
      // Outside the main story this exit opens the pause menu instead of being walked through.
      if (setup && setup->m_GameType != kGameTypeMainStory) {
        game->OpenPauseMenu(ControllerSlot());
        return true;
      }
      SetFacingRight(false);
      doorCode(kDoorExit);
      walkIn();
      return true;
    }
    if (map->IsBlock117Or118At(x, y)) {
      if (!inPlace) return true;
      doorCode(kDoorBlock117);
      SetState(PS_SpinAway);
      Sound(kSfxDoor);
      return true;
    }
    return false;
  }

  if (level == GameNode::kStoreLevel) {
    const u32 slot = ControllerSlot();
    const i32 post = FindTradingPostAt(x, y);
    // Without a dashboard, slots 0 to 3 count as human.
    const bool human = g_PlatformDashboard ? g_PlatformDashboard->IsValidPlayerSlot(slot) : slot < 4;
    // Trading needs at least two human players; otherwise the search goes on to the pads and the
    // exit.
    if (post >= 0 && human && game->CountHumanPlayers() >= 2) {
      if (!inPlace) return true;
      // Only a save status of 0 leads straight into the trade; otherwise the player goes through
      // the entering state with its counter reset.
      if (g_SaveDataManager && g_SaveDataManager->GetSaveStatus(slot, true) == 0) {
        EnterTradingPost(post);
      } else {
        m_CtrlFlags.tradeEntryCount = 0;
        SetState(PS_TradingPostEnter);
      }
      return true;
    }
    const bool online = m_Context.session && m_Context.session->IsOnline();
    u32 spot = 0;
    if (map->FindLobbyPadA(x, y, &spot)) {
      u32 price = 0;
      if (CanBuyItem(spot, &price)) {
        SpawnEffect(Effect::GemThrow, x, y, 0, 0, IsFacingRight() ? 1 : 0);
        SetState(PS_TossGem2);
        SetDown(true);
        // The purchase comes first because its result is the item that the map, the message and
        // the effect need.
        const u32 item = SaveBuyAtSpotA(spot, price);
        game->CheckFirstPlayPause();
        map->QueueStoreTask(spot, item, GetTeamColor());
        if (online) {
          m_Msg9.m_Spot = u8(spot);
          m_Msg9.m_Item = u8(item);
          m_Msg9.m_Price = u16(price);
          // Raised once spot, item and price are filled in.
          m_Msg9Pending = 1;
        }
        SpawnEffect(Effect::CashRegister, f32(spot), f32(item), f32(price), 0, GetTeamColor());
        game->SetPlayerMenuAllowed();
      } else if (m_State != PS_Shrug) {
        SetState(PS_Shrug);
      }
      return true;
    }
    if (map->FindLobbyPadB(x, y, &spot)) {
      u32 price = 0;
      u8 notEnough = 0;
      if (CanAffordPurchase(&price, &notEnough)) {
        SetFacingRight(true);
        SetState(PS_YarnPass);
        SetDown(true);
        const u32 item = SaveBuyAtSpotB();
        map->ShowStoreWeaponChoice(spot, item);
        if (online) {
          // Adding 4 keeps these spots apart from those of the other pads in the same message:
          // spot 0 is sent as 4.
          m_Msg9.m_Spot = u8(spot + 4);
          m_Msg9.m_Item = u8(item);
          m_Msg9.m_Price = u16(price);
          m_Msg9Pending = 1;
        }
        SpawnEffect(Effect::CashRegister, 4, f32(item), f32(price), 0, GetTeamColor());
        game->SetPlayerMenuAllowed();
        Sound(kSfxStoreBuy);
      } else if (m_State != PS_Shrug) {
        SetState(PS_Shrug);
      }
      return true;
    }
    if (map->IsAtStoreExit(x, y)) {
      if (!inPlace) return true;
      SetFacingRight(false);
      doorCode(kDoorExit);
      walkIn();
      return true;
    }
    return false;
  }

  if (map->IsAtStoreExit(x, y)) {
    if (!inPlace) return true;
    doorCode(kDoorStore);
    walkIn();
    return true;
  }
  if (map->GetExitDoorBlockAt(x, y, &block)) {
    // Only a steel door is entered, and only when in place; at other exit blocks the press is used
    // without effect.
    if (inPlace && block == kSteelDoor) {
      SetFacingRight(false);
      EnterHubDoor();
    }
    return true;
  }
  return false;
}
