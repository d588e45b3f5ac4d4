// The animated puppet of the player character, also used by the player-shaped fighters and creatures,
// the menus' heads and bodies, the score screens and the level editor (asset LittleGuyAnims). Its
// template binds 142 named clips into class-wide ids; copies keep their own playback state.
#pragma once
#include <filesystem>

#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"
#include "Pieces/Player/PlayerState.h"
#include "Pieces/UserFaces.h"

class CameraView;
class FlashObject;
class PlatformRenderer;
struct PlatformTexture;

class PlayerPiece : public BasePiece {
 public:
  static i32 kSphereFaceClip, kTriFaceClip, kBlockFaceClip, kCylinderFaceClip, kSpecialFaceClip, kEnemyFaceClip,
      kUserFaceClip, kIdleStandClip, kWingFlapClip, kHeadClip, kAcidSkullClip, kZapHeadClip, kWalkClip, kDuckClip,
      kDblJumpClip, kLevelEndClip, kJumpClip, kPushClip, kConnectStatesClip, kIdleGrabClip, kPullClip, kJumpBlockClip,
      kReachDownClip, kDieingClip, kStarClip, kTarSlideClip, kDrowningClip, kHandHangClip, kHandPullClip,
      kWaterReachClip, kZapOutClip, kZapInClip, kSuicideClip, kCarryClip, kShoveClip, kSlideClip, kWaitingToSpawnClip,
      kTossGemClip, kShrugClip, kFrisbeeTossClip, kFrisbeeBlockClip, kClunkClip, kRiderClip, kRiderIdleClip,
      kZapWiggleClip, kShootClip, kKnockedOutClip, kSmashedClip, kSpinAwayClip, kSmashDeadClip, kKarateClip,
      kCrazySpinClip, kStunMoveClip, kIceBlockClip, kIceBounceClip, kFireTossClip, kIceGunClip, kJump2Clip,
      kWallPlaceClip, kFanBlowClip, kWallPlace2Clip, kSliderClip, kThrowPrepClip, kBittenClip, kBitten2Clip,
      kBlankDeathClip, kWhirlyLoopClip, kKnockedBackClip, kThrowYouClip, kGrowingLegsClip, kClimbAnimClip,
      kClimbStopClip, kWallSpikeClip, kUpperCutClip, kRagDollClip, kSpikeTopClip, kWantClip, kPlayerPayClip, kDartClip,
      kTripKickClip, kTripKickedClip, kTripKicked2Clip, kHeadBounceClip, kJudoFrontClip, kThrownSpinClip, kRockIdleClip,
      kRockDropClip, kForceBallClip, kHeadClunkedClip, kBreadCaughtClip, kFlyingSmashClip, kFlyingSmashedClip,
      kWallStandClip, kGrenadeSuckAnglesClip, kGrenadeSuck1Clip, kGrenadeSuck2Clip, kDanceClip, kSpikeDeathClip,
      kJetPackLoopClip, kSOSClip, kCageClip, kTossGem2Clip, kGumBallClip, kYarnPassClip, kUpAttackClip,
      kProjectileGuyClip, kMainClip, kWingClip1, kWingClip2, kFanVacuumClip, kWeaponChoiceClip, kIdleClip,
      kWallPushClip, kWallPullClip, kHelpMirrorClip, kHatIsFoundClip, kBlankLevelEndClip, kWhirlyOnOffClip,
      kReadyStatesClip, kPopUpClip, kPopDownClip, kInDuckClip, kFlyingFartClip, kSkullBounceClip, kCageClimbClip,
      kTradingPostEnterClip, kPassClip, kBallThrowClip, kBallSmashClip, kBallKickClip, kBackpackGemClip, kCrownClip,
      kHorseKickClip, kHorseRearClip, kBallDropClip, kTradingWaitClip, kGoldenExitClip, kWalkInClip, kWallIdleInClip,
      kYouMadeItClip, kYouMadeIt2Clip;
  static const PieceClipSet kClipSet;
  // The action clip each state selects, by name, in state order (state 103 takes the second grenade
  // clip, "kGrenadeSuck2Clip", while the wall facing is 1).
  static const char* const kStateClipNames[PS_Count];
  // The wing timer's value that holds the wings out.
  static constexpr u32 WingHoldTime = 30;
  static constexpr u32 kFaceSlots = 64;       // frames of the user-face clip
  static constexpr u32 kFileFaceSlots = 60;   // slots 0..59: faces read from the data folder
  static constexpr u32 kRemoteFaceSlot = 60;  // slots 60..63: online players 0..3
  static constexpr u32 kNoClip = 0xFFFFFFFF;  // the current clip after an unknown state

  // The textures frames 0..63 of the user-face clip show in the animation file (track 0), saved
  // when the template that holds the faces loads.
  static PlatformTexture* DefaultFaceImages[kFaceSlots];
  // The textures SetUserFace made, by slot; owned here and released only once nothing shows them.
  static PlatformTexture* UserFaceTextures[kFaceSlots];
  // The pictures accepted from the data folder, entries 0 .. GetUserFaceCount() - 1 in acceptance
  // order (RGBA); the online play code sends entry i as the local player's face i.
  static UserFaceImage* UserFacePixels[kFaceSlots];

  // The current clip starts as the id the idle-stand clip holds at that moment (-1 before binding).
  PlayerPiece();
  PlayerPiece(const PlayerPiece& from);
  // The template that holds the faces puts the file's own images back first, so its animation
  // releases only its own textures, and gives the face textures back.
  ~PlayerPiece();

  // Loads the animation, binds the clips, reads the face counts, puts the back items away and, for
  // the first template (not an override of it), reads the face pictures of "GameData/UserFaces".
  // 0 ok, 1 when the animation could not be loaded.
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Binds the class-wide ids and counts again from a loaded template.
  static void Rebind(const PlayerPiece& from);

  // ---- Action state ----
  // Selects the state's action clip as the current clip, sets "kMainClip" to the state number and
  // the current clip to frame 0 (dying and being clunked also rewind the stars; the grenade suck
  // follows the wall facing). A state past the last selects no clip but still sets the main clip.
  void SetPlayerState(u32 state);
  // The action clip a state selects on this piece (the grenade suck reads the wall facing); kNoClip
  // for a state past the last.
  u32 ClipForState(u32 state) const;
  void SetCurrentClipFrame(u32 frame);
  u32 GetCurrentClipFrame() const;
  bool IsCurrentClipDone() const;

  // ---- Head and faces ----
  // The head, zapped head and acid skull to frame = shape; then, unless face is ~0 or the shape is
  // past 6, the shape's face clip to frame = face.
  void SetHead(u32 shape, u32 face);
  u32 GetHeadFrameCount() const;
  // Frame counts of the face clips, read at load.
  static u32 GetSphereFaceCount() { return s_SphereFaceCount; }
  static u32 GetTriFaceCount() { return s_TriFaceCount; }
  static u32 GetBlockFaceCount() { return s_BlockFaceCount; }
  static u32 GetCylinderFaceCount() { return s_CylinderFaceCount; }
  static u32 GetSpecialFaceCount() { return s_SpecialFaceCount; }
  static u32 GetEnemyFaceCount() { return s_EnemyFaceCount; }
  // How many user-face pictures were accepted at load.
  static u32 GetUserFaceCount() { return s_UserFaceCount; }
  u32 GetSphereFaceFrame() const { return ClipFrame(kSphereFaceClip); }
  u32 GetTriFaceFrame() const { return ClipFrame(kTriFaceClip); }
  u32 GetBlockFaceFrame() const { return ClipFrame(kBlockFaceClip); }
  u32 GetCylinderFaceFrame() const { return ClipFrame(kCylinderFaceClip); }
  u32 GetSpecialFaceFrame() const { return ClipFrame(kSpecialFaceClip); }
  u32 GetUserFaceFrame() const { return ClipFrame(kUserFaceClip); }
  void SetSphereFaceFrame(u32 frame) { SetFrame(kSphereFaceClip, frame); }
  void SetTriFaceFrame(u32 frame) { SetFrame(kTriFaceClip, frame); }
  void SetBlockFaceFrame(u32 frame) { SetFrame(kBlockFaceClip, frame); }
  void SetCylinderFaceFrame(u32 frame) { SetFrame(kCylinderFaceClip, frame); }
  void SetSpecialFaceFrame(u32 frame) { SetFrame(kSpecialFaceClip, frame); }
  void SetEnemyFaceFrame(u32 frame) { SetFrame(kEnemyFaceClip, frame); }
  void SetUserFaceFrame(u32 frame) { SetFrame(kUserFaceClip, frame); }

  // Makes a texture of a 128 x 128 RGBA picture and shows it in frame `slot` of the user-face clip on
  // every puppet (slots 60 and up only while this piece shows remote faces). Slots of 64 and more,
  // no renderer or no memory: nothing changes.
  void SetUserFace(u32 slot, const u8* pixels);
  // Remote faces on or off: slots 60..63 show the received faces or the file's own images.
  void RefreshFaceTexture(u8 setting);
  // Where the "Remote User Faces" option comes from, read at load and at every update: the start-up
  // names the save data's reader, which answers false while there is no save data. Without a reader
  // (or with null) the pieces keep the setting they have.
  using FacesOptionReader = bool (*)(u8* option);
  static void SetRemoteFacesOptionReader(FacesOptionReader reader);
  // Reads up to 60 face pictures (PNG, exactly 128 x 128) from the folder in the order it lists
  // them, into slots 0.. ; the count restarts at 0. Pictures of another size and files that do not
  // decode are skipped and use no slot.
  void LoadUserFaces(const std::filesystem::path& folder);
  // Gives back every face texture and picture (the end of a run, or a test that ends its renderer).
  static void ReleaseUserFaces();
  // The texture the user-face clip shows in a slot of the template that holds the faces (null when
  // no template holds them).
  static PlatformTexture* GetShownFace(u32 slot);

  // ---- Back items, weapon and small switches ----
  void SetWingCarryMode(u32 mode);
  void SetWingMode1(bool on);
  void SetWingMode2(u8 on);
  // Any non-zero kind shows the whirly propeller; kinds 2 and 3 switch it on.
  void SetWhirly(i32 kind);
  // Flags A and B take the wing mode back to 0; flag C leaves it.
  void SetWingFlagA(u8 on);
  void SetWingFlagB(u8 on);
  void SetWingFlagC(u8 on);
  // 8 when on (the wings flap down for 8 updates), else WingHoldTime.
  void SetWingTimer(bool on);
  // Derives the wing frame and visibility from the wing fields and applies them to both wing clips:
  // flag A (8), flag B (5), wing mode 1..3 (0..2), flag C (6), carry mode 1..2 (3..4), else hidden.
  void UpdateWings();
  void SetBackpackGemFrame(u32 frame);
  // Weapons 0..12; 6 and 7 are the two held fan tools, shown by the fan-vacuum clip.
  void SetWeaponChoice(u32 weapon);
  void SetWallFacing(u8 facing);
  void SetHelpMirrorFrame(u8 value);

  // One step of the online lobby's pop-up over a player slot ("kConnectStatesClip": 0 up, 1 going
  // down, 2 hidden) and its ready icon; false only when hiding was asked and it is fully hidden.
  bool UpdateConnectPopup(bool show, u32 icon);

  // ---- Drawing and update ----
  // Draws only the head of the idle pose at (x, y), scaled; 1 without an animation.
  int DrawHead(CameraView* view, f32 scale, f32 x, f32 y, u32 mirror, f32 depth, u32 colour);
  // Advances the animation, ends a wing flap that has played out, counts the wing timer down and
  // follows the "Remote User Faces" option.
  int Update(f32 dt);

  // The action clip chosen by the last state change.
  u32 m_CurrentClip;
  u32 m_WingTimer = 0;
  u32 m_WingCarryMode = 0;
  u32 m_WingMode = 0;
  u8 m_WingFlagB = 0;
  u8 m_WingFlagC = 0;
  u8 m_WingFlagA = 0;
  // The last known state of the "Remote User Faces" option.
  u8 m_FaceSetting = 1;

 private:
  static void ReadFaceCounts(FlashObject& anim);
  u32 ClipFrame(i32 clip) const;
  void SetFrame(i32 clip, u32 frame);
  // Puts a texture into a slot of the template holding the faces and notes what it shows.
  static void ShowFace(u32 slot, PlatformTexture* texture);
  // Makes this piece's animation the one that holds the faces and saves its own face images.
  void HoldFaces();
  // The template holding the faces goes (or loads again): its own images go back in every slot and
  // the face textures are given back.
  static void LetGoOfFaces();
  // The "Remote User Faces" option through the reader; false when there is none to follow.
  [[nodiscard]] static bool ReadRemoteFacesOption(u8* option);

  static u32 s_SphereFaceCount, s_TriFaceCount, s_BlockFaceCount, s_CylinderFaceCount, s_SpecialFaceCount,
      s_EnemyFaceCount, s_UserFaceCount;
};
