// The trading post: a player at one side of a post of the store offers one item (a head, a weapon, or
// some yarn or gems), sees the partner's offer at the other side, both accept, and the exchange goes
// to the item service as one two-party trade. Each player's trading state is a block that its owner
// sends whole to the other machines while the player is at a post; each side decides from its own
// block and the partner's received one. Also the trade menu (one per machine): a screen that grows
// out of the post and shows the player's items, or the partner's, as a scrolling grid, and the
// drawing of the offers at the post and of the wanted-item bubble.
//
// The player node owns one PlayerTradingPost and gives it its body through TraderBody.
#pragma once
#include <vector>

#include "Core/Types.h"
#include "Nodes/GameNodes/NetRecords.h"

class BasePiece;
class GameNode;
class GameObjNode;
class MapNode;
class SaveDataManager;
class SessionNode;
class CameraNode;

// What a player is doing at a post.
enum TradeState : u8 {
  kTradeNone = 0,
  kTradeWalkingIn = 1,          // the slot is being claimed
  kTradeChoosing = 2,           // at the post; the trade menu may be open
  kTradeOffered = 3,            // waiting for the partner's offer
  kTradeAcceptable = 4,         // both offers acceptable, waiting for this player's accept
  kTradeAccepted = 5,           // waiting for the partner's accept
  kTradeBothAccepted = 6,
  kTradeRequested = 7,          // the exchange is with the item service
  kTradeDone = 8,
  kTradePartnerOwnsOffer = 9,   // refused: the partner owns this player's offer already
  kTradeOwnsPartnerOffer = 10,  // refused: this player owns the partner's offer already
  kTradeFailed = 11,
  kTradeLeaving = 12,           // a client waits for the host to free the slot
  kTradeWalkingOut = 13,
};

// Item categories: 0-4 a head of that family, 5 a weapon, 6 yarn (index + 1 of it), 7 gems (5 x index).
inline constexpr u32 kTradeCategories = 8;
inline constexpr u32 kTradeWeapons = 5;
inline constexpr u32 kTradeYarn = 6;
inline constexpr u32 kTradeGems = 7;
inline constexpr u32 kTradeMaxItems = 100;
inline constexpr u32 kTradeBlockHead = 72;
inline constexpr u32 kTradeBlockMax = kTradeBlockHead + 8 * kTradeMaxItems;  // 872
inline constexpr u32 kTradeRecordKind = 5;

// Flags of the block.
inline constexpr u8 kTradeFlagReady = 1u << 0;   // held both-accepted for 121 frames
inline constexpr u8 kTradeFlagWanted = 1u << 1;  // a wanted item is marked

// The trading state as it goes to the other machines: little-endian, 72 bytes and the ids of the
// offer (8 each); the header's length is 72 + 8n for an offer of n items.
#pragma pack(push, 1)
struct TradingPostBlock {
  NetMsgHeader header;
  u32 netId = 0;
  u8 tradeState = 0;
  u8 tradeSlot = 0;
  u8 flags = 0;
  u8 offerCategory = 0;
  u8 offerIndex = 0;
  u8 wantedCategory = 0;
  u8 wantedIndex = 0;
  u8 unused0 = 0;
  u64 ownedMasks[6] = {};  // categories 0-5: bit i set = index i owned
  u8 gemAmount = 0;        // category 7, at most 255
  u8 yarnAmount = 0;       // category 6, at most 255
  u8 unused1[6] = {};
  u64 offerIds[kTradeMaxItems] = {};
};
#pragma pack(pop)
static_assert(sizeof(TradingPostBlock) == kTradeBlockMax);

// The number of item ids an offer carries: 5 x index for gems, index + 1 for yarn, else 1.
u32 TradeOfferItemCount(u32 category, u32 index);
// A received block, checked before anything of it is taken: the bytes there cover its header's
// length, which is 72 + 8n with n at most 100, and its kind is the trading block's. False (out
// untouched) otherwise.
bool ReadTradingPostBlock(const u8* data, u32 size, TradingPostBlock* out);

// What the trading post needs of the player's body and its place in the game.
class TraderBody {
 public:
  virtual ~TraderBody() = default;
  // The body's level object (its id is the trade slots' owner).
  virtual GameObjNode* TraderObject() = 0;
  virtual GameNode* TraderGame() = 0;
  virtual MapNode* TraderMap() = 0;
  virtual SessionNode* TraderSession() = 0;
  virtual CameraNode* TraderCamera() = 0;
  // The profile of the machine the body belongs to.
  virtual SaveDataManager* TraderProfile() = 0;
  // Controlled on this machine.
  virtual bool IsTraderLocal() = 0;
  virtual u32 TraderControllerSlot() = 0;
  // The platform user id of the body's player (the trade's other side).
  virtual u64 TraderUserId() = 0;

  // Feet position in map units.
  virtual void GetTraderPosition(f32* x, f32* y) = 0;
  virtual void SetTraderPosition(f32 x, f32 y) = 0;
  virtual void SetTraderFacingRight(bool right) = 0;
  // The player state (0 standing, 1 walking, 84 the want pose, 125 the trading wait) and whether the
  // puppet's clip of it has ended.
  virtual u32 GetTraderState() = 0;
  virtual void SetTraderState(u32 state) = 0;
  virtual bool IsTraderClipDone() = 0;
  // The down bit and the trade-active bit of the state record, set together for the whole stay.
  virtual void SetTradeActive(bool active) = 0;
  virtual bool IsTraderActionPressed(u32 action) = 0;
  virtual bool IsTraderActionHeld(u32 action) = 0;
  // The head and weapon the body wears, and changing them (record, session, puppet).
  virtual u32 GetTraderHeadFamily() = 0;
  virtual u32 GetTraderHeadIndex() = 0;
  virtual u32 GetTraderWeapon() = 0;
  virtual void SetTraderHead(u32 family, u32 index) = 0;
  virtual void SetTraderWeapon(u32 weapon) = 0;
  virtual u32 GetTraderTeamColor() = 0;
  virtual void PlayTraderSound(i32 sound) = 0;
  // A refusal sign (the no-sign effect) at a map position.
  virtual void ShowNoSign(f32 x, f32 y) = 0;
};

// The trade menu of this machine.
extern u32 g_TradeMenuState;  // 0 closed; 1 open, 2 confirming, 3 closing (left side); 5, 6, 7 (right side)
extern f32 g_TradeMenuSlide;  // how far it is open, 0 to 1
extern u32 g_TradeMenuOwner;  // the controller slot of its player; -1 when none

// One cell of the trade menu's grid as it is drawn this frame.
struct TradeMenuCell {
  u32 band = 0, item = 0;
  u32 category = 0, index = 0;
  f32 x = 0, y = 0;      // screen position
  bool available = false;
  bool marked = false;   // owned by the other side already (heads and weapons)
  bool selected = false;
  bool hidden = false;   // the blink of a confirmation hides it this frame
  bool wantedMark = false;
};

class PlayerTradingPost {
 public:
  // Actions of the player (pressed this frame, held for the four directions).
  enum Action : u32 {
    kActionUp = 20,
    kActionDown = 21,
    kActionLeft = 22,
    kActionRight = 23,
    kActionConfirm = 24,
    kActionToggle = 29,
    kActionBack = 30,
    kActionLeave = 32,
    kActionMenu = 35,
  };
  // Player states the post uses.
  static constexpr u32 kStateStand = 0;
  static constexpr u32 kStateWalk = 1;
  static constexpr u32 kStateWantPose = 84;
  static constexpr u32 kStateTradingWait = 125;
  // Frames a walk at a post takes.
  static constexpr u32 kWalkFramesEven = 40;
  static constexpr u32 kWalkFramesOdd = 25;

  explicit PlayerTradingPost(TraderBody* body);
  ~PlayerTradingPost();
  PlayerTradingPost(const PlayerTradingPost&) = delete;
  PlayerTradingPost& operator=(const PlayerTradingPost&) = delete;
  // The trading post of a player's object, or null.
  static PlayerTradingPost* ForObject(GameObjNode* object);

  // ---- at the post ----
  // The post under the player (standing in the middle of a cell of one), or -1.
  i32 FindTradingPostAt();
  // What the profile lets the player of the slot trade: bit k (0..5) at least 2 items of category k,
  // bit 6 any yarn, bit 7 at least 5 gems; 0 for nothing.
  static u8 GetTradableMask(const SaveDataManager* profile, u32 controllerSlot);
  bool EnterTradingPost(i32 post);
  void LeaveTradingPost();
  // The frame's step while the trade-active bit is set.
  void UpdateTradingPost(f32 dt);
  void StepTradingPostWalk();
  void LoadTradeInventory(u32 controllerSlot);
  bool HasTradeItem(u32 category, u32 index) const;
  bool OwnsItem(u32 category, u32 index) const;
  bool CanReceiveItem(u32 category, u32 index) const;
  u32 GetOfferItemCount() const;
  void BuildOfferItemIds();
  void ApplyTradeResult();
  PlayerTradingPost* GetTradePartner();
  bool GetWantedItem(u32* category, u32* index) const;
  void ShowOfferRefusedSign();
  void ShowPartnerOfferRefusedSign();
  // The block of another machine's copy: its sounds and signs, then the block itself when it is
  // whole (ReadTradingPostBlock). False when it was refused.
  bool ReceiveBlock(const u8* data, u32 size);
  // The stay at a post ends at once (the player left the session, or its level changed): the slot
  // is freed, the trade ends, the trade-active bit falls and this machine's trade menu closes when it
  // is the player's, so the player answers its controls again.
  void DropTrade();
  // On the host, a copy of another machine's player no longer walking in or standing at a post:
  // the slot claimed for it is freed.
  void ReleaseRemoteClaim();

  // ---- the trade menu ----
  void OpenTradeMenu();
  void UpdateTradeMenu(bool forceClose);
  void SetTradeCursorFromItem(u32 category, u32 index);
  void GetTradeCursorItem(u32* category, u32* index) const;
  void CommitTradeSelection();
  void JumpTradeCursorToWanted();
  // The cursor coordinates and the grid item of a cell (band 0..17, item 0..20).
  static void CellItem(u32 band, u32 item, u32* category, u32* index);
  // The cells of the menu as they are drawn this frame (none while the menu is closed or not this
  // player's): availability, marks, the confirmation's blink and the wanted item's mark. The panel's
  // centre is (cx, cy) on the screen.
  std::vector<TradeMenuCell> LayoutTradeMenu(f32 cx, f32 cy) const;
  // Draws this player's side of a post (the offer, and the menu on the owner's machine).
  void RenderTradingPost(u32 column, u32 row, bool leftSide, BasePiece* tvFrame);
  // The wanted-item bubble over the player in the want pose.
  void DrawWantedItem(f32 x, f32 y);

  // ---- what the block and the work fields hold ----
  const TradingPostBlock& Block() const { return m_Block; }
  TradingPostBlock& BlockForTest() { return m_Block; }
  u32 BlockLength() const { return m_Block.header.Length(); }
  u8 GetTradeState() const { return m_Block.tradeState; }
  u32 GetTradeSlot() const { return m_Block.tradeSlot; }
  u32 GetTradeFrames() const { return m_TradeFrames; }
  u32 GetWalkFramesLeft() const { return m_TradeWalkFrames; }
  u32 GetWantMode() const { return m_TradeWantMode; }
  u32 GetCursorMove() const { return m_TradeCursorMove; }
  const f32* GetCursor(bool left) const { return left ? m_TradeCursorLeft : m_TradeCursorRight; }
  void GetReceived(u32* category, u32* index) const {
    *category = m_TradeReceived[0];
    *index = m_TradeReceived[1];
  }
  u32 GetLastIndex(u32 category) const { return category < kTradeCategories ? m_TradeLastIndex[category] : 0; }
  TraderBody* Body() const { return m_Body; }

 private:
  void SetDisplay(u8 value);
  void BackToChoosing();
  void SetState(u8 state);
  bool Pressed(u32 action) { return m_Body->IsTraderActionPressed(action); }
  void ReleaseAndLeave();
  void StepLocal();
  void StepRemote();
  void CloseOwnTradeMenu();
  void RequestExchange(PlayerTradingPost* partner);
  bool IsHost();
  bool IsOnline();
  f32 TimeRemaining();
  u32 OwnId();
  // Whether the block's own masks or amounts hold the item (no profile), used for either side.
  static bool BlockHas(const TradingPostBlock& block, u32 category, u32 index);
  static bool BlockOwns(const TradingPostBlock& block, u32 category, u32 index);
  u32 MenuOpenState() const { return (m_Block.tradeSlot & 1) ? 5 : 1; }
  f32* MenuCursor();
  const f32* MenuCursor() const;

  TraderBody* m_Body;
  TradingPostBlock m_Block;
  u32 m_LastSequence = 0;
  u8 m_Received = 0;
  u32 m_TradeFrames = 0;
  u32 m_TradeWalkFrames = 0;
  f32 m_TradeWalkStepX = 0;
  f32 m_TradeWalkStepY = 0;
  u8 m_TradeHumanSlot = 0;
  u32 m_TradeWantMode = 0;
  u32 m_TradeCursorMove = 0;
  f32 m_TradeCursorLeft[2] = {};
  f32 m_TradeCursorRight[2] = {};
  u32 m_TradeConfirmFrames = 0;
  u32 m_TradeLastIndex[kTradeCategories] = {};
  u32 m_TradeReceived[2] = {};
  u8 m_TradeRemoteClaim = 0;
  u8 m_TradeRemoteSlot = 0;  // the slot claimed for a copy
  // The menu went into its closing state in this frame's menu step (the same press does not open it
  // again in the state step).
  bool m_MenuClosedThisFrame = false;
};
