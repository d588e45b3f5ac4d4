/*
 * Puts the store's pads between a player and the profile. The two offer functions read the profile
 * without changing it; the two buy functions let it pick a random head or weapon and pass the
 * result on to the map to show.
 */
#include "Nodes/GameNodes/Player/StorePurchases.h"

#include "Nodes/GameNodes/Map/MapNode.h"
#include "Online/SaveDataManager.h"

bool StoreHeadOffer(const SaveDataManager* profile, u32 controllerSlot, u32 family, u32* price) {
  if (price) *price = 0;
  if (!profile || family > 3 || !profile->CanBuyHead(controllerSlot, family)) return false;
  const u32 cost = profile->GetHeadPrice(controllerSlot, family);
  if (price) *price = cost;
  return profile->GetGems(controllerSlot) >= cost;
}

bool StoreWeaponOffer(const SaveDataManager* profile, u32 controllerSlot, u32* price, u8* notEnough) {
  // Starting from kWeaponPrice gives *price and the yarn check a value even without a profile.
  u32 cost = SaveDataManager::kWeaponPrice;
  const bool offered = profile && profile->CanBuyWeapon(controllerSlot, &cost);
  if (price) *price = cost;
  // Judged apart from the offer, so notEnough can be 1 where no weapon is offered.
  const bool short_ = !profile || profile->GetYarn(controllerSlot) < cost;
  if (notEnough) *notEnough = short_ ? 1 : 0;
  return offered && !short_;
}

i32 BuyStoreHead(SaveDataManager* profile, MapNode* map, u32 controllerSlot, u32 spot, u32 price, u32 colour) {
  if (!profile || spot > 3) return -1;
  const i32 head = profile->BuyRandomHead(controllerSlot, spot, price);
  // Head 0 is every player's from the start: a head above it is a purchase.
  if (head > 0 && map) map->QueueStoreTask(spot, u32(head), colour);
  return head;
}

i32 BuyStoreWeapon(SaveDataManager* profile, MapNode* map, u32 controllerSlot, u32 hand) {
  if (!profile) return -1;
  const i32 weapon = profile->BuyRandomWeapon(controllerSlot);
  // Weapon 0 is a real purchase, unlike head 0, hence >= here.
  if (weapon >= 0 && map) map->ShowStoreWeaponChoice(hand, u32(weapon));
  return weapon;
}
