// The store level's purchases as the profile's inventory decides them: what a pad offers a player and
// at what price, whether the player can pay, and a purchase with what the store then shows (a prize
// wheel turning for a head bought at a head pad, the hand with the weapon bought at a weapon pad).
// The player's purchase checks and its interaction at a pad call these.
#pragma once
#include "Core/Types.h"

class MapNode;
class SaveDataManager;

// A head of the family (a head pad's spot, 0..3) for the player of the controller slot: the gem price
// is written (0 when nothing is offered); true when the profile offers one and the player's gems
// cover it.
bool StoreHeadOffer(const SaveDataManager* profile, u32 controllerSlot, u32 family, u32* price);
// A weapon at a weapon pad: the yarn price is written; true when the profile offers one and the
// player's yarn covers it. notEnough is set exactly when the yarn is short of the price.
bool StoreWeaponOffer(const SaveDataManager* profile, u32 controllerSlot, u32* price, u8* notEnough);
// Buys a head of the spot's family at the price: the head asked of the item service (its index), or
// -1 / 0 when nothing was bought. A bought head turns the spot's wheel, which frees that prisoner in
// the colour given.
i32 BuyStoreHead(SaveDataManager* profile, MapNode* map, u32 controllerSlot, u32 spot, u32 price, u32 colour);
// Buys a random weapon at the weapon pad's hand: the weapon asked for, or -1; the hand shows it.
i32 BuyStoreWeapon(SaveDataManager* profile, MapNode* map, u32 controllerSlot, u32 hand);
