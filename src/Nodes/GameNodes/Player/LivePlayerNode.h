// The game object of one player (type 2): a local human (controller slots 0-3 and the editor's
// 16-19), a computer player's body (slots 4-15) or the copy of a player on another machine. It holds
// its network records as members, draws its puppet, answers the game's queries, places itself at
// starts and respawn spots, carries and spills what it holds, runs its 130-state machine and its
// hit reactions, jumps, dies and attacks, and answers the events the level sends it.
//
// The class is one node in several source files, by what they hold: construction and the data
// model (LivePlayerNode.cpp), queries (PlayerQueries.cpp), placement (PlayerRespawn.cpp),
// carrying (PlayerCarry.cpp), drawing (PlayerRender.cpp), helpers (PlayerHelpers.cpp), probes
// (PlayerProbes.cpp), states and their entries (PlayerStates.cpp), hit reactions (PlayerHits.cpp),
// the interact action (PlayerInteract.cpp), jumps (PlayerJumps.cpp), death (PlayerDeath.cpp),
// attacks (PlayerAttacks.cpp), events (PlayerEvents.cpp), the frame step (PlayerUpdate.cpp), the
// network records (PlayerNetwork.cpp), the movement and its contact answers (PlayerMove.cpp), local
// control, grabbing and ground locomotion (PlayerControl.cpp), weapons and the wall stance
// (PlayerWeapons.cpp), the attack and hit-reaction states (PlayerFightStates.cpp), the other state
// handlers (PlayerMoreStates.cpp), and the calls into the level it makes (PlayerLinks.cpp). The
// constant tables are in PlayerTables.h. The player owns its trading post and is the post's body.
#pragma once
#include "Core/Types.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/Player/PlayerMessages.h"
#include "Nodes/GameNodes/Player/PlayerTables.h"
#include "Nodes/GameNodes/Player/TradingPost.h"

class ButtonPiece;
class GameNode;
class MapNode;
class PlayerIndicatorPiece;
class PlayerPiece;
struct MapPieceEntry;
struct Matrix;

// The narrator's quip state, shared by every player of the game.
struct PlayerQuipState {
  i32 lastDeath = -1;     // 0..50, the last death quip
  i32 lastBetrayal = -1;  // 51..96, the last betrayal quip
  i32 pending = -1;       // the quip to play when the cooldown runs out
  i32 cooldown = 0;       // frames
};
extern PlayerQuipState g_PlayerQuips;

// The draw points of the players drawn this frame, which spread players standing on one another.
struct PlayerDepthPoint {
  f32 x, y;
  const void* player;
};
inline constexpr u32 kDepthBiasPoints = 20;
extern PlayerDepthPoint g_DepthBiasPoints[kDepthBiasPoints];
extern u32 g_DepthBiasCount;

class LivePlayerNode : public GameObjNode, public TraderBody {
 public:
  static constexpr i32 kUpdatePriority = 4;
  static constexpr i32 kRenderPriority = 6;
  static constexpr u32 kNameLength = 33;
  static constexpr u32 kRenderBuffEntries = 7;
  static constexpr u32 kLevelResults = PlayerResultsMsg::kLevels;
  static constexpr u32 kChapters = 8;
  static constexpr u32 kNoId = 0xFFFFFFFFu;

  // ==== construction (LivePlayerNode.cpp) ====

  // A local human or computer player of a controller slot. When no serial is left or the game does
  // not take the object, it is no player: IsRegistered is false and its creator deletes it.
  LivePlayerNode(const ObjectContext& context, u32 controllerSlot);
  // The copy of another machine's player from its first state record (kind 0, `size` bytes).
  LivePlayerNode(const ObjectContext& context, const u8* record, u32 size);
  ~LivePlayerNode() override;
  LivePlayerNode(const LivePlayerNode&) = delete;
  LivePlayerNode& operator=(const LivePlayerNode&) = delete;

  // The set-up both constructors share; the computer player's body calls it again when it respawns.
  void Init(u32 controllerSlot);

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return m_StateMsg.m_Head.m_Header.m_Type; }
  u32* GetNetId(u32* out) override {
    *out = m_StateMsg.m_Head.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // The player's box (map tiles, or world units) and 1 while it takes part in collisions, else 0.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsRegistered() const { return m_Registered != 0; }
  bool IsLocal() const { return m_IsLocal != 0; }
  u32 ControllerSlot() const { return m_StateMsg.m_Slot & psm::kSlotMask; }
  u32 Id() const { return m_StateMsg.m_Head.m_NetId; }
  const ObjectContext& Context() const { return m_Context; }
  u32 GetState() const { return m_State; }

  // Team, look and colour.
  void SetTeam(u8 team);
  u32 GetTeam() const { return (m_StateMsg.m_Kit & psm::kTeam) ? 1 : 0; }
  u32 GetTeamColor() const;
  u32 GetTeamColorDim() const;
  i32 GetHeadFamily() const { return m_StateMsg.m_Kit & psm::kHeadFamilyMask; }
  i32 GetHeadIndex() const { return m_StateMsg.m_Look & psm::kHeadIndexMask; }
  u32 GetWeapon() const { return m_StateMsg.m_Kit >> psm::kWeaponShift; }
  void PickUnusedHead();
  void SetHead(u8 family, u8 index);
  void SetWeapon(u8 weapon);

  // ==== queries used game-wide (PlayerQueries.cpp) ====

  void GetPosition(f32* x, f32* y) const;
  void GetVelocity(f32* vx, f32* vy) const;
  void GetBodyBox(f32* x0, f32* x1, f32* y0, f32* y1) const;
  void GetRidePosition(f32* x, f32* y);
  bool IsRidingObject(u32 id) const;
  bool IsRidingFlaggedLauncher();
  bool IsMovingHorizontally() const;
  bool IsWalkingToward(u32 direction);
  bool GetWallStance(f32* x, f32* y, u32* facing, u8* fan) const;
  bool IsOnSpecialGround() const;
  bool IsShoving() const { return m_State == PS_Shove; }
  bool IsCarryingBlock() const { return InStateGroup(m_State, kStateCarrying); }
  bool IsUpAttacking() const { return m_State == PS_UpAttack; }
  bool IsKillScoringMode() const;
  bool IsBot() const;
  // Asked when a computer player's body touches a teleporter tile (event 20..23 at the cell): the
  // body takes the tile only on true. A human's body always takes it.
  virtual bool AllowTeleport(u32 column, u32 row, int event) { return true; }
  // The gem holders stop a player with wings.
  bool HasWings() const { return (m_StateMsg.m_Air & psm::kWings) != 0; }
  bool GetPlayerName(char16_t* buffer, u32 maxChars) const;
  bool GetPlatformUserId(u64* userId);
  void RefreshName(u8 flag);
  bool HasOwnSoul() const { return m_HasOwnSoul != 0; }
  bool IsCarrying(i32 id) const;
  u32 GetCarriedCount() const { return m_SoulsMsg.m_Count; }
  u16 GetInventoryBits() const { return m_LevelFlagsMsg.m_Flags; }
  // Level results.
  void LoadLevelResults();
  u32 SetLevelMark(u32 chapter, u32 level, u32 mark);
  u32 GetLevelMarkFromSave(u32 chapter, u32 level);
  void SetLevelScore(u32 chapter, u32 level, i32 score);
  u32 GetLevelMark(u32 chapter, u32 level);
  u8 GetLevelResult(u32 chapter, u32 level, u8 solo) const;
  u32 SumLevelResults(u8 solo) const;
  bool HasVisitedSection(u32 level) const { return level < 32 && ((m_VisitedLevels >> level) & 1u) != 0; }
  u64 GetHeadUnlockMask(u32 family) const;
  u32 GetHeadUnlockMask5() const;
  u32 GetExtraUnlocks() const;
  u32 GetChapterResult(u32 chapter, u32 level) const;

  // ==== placement, levels and out-of-play (PlayerRespawn.cpp) ====

  bool SetToStart();
  bool SetToTeamStart();
  bool SetToCheckpoint();
  bool SetToTeammateTrail();
  bool SetToRandomMapSafe(bool nearTeamStart, u32 spare);
  // The placement a death uses, by the game mode, as the death update runs it.
  bool PlaceAfterDeath();
  void ResetForRespawn();
  bool ChooseHubEntry();
  u32 GetStartIndex();
  bool IsNearDanger(f32 x, f32 y);
  void ResetSection();
  void KillIfHittable();
  void ForceDeath();
  void SetOutOfPlay(u8 out);
  bool IsOutOfPlay() const { return (m_StateMsg.m_Life & psm::kOutOfPlay) != 0; }
  void EnterDoorWalk();
  void OnSectionChanged();
  void FinishLevel();
  void NoteLevelFinished();

  // ==== carrying and spilling (PlayerCarry.cpp) ====

  void DropCarriedOnState(u32 state, u8 facing);
  void ReleaseCarriedRock(u32 state);
  void ReleaseBallOnState(u32 state);
  void ReleaseHeldObject(int eventId);
  bool TryPickUpBlock(u32 cell);
  void PutDownBlock();
  bool FindRockInFront(GameObjNode** out);
  bool TryGrabRock(GameObjNode* rock);
  bool FindBallInReach(GameObjNode** out);
  bool TryPickUpBall(GameObjNode* ball);
  bool FindBoatInFront(GameObjNode** out);
  GameObjNode* FindBoatToPush(u8 toRight);
  void GiveGold(f32 x, f32 y, f32 dt, u32 safeId);
  void SpawnGoldTrail();
  void ResetSouls();
  u32 AddCarriedSoul(u32 soulId, u32 value);
  void RemoveCarriedSoul(u32 soulId);
  void SpawnOwnSoul();
  void ReleaseCarriedSouls(u16 count);
  void SparkleCarriedSouls();
  void CollectCarriedGem();
  u32 GetGold() const { return m_GoldMsg.m_Gold; }
  u32 GetHoldKind() const { return m_HeldMsg.m_Hold & PlayerHeldMsg::kKindMask; }
  u32 GetHeldId() const { return m_HeldMsg.m_HeldId; }

  // ==== drawing (PlayerRender.cpp) ====

  void GetDrawInfo(f32* x, f32* y, u32* facing, u32* state, u32* frame);
  void StepRemoteBuffer();
  f32 GetDepthBias(f32 x, f32 y);
  // Each frame: empties the depth-bias table and plays a pending death quip when its cooldown ends.
  static void TickQuipCooldown();
  u32 RenderAsRider(const Matrix* placement, f32 depth);
  void AddPlayerLight();
  void GetCameraBox(f32* x0, f32* x1, f32* y0, f32* y1);

  // ==== helpers: quips, status, input and hit tests (PlayerHelpers.cpp) ====

  void ChooseDeathQuip();
  static void PlayDeathQuip();
  u8 SetStatusEffect(u8 kind, f32 seconds);
  u32 GetStatusEffect() const { return m_StateMsg.m_Status & psm::kStatusMask; }
  bool CanBeHit() const;
  bool IsOutOfPlayState() const;
  bool IsKnockedOutDead() const;
  bool IsBurning() const { return GetStatusEffect() == kStatusBurning; }
  bool IsInWallStance() const { return InStateGroup(m_State, kStateWallStance); }
  bool IsInKnockStates() const;
  bool IsActionHeld(u32 action) const;
  bool IsActionPressed(u32 action) const;
  void BindControls(u32 slot, u32 controllerType);
  void UnbindControls(u32 slot, u32 controllerType);
  bool CanBuyItem(u32 item, u32* price);
  bool CanAffordPurchase(u32* price, u8* notEnough) const;
  void UnlockNextLevel(i32 level);
  void EndWhirly();

  // ==== probes and object interactions (PlayerProbes.cpp) ====

  void StrikeBehind();
  void StrikeFront();
  u32 FindStrikeTargets(GameObjNode** out, u32 max);
  bool FindWeightBlockInFront(u32* cell);
  u32 FindDirectionalTile() const;
  u32 FindWaterLedge() const;
  bool FindLedgeInFront() const;
  bool CanClimbUp();
  bool HasHeadroomToStand() const;
  u32 GetLedgeSide() const;
  GameObjNode* FindHangTarget();
  bool IsAtLauncherSide(GameObjNode* launcher);
  void BoardLauncher(GameObjNode* launcher, f32 seatY);
  void UpdateRidingLauncher();
  bool HasHeadroom(f32 dy);
  void TryBoardBoat();
  void LeaveBoat(u32 boatId);
  void SetPositionIfLocal(f32 x, f32 y);
  void PushBoatsInWater();
  bool CanReachBoatFromWater();
  void Bump(u32 direction);
  u32 GetGrabThrowSide(f32 x) const;
  u8 GetMoveFlag() const { return m_MoveWork.moveFlag; }
  bool StartTeleport(i32 sourceCell);
  void UpdateTeleport(f32 dt);
  void UpdateDeathFlight();
  void UpdateIndicator();
  void SetIndicatorAngle(f32 tx, f32 ty);
  void UpdateMapTriggers();
  void UpdateInteractPrompt();
  void PlayFootsteps();
  void CheckHeadBump(f32 verticalSpeed);
  void TryGrabSouls();
  LivePlayerNode* FindPlayerBelow(f32 x0, f32 x1, f32 y, f32 dy);
  bool IsTeammateNear();
  bool IsTeammateAhead();
  bool FindBiter();
  u32 ReactToGrenade(GameObjNode* grenade, u32 directionFlags);
  u32 ReactToForceball(u32 directionFlags) const;
  void SpawnZapFX(f32 x, f32 y);
  void ReleasePaperAirplanes();

  // ==== the state machine and its entries (PlayerStates.cpp) ====

  void SetState(u32 state);
  void EnterHandHang();
  void EnterThrownSpin(GameObjNode* thrower);
  void EnterInDuck(GameObjNode* duckling);
  void ExitDuck(u8 leftward, f32 x, f32 y);
  bool TryWaterReach();
  void UpdateBitten();
  void UpdateWaitingToSpawn(f32 dt);
  void UpdateTradingPostEnter(f32 dt);
  void EnterHubDoor();
  void ReachLevelEnd();
  void EnterYouMadeIt();
  void EnterGrenadeSuck(u32 attacker);
  void BoardBoat(GameObjNode* boat);
  // The boat is going: the player keeps no link to it.
  void ForgetBoat(const GameObjNode* boat) {
    if (m_Boat == boat) m_Boat = nullptr;
  }
  bool MountHorse(GameObjNode* horse);
  void DismountHorse(bool hop);

  // ==== hit reactions (PlayerHits.cpp) ====

  bool TakeHit(u32 attacker, u32 attackerTeam, u32 direction);
  bool EnterProjectileGuy(LivePlayerNode* attacker);
  u32 OnStompedBy(LivePlayerNode* mover);
  u32 HitByFrisbeeOrDart(f32 x, f32 y, u8 fromRight);
  u32 HitByBlast(f32 bx, f32 by, u32 attacker, i32 kind, u8 lethal);
  bool HitByForceball(f32 fx, f32 fy, u32 attacker, u32 unused);
  bool HitByExplosion(f32 ex, f32 ey, u32 attacker);
  u32 HitByIceball(u32 direction);
  u32 HitByDodgeball(GameObjNode* ball, u8 fromRight);
  u32 HitByBoomerang(u8 fromRight);
  u32 HitByAcid(u32 direction, f32 ax, f32 ay, u32 attacker);
  u32 EnterKnockedBack(LivePlayerNode* slider);

  // ==== interact, jumps, death and attacks ====

  bool TryInteract();      // PlayerInteract.cpp
  void UpdateJumpInput();  // PlayerJumps.cpp
  void EnterJump();
  bool UpdateWhirlyFlight(f32 dt);
  void Die();  // PlayerDeath.cpp
  void SpawnDeathEffects();
  void HitOther(GameObjNode* object);  // PlayerAttacks.cpp
  void ApplyShove();
  void ApplyPunch();
  bool SwingHeldWeapon();
  bool FindTargetAhead();

  // ==== the frame step's parts and the network records (PlayerUpdate.cpp, PlayerNetwork.cpp) ====

  // The state handler of the current state (or the remote copy's default) for one frame.
  void RunStateHandler(f32 dt);
  // A remote copy in a state without a handler of its own: the move, and the push of a boat beside a
  // copy that pushes, holds or pulls one.
  void UpdateRemoteDefault(f32 dt);
  // The owner's state record and what rides with it (the trading block, and out of play the pending
  // section statistic); normal frames also send the results, loadout and purchase records.
  void SendStateRecords(bool normalFrame);
  // The host's records on a send frame: carried list, grab, award, power-up, section statistic.
  void SendHostRecords();
  // The level-flags record on the frames its counter allows.
  void SendLevelFlagsOnCounter();
  // The map's draw list entry of this frame, the remote playback's pace and the light.
  void FileDrawEntry();
  // The host puts a held block that is no longer gripped back into the map beside the player.
  void ValidateGrabHold();
  // The gold safes take carried coins; a horse under a local player takes it as its rider.
  void UpdateObjectInteractions(f32 dt);
  // Whether a received record may be taken from the peer that sent it: records of the owner's kinds
  // only from the owner's machine, the host's kinds only from the host.
  bool IsRecordSenderAllowed(u32 kind) const;
  void ReceiveStateMsg(const u8* record, u32 size);
  void FillPlayback(f32 x, f32 y, u32 frames, u8 state, u8 facing);

  // ==== movement (PlayerMove.cpp) ====

  // The one routine that moves the body: gravity, fans, the vertical then the horizontal sweep
  // against the map and the objects, damping, the answers to what the body touched, the map's block
  // contacts, and a teleport or slide a block asked for. accel (tiles per frame squared) acts toward
  // the facing side while the walk-input bit is set.
  void MoveAndCollide(f32 dt, f32 accel);
  // What the body tells an object that stopped it: moving down onto it or up against it, and
  // sideways toward +x or -x.
  void AnswerVerticalContact(GameObjNode* object, bool down);
  void AnswerHorizontalContact(GameObjNode* object, bool toRight);

  // ==== local control, grabbing and ground locomotion (PlayerControl.cpp) ====

  void UpdateLocalControl(f32 dt);
  void UpdateGrab(f32 dt);
  void UpdateGroundMovement(f32 dt);

  // ==== weapons and the wall stance (PlayerWeapons.cpp) ====

  void UseWeapon(f32 dt);
  void UpdateThrow(f32 dt);
  void UpdateWallPlace(f32 dt);

  // ==== attack and hit-reaction states (PlayerFightStates.cpp) ====

  void UpdateShove(f32 dt);
  void UpdatePunch(f32 dt);
  void UpdateSlider(f32 dt);
  void UpdateTripKick(f32 dt);
  void UpdateFlyingSmash(f32 dt);
  void UpdateUpAttack(f32 dt);
  void UpdateSlide(f32 dt);
  void UpdateClunk(f32 dt);
  void UpdateKnockedOut(f32 dt);
  void UpdateCrazySpin(f32 dt);
  void UpdateStunMove(f32 dt);
  void UpdateIceBlock(f32 dt);
  void UpdateKnockedBack(f32 dt);
  void UpdateThrowYou(f32 dt);
  void UpdateRagDoll(f32 dt);
  void UpdateTripKicked(f32 dt);
  void UpdateBreadCaught(f32 dt);
  void UpdateFlyingSmashed(f32 dt);
  // The blow of a trip kick or flying smash: the sound from its frame, then once from the blow's
  // frame the objects in reach are struck, the takers credited by their type.
  void DeliverStrike(int event, u32 soundFrame, u32 blowFrame, u32 points, u32 stat);

  // ==== death, riding, climbing, hanging, boats and the short states (PlayerMoreStates.cpp) ====

  // True only when a level end in the editor's test play sent the game back to editing.
  bool UpdateDeath(f32 dt);
  void UpdateSuicide(f32 dt);
  // False while the leaving player's suicide still plays.
  bool UpdateLeaving(f32 dt);
  void UpdateHandHang(f32 dt);
  void UpdateOnBoat(f32 dt);
  void UpdateRiding(f32 dt);
  void UpdateClimb(f32 dt);
  void UpdateSOS(f32 dt);
  void UpdateTossGem(f32 dt);
  void UpdateJetPack(f32 dt);
  void UpdateHandPull(f32 dt);

  // ==== the trading post's body (TraderBody) ====

  PlayerTradingPost* GetTradingPost() const { return m_TradingPost; }
  GameObjNode* TraderObject() override { return this; }
  GameNode* TraderGame() override { return m_Context.game; }
  MapNode* TraderMap() override { return m_Context.map; }
  SessionNode* TraderSession() override { return m_Context.session; }
  CameraNode* TraderCamera() override;
  SaveDataManager* TraderProfile() override;
  bool IsTraderLocal() override { return m_IsLocal != 0; }
  u32 TraderControllerSlot() override { return ControllerSlot(); }
  u64 TraderUserId() override;
  void GetTraderPosition(f32* x, f32* y) override { GetPosition(x, y); }
  void SetTraderPosition(f32 x, f32 y) override;
  void SetTraderFacingRight(bool right) override { SetFacingRight(right); }
  u32 GetTraderState() override { return m_State; }
  void SetTraderState(u32 state) override;
  bool IsTraderClipDone() override { return ClipDone(); }
  void SetTradeActive(bool active) override;
  bool IsTraderActionPressed(u32 action) override { return IsActionPressed(action); }
  bool IsTraderActionHeld(u32 action) override { return IsActionHeld(action); }
  u32 GetTraderHeadFamily() override { return u32(GetHeadFamily()); }
  u32 GetTraderHeadIndex() override { return u32(GetHeadIndex()); }
  u32 GetTraderWeapon() override { return GetWeapon(); }
  void SetTraderHead(u32 family, u32 index) override { SetHead(u8(family), u8(index)); }
  void SetTraderWeapon(u32 weapon) override;
  u32 GetTraderTeamColor() override { return GetTeamColor(); }
  void PlayTraderSound(i32 sound) override { Sound(sound); }
  void ShowNoSign(f32 x, f32 y) override;

  // ==== what other objects read of a player ====

  bool IsFacingRight() const { return (m_StateMsg.m_Look & psm::kFacingRight) != 0; }
  bool IsDown() const { return (m_StateMsg.m_Door & psm::kDown) != 0; }
  bool IsTeleporting() const { return (m_StateMsg.m_Life & psm::kTeleporting) != 0; }
  bool IsOnHorse() const { return (m_StateMsg.m_Finish & psm::kOnHorse) != 0; }
  bool IsOnBoat() const { return (m_StateMsg.m_Door & psm::kOnBoat) != 0; }
  bool IsEaten() const { return (m_StateMsg.m_Slot & psm::kEaten) != 0; }
  bool IsOnLauncher() const { return (m_StateMsg.m_Slot & psm::kOnLauncher) != 0; }
  u32 GetKillCause() const { return m_StateMsg.m_Life & psm::kKillCauseMask; }
  u32 GetAttacker() const { return m_StateMsg.m_Attacker; }
  // The level the player has finished, -16..15 (-1 none).
  i32 GetFinishedLevel() const { return psm::Signed5(m_StateMsg.m_Finish); }
  // Non-zero while the player has not died since it entered the level.
  u32 GetLevelReentry() const { return m_LevelReentry; }
  i32 GetDoorCode() const { return psm::Signed5(m_StateMsg.m_Door); }
  const PlayerStateMsg& GetStateMsg() const { return m_StateMsg; }

  // A state record from a peer, checked before it is used: a state of 130 or more, a weapon of 13
  // or more, a head family of 7 or more and a kill cause of 16 or more are not taken; the fields
  // keep the values of `current`. False when the record is too short or not a state record.
  static bool ReadPeerStateMsg(const u8* record, u32 size, const PlayerStateMsg& current, PlayerStateMsg* out);

 protected:
  // ---- small bit helpers of the state record ----
  void SetFacingRight(bool right);
  void SetDown(bool down);
  void SetKillCause(u32 cause);
  void SetAttacker(u32 id, f32 creditFrames);
  void SetByteBits(u8* byte, u8 mask, bool on) { *byte = on ? u8(*byte | mask) : u8(*byte & ~mask); }
  u32 GetWhirlyMode() const { return (m_StateMsg.m_Air & psm::kWhirlyMask) >> psm::kWhirlyShift; }
  void SetWhirlyMode(u32 mode);
  u32 GetJetCharges() const { return (m_StateMsg.m_Effects & psm::kJetMask) >> psm::kJetShift; }
  void SetJetCharges(u32 charges);
  bool IsOnGround() const { return m_PadFlags[3] != 0; }
  // The four contact flags of the last move: a wall at the -x side, at the +x side, something above,
  // something below.
  bool ContactLeft() const { return m_PadFlags[0] != 0; }
  bool ContactRight() const { return m_PadFlags[1] != 0; }
  bool ContactCeiling() const { return m_PadFlags[2] != 0; }
  void ClearContacts() { m_PadFlags[0] = m_PadFlags[1] = m_PadFlags[2] = m_PadFlags[3] = 0; }
  bool IsWalkInput() const { return (m_StateMsg.m_Look & psm::kMoving) != 0; }
  void SetWalkInput(bool on) { SetByteBits(&m_StateMsg.m_Look, psm::kMoving, on); }
  // The puppet's clip has played to its end (always, without a puppet).
  bool ClipDone() const;
  // A state change only when the state differs.
  void EnterIfNot(u32 state) {
    if (m_State != state) SetState(state);
  }
  // The main campaign: a main-story game on the hub playlist.
  bool IsMainCampaign() const;
  bool IsHost() const;
  bool IsFinishedHere() const;
  i32 MapLevelId() const;
  u32 MapGameMode() const;
  u32 ClipFrame() const;
  void Sound(i32 soundId);
  void Stat(u32 stat);
  void StatFor(u32 stat, u32 slot);
  void SetHoldKind(u32 kind);
  // Points for a hit on this player by an attacker, with the kill-scoring extra (the hit reactions'
  // rule).
  void GivePointsForHit(u32 attacker);
  // Points of the player's own strike at a victim in the kill-scoring mode: the team score and the
  // pop-up over the player.
  void ShowKillScore(u32 points);
  // The other object, as a player; null for anything else.
  static LivePlayerNode* AsPlayer(GameObjNode* object);

  // ---- calls into the level, the objects and the game whose owners live elsewhere
  // (PlayerLinks.cpp) ----
  enum class Effect : u8 {
    Smack,
    Shrapnel,
    ShrapnelMoving,
    AcidBubble,
    IceBreak,
    Teleport,
    Zap,
    HitHead,
    GoldTrail,
    SoulSparkle,
    WaterSplash,
    SawShrapnel,
    GemThrow,
    CashRegister,
    PlusOne,
    Sparkles,
    Feather,
    DuckFeather,
    Auras,
    TarTrail,
    LavaTrail,
    JetThruster,
    HudHelp,
    NoSign
  };
  void SpawnEffect(Effect effect, f32 x, f32 y, f32 a = 0, f32 b = 0, u32 value = 0);
  GameObjNode* SpawnGoldCoin(f32 x, f32 y, u32 direction, u32 targetId);
  GameObjNode* SpawnSoul(f32 x, f32 y, u32 ownerId);
  GameObjNode* SpawnFlyingGem(f32 x, f32 y);
  f32 MapDepthAt(f32 x, f32 y) const;
  u32 MapScaleColor(u32 colour) const;
  bool HubTriggerLocation(f32 x, f32 y, i32* door);
  f32 GameIntroTime() const;
  u32 SaveBuyAtSpotA(u32 spot, u32 price);
  u32 SaveBuyAtSpotB();
  i32 FindTradingPostAt(f32 x, f32 y);
  bool EnterTradingPost(i32 post);
  void UpdateTradingPost(f32 dt);
  void ShowOfferRefusedSign();
  void ShowPartnerOfferRefusedSign();
  void DrawWantedItem();
  // What other objects answer about themselves, read through their box and events.
  static void ObjectCentre(GameObjNode* object, f32* x, f32* y);
  static void ObjectFeet(GameObjNode* object, f32* x, f32* y);
  static u32 ObjectFacing(GameObjNode* object);
  static u32 ObjectFlags(GameObjNode* object);
  static u32 ObjectTeam(GameObjNode* object);
  // BoatNode::AddRider: 1 seated, 2 or 3 thrown off toward +x or -x, 0 refused.
  static u32 BoatAddRider(GameObjNode* boat, LivePlayerNode* player, u8 onHorse);
  // BoatNode::RemoveRider: 0 once the player is off, else the boat keeps it (a sinking boat).
  static u32 BoatRemoveRider(GameObjNode* boat, LivePlayerNode* player);
  static void BoatStartSinking(GameObjNode* boat);
  static bool BoatGetSeatPosition(GameObjNode* boat, LivePlayerNode* player, f32* x, f32* y, u32* seat);
  static u32 BoatFindSeat(GameObjNode* boat, LivePlayerNode* player);
  static void BoatSteer(GameObjNode* boat, i32 direction);
  // BoatNode::ApplyPush: the boat takes the push; the answer is the boat's x minus x.
  static f32 BoatApplyPush(GameObjNode* boat, f32 push, f32 x);
  static void HorsePlaceUnder(GameObjNode* horse, f32 x, f32 y, u32 facing);
  static void HorseSetRiderAnim(GameObjNode* horse, u32 anim, u32 frame);
  static u32 HorseRiderId(GameObjNode* horse);
  static bool RockConveyorPush(GameObjNode* rock, int* event, u32* direction);
  static u32 SideFloaterPushDirection(GameObjNode* floater);
  static bool DucklingIsFootUp(GameObjNode* duckling);
  static bool DucklingTryCatch(GameObjNode* duckling, LivePlayerNode* player, bool toRight, f32 x, f32 y);
  // The projectile a throw releases, through the game's factory.
  GameObjNode* SpawnThrown(u32 type, f32 x, f32 y, u32 direction, u32 flags);
  // The level flow's answers and records.
  f32 GameTimeRemaining() const;
  void GameOnCampaignDeath();
  bool GameCampaignDeathHeld() const;
  void GameStampTeamFinishTime(u32 team);
  void GameForgetPlayer(u32 id);
  void GameMarkStoreChanged();
  void RecordSectionEntry(i32 section);
  void MarkSectionVisited(i32 level);
  void ReportPendingStat();
  bool MapShowsIntroMovie() const;
  // A head bump on the blocks of a row span, and the map's signal pieces started.
  void MapBumpBlocksAbove(f32 x0, f32 x1, i32 row);
  void MapStartSignalPieces();
  // The online session's answers.
  bool SessionHasFlaggedPeer() const;
  void SessionKeepAlive(u32 peer, u32 slot);
  bool SessionPrunesCarried() const;
  static bool LauncherAddRider(GameObjNode* launcher, u32 playerId, f32* seatY);
  static void LauncherForgetRider(GameObjNode* launcher, u32 playerId);
  static f32 LauncherSeatY(GameObjNode* launcher);
  static void HorseReleaseRider(GameObjNode* horse, LivePlayerNode* player, u8 onLauncher);
  static u32 HorseState(GameObjNode* horse);
  static bool HorseIsRideable(GameObjNode* horse);
  static bool IsCollectable(GameObjNode* object);
  static u32 SoulOwner(GameObjNode* soul);
  static bool SoulIsTaken(GameObjNode* soul);
  static bool BiteState(GameObjNode* monster, u32 out[6]);
  static u32 DucklingKickDirection(GameObjNode* duckling);
  static u32 FighterGrabThrowPhase(GameObjNode* fighter, f32 x);
  static bool CharacterClunkHit(GameObjNode* character, f32 x, f32 y, u8 fromRight, u32 attacker);
  static void CharacterPlayerBlast(GameObjNode* character, f32 x, f32 y, u32 attacker);
  static void CrashPaperAirplane(GameObjNode* airplane);
  static i32 SpikeKind(GameObjNode* spike);
  static u32 ObjectOwnerId(GameObjNode* object);

  // ==== the data model ====

  // Pieces, all owned; a piece that could not be made stays null and every use skips it.
  PlayerPiece* m_Puppet = nullptr;
  PlayerIndicatorPiece* m_Indicator = nullptr;  // a local human's arrow
  ObjectContext m_Context;                      // renderer, session, game camera, map, game
  u8 m_IsLocal = 0;                             // 1 for a local human or bot, 0 for a remote copy
  ButtonPiece* m_ButtonPiece = nullptr;         // the button icon of the prompts
  u8 m_InWater = 0;                             // drowning, or just off a boat
  u32 m_StateTarget = kNoId;                    // the object the current state works with
  f32 m_IndicatorAngle = 0;
  f32 m_StateParam = 0;     // the door walk's step per frame
  u32 m_StateWork[2] = {};  // [0]: the pending shove (1 pushed toward -x, 2 toward +x), the slide
                            // direction (1 from the right, 2 from the left)

  // Position of the feet (map tiles, y down) and velocity (tiles per 1/60 s).
  f32 m_CurX = 0, m_CurY = 0;
  f32 m_VelX = 0, m_VelY = 0;
  // The lagging point the player's light follows.
  f32 m_LightX = 0, m_LightY = 0, m_LightVelX = 0, m_LightVelY = 0;
  u32 m_PlayerNumber = 0;  // index in the session's player list

  // The records, each followed by what its receiver keeps.
  PlayerStateMsg m_StateMsg;
  u32 m_StateMsgLastSeq = 0;
  PlayerHeldMsg m_HeldMsg;
  u32 m_HeldMsgLastSeq = 0;
  u8 m_HeldMsgReceived = 0;
  PlayerSoulsMsg m_SoulsMsg;
  u32 m_SoulsMsgLastSeq = 0;
  u8 m_SoulsMsgReceived = 0;
  PlayerPurchaseMsg m_Msg9;
  u8 m_Msg9Pending = 0;
  PlayerGoldMsg m_GoldMsg;
  u32 m_GoldMsgLastSeq = 0;
  u8 m_GoldMsgReceived = 0;
  PlayerPowerUpMsg m_Msg4;
  u32 m_Msg4LastSeq = 0;
  u8 m_Msg4Received = 0;
  PlayerResultsMsg m_ResultsMsg;
  u32 m_ResultsMsgLastSeq = 0;
  u8 m_ResultsMsgReceived = 0;
  u32 m_ResultsSendDelay = 0;  // frames until the results go out again
  u8 m_ResultsSent = 0;
  PlayerLevelFlagsMsg m_LevelFlagsMsg;
  u32 m_LevelFlagsMsgLastSeq = 0;
  u8 m_LevelFlagsMsgReceived = 0;
  PlayerStatMsg m_StatMsg;
  u8 m_StatMsgPending = 0;
  PlayerLoadoutMsg m_LoadoutMsg;
  u8 m_LoadoutMsgReceived = 0;
  u8 m_LoadoutMsgPending = 0;
  u32 m_ResendTimer = 0;  // the level-flags record's resend count (30 on a client's main story)

  // Send countdowns in frames after a change.
  u32 m_HeldSendDelay = 0;      // 4
  u32 m_SoulsSendDelay = 0;     // 20
  u32 m_GoldSendDelay = 0;      // 3
  u32 m_EventSendDelay = 0;     // the power-up notice, 3
  f32 m_GoldGiveTimer = 1.25f;  // seconds until the next coin goes to a safe
  f32 m_Pacing = 0;
  f32 m_HitTimer = 0;  // frames the attacker stays credited with the player's death

  // Input and physics work values of the state updates.
  struct ControlWork {
    u8 flag = 0;
    u32 tradeEntryCount = 0;    // frames waited at a trading post
    f32 grabTimer = 0;          // frames of the hand pull
    f32 footstepCountdown = 0;  // frames until the next footstep may sound
    u8 flag2 = 0;
    u32 jetWork = 0;          // jet-pack work value
    f32 ledgeCooldown = 0;    // frames before a ledge may be taken again
    f32 headBumpTimer = 0;    // frames before the next head bump
    f32 thrownSpinTimer = 0;  // frames the jump button does nothing after a throw
    f32 iceWork = 0;
    f32 jetFuel = 0;  // jet-pack work value
    u32 work = 0;
  } m_CtrlFlags;
  u8 m_DeathFlag = 0;
  u8 m_InteractPrompt = 0;    // something to interact with is in reach
  u8 m_EventByte = 0;         // a computer player's jump request
  u32 m_LastLevelId = kNoId;  // the level the player was last placed in
  u8 m_RemoteHold = 0;        // keeps a remote copy's state from following its buffer
  u8 m_KilledByGame = 0;
  u8 m_ForcedDeath = 0;
  u32 m_LevelReentry = 1;  // 1 while the player has not died since it entered the level
  u32 m_AirTime = 0;       // the jump phase: 0 ground, 1 jumping, 2 second jump used, 4 block-13 or wall jump
  u8 m_AirTimeBlock = 0;   // blocks the second jump
  u32 m_GrabFlags = 0;     // the direction-tile mask (bits 1, 2, 4, 8)
  u8 m_OnPlatform = 0;
  u32 m_UpdateScratch[5] = {};
  char16_t m_Name[kNameLength] = {};
  u32 m_HorseId = kNoId;
  u8 m_RideFlag = 0;  // the horse is in water
  f32 m_RideX = 0, m_RideY = 0;
  u8 m_RideFlag2 = 0;
  u32 m_PushSource = kNoId;
  u32 m_LauncherId = kNoId;  // the jet launcher ridden
  GameObjNode* m_Boat = nullptr;
  u32 m_BoatWork[2] = {};  // [0] frames since taken off a boat, [1] frames the boat link is held
  u32 m_HangCell = kNoId;  // whose hands the player hangs from
  f32 m_HangX = 0;
  u8 m_HangFlag = 0;
  u8 m_SpawnArmed = 0;      // the spawn protection has ended
  u8 m_EventFlag = 0;       // landed on a player who answered with event 76
  u32 m_VisitedLevels = 0;  // bit n: level n of the playlist entered
  f32 m_Trail[3][2] = {};   // the last three safe standing points (x, y), newest first
  f32 m_SpawnTimer = 0;     // frames of spawn protection
  struct MoveWork {
    u8 tile21 = 0;
    u8 conveyorStall = 0;
    u32 moveFlag = 0;  // read by the horse
    u8 tile13 = 0;     // standing on block 13
    u32 sidePush = 0;  // sticking to block 13 at the side: 0, 4 or 8
    u32 work = 20;
  } m_MoveWork;
  f32 m_GroundSpeed = 0;
  u8 m_WeaponFlags[2] = {};  // [0] a paper airplane of the player's flies, [1] the swing sound is pending
  u32 m_WeaponTimer = 0;     // the strike still to come (1, or 2 for the ice gun)
  u8 m_AiHint = 0;
  f32 m_KnockX = 0;  // hit immunity, frames
  f32 m_KnockY = 0;  // hit cooldown, frames
  f32 m_WallWork[3] = {};
  f32 m_FlyWork = 0;  // shove cooldown, frames
  i32 m_IceWork = 0;
  u8 m_DeathWork[3] = {};  // [2] the reach side
  u32 m_ControllerType = 0;
  u8 m_PadFlags[4] = {};  // walking toward the left, toward the right, the head hit, on the ground
  u8 m_PushFlag = 0;      // the bounce flag
  struct JumpWork {
    f32 bounceTimer = 0;  // frames of reduced air control
    u32 wingsTimer = 0;   // wing flaps left
    f32 whirlyTime = 0;   // seconds since the current whirly spin began
    u32 whirlyCount = 0;  // whirly spins left
    u32 work = 0;
  } m_JumpWork;
  i32 m_LoopSfx = -1;    // the voice of the state's looping sound
  u8 m_TriggerWork = 0;  // the counters request of the HUD
  u8 m_MapPrompt = 0;    // the map offers the player something
  u8 m_HasOwnSoul = 1;
  u32 m_PendingStat = 0;  // statistic 82 to report when the level changes
  u32 m_StatusWork = 0;
  f32 m_StatusTimer = 0;  // seconds the status effect lasts (0 unlimited)
  f32 m_StatusTime = 0;   // seconds spent in it
  f32 m_StunTimer = 0;    // the burn countdown, frames
  f32 m_StunWork = 0;
  u32 m_BiteId = kNoId;
  u8 m_StunFlag = 0;  // the stun facing
  u32 m_UpdateWork = 0;
  struct Teleport {
    f32 startX = 0, endX = 0, startY = 0, endY = 0;
    f32 progress = 0, frames = 0;
    u16 sourceCell = 0;
    u16 targetCell = 0;
    u32 flag = 0;  // the teleporter cell an event is waiting to send the player through, kNoId none
  } m_Teleport;
  f32 m_DeathSpin[4] = {};  // angle, horizontal speed, vertical speed, spin
  u8 m_Dying = 0;
  u32 m_PreviewId = 0;
  u8 m_ShowPreview = 0;
  u8 m_ShowIndicator = 0;
  u8 m_ProfileSync = 0;
  // The trading post (its block is the kind-5 record); null when it could not be made.
  PlayerTradingPost* m_TradingPost = nullptr;
  u32 m_TradingMsgLastSeq = 0;
  u8 m_TradingMsgReceived = 0;
  // The remote copy's delay buffer.
  struct RenderBuffEntry {
    f32 x = 0, y = 0;
    u8 state = 0;
    u8 facing = 0;
  };
  RenderBuffEntry m_NetPlayerRenderBuff[kRenderBuffEntries];
  u32 m_RenderBuffWrite = 0;
  u32 m_RenderBuffRead = 0;
  u32 m_RenderBuffLow = 0;   // frames with the buffer empty
  u32 m_RenderBuffHigh = 0;  // frames with the buffer full
  u32 m_State = PS_IdleStand;

  // Work values of the frame step, the movement and the state handlers that have no member above.
  struct StepWork {
    u32 conveyorGrace = 0;         // moves after leaving a conveyor during which walking adds nothing
    f32 pullOffset = 0;            // x of the boat being pushed or pulled minus the player's x
    f32 slideAttackCooldown = 0;   // frames; 60 after a slide attack
    f32 slideHitCooldown = 0;      // frames before a slide attack scores again
    u8 upAttackCounted = 0;        // the up attack has counted its statistic
    u8 weaponSlotB = 0;            // the profile's second weapon choice is equipped
    u8 resultsRefresh = 0;         // the profile's level results are to be read again
    u8 deathStatCounted = 0;       // this death's own statistics are counted
    f32 clock = 0;                 // seconds since the player was made or last spawned in
    f32 soulTimer = 0;             // frames until the next point for the carried souls
    i32 touchObject = -1;          // object contact of the frame
    u8 wasSlippery = 0;            // the previous move touched slippery ground (or a boat threw)
    u8 wasOnFloater = 0;           // the previous move stood on a side floater
    u8 sidePushed = 0;             // this move pushed a rock or boat sideways
    u8 suicideSounded = 0;         // a leaving player's drum roll played
    u8 exitCellPending = 0;        // the teleport's exit cell goes out once in the state record
    u16 exitCell = 0;
  } m_Step;
  MapPieceEntry* m_DrawEntry = nullptr;  // owned

  // Book-keeping of this node's own.
  u8 m_Registered = 0;
  u8 m_ControlsBound = 0;
  u8 m_CameraFollows = 0;
  u8 m_Leaving = 0;

 private:
  void WriteHeaders();
  void CreateOwnedParts();
  // Takes the player's entry out of the map's draw list of this frame.
  void UnlistDrawEntry();
  void CommonInit(u8 local);
  void RegisterWithGame();
  void DrawKeyName(u32 binding, f32 x, f32 y, f32 depth, bool firstPrompt);
  // The pass markers of the free balls a team-mate passed, at the player's world position.
  void DrawPassMarkers(f32 wx, f32 wy, f32 depth);
  bool DrawsBody() const;
  u32 BodyColour() const;
  void DrawIndicatorAt(f32 wx, f32 wy, f32 depth, u32 colour);

 public:
  // ==== values of a player kept beyond its own rules ====

  // The results of one playlist level (the results record's word: the solo result in the low byte,
  // the co-operative one in the high byte), the level flags, and the three bits per level of a
  // chapter (0..7) of the loadout record, set as the owner's records set them on a remote copy;
  // the reader of those records is not in the game yet.
  void SetLevelResultWord(u32 level, u16 word) {
    if (level < kLevelResults) m_ResultsMsg.m_Results[level] = word;
  }
  void SetInventoryBits(u16 bits) { m_LevelFlagsMsg.m_Flags = bits; }
  void SetChapterResults(u32 chapter, u64 bits) {
    if (chapter >= kChapters) return;
    m_LoadoutMsg.m_Chapters[chapter] = bits;
    m_LoadoutMsgReceived = 1;
  }
  // King mode: the times the player scored on a crown block (the map counts them).
  u32 GetCrownPoints() const { return m_CrownPoints; }
  void AddCrownPoint() { ++m_CrownPoints; }

 private:
  u32 m_CrownPoints = 0;
};
