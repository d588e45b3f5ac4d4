// The game object of one player (type 2), whether a local human, a computer player or the copy of
// a player on another machine. Here it is its place in the registry and the player table, and
// whether a computer controls it.
#pragma once
#include "Nodes/GameNodes/StandInObjNode.h"

class LivePlayerNode : public StandInObjNode {
 public:
  static constexpr i32 kUpdatePriority = 4;

  // A local player of a controller slot (0..3 humans, 4..15 computer players); takes the slot in the
  // game node's player table once registered.
  LivePlayerNode(const ObjectContext& context, u32 controllerSlot, bool computerPlayer);
  ~LivePlayerNode() override;

  // Players stay through the level's deletion request; the game node decides (0 deletes: the level
  // is cleared). An event it does not handle is answered with 1.
  int OnEvent(int id, u64 param) override;

  bool IsComputerPlayer() const { return m_ComputerPlayer; }
  u32 ControllerSlot() const { return m_ControllerSlot; }

  // ---- what the map and the game node ask of a player, kept as plain values ----
  static constexpr u32 kLevelResults = 15;
  static constexpr u32 kChapters = 8;

  // Feet position in map units.
  void SetPosition(f32 x, f32 y) {
    m_X = x;
    m_Y = y;
  }
  // Out of play: not hittable, not a camera target.
  void SetOutOfPlay(bool out) { m_OutOfPlay = out; }
  bool IsOutOfPlay() const { return m_OutOfPlay; }
  bool CanBeHit() const { return !m_OutOfPlay; }
  // A computer player's controller slot: 4 to 15.
  bool IsBot() const { return m_ControllerSlot >= 4 && m_ControllerSlot <= 15; }
  // Power-ups are not in the game yet: a player never has wings.
  bool HasWings() const { return false; }
  u16 GetInventoryBits() const { return m_InventoryBits; }
  void SetInventoryBits(u16 bits) { m_InventoryBits = bits; }
  // Per playlist level, the solo result in the low byte and the co-operative one in the high byte;
  // bits 5-7 of a byte are the best score.
  void SetLevelResultWord(u32 level, u16 word) {
    if (level < kLevelResults) m_LevelResults[level] = word;
  }
  u8 GetLevelResult(u32 chapter, u32 level, u8 solo) const;
  bool HasVisitedSection(u32 level) const { return level < 32 && (m_VisitedLevels >> level) & 1u; }
  void SetVisitedSection(u32 level) {
    if (level < 32) m_VisitedLevels |= 1u << level;
  }
  u32 GetExtraUnlocks() const { return m_ExtraUnlocks; }
  u32 GetHeadUnlockMask5() const { return m_HeadUnlockMask5; }
  void SetUnlocks(u32 extra, u32 headMask5) {
    m_ExtraUnlocks = extra;
    m_HeadUnlockMask5 = headMask5;
  }
  // Three bits per level of a chapter, as a remote copy receives them; 0 for a chapter past 7.
  u32 GetChapterResult(u32 chapter, u32 level) const;
  void SetChapterResults(u32 chapter, u64 bits) {
    if (chapter < kChapters) m_ChapterResults[chapter] = bits;
  }
  // The player stands against a wall holding a fan: its position, facing and whether the fan blows.
  bool GetWallStance(f32* x, f32* y, u32* facing, u8* fan) const;
  // The store's purchase check: the price is filled in; false with notEnough set when the funds are
  // short.
  bool CanAffordPurchase(u32* price, u8* notEnough) const;
  void SetStoreFunds(u32 balance, u32 price) {
    m_StoreBalance = balance;
    m_StorePrice = price;
  }
  u32 GetCrownPoints() const { return m_CrownPoints; }
  void AddCrownPoint() { ++m_CrownPoints; }

 private:
  u32 m_ControllerSlot;
  bool m_ComputerPlayer;
  bool m_OutOfPlay = false;
  u16 m_InventoryBits = 0;
  u16 m_LevelResults[kLevelResults] = {};
  u32 m_VisitedLevels = 0;
  u32 m_ExtraUnlocks = 0;
  u32 m_HeadUnlockMask5 = 0;
  u64 m_ChapterResults[kChapters] = {};
  u32 m_StoreBalance = 0;
  u32 m_StorePrice = 0;
  u32 m_CrownPoints = 0;
};
